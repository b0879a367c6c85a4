#include "GameRun.h"

#include <gtest/gtest.h>

#include "ChildProcess.h"

namespace fs = std::filesystem;

namespace e2e {

GameRun::GameRun() : folders_("plovarin-e2e"), root_(folders_.root()), work_(folders_.work()), data_(folders_.data()) {}

GameRun::~GameRun() = default;

std::string GameRun::binary() { return PLOVARIN_BINARY; }

void GameRun::script(const std::string& text) { scriptText_ = text; }

RunResult GameRun::start(const std::vector<std::string>& extra) {
    std::vector<std::string> args = {binary(), "--headless"};
    const std::vector<std::string> usual = folders_.usualOptions(seed_, scriptText_);
    args.insert(args.end(), usual.begin(), usual.end());
    args.insert(args.end(), extra.begin(), extra.end());
    return startRaw(args);
}

RunResult GameRun::startRaw(const std::vector<std::string>& args) {
    dumps_.clear();
    for (const auto& entry : fs::directory_iterator(work_))
        if (entry.path().extension() == ".json") fs::remove(entry.path());

    testsupport::ChildOptions child;
    child.args = args;
    child.workDir = work_;
    child.env = env_;
    child.out = root_ / "stdout.txt";
    child.err = root_ / "stderr.txt";
    child.watchMemory = true;
    child.signalWhenWritten = signalFile_;
    child.signal = signal_;
    // A run that hangs fails its test instead of the whole suite.
    const testsupport::ChildResult ran = testsupport::runChild(child, timeoutSeconds_);
    if (ran.timedOut) ADD_FAILURE() << "the run took longer than " << timeoutSeconds_ << " s and was killed";
    RunResult result;
    result.exitCode = ran.exitCode;
    result.timedOut = ran.timedOut;
    result.peakKb = ran.peakKb;
    result.out = readText(child.out);
    result.err = readText(child.err);
    return result;
}

const Json& GameRun::dump(const std::string& name) {
    auto found = dumps_.find(name);
    if (found != dumps_.end()) return found->second;
    fs::path path = work_ / name;
    std::string error;
    Json parsed;
    if (!fs::exists(path)) {
        ADD_FAILURE() << "no dump " << path;
    } else {
        parsed = Json::parse(readText(path), error);
        if (!error.empty()) ADD_FAILURE() << path << ": " << error;
    }
    return dumps_[name] = std::move(parsed);
}

std::vector<const Json*> findNodes(const Json& node, const std::string& className) {
    std::vector<const Json*> found;
    if (node["class"].asString() == className) found.push_back(&node);
    for (const Json& child : node["children"].items()) {
        auto more = findNodes(child, className);
        found.insert(found.end(), more.begin(), more.end());
    }
    return found;
}

std::string screenClass(const Json& dump) {
    const Json& scene = dump["scene"];
    const Json& children = scene["children"];
    if (scene["class"].asString() == "Scene" && children.size() > 0) return children[0]["class"].asString();
    return scene["class"].asString();
}

int countLogLines(const Json& dump, const std::string& text) {
    int n = 0;
    for (const Json& line : dump["log"].items())
        if (line.asString().find(text) != std::string::npos) n++;
    return n;
}

std::vector<const Json*> soundsOf(const Json& dump, const std::string& file) {
    std::vector<const Json*> found;
    for (const Json& request : dump["sounds"].items())
        if (request["file"].asString() == file) found.push_back(&request);
    return found;
}

} // namespace e2e
