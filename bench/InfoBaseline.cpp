// The least a program does to answer `kalligon-cli info`: it reads the whole font file and prints
// the header's section offsets and sizes. bench/cli.sh times `info` against it, whole process
// against whole process.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FONT.fnt\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    if (bytes.size() < 64) {
        return 2;
    }
    const auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(bytes[at]) | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
               static_cast<std::uint32_t>(bytes[at + 3]) << 24;
    };
    std::printf(
        "file %s (%zu bytes)\nimage section offset %u, size %u\n"
        "text section offset %u, size %u\n",
        argv[1], bytes.size(), u32(16), u32(20), u32(24), u32(28));
    return 0;
}
