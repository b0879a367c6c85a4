// Run records: what is written reads back bit for bit, and the reader refuses
// every malformed file with its reason.
#include "engine/formats/RunRecord.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <unistd.h>

namespace {

using engine::RunInput;
using engine::RunLevelResult;
using engine::RunRecord;
using Kind = RunInput::Kind;

// id is the finger for touches and the key code for keys; x and y hold the new size for a resize.
// Kinds that carry none of these leave them at 0, so a record read back compares equal.
RunInput input(std::uint32_t update, Kind kind, int id = 0, float x = 0, float y = 0) {
    RunInput in;
    in.update = update;
    in.kind = kind;
    in.id = id;
    in.x = x;
    in.y = y;
    return in;
}

// A valid record that touches many edges of the format. Tests cut it or corrupt it to build bad
// files, so it must stay acceptable to the reader: updates don't go down, and no input comes after
// the last one.
RunRecord sampleRecord() {
    RunRecord r;
    r.startKind = 1;
    r.endReason = 2;
    r.version = "0.1.0";
    r.resourceDigest = "0123456789abcdef0123456789abcdef";
    r.seeded = true;
    // The largest 64-bit value, so a seed cut to fewer bits or read as signed would not compare
    // equal.
    r.seed = 18446744073709551615ull;
    r.frameWidth = 1136.5f;
    r.frameHeight = 640;
    // The last input falls on this same update, the latest one the reader accepts.
    r.updates = 9000;
    // The second number is the score; the -40 makes sure a negative one survives.
    r.levels = {{0, 1510, 96, 122, RunLevelResult::Outcome::WON}, {1, -40, 0, 3, RunLevelResult::Outcome::LEFT}};
    // Whole pixels, sixteenths, arbitrary floats (a phone's finger), a drag's
    // straight steps, -0, the far edge of the range, and every other kind.
    r.inputs = {input(0, Kind::TOUCH_DOWN, 0, 480, 380),
                input(1, Kind::TOUCH_UP, 0, 480.0625f, 380.5f),
                input(1, Kind::TOUCH_DOWN, 3, 0.1f, 123.456f),
                input(2, Kind::TOUCH_MOVE, 3, 10.1f, 130.456f),
                input(3, Kind::TOUCH_MOVE, 3, 20.1f, 137.456f),
                input(4, Kind::TOUCH_CANCEL, 3, -0.0f, -999999.9f),
                input(4, Kind::TOUCH_DOWN, 255, 1e6f, -1e6f),
                input(500, Kind::KEY_PRESS, 6),
                input(500, Kind::KEY_RELEASE, 999),
                input(600, Kind::BACKGROUND),
                input(700, Kind::FOREGROUND),
                input(700, Kind::RESIZE, 0, 1920, 1080.5f),
                input(9000, Kind::TOUCH_UP, 255, 5, 5)};
    return r;
}

// Compares the bits, because == would call -0 and +0 equal.
bool sameFloat(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(RunRecord, WhatIsWrittenReadsBackBitForBit) {
    // A run starts either from a seed or from a saved generator state, and the two are written
    // differently, so both go through the round trip.
    for (bool seeded : {true, false}) {
        RunRecord r = sampleRecord();
        r.seeded = seeded;
        // The form with a state has no room for a seed, so the seed must be 0 for the comparison
        // to hold. At least one of the words must not be zero, or the reader refuses the record;
        // the one set here uses the highest and the lowest bit to catch a lost end.
        if (!seeded) {
            r.seed = 0;
            r.startState.words[0] = 0;
            r.startState.words[3] = 0x8000000000000001ull;
            r.startState.lrand48[0] = 0x330E;
            r.startState.lrand48[2] = 0xFFFF;
        }
        const std::string bytes = engine::encodeRunRecord(r);
        RunRecord back;
        std::string error;
        ASSERT_TRUE(engine::decodeRunRecord(bytes, back, error)) << error;
        EXPECT_TRUE(back == r);
        // Stops here on a mismatch, since the loop indexes both lists.
        ASSERT_EQ(back.inputs.size(), r.inputs.size());
        for (std::size_t i = 0; i < r.inputs.size(); ++i) {
            EXPECT_TRUE(sameFloat(back.inputs[i].x, r.inputs[i].x)) << "input " << i;
            EXPECT_TRUE(sameFloat(back.inputs[i].y, r.inputs[i].y)) << "input " << i;
        }
        // Input 5 is the TOUCH_CANCEL with x = -0.0f.
        EXPECT_TRUE(std::signbit(back.inputs[5].x)); // -0 stays -0: the view may tell them apart
    }
}

TEST(RunRecord, TheInputStreamKeepsAFewBytesAnInputAndGivesThemBack) {
    // The stream encodes each input as it is appended and decodes them all in inputs(), so it must
    // give back the same list as the record holds.
    engine::RunInputStream stream;
    const RunRecord r = sampleRecord();
    for (const RunInput& in : r.inputs) stream.append(in);
    EXPECT_EQ(stream.size(), r.inputs.size());
    EXPECT_TRUE(stream.inputs() == r.inputs);

    // A mouse held down and moved a pixel an update: five bytes each (update,
    // kind, finger, x, y), a few more where it jumps back.
    engine::RunInputStream mouse;
    // x runs from 100 to 399 and then falls back to 100, which happens three times in 1000
    // updates, at 300, 600 and 900.
    for (std::uint32_t u = 0; u < 1000; ++u) mouse.append(input(u, Kind::TOUCH_MOVE, 0, float(100 + u % 300), 200));
    // 1000 inputs of five bytes make 5000; the other 100 bytes are room for the first position and
    // the three jumps.
    EXPECT_LE(mouse.bytes().size(), 5100u);
    stream.clear();
    EXPECT_EQ(stream.size(), 0u);
    EXPECT_TRUE(stream.bytes().empty());
}

// --- the reader's refusals ------------------------------------------------------

// A body written field by field as docs/run-record.md lays it out.
struct Body {
    // Each method appends to b and returns the body, so a chain reads in the order of the layout.
    // Nothing is checked, which is what lets the tests write bad values.
    std::string b;
    Body& byte(int v) {
        b.push_back(static_cast<char>(v));
        return *this;
    }
    // Seven bits a byte, lowest first, with the high bit set on all but the last: 1000 becomes E8
    // 07. The result is the shortest form, so a padded number has to be written with byte().
    Body& varint(std::uint64_t v) {
        while (v >= 0x80) {
            byte(static_cast<int>((v & 0x7F) | 0x80));
            v >>= 7;
        }
        return byte(static_cast<int>(v));
    }
    // The length comes first, as a varint, and there is no terminator.
    Body& text(const std::string& s) {
        varint(s.size());
        b += s;
        return *this;
    }
    // Lowest byte first, whatever the machine's own order. n must be at most 8, as v has no more
    // bytes to shift out.
    Body& fixed(std::uint64_t v, int n) {
        for (int i = 0; i < n; ++i) byte(static_cast<int>((v >> (8 * i)) & 0xFF));
        return *this;
    }
    // Copies the bit pattern instead of converting the value, so NaN can be written too.
    Body& f32(float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        return fixed(bits, 4);
    }
    // Adds bytes without a length, to continue from a part built earlier.
    Body& raw(const std::string& s) {
        b += s;
        return *this;
    }
};

// Everything up to the input count, with a seeded start and one level.
Body head(const std::string& version = "0.1.0", const std::string& digest = "abc123") {
    Body h;
    // The 1 after the digest says that a seed follows, here 7 in eight bytes. Then come the frame
    // size and the last update, 100, so an input at 101 is already too late.
    h.byte(0).byte(1).text(version).text(digest).byte(1).fixed(7, 8).f32(960).f32(640).varint(100);
    // One level: its second number is the score in zigzag form, where 40 stands for 20, and the
    // closing byte is its outcome.
    h.varint(1).varint(0).varint(40).varint(3).varint(5).byte(1);
    return h;
}

// Wraps a body in a ten-byte header (four letters, format, flags, four bytes of length) followed
// by the zlib stream. The length is a separate argument so that a test can state a wrong one.
std::string file(const std::string& body, std::uint32_t statedLength, int format = 1, int flags = 0) {
    // compressBound gives the worst case. compress2 then sets size to the bytes really used, and
    // the string is trimmed to that, because leftover zeros would count as bytes after the stream.
    uLongf size = compressBound(static_cast<uLong>(body.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(&packed[0]), &size, reinterpret_cast<const Bytef*>(body.data()),
              static_cast<uLong>(body.size()), 9);
    packed.resize(size);
    std::string out = "PLVR";
    out.push_back(static_cast<char>(format));
    out.push_back(static_cast<char>(flags));
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((statedLength >> (8 * i)) & 0xFF));
    return out + packed;
}

// States the body's true length, for cases where only the body is wrong.
std::string file(const Body& body) { return file(body.b, static_cast<std::uint32_t>(body.b.size())); }

TEST(RunRecord, AWellFormedHandWrittenBodyReads) {
    // The hand-written layout is the one the writer uses: the refusals below
    // differ from it by one thing each.
    Body b = head();
    // 480 px are 7680 sixteenths. Zigzag doubles that to make room for the sign, and the second
    // doubling leaves the lowest bit 0, which marks the short form: 30720. The odd value for y
    // marks the long form, which is allowed only where the short one can't hold the number.
    b.varint(2).varint(0).byte(0).varint(0).varint(480 * 16 * 2 * 2).varint(1 | (0 << 1));
    b.varint(1).byte(2).varint(0).varint(0).varint(0);
    RunRecord r;
    std::string error;
    // x: 480 px written even (sixteenths); the first y odd, bits from the line through 0 and 0.
    ASSERT_FALSE(engine::decodeRunRecord(file(b), r, error)); // y = +0 is whole: not the long form
    EXPECT_EQ(error, "a touch's y is not written in its short form");

    Body good = head();
    // Differs from the refused body only in y, now 380 px in the short form: 380 * 64 = 24320.
    good.varint(2).varint(0).byte(0).varint(0).varint(480 * 16 * 2 * 2).varint(380 * 16 * 2 * 2);
    good.varint(1).byte(2).varint(0).varint(0).varint(0);
    ASSERT_TRUE(engine::decodeRunRecord(file(good), r, error)) << error;
    ASSERT_EQ(r.inputs.size(), 2u);
    EXPECT_EQ(r.inputs[0].x, 480.0f);
    // This y was written as 0 and still reads 380, because a position is stored relative to where
    // the finger's earlier ones lead.
    EXPECT_EQ(r.inputs[1].y, 380.0f);
    EXPECT_EQ(r.inputs[1].update, 1u);
    EXPECT_EQ(r.levels[0].score, 20); // zigzag 40
    EXPECT_EQ(r.seed, 7u);
}

TEST(RunRecord, MalformedRecordsAreRefusedWithTheReason) {
    const std::string valid = engine::encodeRunRecord(sampleRecord());
    // A correct body without inputs, so the cases that use it are wrong only in the header or in
    // what follows the stream.
    const Body none = Body(head()).varint(0);
    struct Case {
        const char* what;
        std::string bytes;
        // Only the beginning is compared, so the rest of the message may hold details such as
        // sizes.
        const char* reason; // the start of the error
    };
    // Ends with seed kind 0, after which the reader expects the generator's state: four words of
    // eight bytes, then six more bytes. In the zero state case the last six aren't all zero, yet
    // the record is refused, so the four words alone decide.
    std::string state = Body().byte(0).byte(0).text("v").text("ab").byte(0).b;
    // Each entry breaks one rule, and several bodies simply stop at the bad field, because the
    // reader gives its reason before it needs what follows. Some numbers to trace: the oversized
    // file is 5 + 1048576 = 1048581 bytes; the padded number 80 00 means 0, which fits in a single
    // 00; the record claiming 1000 inputs has two bytes left for them.
    const Case cases[] = {
        {"empty", "", "not a run record"},
        {"another file", "\x89PNG\r\n\x1a\n....", "not a run record"},
        {"header cut short", valid.substr(0, 7), "the record is truncated"},
        {"body cut short", valid.substr(0, valid.size() - 9), "the record is truncated"},
        {"format 2", file(none.b, static_cast<std::uint32_t>(none.b.size()), 2), "unknown record format 2"},
        {"flags", file(none.b, static_cast<std::uint32_t>(none.b.size()), 1, 1), "the record's flags byte is not 0"},
        {"stated length short", file(none.b, static_cast<std::uint32_t>(none.b.size() - 1)),
         "the record's body inflates to more"},
        {"stated length long", file(none.b, static_cast<std::uint32_t>(none.b.size() + 1)),
         "the record's body inflates to"},
        {"stated length huge", file(none.b, 0xFFFFFFFFu), "the record claims a body of"},
        {"bytes after the stream", file(none) + "x", "1 bytes follow the record's compressed body"},
        {"over a mebibyte", std::string("PLVR\x01") + std::string(1u << 20, '\0'), "the record is 1048581 bytes"},
        {"corrupt stream", valid.substr(0, 10) + std::string(valid.size() - 10, '\x55'),
         "the record's compressed body is corrupt"},
        {"empty version", file(Body(head("")).varint(0)), "the version is empty"},
        {"version with a newline", file(Body(head("1\n2")).varint(0)), "the version is empty or not printable"},
        {"long version", file(Body(head(std::string(65, 'v'))).varint(0)), "the version 65 is over its limit of 64"},
        {"upper-case digest", file(Body(head("1", "ABC")).varint(0)), "the resource digest is empty or not lower-case"},
        {"seed kind 2", file(Body().byte(0).byte(0).text("v").text("ab").byte(2)), "the seed kind 2 is neither"},
        {"zero state", file(Body().raw(state).fixed(0, 8).fixed(0, 8).fixed(0, 8).fixed(0, 8).fixed(1, 6)),
         "the generator's state is all zero"},
        {"cut in the state", file(Body().raw(state).fixed(1, 8)), "the record ends inside the generator's state"},
        {"zero frame", file(Body().byte(0).byte(0).text("v").text("ab").byte(1).fixed(1, 8).f32(0).f32(640)),
         "the frame size is not"},
        {"NaN frame", file(Body().byte(0).byte(0).text("v").text("ab").byte(1).fixed(1, 8).f32(NAN).f32(640)),
         "the frame width is not a finite number"},
        {"outcome 3",
         file(Body()
                  .byte(0)
                  .byte(0)
                  .text("v")
                  .text("ab")
                  .byte(1)
                  .fixed(1, 8)
                  .f32(960)
                  .f32(640)
                  .varint(9)
                  .varint(1)
                  .varint(0)
                  .varint(0)
                  .varint(0)
                  .varint(0)
                  .byte(3)),
         "a level's outcome 3 is unknown"},
        {"too many levels",
         file(Body().byte(0).byte(0).text("v").text("ab").byte(1).fixed(1, 8).f32(960).f32(640).varint(9).varint(5000)),
         "the level count 5000 is over its limit"},
        {"score past 32 bits",
         file(Body()
                  .byte(0)
                  .byte(0)
                  .text("v")
                  .text("ab")
                  .byte(1)
                  .fixed(1, 8)
                  .f32(960)
                  .f32(640)
                  .varint(9)
                  .varint(1)
                  .varint(0)
                  .varint(1ull << 33)
                  .varint(0)
                  .varint(0)
                  .byte(0)),
         "a level's score is out of range"},
        {"input kind 9", file(Body(head()).varint(1).varint(0).byte(9)), "an input's kind 9 is unknown"},
        {"input past the end", file(Body(head()).varint(1).varint(101).byte(6)),
         "an input comes after the run's last update"},
        {"touch id 256", file(Body(head()).varint(1).varint(0).byte(0).varint(256).varint(0).varint(0)),
         "a touch's id 256 is over its limit"},
        {"key code 1024", file(Body(head()).varint(1).varint(0).byte(4).varint(1024)),
         "a key's code 1024 is over its limit"},
        {"padded number", file(Body(head()).varint(1).byte(0x80).byte(0x00).byte(6)),
         "an input's update is not written in its shortest form"},
        {"touch off the range",
         file(Body(head()).varint(1).varint(0).byte(0).varint(0).varint(2 * 2 * 16000001ull * 2).varint(0)),
         "a touch's x is out of range"},
        {"infinite touch",
         file(Body(head()).varint(1).varint(0).byte(0).varint(0).varint((2ull * 0x7F800000u) << 1 | 1).varint(0)),
         "a touch's x is out of range"},
        {"resize to nothing", file(Body(head()).varint(1).varint(0).byte(8).f32(0).f32(5)), "a new frame size is not"},
        {"more inputs than bytes", file(Body(head()).varint(1000).varint(0).byte(6)),
         "the input count 1000 is more than the record holds"},
        {"cut inside an input", file(Body(head()).varint(1).varint(0).byte(0).varint(0)),
         "the record ends inside a touch's x"},
        {"a byte after the inputs", file(Body(head()).varint(1).varint(0).byte(6).byte(0)),
         "1 bytes follow the last input"},
    };
    for (const Case& c : cases) {
        RunRecord r;
        // A marker: the reader may fill the caller's record only after the whole input has been
        // accepted.
        r.version = "kept";
        std::string error;
        EXPECT_FALSE(engine::decodeRunRecord(c.bytes, r, error)) << c.what;
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(error.rfind(c.reason, 0), 0u) << c.what << ": " << error;
        EXPECT_EQ(r.version, "kept") << c.what << ": a refused record changes nothing";
    }
}

TEST(RunRecord, AFileIsNamedInItsErrorAndOnlyARegularFileIsRead) {
    // The process id keeps test runs going on at the same time out of each other's files.
    const auto dir = std::filesystem::temp_directory_path() / ("run-record-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "cut.plvr").string();
    {
        // The block closes the stream, so the bytes are on disk before the reader opens the file.
        // Binary mode keeps them unchanged.
        std::ofstream out(path, std::ios::binary);
        // 20 bytes hold the whole header and only ten bytes of the stream, so the header passes
        // and the body is found cut.
        out << engine::encodeRunRecord(sampleRecord()).substr(0, 20);
    }
    RunRecord r;
    std::string error;
    EXPECT_FALSE(engine::readRunRecordFile(path, r, error));
    EXPECT_EQ(error.rfind(path + ": the record is truncated", 0), 0u) << error;
    // A directory is no regular file. Only the path in front is checked here, not the wording of
    // the reason.
    EXPECT_FALSE(engine::readRunRecordFile(dir.string(), r, error));
    EXPECT_EQ(error.rfind(dir.string() + ": ", 0), 0u) << error;
    std::filesystem::remove_all(dir);
}

} // namespace
