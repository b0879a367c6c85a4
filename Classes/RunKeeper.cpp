/*
 * Tracks the current run in one shared record and hands its level results to the input recorder
 * when the run ends. startRun opens the run and its first level, levelEnded closes a level, and
 * nextLevel opens another within the same run. Every ending goes through end, which does nothing
 * once the run is closed, so overlapping endings are harmless.
 */
#include "RunKeeper.h"

#include "GameApplication.h"
#include "GameScene.h"
#include "MD5.h"
#include "ScoreManager.h"
#include "ThirdPartyManager.h"
#include "engine/base/Lifecycle.h"
#include "engine/core/Director.h"
#include "engine/platform/InputRecorder.h"
#include "engine/resources/FileUtils.h"
#include "engine/transitions/TransitionFade.h"
#include "engine/transitions/TransitionZoomFlipX.h"

#include <iterator>

namespace {

struct Run {
    bool open = false;
    // A level is being played (not yet decided by its report).
    bool levelOpen = false;
    int level = 0;
    int hits = 0; // of the level being played
    std::vector<engine::RunLevelResult> levels;
};

// Never deleted, so the exit listener can still use it while the program shuts down.
Run& run() {
    static Run* r = new Run();
    return *r;
}

// Takes the score as it stands at the call, so a result must be made before the score is reset.
engine::RunLevelResult resultNow(int level, int shots, engine::RunLevelResult::Outcome outcome) {
    engine::RunLevelResult result;
    result.level = level;
    result.score = ScoreManager::getInstance()->getScore();
    result.hits = run().hits;
    result.shots = shots;
    result.outcome = outcome;
    return result;
}

// A level still undecided is added as LEFT, with 0 shots if there is no GameScene to ask.
void end(RunKeeper::EndReason reason) {
    Run& r = run();
    if (!r.open) return;
    if (r.levelOpen) {
        GameScene* layer = GameScene::getInstance();
        r.levels.push_back(resultNow(r.level, layer ? layer->numOfShots : 0, engine::RunLevelResult::Outcome::LEFT));
    }
    r.open = false;
    r.levelOpen = false;
    engine::InputRecorder::endRun(reason, r.levels);
}

// Every startRun calls this; the flag keeps a second listener from being added.
void listenForExit() {
    static bool listening = false;
    if (listening) return;
    listening = true;
    engine::Lifecycle::addListener([](engine::LifecycleEvent event) {
        if (event == engine::LifecycleEvent::EXIT) end(RunKeeper::CLOSED);
    });
}

} // namespace

void RunKeeper::startRun(StartKind kind) {
    listenForExit();
    // Closes a run that is still open before its results are cleared below.
    end(CLOSED);
    Run& r = run();
    r.open = true;
    r.levelOpen = true;
    r.level = 0;
    r.hits = 0;
    r.levels.clear();
    engine::InputRecorder::startRun(kind);
}

void RunKeeper::playLevelZero(StartKind kind) {
    startRun(kind);
    engine::Scene* level = GameScene::createGameScene(0);
    engine::Director* director = engine::Director::getInstance();
    if (kind == AFTER_LOSS) {
        // The lost score stayed up for the report, so it is cleared only now.
        ScoreManager::getInstance()->resetScore();
        ThirdPartyManager::showInterstitial();
        director->replaceScene(engine::TransitionFade::create(0.5f, level));
    } else {
        director->replaceScene(engine::TransitionZoomFlipX::create(0.3f, level));
    }
}

void RunKeeper::nextLevel(int level) {
    Run& r = run();
    if (!r.open) return;
    r.levelOpen = true;
    r.level = level;
    r.hits = 0;
}

void RunKeeper::levelEnded(int level, int shots, bool won) {
    Run& r = run();
    if (!r.open || !r.levelOpen) return;
    // Cleared before end runs, or a lost level would be added a second time as LEFT. It also makes
    // a repeated call for the same level do nothing.
    r.levelOpen = false;
    r.levels.push_back(
        resultNow(level, shots, won ? engine::RunLevelResult::Outcome::WON : engine::RunLevelResult::Outcome::LOST));
    if (!won) end(LOST);
}

void RunKeeper::leftToMenu() { end(TO_MENU); }

void RunKeeper::targetHit() {
    Run& r = run();
    // Hits that land after the report has decided the level are not counted.
    if (r.open && r.levelOpen) ++r.hits;
}

bool RunKeeper::inRun() { return run().open; }

std::string RunKeeper::resourceDigest(std::string& error) {
    std::vector<std::string> files(std::begin(GameApplication::ATLASES), std::end(GameApplication::ATLASES));
    files.push_back("particle_rain.plist");
    files.push_back("FireBall_.plist");
    MD5 digest;
    for (const std::string& name : files) {
        std::vector<std::uint8_t> bytes;
        std::string why;
        if (!engine::FileUtils::getInstance()->getDataFromFile(name, bytes, why)) {
            error = name + ": " + why;
            return std::string();
        }
        // Name and length go in ahead of the content, so bytes moving from the end of one file to
        // the start of the next still change the digest.
        const std::string head = name + "\n" + std::to_string(bytes.size()) + "\n";
        digest.update(head.data(), static_cast<MD5::size_type>(head.size()));
        if (!bytes.empty()) digest.update(bytes.data(), static_cast<MD5::size_type>(bytes.size()));
    }
    return digest.finalize().hexdigest();
}
