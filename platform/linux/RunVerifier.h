#pragma once
// plovarin --verify-run FILE: plays a run record again, headless, from its
// level-0 start, drawing nothing, with no sound device and a settings store
// that lives in memory only, and prints one line of JSON on stdout:
//   {"ok":true,"format":1,"version":...,"resourceDigest":...,"seed":"<u64>","seeded":true,
//    "levels":[{"level":0,"score":..,"hits":..,"shots":..,"outcome":"won|lost|left"}],
//    "bestScore":..,"targetsHit":..,"updates":..}
// A record it refuses gives {"ok":false,"error":"<reason>"} on stdout and the
// reason on stderr, and exit status 1: unreadable or malformed, another
// version or other resources, more updates than maxUpdates, or a replay that
// does not give what the record says the game showed.
//
// A run that went on from the generators' state (no seed was given) is known
// by a seed derived from that state through MD5, so no chosen state can pass
// for a server's seed.
//
// The resources folder must already be the file finder's root. Call once per
// process: the game's singletons are left as the replay made them.
#include <cstdint>
#include <string>

int verifyRun(const std::string& path, const std::string& version, std::uint64_t maxUpdates);
