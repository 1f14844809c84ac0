#pragma once
// TPCX: one PCX file as the editor holds it: the file's exact bytes (the authority, written back
// unchanged) and the raster decoded from them.
//
// PCX layout: a 128-byte header, run-length coded lines from offset 128 (a byte 192..255 is a
// count in its low 6 bits followed by the value; any other byte stands for itself), and for
// 8 bits per pixel a 769-byte palette block at the very end (byte 12, then 256 x RGB).
// Accepted depths (bits per pixel x planes): 1x1, 4x1, 1x4, 8x1, 24x1 (BitsPerPixel 24) and
// 8x3. Other headers, and a BytesPerLine too small for the width's pixels, leave the object
// "undecoded": bytes kept, raster empty, nothing reported.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "pcx/PcxLines.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"
#include "raster/Image.h"

namespace kalligon {

class TBitmap;  // raster/Bitmap.h: the picture the encoder reads

// The 128-byte PCX header; multi-byte fields little-endian.
struct TPCXHeader {
    std::uint8_t Manufacturer;  // 10
    std::uint8_t Version;       // 3: the header carries no palette
    std::uint8_t Encoding;      // 1: run-length coded (never examined)
    std::uint8_t BitsPerPixel;  // bits per pixel within one plane
    std::uint16_t XMin;
    std::uint16_t YMin;
    std::uint16_t XMax;  // inclusive
    std::uint16_t YMax;  // inclusive
    std::uint16_t HDpi;
    std::uint16_t VDpi;
    std::uint8_t ColorMap[48];  // 16 x (red, green, blue)
    std::uint8_t Reserved;
    std::uint8_t NPlanes;
    std::uint16_t BytesPerLine;  // bytes in one plane line, fill bytes included
    std::uint16_t PaletteInfo;
    std::uint16_t HScreenSize;
    std::uint16_t VScreenSize;
    std::uint8_t Filler[54];
};
static_assert(sizeof(TPCXHeader) == 128, "TPCXHeader must match the file layout");

inline constexpr std::size_t kPCXHeaderSize = 128;
inline constexpr std::uint8_t kPCXManufacturer = 10;
// First byte of the 256-colour block at the end of an 8-bit file.
inline constexpr std::uint8_t kPCXPaletteMarker = 12;

// Raised (and caught) inside the reader for a header it cannot show.
class EUnsupportedImage : public Exception {
public:
    using Exception::Exception;
};

// What the reader makes of a picture from its header alone, nothing decoded.
struct TPCXShape {
    bool IsPCX = false;  // at least 128 bytes starting with the byte 10
    TPCXHeader Header{};
    bool Shown = false;     // a depth and line length the reader decodes, and at least one pixel
    bool TooLarge = false;  // shown, but its raster would exceed kMaxRasterBytes: refused
};
TPCXShape ShapeOfPCX(const std::uint8_t* bytes, std::size_t size);

class TPCX : public TImage {
public:
    TPCX() = default;
    ~TPCX() override = default;

    // Empties the stored bytes and the raster; header copy and geometry keep their values.
    void Clear();

    // Takes the whole of `stream`, from its first byte, as the stored bytes and decodes them;
    // the stream's position is given back afterwards, also when an error passes.
    void LoadFromStream(TStream& stream) override;
    // As LoadFromStream, but the bytes are taken over from `bytes` (left empty) instead of
    // copied.
    void TakeBytes(TMemoryStream& bytes);
    // Writes the stored bytes, unchanged, at the stream's current position.
    void SaveToStream(TStream& stream) override;
    // Clear, then the whole file as stored bytes, then decode. Raises EFOpenError.
    void LoadFromFile(const std::string& fileName) override;
    // Writes the stored bytes to a new file that replaces `fileName` only once complete.
    void SaveToFile(const std::string& fileName) override;

