// The honest floor of the game's start-up, as a whole process of its own:
// read the five atlas files and inflate each with libdeflate on one thread,
// into buffers that are not filled first. bench_game_level times it beside
// the game's launch to its first drawn frame. With --huge-pages each output
// is mapped on a 2 MB boundary with MADV_HUGEPAGE, as the game's pictures
// are: the same page costs, for a comparison of like with like.
//
//   bench_bare_inflate [--huge-pages] RESOURCES_DIR
#include <libdeflate.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The output's bytes, unwritten: new[], or a 2 MB-aligned mapping marked for huge pages.
struct Output {
    std::uint8_t* bytes = nullptr;
    std::size_t mapped = 0;
    Output(std::size_t length, bool huge) {
        if (!huge) {
            bytes = new std::uint8_t[length];
            return;
        }
        constexpr std::uintptr_t HUGE_PAGE = 2u << 20;
        mapped = (length + 4095) / 4096 * 4096 + HUGE_PAGE;
        void* at = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (at == MAP_FAILED) std::abort();
        const auto start = reinterpret_cast<std::uintptr_t>(at);
        bytes = reinterpret_cast<std::uint8_t*>((start + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE);
        madvise(bytes, mapped - HUGE_PAGE, MADV_HUGEPAGE);
        base = at;
    }
    ~Output() {
        if (mapped) munmap(base, mapped);
        else
            delete[] bytes;
    }
    void* base = nullptr;
};

} // namespace

int main(int argc, char** argv) {
    const bool huge = argc == 3 && std::string(argv[1]) == "--huge-pages";
    if (argc != 2 && !huge) {
        std::fprintf(stderr, "usage: bench_bare_inflate [--huge-pages] RESOURCES_DIR\n");
        return 2;
    }
    const char* resources = argv[argc - 1];
    libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
    unsigned checksum = 0;
    for (const char* atlas : {"Lua", "Chicken", "Sm1", "sp_sm", "sp"}) {
        const std::string path = std::string(resources) + "/" + atlas + ".pvr.ccz";
        const int fd = open(path.c_str(), O_RDONLY);
        struct stat info {};
        if (fd < 0 || fstat(fd, &info) != 0 || info.st_size < 16) {
            std::fprintf(stderr, "%s: cannot read\n", path.c_str());
            return 1;
        }
        const std::size_t size = std::size_t(info.st_size);
        std::unique_ptr<std::uint8_t[]> file(new std::uint8_t[size]);
        for (std::size_t got = 0; got < size;) {
            const ssize_t n = read(fd, file.get() + got, size - got);
            if (n <= 0) return 1;
            got += std::size_t(n);
        }
        close(fd);
        // The CCZ header: 16 bytes, the inflated length big-endian at 12.
        const std::size_t length = std::size_t(file[12]) << 24 | std::size_t(file[13]) << 16 |
                                   std::size_t(file[14]) << 8 | std::size_t(file[15]);
        Output out(length, huge);
        std::size_t produced = 0;
        if (libdeflate_zlib_decompress(inflater, file.get() + 16, size - 16, out.bytes, length, &produced) !=
                LIBDEFLATE_SUCCESS ||
            produced != length) {
            std::fprintf(stderr, "%s: does not inflate\n", path.c_str());
            return 1;
        }
        checksum += out.bytes[length / 2];
    }
    libdeflate_free_decompressor(inflater);
    return checksum == 0xFFFFFFFFu; // keeps the work from being optimised away
}
