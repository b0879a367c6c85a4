// The tamper-evident value store on a real settings file.
#include "GameTestSupport.h"
#include "MD5.h"
#include "SaveManager.h"
#include "engine/base/Random.h"
#include "engine/storage/SettingsStore.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

// Exercises a value store that keeps each value beside a random nonce and a digest, and reads a
// value back as zero or empty when the three no longer agree. Each test works on its own temporary
// directory, whose settings.xml is loaded into one process-wide SettingsStore. Values go in
// through SaveManager, while the tests look at or disturb the raw entries through store(). The two
// extra keys are derived from the first: the nonce lies under md5(key) and the digest under md5 of
// that result.
engine::SettingsStore& store() { return *engine::SettingsStore::getInstance(); }

class SaveManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed gives the same nonces on every run, so a failure can be repeated.
        engine::Random::seed(7);
        gametest::openStore(dir.str());
    }
    // The singleton outlives the fixture, so it is reset here, before the member dir is destroyed.
    void TearDown() override { engine::SettingsStore::getInstance()->reset(); }

    // Ends the run and starts a new one on the same file.
    void relaunch() {
        gametest::closeStore();
        gametest::openStore(dir.str());
    }

    // Replaces the stored text of one entry in settings.xml, as a hand edit would.
    void editEntry(const std::string& key, const std::string& newValue) {
        // The store is closed before its file is read, so no open store works on the text
        // meanwhile. The reopening at the end makes it load the file again.
        gametest::closeStore();
        auto file = dir.path() / "settings.xml";
        std::string xml = gametest::readText(file);
        // The key goes into the pattern unescaped, so it must hold no regex metacharacters; plain
        // names and hex digests qualify.
        std::regex entry("(<entry key=\"" + key + "\" type=\"[a-z]+\">)[^<]*(</entry>)");
        ASSERT_TRUE(std::regex_search(xml, entry)) << "no entry " << key << " in\n" << xml;
        gametest::writeText(file, std::regex_replace(xml, entry, "$1" + newValue + "$2"));
        gametest::openStore(dir.str());
    }

    gametest::TempDir dir;
};

TEST_F(SaveManagerTest, AnIntegerWrittenIsReadBackAfterARelaunch) {
    SaveManager::setInt("PlovarinScore", 1200);
    EXPECT_EQ(SaveManager::getInt("PlovarinScore"), 1200);
    relaunch();
    EXPECT_EQ(SaveManager::getInt("PlovarinScore"), 1200);
}

TEST_F(SaveManagerTest, WritesTheValueTheNonceAndTheCheckUnderTheirKeys) {
    SaveManager::setInt("PlovarinScore", 1200);
    std::string nonceKey = md5("PlovarinScore");
    std::string checkKey = md5(nonceKey);
    ASSERT_TRUE(store().hasKey(nonceKey));
    ASSERT_TRUE(store().hasKey(checkKey));
    // The fallback -1 lies outside 0 to 100000, so a nonce that cannot be read fails the next
    // check.
    int nonce = store().getIntegerForKey(nonceKey, -1);
    EXPECT_GE(nonce, 0);
    EXPECT_LE(nonce, 100000);
    std::string check = store().getStringForKey(checkKey);
    EXPECT_EQ(check.size(), 32u);
    EXPECT_EQ(check.find_first_not_of("0123456789abcdef"), std::string::npos);
    // Exactly three entries: the value, the nonce and the check, with nothing else left behind.
    EXPECT_EQ(store().entries().size(), 3u);
    // Nothing in the store gives the salt away.
    for (const auto& entry : store().entries()) {
        EXPECT_EQ(entry.text.find(PLOVARIN_TEST_SALT), std::string::npos) << entry.key;
    }
}

struct Tamper {
    const char* what;
    std::string key;
    std::string value;
};

TEST_F(SaveManagerTest, AnyHandEditedEntryReadsBackAsZero) {
    std::string nonceKey = md5("PlovarinScore");
    const Tamper cases[] = {
        {"value", "PlovarinScore", "777"},
        {"nonce", nonceKey, "12345678"},
        {"check", md5(nonceKey), std::string(32, '0')},
        {"check cut short", md5(nonceKey), "abc"},
    };
    for (const auto& c : cases) {
        // Writing the value again restores all three entries, so one case's damage does not reach
        // the next.
        SaveManager::setInt("PlovarinScore", 1200);
        editEntry(c.key, c.value);
        EXPECT_EQ(SaveManager::getInt("PlovarinScore"), 0) << "edited " << c.what;
    }
}

