/*
 * Runs the game in a virtual X server of its own and lets a test watch and drive it from outside.
 * Launching starts xvfb-run, a small shell and then the game; the shell leaves the display's name
 * and authority file in the work folder, where display() finds them for the helper programs run on
 * the same server. What the game does is read back from files: its dumps and pictures, its stderr,
 * and the server's screen file. The script has to be set before the launch, and the authority file
 * is known only after display() has succeeded.
 */
#include "WindowRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>

namespace fs = std::filesystem;

namespace desktop {
namespace {

// Big enough for the largest window the tests open, with room around it.
// The server also keeps its screen in a file (XWD format), for screen().
const char* const SCREEN = "-screen 0 1280x800x24 -fbdir ";

using Clock = std::chrono::steady_clock;

// Measured on the steady clock, so a change of the system's time does not stretch or cut a
// timeout.
double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Whether the child has ended, leaving it to be waited for.
bool hasEnded(pid_t child) {
    // WNOWAIT leaves the child to be collected by the later wait(). With WNOHANG a running child
    // leaves si_pid at the 0 set here; a failing waitid counts as ended, so no caller waits for a
    // child that is not there.
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0;
}

// The interval between two looks in the polling loops below.
void pause() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

} // namespace

WindowRun::WindowRun()
    : folders_("plovarin-desktop"), root_(folders_.root()), work_(folders_.work()), data_(folders_.data()) {}

WindowRun::~WindowRun() {
    // A failed assertion leaves a test early with the game still running; the zero timeout gives
    // it no more time to finish by itself.
    if (running()) wait(0);
}

bool WindowRun::running() const { return child_ && child_->running(); }

void WindowRun::launch(const std::vector<std::string>& extra) {
    // The script text is used here, so a script set later does not reach this run. The extra
    // options go last, after the usual ones.
    std::vector<std::string> game = folders_.usualOptions(1, scriptText_);
    game.insert(game.begin(), PLOVARIN_BINARY);
    game.insert(game.end(), extra.begin(), extra.end());
    // The shell in between tells the test which server the game is on.
    std::vector<std::string> args = {findProgram("xvfb-run"),
                                     "-a",
                                     "-s",
                                     SCREEN + root_.string(),
                                     "/bin/sh",
                                     "-c",
                                     "printf '%s\\n%s\\n' \"$DISPLAY\" \"$XAUTHORITY\" > display.tmp && "
                                     "mv display.tmp display.txt && exec \"$@\"",
                                     "sh"};
    // The "sh" before these becomes the shell's $0, so "$@" is exactly the game's command line.
    // exec then puts the game in the shell's place, and the rename makes display.txt appear with
    // both lines in it.
    args.insert(args.end(), game.begin(), game.end());
    // A file left by an earlier launch would make display() answer with a server that is gone.
    fs::remove(work_ / "display.txt");

    testsupport::ChildOptions child;
    child.args = args;
    child.workDir = work_;
    child.env = env_;
    // Leak-checked builds: what the window's system libraries keep is not ours.
    const char* lsan = std::getenv("LSAN_OPTIONS");
    // Options already in the environment are kept, with a colon between: "verbosity=1" becomes
    // "verbosity=1:suppressions=...".
    const std::string options = lsan && *lsan ? std::string(lsan) + ":" : std::string();
    child.env["LSAN_OPTIONS"] = options + "suppressions=" PLOVARIN_LSAN_SUPPRESSIONS;
    child.out = root_ / "stdout.txt";
    child.err = root_ / "stderr.txt";
    // Its own process group, so a stuck run is stopped with its server; the
    // game ends cleanly on SIGTERM, whatever is left after that is killed.
    child.ownProcessGroup = true;
    child.graceSeconds = 5;
    child_ = std::make_unique<testsupport::ChildProcess>(std::move(child));
}

RunResult WindowRun::wait(double timeoutSeconds) {
    RunResult result;
    // With nothing running, before a launch for instance, the caller gets a default result.
    if (!running()) return result;
    const testsupport::ChildResult ran = child_->wait(timeoutSeconds);
    result.exitCode = ran.exitCode;
    result.timedOut = ran.timedOut;
    // Read after the wait, so that it holds what the game wrote while ending.
    result.err = readText(root_ / "stderr.txt");
    return result;
}

std::optional<std::string> WindowRun::display(double timeoutSeconds) {
    const auto start = Clock::now();
    while (secondsSince(start) < timeoutSeconds) {
        std::istringstream lines(readText(work_ / "display.txt"));
        std::string display;
        // Also stores the authority file, which onDisplay() needs. That line may be empty, but the
        // display's name may not.
        if (std::getline(lines, display) && std::getline(lines, xauthority_) && !display.empty()) return display;
        pause();
    }
    return std::nullopt;
}

int WindowRun::onDisplay(const std::vector<std::string>& args, std::string* out) {
    // Comes before the environment is built, because this call fills in xauthority_. A display
    // that never appears gives -1.
    std::optional<std::string> shown = display();
    if (!shown) return -1;
    testsupport::ChildOptions helper;
    helper.args = args;
    helper.env = {{"DISPLAY", *shown}, {"XAUTHORITY", xauthority_}};
    helper.out = root_ / "helper-out.txt";
    const testsupport::ChildResult ran = testsupport::runChild(helper, 60);
    if (out) *out = readText(helper.out);
    return ran.exitCode;
}

std::optional<e2e::Json> WindowRun::dump(const std::string& name) const {
    const fs::path path = work_ / name;
    if (!fs::exists(path)) return std::nullopt;
    std::string error;
    e2e::Json parsed = e2e::Json::parse(readText(path), error);
    // A file that does not parse is treated like a missing one, so a polling caller simply tries
    // again.
    if (!error.empty()) return std::nullopt;
    return parsed;
}

std::optional<e2e::Json> WindowRun::waitForDump(const std::string& name, bool (*check)(const e2e::Json&),
                                                double timeoutSeconds) const {
    const auto start = Clock::now();
    while (secondsSince(start) < timeoutSeconds) {
        // Dumps are written whole (renamed into place), so a read never sees half of one.
        std::optional<e2e::Json> found = dump(name);
        if (found && check(*found)) return found;
        // A game that has ended will write no more dumps, so the wait stops here instead of using
        // up its timeout.
        if (child_ && child_->pid() > 0 && hasEnded(child_->pid())) break;
        pause();
    }
    return std::nullopt;
}

engine::Image WindowRun::picture(const std::string& name) const {
    const std::string bytes = readText(work_ / name);
    engine::Image image;
    std::string error;
    // A missing, empty or undecodable file gives an empty image, which callers can test with
    // empty().
    if (bytes.empty() ||
        !engine::decodeImage(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), image, error))
        return engine::Image();
    return image;
}