    // A copy of `source`'s stored bytes, decoded. Assigning the object to itself changes nothing.
    void Assign(const TPCX& source);
    // Encodes the bitmap as PCX bytes and loads them (defined with the encoder).
    void Assign(const TBitmap& source);
    // As Assign, but an 8-bit bitmap's scan lines are encoded only when the bytes are asked for
    // (PCXData, a save, ReleaseRaster), as after a pixel edit: the raster is there at once.
    void AssignPixels(const TBitmap& source);
    // Exchanges everything (stored bytes, header copy, raster) with `other`; never raises.
    void Swap(TPCX& other) noexcept;
    void AssignTo(TBitmapTarget& dest) const { AssignToBitmap(dest); }
    // Gives back the decoded raster and keeps the stored bytes, for a picture kept aside (an
    // undo step's): it holds its compressed bytes only until RestoreRaster decodes them again.
    // Edited pixels are encoded first (and the raster kept when that fails).
    void ReleaseRaster() noexcept;
    // Decodes the stored bytes again after ReleaseRaster; nothing when the raster is there or
    // there are no bytes. Raises EOutOfMemory as a load does.
    void RestoreRaster();
    // For a keeper that can make the pixels again itself (an undo step holding how two pictures
    // differ): the raster goes without edited pixels being encoded first; the stored bytes and
    // the pixel states stay. Until RestoreRasterFrom gives the pixels back, the bytes of edited
    // pixels cannot be had (PCXData raises).
    void DropRaster() noexcept { FreeBuffers(); }
    // The raster again after DropRaster: the stored header's geometry and palette, and rows
    // (bottom-up, RowBytes apart) that `fill` writes whole, fill bytes included. Nothing when the
    // raster is there. Raises EOutOfMemory as a load does, and Exception when the stored header
    // is not one the raster can be made for; the raster is then left empty.
    template <class TFill>
    void RestoreRasterFrom(TFill&& fill) {
        if (!Empty()) {
            return;
        }
        PrepareRaster();
        fill(FData, FRowBytes);
    }
    // The bytes the picture holds: stored, encoded after an edit, and its raster.
    std::size_t HeldBytes() const { return FPCXData.Size() + FEditedData.Size() + DataSize(); }

    // The bytes the picture is saved as: the stored bytes, or, while its pixels were edited in
    // place (see below), the pixels encoded anew.
    const TMemoryStream& PCXData() const;
    // The first bytes of PCXData, up to a header's size, without encoding edited pixels: the
    // header is the stored one either way.
    std::span<const std::uint8_t> HeaderBytes() const {
        return {FPCXData.Memory(), std::min<std::size_t>(FPCXData.Size(), kPCXHeaderSize)};
    }

    // --- Pixel edits of an 8-bit, one-plane picture, made in its raster ---
    // An edit writes the raster's rows in place (EditablePixels; whoever shares the rows sees
    // the change) and then names the state the pixels are in (SetPixelState: a number of
    // NewPixelState, or one named before, when an edit is taken back). The stored bytes follow
    // lazily: while the pixels are in another state than the one the bytes were read in,
    // PCXData, the saves and ReleaseRaster encode them anew, under the stored header (geometry
    // and all) and with the stored palette block, runs ending with every line. Back in the
    // state the bytes were read in, the picture gives back those very bytes.
    bool PixelsEditable() const;
    // The raster's rows (bottom-up, RowBytes apart) to write in place; null when the pixels
    // cannot be edited.
    std::uint8_t* EditablePixels();
    std::uint64_t PixelState() const { return FPixelState; }
    void SetPixelState(std::uint64_t state) { FPixelState = state; }
    // A state no picture has had yet.
    static std::uint64_t NewPixelState();
    // True while the pixels are in another state than the stored bytes.
    bool PixelsEdited() const { return FPixelState != FBytesState; }
    const TPCXHeader& Header() const { return FPCXHeader; }
    std::uint8_t Planes() const { return FPlanes; }
    std::int32_t BytesPerLine() const { return FBytesPerLine; }

private:
    bool Decode();
    // The stored header read and an uninitialised raster of its geometry with the stored
    // palette, for RestoreRasterFrom.
    void PrepareRaster();
    // The header and palette just stored, and `source`'s rows as the raster; false when the
    // header is not of an 8-bit picture of `source`'s size.
    bool TakeRows(const TBitmap& source);
    bool ReadHeader();
    bool ReadPalette();
    bool DecodeImage();
    bool DecodePacked();
    bool DecodeBitPlanes();
    bool DecodeColorPlanes();
    // Whether the stored data may be long enough to reach the picture's last line.
    bool DataMayFillRaster() const;
    // The raster and plane line geometry for the line decoder.
    pcx::TLineLayout LineLayout() const;
    // Decodes the stored bytes into every raster byte, a row at a time (pcx::DecodeLines).
    template <typename StoreRow>
    void DecodeRows(StoreRow storeRow);

    // The pixels encoded under the stored header and palette, into FEditedData.
    void EncodeEdited() const;

    std::uint8_t FPlanes = 0;
    std::int32_t FBytesPerLine = 0;
    TPCXHeader FPCXHeader{};
    mutable TMemoryStream FPCXData;     // position moves on save; content only on load or Clear
    std::uint64_t FBytesState = 0;      // the state of the pixels FPCXData holds
    std::uint64_t FPixelState = 0;      // the state of the raster's pixels
    mutable TMemoryStream FEditedData;  // the raster's pixels encoded, in state:
    mutable std::uint64_t FEditedState = 0;  // (0: none)
};

}  // namespace kalligon
