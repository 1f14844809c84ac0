/*
 * Fuzz target that puts the same input bytes through palette file reading and writing, and through
 * PCX recolouring. It throws std::logic_error whenever a round trip disagrees. First each palette
 * format must read 1 to 256 colours, and those colours must read back unchanged after writing.
 * Then the bytes, taken as an 8-bit PCX, are recoloured by a fixed map, and the header, the
 * picture size and every carried pixel are checked. Last, putting the picture's own palette back
 * must leave the bytes as they were. An EPaletteError counts as a refused input, not a failure.
 */
#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzTargets.h"
#include "palette/PaletteFiles.h"
#include "palette/PcxPalette.h"
#include "pcx/Pcx.h"
#include "platform/Streams.h"
#include "raster/Bitmap.h"

namespace kalligon::fuzz {

namespace {

// The decoded pixels of a PCX that its lines carry (a line shorter than the width leaves the
// rest of the row blank), or nothing when it is not shown.
std::vector<std::uint8_t> Pixels(const std::vector<std::uint8_t>& bytes, std::int32_t& width) {
    TPCX pcx;
    TMemoryStream stream;
    stream.Write(bytes.data(), bytes.size());
    pcx.LoadFromStream(stream);
    const TBitmap bitmap = BitmapFromRaster(pcx);
    width = bitmap.Width();
    // Pictures that are not 8-bit give an empty list, so before and after then compare as equal.
    if (bitmap.BitCount() != 8) {
        return {};
    }
    std::vector<std::uint8_t> pixels;
    // Only columns inside both the width and BytesPerLine are collected, so the blank rest of a
    // short line is never compared.
    const std::int32_t carried = std::min(bitmap.Width(), pcx.BytesPerLine());
    for (std::int32_t y = 0; y < bitmap.Height(); ++y) {
        for (std::int32_t x = 0; x < carried; ++x) {
            pixels.push_back(bitmap.PixelIndex(x, y));
        }
    }
    return pixels;
}

}  // namespace

void PaletteBytes(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // As each palette file format: what reads, written again, reads back the same.
    for (const TPaletteFormat format :
         {TPaletteFormat::Act, TPaletteFormat::Jasc, TPaletteFormat::Gimp}) {
        std::vector<TPaletteEntry> colours;
        try {
            colours = ReadPaletteFile(bytes, format);
        } catch (const EPaletteError&) {
            continue;
        }
        if (colours.empty() || colours.size() > 256) {
            throw std::logic_error("a palette of no or too many colours was read");
        }
        const TPalette palette = PaletteWith(TPalette{}, colours);
        const std::vector<TPaletteEntry> again =
            ReadPaletteFile(WritePaletteFile(palette, format, bytes.substr(0, 16)), format);
        // A written file must read back as 256 entries, but only the first colours.size() are
        // compared: with 3 colours read, just 3 are checked.
        if (again.size() != 256 || !std::equal(colours.begin(), colours.end(), again.begin())) {
            throw std::logic_error("a palette written does not read back");
        }
    }
    // As an 8-bit PCX: recoloured, every pixel moves as the map says and nothing else does.
    const std::vector<std::uint8_t> original(data, data + size);
    std::vector<std::uint8_t> recoloured;
    TColourMap map;
    for (std::size_t i = 0; i < map.size(); ++i) {
        // Values wrap modulo 256. Index 1 gives 48, and index 7 gives 270, which wraps to 14.
        map[i] = static_cast<std::uint8_t>(i * 37 + 11);
    }
    try {
        recoloured = RecolourPcx(bytes, map);
    } catch (const EPaletteError&) {
        return;
    }
    // The first 128 bytes, the PCX header, must come through recolouring unchanged.
    if (!std::equal(original.begin(), original.begin() + 128, recoloured.begin())) {
        throw std::logic_error("recolouring changed the header");
    }
    std::int32_t width = 0;
    std::int32_t recolouredWidth = 0;
    const std::vector<std::uint8_t> before = Pixels(original, width);
    const std::vector<std::uint8_t> after = Pixels(recoloured, recolouredWidth);
    if (before.size() != after.size() || width != recolouredWidth) {
        throw std::logic_error("recolouring changed the picture's size");
    }
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (after[i] != map[before[i]]) {
            throw std::logic_error("a pixel did not move as the map says");
        }
    }
    try {
        const TPalette palette = PcxPalette(bytes);
        // Both PcxPalette and PcxWithPalette may refuse the bytes, and the catch below treats
        // either refusal as no failure.
        if (PcxWithPalette(bytes, palette) != original) {
            throw std::logic_error("putting a picture's own palette back changed it");
        }
    } catch (const EPaletteError&) {
    }
}

}  // namespace kalligon::fuzz
