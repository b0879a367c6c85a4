/*
 * Packs a RunRecord into a compact byte string and reads it back, refusing input that breaks the
 * format's rules. Encoding writes the fields through Writer into one body, deflates it and puts a
 * ten-byte header in front; decoding checks the header, inflates the body to its stated size and
 * takes the fields out through Reader in the same order. Inputs are stored as differences from
 * running state, so writing and reading must start from the same zeroed state and advance it alike
 * after each input. A change to one direction needs the matching change in the other.
 */
#include "engine/formats/RunRecord.h"

#include "engine/base/RegularFile.h"
#include "ExactInflate.h"

#include <zlib.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>

namespace engine {
namespace {

// Four characters with no terminating zero, so sizeof MAGIC is exactly the number of bytes written
// and compared.
constexpr char MAGIC[4] = {'P', 'L', 'V', 'R'};
constexpr std::size_t HEADER_BYTES = 10; // magic, format, flags, body length
// A body can never need more: a million inputs of at most 18 bytes each.
constexpr std::uint32_t MAX_BODY_BYTES = 24u << 20;
// This limit and the three after it are enforced on decoding only. A record handed to the encoder
// must keep them already, or what it writes will be refused when read.
constexpr std::size_t MAX_VERSION_BYTES = 64;
constexpr std::size_t MAX_DIGEST_CHARS = 128;
constexpr std::int32_t MAX_TOUCH_ID = 255;
constexpr std::int32_t MAX_KEY_CODE = 1023;
// Positions as a script may give them: within a million pixels of the window.
constexpr float MAX_COORDINATE = 1e6f;
// As --size takes them: a window bigger than any screen is no player's.
constexpr float MAX_FRAME_PIXELS = 16384.0f;
// Positions that are whole sixteenths of a pixel (every mouse position, most
// touches) are stored as small differences; any other float is stored whole.
constexpr float COORDINATE_STEPS = 16.0f;

// --- writing -------------------------------------------------------------------

struct Writer {
    std::string out;
    void byte(std::uint8_t b) { out.push_back(static_cast<char>(b)); }
    // Seven bits go out at a time, lowest first, with the top bit set on each byte but the last:
    // 300 becomes 0xAC 0x02. Zero still takes one byte.
    void varint(std::uint64_t v) {
        while (v >= 0x80) {
            byte(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        byte(static_cast<std::uint8_t>(v));
    }
    void signedVarint(std::int64_t v) {
        // The sign moves to the lowest bit so that small negative numbers stay short: 0, -1, 1, -2
        // become 0, 1, 2, 3. A plain cast would make -1 a ten-byte number.
        varint((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
    }
    void fixed(std::uint64_t v, int bytes) {
        // Lowest byte first whatever the machine's own byte order, matching Reader::fixed.
        for (int i = 0; i < bytes; ++i) byte(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void floatBits(float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        fixed(bits, 4);
    }
    void text(const std::string& s) {
        varint(s.size());
        out += s;
    }
};

// Compares representations, not values: 0.0 and -0.0 differ here, while a NaN equals another with
// the same bits. A round trip can therefore be checked exactly.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The sixteenths a coordinate is, when it is exactly that many.
bool inSteps(float value, std::int64_t& steps) {
    // The range test comes first so that the scaled value stays within 16,000,000, which is below
    // 2^24, where a float still holds every whole number exactly.
    if (!std::isfinite(value) || std::fabs(value) > MAX_COORDINATE) return false;
    const float scaled = value * COORDINATE_STEPS;
    if (scaled != std::floor(scaled)) return false;
    steps = static_cast<std::int64_t>(scaled);
    // Converting back catches what the integer loses. For -0.0 the steps are 0, which gives back
    // +0.0 with different bits, so the result is false and the value is stored whole with its
    // sign.
    return sameBits(static_cast<float>(steps) / COORDINATE_STEPS, value);
}

// A float's bits as an integer that grows with the float, so that floats
// close together are integers close together.
std::int64_t sortable(float value) {
    std::int32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    // Negative floats have their magnitude in the low 31 bits, so it is negated to make larger
    // magnitudes sort lower. The extra -1 keeps the zeros apart: +0.0 gives 0 and -0.0 gives -1.
    return bits < 0 ? -static_cast<std::int64_t>(bits & 0x7FFFFFFF) - 1 : bits;
}

float unsortable(std::int64_t key) {
    // Exact inverse of sortable: -1 becomes magnitude 0 with the sign bit set, which is -0.0. The
    // key must fit in 32 signed bits; readCoordinate checks that before calling.
    const std::int32_t bits =
        key < 0 ? static_cast<std::int32_t>((-(key + 1)) | 0x80000000ll) : static_cast<std::int32_t>(key);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::uint64_t zigzag(std::int64_t v) {
    return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}
std::int64_t unzigzag(std::uint64_t u) { return static_cast<std::int64_t>(u >> 1) ^ -static_cast<std::int64_t>(u & 1); }

// One axis of the touches: whole sixteenths (a mouse, most scripts) go as the
// difference from the last whole sixteenths; any other float (a finger on a
// phone, a drag's steps) as the difference of its bits from the straight line
// through the two values before it, which a drag follows closely.
struct Axis {
    // Changes only when a coordinate is stored in sixteenths, so a float stored whole in between
    // leaves the base for the next short difference as it was.
    std::int64_t steps = 0;
    std::int64_t last = 0, beforeLast = 0;

    // Continues the last step unchanged: after keys 100 and 110 it expects 120, so a value of 121
    // costs a difference of 1. Before any value it expects 0.
    std::int64_t predicted() const { return 2 * last - beforeLast; }
    // Must be called once for each coordinate, whichever form it was stored in, and only after
    // predicted() has been used for it. Otherwise the writer's and the reader's predictions part
    // and later values decode wrongly.
    void took(float value) {
        beforeLast = last;
        last = sortable(value);
    }
};

void writeCoordinate(Writer& w, float value, Axis& axis) {
    std::int64_t steps;
    if (inSteps(value, steps)) {
        // The lowest bit tells the forms apart: 0 for sixteenths, 1 for a float's bits. A move of
        // one pixel is 16 steps, zigzagged to 32 and shifted to 64, which fits in one byte.
        w.varint(zigzag(steps - axis.steps) << 1);
        axis.steps = steps;
    } else {
        w.varint((zigzag(sortable(value) - axis.predicted()) << 1) | 1);
    }
    axis.took(value);
}

// Relies on the enum's order: the touch kinds must stay first, with TOUCH_CANCEL the last of them.
bool isTouch(RunInput::Kind kind) { return kind <= RunInput::Kind::TOUCH_CANCEL; }
bool isKey(RunInput::Kind kind) { return kind == RunInput::Kind::KEY_PRESS || kind == RunInput::Kind::KEY_RELEASE; }

std::string encodeBody(const RunRecord& r) {
    // The order of writes from here on is the format itself, and decodeBody reads the fields in
    // the same order. There are no tags or field lengths to recover by if the two differ.
    Writer w;
    w.byte(r.startKind);
    w.byte(r.endReason);
    w.text(r.version);
    w.text(r.resourceDigest);
    w.byte(r.seeded ? 1 : 0);
    // Only one of the two is stored: the seed, or the generator's full state. The byte before it
    // tells the reader which follows.
    if (r.seeded) {
        w.fixed(r.seed, 8);
    } else {
        for (std::uint64_t word : r.startState.words) w.fixed(word, 8);
        for (std::uint16_t word : r.startState.lrand48) w.fixed(word, 2);
    }
    w.floatBits(r.frameWidth);
    w.floatBits(r.frameHeight);
    w.varint(r.updates);
    w.varint(r.levels.size());
    for (const RunLevelResult& level : r.levels) {
        // The level number, hits and shots must not be negative: -1 would go out as 4294967295,
        // over the limit decodeBody sets. Only the score may be negative, hence its signed form.
        w.varint(static_cast<std::uint32_t>(level.level));
        w.signedVarint(level.score);
        w.varint(static_cast<std::uint32_t>(level.hits));
        w.varint(static_cast<std::uint32_t>(level.shots));
        w.byte(static_cast<std::uint8_t>(level.outcome));
    }
    // A fresh stream makes the differences start from zero, as the fresh InputCoder in decodeBody
    // does. The count goes before the bytes because the reader sizes its list from it.
    RunInputStream stream;
    for (const RunInput& input : r.inputs) stream.append(input);
    w.varint(stream.size());
    w.out += stream.bytes();
    return w.out;
}

// --- reading -------------------------------------------------------------------

struct Reader {
    // Holds a reference, not a copy, so the string must outlive the Reader.
    explicit Reader(const std::string& bytes) : in(bytes) {}
    const std::string& in;
    std::size_t at = 0;
    std::string error;

    // Keeps the first error, the one nearest the cause, and returns false so that a caller can
    // report and leave in one statement.
    bool fail(const std::string& what) {
        if (error.empty()) error = what;
        return false;
    }
    bool byte(std::uint8_t& b, const char* field) {
        if (at >= in.size()) return fail(std::string("the record ends inside ") + field);
        b = static_cast<std::uint8_t>(in[at++]);
        return true;
    }
    bool varint(std::uint64_t& v, const char* field) {
        v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            std::uint8_t b;
            if (!byte(b, field)) return false;
            // The tenth byte may carry one bit only, and no number is written longer than it needs.
            if (shift == 63 && b > 1) return fail(std::string(field) + " is too large");
            v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) {
                // A final zero byte adds nothing, so 0x80 0x00 is refused as a spelling of 0. Each
                // number thus has one accepted form.
                if (b == 0 && shift > 0) return fail(std::string(field) + " is not written in its shortest form");
                return true;
            }
        }
        return fail(std::string(field) + " is too large");
    }
    bool bounded(std::uint64_t& v, std::uint64_t most, const char* field) {
        if (!varint(v, field)) return false;
        if (v > most)
            return fail(std::string(field) + " " + std::to_string(v) + " is over its limit of " + std::to_string(most));
        return true;
    }
    bool signedVarint(std::int64_t& v, const char* field) {
        std::uint64_t u;
        if (!varint(u, field)) return false;
        // Undoes the zigzag: 5 halves to 2, and its low bit gives -1, which flips every bit of 2
        // to make -3.
        v = static_cast<std::int64_t>(u >> 1) ^ -static_cast<std::int64_t>(u & 1);
        return true;
    }
    bool fixed(std::uint64_t& v, int bytes, const char* field) {
        v = 0;
        for (int i = 0; i < bytes; ++i) {
            std::uint8_t b;
            if (!byte(b, field)) return false;
            v |= static_cast<std::uint64_t>(b) << (8 * i);
        }
        return true;
    }
    bool floatBits(float& f, const char* field) {
        std::uint64_t bits;
        if (!fixed(bits, 4, field)) return false;
        const auto b32 = static_cast<std::uint32_t>(bits);
        std::memcpy(&f, &b32, sizeof f);
        // Infinities and NaN stop here, so the range checks that follow compare real numbers.
        if (!std::isfinite(f)) return fail(std::string(field) + " is not a finite number");
        return true;
    }
    bool text(std::string& s, std::size_t most, const char* field) {
        std::uint64_t n;
        if (!bounded(n, most, field)) return false;
        // Since at never passes the end, this subtraction cannot wrap, and the length is known to
        // fit before substr would silently shorten it.
        if (in.size() - at < n) return fail(std::string("the record ends inside ") + field);
        s = in.substr(at, n);
        at += n;
        return true;
    }
};

bool readCoordinate(Reader& r, float& value, Axis& axis, const char* field) {
    std::uint64_t v;
    if (!r.varint(v, field)) return false;
    const std::int64_t d = unzigzag(v >> 1);
    // Beyond these a difference can only be a forged one (and would overflow below).
    constexpr std::int64_t MOST = std::int64_t(1) << 34;
    // Honest differences stay well inside this: a prediction lies within about 3 * 2^31 of zero
    // and a key within 2^31, so they are at most about 2^33 apart.
    if (d > MOST || d < -MOST) return r.fail(std::string(field) + " is out of range");
    if (v & 1) {
        const std::int64_t key = axis.predicted() + d;
        // This only ensures that the key fits in 32 bits. Such a key may still stand for an
        // infinity or a NaN, which the check after unsortable catches.
        if (key > std::numeric_limits<std::int32_t>::max() || key < -(std::int64_t(1) << 31))
            return r.fail(std::string(field) + " is out of range");
        value = unsortable(key);
        std::int64_t steps;
        if (!std::isfinite(value) || std::fabs(value) > MAX_COORDINATE)
            return r.fail(std::string(field) + " is out of range");
        // Whole sixteenths are always written short: a long one is not ours.
        if (inSteps(value, steps)) return r.fail(std::string(field) + " is not written in its short form");
    } else {
        const std::int64_t limit = static_cast<std::int64_t>(MAX_COORDINATE * COORDINATE_STEPS);
        const std::int64_t steps = axis.steps + d;
        if (steps > limit || steps < -limit) return r.fail(std::string(field) + " is out of range");
        // The state moves only once the value has passed its checks, and just as writeCoordinate
        // moves it.
        axis.steps = steps;
        value = static_cast<float>(steps) / COORDINATE_STEPS;
    }
    axis.took(value);
    return true;
}

bool isLowerHex(const std::string& s) {
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

bool isPrintableAscii(const std::string& s) {
    for (char c : s)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

// What the inputs are read and written against: each is a difference from the one before.
struct InputCoder {
    // Starts at zero for each sequence of inputs, so one coder must serve a whole sequence from
    // its first input and cannot begin in the middle.
    std::uint32_t lastUpdate = 0;
    Axis x, y;
};

bool readInput(Reader& r, RunInput& input, InputCoder& coder, std::uint32_t updates) {
    std::uint64_t delta, v;
    std::uint8_t b;
    if (!r.varint(delta, "an input's update")) return false;
    // lastUpdate never exceeds updates, so the subtraction cannot wrap, whereas adding delta first
    // could. With 100 updates and the last input at 90, a delta of 10 is accepted and 11 refused.
    // A delta of 0 puts two inputs in the same update.
    if (delta > updates - coder.lastUpdate) return r.fail("an input comes after the run's last update");
    coder.lastUpdate += static_cast<std::uint32_t>(delta);
    input.update = coder.lastUpdate;
    if (!r.byte(b, "an input's kind")) return false;
    // RESIZE must stay the last kind in the enum for this test to cover them all.
    if (b > static_cast<std::uint8_t>(RunInput::Kind::RESIZE))
        return r.fail("an input's kind " + std::to_string(b) + " is unknown");
    input.kind = static_cast<RunInput::Kind>(b);
    // Kinds that store no id or position get zeros, whatever the caller's object held before.
    input.id = 0;
    input.x = input.y = 0;
    if (isTouch(input.kind)) {
        if (!r.bounded(v, MAX_TOUCH_ID, "a touch's id") || !readCoordinate(r, input.x, coder.x, "a touch's x") ||
            !readCoordinate(r, input.y, coder.y, "a touch's y"))
            return false;
        input.id = static_cast<std::int32_t>(v);
    } else if (isKey(input.kind)) {
        if (!r.bounded(v, MAX_KEY_CODE, "a key's code")) return false;
        input.id = static_cast<std::int32_t>(v);
    } else if (input.kind == RunInput::Kind::RESIZE) {
        if (!r.floatBits(input.x, "a new frame width") || !r.floatBits(input.y, "a new frame height")) return false;
        if (!(input.x >= 1 && input.x <= MAX_FRAME_PIXELS && input.y >= 1 && input.y <= MAX_FRAME_PIXELS))
            return r.fail("a new frame size is not from 1 to 16384 pixels a side");
    }
    return true;
}

bool decodeBody(const std::string& body, RunRecord& out, std::string& error) {
    Reader r(body);
    // Filled apart from the caller's record and moved into it only at the very end, so a failed
    // decode leaves out untouched.
    RunRecord rec;
    std::uint64_t v = 0;
    std::uint8_t b = 0;
    // Copies the reader's message to the caller on failure, so r.fail, or a read that failed, must
    // come before done(false).
    auto done = [&](bool ok) {
        if (!ok) error = r.error;
        return ok;
    };
    if (!r.byte(rec.startKind, "the start kind") || !r.byte(rec.endReason, "the end reason")) return done(false);
    if (!r.text(rec.version, MAX_VERSION_BYTES, "the version")) return done(false);
    if (rec.version.empty() || !isPrintableAscii(rec.version)) {
        r.fail("the version is empty or not printable text");
        return done(false);
    }
    if (!r.text(rec.resourceDigest, MAX_DIGEST_CHARS, "the resource digest")) return done(false);
    if (rec.resourceDigest.empty() || !isLowerHex(rec.resourceDigest)) {
        r.fail("the resource digest is empty or not lower-case hexadecimal");
        return done(false);
    }
    if (!r.byte(b, "the seed kind")) return done(false);
    if (b > 1) {
        r.fail("the seed kind " + std::to_string(b) + " is neither 0 nor 1");
        return done(false);
    }
    rec.seeded = b == 1;
    if (rec.seeded) {
        if (!r.fixed(rec.seed, 8, "the seed")) return done(false);
    } else {
        bool any = false;
        for (std::uint64_t& word : rec.startState.words) {
            if (!r.fixed(word, 8, "the generator's state")) return done(false);
            any = any || word != 0;
        }
        // All zero is the one state the generator can never be in.
        if (!any) {
            r.fail("the generator's state is all zero");
            return done(false);
        }
        for (std::uint16_t& word : rec.startState.lrand48) {
            if (!r.fixed(v, 2, "the lrand48 state")) return done(false);
            word = static_cast<std::uint16_t>(v);
        }
    }
    if (!r.floatBits(rec.frameWidth, "the frame width") || !r.floatBits(rec.frameHeight, "the frame height"))
        return done(false);
    if (!(rec.frameWidth >= 1 && rec.frameWidth <= MAX_FRAME_PIXELS && rec.frameHeight >= 1 &&
          rec.frameHeight <= MAX_FRAME_PIXELS)) {
        r.fail("the frame size is not from 1 to 16384 pixels a side");
        return done(false);
    }
    // Read before the inputs because readInput measures each input's update against this count.
    if (!r.bounded(v, MAX_RUN_UPDATES, "the update count")) return done(false);
    rec.updates = static_cast<std::uint32_t>(v);

    if (!r.bounded(v, MAX_RUN_LEVELS, "the level count")) return done(false);
    // The count has already been held to MAX_RUN_LEVELS, so a damaged number cannot ask for a huge
    // allocation.
    rec.levels.resize(v);
    for (RunLevelResult& level : rec.levels) {
        std::int64_t score;
        std::uint64_t n, hits, shots;
        if (!r.bounded(n, std::numeric_limits<std::int32_t>::max(), "a level's number") ||
            !r.signedVarint(score, "a level's score") ||
            !r.bounded(hits, std::numeric_limits<std::int32_t>::max(), "a level's hits") ||
            !r.bounded(shots, std::numeric_limits<std::int32_t>::max(), "a level's shots") ||
            !r.byte(b, "a level's outcome"))
            return done(false);
        // The varint carries 64 bits but the field has 32, so the range is checked before the cast
        // below could change the value.
        if (score < std::numeric_limits<std::int32_t>::min() || score > std::numeric_limits<std::int32_t>::max()) {
            r.fail("a level's score is out of range");
            return done(false);
        }
        if (b > static_cast<std::uint8_t>(RunLevelResult::Outcome::LEFT)) {
            r.fail("a level's outcome " + std::to_string(b) + " is unknown");
            return done(false);
        }
        level.level = static_cast<std::int32_t>(n);
        level.score = static_cast<std::int32_t>(score);
        level.hits = static_cast<std::int32_t>(hits);
        level.shots = static_cast<std::int32_t>(shots);
        level.outcome = static_cast<RunLevelResult::Outcome>(b);
    }

    if (!r.bounded(v, MAX_RUN_INPUTS, "the input count")) return done(false);
    // Each input takes two bytes at least: a count the body cannot hold is refused before anything is made for it.
    if (v > (body.size() - r.at) / 2) {
        r.fail("the input count " + std::to_string(v) + " is more than the record holds");
        return done(false);
    }
    rec.inputs.resize(v);
    InputCoder coder;
    for (RunInput& input : rec.inputs)
        if (!readInput(r, input, coder, rec.updates)) return done(false);
    // The body must end exactly at the last input; leftover bytes mean that the counts and the
    // contents disagree.
    if (r.at != body.size()) {
        r.fail(std::to_string(body.size() - r.at) + " bytes follow the last input");
        return done(false);
    }
    out = std::move(rec);
    return true;
}

std::uint32_t readLe32(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    // The step through unsigned char keeps bytes from 0x80 up from being sign-extended over the
    // higher bits. The caller must make sure that four bytes exist from at onwards.
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + i])) << (8 * i);
    return v;
}

} // namespace

void RunInputStream::append(const RunInput& input) {
    Writer w;
    // The bytes gathered so far are lent to the writer, which adds to their end without copying
    // them, and are swapped back below.
    w.out.swap(bytes_);
    Axis x{axes_[0], axes_[1], axes_[2]}, y{axes_[3], axes_[4], axes_[5]};
    // Inputs must be appended in order of update: the difference is unsigned and would wrap if an
    // earlier update followed a later one.
    w.varint(input.update - lastUpdate_);
    lastUpdate_ = input.update;
    w.byte(static_cast<std::uint8_t>(input.kind));
    if (isTouch(input.kind)) {
        w.varint(static_cast<std::uint32_t>(input.id));
        writeCoordinate(w, input.x, x);
        writeCoordinate(w, input.y, y);
    } else if (isKey(input.kind)) {
        w.varint(static_cast<std::uint32_t>(input.id));
    } else if (input.kind == RunInput::Kind::RESIZE) {
        w.floatBits(input.x);
        w.floatBits(input.y);
    }
    // Same layout as the unpacking above: steps, last, beforeLast for x, then for y. Both places
    // must change together, or the next append would predict from the wrong values.
    const std::int64_t state[6] = {x.steps, x.last, x.beforeLast, y.steps, y.last, y.beforeLast};
    std::copy(std::begin(state), std::end(state), axes_);
    w.out.swap(bytes_);
    ++count_;
}

std::vector<RunInput> RunInputStream::inputs() const {
    // Decodes from the first byte on each call, so the cost grows with the whole stream. The last
    // update appended serves as the upper limit that readInput asks for.
    std::vector<RunInput> out(count_);
    Reader r(bytes_);
    InputCoder coder;
    for (RunInput& input : out)
        if (!readInput(r, input, coder, lastUpdate_)) break; // what append wrote always reads back
    return out;
}

// Replaces the whole object so that the bytes, count, last update and axis state reset together.
// Keeping any of the state would make the next differences start from values a reader does not
// have.
void RunInputStream::clear() { *this = RunInputStream(); }

bool RunInput::operator==(const RunInput& o) const {
    return update == o.update && kind == o.kind && id == o.id && sameBits(x, o.x) && sameBits(y, o.y);
}

bool RunLevelResult::operator==(const RunLevelResult& o) const {
    return level == o.level && score == o.score && hits == o.hits && shots == o.shots && outcome == o.outcome;
}

bool RunRecord::operator==(const RunRecord& o) const {
    // The generator's state counts only when neither record is seeded, since a seeded record does
    // not store it. Frame sizes compare by bits, like the input positions.
    return startKind == o.startKind && endReason == o.endReason && version == o.version &&
           resourceDigest == o.resourceDigest && seeded == o.seeded && seed == o.seed &&
           (seeded || startState == o.startState) && sameBits(frameWidth, o.frameWidth) &&
           sameBits(frameHeight, o.frameHeight) && inputs == o.inputs && updates == o.updates && levels == o.levels;
}

const char* outcomeName(RunLevelResult::Outcome outcome) {
    switch (outcome) {
    case RunLevelResult::Outcome::WON: return "won";
    case RunLevelResult::Outcome::LOST: return "lost";
    case RunLevelResult::Outcome::LEFT: break;
    }
    return "left";
}

std::string encodeRunRecord(const RunRecord& record) {
    const std::string body = encodeBody(record);
    // compressBound gives the largest size the result can have. compress2 takes packedSize as the
    // room available and sets it to the length used, to which the string is then cut.
    uLongf packedSize = compressBound(static_cast<uLong>(body.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(&packed[0]), &packedSize, reinterpret_cast<const Bytef*>(body.data()),
                  static_cast<uLong>(body.size()), Z_BEST_COMPRESSION) != Z_OK)
        return std::string();
    packed.resize(packedSize);
    std::string out(MAGIC, sizeof MAGIC);
    out.push_back(static_cast<char>(RUN_RECORD_FORMAT));
    out.push_back('\0');
    // The header states the size of the body before compression, lowest byte first at offsets 6 to
    // 9, where decodeRunRecord reads it.
    const auto n = static_cast<std::uint32_t>(body.size());
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(n >> (8 * i)));
    return out + packed;
}

bool decodeRunRecord(const std::string& bytes, RunRecord& record, std::string& error) {
    if (bytes.size() > MAX_RUN_RECORD_BYTES) {
        error = "the record is " + std::to_string(bytes.size()) + " bytes, over the limit of " +
                std::to_string(MAX_RUN_RECORD_BYTES);
        return false;
    }
    // The magic is tested before the header's length, so a short foreign file is called not a run
    // record, while a real one cut off early is called truncated.
    if (bytes.size() < sizeof MAGIC || std::memcmp(bytes.data(), MAGIC, sizeof MAGIC) != 0) {
        error = "not a run record (it does not begin with PLVR)";
        return false;
    }
    if (bytes.size() < HEADER_BYTES) {
        error = "the record is truncated (its header is cut short)";
        return false;
    }
    const auto format = static_cast<unsigned char>(bytes[4]);
    if (format != RUN_RECORD_FORMAT) {
        error = "unknown record format " + std::to_string(format) + " (this game reads format " +
                std::to_string(RUN_RECORD_FORMAT) + ")";
        return false;
    }
    if (bytes[5] != 0) {
        error = "the record's flags byte is not 0";
        return false;
    }
    const std::uint32_t bodySize = readLe32(bytes, 6);
    // Checked before the body is allocated, since the stated size is just four bytes of input and
    // could claim up to 4 GiB.
    if (bodySize > MAX_BODY_BYTES) {
        error = "the record claims a body of " + std::to_string(bodySize) + " bytes, over the limit of " +
                std::to_string(MAX_BODY_BYTES);
        return false;
    }
    // Inflated into exactly the stated size: a stream that wants more, or ends short, or
    // leaves bytes over, is refused.
    std::string body(bodySize, '\0');
    const InflateOutcome inflated =
        inflateExactly(reinterpret_cast<const std::uint8_t*>(bytes.data() + HEADER_BYTES), bytes.size() - HEADER_BYTES,
                       reinterpret_cast<std::uint8_t*>(body.data()), bodySize);
    switch (inflated.end) {
    case InflateEnd::COMPLETE: break;
    case InflateEnd::TOO_LONG:
        error = "the record's body inflates to more than its stated " + std::to_string(bodySize) + " bytes";
        return false;
    case InflateEnd::TRUNCATED: error = "the record is truncated (its compressed body ends early)"; return false;
    case InflateEnd::ENDS_SHORT:
        error = "the record's body inflates to " + std::to_string(inflated.produced) + " bytes, not its stated " +
                std::to_string(bodySize);
        return false;
    case InflateEnd::CORRUPT: error = "the record's compressed body is corrupt"; return false;
    case InflateEnd::NO_START: error = "cannot start inflating the record"; return false;
    }
    // Bytes after a complete stream are refused too, so nothing can be appended to a record
    // unnoticed.
    if (inflated.leftOver != 0) {
        error = std::to_string(inflated.leftOver) + " bytes follow the record's compressed body";
        return false;
    }
    return decodeBody(body, record, error);
}

bool readRunRecordFile(const std::string& path, RunRecord& record, std::string& error) {
    std::string bytes;
    // The size limit is given to the read itself, so an oversized file need not be loaded before
    // it is refused.
    const FileReadResult read = readRegularFile(path, MAX_RUN_RECORD_BYTES, bytes);
    if (!read.ok()) {
        error = path + ": " + read.reason;
        return false;
    }
    std::string why;
    // The reason is collected apart so that the path can go in front of it. As in decodeBody,
    // record stays unchanged on failure.
    if (!decodeRunRecord(bytes, record, why)) {
        error = path + ": " + why;
        return false;
    }
    return true;
}

} // namespace engine
