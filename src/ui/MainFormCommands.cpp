// The toolbar's commands on the document as a whole: New, Open, Save, Save As, Add, Delete,
// Clear, Open image, Save image, Definition text and About.

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QUndoStack>

#include <algorithm>
#include <functional>
#include <optional>

#include "imageio/EightBit.h"
#include "imageio/QtPictures.h"
#include "platform/Encoding.h"
#include "platform/Exceptions.h"
#include "platform/FileSystem.h"
#include "platform/Streams.h"
#include "raster/Bitmap.h"
#include "ui/CharGrid.h"
#include "ui/Dialogs.h"
#include "ui/ImageView.h"
#include "ui/MainForm.h"
#include "ui/PictureView.h"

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

// `message` about the file at `path`, naming the file when it does not already.
std::string FileError(const std::string& path, const std::string& message) {
    const std::string name = ExtractFileName(path);
    if (message.find(name) != std::string::npos) {
        return message;
    }
    return name + ": " + message;
}

}  // namespace

void TMainForm::SpeedButton1Click() {
    Guarded([this] {
        if (MayDiscardChanges()) {
            DoNew();
        }
    });
}
void TMainForm::SpeedButton2Click() {
    Guarded([this] {
        if (MayDiscardChanges()) {
            DoOpen();
        }
    });
}
void TMainForm::SpeedButton3Click() {
    Guarded([this] { DoSave(); });
}
void TMainForm::SpeedButton4Click() {
    Guarded([this] { DoSaveAs(); });
}
void TMainForm::SpeedButton5Click() {
    Guarded([this] { FDocument->InsertChar(Model().FChars.Count(), TfntChar{}); });
}
void TMainForm::InsertClick() {
    Guarded([this] {
        const TFontModel& model = Model();
        const int index = model.FChars.Empty()
                              ? 0
                              : std::clamp<int>(model.FCurrentChar, 0, model.FChars.Count() - 1);
        FDocument->InsertChar(index, TfntChar{});
    });
}
void TMainForm::UndoClick() {
    Guarded([this] { FDocument->History().undo(); });
}
void TMainForm::RedoClick() {
    Guarded([this] { FDocument->History().redo(); });
}
void TMainForm::SpeedButton6Click() {
    Guarded([this] {
        if (!Model().FChars.Empty()) {
            FDocument->DeleteChar(Model().FCurrentChar);
        }
    });
}
void TMainForm::SpeedButton7Click() {
    Guarded([this] { FDocument->ClearChars(); });
}
void TMainForm::SpeedButton8Click() {
    Guarded([this] { DoOpenImage(); });
}
void TMainForm::SpeedButton9Click() {
    Guarded([this] { DoSaveImage(); });
}
void TMainForm::SpeedButton10Click() {
    Guarded([this] { DoDefinitionText(); });
}
void TMainForm::SpeedButton11Click() {
    Guarded([this] {
        if (FAboutForm != nullptr) {
            FDialogs->Exec(*FAboutForm);
        }
    });
}

void TMainForm::DoNew() {
    // One empty entry, type Fixed, parameters 0, no file, no picture.
    TFontModel model;
    model.New();
    FDocument->Reset(std::make_unique<TFNT>(), std::move(model));
    ShowStepMessage({});
    ShowFileName({});
    UpdateTitle();
}

void TMainForm::ShowFileName(const std::string& path) {
    const QString name = FileNameToQString(ExtractFileName(path));
    // A long name keeps its start and its end.
    StatusPanel0->setText(
        StatusPanel0->fontMetrics().elidedText(name, Qt::ElideMiddle, StatusPanel0->width() - 4));
    StatusPanel0->setToolTip(FileNameToQString(path));
}

void TMainForm::ShowStepMessage(const QString& message) {
    StatusPanel3->setText(message);
    StatusPanel3->setToolTip(message);  // the whole text, however narrow the bar
}

void TMainForm::FitClick() {
    Zoom->setValue(ScrollBox1->FitZoom());
}

QString TMainForm::ShownFontName() const {
    const std::string& file = FDocument->Model().FFileName;
    return file.empty() ? FTexts.Text("zUntitled") : FileNameToQString(ExtractFileName(file));
}

void TMainForm::UpdateTitle() {
    const QString title = QString::fromLatin1(kApplicationTitle);
    const bool modified = FDocument->Modified();
    if (Model().FFileName.empty() && !modified) {
        setWindowTitle(title);
        return;
    }
    setWindowTitle(ShownFontName() + (modified ? QStringLiteral("*") : QString()) +
                   QStringLiteral(" - ") + title);
}

