// The toolbar's commands on the document as a whole: New, Open, Save, Save As, Add, Delete,
// Clear, Open image, Save image, Definition text and About.

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>

#include "imageio/QtPictures.h"
#include "platform/Exceptions.h"
#include "platform/FileSystem.h"
#include "platform/Streams.h"
#include "raster/Bitmap.h"
#include "ui/Dialogs.h"
#include "ui/ImageView.h"
#include "ui/MainForm.h"

namespace kalligon {

namespace {

std::string LocalPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString DisplayPath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// Open image also takes these pictures; they are encoded as PCX, and from then on the font
// holds them exactly as if a PCX file had been imported.
constexpr const char* kOtherImageFilter = "PNG, BMP, GIF (*.png *.bmp *.gif)|*.png;*.bmp;*.gif";

bool IsOtherImage(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("png") || suffix == QLatin1String("bmp") ||
           suffix == QLatin1String("gif");
}

// Reads the picture and assigns it to `pcx`: with its depth and palette when it has one, made
// 8-bit otherwise, since the game reads nothing else. A file that cannot be read raises and
// leaves `pcx` as it was.
TColourReduction ImportOtherImage(const std::string& path, TPCX& pcx) {
    TMemoryStream file;
    file.LoadFromFile(path);
    QString error;
    TColourReduction reduction = TColourReduction::Kept;
    const TBitmap bitmap =
        ReadPaletteBitmap(QByteArray::fromRawData(reinterpret_cast<const char*>(file.Memory()),
                                                  static_cast<qsizetype>(file.Size())),
                          &error, &reduction);
    if (bitmap.Empty()) {
        throw Exception("Cannot read image \"" + path + "\". " + error.toStdString());
    }
    pcx.Assign(bitmap);
    return reduction;
}

}  // namespace

bool TMainForm::PictureEmpty() const {
    return Image1->Bitmap().Empty();
}

void TMainForm::SpeedButton1Click() {
    Guarded([this] { DoNew(); });
}
void TMainForm::SpeedButton2Click() {
    Guarded([this] { DoOpen(); });
}
void TMainForm::SpeedButton3Click() {
    Guarded([this] { DoSave(); });
}
void TMainForm::SpeedButton4Click() {
    Guarded([this] { DoSaveAs(); });
}
void TMainForm::SpeedButton5Click() {
    Guarded([this] {
        FModel->Add();
        RefreshControls();
    });
}
void TMainForm::SpeedButton6Click() {
    Guarded([this] {
        if (FModel->Delete()) {
            RefreshControls();
        }
    });
}
void TMainForm::SpeedButton7Click() {
    Guarded([this] {
        FModel->Clear();
        RefreshControls();
    });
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
    // One empty entry, type Fixed, parameters 0, no file. The document (definition lines and
    // image object) is left as it is.
    FModel->New();
    ShowFontType();
    Image1->Bitmap().Clear();
    Image1->PictureChanged();
    StatusPanel0->clear();
    RefreshControls();
}

void TMainForm::DoOpen() {
    const std::optional<QString> path =
        FDialogs->OpenFile(this, kOpenFontTitle, QtNameFilter(QString::fromLatin1(kFontFilter)));
    if (!path) {
        return;
    }
    DoOpenFile(*path);
}

void TMainForm::OpenFontFile(const QString& fileName) {
    Guarded([&] { DoOpenFile(fileName); });
}

void TMainForm::DoOpenFile(const QString& fileName) {
    const std::string path = LocalPath(fileName);
    FFnt->LoadFromFile(path);
    FFnt->FPCX.AssignTo(Image1->Bitmap());  // an image object without raster changes nothing
    Image1->PictureChanged();
    ParseDefinition(FFnt->FDefinition);
    FModel->FFileName = path;
    ZoomChange();
    StatusPanel0->setText(DisplayPath(ExtractFileName(path)));
}

void TMainForm::DoSave() {
    if (PictureEmpty()) {
        return;
    }
    if (!FModel->FFileName.empty() && FileExists(FModel->FFileName)) {
        ComposeDefinition(FFnt->FDefinition);
        FFnt->SaveToFile(FModel->FFileName);
    } else {
        DoSaveAs();
    }
}

void TMainForm::DoSaveAs() {
    if (PictureEmpty()) {
        return;
    }
    std::optional<QString> chosen =
        FDialogs->SaveFile(this, kSaveFontTitle, QtNameFilter(QString::fromLatin1(kFontFilter)),
                           QStringLiteral("fnt"));
    if (!chosen) {
        return;
    }
    const QString fileName = WithDefaultExt(*chosen, QStringLiteral("fnt"));
    const std::string path = LocalPath(fileName);
    if (FileExists(path)) {
        const QString message = FMsgFile + QLatin1Char(' ') + QFileInfo(fileName).fileName() +
                                QLatin1Char(' ') + FMsgExists + QLatin1Char('\r') + FMsgOverwrite;
        QString shown = message;
        shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        if (!FDialogs->Question(this, FMsgAttention, shown)) {
            return;
        }
    }
    ComposeDefinition(FFnt->FDefinition);
    FFnt->SaveToFile(path);
    FModel->FFileName = path;
}

void TMainForm::DoOpenImage() {
    const std::optional<QString> path =
        FDialogs->OpenFile(this, kOpenPcxTitle,
                           QtNameFilter(QString::fromLatin1(kPcxFilter)) + QStringLiteral(";;") +
                               QtNameFilter(QString::fromLatin1(kOtherImageFilter)));
    if (!path) {
        return;
    }
    TColourReduction reduction = TColourReduction::Kept;
    if (IsOtherImage(*path)) {
        reduction = ImportOtherImage(LocalPath(*path), FFnt->FPCX);
    } else {
        FFnt->FPCX.LoadFromFile(LocalPath(*path));
    }
    FFnt->FPCX.AssignTo(Image1->Bitmap());
    Image1->PictureChanged();
    StatusPanel1->setText(reduction == TColourReduction::Kept ? QString()
                          : !FMsgImageMadeEightBit.isEmpty()
                              ? FMsgImageMadeEightBit
                              : QStringLiteral("The image had no palette: it was made 8-bit (256 "
                                               "colours), as the game needs."));
}

void TMainForm::DoSaveImage() {
    if (PictureEmpty()) {
        return;
    }
    const std::optional<QString> chosen = FDialogs->SaveFile(
        this, kSavePcxTitle, QtNameFilter(QString::fromLatin1(kPcxFilter)), QStringLiteral("pcx"));
    if (!chosen) {
        return;
    }
    // The stored bytes of the last PCX loaded, never a new encoding of the picture.
    FFnt->FPCX.SaveToFile(LocalPath(WithDefaultExt(*chosen, QStringLiteral("pcx"))));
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
    FTextForm->Memo1->setPlainText(shown.join(QLatin1Char('\n')));
    if (FDialogs->Exec(*FTextForm) != QDialog::Accepted) {
        return;
    }
    FFnt->FDefinition.SetText(QStringToFontText(FTextForm->Memo1->toPlainText()));
    ParseDefinition(FFnt->FDefinition);
}

}  // namespace kalligon
