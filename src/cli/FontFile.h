#pragma once
// A font file read for inspection: its bytes as they are, the header, and each section taken
// only where it lies inside the file. Unlike TFNT, which refuses a section that reaches past the
// end, this reader keeps going so that `info` and `check` can describe a damaged file.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "document/Fnt.h"
#include "document/FontModel.h"
#include "pcx/Pcx.h"

namespace kalligon::cli {

struct TSection {
    std::uint32_t Offset = 0;
    std::uint32_t Size = 0;
    bool Inside = false;  // offset + size within the file
};

class TFontFile {
public:
    // Reads the whole file. Raises EFOpenError / EReadError when it cannot be read and
    // EFileError "<file>: not a font file" when it is shorter than the 64-byte header or does
    // not start with the signature "ElecbyteFnt" and a zero byte.
    explicit TFontFile(const std::string& fileName);
    // The same on bytes already read; `fileName` is used in messages.
    TFontFile(const std::string& fileName, std::vector<std::uint8_t> bytes);

    const std::string& FileName() const { return FFileName; }
    std::uint64_t FileSize() const { return FBytes.size(); }
    const TFntHeader& Header() const { return FHeader; }
    const TSection& Image() const { return FImage; }
    const TSection& Text() const { return FText; }

    // The sections' bytes exactly; empty for a section outside the file.
    std::vector<std::uint8_t> ImageBytes() const;
    std::string TextBytes() const;

private:
    std::string FFileName;
    std::vector<std::uint8_t> FBytes;
    TFntHeader FHeader{};
    TSection FImage;
    TSection FText;
};

// The PCX header fields of an image section as stored, whether or not the reader shows them.
struct TPictureInfo {
    bool IsPCX = false;  // at least 128 bytes starting with the byte 10
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t BitsPerPixel = 0;
    std::int32_t Planes = 0;
    std::int32_t BytesPerLine = 0;
    std::int32_t Version = 0;
    bool Shown = false;  // the reader decodes it
};

// Decodes the bytes with the editor's reader to tell whether it shows them.
TPictureInfo DescribePicture(const std::vector<std::uint8_t>& pcxBytes);

// One [Def] line the reader did not take.
struct TDefinitionProblem {
    int Line = 0;  // 1-based
    std::string Message;
};

// The definition text read as the editor reads it, starting from a new font (type Fixed, all
// parameters 0). A line whose number does not convert is recorded and left out, and the rest of
// the text is read without it, so that one bad line does not hide the others. A Type line whose
// value is neither Fixed nor Variable is recorded as well.
struct TDefinition {
    TFontModel Model;
    std::vector<TDefinitionProblem> Problems;
};

TDefinition ReadDefinition(const std::string& textBytes);

// Everything `check` reports about one font, one message per finding, without the file name.
std::vector<std::string> CheckFont(const TFontFile& font);

// Text for messages: 8-bit font text as UTF-8, control bytes as \xNN.
std::string Printable(const std::string& bytes);
// The same in double quotes.
std::string QuoteGlyph(const std::string& glyph);

}  // namespace kalligon::cli
