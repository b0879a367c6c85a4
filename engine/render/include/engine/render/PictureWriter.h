#pragma once
// Screenshots are encoded and written on a thread of their own: taking one
// costs the frame only its drawing and a copy of its pixels, not the PNG
// and the flush to the disk (together several times the drawing). Whatever
// is queued is written before the application's exit is announced through,
// so a run's last state dump and its log come after its pictures. A failed
// write is said in the log when it fails, and kept for whoever took the
// picture (a script's screenshot fails the run).
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class PictureWriter {
public:
    // Queues width x height pixels (RGBA bytes, a word each) to be written to
    // path as PNG. Waits while a few pictures are queued already, so memory
    // stays bounded.
    static void write(std::vector<std::uint32_t> rgba, int width, int height, std::string path);
    // Returns when every picture queued so far is written (or has failed).
    static void finish();
    // The paths of the pictures whose write failed since the last call,
    // oldest first.
    static std::vector<std::string> takeFailures();
};

} // namespace engine
