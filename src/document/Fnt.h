#pragma once
// TFNT: a font file of the game engine (".fnt", version 1).
//
// Layout as written: a 64-byte header, the bytes that stood between the header and the first
// section of the file read (none for a new font), the image section (a complete PCX file), the
// definition text section (lines each followed by their own break), nothing after. As read,
// each section is found only through its offset and size, so sections may stand anywhere and in
// either order. A font saved with the picture and the text it was read with is written back
// byte for byte as it was read, whatever its layout.
//
// Header (all integers unsigned 32-bit little-endian):
//   0  Signature   "ElecbyteFnt" and one zero byte; anything else loads nothing
//   12 Version     kept as read; 00 01 00 00 for a new font
//   16 PCXOffset   / 20 PCXSize
//   24 TextOffset  / 28 TextSize
//   32 Comment     32 bytes, kept as read; this program's name for a new font

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pcx/Pcx.h"
#include "platform/Exceptions.h"
#include "platform/StringList.h"

namespace kalligon {

struct TFntHeader {
    char Signature[12];
    std::uint32_t Version;
    std::uint32_t PCXOffset;
    std::uint32_t PCXSize;
    std::uint32_t TextOffset;
    std::uint32_t TextSize;
    std::uint8_t Comment[32];
};
// Bytes of the header in a file; the image section of a saved font starts right after it.
inline constexpr std::size_t kFntHeaderSize = 64;
static_assert(sizeof(TFntHeader) == kFntHeaderSize, "TFntHeader must match the file layout");

// The signature a font file starts with: "ElecbyteFnt" and one zero byte.
inline constexpr char kFntSignature[12] = {'E', 'l', 'e', 'c', 'b', 'y',
                                           't', 'e', 'F', 'n', 't', '\0'};

// "NAME is not a MUGEN font file (.fnt)": the file is shorter than the header or does not start
// with the signature.
class ENotAFont : public Exception {
public:
    explicit ENotAFont(const std::string& fileName);
};

// The header from its 64 file bytes (little-endian whatever the machine).
TFntHeader DecodeFntHeader(const std::uint8_t* bytes);

// One section as the header places it.
struct TFntSection {
    std::uint32_t Offset = 0;
    std::uint32_t Size = 0;
    bool Inside = true;  // offset + size within the file; an empty section is inside anywhere
};

// What a font file's header says and which of its sections lie inside the file, read from the
// header alone: the tolerant reading, which describes a damaged font where LoadFromBytes refuses
// it.
struct TFntLayout {
    TFntHeader Header{};
    std::uint64_t FileSize = 0;
    TFntSection Image;
    TFntSection Text;

    // The bytes of `section` within `file` (the bytes the layout was read from); empty for an
    // empty section or one outside the file.
    std::string_view Bytes(const std::vector<std::uint8_t>& file, const TFntSection& section) const;
};

// The layout of the font file `bytes`. Raises ENotAFont naming `fileName` when they are shorter
// than the header or do not start with the signature.
TFntLayout DescribeFnt(const std::string& fileName, const std::vector<std::uint8_t>& bytes);

class TFNT {
public:
    TFNT() = default;
    TFNT(const TFNT&) = delete;
    TFNT& operator=(const TFNT&) = delete;

    // Reads the header, the image section into FPCX and the text section into FDefinition, all
    // or nothing: on any error (a picture too large to decode included) the document keeps
    // what it held. Raises EFOpenError when the file cannot be opened, ENotAFont when it has
    // no complete header with the signature, and EReadError "Stream read error" when a section
    // reaches past the end of the file (checked before anything of its size is allocated).
    void LoadFromFile(const std::string& fileName);
    // The same on the bytes of a whole file already read; `fileName` is used in messages. The
    // bytes are kept for writing back a file whose layout its parts would not give back.
    void LoadFromBytes(const std::string& fileName, std::vector<std::uint8_t> bytes);
    // Writes the font at the stream's current position, as SaveToFile would write the file.
    // Raises EWriteError when the sections do not fit 32-bit offsets or the stream refuses.
    void SaveToStream(TStream& stream) const;
    // Writes the font (as SaveToStream) to a temporary file and puts it in place of `fileName`
    // only when complete: a failed save leaves the old file as it was. Raises EFCreateError or
    // EWriteError naming the file.
    void SaveToFile(const std::string& fileName);

    TFntHeader FHeader{};     // of the last file read or written; zero before the first
    TStringList FDefinition;  // the definition text lines, not interpreted here
    TPCX FPCX;                // the image section

private:
    // The header and whether the file read is written unchanged, for the present content.
    TFntHeader Compose(bool& original) const;
    void Write(TStream& stream, const TFntHeader& header, bool original) const;

    // The bytes between the header and the first section of the file read.
    std::vector<std::uint8_t> FLeading;
    // The whole file read, when the layout above would not give it back from the same picture
    // and text; empty otherwise.
    std::vector<std::uint8_t> FOriginal;
};

}  // namespace kalligon