TEST_F(SaveManagerTest, AMissingNonceOrCheckReadsBackAsZero) {
    std::string nonceKey = md5("PlovarinScore");
    // One companion entry is removed at a time; the setInt in each round puts back the one deleted
    // before.
    for (const std::string& key : {nonceKey, md5(nonceKey)}) {
        SaveManager::setInt("PlovarinScore", 1200);
        store().deleteValueForKey(key);
        EXPECT_EQ(SaveManager::getInt("PlovarinScore"), 0) << key;
    }
}

TEST_F(SaveManagerTest, RewritingTheSameValueKeepsItButDrawsANewNonceAndCheck) {
    std::string nonceKey = md5("PlovarinScore");
    SaveManager::setInt("PlovarinScore", 1200);
    int firstNonce = store().getIntegerForKey(nonceKey);
    std::string firstCheck = store().getStringForKey(md5(nonceKey));
    int changed = 0;
    for (int i = 0; i < 5; i++) {
        SaveManager::setInt("PlovarinScore", 1200);
        EXPECT_EQ(store().getIntegerForKey("PlovarinScore"), 1200);
        if (store().getIntegerForKey(nonceKey) != firstNonce && store().getStringForKey(md5(nonceKey)) != firstCheck)
            changed++;
    }
    // A new nonce can equal the first by chance, so one of the five rewrites may fail to differ.
    EXPECT_GE(changed, 4);
    EXPECT_EQ(SaveManager::getInt("PlovarinScore"), 1200);
}

TEST_F(SaveManagerTest, TheCheckIsTheDigestOfValueNonceAndSalt) {
    SaveManager::setInt("PlovarinScore", -50);
    std::string nonceKey = md5("PlovarinScore");
    int nonce = store().getIntegerForKey(nonceKey);
    // The parts are joined without separators: for -50 and a nonce of 7 the digest is taken over
    // "-507" followed by the salt.
    std::string expected = md5("-50" + std::to_string(nonce) + PLOVARIN_TEST_SALT);
    EXPECT_EQ(store().getStringForKey(md5(nonceKey)), expected);
    EXPECT_EQ(SaveManager::getInt("PlovarinScore"), -50);
}

TEST_F(SaveManagerTest, KeysNeverWrittenReadAsZeroAndEmpty) {
    EXPECT_EQ(SaveManager::getInt("PlovarinCount"), 0);
    EXPECT_EQ(SaveManager::getString("PlovarinName"), "");
    EXPECT_TRUE(store().entries().empty()) << "reading must not write";
}

TEST_F(SaveManagerTest, IntegerExtremesRoundTrip) {
    // The smallest int is written as -2147483647 - 1 because 2147483648 does not fit an int, and
    // the list must hold ints only.
    for (int value : {0, 1, -1, 2147483647, -2147483647 - 1}) {
        SaveManager::setInt("PlovarinScore", value);
        EXPECT_EQ(SaveManager::getInt("PlovarinScore"), value);
    }
}

TEST_F(SaveManagerTest, TextValuesRoundTripAtAnyLengthAndDetectEdits) {
    for (std::size_t length : {0u, 1u, 242u, 243u, 300u, 5000u}) {
        std::string value(length, 'x');
        // Index 250 exists only in the two longest texts, 300 and 5000, so the shorter ones stay
        // all 'x'.
        if (length > 250) value[250] = 'y'; // a change past any fixed buffer must still count
        SaveManager::setString("PlovarinName", value);
        relaunch();
        EXPECT_EQ(SaveManager::getString("PlovarinName"), value) << "length " << length;
    }
    std::string longValue(400, 'a');
    SaveManager::setString("PlovarinName", longValue);
    longValue[399] = 'b';
    // This goes round SaveManager, so the nonce and check still belong to the old text. Only the
    // last of 400 characters differs, which shows that the digest covers the whole length.
    store().setStringForKey("PlovarinName", longValue);
    EXPECT_EQ(SaveManager::getString("PlovarinName"), "");
}

TEST_F(SaveManagerTest, TextWithMarkupAndQuotesSurvivesTheFile) {
    const std::string value = "<a href=\"x\">&amp; it's</a>";
    // The key holds angle brackets too, so escaping must work for the key attribute as well as for
    // the entry's text.
    SaveManager::setString("Plovarin <Name>", value);
    relaunch();
    EXPECT_EQ(SaveManager::getString("Plovarin <Name>"), value);
}

} // namespace
