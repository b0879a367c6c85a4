// A stand-in for `plovarin --verify-run FILE` that follows the verifier's contract (arguments,
// exit status, one JSON line on stdout) and does what its record tells it, so the server's
// handling of workers can be tested without the game: succeed with given numbers, refuse,
// crash, stall, spin, eat memory, flood its output or answer nonsense.
//
// A record is text:
//   standin 1
//   version V         (must be "test-1", as the game binary checks its own version)
//   digest D          (must be "cafe")
//   seed S
//   updates N
//   hit P             (any number of them: the score is the sum, the hits their count)
//   crash | stall | spin | eat | flood | garbage   (optional: misbehave instead)
//   end               (a record without it is truncated)

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

int refuse(const std::string& reason) {
    std::printf("{\"ok\":false,\"error\":\"%s\"}\n", reason.c_str());
    std::fprintf(stderr, "%s\n", reason.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    std::string file;
    long long maxUpdates = 216000;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--verify-run" && i + 1 < argc) {
            file = argv[++i];
        } else if (a == "--max-updates" && i + 1 < argc) {
            maxUpdates = std::atoll(argv[++i]);
        } else if (a == "--resources" && i + 1 < argc) {
            ++i;
        } else {
            std::fprintf(stderr, "plovarin: unknown option '%s'\n", a.c_str());
            return 2;
        }
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) return refuse("cannot read the record");
    std::string line, seed = "0", version, digest, misbehave;
    long long updates = 0, score = 0, hits = 0;
    bool header = false, ended = false;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "standin") header = true;
        else if (word == "version")
            words >> version;
        else if (word == "digest")
            words >> digest;
        else if (word == "seed")
            words >> seed;
        else if (word == "updates")
            words >> updates;
        else if (word == "hit") {
            long long points = 0;
            words >> points;
            score += points;
            ++hits;
        } else if (word == "end")
            ended = true;
        else
            misbehave = word;
    }
    if (!header) return refuse("malformed record: not a run record");
    if (!ended) return refuse("truncated record");
    if (version != "test-1") return refuse("wrong version: " + version + ", this game is test-1");
    if (digest != "cafe") return refuse("wrong resource digest");
    if (updates > maxUpdates) {
        return refuse("too many updates: " + std::to_string(updates) + ", at most " + std::to_string(maxUpdates));
    }
    if (misbehave == "crash") std::raise(SIGSEGV);
    if (misbehave == "stall") std::this_thread::sleep_for(std::chrono::hours(1));
    if (misbehave == "spin") {
        volatile unsigned long long n = 0;
        for (;;) n = n + 1;
    }
    if (misbehave == "eat") {
        std::vector<char*> blocks;
        for (;;) {
            char* block = static_cast<char*>(std::malloc(16 << 20));
            if (!block) std::abort();
            std::memset(block, 1, 16 << 20);
            blocks.push_back(block);
        }
    }
    if (misbehave == "flood") {
        for (;;) std::fputs("flood flood flood flood flood flood flood flood flood flood flood\n", stdout);
    }
    if (misbehave == "garbage") {
        std::puts("{\"ok\":true,\"bestScore\":\"lots\"}");
        return 0;
    }
    std::printf(
        "{\"ok\":true,\"format\":1,\"version\":\"test-1\",\"resourceDigest\":\"cafe\",\"seed\":\"%s\","
        "\"levels\":[{\"level\":0,\"score\":%lld,\"hits\":%lld,\"shots\":%lld,\"outcome\":\"lost\"}],"
        "\"bestScore\":%lld,\"targetsHit\":%lld,\"updates\":%lld}\n",
        seed.c_str(), score, hits, hits, score, hits, updates);
    return 0;
}
