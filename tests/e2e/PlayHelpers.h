#pragma once
// What the play tests read out of a dump: boxes on screen, labels by text,
// the shell row, the panels' buttons, and a probe for a target worth aiming at.
#include "GameRun.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace play {

using e2e::Json;

// A box in window pixels, origin top left.
struct Box {
    double x = 0, y = 0, w = 0, h = 0;
    double cx() const { return x + w / 2; }
    double cy() const { return y + h / 2; }
    bool holds(double px, double py) const { return px >= x && px <= x + w && py >= y && py <= y + h; }
};

// pixels: window pixels per unit of the box wanted (a 480 x 320 window shows
// a 960 x 640 level at 0.5).
inline Box boxOf(const Json& node, double pixels = 1.0) {
    const Json& s = node["screen"];
    return Box{s[0].asNumber() / pixels, s[1].asNumber() / pixels, s[2].asNumber() / pixels, s[3].asNumber() / pixels};
}

// Every node of a class anywhere in a dump's scene, or under a node of it.
inline std::vector<const Json*> nodes(const Json& dumpOrNode, const std::string& className) {
    return e2e::findNodes(dumpOrNode.has("scene") ? dumpOrNode["scene"] : dumpOrNode, className);
}

inline const Json* firstNode(const Json& dump, const std::string& className) {
    auto found = nodes(dump, className);
    return found.empty() ? nullptr : found[0];
}

// The first node of a class showing a frame (buttons: their normal image).
inline const Json* nodeWithFrame(const Json& dump, const std::string& className, const std::string& frame) {
    for (const Json* node : nodes(dump, className))
        if ((*node)["frame"].asString() == frame) return node;
    return nullptr;
}

inline bool showsLabel(const Json& dump, const std::string& text) {
    for (const Json* label : nodes(dump, "Label"))
        if ((*label)["text"].asString() == text && (*label)["visible"].asBool()) return true;
    return false;
}

inline int visibleBullets(const Json& dump) {
    int n = 0;
    for (const Json* bullet : nodes(dump, "Bullet"))
        if ((*bullet)["visible"].asBool()) n++;
    return n;
}

// Host calls of one method at or after a time.
inline int hostCalls(const Json& dump, const std::string& method, double from = 0) {
    int n = 0;
    for (const Json& call : dump["host"].items())
        if (call["method"].asString() == method && call["time"].asNumber() >= from - 1e-6) n++;
    return n;
}

// Effects of one file requested within [from, to).
inline int soundsBetween(const Json& dump, const std::string& file, double from, double to = 1e9) {
    int n = 0;
    for (const Json* request : e2e::soundsOf(dump, file)) {
        double t = (*request)["time"].asNumber();
        if (t >= from - 1e-6 && t < to) n++;
    }
    return n;
}

// The script line of a tap at a point given in units of pixels window pixels.
inline std::string tapLine(double time, double x, double y, double pixels = 1.0) {
    char line[128];
    std::snprintf(line, sizeof line, "%.3f tap %.2f %.2f\n", time, x * pixels, y * pixels);
    return line;
}

inline std::string dragLine(double time, double x1, double y1, double x2, double y2, double seconds,
                            double pixels = 1.0) {
    char line[160];
    std::snprintf(line, sizeof line, "%.3f drag %.2f %.2f %.2f %.2f %.3f\n", time, x1 * pixels, y1 * pixels,
                  x2 * pixels, y2 * pixels, seconds);
    return line;
}

inline std::string timedLine(double time, const std::string& command) {
    char line[64];
    std::snprintf(line, sizeof line, "%.3f ", time);
    return line + command + "\n";
}

// Where a flying or standing chicken can be shot: the first probe time at
// which one's centre lies in the open part of the screen (away from the
// display), not covered by a target before it in the hit-test order.
struct Aim {
    double time = 0;
    double x = 0, y = 0;
    std::string what;
};

inline std::optional<Aim> findAim(const Json& dump, double time, const Box& open, double pixels = 1.0) {
    const Json& live = dump["game"]["registry"]["live"];
    for (std::size_t i = 0; i < live.size(); i++) {
        int type = live[i]["type"].asInt();
        if (type != 0 && type != 1) continue; // flying or standing chickens only
        Box box = boxOf(live[i], pixels);
        if (box.w < 20 || box.h < 20 || !open.holds(box.cx(), box.cy())) continue;
        bool covered = false;
        for (std::size_t j = 0; j < i; j++)
            if (boxOf(live[j], pixels).holds(box.cx(), box.cy())) covered = true;
        if (covered) continue;
        return Aim{time, box.cx(), box.cy(), live[i]["class"].asString()};
    }
    return std::nullopt;
}

} // namespace play
