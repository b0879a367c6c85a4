#include "HttpScoreModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#include <vector>

#ifndef PLOVARIN_INSTALL_MODULEDIR
#define PLOVARIN_INSTALL_MODULEDIR "/usr/local/lib/plovarin"
#endif
#ifndef PLOVARIN_MODULEDIR_FROM_BINDIR
#define PLOVARIN_MODULEDIR_FROM_BINDIR "../lib/plovarin"
#endif

namespace {
constexpr const char* MODULE_NAME = "plovarin-http.so";
constexpr const char* ENTRY_POINT = "plovarin_open_http_transport";
using OpenTransport = ScoreTransport* (*)(const char*);
} // namespace

std::string checkScoresUrl(const std::string& url) {
    std::string rest;
    if (url.rfind("http://", 0) == 0) rest = url.substr(7);
    else if (url.rfind("https://", 0) == 0)
        rest = url.substr(8);
    else
        return "--scores-url: \"" + url + "\" is not an http:// or https:// address";
    while (!rest.empty() && rest.back() == '/') rest.pop_back();
    if (rest.empty() || rest.find_first_of("/?#@ ") != std::string::npos)
        return "--scores-url: \"" + url + "\" must be the server's root (http://HOST:PORT)";
    return "";
}

std::unique_ptr<ScoreTransport> openHttpScoreTransport(const std::string& baseUrl, std::string& error) {
    // Full paths only: a bare name would send dlopen searching LD_LIBRARY_PATH and
    // the system's folders for a file of ours. Beside the binary comes first (the
    // build tree), then the install's place relative to the binary (an installed
    // tree moved to another prefix, as its resources are found), then where it was installed.
    std::vector<std::filesystem::path> places;
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        places.push_back(self.parent_path() / MODULE_NAME);
        places.push_back((self.parent_path() / PLOVARIN_MODULEDIR_FROM_BINDIR / MODULE_NAME).lexically_normal());
    }
    places.push_back(std::filesystem::path(PLOVARIN_INSTALL_MODULEDIR) / MODULE_NAME);

    std::string why;
    for (const std::filesystem::path& place : places) {
        if (!std::filesystem::exists(place, ec)) continue;
        // Kept for the life of the process: the transport's thread may outlive its owner.
        void* module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char* reason = dlerror();
            why = place.string() + ": " + (reason ? reason : "cannot be loaded");
            continue;
        }
        auto open = reinterpret_cast<OpenTransport>(dlsym(module, ENTRY_POINT));
        if (!open) {
            why = place.string() + " has no " + ENTRY_POINT;
            continue;
        }
        return std::unique_ptr<ScoreTransport>(open(baseUrl.c_str()));
    }
    if (why.empty()) {
        why = std::string(MODULE_NAME) + " is not installed (looked in";
        for (const std::filesystem::path& place : places) why += " " + place.parent_path().string();
        why += ")";
    }
    error = "--scores-url: cannot load the HTTP client: " + why;
    return nullptr;
}
