/*
 * Keeps each finished run's post as a file and hands the posts back by file name. The folder
 * itself is the list: nothing is cached in memory, so runs left by an earlier start turn up in
 * waiting() like new ones. The names that add() makes carry the order, and reading, rewriting and
 * removing all go by them.
 */
#include "RunOutbox.h"

#include "engine/base/AtomicFile.h"
#include "engine/base/Log.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

RunOutbox::RunOutbox(std::string folder) : folder_(std::move(folder)) {
#ifdef __EMSCRIPTEN__
    // Every tab is the same process id to itself; tabs share the storage.
    std::random_device random;
    char tag[16];
    std::snprintf(tag, sizeof tag, "%08x", static_cast<unsigned>(random()));
    maker_ = tag;
#else
    maker_ = std::to_string(static_cast<int>(::getpid()));
#endif
}

bool RunOutbox::isWaitingName(const std::string& name) {
    // "run-" and ".json" take 9 characters, so something must stand between them. The size test
    // also has to precede the compare, where size() - 5 would wrap around for a bare "run-".
    return name.rfind("run-", 0) == 0 && name.size() > 9 && name.compare(name.size() - 5, 5, ".json") == 0;
}

std::string RunOutbox::add(const std::string& post) {
    const long long ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    char name[96];
    // The padding to 15 digits makes text order equal time order, as in
    // run-001700000000000-4242-1.json. The counter at the end tells apart two runs kept in the
    // same millisecond.
    std::snprintf(name, sizeof name, "run-%015lld-%s-%d.json", ms, maker_.c_str(), ++made_);
    std::string why;
    if (!engine::writeFileAtomically(folder_ + "/" + name, post, why)) {
        engine::Log::print("scores: %s/%s not written (%s); this run will not be posted", folder_.c_str(), name,
                           why.c_str());
        return "";
    }
    return name;
}

std::vector<std::string> RunOutbox::waiting() const {
    std::vector<std::string> names;
    std::error_code ec;
    // The error code forms do not throw, so a folder that is not there gives an empty list.
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (isWaitingName(name) && it->is_regular_file(ec)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool RunOutbox::read(const std::string& name, std::string& post) const {
    std::ifstream in(folder_ + "/" + name, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    post = text.str();
    return true;
}

bool RunOutbox::replace(const std::string& name, const std::string& post) {
    std::string why;
    if (engine::writeFileAtomically(folder_ + "/" + name, post, why)) return true;
    engine::Log::print("scores: %s/%s not rewritten (%s)", folder_.c_str(), name.c_str(), why.c_str());
    return false;
}

void RunOutbox::remove(const std::string& name) {
    std::error_code ec;
    // A file already gone is no error here, so removing it twice logs nothing.
    fs::remove(folder_ + "/" + name, ec);
    if (ec) engine::Log::print("scores: %s/%s not removed (%s)", folder_.c_str(), name.c_str(), ec.message().c_str());
}
