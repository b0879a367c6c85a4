#pragma once
// The host activity of the web build, a local host (LocalHost) as the
// desktop's is: the leaderboard button shows the local board (kept in the
// data folder, which the page keeps in the browser's storage) over the page;
// Back on the menu does nothing, as a page cannot close itself.
#include "LocalHost.h"

#include <string>

class WebHost : public LocalHost {
public:
    explicit WebHost(const std::string& dataDir) : LocalHost("the web", dataDir) {}

private:
    void showBoard() override;
    void backOnMenu() override;
};
