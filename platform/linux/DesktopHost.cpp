#include "DesktopHost.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/resources/RegularFile.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/SettingsStore.h"

#include <cstdio>
#include <filesystem>

namespace {

constexpr const char* kFileName = "leaderboard.xml";
constexpr const char* kBoardPrefix = "board.";

} // namespace

DesktopHost::DesktopHost(std::string dataDir, bool headless) : dataDir_(std::move(dataDir)), headless_(headless) {
    auto logOnly = [](const char* what) {
        return [what](const std::vector<int>&) { engine::Log::info("host: %s", what); };
    };
    registerMethod("showBanner", "()V", logOnly("showBanner (no ads on the desktop)"));
    registerMethod("hideBanner", "()V", logOnly("hideBanner (no ads on the desktop)"));
    registerMethod("showInterstitital", "()V", logOnly("showInterstitital (no ads on the desktop)"));
    registerMethod("showLeaderboard", "()V", [this](const std::vector<int>&) { showLeaderboard(); });
    registerMethod("clickBackOnMenuScene", "()V", [this](const std::vector<int>&) { clickBack(); });
    registerMethod("updateTopScoreLeaderboard", "(II)V", [this](const std::vector<int>& args) {
        if (args.size() == 2) post(args[0], args[1]);
    });
}

std::string DesktopHost::boardName(int board) {
    switch (board) {
    case 0: return "best score";
    case 1: return "targets hit";
    default: return "board " + std::to_string(board);
    }
}

std::string DesktopHost::leaderboardPath() const {
    return dataDir_.empty() ? std::string() : (std::filesystem::path(dataDir_) / kFileName).string();
}

int DesktopHost::getBest(int board) const {
    auto it = best_.find(board);
    return it == best_.end() ? 0 : it->second;
}

void DesktopHost::load() {
    if (loaded_) return;
    loaded_ = true;
    std::string path = leaderboardPath();
    if (path.empty()) return;
    engine::removeLeftoverTemporaries(path);
    std::string text;
    using Status = engine::FileReadResult::Status;
    const engine::FileReadResult read =
        engine::readRegularFile(path, engine::SettingsStore::MAX_FILE_BYTES, text);
    if (read.status == Status::MISSING) return;
    if (read.status == Status::NO_PERMISSION || read.status == Status::READ_ERROR) {
        // The scores may be fine; replacing the file would lose them.
        handsOff_ = true;
        engine::Log::print("%s: the leaderboard cannot be read (%s); left as it is, and no score is saved over it "
                           "this time",
                           path.c_str(), read.reason.c_str());
        return;
    }
    std::map<std::string, engine::SettingsStore::Entry> entries;
    std::string reason = read.reason;
    if (!read.ok() || !engine::SettingsStore::parse(text, entries, reason)) {
        // Kept aside, never deleted: the player may want it back.
        std::string error;
        const std::string aside = engine::moveAside(path, error);
        if (aside.empty()) {
            handsOff_ = true;
            engine::Log::print("%s: unreadable leaderboard (%s) that could not be moved aside (%s); starting empty",
                               path.c_str(), reason.c_str(), error.c_str());
        } else {
            engine::Log::print("%s: unreadable leaderboard (%s); kept as %s, starting empty", path.c_str(),
                               reason.c_str(), aside.c_str());
        }
        return;
    }
    for (const auto& [key, entry] : entries) {
        if (key.rfind(kBoardPrefix, 0) != 0 || entry.type != engine::SettingsStore::Type::INTEGER) continue;
        char* end = nullptr;
        long board = std::strtol(key.c_str() + std::char_traits<char>::length(kBoardPrefix), &end, 10);
        if (end && *end == '\0') best_[static_cast<int>(board)] = entry.intValue;
    }
}

void DesktopHost::save() {
    std::string path = leaderboardPath();
    if (path.empty()) return;
    std::map<std::string, engine::SettingsStore::Entry> entries;
    for (const auto& [board, value] : best_) {
        engine::SettingsStore::Entry entry;
        entry.key = kBoardPrefix + std::to_string(board);
        entry.type = engine::SettingsStore::Type::INTEGER;
        entry.intValue = value;
        entries[entry.key] = entry;
    }
    if (handsOff_) return;
    std::string error;
    if (engine::writeFileAtomically(path, engine::SettingsStore::serialize(entries), error)) {
        if (saveFailing_) engine::Log::print("%s: saved again", path.c_str());
        saveFailing_ = false;
    } else if (!saveFailing_) {
        // Scores are posted rarely; each post tries again, but says so once.
        saveFailing_ = true;
        engine::Log::print("%s: cannot save the leaderboard (%s); the scores stay in memory", path.c_str(),
                           error.c_str());
    }
}

void DesktopHost::post(int score, int board) {
    load();
    auto it = best_.find(board);
    if (it != best_.end() && it->second >= score) return;
    best_[board] = score;
    save();
}

std::string DesktopHost::leaderboardText() const {
    std::string text;
    for (int board : {0, 1}) {
        text += boardName(board) + ": " + (hasBest(board) ? std::to_string(getBest(board)) : "-");
        text += board == 0 ? "\n" : "";
    }
    return text;
}

std::vector<std::string> DesktopHost::leaderboardLines() const {
    std::vector<std::string> lines;
    for (int board : {0, 1}) {
        std::string name = boardName(board);
        name[0] = char(name[0] - 'a' + 'A');
        lines.push_back(name + ": " + (hasBest(board) ? std::to_string(getBest(board)) : "-"));
    }
    return lines;
}

HostPanel* DesktopHost::openPanel() const { return panel_ && panel_->isOpen() ? panel_.get() : nullptr; }

void DesktopHost::open(HostPanel* panel) {
    if (HostPanel* shown = openPanel()) shown->close();
    panel_ = panel;
    if (panel_ && !panel_->showOn(engine::Director::getInstance()->getRunningScene())) panel_ = nullptr;
}

void DesktopHost::showLeaderboard() const {
    auto* self = const_cast<DesktopHost*>(this);
    self->load();
    std::string oneLine = leaderboardText();
    for (char& c : oneLine)
        if (c == '\n') c = ',';
    engine::Log::info("host: leaderboard: %s", oneLine.c_str());
    self->open(HostPanel::create("Leaderboard", leaderboardLines()));
}

void DesktopHost::clickBack() {
    // Back while a panel is up answers the panel, as Back does on a phone.
    if (HostPanel* shown = openPanel()) {
        shown->back();
        panel_ = nullptr;
        return;
    }
    open(HostPanel::create("Quit?", {}, {{"Yes", [this] { leave(); }}, {"No", nullptr}}));
    // Nowhere to ask (no screen runs): Back leaves as it always did.
    if (!openPanel()) leave();
}

void DesktopHost::leave() {
    // The question has closed; nothing of the scene is kept past the run.
    panel_ = nullptr;
    engine::Log::info("host: Back on the main menu: leaving the game");
    engine::SettingsStore::getInstance()->flush();
    if (quit_) quit_();
}

std::string DesktopHost::webAddressOf(const std::string& url) {
    static const std::string kMarket = "market://";
    if (url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0) return url;
    if (url.rfind(kMarket, 0) != 0) return "";
    // market://search?q=... and market://details?id=... are the store's
    // search and app pages; the rest of the link is kept as it came.
    const std::string rest = url.substr(kMarket.size());
    if (rest.rfind("details?", 0) == 0) return "https://play.google.com/store/apps/" + rest;
    if (rest.rfind("search?", 0) == 0) return "https://play.google.com/store/" + rest;
    return "https://play.google.com/store";
}
