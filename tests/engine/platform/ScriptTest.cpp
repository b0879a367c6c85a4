/*
 * Feeds the script reader and the command line reader small inputs and checks what comes back.
 * Both answer with a result that holds an ok flag, an error message and the parsed commands or
 * options, so the tests look at ok before they trust the rest. Refused input is checked by the
 * start of its message, which lets a table row leave out the tail. Options that belong to the
 * application come in as a table of AppOption, and the same table is handed to the parser, the
 * help text and the list of query names, so the later tests check that these agree.
 */
#include "engine/platform/CommandLine.h"
#include "engine/platform/Script.h"

#include <gtest/gtest.h>

using namespace engine;

// The tap at 2.5 s stands first in the text but has to come out sixth, after the two commands at 0
// s and the three at 1 s. Commands with equal times keep the order they were written in: down
// stays before move, and drag before both keys.
TEST(Script, ParsesEveryCommandAndSortsByTime) {
    const auto r = parseScript(
        "# launch, then play\n"
        "2.5 tap 480 320\n"
        "0 down 1 2   # comment after a command\n"
        "0 move 3 4\n"
        "\n"
        "1 drag 100 300 600 300 0.5\n"
        "1 key back\n"
        "1 key backspace\n"
        "3 background\n3.5 foreground\n4 screenshot out.png\n4 dump out.json\n5 quit\n",
        "play.txt");
    ASSERT_TRUE(r.ok) << r.error;
    // Eleven commands come from thirteen lines, as the comment line and the blank one yield none.
    // This has to be an ASSERT, because the checks below index up to 10.
    ASSERT_EQ(r.commands.size(), 11u);
    EXPECT_EQ(r.commands[0].kind, ScriptCommand::Kind::DOWN);
    EXPECT_EQ(r.commands[1].kind, ScriptCommand::Kind::MOVE);
    EXPECT_EQ(r.commands[2].kind, ScriptCommand::Kind::DRAG);
    EXPECT_FLOAT_EQ(r.commands[2].x2, 600);
    EXPECT_DOUBLE_EQ(r.commands[2].seconds, 0.5);
    EXPECT_EQ(r.commands[3].keyCode, 6);
    EXPECT_EQ(r.commands[4].keyCode, 7);
    EXPECT_EQ(r.commands[5].kind, ScriptCommand::Kind::TAP);
    EXPECT_EQ(r.commands[5].line, 2);
    EXPECT_EQ(r.commands[8].argument, "out.png");
    EXPECT_EQ(r.commands[10].kind, ScriptCommand::Kind::QUIT);
}

TEST(Script, MalformedLineIsRefusedWithItsLineNumber) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"0 tap 1 2\nsoon tap 1 2\n", "s.txt:2: \"soon\" is not a time"},
        {"0 tap 1 2\n\n# ok\n1 jump 3 4\n", "s.txt:4: unknown command \"jump\""},
        {"1 tap 1\n", "s.txt:1: expected \"TIME tap X Y\""},
        {"1 tap 1 2 3\n", "s.txt:1: expected"},
        {"1 tap one 2\n", "s.txt:1: \"one\" is not a number"},
        {"1 drag 1 2 3 4\n", "s.txt:1: expected \"TIME drag X1 Y1 X2 Y2 SECONDS\""},
        {"1 key home\n", "s.txt:1: unknown key \"home\""},
        {"1 screenshot\n", "s.txt:1: expected \"TIME screenshot FILE\""},
        {"-1 quit\n", "s.txt:1: \"-1\" is not a time"},
        {"2\n", "s.txt:1: a command is missing"},
        {"1 quit now\n", "s.txt:1: expected \"TIME quit\""},
    };
    for (const auto& c : cases) {
        const auto r = parseScript(c.text, "s.txt");
        EXPECT_FALSE(r.ok) << c.text;
        // One bad line refuses the whole script: in the first case the valid tap before "soon" is
        // not handed back either.
        EXPECT_TRUE(r.commands.empty());
        // rfind with position 0 can match only at the very start, so this tests for a prefix.
        EXPECT_EQ(r.error.rfind(c.error, 0), 0u) << "got: " << r.error;
    }
}

TEST(Script, UnreadableFileNamesIt) {
    const auto r = loadScript("/nonexistent/script.txt");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("/nonexistent/script.txt"), std::string::npos);
}

