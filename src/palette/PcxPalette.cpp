/*
 * Reads and replaces the 256-colour block at the end of an 8-bit PCX, turns text mappings into a
 * 256-entry index map, and recolours the run-length codes in place. Every entry point first
 * validates the header through EightBitHeader. Palette access finds the colours with PaletteStart.
 * RecolourPcx walks the codes after the header, splits each run where the column range or a line
 * begins or ends, and writes new codes with PutRun only for runs whose pixels change. All other
 * bytes are copied as they stood.
 */
#include "palette/PcxPalette.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <string>

#include "pcx/Pcx.h"

namespace kalligon {

namespace {

constexpr std::size_t kPaletteBlock = 1 + 256 * 3;  // the marker byte 12 and 256 colours

TPCXHeader EightBitHeader(std::string_view pcx) {
    const TPCXShape shape =
        ShapeOfPCX(reinterpret_cast<const std::uint8_t*>(pcx.data()), pcx.size());
    if (!shape.IsPCX || shape.Header.BitsPerPixel != 8 || shape.Header.NPlanes != 1) {
        throw EPaletteError("the picture is not an 8-bit PCX");
    }
    return shape.Header;
}

// Where the 256 colours start (after the marker byte); raises for a picture without them.
std::size_t PaletteStart(std::string_view pcx) {
    // Called only for its check; the header it returns is not needed here.
    EightBitHeader(pcx);
    // The size test also requires a whole header before the block. The marker then sits 769 bytes
    // from the end, so a 2000-byte file has it at byte 1231.
    if (pcx.size() < kPCXHeaderSize + kPaletteBlock ||
        static_cast<std::uint8_t>(pcx[pcx.size() - kPaletteBlock]) != kPCXPaletteMarker) {
        throw EPaletteError("the picture has no 256-colour palette at its end");
    }
    // The + 1 skips the marker, so the colours of that 2000-byte file start at byte 1232.
    return pcx.size() - kPaletteBlock + 1;
}

std::uint8_t At(std::string_view bytes, std::size_t at) {
    // The cast keeps comparisons against 0xC0 and the marker byte unsigned wherever char is
    // signed.
    return static_cast<std::uint8_t>(bytes[at]);
}

// One index 0-255 of a mapping.
std::uint8_t ReadIndex(std::string_view text) {
    int value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check rejects trailing characters such as "5x". A value too large for int fails as
    // out of range, and the emptiness test catches the empty side of "=9".
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0 ||
        value > 255) {
        throw EPaletteError("'" + std::string(text) + "' is not a palette index (0-255)");
    }
    return static_cast<std::uint8_t>(value);
}

struct TIndexRange {
    std::uint8_t First = 0;
    std::uint8_t Last = 0;
    // This is an int so that the range 0-255 gives 256, not a wrapped byte. ReadRange guarantees
    // First <= Last, so Size is 1 to 256.
    int Size() const { return Last - First + 1; }
};

// "7" or "5-9".
TIndexRange ReadRange(std::string_view text, std::string_view mapping) {
    // Only the first dash splits. For "5-9-3" the second half "9-3" then fails ReadIndex.
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos) {
        const std::uint8_t index = ReadIndex(text);
        return {index, index};
    }
    const TIndexRange range{ReadIndex(text.substr(0, dash)), ReadIndex(text.substr(dash + 1))};
    if (range.First > range.Last) {
        throw EPaletteError("the range " + std::string(text) + " in '" + std::string(mapping) +
                            "' runs backwards");
    }
    return range;
}

// Writes PCX codes for `count` pixels of `value`: one byte where it may stand alone (one pixel
// below 192, unless the code it replaces was a count), else counts of at most 63.
void PutRun(std::vector<std::uint8_t>& out, std::size_t count, std::uint8_t value, bool asCount) {
    // asCount keeps a one-pixel run that was stored as a count byte in that form. A lone byte of
    // 192 or more would itself read as a count, so one pixel of 200 is written as C1 C8.
    if (count == 1 && value < 0xC0 && !asCount) {
        out.push_back(value);
        return;
    }
    while (count > 0) {
        // Six bits hold at most 63, so a run of 130 becomes counts of 63, 63 and 4.
        const std::size_t part = count < 63 ? count : 63;
        out.push_back(static_cast<std::uint8_t>(0xC0 | part));
        out.push_back(value);
        count -= part;
    }
}

}  // namespace