void TMainForm::UpdateSaveControls() {
    // A font file holds its picture: without one there is nothing to save.
    const bool canSave = !PictureEmpty();
    for (QAction* action : {SaveAction, SaveAsAction, SaveImageAction}) {
        if (action != nullptr) {
            action->setEnabled(canSave);
        }
    }
    for (QToolButton* button : {SpeedButton3, SpeedButton4, SpeedButton9}) {
        button->setEnabled(canSave);
    }
}

bool TMainForm::SaveNeedsPicture() {
    if (!PictureEmpty()) {
        return false;
    }
    FDialogs->Error(this, FTexts.Text("zSaveNoPicture"));
    return true;
}

bool TMainForm::MayDiscardChanges() {
    if (!FDocument->Modified()) {
        return true;
    }
    QString text = FTexts.Text("zSaveChanges");
    text.replace(QStringLiteral("%1"), ShownFontName());
    switch (FDialogs->AskSave(this, text, SaveButtons())) {
        case TSaveAnswer::Save:
            return DoSave();  // a cancelled or failed save keeps everything as it was
        case TSaveAnswer::Discard:
            return true;
        case TSaveAnswer::Cancel:
            break;
    }
    return false;
}

bool TMainForm::ConfirmOverwrite(const QString& fileName) {
    if (!FileExists(QStringToFileName(fileName))) {
        return true;
    }
    QString message = FTexts.Text("zFile") + QLatin1Char(' ') + QFileInfo(fileName).fileName() +
                      QLatin1Char(' ') + FTexts.Text("zExists") + QLatin1Char('\n') +
                      FTexts.Text("zOverwrite");
    return FDialogs->Question(this, FTexts.Text("zAtention"), message);
}

void TMainForm::DoOpen() {
    const std::optional<QString> path =
        AskOpenFile(FTexts.Text("zOpenFontTitle"), QtNameFilter(QString::fromLatin1(kFontFilter)));
    if (!path) {
        return;
    }
    DoOpenFile(*path);
}

void TMainForm::OpenFontFile(const QString& fileName) {
    Guarded([&] {
        if (MayDiscardChanges()) {
            DoOpenFile(fileName);
        }
    });
}

void TMainForm::DoOpenFile(const QString& fileName) {
    // Everything is read into a fresh document first; the window's font is replaced only once
    // the whole file has been read.
    const std::string path = QStringToFileName(fileName);
    auto fnt = std::make_unique<TFNT>();
    TFontModel model;
    // The font shown holds no decoded picture while the other one is read.
    FDocument->SetPictureAside();
    struct TRestore {
        TFontDocument* Document;
        ~TRestore() {
            if (Document != nullptr) {
                Document->RestorePicture();
            }
        }
    } restore{FDocument};
    try {
        fnt->LoadFromFile(path);
        model.ParseDefinition(fnt->FDefinition);
    } catch (const EConvertError& error) {
        throw Exception(FileError(path, Windows1252ToUtf8(error.what())));
    } catch (const EFileStreamError&) {
        throw;  // these name the file already, and are worded where they are shown
    } catch (const ENotAFont&) {
        throw;
    } catch (const Exception& error) {
        throw Exception(FileError(path, error.what()));
    }
    model.FFileName = path;
    restore.Document = nullptr;
    FDocument->Reset(std::move(fnt), std::move(model));
    ShowStepMessage({});
    ZoomChange();
    SelectCharacter(0);
    ShowFileName(path);
    UpdateTitle();
    RememberRecentFile(QStringToFileName(QFileInfo(fileName).absoluteFilePath()));
}

bool TMainForm::DoSave() {
    if (SaveNeedsPicture()) {
        return false;
    }
    if (!Model().FFileName.empty() && FileExists(Model().FFileName)) {
        ComposeDefinition(Fnt().FDefinition);
        Fnt().SaveToFile(Model().FFileName);
        FDocument->MarkSaved();
        return true;
    }
    return DoSaveAs();
}

bool TMainForm::DoSaveAs() {
    if (SaveNeedsPicture()) {
        return false;
    }
    std::optional<QString> chosen =
        AskSaveFile(FTexts.Text("zSaveFontTitle"), QtNameFilter(QString::fromLatin1(kFontFilter)),
                    QStringLiteral("fnt"));
    if (!chosen) {
        return false;
    }
    const QString fileName = WithDefaultExt(*chosen, QStringLiteral("fnt"));
    if (!ConfirmOverwrite(fileName)) {
        return false;
    }
    const std::string path = QStringToFileName(fileName);
    ComposeDefinition(Fnt().FDefinition);
    Fnt().SaveToFile(path);
    FGlyphEncodings[path] = GlyphEncoding();  // the names keep their encoding
    Model().FFileName = path;
    // The same font under another name: its history stays, saved at this step.
    FDocument->MarkSaved();
    ShowFileName(path);
    UpdateTitle();
    RememberRecentFile(QStringToFileName(QFileInfo(fileName).absoluteFilePath()));
    return true;
}

