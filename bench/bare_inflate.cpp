// The honest floor of the game's start-up, as a whole process of its own:
// read the five atlas files and inflate each with libdeflate on one thread,
// into buffers that are not filled first. bench_game_level times it beside
// the game's launch to its first drawn frame.
//
//   bench_bare_inflate RESOURCES_DIR
#include <libdeflate.h>

#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_bare_inflate RESOURCES_DIR\n");
        return 2;
    }
    libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
    unsigned checksum = 0;
    for (const char* atlas : {"Lua", "Chicken", "Sm1", "sp_sm", "sp"}) {
        const std::string path = std::string(argv[1]) + "/" + atlas + ".pvr.ccz";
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
        std::unique_ptr<std::uint8_t[]> out(new std::uint8_t[length]);
        std::size_t produced = 0;
        if (libdeflate_zlib_decompress(inflater, file.get() + 16, size - 16, out.get(), length, &produced) !=
                LIBDEFLATE_SUCCESS ||
            produced != length) {
            std::fprintf(stderr, "%s: does not inflate\n", path.c_str());
            return 1;
        }
        checksum += out[length / 2];
    }
    libdeflate_free_decompressor(inflater);
    return checksum == 0xFFFFFFFFu; // keeps the work from being optimised away
}