TPalette PcxPalette(std::string_view pcx) {
    const std::size_t start = PaletteStart(pcx);
    TPalette palette;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        palette[i] = {At(pcx, start + 3 * i), At(pcx, start + 3 * i + 1),
                      At(pcx, start + 3 * i + 2)};
    }
    return palette;
}

std::vector<std::uint8_t> PcxWithPalette(std::string_view pcx, const TPalette& palette) {
    const std::size_t start = PaletteStart(pcx);
    // Only the 768 colour bytes are overwritten; the marker and everything before it stay as
    // copied.
    std::vector<std::uint8_t> out(pcx.begin(), pcx.end());
    for (std::size_t i = 0; i < palette.size(); ++i) {
        out[start + 3 * i] = palette[i].Red;
        out[start + 3 * i + 1] = palette[i].Green;
        out[start + 3 * i + 2] = palette[i].Blue;
    }
    return out;
}

TColourMap IdentityColourMap() {
    TColourMap map;
    for (std::size_t i = 0; i < map.size(); ++i) {
        map[i] = static_cast<std::uint8_t>(i);
    }
    return map;
}

TColourMap ParseColourMap(std::string_view text) {
    TColourMap map = IdentityColourMap();
    if (text.empty()) {
        throw EPaletteError("the mapping is empty (FROM=TO, each an index 0-255 or a range A-B)");
    }
    std::size_t at = 0;
    // Using <= makes a trailing comma yield an empty final mapping, so "1=2," raises instead of
    // being accepted.
    while (at <= text.size()) {
        // When there is no further comma, npos is clamped to the end, and at then passes size()
        // and ends the loop.
        const std::size_t comma = std::min(text.find(',', at), text.size());
        const std::string_view mapping = text.substr(at, comma - at);
        const std::size_t equals = mapping.find('=');
        if (equals == std::string_view::npos) {
            throw EPaletteError("cannot read the mapping '" + std::string(mapping) +
                                "' (FROM=TO, each an index 0-255 or a range A-B)");
        }
        const TIndexRange from = ReadRange(mapping.substr(0, equals), mapping);
        const TIndexRange to = ReadRange(mapping.substr(equals + 1), mapping);
        // "5-9=241-245" maps 5 to 241 through 9 to 245. "5-9=0-1" raises, reporting lengths 5 and
        // 2.
        if (to.Size() != 1 && to.Size() != from.Size()) {
            throw EPaletteError("in '" + std::string(mapping) + "' the ranges differ in length (" +
                                std::to_string(from.Size()) + " and " + std::to_string(to.Size()) +
                                ")");
        }
        for (int i = 0; i < from.Size(); ++i) {
            // Targets come from the text, not from the map being built. So mappings never chain,
            // and a later mapping of the same index overwrites an earlier one.
            map[static_cast<std::size_t>(from.First + i)] =
                static_cast<std::uint8_t>(to.Size() == 1 ? to.First : to.First + i);
        }
        at = comma + 1;
    }
    return map;
}

