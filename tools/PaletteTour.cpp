// Photographs the palette panel and the colour banks, with ImageMagick's `import -window root`.
// Meant for an X server of its own:
//
//     xvfb-run -a -s "-screen 0 1280x800x24" kalligon_palette_tour OUTDIR LANGUAGES FONT16 FONT256
//
// FONT16 a font of 16 colours whose glyphs use colours outside the banks' block (15 banks);
// FONT256 a font of 256 colours (one bank). Writes OUTDIR/palette-16.png (FONT16's banks, bank 3
// chosen), palette-256.png, palette-ramp.png (a ramp made over FONT16's second bank and shown),
// palette-fix-dialog.png and palette-fix.png (bank 0 given colours of the glyphs, then the
// findings' fix applied to FONT16: the finding is gone) and palette-fix-preview.png (bank 1
// recolours the glyphs now).

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include <cstdio>
#include <optional>

#include "TourSupport.h"
#include "WidgetParts.h"
#include "ui/Dialogs.h"
#include "ui/FindingsPanel.h"
#include "ui/MainForm.h"
#include "ui/PalettePanel.h"
#include "ui/PreviewPanel.h"

namespace {

using namespace kalligon;

// Answers the colour dialog from a queue and accepts modal forms as they are filled.
class TTourDialogs : public TQtDialogs {
public:
    std::optional<QRgb> NextColour;
    std::optional<QString> OpenFile(QWidget*, const QString&, const QString&,
                                    const QString&) override {
        return std::nullopt;
    }
    std::optional<QRgb> PickColour(QWidget*, const QString&, QRgb) override {
        return std::exchange(NextColour, std::nullopt);
    }
    int Exec(QDialog& dialog) override {
        dialog.show();
        tour::Settle(300);
        tour::ShootScreen(OutDir, "palette-fix-dialog.png");
        dialog.hide();
        return QDialog::Accepted;
    }
    QString OutDir;
};

QString OutDir;

using tour::Settle;

void Shoot(const char* name) {
    tour::ShootScreen(OutDir, name);
    std::printf("%s\n", name);
}

void PickLanguage(TMainForm& form, const QString& language) {
    const int index = test::Part<QComboBox>(form, "ComboBox2")->findText(language);
    test::Part<QComboBox>(form, "ComboBox2")->setCurrentIndex(index);
    emit test::Part<QComboBox>(form, "ComboBox2")->activated(index);
}

void ShowTab(TMainForm& form, const char* name) {
    test::Part<QTabWidget>(form, "EngineTabs")->setCurrentWidget(test::Part<QWidget>(form, name));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr, "usage: kalligon_palette_tour OUTDIR LANGUAGES FONT16 FONT256\n");
        return 2;
    }
    OutDir = QString::fromLocal8Bit(argv[1]);
    const QString settings = QDir(OutDir).filePath(QStringLiteral("tour.kgc"));
    QFile::remove(settings);

    TTourDialogs dialogs;
    dialogs.OutDir = OutDir;
    TKalligonForms forms = CreateForms(&dialogs);
    TMainForm& form = *forms.MainForm;
    form.SetLanguageLocations(argv[2], QFile::encodeName(settings).toStdString());
    form.show();
    Settle();
    PickLanguage(form, QStringLiteral("English"));
    TPalettePanel& panel = *test::Part<TPalettePanel>(form, "PalettePanel");

    form.OpenFontFile(QString::fromLocal8Bit(argv[3]));
    test::Part<TPreviewPanel>(form, "Preview")->SetSampleText(QStringLiteral("0123 h"));
    Settle();
    QTest::mouseClick(panel.Sample(3), Qt::LeftButton);
    Settle();
    Shoot("palette-16.png");

    // A ramp over the second bank's block, from a dark blue to a light yellow.
    TPaletteSwatches& swatches = *panel.Swatches;
    dialogs.NextColour = qRgb(20, 20, 120);
    emit swatches.DoubleClicked(224);
    dialogs.NextColour = qRgb(255, 250, 150);
    emit swatches.DoubleClicked(239);
    swatches.Select(224, 239);
    panel.RampButton->click();
    QTest::mouseClick(panel.Sample(1), Qt::LeftButton);
    Settle();
    Shoot("palette-ramp.png");

    // Bank 0's block takes the glyphs' cyan colours (16-31), so that the fix keeps their look.
    swatches.Select(16, 31);
    panel.CopyButton->click();
    swatches.Select(240, 240);
    panel.PasteButton->click();
    ShowTab(form, "Findings");
    Settle();
    test::Part<QAction>(form, "FixBankColoursAction")->trigger();
    ShowTab(form, "Findings");
    Settle();
    Shoot("palette-fix.png");
    QTest::mouseClick(panel.Sample(1), Qt::LeftButton);
    Settle();
    Shoot("palette-fix-preview.png");

    form.Document().History().setClean();  // no question on the next open
    form.OpenFontFile(QString::fromLocal8Bit(argv[4]));
    Settle();
    Shoot("palette-256.png");
    return 0;
}
