#include "ui/PictureCommands.h"

#include <QByteArray>
#include <QFileInfo>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "imageio/QtPictures.h"
#include "platform/Exceptions.h"
#include "platform/FileSystem.h"
#include "platform/Streams.h"
#include "ui/CommandTexts.h"
#include "ui/Dialogs.h"
#include "ui/FontCommands.h"
#include "ui/FontDocument.h"
#include "ui/FontText.h"
#include "ui/ImageView.h"
#include "ui/LanguageTexts.h"

namespace kalligon {

namespace {

// Open image also takes these pictures; they are encoded as PCX, and from then on the font
// holds them exactly as if a PCX file had been imported.
constexpr const char* kOtherImageFilter = "PNG, BMP, GIF (*.png *.bmp *.gif)|*.png;*.bmp;*.gif";

bool IsOtherImage(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("png") || suffix == QLatin1String("bmp") ||
           suffix == QLatin1String("gif");
}

// Reads the picture and assigns it to `pcx`, made 8-bit when it is not, since the game reads
// nothing else; `choose` is asked then which colour becomes the transparent one. False when the
// user cancelled. A file that cannot be read raises and leaves `pcx` as it was.
bool ImportOtherImage(const std::string& path, TPCX& pcx, const QString& cannotRead,
                      const std::function<std::optional<TBackgroundChoice>(QRgb topLeft)>& choose,
                      TColourReduction& reduction) {
    TMemoryStream file;
    file.LoadFromFile(path);
    QString error;
    const std::optional<TBitmap> bitmap =
        ReadEightBitBitmap(QByteArray::fromRawData(reinterpret_cast<const char*>(file.Memory()),
                                                   static_cast<qsizetype>(file.Size())),
                           &error, choose, &reduction);
    if (!bitmap) {
        return false;
    }
    if (bitmap->Empty()) {
        QString message = cannotRead;
        message.replace(QStringLiteral("%1"), FileNameToQString(path))
            .replace(QStringLiteral("%2"), error);
        throw Exception(message.toStdString());
    }
    pcx.Assign(*bitmap);
    return true;
}

// The colour of the pixel at `x`, `y` of a decoded picture (1, 4, 8 or 24 bits), 0 when the
// picture is empty.
QRgb ColourAt(const TBitmap& bitmap, int x, int y) {
    if (bitmap.Empty()) {
        return 0;
    }
    if (bitmap.BitCount() <= 8) {
        const std::vector<TPaletteEntry> table = ColorTable(bitmap);
        const TPaletteEntry entry = table[bitmap.PixelIndex(x, y)];
        return qRgb(entry.Red, entry.Green, entry.Blue);
    }
    const std::uint8_t* pixel = bitmap.ScanLine(y) + x * (bitmap.BitCount() / 8);
    return qRgb(pixel[2], pixel[1], pixel[0]);
}

}  // namespace

TPictureCommands::TPictureCommands(TFontDocument& document, TDialogs& dialogs, TFontCommands& files,
                                   QWidget& window, const TLanguageTexts& texts)
    : QObject(&window),
      FDocument(document),
      FDialogs(dialogs),
      FFiles(files),
      FWindow(window),
      FTexts(texts) {}

void TPictureCommands::OpenImage() {
    // Every picture it takes first, then each kind alone.
    const QString everyPicture =
        FTexts.Text("zAllPictures") + QStringLiteral("|*.pcx;*.png;*.bmp;*.gif");
    const std::optional<QString> path = FFiles.AskOpenFile(
        FTexts.Text("zOpenImgTitle"),
        QtNameFilter(everyPicture) + QStringLiteral(";;") +
            QtNameFilter(QString::fromLatin1(TFontCommands::kPcxFilter)) + QStringLiteral(";;") +
            QtNameFilter(QString::fromLatin1(kOtherImageFilter)));
    if (!path) {
        return;
    }
    // Read and shown on the side first: a picture the view cannot show is refused, and the font
    // keeps its picture.
    const std::string local = QStringToFileName(*path);
    TPCX picture;
    TDisplayBitmap bitmap;
    TColourReduction reduction = TColourReduction::Kept;
    try {
        if (IsOtherImage(*path)) {
            const auto choose = [this](QRgb topLeft) {
                return FDialogs.ChooseBackground(&FWindow, BackgroundTextsOf(FTexts), topLeft);
            };
            if (!ImportOtherImage(local, picture, FTexts.Text("zCannotReadImg"), choose,
                                  reduction)) {
                return;
            }
        } else {
            picture.LoadFromFile(local);
            if (!picture.Empty() && picture.BitCount() != 8) {
                // A PCX of another depth: the game reads only 8 bits in one plane.
                const TBitmap eightBit = AskedEightBit(BitmapFromRaster(picture), reduction);
                if (eightBit.Empty()) {
                    return;
                }
                picture.Assign(eightBit);
            }
        }
        picture.AssignTo(bitmap);
    } catch (const EFileStreamError&) {
        throw;  // names the file already, and is worded where it is shown
    } catch (const Exception& error) {
        throw Exception(FileError(local, error.what()));
    }
    if (bitmap.Empty()) {
        // A file that does not even start as a PCX file is no picture; a PCX header that reads
        // describes a picture the view cannot show.
        const std::vector<std::uint8_t>& bytes = picture.PCXData().Bytes();
        const bool pcx = bytes.size() >= kPCXHeaderSize && bytes[0] == kPCXManufacturer;
        throw Exception(FileError(
            local,
            (pcx ? FTexts.Text("zDepthNotShown") : FTexts.Text("zNotAPicture")).toStdString()));
    }
    FDocument.ReplacePicture(std::move(picture));  // the view takes the new picture's size at once
    ShowReduction(reduction);
}

TBitmap TPictureCommands::AskedEightBit(const TBitmap& source, TColourReduction& reduction) {
    const std::optional<TBackgroundChoice> choice =
        FDialogs.ChooseBackground(&FWindow, BackgroundTextsOf(FTexts), ColourAt(source, 0, 0));
    if (!choice) {
        return TBitmap();
    }
    return EightBitFromBitmap(source, *choice, &reduction);
}

void TPictureCommands::ShowReduction(TColourReduction reduction) {
    // Said after the step: the step itself clears the message of the step before.
    switch (reduction) {
        case TColourReduction::Kept:
            emit StepMessage(QString());
            break;
        case TColourReduction::Widened:
            emit StepMessage(FTexts.Text("zImgWidened"));
            break;
        case TColourReduction::ExactColours:
        case TColourReduction::Quantised:
            emit StepMessage(FTexts.Text("zImg8Bit"));
            break;
    }
}

void TPictureCommands::MakeEightBit() {
    const TPCX& current = FDocument.Fnt().FPCX;
    if (current.Empty() || current.BitCount() == 8) {
        return;
    }
    TColourReduction reduction = TColourReduction::Kept;
    const TBitmap eightBit = AskedEightBit(BitmapFromRaster(current), reduction);
    if (eightBit.Empty()) {
        return;
    }
    TPCX picture;
    picture.Assign(eightBit);
    FDocument.MakePictureEightBit(std::move(picture));
    ShowReduction(reduction);
}

void TPictureCommands::SaveImage() {
    const std::optional<QString> chosen = FFiles.AskSaveFile(
        FTexts.Text("zSaveImgTitle"), QtNameFilter(QString::fromLatin1(TFontCommands::kPcxFilter)),
        QStringLiteral("pcx"));
    if (!chosen) {
        return;
    }
    const QString fileName = WithDefaultExt(*chosen, QStringLiteral("pcx"));
    if (!FFiles.ConfirmOverwrite(fileName)) {
        return;
    }
    // The stored bytes of the last PCX loaded, never a new encoding of the picture.
    FDocument.Fnt().FPCX.SaveToFile(QStringToFileName(fileName));
}

}  // namespace kalligon
