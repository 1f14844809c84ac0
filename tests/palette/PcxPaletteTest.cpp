// A PCX picture's palette and pixels edited in its stored bytes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/Fnt.h"
#include "palette/PcxPalette.h"
#include "pcx/Pcx.h"
#include "platform/Streams.h"
#include "raster/Bitmap.h"

namespace kalligon {
namespace {

using ::testing::HasSubstr;
using Bytes = std::vector<std::uint8_t>;

// Views the vector's bytes without copying them, so the vector must outlive every use of the view.
std::string_view View(const Bytes& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// An 8-bit PCX of `width` x `height` pixels and `bytesPerLine`, holding `codes` as its
// run-length data and a palette whose entry i is (i, i, i).
Bytes HandMadePcx(int width, int height, int bytesPerLine, const Bytes& codes) {
    // The file is a 128-byte header, then the run-length codes, then 769 bytes: a marker byte
    // followed by 256 RGB triples. Every header byte not set below stays 0, so XMin and YMin are
    // 0.
    Bytes pcx(128 + codes.size() + 769, 0);
    // These are the standard PCX header offsets: manufacturer, version, encoding, bits per pixel,
    // XMax, YMax, planes, BytesPerLine. Only the low byte of each 16-bit field is set, so width,
    // height and BytesPerLine must each fit in one byte.
    pcx[0] = 10;
    pcx[1] = 5;
    pcx[2] = 1;
    pcx[3] = 8;
    pcx[8] = static_cast<std::uint8_t>(width - 1);
    pcx[10] = static_cast<std::uint8_t>(height - 1);
    pcx[65] = 1;
    pcx[66] = static_cast<std::uint8_t>(bytesPerLine);
    std::copy(codes.begin(), codes.end(), pcx.begin() + 128);
    const std::size_t palette = 128 + codes.size();
    // 12 is the marker byte that must stand directly before the 768 palette bytes.
    pcx[palette] = 12;
    for (std::size_t i = 0; i < 256 * 3; ++i) {
        // i / 3 gives all three channels of entry k the value k. For example, bytes 600 to 602 all
        // hold 200.
        pcx[palette + 1 + i] = static_cast<std::uint8_t>(i / 3);
    }
    return pcx;
}

// The run-length data decoded: every byte of every line, the fill bytes too.
Bytes DecodedSequence(const Bytes& pcx, std::size_t length) {
    Bytes out;
    // The loop stops at the palette marker or once enough bytes are decoded. A count byte's low
    // six bits give the repeat, so 0xC4 repeats the next byte 4 times. resize then trims an
    // overlong last run, or pads with zeros if the data ran short.
    for (std::size_t at = 128; at < pcx.size() - 769 && out.size() < length;) {
        const std::uint8_t code = pcx[at];
        if (code >= 0xC0) {
            out.insert(out.end(), code & 0x3F, pcx[at + 1]);
            at += 2;
        } else {
            out.push_back(code);
            ++at;
        }
    }
    out.resize(length);
    return out;
}

// Decodes the bytes through TPCX, so the check uses the real loader rather than DecodedSequence.
TBitmap Decoded(const Bytes& pcx) {
    TPCX picture;
    TMemoryStream stream;
    stream.Write(pcx.data(), pcx.size());
    picture.LoadFromStream(stream);
    return BitmapFromRaster(picture);
}

TEST(RecolourPcx, KeepsTheRunsAndTheFillBytes) {
    // 5 pixels a line, 6 bytes a line (one fill byte), 2 lines. One run crosses the fill byte
    // into the next line; a single pixel moves to an index that needs a count byte, and a
    // count of one moves to an index that would not.
    const Bytes codes = {0xC3, 0x07, 0xC4, 0x02, 0x01, 0xC1, 0xC5, 0xC2, 0x03, 0x09};
    // Traced with 6 bytes a line: 0xC4 0x02 covers pixels 3 and 4, the fill byte 5, and pixel 0 of
    // line two. In the expected codes that run is split as C2 C8, a literal 02 left in the fill
    // byte, then C1 C8. 0x01 becomes 0xD0, which needs C1 before it. The existing C1 before 0xC5
    // is kept with the new value 01.
    const Bytes pcx = HandMadePcx(5, 2, 6, codes);
    TColourMap map = IdentityColourMap();
    map[2] = 0xC8;
    map[1] = 0xD0;
    map[0xC5] = 1;
    map[9] = 4;  // only in a fill byte: stays
    const Bytes recoloured = RecolourPcx(View(pcx), map);

    const Bytes expected = HandMadePcx(
        5, 2, 6,
        {0xC3, 0x07, 0xC2, 0xC8, 0x02, 0xC1, 0xC8, 0xC1, 0xD0, 0xC1, 0x01, 0xC2, 0x03, 0x09});
    EXPECT_EQ(recoloured, expected);

    // Every byte is checked in decoded order. Offset 5 of each 6-byte line is the fill byte and
    // must keep its old value. Every other offset must hold its old value passed through the map.
    const Bytes before = DecodedSequence(pcx, 12);
    const Bytes after = DecodedSequence(recoloured, 12);
    for (std::size_t p = 0; p < before.size(); ++p) {
        const bool pixel = p % 6 < 5;
        EXPECT_EQ(after[p], pixel ? map[before[p]] : before[p]) << p;
    }
}

// On a real font the 128-byte header and the 769-byte palette tail must come through untouched.
// Only pixels inside the column range, whose First and Last are both included, may change.
TEST(RecolourPcx, OnARealFontEveryPixelMovesAndNothingElse) {
    TFNT font;
    font.LoadFromFile(std::string(KALLIGON_TEST_DATA) + "/fixtures/fonts/jg.fnt");
    const Bytes pcx = font.FPCX.PCXData().Bytes();
    const TBitmap before = Decoded(pcx);
    ASSERT_EQ(before.BitCount(), 8);

    // Each index maps to 255 minus itself, so applying the map twice restores the picture. The
    // last check below relies on this.
    TColourMap reverse;
    for (std::size_t i = 0; i < reverse.size(); ++i) {
        reverse[i] = static_cast<std::uint8_t>(255 - i);
    }
    struct TCase {
        const char* name;
        std::optional<TColumnRange> columns;
    };
    // The third case reaches 50 columns past the right edge. Only the two columns that exist may
    // change, and nothing may fail.
    const std::int32_t middle = before.Width() / 2;
    const TCase cases[] = {
        {"whole picture", std::nullopt},
        {"one character's columns", TColumnRange{middle, middle + 3}},
        {"columns past the right edge", TColumnRange{before.Width() - 2, before.Width() + 50}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes recoloured = RecolourPcx(View(pcx), reverse, c.columns);
        EXPECT_TRUE(std::equal(pcx.begin(), pcx.begin() + 128, recoloured.begin()));
        EXPECT_TRUE(std::equal(pcx.end() - 769, pcx.end(), recoloured.end() - 769));
        const TBitmap after = Decoded(recoloured);
        ASSERT_EQ(after.Width(), before.Width());
        for (std::int32_t y = 0; y < before.Height(); ++y) {
            for (std::int32_t x = 0; x < before.Width(); ++x) {
                const bool inside = !c.columns || (x >= c.columns->First && x <= c.columns->Last);
                const std::uint8_t old = before.PixelIndex(x, y);
                ASSERT_EQ(after.PixelIndex(x, y), inside ? reverse[old] : old) << x << "," << y;
            }
        }
        // Mapped back, the pixels are what they were.
        EXPECT_EQ(Decoded(RecolourPcx(View(recoloured), reverse, c.columns)).Bits(),
                  before.Bits());
    }
    // With the identity map the output must equal the input byte for byte, not just decode to the
    // same pixels.
    EXPECT_EQ(RecolourPcx(View(pcx), IdentityColourMap()), pcx);
}

TEST(PcxPalette, ReplacedInPlaceAndRefusedWithoutOne) {
    // Two runs of six fill the 2 lines of 6 bytes exactly. HandMadePcx's grey palette gives entry
    // 200 the colour (200, 200, 200).
    const Bytes pcx = HandMadePcx(5, 2, 6, {0xC6, 0x01, 0xC6, 0x02});
    TPalette palette = PcxPalette(View(pcx));
    EXPECT_EQ(palette[200], (TPaletteEntry{200, 200, 200}));
    palette[200] = {1, 2, 3};
    const Bytes changed = PcxWithPalette(View(pcx), palette);
    ASSERT_EQ(changed.size(), pcx.size());
    EXPECT_EQ(PcxPalette(View(changed))[200], (TPaletteEntry{1, 2, 3}));
    // Only entry 200 changed, so exactly its three RGB bytes may differ. The size staying equal
    // shows the palette is rewritten in place.
    std::size_t differing = 0;
    for (std::size_t i = 0; i < pcx.size(); ++i) {
        differing += pcx[i] != changed[i] ? 1 : 0;
    }
    EXPECT_EQ(differing, 3u);

    // These inputs are refused: a missing 12 marker, a header of 3 planes (24-bit, no palette),
    // and 100 bytes that are shorter than a header. RecolourPcx also refuses the 24-bit picture.
    Bytes noMarker = pcx;
    noMarker[noMarker.size() - 769] = 0;
    Bytes twentyFourBits = pcx;
    twentyFourBits[65] = 3;
    for (const Bytes& bad : {noMarker, twentyFourBits, Bytes(100, 10)}) {
        EXPECT_THROW(PcxPalette(View(bad)), EPaletteError);
    }
    EXPECT_THROW(RecolourPcx(View(twentyFourBits), IdentityColourMap()), EPaletteError);
}

TEST(ColourMap, ReadsIndicesAndRanges) {
    struct TCase {
        const char* text;
        std::vector<std::pair<int, int>> moved;  // index, new index
    };
    const TCase cases[] = {
        {"5=9", {{5, 9}, {9, 9}}},
        {"5-9=241-245", {{5, 241}, {7, 243}, {9, 245}, {10, 10}}},
        {"5-7=0", {{5, 0}, {6, 0}, {7, 0}}},
        {"1=2,2=1", {{1, 2}, {2, 1}}},
        {"3=4,3=5", {{3, 5}}},
        {"0-255=255", {{0, 255}, {128, 255}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text);
        const TColourMap map = ParseColourMap(c.text);
        for (const auto& [from, to] : c.moved) {
            EXPECT_EQ(map[static_cast<std::size_t>(from)], to) << from;
        }
    }
    struct TBad {
        const char* text;
        const char* message;
    };
    // Each message quotes the piece it could not use. With "1=-1" it quotes an empty index, and a
    // trailing comma quotes an empty mapping.
    const TBad bad[] = {
        {"300=1", "'300' is not a palette index (0-255)"},
        {"1=-1", "'' is not a palette index"},
        {"9-5=1", "runs backwards"},
        {"1-3=4-5", "differ in length (3 and 2)"},
        {"abc", "cannot read the mapping 'abc'"},
        {"1=2,", "cannot read the mapping ''"},
        {"", "empty"},
    };
    for (const TBad& c : bad) {
        SCOPED_TRACE(c.text);
        try {
            ParseColourMap(c.text);
            ADD_FAILURE() << "read";
        } catch (const EPaletteError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message));
        }
    }
}

}  // namespace
}  // namespace kalligon
