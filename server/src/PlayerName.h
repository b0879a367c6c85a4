#pragma once
// Player names as the boards show them: UTF-8, at most MAX_CHARACTERS characters, made only of
// characters the game's font (BrushScript, Kaushan Script) can draw. Anything else (a byte
// that is not UTF-8, a control character, a letter the font lacks) becomes '?', so a name never
// draws as missing boxes and never carries a terminal's or a page's control codes. Runs of
// spaces become one, and the ends are trimmed.

#include <string>
#include <string_view>

constexpr size_t MAX_NAME_CHARACTERS = 16;
constexpr size_t MAX_NAME_BYTES = 64;

bool fontDrawsCharacter(char32_t c);

// False with the reason for a name too long or empty once cleaned.
bool cleanPlayerName(std::string_view raw, std::string& name, std::string& error);

// Player ids are made by the client: 32 lowercase hex digits (128 random bits).
bool isPlayerId(std::string_view id);
