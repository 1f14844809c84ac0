/*
 * Reads, checks and encodes the picture files the commands work on, naming each kind by its
 * extension. PCX goes through this program's TPCX reader and encoder, while PNG, BMP and GIF go
 * through the Qt picture module, which QtPictures() loads only when one of those calls runs.
 * ReadPicture keeps a PCX file's decoded raster where no conversion is needed; EncodePicture and
 * WritePicture then take the raster path when Raster is set and the bitmap path otherwise.
 * RequireShown turns an empty TPCX into an error that says why it holds no raster.
 */
#include "cli/Pictures.h"

#include "cli/FileError.h"
#include "cli/FontFile.h"
#include "cli/QtPictures.h"
#include "document/Fnt.h"
#include "pcx/Pcx.h"
#include "pcx/PcxEncoder.h"
#include "platform/ByteReader.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"
#include "platform/Text.h"

namespace kalligon::cli {

namespace {

// This gives the depth wording used in messages, such as "8 bits per pixel in 1 plane(s)".
std::string Depth(const TPCXHeader& h) {
    return std::to_string(h.BitsPerPixel) + " bits per pixel in " + std::to_string(h.NPlanes) +
           " plane(s)";
}

}  // namespace

TPictureKind PictureKindOf(const std::string& fileName) {
    const std::string ext = LowerExtension(fileName);
    if (ext == "pcx") {
        return TPictureKind::PCX;
    }
    if (ext == "png") {
        return TPictureKind::PNG;
    }
    if (ext == "bmp") {
        return TPictureKind::BMP;
    }
    if (ext == "gif") {
        return TPictureKind::GIF;
    }
    // Any other extension, and a name with none, is Unknown, which EncodePicture refuses.
    return TPictureKind::Unknown;
}

TBitmap ReadQtPicture(const std::string& fileName, bool toPalette) {
    const std::vector<std::uint8_t> bytes = ReadFileBytes(fileName);
    std::string error;
    // Read reports failure as an empty bitmap plus Qt's reason, which is wrapped in parentheses in
    // the error naming the file.
    TBitmap bitmap = QtPictures().Read(bytes, toPalette, error);
    if (bitmap.Empty()) {
        throw EFileError(fileName, "cannot read the picture (" + error + ")");
    }
    return bitmap;
}

TPicture ReadPicture(const std::string& fileName, bool toPalette) {
    TPicture picture;
    if (PictureKindOf(fileName) == TPictureKind::PCX) {
        picture.Raster = std::make_unique<TPCX>();
        picture.Raster->LoadFromFile(fileName);
        RequireShown(*picture.Raster, fileName);
        // The raster is kept when no palette is asked for or it is already 8 bits or fewer; for
        // example, a 24-bit PCX read with toPalette goes on to be converted.
        if (!toPalette || picture.Raster->BitCount() <= 8) {
            return picture;
        }
        picture.Bitmap = QtPictures().PaletteBitmapTaking(*picture.Raster);
        // PaletteBitmapTaking has taken the raster's buffer, so the emptied raster is dropped and
        // EncodePicture then follows the bitmap path.
        picture.Raster.reset();
        return picture;
    }
    picture.Bitmap = ReadQtPicture(fileName, toPalette);
    return picture;
}

std::vector<std::uint8_t> EncodePicture(TPicture& picture, TPictureKind kind) {
    return picture.Raster != nullptr ? EncodePicture(*picture.Raster, kind)
                                     : EncodePicture(picture.Bitmap, kind);
}

void WritePicture(TPicture& picture, TPictureKind kind, const TByteSink& sink) {
    // Only a raster written as BMP streams straight to the sink; every other case first builds the
    // whole file in memory.
    if (kind == TPictureKind::BMP && picture.Raster != nullptr) {
        picture.Raster->WriteBmp(sink);
        return;
    }
    const std::vector<std::uint8_t> bytes = EncodePicture(picture, kind);
    sink(bytes.data(), bytes.size());
}

void LoadEnginePicture(TPCX& pcx, const TFontFile& font) {
    ForFile(font.FileName, [&] {
        const std::string_view image = font.Image();
        // The reader borrows the font's image bytes without copying, so the font must outlive the
        // load.
        TByteReader stream(reinterpret_cast<const std::uint8_t*>(image.data()), image.size());
        pcx.LoadFromStream(stream);
        RequireShown(pcx, font.FileName);
        // RequireShown lets 1, 4 and 24-bit pictures through, and this refuses them for the
        // engine; a 24-bit picture fails here.
        if (pcx.BitCount() != 8) {
            throw Exception("the picture has " + std::to_string(pcx.BitCount()) +
                            " bits per pixel; the game engine draws only 8-bit pictures");
        }
    });
}

void SetPictureBytes(TFNT& font, const std::vector<std::uint8_t>& bytes) {
    TMemoryStream stream;
    stream.Write(bytes.data(), bytes.size());
    // The bytes are copied into a stream, which the picture then takes as its data and decodes.
    font.FPCX.TakeBytes(stream);
}

void RequireShown(const TPCX& pcx, const std::string& fileName) {
    if (!pcx.Empty()) {
        return;
    }
    const std::vector<std::uint8_t>& bytes = pcx.PCXData().Bytes();
    if (bytes.empty()) {
        throw EFileError(fileName, "no picture");
    }
    // Each PCX file starts with a 128-byte header whose first byte is 10; anything shorter or
    // different is not PCX at all.
    if (bytes.size() < 128 || bytes[0] != 10) {
        throw EFileError(fileName, "not a PCX picture");
    }
    const TPCXHeader& header = pcx.Header();
    // The 16-bit bounds are widened to 64 bits so the arithmetic cannot overflow; the bounds are
    // inclusive, so XMin 0 and XMax 99 give 100 pixels.
    const std::int64_t width = std::int64_t{header.XMax} - header.XMin + 1;
    // A line needs its bits rounded up to whole bytes: 100 pixels of 1 bit need (100 + 7) / 8 = 13
    // bytes, so BytesPerLine 12 fails; a width of zero or less skips this check.
    if (width > 0 && header.BytesPerLine < (width * header.BitsPerPixel + 7) / 8) {
        throw EFileError(fileName, "the picture cannot be shown: its lines of " +
                                       std::to_string(header.BytesPerLine) +
                                       " bytes are too short for " + std::to_string(width) +
                                       " pixels of " + std::to_string(header.BitsPerPixel) +
                                       " bits");
    }
    // What remains is a valid header with a depth the reader does not decode.
    throw EFileError(fileName, "the picture cannot be shown (" + Depth(pcx.Header()) +
                                   "); the reader shows 1, 4, 8 and 24 bits per pixel");
}

std::vector<std::uint8_t> EncodePicture(const TBitmap& bitmap, TPictureKind kind) {
    switch (kind) {
        case TPictureKind::PCX: {
            TPCXEncoder encoder;
            encoder.Encode(bitmap);
            return encoder.Stream.Bytes();
        }
        case TPictureKind::GIF:
        case TPictureKind::PNG:
        case TPictureKind::BMP:
            return QtPictures().Encode(bitmap, kind);
        // Unknown, like any value outside the enumerators, falls through to the exception below.
        case TPictureKind::Unknown:
            break;
    }
    throw Exception("unknown picture format");
}

std::vector<std::uint8_t> EncodePicture(TImage& raster, TPictureKind kind) {
    // Only PNG and BMP can be made in the raster's own buffer; PCX and GIF go through a bitmap
    // copy of it.
    if (kind == TPictureKind::PNG || kind == TPictureKind::BMP) {
        return QtPictures().EncodeTaking(raster, kind);
    }
    return EncodePicture(BitmapFromRaster(raster), kind);
}

}  // namespace kalligon::cli
