#pragma once
// The definition text sections of the fixture fonts, as stored.

#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>

namespace kalligon::test {

inline const char* const kFixtureFonts[] = {"f-4x6.fnt", "il_combo.fnt", "jg.fnt",
                                            "name1.fnt", "rush.fnt",     "wins.fnt"};

inline std::string FontFilePath(const std::string& name) {
    return std::string(KALLIGON_TEST_DATA) + "/fixtures/fonts/" + name;
}

// The text section's bytes, found through the header's offset and size.
inline std::string FontText(const std::string& name) {
    std::ifstream in(FontFilePath(name), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    auto u32 = [&](std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(bytes.at(at))) |
               static_cast<std::size_t>(static_cast<unsigned char>(bytes.at(at + 1))) << 8 |
               static_cast<std::size_t>(static_cast<unsigned char>(bytes.at(at + 2))) << 16 |
               static_cast<std::size_t>(static_cast<unsigned char>(bytes.at(at + 3))) << 24;
    };
    return bytes.substr(u32(24), u32(28));
}

}  // namespace kalligon::test
