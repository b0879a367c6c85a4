// Names on the online boards: what the cleaning keeps, replaces and refuses, and that every
// character it keeps is one the game's font draws.

#include "PlayerName.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <string>

TEST(PlayerName, NamesAreCleanedToCharactersTheFontDraws) {
    const struct {
        std::string raw, shown;
    } cases[] = {
        {"Ann", "Ann"},
        {"  Ann \t  Lee  ", "Ann Lee"},
        {"Zo\xc3\xab", "Zo\xc3\xab"}, // ë
        {"\xe4\xb8\xad", "?"},        // a CJK letter the font lacks
        {"a\x07"
         "b\x1b[31m",
         "a?b?[31m"}, // control characters
        {"\xff\xfe"
         "x",
         "??x"},                     // bytes that are not UTF-8
        {"\xc0\xaf", "?"},           // an overlong '/'
        {"\xed\xa0\x80", "?"},       // a UTF-16 surrogate
        {"\xf0\x9f\x98\x80!", "?!"}, // an emoji
        {"\xe2\x80\xae"
         "abc",
         "?abc"},              // right-to-left override
        {"x\xc2\xa0y", "x y"}, // a no-break space is a space
    };
    for (const auto& c : cases) {
        std::string name, error;
        EXPECT_TRUE(cleanPlayerName(c.raw, name, error)) << c.raw << ": " << error;
        EXPECT_EQ(name, c.shown) << c.raw;
    }
    for (const std::string& raw : {std::string(), std::string("   "), std::string(17, 'x'), std::string(65, 'x')}) {
        std::string name, error;
        EXPECT_FALSE(cleanPlayerName(raw, name, error)) << raw;
        EXPECT_FALSE(error.empty());
    }
}

TEST(PlayerName, EveryCharacterKeptIsInTheGamesFont) {
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    const std::string path = std::string(PLOVARIN_BUILD_DIR) + "/Resources/BrushScript.ttf";
    TTF_Font* font = TTF_OpenFont(path.c_str(), 24);
    ASSERT_NE(font, nullptr) << path << ": " << TTF_GetError();
    int kept = 0;
    for (char32_t c = 0; c < 0x10000; ++c) {
        if (!fontDrawsCharacter(c)) continue;
        ++kept;
        EXPECT_TRUE(TTF_GlyphIsProvided32(font, c)) << "U+" << std::hex << static_cast<unsigned>(c);
    }
    EXPECT_GT(kept, 300);
    TTF_CloseFont(font);
    TTF_Quit();
}

TEST(PlayerName, PlayerIdsAre32LowercaseHexDigits) {
    EXPECT_TRUE(isPlayerId("0123456789abcdef0123456789abcdef"));
    for (const char* bad : {"", "0123456789ABCDEF0123456789abcdef", "0123456789abcdef0123456789abcde",
                            "0123456789abcdef0123456789abcdef0", "0123456789abcdef0123456789abcdeg"}) {
        EXPECT_FALSE(isPlayerId(bad)) << bad;
    }
}