std::vector<std::uint8_t> RecolourPcx(std::string_view pcx, const TColourMap& map,
                                      std::optional<TColumnRange> columns) {
    const TPCXHeader header = EightBitHeader(pcx);
    // The decoded sequence is the picture's lines one after another, each BytesPerLine long, the
    // first `width` bytes of a line its pixels.
    const std::int64_t signedWidth = std::int64_t{header.XMax} - header.XMin + 1;
    const std::int64_t signedHeight = std::int64_t{header.YMax} - header.YMin + 1;
    // Reversed coordinates still give a size: XMin 10 and XMax 5 give a width of 4.
    const auto width = static_cast<std::size_t>(signedWidth < 0 ? -signedWidth : signedWidth);
    const auto height = static_cast<std::size_t>(signedHeight < 0 ? -signedHeight : signedHeight);
    // lineBytes divides the position below, so zero would be a division by zero.
    if (header.BytesPerLine == 0) {
        throw EPaletteError("the picture's lines have no length");
    }
    const std::size_t lineBytes = header.BytesPerLine;
    std::size_t firstColumn = 0;
    std::size_t endColumn = width;
    if (columns) {
        // The range is clamped to the pixels of a line, so padding columns are never recoloured.
        // Last + 1 is computed in 64 bits to avoid overflow. First -5 with Last 3 covers columns 0
        // to 3.
        firstColumn = static_cast<std::size_t>(std::max<std::int32_t>(columns->First, 0));
        endColumn = std::min(
            endColumn, static_cast<std::size_t>(std::max<std::int64_t>(columns->Last + 1LL, 0)));
    }
    // The codes end before the palette block, when there is one.
    std::size_t dataEnd = pcx.size();
    if (pcx.size() >= kPCXHeaderSize + kPaletteBlock &&
        At(pcx, pcx.size() - kPaletteBlock) == kPCXPaletteMarker) {
        dataEnd = pcx.size() - kPaletteBlock;
    }

    std::vector<std::uint8_t> out(pcx.begin(), pcx.begin() + kPCXHeaderSize);
    // The extra sixteenth leaves room for runs that grow when split.
    out.reserve(pcx.size() + pcx.size() / 16);
    std::size_t position = 0;  // in the decoded sequence
    std::size_t at = kPCXHeaderSize;
    struct TPiece {
        std::size_t Count;
        std::uint8_t Value;
    };
    std::vector<TPiece> pieces;
    // Decoding stops after the last line. Any codes that follow are appended verbatim by the final
    // insert.
    while (at < dataEnd && position / lineBytes < height) {
        const std::uint8_t code = At(pcx, at);
        const bool isCount = code >= 0xC0;
        if (isCount && at + 1 >= dataEnd) {
            break;  // a count with no value: the data ends here, kept as it is
        }
        std::size_t count = isCount ? code & 0x3F : 1;
        const std::uint8_t value = isCount ? At(pcx, at + 1) : code;
        at += isCount ? 2 : 1;
        // A count of zero adds no pixels, so the pair is kept unchanged and the position does not
        // move.
        if (count == 0) {
            out.push_back(code);
            out.push_back(value);
            continue;
        }
        // The run in pieces that are either all recoloured pixels or all left alone.
        pieces.clear();
        while (count > 0) {
            const std::size_t column = position % lineBytes;
            const bool inPicture = position / lineBytes < height;
            // This is the distance to the next split: the end of the line, firstColumn or
            // endColumn. With 8-byte lines and columns 2 to 4, a run of 10 becomes 2 left alone, 3
            // mapped, then 3 and 2 left alone. The last two merge, giving [2, 3, 5].
            std::size_t boundary = lineBytes - column;
            bool recoloured = false;
            if (inPicture && column < endColumn) {
                if (column < firstColumn) {
                    boundary = firstColumn - column;
                } else {
                    boundary = endColumn - column;
                    recoloured = true;
                }
            }
            const std::size_t part = std::min(count, boundary);
            const std::uint8_t newValue = recoloured ? map[value] : value;
            if (!pieces.empty() && pieces.back().Value == newValue) {
                pieces.back().Count += part;
            } else {
                pieces.push_back({part, newValue});
            }
            position += part;
            count -= part;
        }
        // When mapping changed nothing, the pieces merged back into one, and the original one or
        // two bytes are reused.
        if (pieces.size() == 1 && pieces.front().Value == value) {
            out.push_back(code);  // unchanged, as it stood
            if (isCount) {
                out.push_back(value);
            }
            continue;
        }
        for (const TPiece& piece : pieces) {
            // A run split into several pieces may write its single pixels as plain bytes.
            PutRun(out, piece.Count, piece.Value, isCount && pieces.size() == 1);
        }
    }
    // Any lines still missing would otherwise be decoded from the palette bytes, or not at all.
    if (position / lineBytes < height) {
        // The lines not reached would be read from the palette, or not at all.
        throw EPaletteError("the picture's pixel data ends before its last line");
    }
    // The rest of the file is appended verbatim: the palette block, or codes left over after the
    // last line or a dangling count byte.
    out.insert(out.end(), pcx.begin() + static_cast<std::ptrdiff_t>(at), pcx.end());
    return out;
}

}  // namespace kalligon
