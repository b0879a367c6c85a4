#pragma once
// The server's signing key: 32 random bytes, made on the first start and kept as hex in a
// file that only the server's user may read (mode 0600). Several servers sharing one store
// share one key file (copied to each machine), so a ticket from one is good at another.
// The key is never logged or shown; a key file that others may read is refused, not used.

#include <string>

// Reads the key from `path`, making it first if there is no file. False with the reason.
bool loadOrMakeServerKey(const std::string& path, std::string& key, std::string& error);

// Reads a small secret file (a store's password) under the key's rules: a regular file of the
// server's user that nobody else may read. The text is trimmed of its final newline.
bool readPrivateFile(const std::string& path, std::string& text, std::string& error);
