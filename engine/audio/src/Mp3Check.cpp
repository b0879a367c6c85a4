/*
 * Tells whether an MP3 file is whole by stepping through its frames with mpg123 and comparing the
 * end of the last one with the file size. checkMp3File reads the file and passes its bytes to
 * checkMp3. Built without mpg123, checkMp3 accepts everything, so only a failed read is reported.
 */
#include "Mp3Check.h"

#include "engine/base/RegularFile.h"

#include <cstring>
#include <vector>

#if PLOVARIN_HAVE_MPG123
#include <mpg123.h>
#endif

namespace engine {
namespace {

bool endsWith(const std::string& text, const char* tail) {
    const std::size_t n = std::strlen(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

} // namespace

#if PLOVARIN_HAVE_MPG123
// An ID3v1 tag: the 128 bytes after the last frame, starting "TAG".
constexpr std::size_t ID3V1_SIZE = 128;

bool checkMp3(const std::uint8_t* data, std::size_t size, std::string& error) {
    int code = MPG123_OK;
    mpg123_handle* mp3 = mpg123_new(nullptr, &code);
    if (!mp3) {
        error = std::string("cannot check the MP3 (") + mpg123_plain_strerror(code) + ")";
        return false;
    }
    // NO_RESYNC makes mpg123 report bytes that are not a frame instead of searching past them for
    // the next one.
    mpg123_param(mp3, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_NO_RESYNC, 0.0);
    bool ok = mpg123_open_feed(mp3) == MPG123_OK && mpg123_feed(mp3, data, size) == MPG123_OK;
    long frames = 0;
    long long end = 0; // where the last whole frame ends
    while (ok) {
        const int step = mpg123_framebyframe_next(mp3);
        if (step == MPG123_OK || step == MPG123_NEW_FORMAT) {
            unsigned long header = 0;
            unsigned char* body = nullptr;
            std::size_t bytes = 0;
            mpg123_framedata(mp3, &header, &body, &bytes);
            // The 4 is the frame header, which bytes does not count: a frame at 1000 with a
            // 413-byte body ends at 1417.
            end = static_cast<long long>(mpg123_framepos(mp3)) + 4 + static_cast<long long>(bytes);
            ++frames;
            continue;
        }
        // The whole file was fed at once, so a request for more means the data has run out.
        if (step == MPG123_NEED_MORE || step == MPG123_DONE) break;
        error =
            std::string("damaged MP3: ") + mpg123_strerror(mp3) + " after " + std::to_string(frames) + " good frames";
        ok = false;
    }
    mpg123_delete(mp3);
    if (!ok) {
        if (error.empty()) error = "damaged MP3: the stream cannot be read";
        return false;
    }
    if (frames == 0) {
        error = "damaged MP3: no audio frame in it";
        return false;
    }
    // With size 10000 and end 9872 the tail is 128, and TAG at 9872 makes it acceptable; a tail of
    // 60 is an error. memcmp runs only when exactly 128 bytes are left, so it stays inside the
    // data.
    const long long tail = static_cast<long long>(size) - end;
    const bool tag = tail == static_cast<long long>(ID3V1_SIZE) && std::memcmp(data + end, "TAG", 3) == 0;
    if (tail > 0 && !tag) {
        error = "damaged MP3: it ends inside a frame, " + std::to_string(tail) + " bytes after the last whole one";
        return false;
    }
    return true;
}
#else
bool checkMp3(const std::uint8_t*, std::size_t, std::string&) { return true; }
#endif

bool checkMp3File(const std::string& path, std::string& error) {
    if (!endsWith(path, ".mp3")) return true;
    std::vector<std::uint8_t> bytes;
    const FileReadResult read = readRegularFile(path, MAX_RESOURCE_FILE_BYTES, bytes);
    if (!read.ok()) {
        error = read.reason;
        return false;
    }
    return checkMp3(bytes.data(), bytes.size(), error);
}

} // namespace engine
