// The picture module of kalligon-cli (libkalligon_cli_pictures.so): the picture work that needs
// Qt, behind TQtPictures (QtPictures.h), loaded by the tool only when a command needs it.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QString>

#include "cli/QtPictures.h"
#include "imageio/BitmapConvert.h"
#include "imageio/EightBit.h"
#include "imageio/GifWriter.h"
#include "imageio/QtPictures.h"
#include "platform/Exceptions.h"

namespace kalligon::cli {

namespace {

// Qt's PNG writer maps quality 0..100 onto zlib's levels 9..0: at 85 it compresses at level 1,
// which costs a fraction of the default's time on large pictures of text for a slightly larger
// file.
constexpr int kFastPngQuality = 85;

const char* QtFormat(TPictureKind kind) {
    switch (kind) {
        case TPictureKind::PNG:
            return "png";
        case TPictureKind::BMP:
            return "bmp";
        default:
            throw Exception("unknown picture format");
    }
}

class TModulePictures : public TQtPictures {
public:
    TBitmap Read(const std::vector<std::uint8_t>& bytes, bool toPalette,
                 std::string& error) const override {
        // Qt reads the file's bytes where they are.
        const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                                        static_cast<qsizetype>(bytes.size()));
        QString reason;
        TBitmap bitmap = toPalette ? ReadPaletteBitmap(data, &reason) : ReadBitmap(data, &reason);
        error = reason.toStdString();
        return bitmap;
    }

    std::vector<std::uint8_t> Encode(const TBitmap& bitmap, TPictureKind kind) const override {
        if (kind == TPictureKind::GIF) {
            return EncodeGif(bitmap);
        }
        return EncodeWithQt(QImageFromBitmap(bitmap), QtFormat(kind));
    }

    std::vector<std::uint8_t> EncodeTaking(TImage& raster, TPictureKind kind) const override {
        return EncodeWithQt(QImageTakingRaster(raster), QtFormat(kind));
    }

    TBitmap PaletteBitmapTaking(TImage& raster) const override {
        return PaletteBitmapFromQImage(QImageTakingRaster(raster));
    }

    std::vector<std::uint8_t> IndexedPng(engine::TTextRaster& raster) const override {
        // The image works in the raster's rows (Width bytes each): no copy of the pixels.
        QImage image(raster.Pixels.data(), raster.Width, raster.Height, raster.Width,
                     QImage::Format_Indexed8);
        if (image.isNull()) {
            throw Exception("cannot encode the picture as PNG: it is too large");
        }
        QList<QRgb> colors;
        for (std::size_t i = 0; i < raster.Palette.size(); ++i) {
            const TPaletteEntry& c = raster.Palette[i];
            colors.push_back(qRgba(c.Red, c.Green, c.Blue, i == 0 ? 0 : 255));
        }
        image.setColorTable(colors);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        writer.setQuality(kFastPngQuality);
        if (!writer.write(image)) {
            throw Exception("cannot encode the picture as PNG: " +
                            writer.errorString().toStdString());
        }
        return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    }
};

}  // namespace

}  // namespace kalligon::cli

extern "C" __attribute__((visibility("default"))) const kalligon::cli::TQtPictures*
kalligon_cli_qt_pictures() {
    static const kalligon::cli::TModulePictures pictures;
    return &pictures;
}