TEST(CommandLine, ParsesEveryOption) {
    const char* argv[] = {
        "plovarin",    "--headless", "--size",   "1136x640",     "--seed=42",  "--data-dir",   "/tmp/d",
        "--resources", "/r",         "--script", "s.txt",        "--autoplay", "--quit-after", "12.5",
        "--dump",      "out.json",   "--mute",   "--fullscreen", "--renderer", "software",     "--draw-every-frame"};
    // The array has no closing null pointer, so the parser has to stop at the count it is given.
    // Only --seed uses the "=" spelling here; the other values are arguments of their own.
    const auto r = parseCommandLine(int(std::size(argv)), argv);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.width, 1136);
    EXPECT_EQ(r.options.height, 640);
    EXPECT_EQ(r.options.seed.value(), 42u);
    EXPECT_EQ(r.options.dataDir, "/tmp/d");
    EXPECT_EQ(r.options.resourcesDir, "/r");
    EXPECT_EQ(r.options.scriptPath, "s.txt");
    EXPECT_TRUE(r.options.autoplay);
    EXPECT_DOUBLE_EQ(r.options.quitAfter.value(), 12.5);
    EXPECT_EQ(r.options.dumpPath, "out.json");
    EXPECT_TRUE(r.options.mute);
    EXPECT_TRUE(r.options.fullscreen);
    EXPECT_EQ(r.options.renderer, "software");
    EXPECT_TRUE(r.options.drawEveryFrame);
    // Both limits are met exactly: the width is 8192, and 8192 x 4096 is 33,554,432 pixels, which
    // is 32 x 1024 x 1024.
    const char* largest[] = {"plovarin", "--size", "8192x4096"};
    EXPECT_TRUE(parseCommandLine(3, largest).ok) << "the largest surface itself is taken";
    const char* gpu[] = {"plovarin", "--renderer=gpu"};
    EXPECT_EQ(parseCommandLine(2, gpu).options.renderer, "gpu");
    const char* plain[] = {"plovarin"};
    EXPECT_EQ(parseCommandLine(1, plain).options.renderer, "auto");
    EXPECT_FALSE(parseCommandLine(1, plain).options.drawEveryFrame);
}

