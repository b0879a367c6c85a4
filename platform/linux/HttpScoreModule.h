#pragma once
// The desktop's HTTP transport lives in a module of its own (plovarin-http.so,
// with cpp-httplib, OpenSSL and brotli behind it), loaded only when a score
// server is named: every other launch starts without those libraries.
#include "ScoreTransport.h"

#include <memory>
#include <string>

// "" when url names a server the transport can reach, else why not (worded for --scores-url).
std::string checkScoresUrl(const std::string& url);

// Loads the module (beside the binary, else where it is installed) and opens a
// transport to baseUrl; null with error set when the module cannot be loaded.
std::unique_ptr<ScoreTransport> openHttpScoreTransport(const std::string& baseUrl, std::string& error);
