/*
 * Builds the option rows that fill in the caller's ScoreSettings. The handlers hold it by
 * reference, so it must outlive the returned rows; each returns "" on success, else the error
 * text.
 */
#include "ScoreOptions.h"

#include "PlayerIdentity.h"

std::vector<engine::AppOption> scoreOptions(ScoreSettings& s) {
    return {
        {"--scores-url", "URL", "post finished runs to the score server at URL and show its boards",
         [&s](const std::string& value) -> std::string {
             if (value.empty()) return "option --scores-url needs a non-empty value";
             s.url = value;
             return "";
         }},
        {"--player-name", "NAME", "the name the online boards show (at most 16 characters)",
         [&s](const std::string& value) -> std::string {
             std::string clean, error;
             // A refused name leaves s.playerName as it was.
             if (!checkPlayerName(value, clean, error)) return error;
             s.playerName = clean;
             return "";
         }},
    };
}
