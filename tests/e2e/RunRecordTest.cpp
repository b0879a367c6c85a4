// Run records from the real binary: runs played headless (scripted and by the
// built-in player) are written by --record-runs, and --verify-run plays each
// again to the numbers the game showed; edited and broken records are refused
// with their reason, and the verifier writes nothing.
#include "PlayHelpers.h"

#include "engine/formats/RunRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using e2e::GameRun;
using e2e::Json;

// A 240 x 160 window: the level at a quarter, the menu at a quarter too.
constexpr double PX = 0.25;
// 240 / 960 and 160 / 640 both give PX, so a spot in the game's units times PX is a window pixel:
// the centre 480, 320 becomes the tap at 120, 80 that the first script writes out by hand.
const std::vector<std::string> SMALL = {"--size", "240x160"};

// A folder that was not made gives an empty list instead of a throw from directory_iterator, so a
// run that recorded nothing shows up as a wrong count in the caller's assertion.
std::vector<fs::path> recordsIn(const fs::path& dir) {
    std::vector<fs::path> out;
    if (fs::is_directory(dir))
        for (const auto& entry : fs::directory_iterator(dir)) out.push_back(entry.path());
    // Named run-<time>-<pid>-<n>: one process's records sort by n once the lengths agree.
    std::sort(out.begin(), out.end(), [](const fs::path& a, const fs::path& b) {
        // Length goes first because text order alone puts -10 before -9: the name ending in -9 is
        // one character shorter, so it sorts ahead. Names of equal length then compare as text.
        const std::string x = a.filename().string(), y = b.filename().string();
        return x.size() != y.size() ? x.size() < y.size() : x < y;
    });
    return out;
}

struct Verified {
    e2e::RunResult result;
    Json json;
};

