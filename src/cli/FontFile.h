#pragma once
// A font file as the commands read it: once, whole, into memory; where its sections lie is TFNT's
// tolerant reading (DescribeFnt), so that `info` and `check` can describe a damaged file and the
// commands that edit hand the same bytes to TFNT::LoadFromBytes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "document/Fnt.h"
#include "doctor/EditorReading.h"
#include "doctor/FontDoctor.h"

namespace kalligon::cli {

// The bytes of the file `fileName`. Raises EFOpenError / EReadError when it cannot be read.
std::vector<std::uint8_t> ReadFileBytes(const std::string& fileName);

struct TFontFile {
    // Raises EFileError "<file>: not a font file" when `bytes` are shorter than the 64-byte
    // header or do not start with the signature "ElecbyteFnt" and a zero byte; `fileName` is
    // used in messages.
    TFontFile(std::string fileName, std::vector<std::uint8_t> bytes);

    std::string FileName;
    std::vector<std::uint8_t> Bytes;
    TFntLayout Layout;

    // The sections' bytes exactly; empty for a section outside the file.
    std::string_view Image() const { return Layout.Bytes(Bytes, Layout.Image); }
    std::string_view Text() const { return Layout.Bytes(Bytes, Layout.Text); }
};

// Reads the file once (ReadFileBytes, then as TFontFile).
TFontFile ReadFontFile(const std::string& fileName);

// The PCX header fields of an image section as stored, whether or not the reader shows them:
// read from the header alone, nothing decoded.
struct TPictureInfo {
    bool IsPCX = false;  // at least 128 bytes starting with the byte 10
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t BitsPerPixel = 0;
    std::int32_t Planes = 0;
    std::int32_t BytesPerLine = 0;
    std::int32_t Version = 0;
    bool Shown = false;     // the reader decodes it
    bool TooLarge = false;  // declared larger than the reader holds in memory
};
TPictureInfo DescribePicture(std::string_view pcxBytes);

// The definition text as the editor reads it (engine/EditorReading.h).
using engine::Printable;
using engine::QuoteGlyph;
using engine::ReadDefinition;
using engine::TDefinition;
using engine::TDefinitionProblem;

// Everything `check` reports about one font: the file's sections and picture (decoded once),
// then the font doctor's findings on the definition text (engine/FontDoctor.h).
std::vector<engine::TFinding> CheckFont(const TFontFile& font);

}  // namespace kalligon::cli
