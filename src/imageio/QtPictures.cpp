#include "imageio/QtPictures.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <optional>
#include <utility>

#include "imageio/BitmapConvert.h"
#include "imageio/GifReader.h"
#include "platform/Exceptions.h"

namespace kalligon {

TBitmap ReadBitmap(const QByteArray& bytes, QString* error) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();  // empty again once the image is read
    QImage image;
    // Qt reads the file in any case: it checks the bytes and gives the error text.
    if (!reader.read(&image)) {
        if (error != nullptr) {
            *error = reader.errorString();
        }
        return TBitmap();
    }
    if (format == "gif") {
        if (std::optional<TBitmap> indexed =
                ReadGifIndices(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                               static_cast<std::size_t>(bytes.size()))) {
            return std::move(*indexed);
        }
    }
    return BitmapFromQImage(image);
}

std::vector<std::uint8_t> EncodeWithQt(const QImage& image, const char* format) {
    if (image.isNull()) {
        throw Exception("the picture is empty or too large");
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image)) {
        throw Exception("cannot encode the picture (" + writer.errorString().toStdString() + ")");
    }
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace kalligon