// Uses startRaw with the binary, the record and the extra options, since the verifier refuses
// options that belong to playing. Output that is not JSON fails the test but still returns, so the
// caller can report the exit code. Read what is needed from the run's dumps first: starting the
// verifier clears them.
Verified verify(GameRun& run, const fs::path& record, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = {GameRun::binary(), "--verify-run", record.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    Verified v;
    v.result = run.startRaw(args);
    std::string error;
    v.json = Json::parse(v.result.out, error);
    EXPECT_TRUE(error.empty()) << "not JSON: " << v.result.out << " (" << error << ")";
    return v;
}

// ASSERT_TRUE needs a void function, so a record that cannot be read is reported with EXPECT_TRUE
// and handed back in whatever state the reader left it.
engine::RunRecord readRecord(const fs::path& path) {
    engine::RunRecord record;
    std::string error;
    EXPECT_TRUE(engine::readRunRecordFile(path.string(), record, error)) << error;
    return record;
}

// A value written out again, for comparing whole sections of two dumps.
std::string flat(const Json& j) {
    switch (j.type()) {
    case Json::Type::NUL: return "null";
    case Json::Type::BOOL: return j.asBool() ? "true" : "false";
    // std::to_string writes six decimals, so numbers that differ by less than that can come out
    // the same: 1.0000001 and 1 are both 1.000000.
    case Json::Type::NUMBER: return std::to_string(j.asNumber());
    case Json::Type::STRING: return "\"" + j.asString() + "\"";
    case Json::Type::ARRAY:
    case Json::Type::OBJECT: break;
    }
    // Recurses into each child and leaves a comma after every one: [1, 2] becomes
    // [1.000000,2.000000,]. Keys are written in the order they are stored, so the same entries in
    // another order compare as different.
    std::string out = j.isArray() ? "[" : "{";
    for (std::size_t i = 0; i < j.size(); ++i)
        out += (j.isObject() ? j.keys()[i] + ":" : std::string()) + flat(j.items()[i]) + ",";
    return out + (j.isArray() ? "]" : "}");
}

fs::path writeRecord(const fs::path& path, const engine::RunRecord& record) {
    e2e::writeText(path, engine::encodeRunRecord(record));
    return path;
}

// --- the game's numbers -----------------------------------------------------------

// Shots all over the open sky, reloading after every eight (as the level-end test plays).
std::string shootEverywhere(double from, double to, play::Box reload) {
    std::string s;
    int shots = 0;
    // 19 rows (40 to 580) of 26 columns (100 to 850) make 494 points. The two lower corners, 4
    // columns each side in the 5 rows from 460 down, take 40 away and leave 454.
    std::vector<std::pair<int, int>> grid;
    for (int y = 40; y <= 580; y += 30)
        for (int x = 100; x <= 860; x += 30)
            if (!(y > 430 && (x < 210 || x > 730))) grid.push_back({x, y});
    // Counts on past the end of the grid, and the modulo starts the sweep over. Eight shots and a
    // reload take 0.45 s, so one sweep of 454 points lasts about 25.5 s.
    std::size_t next = 0;
    for (double t = from; t < to; t += 0.05) {
        const auto p = grid[next++ % grid.size()];
        s += play::tapLine(t, p.first, p.second, PX);
        // The reload takes a time slot of its own: t moves on here as well as in the loop, so no
        // two taps share a time and the times keep rising. The last reload can fall up to 0.05 s
        // after the end time, so the caller must leave room for it.
        if (++shots % 8 == 0) {
            t += 0.05;
            s += play::tapLine(t, reload.cx(), reload.cy(), PX);
        }
    }
    return s;
}

// A first run in the same window size finds where the buttons are. Each of the two rounds after it
// is recorded, then replayed by the verifier, whose numbers must equal the ones in the game's
// dumps.
TEST(RunRecordTest, ScriptedRunsVerifyToTheNumbersTheGameShowed) {
    GameRun run;
    run.seed(4);
    // Where the report's Replay/Next button comes to rest (580 units below where it
    // waits), the reload button, and the pause panel's Menu button once Back paused.
    run.script("0.2 dump waiting.json\n1.0 tap 120 80\n4.0 key back\n5.5 dump paused.json\n5.6 quit\n");
    std::vector<std::string> level = SMALL;
    level.insert(level.end(), {"--start-level", "0"});
    ASSERT_EQ(run.start(level).exitCode, 0);
    const Json& waiting = run.dump("waiting.json");
    const Json* report = play::firstNode(waiting, "NodeReport");
    ASSERT_NE(report, nullptr);
    // boxOf gets PX to bring window pixels back to the game's units, the same units the 580 is in;
    // tapLine scales them down again. The boxes are plain values, so they outlive the dumps, which
    // the next run clears.
    play::Box replay = play::boxOf(*play::nodeWithFrame(*report, "Button", "btn_RePlay.png"), PX);
    replay.y += 580;
    const play::Box reload = play::boxOf(*play::firstNode(waiting, "ButtonReload"), PX);
    const Json* pause = play::firstNode(run.dump("paused.json"), "NodePause");
    ASSERT_NE(pause, nullptr);
    const play::Box menu = play::boxOf(*play::nodeWithFrame(*pause, "Button", "btn_Menu.png"), PX);

    for (const bool shoot : {true, false}) {
        SCOPED_TRACE(shoot ? "shooting all over" : "no shot at all");
        // Play on the menu, a level shot all over (or not shot at all: a loss), its
        // report; Next or Replay; the level after it started and left from the
        // pause panel for the menu.
        const double play = 2.0, touch = 3.0, start = touch + 1.8, reportAt = start + 90 + 30;
        // Play starts at 4.8, the countdown ends at 94.8 and the report is read at 124.8, 30 s
        // later, when it has come to rest. Next or Replay is pressed at 125.0, the second level
        // touched at 126.5 and Back pressed at 130.5, which is 2.2 s into that level's play.
        const double pressed = reportAt + 0.2, touch2 = pressed + 1.5, back = touch2 + 4.0;
        std::string s = play::tapLine(play, 480, 640 - 260, PX); // Play, at (480, 260) from the bottom
        s += play::tapLine(touch, 480, 320, PX);
        if (shoot) s += shootEverywhere(start + 0.05, start + 89.5, reload);
        s += play::timedLine(reportAt, "dump report.json");
        s += play::tapLine(pressed, replay.cx(), replay.cy(), PX);
        s += play::timedLine(pressed + 1.0, "dump next.json");
        s += play::tapLine(touch2, 480, 320, PX);
        // The second banner is over at 126.5 + 1.8 = 128.3 and this tap comes at 129.0, so it is
        // that level's single shot, as checked below.
        s += play::tapLine(touch2 + 2.5, 300, 300, PX);
        s += play::timedLine(back, "key back");
        s += play::timedLine(back + 1.5, "dump paused.json");
        s += play::tapLine(back + 1.6, menu.cx(), menu.cy(), PX);
        s += play::timedLine(back + 3.0, "dump menu.json");
        s += play::timedLine(back + 3.1, "quit");
        run.script(s);
        const fs::path records = run.workDir() / (shoot ? "runs-shot" : "runs-idle");
        auto result = run.start({"--size", "240x160", "--record-runs", records.string()});
        ASSERT_EQ(result.exitCode, 0) << result.err;

        // What the game showed, read before the verifier runs (a run clears the dumps).
        const Json* shownReport = play::firstNode(run.dump("report.json"), "NodeReport");
        ASSERT_NE(shownReport, nullptr);
        // The shooting round may end either way: the picture on the report decides which numbers
        // the later checks expect. The round without a shot has to be a loss, so that outcome is
        // sure to be covered.
        const bool won = play::nodeWithFrame(*shownReport, "Sprite", "Victory.png") != nullptr;
        if (!shoot) {
            ASSERT_FALSE(won) << "a level without a shot was won";
        }
        const int score0 = run.dump("report.json")["game"]["score"].asInt();
        const int shots0 = run.dump("report.json")["game"]["numOfShots"].asInt();
        ASSERT_TRUE(play::showsLabel(run.dump("report.json"), "Total Score " + std::to_string(score0)));
        // Hits are stored as a level is left: the totals before and after it.
        const int hits0 = run.dump("next.json")["records"]["maxChicken"].asInt() -
                          run.dump("report.json")["records"]["maxChicken"].asInt();
        const int score1 = run.dump("paused.json")["game"]["score"].asInt();
        const int shots1 = run.dump("paused.json")["game"]["numOfShots"].asInt();
        const int hits1 = run.dump("menu.json")["records"]["maxChicken"].asInt() -
                          run.dump("next.json")["records"]["maxChicken"].asInt();
        EXPECT_EQ(e2e::screenClass(run.dump("menu.json")), "MenuScene");

        const std::vector<fs::path> files = recordsIn(records);
        ASSERT_EQ(files.size(), won ? 1u : 2u) << "a won level goes on in the same run, a lost one ends it";
        std::vector<Json> levels;
        for (const fs::path& file : files) {
            Verified v = verify(run, file);
            ASSERT_EQ(v.result.exitCode, 0) << v.result.out << v.result.err;
            EXPECT_TRUE(v.json["ok"].asBool());
            EXPECT_FALSE(v.json["seeded"].asBool());
            EXPECT_EQ(v.json["format"].asInt(), 1);
            // Puts the levels of all files in one list, copied because v ends with each pass. A
            // win gives one file with two levels and a loss two files with one each, and both read
            // the same from here on.
            for (const Json& l : v.json["levels"].items()) levels.push_back(l);
        }
        ASSERT_EQ(levels.size(), 2u);
        EXPECT_EQ(levels[0]["level"].asInt(), 0);
        EXPECT_EQ(levels[0]["score"].asInt(), score0);
        EXPECT_EQ(levels[0]["shots"].asInt(), shots0);
        EXPECT_EQ(levels[0]["hits"].asInt(), hits0);
        EXPECT_EQ(levels[0]["outcome"].asString(), won ? "won" : "lost");
        EXPECT_EQ(levels[1]["level"].asInt(), won ? 1 : 0);
        EXPECT_EQ(levels[1]["score"].asInt(), score1);
        EXPECT_EQ(levels[1]["shots"].asInt(), shots1);
        EXPECT_EQ(levels[1]["shots"].asInt(), 1);
        EXPECT_EQ(levels[1]["hits"].asInt(), hits1);
        EXPECT_EQ(levels[1]["outcome"].asString(), "left");
        // After a win the last file is the run that Play started, kind 0; after a loss it is the
        // one that Replay started, kind 1.
        EXPECT_EQ(readRecord(files.back()).startKind, won ? 0 : 1);
    }
}

// No script here: the built-in player plays for 700 s, and the totals the game stored are the
// check on the sum of all the replays. Both totals are copied before the first verify call clears
// the dumps.
TEST(RunRecordTest, TheBuiltInPlayersRunsVerifyToTheRecordsTheGameStored) {
    GameRun run;
    run.seed(11);
    const fs::path records = run.workDir() / "runs";
    auto result = run.start({"--autoplay", "--quit-after", "700", "--record-runs", records.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const int storedHits = run.finalDump()["records"]["maxChicken"].asInt();
    const int storedBest = run.finalDump()["records"]["maxScore"].asInt();

    const std::vector<fs::path> files = recordsIn(records);
    ASSERT_GE(files.size(), 2u);
    long long hits = 0, lastLeftHits = 0;
    int best = 0, bestBeforeLast = 0, levels = 0;
    std::vector<std::string> outcomes;
    for (std::size_t i = 0; i < files.size(); ++i) {
        Verified v = verify(run, files[i]);
        ASSERT_EQ(v.result.exitCode, 0) << files[i] << ": " << v.result.out;
        EXPECT_TRUE(v.result.err.empty()) << v.result.err;
        hits += v.json["targetsHit"].asInt();
        const auto& ls = v.json["levels"].items();
        for (std::size_t j = 0; j < ls.size(); ++j) {
            outcomes.push_back(ls[j]["outcome"].asString());
            // True for one level at most: the last of the last file, if it was still being played
            // when the time ran out. A won or lost last level leaves lastLeftHits at 0, and the
            // two sums accepted below are then the same.
            const bool closing = i + 1 == files.size() && j + 1 == ls.size() && outcomes.back() == "left";
            if (closing) lastLeftHits = ls[j]["hits"].asInt();
            else
                bestBeforeLast = std::max(bestBeforeLast, ls[j]["score"].asInt());
            best = std::max(best, ls[j]["score"].asInt());
            ++levels;
        }
        EXPECT_EQ(v.json["updates"].asInt(), int(readRecord(files[i]).updates));
    }
    EXPECT_GE(levels, 5);
    EXPECT_NE(std::find(outcomes.begin(), outcomes.end(), "won"), outcomes.end());
    // The level the game was closed in is stored only where the game saves on closing.
    EXPECT_TRUE(storedHits == hits || storedHits == hits - lastLeftHits) << storedHits << " of " << hits;
    // The best score follows the same rule as the hits. With levels of 900 and 1500 and a closing
    // one of 1800, the store may hold 1800 if closing saved it, or 1500 if it did not.
    EXPECT_TRUE(storedBest == best || storedBest == bestBeforeLast) << storedBest << " of " << best;
}

TEST(RunRecordTest, RunsVerifyWhateverTheStoreHeldBeforeThem) {
    // A player with a best no level-0 score beats (a save that writes no new
    // best) and the sound switched off: neither may change the play's draws,
    // or a verifier with an empty store would play another game.
    GameRun run;
    run.seed(11);
    ASSERT_EQ(run.start({"--autoplay", "--quit-after", "700"}).exitCode, 0);
    const int best = run.finalDump()["records"]["maxScore"].asInt();
    // The second run has to stay under this best on some levels, so a weak first run stops here
    // rather than leave that path untried.
    ASSERT_GT(best, 2000);
    std::string settings = e2e::readText(run.dataDir() / "settings.xml");
    const std::string opening = "<settings version=\"1\">";
    ASSERT_NE(settings.find(opening), std::string::npos) << settings;
    ASSERT_EQ(settings.find("isSound"), std::string::npos) << "the switch was never touched";
    // The new entry goes straight after the opening tag, 22 characters on from where the tag
    // starts, so the entries already stored, the best score among them, stay as they were.
    settings.insert(settings.find(opening) + opening.size(), "<entry key=\"isSound\" type=\"int\">0</entry>");
    e2e::writeText(run.dataDir() / "settings.xml", settings);

    run.seed(12);
    const fs::path records = run.workDir() / "runs";
    ASSERT_EQ(run.start({"--autoplay", "--quit-after", "500", "--record-runs", records.string()}).exitCode, 0);
    EXPECT_EQ(run.finalDump()["settings"]["isSound"].asInt(), 0);
    int levels = 0, belowBest = 0;
    for (const fs::path& file : recordsIn(records)) {
        Verified v = verify(run, file);
        ASSERT_EQ(v.result.exitCode, 0) << file << ": " << v.result.out;
        for (const Json& level : v.json["levels"].items()) {
            ++levels;
            belowBest += level["score"].asInt() < best;
        }
    }
    EXPECT_GE(levels, 3);
    // These two counts keep the loop from passing with nothing checked, and at least two levels
    // must have been left without a new best to store.
    EXPECT_GE(belowBest, 2);
}

TEST(RunRecordTest, ARunSeedStartsTheFirstRunAndRecordingChangesNoPlay) {
    // The same seeded game with and without records plays the same, frame for frame.
    const std::string script = "2.0 tap 480 380\n3.0 tap 480 320\n6.0 tap 300 300\n7.0 tap 600 200\n9.0 quit\n";
    GameRun plain, recorded;
    plain.seed(21);
    recorded.seed(21);
    plain.script(script);
    recorded.script(script);
    ASSERT_EQ(plain.start().exitCode, 0);
    const fs::path records = recorded.workDir() / "runs";
    ASSERT_EQ(recorded.start({"--record-runs", records.string()}).exitCode, 0);
    for (const char* section : {"scene", "game", "records", "settings", "sounds", "host"})
        EXPECT_EQ(flat(plain.finalDump()[section]), flat(recorded.finalDump()[section])) << section;

    // --run-seed: the run's draws start from it, and the record says so.
    GameRun seeded;
    seeded.script(script);
    const fs::path seededRecords = seeded.workDir() / "runs";
    // 2^64 - 1, the largest seed an unsigned 64-bit number holds, so a parser that stops at the
    // signed range fails here.
    ASSERT_EQ(seeded.start({"--run-seed", "18446744073709551615", "--record-runs", seededRecords.string()}).exitCode,
              0);
    const auto files = recordsIn(seededRecords);
    ASSERT_EQ(files.size(), 1u);
    Verified v = verify(seeded, files[0]);
    ASSERT_EQ(v.result.exitCode, 0) << v.result.out;
    // The seed is a string in the verifier's JSON: read as a double, this value would round to
    // 18446744073709551616.
    EXPECT_EQ(v.json["seed"].asString(), "18446744073709551615");
    EXPECT_TRUE(v.json["seeded"].asBool());
    EXPECT_EQ(v.json["levels"][0]["outcome"].asString(), "left");
    // Play begins at 4.8 (the touch at 3.0 plus the 1.8 s banner), so the taps at 6.0 and 7.0 are
    // the two shots, and the quit at 9.0 leaves the level.
    EXPECT_EQ(v.json["levels"][0]["shots"].asInt(), 2);
}

TEST(RunRecordTest, ForgedAndBrokenRecordsAreRefusedWithTheirReason) {
    GameRun run;
    run.seed(7);
    run.script("2.0 tap 480 380\n3.0 tap 480 320\n6.0 tap 300 300\n7.0 tap 600 200\n9.0 quit\n");
    const fs::path records = run.workDir() / "runs";
    ASSERT_EQ(run.start({"--record-runs", records.string()}).exitCode, 0);
    const auto files = recordsIn(records);
    ASSERT_EQ(files.size(), 1u);
    const engine::RunRecord good = readRecord(files[0]);
    // The edits below reach into levels[0] and take inputs off both ends, so they need a record
    // with this one played level.
    ASSERT_EQ(good.levels.size(), 1u);
    const fs::path dir = run.workDir();

    struct Case {
        const char* what;
        fs::path file;
        const char* reason; // a part of the error
        std::vector<std::string> extra;
    };
    std::vector<Case> cases;
    // Each change is made to a fresh copy of the good record, so a case differs from a record that
    // verifies by that one edit.
    auto edited = [&](const char* name, auto change) {
        engine::RunRecord r = good;
        change(r);
        return writeRecord(dir / name, r);
    };
    cases.push_back({"a claimed score",
                     edited("score.plvr", [](engine::RunRecord& r) { r.levels[0].score += 100; }),
                     "the record says level 0 score",
                     {}});
    // Two inputs go for one touch, here from the front and in the next case from the end.
    cases.push_back({"the first touch taken away",
                     edited("untouched.plvr",
                            [](engine::RunRecord& r) {
                                r.inputs.erase(r.inputs.begin(), r.inputs.begin() + 2); // the level never starts
                            }),
                     "the record says level 0",
                     {}});
    cases.push_back(
        {"a shot taken away",
         edited("fewer.plvr", [](engine::RunRecord& r) { r.inputs.erase(r.inputs.end() - 2, r.inputs.end()); }),
         "the record says level 0",
         {}});
    // A resize to the size the frame already has, so the refusal comes from the input being there
    // at all and not from a changed picture.
    cases.push_back({"an input the game never sends",
                     edited("resize.plvr",
                            [](engine::RunRecord& r) {
                                engine::RunInput same;
                                same.kind = engine::RunInput::Kind::RESIZE;
                                same.x = r.frameWidth;
                                same.y = r.frameHeight;
                                r.inputs.insert(r.inputs.begin(), same);
                            }),
                     "is not one the game would have recorded",
                     {}});
    cases.push_back({"another version",
                     edited("version.plvr", [](engine::RunRecord& r) { r.version = "0.0.1"; }),
                     "made by version 0.0.1",
                     {}});
    cases.push_back({"other resources",
                     edited("digest.plvr", [](engine::RunRecord& r) { r.resourceDigest = "00ff"; }),
                     "played with other resources",
                     {}});
    // The game was quit in mid-level, so a claim that the run ended in a loss cannot match the
    // replay.
    cases.push_back({"a lost run that did not end there",
                     edited("longer.plvr",
                            [](engine::RunRecord& r) {
                                r.endReason = 1; // lost
                            }),
                     "the replay had not ended",
                     {}});
    cases.push_back({"an unknown start",
                     edited("start.plvr", [](engine::RunRecord& r) { r.startKind = 7; }),
                     "began in an unknown way (7)",
                     {}});
    cases.push_back({"a billion updates",
                     edited("billion.plvr", [](engine::RunRecord& r) { r.updates = 1000000000; }),
                     "holds 1000000000 updates, over the limit of 216000",
                     {}});
    // The untouched record: it verifies at the end of the test under the default limit, so the
    // option alone makes it fail here.
    cases.push_back({"over the caller's limit", files[0], "over the limit of 100", {"--max-updates", "100"}});
    // Forty bytes keep the start of the record, so it is still known as one and refused as cut
    // short, unlike the plain text in the next file.
    e2e::writeText(dir / "cut.plvr", e2e::readText(files[0]).substr(0, 40));
    cases.push_back({"truncated", dir / "cut.plvr", "the record is truncated", {}});
    e2e::writeText(dir / "text.plvr", "0.5 tap 1 1\n");
    cases.push_back({"not a record", dir / "text.plvr", "not a run record", {}});
    cases.push_back({"missing", dir / "missing.plvr", "missing.plvr", {}});
    cases.push_back({"a folder", dir, "", {}});

    // A refused record exits with 1, apart from the 2 of a wrong command line. The JSON and
    // standard error must carry the same words, so a change to the message has to reach both.
    for (const Case& c : cases) {
        Verified v = verify(run, c.file, c.extra);
        EXPECT_EQ(v.result.exitCode, 1) << c.what << ": " << v.result.out;
        EXPECT_FALSE(v.json["ok"].asBool()) << c.what;
        const std::string error = v.json["error"].asString();
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(v.result.err, "plovarin: " + error + "\n") << c.what;
    }

    // The record itself still verifies: nothing above was refused by chance.
    Verified v = verify(run, files[0]);
    EXPECT_EQ(v.result.exitCode, 0) << v.result.out;
}

TEST(RunRecordTest, TheVerifierTakesNoOptionThatPlaysOrWritesAndWritesNothing) {
    GameRun run;
    run.seed(3);
    run.script("2.0 tap 480 380\n3.0 tap 480 320\n4.0 quit\n");
    const fs::path records = run.workDir() / "runs";
    ASSERT_EQ(run.start({"--record-runs", records.string()}).exitCode, 0);
    const auto files = recordsIn(records);
    ASSERT_EQ(files.size(), 1u);

    // The first six belong to playing or writing; the last two give an option the verifier does
    // take a value it cannot use.
    for (const std::vector<std::string>& extra : std::vector<std::vector<std::string>>{{"--script", "x"},
                                                                                       {"--seed", "1"},
                                                                                       {"--run-seed", "1"},
                                                                                       {"--record-runs", "d"},
                                                                                       {"--dump", "d.json"},
                                                                                       {"--autoplay"},
                                                                                       {"--max-updates", "0"},
                                                                                       {"--max-updates", "x"}}) {
        Verified v;
        std::vector<std::string> args = {GameRun::binary(), "--verify-run", files[0].string()};
        args.insert(args.end(), extra.begin(), extra.end());
        // startRaw and not verify(), as a refused command line prints nothing on standard output
        // and verify() would count that as broken JSON.
        const e2e::RunResult r = run.startRaw(args);
        EXPECT_EQ(r.exitCode, 2) << extra[0] << ": " << r.err;
        EXPECT_TRUE(r.out.empty()) << extra[0];
        EXPECT_EQ(r.err.rfind("plovarin: ", 0), 0u) << extra[0];
    }
    const e2e::RunResult bad = run.startRaw({GameRun::binary(), "--run-seed", "-1"});
    EXPECT_EQ(bad.exitCode, 2);
    // The limit belongs to the verifier, so without --verify-run it is an error too.
    EXPECT_EQ(run.startRaw({GameRun::binary(), "--max-updates", "5", "--headless"}).exitCode, 2);

    // A home and a data folder of its own: after the replay, both are as empty as before.
    const fs::path home = run.workDir() / "home";
    // The data folder is made beforehand, so it is the one entry expected in the listing at the
    // end.
    fs::create_directories(home / "data");
    run.env("HOME", home.string());
    run.env("XDG_DATA_HOME", (home / "data").string());
    // The copy lies beside home and not in it, or it would turn up in the listing itself.
    const fs::path copy = home.parent_path() / "record.plvr";
    fs::copy_file(files[0], copy);
    Verified v = verify(run, copy);
    EXPECT_EQ(v.result.exitCode, 0) << v.result.out;
    std::vector<std::string> made;
    for (const auto& entry : fs::recursive_directory_iterator(home)) made.push_back(entry.path().string());
    EXPECT_EQ(made, std::vector<std::string>{(home / "data").string()});
}

} // namespace
