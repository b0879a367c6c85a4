/*
 * Turns the command line into a ServerOptions. A table maps each option's name to a setter that
 * checks the value and writes it to its field, and one loop takes the arguments through it as name
 * and value pairs. Only after the loop are the required options checked and the dependent settings
 * worked out: the key file's default, the ticket lifetime, the service's update limit and the
 * bursts. Options left out keep the defaults they came in with, and a repeated option's last value
 * wins.
 */
#include "ServerOptions.h"

#include <charconv>
#include <functional>
#include <map>

namespace {

// True only if the whole text is one number in the range: "", "12x", "+5" and numbers too large
// for 64 bits fail. `value` may be changed even when the range check fails.
bool number(const std::string& text, int64_t low, int64_t high, int64_t& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}

} // namespace

const char* serverUsage() {
    return "usage: plovarin-scores --listen HOST:PORT --store sqlite:PATH|redis://HOST:PORT [options]\n"
           "  --key FILE                 the signing key (made on first start, mode 0600); default PATH.key for\n"
           "                             SQLite; required with Redis (every server on one Redis shares it)\n"
           "  --store-password-file FILE the Redis password, in a file of mode 0600\n"
           "  --verifier PATH            the game binary that replays runs (default: plovarin beside this one)\n"
           "  --resources DIR            the game's resources, for the verifier\n"
           "  --work-dir DIR             where workers get their folders (default: a new one in $TMPDIR)\n"
           "  --trusted-proxy ADDRESS    a reverse proxy at ADDRESS names the client in X-Forwarded-For\n"
           "  --threads N                HTTP threads (32)\n"
           "  --workers N                replays at once (half the cores)\n"
           "  --queue N                  replays waiting before 429 (64)\n"
           "  --worker-cpu-seconds N     CPU time of one replay (10)\n"
           "  --worker-memory-mb N       address space of one replay (1024; 0: none)\n"
           "  --worker-seconds N         wall time of one replay before it is killed (20)\n"
           "  --max-updates N            updates a run may hold (216000, one hour)\n"
           "  --ticket-seconds N         a ticket's lifetime (7200)\n"
           "  --top-cache-ms N           how long a top page is kept for the next reader (1000; 0: never)\n"
           "  --request-seconds N        time for a whole request to arrive (15)\n"
           "  --connections-per-address N, --connections N   open connections at once (32, 1024)\n"
           "  --tickets-per-minute N, --runs-per-minute N, --board-reads-per-minute N\n"
           "                             per address (runs also per player); 0 turns a limit off (60, 30, 600)\n";
}

bool parseServerOptions(const std::vector<std::string>& args, ServerOptions& o, bool& help, std::string& error) {
    help = false;
    // The setter holds a reference to its field, so the field must outlive the table. The number
    // is cast to the field's own type after the range check, so each range has to fit that type.
    auto setInt = [](auto& field, int64_t low, int64_t high) {
        return [&field, low, high](const std::string& v) {
            int64_t n;
            if (!number(v, low, high, n)) return false;
            field = static_cast<std::remove_reference_t<decltype(field)>>(n);
            return true;
        };
    };
    // An empty value is refused, so an empty field can mean "not given" in the checks below.
    auto setText = [](std::string& field) {
        return [&field](const std::string& v) {
            field = v;
            return !v.empty();
        };
    };
    // Seconds on the command line, milliseconds in the settings: the option writes this local,
    // which is turned back after the loop. Starting from the current lifetime keeps the default
    // when the option is absent.
    int64_t ticketSeconds = o.service.ticketLifetimeMs / 1000;
    const std::map<std::string, std::function<bool(const std::string&)>> table = {
        {"--listen",
         [&o](const std::string& v) {
             // The last colon splits the address, so [::1]:8080 gives host [::1] and port 8080. An
             // empty host is refused; port 0 is accepted.
             size_t colon = v.rfind(':');
             int64_t port;
             if (colon == std::string::npos || colon == 0 || !number(v.substr(colon + 1), 0, 65535, port)) return false;
             o.host = v.substr(0, colon);
             o.port = static_cast<int>(port);
             return true;
         }},
        {"--store", setText(o.store)},
        {"--key", setText(o.keyFile)},
        {"--store-password-file", setText(o.storePasswordFile)},
        {"--verifier", setText(o.verifier)},
        {"--resources", setText(o.resources)},
        {"--work-dir", setText(o.workDir)},
        {"--trusted-proxy", setText(o.service.trustedProxy)},
        {"--threads", setInt(o.threads, 1, 1024)},
        {"--workers", setInt(o.workers, 1, 256)},
        {"--queue", setInt(o.queue, 1, 100000)},
        {"--worker-cpu-seconds", setInt(o.limits.cpuSeconds, 1, 3600)},
        {"--worker-memory-mb", setInt(o.limits.memoryMegabytes, 0, 65536)},
        {"--worker-seconds", setInt(o.limits.wallSeconds, 1, 3600)},
        {"--max-updates", setInt(o.limits.maxUpdates, 1, 100000000)},
        {"--ticket-seconds", setInt(ticketSeconds, 1, 30 * 86400)},
        {"--top-cache-ms", setInt(o.service.topCacheMs, 0, 60000)},
        {"--request-seconds", setInt(o.requestSeconds, 1, 3600)},
        {"--connections-per-address", setInt(o.connectionsPerAddress, 1, 100000)},
        {"--connections", setInt(o.connections, 1, 1000000)},
        {"--tickets-per-minute", setInt(o.service.ticketsPerMinute, 0, 1e9)},
        {"--runs-per-minute", setInt(o.service.runsPerMinute, 0, 1e9)},
        {"--board-reads-per-minute", setInt(o.service.boardReadsPerMinute, 0, 1e9)},
    };
    // Every option takes one value: the arguments go in pairs.
    for (size_t i = 0; i < args.size(); i += 2) {
        // Help is seen only where an option name is expected, and it returns before the checks for
        // required options.
        if (args[i] == "--help" || args[i] == "-h") {
            help = true;
            return true;
        }
        auto it = table.find(args[i]);
        if (it == table.end()) {
            error = "unknown option '" + args[i] + "'";
            return false;
        }
        if (i + 1 >= args.size()) {
            error = args[i] + " needs a value";
            return false;
        }
        if (!it->second(args[i + 1])) {
            error = "bad value '" + args[i + 1] + "' for " + args[i];
            return false;
        }
    }
    if (o.port < 0) {
        error = "--listen HOST:PORT is required";
        return false;
    }
    if (o.store.empty()) {
        error = "--store sqlite:PATH or --store redis://HOST:PORT is required";
        return false;
    }
    if (o.keyFile.empty()) {
        if (o.store.rfind("sqlite:", 0) != 0) {
            error = "--key FILE is required with Redis: every server on one store signs with one key";
            return false;
        }
        // 7 is the length of "sqlite:", so sqlite:scores.db gives scores.db.key.
        o.keyFile = o.store.substr(7) + ".key";
    }
    o.service.ticketLifetimeMs = ticketSeconds * 1000;
    // The verifier and the service get the same limit from the one option.
    o.service.maxUpdates = o.limits.maxUpdates;
    // A burst is a tenth of a minute's allowance, at least one.
    o.service.ticketBurst = std::max(1.0, o.service.ticketsPerMinute / 3);
    // 30 runs a minute give a burst of 10; 2 would give 0.67, which is raised to 1.
    o.service.runBurst = std::max(1.0, o.service.runsPerMinute / 3);
    o.service.boardReadBurst = std::max(1.0, o.service.boardReadsPerMinute / 6);
    return true;
}