void TMainForm::DoOpenImage() {
    // Every picture it takes first, then each kind alone.
    const QString everyPicture =
        FTexts.Text("zAllPictures") + QStringLiteral("|*.pcx;*.png;*.bmp;*.gif");
    const std::optional<QString> path =
        AskOpenFile(FTexts.Text("zOpenImgTitle"),
                    QtNameFilter(everyPicture) + QStringLiteral(";;") +
                        QtNameFilter(QString::fromLatin1(kPcxFilter)) + QStringLiteral(";;") +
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
                return FDialogs->ChooseBackground(this, BackgroundTexts(), topLeft);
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
    FDocument->ReplacePicture(std::move(picture));  // the view takes the new picture's size at once
    ShowReduction(reduction);
}

TBitmap TMainForm::AskedEightBit(const TBitmap& source, TColourReduction& reduction) {
    const std::optional<TBackgroundChoice> choice =
        FDialogs->ChooseBackground(this, BackgroundTexts(), ColourAt(source, 0, 0));
    if (!choice) {
        return TBitmap();
    }
    return EightBitFromBitmap(source, *choice, &reduction);
}

void TMainForm::ShowReduction(TColourReduction reduction) {
    // Set after the step: the step itself clears the message of the step before.
    switch (reduction) {
        case TColourReduction::Kept:
            ShowStepMessage(QString());
            break;
        case TColourReduction::Widened:
            ShowStepMessage(FTexts.Text("zImgWidened"));
            break;
        case TColourReduction::ExactColours:
        case TColourReduction::Quantised:
            ShowStepMessage(FTexts.Text("zImg8Bit"));
            break;
    }
}

void TMainForm::MakeEightBitClick() {
    Guarded([this] {
        const TPCX& current = Fnt().FPCX;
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
        FDocument->MakePictureEightBit(std::move(picture));
        ShowReduction(reduction);
    });
}

void TMainForm::UpdateEightBitAction() {
    if (EightBitAction != nullptr) {
        const TPCX& picture = Fnt().FPCX;
        EightBitAction->setEnabled(!picture.Empty() && picture.BitCount() != 8);
    }
}

void TMainForm::DoSaveImage() {
    if (PictureEmpty()) {
        return;
    }
    const std::optional<QString> chosen =
        AskSaveFile(FTexts.Text("zSaveImgTitle"), QtNameFilter(QString::fromLatin1(kPcxFilter)),
                    QStringLiteral("pcx"));
    if (!chosen) {
        return;
    }
    const QString fileName = WithDefaultExt(*chosen, QStringLiteral("pcx"));
    if (!ConfirmOverwrite(fileName)) {
        return;
    }
    // The stored bytes of the last PCX loaded, never a new encoding of the picture.
    Fnt().FPCX.SaveToFile(QStringToFileName(fileName));
}

void TMainForm::DoDefinitionText() {
    if (FTextForm == nullptr) {
        return;
    }
    TStringList lines;
    ComposeDefinition(lines);
    QStringList shown;
    for (const std::string& line : lines) {
        shown << FontTextToQString(line);
    }
    const QString before = shown.join(QLatin1Char('\n'));
    FTextForm->Memo1->setPlainText(before);
    if (FTextLine > 0) {
        // Opened from a finding: its line selected and in view.
        QTextCursor cursor(FTextForm->Memo1->document()->findBlockByNumber(FTextLine - 1));
        cursor.select(QTextCursor::LineUnderCursor);
        FTextForm->Memo1->setTextCursor(cursor);
        FTextForm->Memo1->centerCursor();
    }
    RestoreTextFormSize();
    const int result = FDialogs->Exec(*FTextForm);
    RememberTextFormSize();
    if (result != QDialog::Accepted) {
        return;
    }
    // The document's raw text: toPlainText would turn a no-break space (byte 0xA0, a trail byte
    // of many double-byte glyphs) into a space. Blocks are separated by U+2029.
    QString text = FTextForm->Memo1->document()->toRawText();
    text.replace(QChar(0x2029), QLatin1Char('\n')).replace(QChar(0x2028), QLatin1Char('\n'));
    if (text == before) {
        return;  // OK without an edit changes nothing
    }
    TStringList typed;
    typed.SetText(QStringToFontText(text));
    // The dialog shows every line ending alike: the text's own breaks go back in, so that an
    // edit changes only the lines it touched.
    KeepLineBreaks(typed, lines);
    ParseDefinition(typed);
}

}  // namespace kalligon
