#include "imageio/QtPictures.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <optional>
#include <string_view>
#include <utility>

#include "imageio/BitmapConvert.h"
#include "imageio/EightBit.h"
#include "imageio/GifReader.h"
#include "platform/Exceptions.h"

namespace kalligon {

namespace {

// Collects what Qt writes straight into a vector: the file's bytes are held once.
class TVectorDevice : public QIODevice {
public:
    explicit TVectorDevice(std::vector<std::uint8_t>& bytes) : FBytes(bytes) {}

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        FBytes.insert(FBytes.end(), reinterpret_cast<const std::uint8_t*>(data),
                      reinterpret_cast<const std::uint8_t*>(data) + size);
        return size;
    }

private:
    std::vector<std::uint8_t>& FBytes;
};

// Qt reads the picture; a GIF's palette indices are read too, into `gif`, when they can be.
// False, with the error text, when Qt cannot read it. `reduction`, when given, starts as Kept.
bool ReadImage(const QByteArray& bytes, QString* error, QImage& image, std::optional<TBitmap>& gif,
               TColourReduction* reduction = nullptr) {
    if (reduction != nullptr) {
        *reduction = TColourReduction::Kept;
    }
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();  // empty again once the image is read
    // Qt reads the file in any case: it checks the bytes and gives the error text.
    if (!reader.read(&image)) {
        if (error != nullptr) {
            *error = reader.errorString();
        }
        return false;
    }
    if (format == "gif") {
        gif = ReadGifIndices(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                             static_cast<std::size_t>(bytes.size()));
    }
    return true;
}

}  // namespace

TBitmap ReadBitmap(const QByteArray& bytes, QString* error) {
    QImage image;
    std::optional<TBitmap> gif;
    if (!ReadImage(bytes, error, image, gif)) {
        return TBitmap();
    }
    return gif ? std::move(*gif) : BitmapFromQImage(image);
}

TBitmap ReadPaletteBitmap(const QByteArray& bytes, QString* error, TColourReduction* reduction) {
    QImage image;
    std::optional<TBitmap> gif;
    if (!ReadImage(bytes, error, image, gif, reduction)) {
        return TBitmap();
    }
    if (gif) {
        return std::move(*gif);
    }
    return PaletteBitmapFromQImage(image, reduction);
}

std::optional<TBitmap> ReadEightBitBitmap(
    const QByteArray& bytes, QString* error,
    const std::function<std::optional<TBackgroundChoice>(QRgb topLeft)>& choose,
    TColourReduction* reduction) {
    QImage image;
    std::optional<TBitmap> gif;
    if (!ReadImage(bytes, error, image, gif, reduction)) {
        return TBitmap();
    }
    if (gif) {
        return gif;
    }
    if (image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Grayscale8) {
        return BitmapFromQImage(image);
    }
    const std::optional<TBackgroundChoice> choice = choose(image.pixel(0, 0));
    if (!choice) {
        return std::nullopt;
    }
    return EightBitFromQImage(image, *choice, reduction);
}

std::vector<std::uint8_t> EncodeWithQt(const QImage& image, const char* format) {
    if (image.isNull()) {
        throw Exception("the picture is empty or too large");
    }
    std::vector<std::uint8_t> bytes;
    if (std::string_view(format) == "bmp") {
        // Uncompressed: the pixels and at most a file header, info header and 256 colours.
        bytes.reserve(static_cast<std::size_t>(image.sizeInBytes()) + 2048);
    }
    TVectorDevice device(bytes);
    device.open(QIODevice::WriteOnly);
    QImageWriter writer(&device, format);
    if (!writer.write(image)) {
        throw Exception("cannot encode the picture (" + writer.errorString().toStdString() + ")");
    }
    return bytes;
}

}  // namespace kalligon
