#include "RunVerifier.h"

#include "GameApplication.h"
#include "MD5.h"
#include "RunKeeper.h"
#include "SoundManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/JsonWriter.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/formats/Plist.h"
#include "engine/formats/RunRecord.h"
#include "engine/host/HostBridge.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/InputRecorder.h"
#include "engine/platform/RunLoop.h"
#include "engine/platform/RunReplayer.h"
#include "engine/render/NullRenderer.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/ResourceFiles.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace {

// The host a replay plays against: every call is taken and does nothing (no
// panel, no board, no file), as a phone's host would show an advert or post
// a score without changing the play.
class ReplayHost : public engine::HostBridge {
protected:
    bool invoke(const std::string&, const std::string&, const std::string&, const std::vector<int>&,
                std::string& /*whyNot*/) override {
        return true;
    }
};

// The game launched for a replay. A replay draws nothing, so the atlases'
// frames come with textures of their size whose pixels are never decoded
// (that was most of a verification's work), and the first scene is an empty
// one in place of the splash, which only ever hands over to the menu.
// The rest is the game's own launch: the step of 1/60 s, the design size,
// the sound folder.
class ReplayApplication : public GameApplication {
public:
    bool applicationDidFinishLaunching() override {
        engine::Director* director = engine::Director::getInstance();
        if (!director->getView()) director->setView(engine::View::create("My Game"));
        director->setAnimationInterval(1.0f / 60.0f);
        director->getView()->setDesignResolutionSize(960, 640, engine::ResolutionPolicy::EXACT_FIT);
        for (const char* atlas : ATLASES)
            if (!addFramesWithoutPixels(atlas)) return false;
        engine::FileUtils::getInstance()->addSearchPath("Sound");
        director->runWithScene(engine::Scene::create());
        return true;
    }

private:
    static bool addFramesWithoutPixels(const char* atlas) {
        engine::PlistValue description;
        if (!engine::loadPlistFile(atlas, description)) return false;
        float width = 0, height = 0;
        const engine::PlistValue* metadata = description.find("metadata");
        const engine::PlistValue* size = metadata ? metadata->find("size") : nullptr;
        if (!size || !size->isString() || !engine::parsePlistVec2(size->text, width, height) || width < 1 ||
            height < 1 || width > 16384 || height > 16384) {
            engine::Log::print("%s: the atlas does not say its texture's size", atlas);
            return false;
        }
        // Room for the pixels, never written nor read: the memory is only reserved.
        engine::Image outline;
        outline.width = static_cast<int>(width);
        outline.height = static_cast<int>(height);
        outline.pixels.resize(static_cast<std::size_t>(outline.width) * static_cast<std::size_t>(outline.height) * 4);
        engine::RefPtr<engine::Texture> texture(engine::Texture::createWithImage(std::move(outline)));
        return texture && engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas, texture.get());
    }
};

int refuse(std::string reason) {
    // One line, whatever a file's name holds.
    for (char& c : reason)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    engine::JsonWriter json;
    json.beginObject().field("ok", false).field("error", reason).endObject();
    std::printf("%s\n", json.str().c_str());
    std::fflush(stdout);
    std::fprintf(stderr, "plovarin: %s\n", reason.c_str());
    return 1;
}

std::uint64_t seedOfState(const engine::Random::State& state) {
    std::string bytes;
    for (std::uint64_t word : state.words)
        for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<char>(word >> (8 * i)));
    for (std::uint16_t word : state.lrand48)
        for (int i = 0; i < 2; ++i) bytes.push_back(static_cast<char>(word >> (8 * i)));
    const std::string hex = md5("run state " + bytes);
    return std::stoull(hex.substr(0, 16), nullptr, 16);
}

const char* endName(std::uint8_t reason) {
    switch (reason) {
    case RunKeeper::TO_MENU: return "left for the menu";
    case RunKeeper::LOST: return "lost";
    case RunKeeper::CLOSED: return "closed";
    default: return "ended for an unknown reason";
    }
}

// Level 0 of the run, started the way the game starts it from the menu's Play
// or from the report's Replay after a loss.
void startAsRecorded(const engine::RunRecord& record) {
    SoundManager::getIsSound(); // the menu reads the switch on the way in
    RunKeeper::playLevelZero(record.startKind == RunKeeper::AFTER_LOSS ? RunKeeper::AFTER_LOSS : RunKeeper::FROM_MENU);
}

std::string describe(const engine::RunLevelResult& r) {
    return "level " + std::to_string(r.level) + " score " + std::to_string(r.score) + ", " + std::to_string(r.hits) +
           " hits, " + std::to_string(r.shots) + " shots, " + engine::outcomeName(r.outcome);
}

