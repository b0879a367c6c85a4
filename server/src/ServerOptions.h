#pragma once
// The score server's command line. A bad argument is one line on stderr and exit status 2.

#include "ScoreService.h"
#include "VerifierPool.h"

#include <string>
#include <vector>

struct ServerOptions {
    std::string host;
    int port = -1;
    std::string store;
    std::string keyFile;
    std::string storePasswordFile;
    std::string verifier; // empty: `plovarin` beside this binary
    std::string resources;
    std::string workDir;
    int threads = 32;
    int workers = 0; // 0: half the cores, at least 1
    size_t queue = 64;
    int requestSeconds = 15;
    size_t connectionsPerAddress = 32;
    size_t connections = 1024;
    VerifierLimits limits;
    ServiceSettings service;
};

// Fills `options`; false with the message in `error`. `help` is set for --help.
bool parseServerOptions(const std::vector<std::string>& args, ServerOptions& options, bool& help, std::string& error);
const char* serverUsage();
