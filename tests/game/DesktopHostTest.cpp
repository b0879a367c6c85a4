// The desktop host activity: its local leaderboard on disk, the menu's Back
// key and the logged ad requests.
#include "DesktopHost.h"
#include "GameTestSupport.h"
#include "ThirdPartyManager.h"
#include "engine/base/Log.h"
#include "engine/storage/SettingsStore.h"

#include <gtest/gtest.h>

namespace {

// A test's host is a local of its body, while the bridge's current host and the settings store
// outlive it. TearDown therefore unhooks the host and resets the store, so that nothing of one
// test reaches the next. SetUp empties the log, so logged() can only match lines of the running
// test.
class DesktopHostTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::clear(); }
    void TearDown() override {
        engine::HostBridge::setCurrent(nullptr);
        engine::SettingsStore::getInstance()->reset();
    }

    // Looks for the text anywhere inside a line, so whatever else a log line carries does not
    // matter.
    static bool logged(const std::string& text) {
        for (const auto& line : engine::Log::lines())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    gametest::TempDir dir;
};

TEST_F(DesktopHostTest, KeepsTheBestValueOfEachBoardAcrossRuns) {
    {
        DesktopHost host(dir.str());
        engine::HostBridge::setCurrent(&host);
        ThirdPartyManager::submitScore(1200, "com.pildrax.plovarin.score");
        ThirdPartyManager::submitScore(900, "com.pildrax.plovarin.score");
        ThirdPartyManager::submitScore(40, "com.pildrax.plovarin");
        ThirdPartyManager::submitScore(41, "com.pildrax.plovarin");
        EXPECT_EQ(host.getBest(0), 1200);
        EXPECT_EQ(host.getBest(1), 41);
        // Unhooked before the closing brace destroys this host, so the bridge is not left pointing
        // at it.
        engine::HostBridge::setCurrent(nullptr);
    }
    // No score is posted to this second host: the 1200 and 41 it shows can only come from the
    // folder.
    DesktopHost again(dir.str());
    engine::HostBridge::setCurrent(&again);
    ThirdPartyManager::showLeaderBoard();
    EXPECT_TRUE(logged("host: leaderboard: best score: 1200,targets hit: 41")) << "headless shows it as a log line";
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "leaderboard.xml.tmp"));
}

TEST_F(DesktopHostTest, AnUnreadableLeaderboardIsKeptAsideAndStartsEmpty) {
    // Cut off in the middle of an attribute, so it cannot parse as XML.
    gametest::writeText(dir.path() / "leaderboard.xml", "<settings version=\"1\"><entry key=");
    DesktopHost host(dir.str());
    engine::HostBridge::setCurrent(&host);
    ThirdPartyManager::submitScore(5, "com.pildrax.plovarin");
    EXPECT_EQ(host.getBest(1), 5);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "leaderboard.xml.corrupt-1"));
    EXPECT_TRUE(logged("leaderboard.xml: unreadable leaderboard"));
    // The new file is read while the host is still alive, so the post itself must have saved it.
    EXPECT_NE(gametest::readText(dir.path() / "leaderboard.xml").find("board.1"), std::string::npos);
}

TEST_F(DesktopHostTest, ANegativeFirstPostIsStillTheBestSoFar) {
    DesktopHost host("");
    engine::HostBridge::setCurrent(&host);
    // A best that simply started at 0 would swallow -50; hasBest() is what tells "nothing posted"
    // from a real value.
    ThirdPartyManager::submitScore(-50, "com.pildrax.plovarin.score");
    EXPECT_TRUE(host.hasBest(0));
    EXPECT_EQ(host.getBest(0), -50);
    EXPECT_FALSE(host.hasBest(1));
    EXPECT_EQ(host.leaderboardText(), "best score: -50\ntargets hit: -");
}

TEST_F(DesktopHostTest, BackOnTheMenuWritesTheSettingsAndEndsTheRun) {
    gametest::openStore(dir.str());
    // The test never calls flush() itself, so finding the key in settings.xml below shows that
    // Back led to the save.
    engine::SettingsStore::getInstance()->setIntegerForKey("isSound", 0);
    DesktopHost host(dir.str());
    int quits = 0;
    host.setQuitHandler([&] { quits++; });
    engine::HostBridge::setCurrent(&host);
    ThirdPartyManager::alertOnClickBack();
    EXPECT_EQ(quits, 1);
    EXPECT_NE(gametest::readText(dir.path() / "settings.xml").find("isSound"), std::string::npos);
}

TEST_F(DesktopHostTest, AdRequestsAreOnlyLogged) {
    DesktopHost host(dir.str());
    engine::HostBridge::setCurrent(&host);
    ThirdPartyManager::showBanner();
    ThirdPartyManager::hideBanner();
    ThirdPartyManager::showInterstitial();
    EXPECT_TRUE(logged("host: showBanner"));
    EXPECT_TRUE(logged("host: hideBanner"));
    // The logged method name is spelled differently from showInterstitial(), and the match needs
    // the logged spelling.
    EXPECT_TRUE(logged("host: showInterstitital"));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    for (const auto& call : engine::HostBridge::journal()) EXPECT_TRUE(call.handled) << call.method;
}

} // namespace

namespace {

// "More games" hands the store link over; the desktop opens web pages only.
TEST(DesktopHostLinks, StoreLinksBecomeWebPagesAndNothingElseIsOpened) {
    // Each pair is a link and the address expected for it; an empty address means the link is not
    // opened.
    const std::pair<const char*, const char*> cases[] = {
        {"market://search?q=pub:Pildrax", "https://play.google.com/store/search?q=pub:Pildrax"},
        {"market://details?id=com.pildrax.plovarin",
         "https://play.google.com/store/apps/details?id=com.pildrax.plovarin"},
        {"market://", "https://play.google.com/store"},
        {"https://example.org/games", "https://example.org/games"},
        {"file:///etc/passwd", ""},
        {"--help", ""},
        {"", ""},
    };
    for (const auto& [link, web] : cases) EXPECT_EQ(DesktopHost::webAddressOf(link), web) << link;
}

} // namespace
