#pragma once
// TFNT: a font file of the game engine (".fnt", version 1).
//
// Layout as written: a 64-byte header, the image section (a complete PCX file), the definition
// text section (lines each followed by CR LF), nothing after. As read, each section is found
// only through its offset and size, so sections may stand anywhere and in either order.
//
// Header (all integers unsigned 32-bit little-endian):
//   0  Signature   "ElecbyteFnt" and one zero byte; anything else loads nothing
//   12 Version     written as 00 01 00 00, not looked at
//   16 PCXOffset   / 20 PCXSize
//   24 TextOffset  / 28 TextSize
//   32 Comment     32 bytes, not looked at

#include <cstddef>
#include <cstdint>
#include <string>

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

class TFNT {
public:
    TFNT() = default;
    TFNT(const TFNT&) = delete;
    TFNT& operator=(const TFNT&) = delete;

    // Reads the header, the image section into FPCX and the text section into FDefinition, all
    // or nothing: on any error the document keeps what it held. Raises EFOpenError when the
    // file cannot be opened, ENotAFont when it has no complete header with the signature, and
    // EReadError "Stream read error" when a section reaches past the end of the file (checked
    // before anything of its size is allocated).
    void LoadFromFile(const std::string& fileName);
    // Writes header, FPCX's stored bytes and FDefinition to a temporary file and puts it in
    // place of `fileName` only when complete: a failed save leaves the old file as it was.
    // Raises EFCreateError or EWriteError "Stream write error".
    void SaveToFile(const std::string& fileName);

    TFntHeader FHeader{};     // of the last file read or written; zero before the first
    TStringList FDefinition;  // the definition text lines, not interpreted here
    TPCX FPCX;                // the image section
};

}  // namespace kalligon
