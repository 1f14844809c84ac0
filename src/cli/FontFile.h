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
#include "engine/EditorReading.h"
#include "engine/FontDoctor.h"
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
    bool Shown = false;     // the reader decodes it
    bool TooLarge = false;  // declared larger than the memory that can be had for it
};

// Decodes the bytes with the editor's reader to tell whether it shows them (a picture declared
// too large for memory is not shown, and says so).
TPictureInfo DescribePicture(const std::vector<std::uint8_t>& pcxBytes);

// The definition text as the editor reads it (engine/EditorReading.h).
using engine::Printable;
using engine::QuoteGlyph;
using engine::ReadDefinition;
using engine::TDefinition;
using engine::TDefinitionProblem;

// Everything `check` reports about one font: the file's sections and picture, then the font
// doctor's findings on the definition text (engine/FontDoctor.h).
std::vector<engine::TFinding> CheckFont(const TFontFile& font);

}  // namespace kalligon::cli
