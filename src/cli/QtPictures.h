#pragma once
// The picture work that needs Qt (PNG, BMP and GIF), behind an interface that the picture module
// (libkalligon_cli_pictures.so, PictureModule.cpp) implements. kalligon-cli itself links the core
// alone and loads the module the first time a command asks for it, so that the commands on fonts
// and PCX pictures never load Qt.

#include <cstdint>
#include <string>
#include <vector>

#include "cli/Pictures.h"
#include "engine/EngineDraw.h"
#include "raster/Bitmap.h"
#include "raster/Image.h"

namespace kalligon::cli {

class TQtPictures {
public:
    virtual ~TQtPictures() = default;

    // A PNG, BMP or GIF file's bytes read through Qt, made 8-bit with `toPalette`
    // (ReadPaletteBitmap); empty, with Qt's reason in `error`, when Qt cannot read them.
    virtual TBitmap Read(const std::vector<std::uint8_t>& bytes, bool toPalette,
                         std::string& error) const = 0;
    // The bytes of a PNG, BMP or GIF file holding `bitmap`. Raises Exception.
    virtual std::vector<std::uint8_t> Encode(const TBitmap& bitmap, TPictureKind kind) const = 0;
    // The bytes of a PNG or BMP file made in the raster's own pixel buffer, which the raster
    // gives up. Raises Exception.
    virtual std::vector<std::uint8_t> EncodeTaking(TImage& raster, TPictureKind kind) const = 0;
    // An 8-bit picture of a raster without a palette (PaletteBitmapFromQImage), made from the
    // raster's own buffer, which it gives up.
    virtual TBitmap PaletteBitmapTaking(TImage& raster) const = 0;
    // An indexed PNG of drawn text, written at a fast compression level: its palette the bank's
    // colours, colour 0 transparent; Qt reads the pixels where they are. Raises Exception.
    virtual std::vector<std::uint8_t> IndexedPng(engine::TTextRaster& raster) const = 0;
};

// The module's entry point, a C function of this name returning `const TQtPictures*`.
inline constexpr const char* kQtPicturesEntry = "kalligon_cli_qt_pictures";
using TQtPicturesEntry = const TQtPictures* (*)();

// The module's pictures, loaded on first use: beside the executable (the build tree), else where
// `cmake --install` puts it relative to the executable. Raises Exception when it cannot be
// loaded.
const TQtPictures& QtPictures();
// Loads the module from `path` for every later use (for a program that does not lie beside it,
// as the tests). Raises Exception.
void LoadQtPictures(const std::string& path);
// Whether the module has been loaded in this process.
bool QtPicturesLoaded();

}  // namespace kalligon::cli
