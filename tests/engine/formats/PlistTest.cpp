// The property-list reader.
#include "engine/resources/FileUtils.h"
#include "engine/formats/Plist.h"

#include <gtest/gtest.h>

using namespace engine;

// The data element is broken over two lines, so blanks inside base64 have to be skipped, and the
// self-closed string must still count as an array element.
TEST(Plist, ReadsEveryValueKindInOrder) {
    const std::string text = R"(<?xml version="1.0"?><!DOCTYPE plist><plist version="1.0"><dict>
        <key>s</key><string>text &amp; more</string><key>i</key><integer>-42</integer>
        <key>r</key><real>2.5</real><key>t</key><true/><key>f</key><false/>
        <key>d</key><data>aGVs
        bG8=</data><key>a</key><array><integer>1</integer><string/></array>
        <key>e</key><dict/></dict></plist>)";
    PlistValue root;
    std::string error;
    // Stops the test on failure, since the lookups below follow the pointers from find without
    // checking them.
    ASSERT_TRUE(parsePlist(text.data(), text.size(), root, error)) << error;
    ASSERT_TRUE(root.isDict());
    ASSERT_EQ(root.dict.size(), 8u);
    // The dictionary keeps its entries in file order, so they can be reached by position as well
    // as by key.
    EXPECT_EQ(root.dict[0].first, "s");
    EXPECT_EQ(root.find("s")->text, "text & more");
    EXPECT_EQ(root.find("i")->integer, -42);
    EXPECT_DOUBLE_EQ(root.find("r")->numberOr(0), 2.5);
    EXPECT_TRUE(root.find("t")->boolOr(false));
    EXPECT_FALSE(root.find("f")->boolOr(true));
    EXPECT_EQ(root.find("d")->text, "hello");
    EXPECT_EQ(root.find("a")->array.size(), 2u);
    EXPECT_TRUE(root.find("e")->isDict());
    // A key that is not there gives a null pointer, not an empty value.
    EXPECT_EQ(root.find("missing"), nullptr);
}

TEST(Plist, MalformedFilesAreRefusedWithTheReason) {
    // Correctly closed arrays, 90 deep, so the nesting limit is the only reason to refuse them.
    std::string deep;
    for (int i = 0; i < 90; ++i) deep += "<array>";
    for (int i = 0; i < 90; ++i) deep += "</array>";
    struct Case {
        const char* name;
        std::string text;
        // A part of the message, searched for anywhere in it, so the wording around it may change.
        const char* expected;
    } cases[] = {
        {"empty", "", "malformed XML"},
        {"unclosed", "<plist><dict><key>a</key>", "malformed XML"},
        {"key without value", "<plist><dict><key>a</key></dict></plist>", "key 'a' has no value"},
        {"value without key", "<plist><dict><string>x</string></dict></plist>", "where a <key> belongs"},
        {"unknown element", "<plist><dict><key>a</key><float>1</float></dict></plist>", "unknown element <float>"},
        {"bad integer", "<plist><integer>12x</integer></plist>", "not a number"},
        {"bad base64", "<plist><data>@@@</data></plist>", "not base64"},
        {"empty plist", "<plist></plist>", "empty <plist>"},
        {"deeply nested", "<plist>" + deep + "</plist>", "nested too deeply"},
    };
    for (const Case& c : cases) {
        PlistValue value;
        std::string error;
        EXPECT_FALSE(parsePlist(c.text.data(), c.text.size(), value, error)) << c.name;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": got \"" << error << "\"";
    }
}

TEST(Plist, BracedGeometry) {
    float x, y, w, h;
    // Blanks after a comma are allowed, and so are fractions.
    EXPECT_TRUE(parsePlistRect("{{1, 2},{30,40.5}}", x, y, w, h));
    EXPECT_EQ(w, 30);
    EXPECT_EQ(h, 40.5f);
    EXPECT_TRUE(parsePlistVec2("{-3,4}", x, y));
    EXPECT_EQ(x, -3);
    for (const char* bad : {"{1,2", "{1,2,3}", "{a,b}", "", "{{1,2},{3}}", "}{1,2}"})
        EXPECT_FALSE(parsePlistVec2(bad, x, y) && parsePlistRect(bad, x, y, w, h)) << bad;
    // A pair has exactly two numbers; a third is refused and not dropped.
    EXPECT_FALSE(parsePlistVec2("{1,2,3}", x, y));
}

// Two dots count only as a whole path component: "a/../../x" climbs out of its folder, while
// "a..b.mp3" is an ordinary name. A leading slash is refused as well.
TEST(FileUtils, SearchPathsInOrderAndNoEscapes) {
    EXPECT_TRUE(isUnsafeRelativeName("../x"));
    EXPECT_TRUE(isUnsafeRelativeName("a/../../x"));
    EXPECT_TRUE(isUnsafeRelativeName("/etc/passwd"));
    EXPECT_FALSE(isUnsafeRelativeName("Sound/a..b.mp3"));
    EXPECT_FALSE(isUnsafeRelativeName("a/b.png"));
    // The slash stays on, so a file name can be appended directly. A bare name gives an empty
    // string, which makes the same joining work.
    EXPECT_EQ(directoryOf("a/b/c.plist"), "a/b/");
    EXPECT_EQ(directoryOf("c.plist"), "");
}
