#include "UrlOpener.h"

#include "engine/base/Log.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace UrlOpener {

std::string findHandler() {
    const char* path = std::getenv("PATH");
    if (!path) return "";
    std::istringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (dir.empty() || dir[0] != '/') continue; // a relative PATH entry could be anyone's
        std::string candidate = dir + "/xdg-open";
        struct stat info {};
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return "";
}

bool open(const std::string& url) {
    const std::string handler = findHandler();
    if (handler.empty()) {
        engine::Log::print("openURL: no URL handler (xdg-open) on this system; %s not opened", url.c_str());
        return false;
    }
    // Everything the child needs is prepared before fork: after it, only
    // calls that are safe in the child of a threaded process are made.
    char* const argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
    pid_t child = fork();
    if (child < 0) {
        engine::Log::print("openURL: could not start %s; %s not opened", handler.c_str(), url.c_str());
        return false;
    }
    if (child == 0) {
        // A grandchild runs the handler, so nothing is left for the game to
        // reap however long the handler takes.
        pid_t grandchild = fork();
        if (grandchild == 0) {
            execv(handler.c_str(), argv);
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        engine::Log::print("openURL: could not start %s; %s not opened", handler.c_str(), url.c_str());
        return false;
    }
    engine::Log::info("openURL: %s handed to %s", url.c_str(), handler.c_str());
    return true;
}

bool logOnly(const std::string& url) {
    engine::Log::print("openURL: a headless run opens nothing; %s not opened", url.c_str());
    return false;
}

} // namespace UrlOpener