// What differs between the record and its replay, "" when nothing does.
std::string difference(const engine::RunRecord& record, const engine::RunRecord& replay) {
    if (replay.updates != record.updates || replay.endReason != record.endReason)
        return "the replay " + std::string(endName(replay.endReason)) + " at update " + std::to_string(replay.updates) +
               ", the record " + endName(record.endReason) + " at update " + std::to_string(record.updates);
    if (replay.inputs != record.inputs) {
        std::size_t i = 0;
        while (i < record.inputs.size() && i < replay.inputs.size() && record.inputs[i] == replay.inputs[i]) ++i;
        return "input " + std::to_string(i + 1) + " of the record is not one the game would have recorded";
    }
    const std::size_t n = std::max(record.levels.size(), replay.levels.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (i < record.levels.size() && i < replay.levels.size() && record.levels[i] == replay.levels[i]) continue;
        const std::string claimed = i < record.levels.size() ? describe(record.levels[i]) : "no such level";
        const std::string played = i < replay.levels.size() ? describe(replay.levels[i]) : "no such level";
        return "the record says " + claimed + "; the replay gives " + played;
    }
    if (replay.frameWidth != record.frameWidth || replay.frameHeight != record.frameHeight)
        return "the replay's window is not the record's";
    return "";
}

} // namespace

int verifyRun(const std::string& path, const std::string& version, std::uint64_t maxUpdates) {
    engine::RunRecord record;
    std::string error;
    if (!engine::readRunRecordFile(path, record, error)) return refuse(error);
    if (record.updates > maxUpdates)
        return refuse(path + ": the record holds " + std::to_string(record.updates) + " updates, over the limit of " +
                      std::to_string(maxUpdates));
    if (record.startKind != RunKeeper::FROM_MENU && record.startKind != RunKeeper::AFTER_LOSS)
        return refuse(path + ": the record's run began in an unknown way (" + std::to_string(record.startKind) + ")");
    if (record.version != version)
        return refuse(path + ": the record was made by version " + record.version + ", this is version " + version);
    const std::string digest = RunKeeper::resourceDigest(error);
    if (digest.empty()) return refuse("the resources cannot be read: " + error);
    if (record.resourceDigest != digest)
        return refuse(path + ": the record was played with other resources (digest " + record.resourceDigest +
                      ", these are " + digest + ")");

    // Headless, silent, a host that takes every call, a store in memory only.
    engine::AudioEngine::getInstance()->configure(engine::AudioEngine::Output::DUMMY, true);
    ReplayHost host;
    engine::HostBridge::setCurrent(&host);
    engine::RunOptions options;
    options.headless = true;
    options.width = static_cast<int>(std::ceil(record.frameWidth));
    options.height = static_cast<int>(std::ceil(record.frameHeight));
    engine::NullRenderer renderer(engine::Size(record.frameWidth, record.frameHeight));
    engine::Director* director = engine::Director::getInstance();
    director->setRenderer(&renderer);
    // The one run loop, headless and drawing nothing; it feeds the record's
    // input before each update, as it would a script's.
    engine::RunLoop loop(options, nullptr);
    loop.setDrawsEveryPass(false);
    ReplayApplication app;
    if (!loop.start(app)) {
        director->setRenderer(nullptr);
        engine::HostBridge::setCurrent(nullptr);
        return refuse("the game cannot start with these resources");
    }
    director->getView()->setFrameSize(record.frameWidth, record.frameHeight);

    std::optional<engine::RunRecord> replay;
    engine::InputRecorder::setIdentity(version, digest);
    engine::InputRecorder::setRunEndedHandler([&replay](const engine::RunRecord& r) { replay = r; });
    engine::InputRecorder::setNextRunStart(record);
    startAsRecorded(record);

    engine::RunReplayer player(loop.input(), record);
    loop.setReplay(&player);
    while (!loop.ended()) loop.runPass();
    // A run that was closed has no end of its own to replay: the game is closed where it was.
    if (engine::InputRecorder::isRecording() && record.endReason == RunKeeper::CLOSED) loop.finish();
    director->setRenderer(nullptr);
    engine::HostBridge::setCurrent(nullptr);
    if (!replay)
        return refuse(path + ": the replay had not ended at the record's last update " +
                      std::to_string(record.updates) + " (the record " + endName(record.endReason) + ")");
    const std::string wrong = difference(record, *replay);
    if (!wrong.empty()) return refuse(path + ": " + wrong);

    engine::JsonWriter json;
    json.beginObject()
        .field("ok", true)
        .field("format", static_cast<int>(engine::RUN_RECORD_FORMAT))
        .field("version", replay->version)
        .field("resourceDigest", replay->resourceDigest)
        .field("seed", std::to_string(record.seeded ? record.seed : seedOfState(record.startState)))
        .field("seeded", record.seeded);
    json.key("levels").beginArray();
    long long best = 0, hits = 0;
    for (const engine::RunLevelResult& level : replay->levels) {
        json.beginObject()
            .field("level", level.level)
            .field("score", level.score)
            .field("hits", level.hits)
            .field("shots", level.shots)
            .field("outcome", engine::outcomeName(level.outcome))
            .endObject();
        best = std::max<long long>(best, level.score);
        hits += level.hits;
    }
    json.endArray().field("bestScore", best).field("targetsHit", hits).field("updates", replay->updates).endObject();
    std::printf("%s\n", json.str().c_str());
    return std::fflush(stdout) == 0 ? 0 : 1;
}
