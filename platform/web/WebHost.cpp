#include "WebHost.h"

#include "engine/base/Log.h"
#include "engine/storage/SettingsStore.h"

#include <emscripten/emscripten.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

constexpr const char* kBoardPrefix = "board.";

std::string boardName(int board) {
    switch (board) {
    case 0: return "best score";
    case 1: return "targets hit";
    default: return "board " + std::to_string(board);
    }
}

} // namespace

WebHost::WebHost(std::string dataDir)
    : path_(dataDir.empty() ? std::string() : (std::filesystem::path(dataDir) / "leaderboard.xml").string()) {
    auto logOnly = [](const char* what) {
        return [what](const std::vector<int>&) { engine::Log::print("host: %s", what); };
    };
    registerMethod("showBanner", "()V", logOnly("showBanner (no ads on the web)"));
    registerMethod("hideBanner", "()V", logOnly("hideBanner (no ads on the web)"));
    registerMethod("showInterstitital", "()V", logOnly("showInterstitital (no ads on the web)"));
    registerMethod("showLeaderboard", "()V", [this](const std::vector<int>&) { showLeaderboard(); });
    registerMethod("clickBackOnMenuScene", "()V", logOnly("clickBackOnMenuScene (a page stays open)"));
    registerMethod("updateTopScoreLeaderboard", "(II)V", [this](const std::vector<int>& args) {
        if (args.size() == 2) post(args[0], args[1]);
    });
}

int WebHost::getBest(int board) const {
    auto it = best_.find(board);
    return it == best_.end() ? 0 : it->second;
}

void WebHost::load() {
    if (loaded_) return;
    loaded_ = true;
    std::error_code ec;
    if (path_.empty() || !std::filesystem::exists(path_, ec)) return;
    std::ifstream in(path_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::map<std::string, engine::SettingsStore::Entry> entries;
    std::string reason;
    if (!in || !engine::SettingsStore::parse(text.str(), entries, reason)) {
        // Kept aside, never deleted: the player may want it back.
        std::string aside = path_ + ".corrupt";
        std::filesystem::rename(path_, aside, ec);
        engine::Log::print("%s: unreadable leaderboard (%s); kept as %s, starting empty", path_.c_str(),
                           reason.c_str(), aside.c_str());
        return;
    }
    for (const auto& [key, entry] : entries) {
        if (key.rfind(kBoardPrefix, 0) != 0 || entry.type != engine::SettingsStore::Type::INTEGER) continue;
        char* end = nullptr;
        long board = std::strtol(key.c_str() + std::char_traits<char>::length(kBoardPrefix), &end, 10);
        if (end && *end == '\0') best_[static_cast<int>(board)] = entry.intValue;
    }
}

void WebHost::save() const {
    if (path_.empty()) return;
    std::map<std::string, engine::SettingsStore::Entry> entries;
    for (const auto& [board, value] : best_) {
        engine::SettingsStore::Entry entry;
        entry.key = kBoardPrefix + std::to_string(board);
        entry.type = engine::SettingsStore::Type::INTEGER;
        entry.intValue = value;
        entries[entry.key] = entry;
    }
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ignored);
    engine::SettingsStore::writeFileAtomically(path_, engine::SettingsStore::serialize(entries));
}

void WebHost::post(int score, int board) {
    load();
    auto it = best_.find(board);
    if (it != best_.end() && it->second >= score) return;
    best_[board] = score;
    save();
}

std::string WebHost::leaderboardText() const {
    std::string text;
    for (int board : {0, 1}) {
        text += boardName(board) + ": " + (hasBest(board) ? std::to_string(getBest(board)) : "-");
        text += board == 0 ? "\n" : "";
    }
    return text;
}

void WebHost::showLeaderboard() {
    load();
    std::string text = leaderboardText();
    std::string oneLine = text;
    for (char& c : oneLine)
        if (c == '\n') c = ',';
    engine::Log::print("host: leaderboard: %s", oneLine.c_str());
    EM_ASM({ if (Module.plovarinShowBoard) Module.plovarinShowBoard(UTF8ToString($0)); }, text.c_str());
}
