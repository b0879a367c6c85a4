// Fills a score store with many players for the board benchmarks (bench/scores_figures.py):
//   bench_scores_fill STORE PLAYERS IDS_FILE
// Player i gets a best score and a hit count drawn from a fixed generator (the same board for
// both stores), and every thousandth player's id is written to IDS_FILE for `around` reads.

#include "Store.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

uint64_t splitmix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

std::string idOf(uint64_t i) {
    char id[33];
    std::snprintf(id, sizeof id, "%016llx%016llx", static_cast<unsigned long long>(splitmix(2 * i)),
                  static_cast<unsigned long long>(splitmix(2 * i + 1)));
    return id;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_scores_fill STORE PLAYERS IDS_FILE\n");
        return 2;
    }
    std::string error;
    std::unique_ptr<Store> store = openStore(argv[1], StoreSettings{}, error);
    if (!store) {
        std::fprintf(stderr, "bench_scores_fill: %s\n", error.c_str());
        return 1;
    }
    const uint64_t players = std::strtoull(argv[2], nullptr, 10);
    FILE* ids = std::fopen(argv[3], "w");
    if (!ids) return 1;
    constexpr uint64_t BATCH = 50000;
    for (uint64_t from = 0; from < players; from += BATCH) {
        std::vector<BoardEntry> scores, hits;
        for (uint64_t i = from; i < std::min(players, from + BATCH); ++i) {
            const uint64_t r = splitmix(i ^ 0x5eed);
            BoardEntry e;
            e.player = idOf(i);
            e.name = "Player " + std::to_string(i);
            // A long tail: most players score a few thousand, a few far more.
            e.value = static_cast<int64_t>((r % 4000) + (r >> 40) % 3 * (r >> 20) % 20000);
            scores.push_back(e);
            e.value = static_cast<int64_t>((r >> 12) % 400);
            hits.push_back(e);
            if (i % 1000 == 0) std::fprintf(ids, "%s\n", e.player.c_str());
        }
        if (store->loadBests(scores, Board::SCORE) != StoreStatus::OK ||
            store->loadBests(hits, Board::HITS) != StoreStatus::OK) {
            std::fprintf(stderr, "bench_scores_fill: the store refused a batch\n");
            return 1;
        }
    }
    std::fclose(ids);
    return 0;
}