namespace {

std::uint32_t bigEndian32(const std::string& bytes, std::size_t at) {
    if (at + 4 > bytes.size()) return 0;
    // The cast through unsigned char matters: where char is signed, a byte such as 0xff would
    // extend to 0xffffffff and spoil the bytes above it.
    auto b = [&](std::size_t i) { return std::uint32_t(static_cast<unsigned char>(bytes[at + i])); };
    return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

// Counts the zero bits below the mask: 0xff0000 gives 16, 0xff00 gives 8 and 0xff gives 0. A zero
// mask gives 0 instead of looping for ever.
int maskShift(std::uint32_t mask) {
    int shift = 0;
    while (mask && !(mask & 1u)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

} // namespace

engine::Image WindowRun::screen() const {
    // An XWD dump: a header of 32-bit big-endian fields, the window name,
    // the colour table (12 bytes a colour), then the pixel rows.
    const std::string bytes = readText(root_ / "Xvfb_screen0");
    // Field numbers in the header.
    enum {
        HEADER_SIZE = 0,
        WIDTH = 4,
        HEIGHT = 5,
        IMAGE_BYTE_ORDER = 7,
        BITS_PER_PIXEL = 11,
        BYTES_PER_LINE = 12,
        RED_MASK = 14,
        GREEN_MASK = 15,
        BLUE_MASK = 16,
        COLOURS = 19
    };
    // Fields are 4 bytes each, so WIDTH, number 4, is read at byte 16.
    auto field = [&](int index) { return bigEndian32(bytes, std::size_t(index) * 4); };
    engine::Image image;
    // 100 bytes are the 25 fields of the fixed header. Only 32-bit pixels are read, because the
    // loop below steps 4 bytes a pixel.
    if (bytes.size() < 100 || field(BITS_PER_PIXEL) != 32) return image;
    // The header size already includes the window name. A header of 160 bytes with 256 colours
    // puts the pixels at 160 + 3072 = 3232.
    const std::size_t start = field(HEADER_SIZE) + std::size_t(field(COLOURS)) * 12;
    const int width = int(field(WIDTH)), height = int(field(HEIGHT));
    const std::size_t stride = field(BYTES_PER_LINE);
    // Checked before the image gets a size, so a file cut short gives an empty image and the loop
    // cannot read past its end.
    if (width <= 0 || height <= 0 || start + stride * std::size_t(height) > bytes.size()) return image;
    const bool mostSignificantFirst = field(IMAGE_BYTE_ORDER) != 0;
    const std::uint32_t masks[3] = {field(RED_MASK), field(GREEN_MASK), field(BLUE_MASK)};
    image.width = width;
    image.height = height;
    image.pixels.resize(std::size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Rows are found by the stored line length, which may be more than width x 4.
            const std::size_t at = start + std::size_t(y) * stride + std::size_t(x) * 4;
            // The header is big-endian whatever the pixels are. For the other order the value is
            // turned round: bytes 33 22 11 00 read as 0x33221100 and become 0x00112233, whose red
            // under mask 0xff0000 is 0x11.
            std::uint32_t value = bigEndian32(bytes, at);
            if (!mostSignificantFirst)
                value = (value >> 24) | ((value >> 8) & 0xff00u) | ((value << 8) & 0xff0000u) | (value << 24);
            std::uint8_t* out = image.pixelAt(x, y);
            for (int c = 0; c < 3; ++c) out[c] = std::uint8_t((value & masks[c]) >> maskShift(masks[c]));
            // The fourth byte of an X pixel is not taken for alpha; the picture is made opaque.
            out[3] = 255;
        }
    return image;
}

std::string screenClass(const e2e::Json& dump) {
    const e2e::Json& scene = dump["scene"];
    const e2e::Json& children = scene["children"];
    // A plain "Scene" at the root is only a wrapper, so its first child names the screen. Without
    // children, or with another class at the root, the root's own class is given.
    if (scene["class"].asString() == "Scene" && children.size() > 0) return children[0]["class"].asString();
    return scene["class"].asString();
}

double litFraction(const engine::Image& image) {
    if (image.empty()) return 0;
    std::size_t lit = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.pixelAt(x, y);
            // The three channels are summed: (10, 10, 10) makes 30 and still counts as black, (11,
            // 10, 10) is lit.
            if (p[0] + p[1] + p[2] > 30) ++lit;
        }
    return double(lit) / (double(image.width) * image.height);
}

double differingFraction(const engine::Image& a, const engine::Image& b) {
    // Pictures that cannot be compared count as wholly different, so a missing one does not pass
    // for a match.
    if (a.empty() || a.width != b.width || a.height != b.height) return 1;
    std::size_t differing = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const std::uint8_t* p = a.pixelAt(x, y);
            const std::uint8_t* q = b.pixelAt(x, y);
            // Small differences are let through: 20 in each channel makes 60 and does not count,
            // 21 in each makes 63 and does.
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60) ++differing;
        }
    return double(differing) / (double(a.width) * a.height);
}

} // namespace desktop
