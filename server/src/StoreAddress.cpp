/*
 * Turns a store address into an opened backend: the prefix picks SQLite or Redis, and every
 * address turned down here gives null with the reason in error.
 */
#include "RedisStore.h"
#include "SqliteStore.h"

#include <cstdlib>

std::unique_ptr<Store> openStore(const std::string& address, const StoreSettings& settings, std::string& error) {
    const std::string sqlite = "sqlite:";
    const std::string redis = "redis://";
    if (address.rfind(sqlite, 0) == 0 && address.size() > sqlite.size()) {
        return SqliteStore::open(address.substr(sqlite.size()), error);
    }
    if (address.rfind(redis, 0) == 0) {
        const std::string rest = address.substr(redis.size());
        const size_t colon = rest.rfind(':');
        if (colon == std::string::npos || colon == 0) {
            error = "a Redis address is redis://HOST:PORT";
            return nullptr;
        }
        const std::string portText = rest.substr(colon + 1);
        char* end = nullptr;
        long port = std::strtol(portText.c_str(), &end, 10);
        // strtol saturates on overflow, so an oversized number fails the range test.
        if (portText.empty() || *end != '\0' || port < 1 || port > 65535) {
            error = "the port of " + address + " is not a port number";
            return nullptr;
        }
        return RedisStore::open(rest.substr(0, colon), static_cast<int>(port), settings, error);
    }
    error = "unknown store '" + address + "' (sqlite:PATH or redis://HOST:PORT)";
    return nullptr;
}
