#pragma once
// What the page hands the game about the phone it runs on, beyond the
// plovarin_* calls of main: the screen's safe area, the phone's Back (a
// history entry the page keeps), and web addresses opened in a new tab.
#include <string>

namespace page_hooks {

// Opens an http(s) address in a new tab (the store's page for "More games");
// anything else is refused, as the desktop's opener refuses it.
bool openInNewTab(const std::string& url);

} // namespace page_hooks
