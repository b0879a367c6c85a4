#pragma once
// Opens a URL with the desktop's own handler (xdg-open). The URL is handed
// over as one argument, never through a shell, so no text in it can run as a
// command. Without a handler there is one log line and nothing else happens.
#include <string>

namespace UrlOpener {

// The handler program found on PATH, or "" when there is none.
std::string findHandler();
// Starts the handler on the URL without waiting for it; false (and one log
// line) when there is no handler or it cannot be started.
bool open(const std::string& url);
// For runs with no one at the screen (headless, scripted, in CI): starts no
// program, says in one log line what would have been opened; false.
bool logOnly(const std::string& url);

} // namespace UrlOpener