TEST(CommandLine, BadArgumentsGiveOneClearMessage) {
    // The sizes break one limit at a time: 8193x100 is small in area but one pixel too wide, while
    // 8192x8192 has allowed sides but twice the allowed area.
    const struct {
        std::vector<const char*> args;
        const char* error;
    } cases[] = {
        {{"--size", "960"}, "--size: \"960\" is not WIDTHxHEIGHT"},
        {{"--size", "0x640"}, "--size: \"0x640\""},
        {{"--size", "-5x640"}, "--size: \"-5x640\""},
        // Past the largest drawing surface, the message says where it ends.
        {{"--size", "16384x16384"},
         "--size: \"16384x16384\" is not WIDTHxHEIGHT in pixels (e.g. 960x640), at most 8192 in each direction and 32 "
         "megapixels in all"},
        {{"--size", "8193x100"}, "--size: \"8193x100\""},
        {{"--size", "8192x8192"}, "--size: \"8192x8192\""},
        {{"--seed", "abc"}, "--seed: \"abc\""},
        {{"--seed", "-1"}, "--seed: \"-1\""},
        {{"--quit-after", "soon"}, "--quit-after: \"soon\""},
        {{"--quit-after", "-3"}, "--quit-after: \"-3\""},
        {{"--dump"}, "option --dump needs a value"},
        {{"--frobnicate"}, "unknown argument \"--frobnicate\""},
        {{"--headless=yes"}, "option --headless takes no value"},
        {{"stray"}, "unknown argument \"stray\""},
        {{"--renderer", "gpu2"}, "--renderer: \"gpu2\" is not auto, gpu or software"},
        {{"--renderer="}, "--renderer: \"\" is not auto, gpu or software"},
        {{"--renderer"}, "option --renderer needs a value"},
        {{"--draw-every-frame=1"}, "option --draw-every-frame takes no value"},
    };
    for (const auto& c : cases) {
        // The program name has to fill the first place, because reading of options starts after
        // it.
        std::vector<const char*> argv{"plovarin"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const auto r = parseCommandLine(int(argv.size()), argv.data());
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error.rfind(c.error, 0), 0u) << "got: " << r.error;
        // The message must stay on one line, even when it is as long as the one for 16384x16384.
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
}

// The application's options follow the engine's rules: both spellings, a
// missing value, a refused value reported as the application words it, and
// a line of --help.
TEST(CommandLine, TheApplicationsOwnOptionsAreReadByTheSameRules) {
    std::string kept;
    // The callback answers with an empty string to accept a value, or with the message to report.
    // It stores the value only after the check, so a refused "bad" leaves kept untouched.
    const std::vector<AppOption> own = {{"--level", "N", "start at level N", [&](const std::string& value) {
                                             if (value == "bad") return std::string("--level: \"bad\" is no level");
                                             kept = value;
                                             return std::string();
                                         }}};
    const struct {
        std::vector<const char*> args;
        const char* kept;  // what the option kept ("" when the parse fails)
        const char* error; // the start of the message, or null
    } cases[] = {
        {{"--level", "3", "--verbose"}, "3", nullptr},
        {{"--headless", "--level=4"}, "4", nullptr},
        {{"--level"}, "", "option --level needs a value"},
        {{"--level", "bad"}, "", "--level: \"bad\" is no level"},
        {{"--levels", "3"}, "", "unknown argument \"--levels\""},
    };
    for (const auto& c : cases) {
        // All cases share one callback and one string. Without this, the "4" of the second case
        // would still be there when the third expects nothing kept.
        kept.clear();
        std::vector<const char*> argv{"plovarin"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const auto r = parseCommandLine(int(argv.size()), argv.data(), own);
        EXPECT_EQ(r.ok, c.error == nullptr) << c.args[0];
        if (c.error) {
            EXPECT_EQ(r.error.rfind(c.error, 0), 0u) << "got: " << r.error;
        }
        EXPECT_EQ(kept, c.kept);
    }
    const char* plain[] = {"plovarin", "--verbose"};
    EXPECT_TRUE(parseCommandLine(2, plain).options.verbose);
    // The padding is part of the expected text, so this also fixes the column where the
    // description starts.
    EXPECT_NE(commandLineHelp("plovarin", own).find("  --level N             start at level N\n"), std::string::npos);
}

TEST(CommandLine, DefaultsAndHelp) {
    const char* argv[] = {"plovarin"};
    const auto r = parseCommandLine(1, argv);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.options.width, 960);
    EXPECT_EQ(r.options.height, 640);
    // A seed that was not given is an empty optional, which callers can tell apart from a seed of
    // 0.
    EXPECT_FALSE(r.options.seed.has_value());
    const std::string help = commandLineHelp("plovarin");
    for (const char* option : {"--headless", "--size", "--seed", "--data-dir", "--script", "--quit-after", "--dump"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

// The page passes on only the query names the table marks; a link must not
// be able to name the data folder, the resources, a script or a dump file.
TEST(CommandLine, APageTakesOnlyTheOptionsMarkedForTheQuery) {
    std::string kept;
    std::vector<AppOption> own = {{"--level", "N", "start at level N", [&](const std::string& v) {
                                       kept = v;
                                       return std::string();
                                   }}};
    // The mark has to be set before queryNames reads the table, as it is what puts "level" in the
    // list below.
    own[0].fromQuery = true;
    const QueryNames names = queryNames(own);
    EXPECT_EQ(names.flags, (std::vector<std::string>{"autoplay", "mute"}));
    // Names come without their dashes, the engine's own first and the application's after them.
    // Comparing whole vectors also catches an extra name, such as one for the dump file.
    EXPECT_EQ(names.valued, (std::vector<std::string>{"seed", "quit-after", "level"}));
    // Every name it lists is one the command line reads.
    for (const std::string& flag : names.flags) {
        const std::string arg = "--" + flag;
        const char* argv[] = {"plovarin", arg.c_str()};
        EXPECT_TRUE(parseCommandLine(2, argv, own).ok) << flag;
    }
    for (const std::string& name : names.valued) {
        // The value 3 suits all three names: it is a valid seed, a valid number of seconds, and
        // the level callback refuses only "bad".
        const std::string arg = "--" + name + "=3";
        const char* argv[] = {"plovarin", arg.c_str()};
        EXPECT_TRUE(parseCommandLine(2, argv, own).ok) << name;
    }
}
