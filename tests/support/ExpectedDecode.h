#pragma once
// The expected decodes in tests/data/pcx-expected, made once by an independent decoder
// (generate.py there). NAME.txt holds "key value" lines (source, offset, size, width, height,
// kind, pixels, then "palette N" followed by N hex RRGGBB words); '#' starts a comment line.
// NAME.bin (named by "pixels") holds the pixels top line first: indices, or red, green, blue.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kalligon::test {

struct ExpectedDecode {
    std::string name;          // NAME
    std::string source;        // the file holding the picture, below tests/data/fixtures
    std::uint64_t offset = 0;  // where the picture starts in `source`
    std::uint64_t size = 0;    // and its length
    int width = 0;
    int height = 0;
    std::string kind;                   // "indices" or "rgb"
    std::string pixelsFile;             // below tests/data/pcx-expected
    std::vector<std::uint8_t> palette;  // red, green, blue per entry
};

inline ExpectedDecode ReadExpectedDecode(const std::filesystem::path& path) {
    ExpectedDecode e;
    e.name = path.stem().string();
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "source") {
            words >> e.source;
        } else if (key == "offset") {
            words >> e.offset;
        } else if (key == "size") {
            words >> e.size;
        } else if (key == "width") {
            words >> e.width;
        } else if (key == "height") {
            words >> e.height;
        } else if (key == "kind") {
            words >> e.kind;
        } else if (key == "pixels") {
            words >> e.pixelsFile;
        } else if (key == "palette") {
            int count = 0;
            words >> count;
            for (int i = 0; i < count; ++i) {
                std::string hex;
                in >> hex;
                const unsigned long rgb = std::stoul(hex, nullptr, 16);
                e.palette.push_back(static_cast<std::uint8_t>(rgb >> 16));
                e.palette.push_back(static_cast<std::uint8_t>(rgb >> 8));
                e.palette.push_back(static_cast<std::uint8_t>(rgb));
            }
        }
    }
    return e;
}

}  // namespace kalligon::test
