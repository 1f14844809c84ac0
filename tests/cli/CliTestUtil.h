#pragma once
// Scratch folders, file bytes and small fonts for the command-line tool's tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "cli/QtPictures.h"
#include "document/Fnt.h"
#include "raster/Bitmap.h"

namespace kalligon::testing {

using Bytes = std::vector<std::uint8_t>;

// What one run of the tool gave: its exit status and everything it wrote.
struct TRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the tool in this process, as `kalligon-cli ARGS...`.
inline TRun Cli(const std::vector<std::string>& args) {
#ifdef KALLIGON_CLI_PICTURES
    // The test process does not lie beside the picture module.
    static const bool loaded = (cli::LoadQtPictures(KALLIGON_CLI_PICTURES), true);
    (void)loaded;
#endif
    std::ostringstream out;
    std::ostringstream err;
    TRun run;
    run.status = cli::RunCli(args, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

inline const std::string kFonts = std::string(KALLIGON_TEST_DATA) + "/fixtures/fonts/";
inline const std::string kPictures = std::string(KALLIGON_TEST_DATA) + "/fixtures/pcx/";
inline const std::vector<std::string> kFixtureFonts = {"f-4x6", "il_combo", "jg",
                                                       "name1", "rush",     "wins"};

// A fresh folder for one test, removed with the object.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kalligon-cli-XXXXXX");
        if (::mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "cannot create a scratch folder";
        }
        FPath = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(FPath, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string operator/(const std::string& name) const { return FPath + "/" + name; }
    // Names of the files in the folder, sorted.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(FPath)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string FPath;
};

inline Bytes ReadBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot read " << file;
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline void WriteText(const std::string& file, const std::string& text) {
    WriteBytes(file, Bytes(text.begin(), text.end()));
}

inline std::uint32_t U32(const Bytes& bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

inline void PutU32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// The bytes of a font section as the header places it.
inline Bytes Section(const Bytes& font, std::size_t offsetField) {
    const std::uint32_t offset = U32(font, offsetField);
    const std::uint32_t size = U32(font, offsetField + 4);
    return Bytes(font.begin() + offset, font.begin() + offset + size);
}
inline Bytes ImageSection(const Bytes& font) {
    return Section(font, 16);
}
inline Bytes TextSection(const Bytes& font) {
    return Section(font, 24);
}

// A font saved by the core: the picture encoded from `bitmap`, the text as given lines.
inline void SaveFont(const std::string& file, const TBitmap& bitmap,
                     const std::vector<std::string>& lines) {
    TFNT font;
    font.FPCX.Assign(bitmap);
    for (const std::string& line : lines) {
        font.FDefinition.Add(line);
    }
    font.SaveToFile(file);
}

// An 8-bit picture, every pixel `value`, with a palette.
inline TBitmap Strip(std::int32_t width, std::int32_t height, std::int32_t bits = 8) {
    TBitmap bitmap(width, height, bits);
    if (bits <= 8) {
        std::vector<TPaletteEntry> palette(std::size_t{1} << bits);
        for (std::size_t i = 0; i < palette.size(); ++i) {
            palette[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), 7};
        }
        bitmap.SetPalette(palette);
    }
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t i = 0; i < bitmap.RowBytes(); ++i) {
            bitmap.ScanLine(y)[i] = static_cast<std::uint8_t>((i * 7 + y * 3) % 5);
        }
    }
    return bitmap;
}

}  // namespace kalligon::testing
