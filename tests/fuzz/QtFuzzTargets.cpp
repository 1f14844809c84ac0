// The fuzz targets that need Qt: the picture reader and kalligon-cli's font analysis.
#include <QByteArray>
#include <QImageReader>
#include <QString>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "FuzzTargets.h"
#include "cli/FontFile.h"
#include "imageio/BitmapConvert.h"
#include "imageio/QtPictures.h"
#include "raster/Bitmap.h"

namespace kalligon::fuzz {

void GifBytes(const std::uint8_t* data, std::size_t size) {
    if (size < 3 || std::memcmp(data, "GIF", 3) != 0) {
        return;  // other formats are decoded by Qt alone
    }
    // Qt decodes a picture of up to its allocation limit (128 MiB) from a few bytes, and every
    // later step copies it: at that size a run measures memory speed. Here Qt refuses pictures
    // above a few MiB, which also runs the path of a picture Qt cannot read.
    static const bool limited = [] {
        QImageReader::setAllocationLimit(16);
        return true;
    }();
    (void)limited;
    QString error;
    const TBitmap bitmap = ReadBitmap(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), &error);
    if (bitmap.Empty()) {
        if (error.isEmpty()) {
            throw std::logic_error("a picture that was not read gave no reason");
        }
        return;
    }
    if (bitmap.BitCount() <= 8 && bitmap.Palette().size() > (std::size_t{1} << bitmap.BitCount())) {
        throw std::logic_error("more colours than the depth holds");
    }
    // The editor shows it: the way back to Qt must work as well. A copy of every pixel, which a
    // few bytes may declare at hundreds of MiB: beyond a few MiB that measures memory speed.
    constexpr std::size_t kRoundTripLimit = 8 << 20;
    if (bitmap.Bits().size() <= kRoundTripLimit && QImageFromBitmap(bitmap).isNull()) {
        throw std::logic_error("a picture read cannot be shown");
    }
}

void CheckBytes(const std::uint8_t* data, std::size_t size) {
    // CheckFont describes the picture itself (DescribePicture): not done twice here, since a
    // few bytes may declare a picture of up to kMaxRasterBytes, whose buffer alone takes time.
    const cli::TFontFile font("fuzz.fnt", std::vector<std::uint8_t>(data, data + size));
    // The analysis reads every pixel a glyph covers: on a picture of hundreds of MiB that a few
    // stored bytes declare, that measures memory speed. The font target reads such definitions
    // against the picture's size alone.
    const cli::TPictureInfo picture = cli::DescribePicture(font.Image());
    constexpr std::uint64_t kPixelLimit = 8 << 20;
    if (picture.IsPCX &&
        static_cast<std::uint64_t>(picture.Width) * static_cast<std::uint64_t>(picture.Height) >
            kPixelLimit) {
        return;
    }
    (void)cli::CheckFont(font);
}

}  // namespace kalligon::fuzz
