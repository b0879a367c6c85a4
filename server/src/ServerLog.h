#pragma once
// The server's log: one line per event on stderr, with the time. Never given a secret (the
// key, a ticket's signature) or a player's record.

#include <cstdarg>

void serverLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
