#pragma once
// Picture files for the command-line tool: PCX through this program's own reader and encoder;
// PNG, BMP and GIF through Qt, in the picture module (QtPictures.h), loaded only for them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cli/Files.h"
#include "pcx/Pcx.h"
#include "raster/Bitmap.h"

namespace kalligon::cli {

enum class TPictureKind { Unknown, PCX, PNG, BMP, GIF };

// By the file name's extension, in any case.
TPictureKind PictureKindOf(const std::string& fileName);

// A PNG, BMP or GIF file (whatever its extension says, the content decides) read through Qt,
// made 8-bit with `toPalette` as ReadPicture does. Raises EFileError naming the file.
TBitmap ReadQtPicture(const std::string& fileName, bool toPalette = false);

// Raises EFileError naming `fileName` when `pcx` holds no raster: not a PCX picture, or a depth
// the reader does not show.
void RequireShown(const TPCX& pcx, const std::string& fileName);

struct TFontFile;
// Decodes `font`'s picture into `pcx` for the game engine's drawing. Raises EFileError naming
// the font when the picture is not shown or not 8 bits per pixel, which is all the engine draws.
void LoadEnginePicture(TPCX& pcx, const TFontFile& font);

// Gives `font` the PCX picture `bytes`, decoded as a font's picture is when read.
void SetPictureBytes(TFNT& font, const std::vector<std::uint8_t>& bytes);

// The bytes of a file of `kind` that holds `bitmap`. PNG and BMP keep 1-bit pictures at 1 bit
// and 4 and 8-bit ones indexed with their colours. Raises Exception when it cannot be encoded.
std::vector<std::uint8_t> EncodePicture(const TBitmap& bitmap, TPictureKind kind);
// A picture read for conversion: a PCX file keeps its decoded raster, which is converted from
// there without a bitmap in between where the output allows; any other file is a bitmap.
struct TPicture {
    std::unique_ptr<TPCX> Raster;  // a PCX file's; null for the others
    TBitmap Bitmap;
};
// Reads a picture file of a kind named by its extension. A PCX file must be one the reader
// shows (1, 4, 8 or 24 bits). With `toPalette`, a picture without a palette becomes an 8-bit
// one (PaletteBitmapFromQImage). Raises EFileError naming the file.
TPicture ReadPicture(const std::string& fileName, bool toPalette = false);
// The bytes of a file of `kind` that holds `picture`, as EncodePicture makes them from its
// raster or its bitmap; the raster may be given up on the way.
std::vector<std::uint8_t> EncodePicture(TPicture& picture, TPictureKind kind);
// Writes `picture` as a file of `kind` through `sink`. A decoded raster goes out as BMP straight
// from its buffer, so that converting a large picture holds it once; every other case is the
// bytes of EncodePicture, made before the first byte is handed over.
void WritePicture(TPicture& picture, TPictureKind kind, const TByteSink& sink);

// The same for a decoded raster. PNG and BMP are made in the raster's own pixel buffer
// (QImageTakingRaster), which the raster gives up, so that a large picture is not held twice.
std::vector<std::uint8_t> EncodePicture(TImage& raster, TPictureKind kind);

}  // namespace kalligon::cli
