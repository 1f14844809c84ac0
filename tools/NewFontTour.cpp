// Photographs File > New from Font and the fonts it makes, and a version-2 font read in, with
// ImageMagick's `import -window root`. Meant for an X server of its own:
//
//     xvfb-run -a -s "-screen 0 1280x800x24" kalligon_newfont_tour OUTDIR LANGUAGES V2FONT.def
//
// LANGUAGES is the folder of the language files. For English and Spanish in turn, writes
// OUTDIR/newfont-dialog-LANG.png (the dialog with its preview, an installed family with an
// outline and a gradient) and newfont-editor-LANG.png (the font it made, in the editor); then
// v2-import.png (V2FONT.def read in) and newfont-error.png (settings that make no font: the
// dialog says why). Prints the window title at each step.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <optional>
#include <utility>

#include "TourSupport.h"
#include "WidgetParts.h"
#include "ui/Dialogs.h"
#include "ui/MainForm.h"
#include "ui/PreviewPanel.h"

namespace {

using namespace kalligon;

// The real boxes; the file dialogs answer with the names the tour gives, and a modal form runs
// `OnShown` once it is on screen.
class TTourDialogs : public TQtDialogs {
public:
    std::optional<QString> NextFile;
    std::function<void(QDialog&)> OnShown;

    std::optional<QString> OpenFile(QWidget*, const QString&, const QString&,
                                    const QString&) override {
        return std::exchange(NextFile, std::nullopt);
    }
    std::optional<QString> SaveFile(QWidget*, const QString&, const QString&, const QString&,
                                    const QString&) override {
        return std::exchange(NextFile, std::nullopt);
    }
    int Exec(QDialog& dialog) override {
        if (OnShown) {
            QTimer::singleShot(300, &dialog,
                               [this, &dialog] { std::exchange(OnShown, {})(dialog); });
        }
        return dialog.exec();
    }
    void Inform(QWidget*, const QString& message) override {
        std::printf("told: %s\n", message.toUtf8().constData());
    }
};

QString OutDir;

void Shoot(const QString& name, const QWidget& window) {
    tour::ShootScreen(OutDir, name.toLatin1().constData());
    std::printf("%s: title \"%s\"\n", name.toLatin1().constData(),
                window.windowTitle().toUtf8().constData());
}

// Chooses the settings of a pleasant font in the dialog.
void ChooseShowcase(QDialog& dialog) {
    test::Part<QRadioButton>(dialog, "FamilyButton")->setChecked(true);
    test::Part<QComboBox>(dialog, "FamilyBox")->setCurrentText(QStringLiteral("DejaVu Sans"));
    test::Part<QComboBox>(dialog, "StyleBox")->setCurrentIndex(1);
    test::Part<QSpinBox>(dialog, "SizeSpin")->setValue(26);
    test::Part<QComboBox>(dialog, "CharsetBox")->setCurrentIndex(1);  // Latin-1
    test::Part<QCheckBox>(dialog, "AntiAliasBox")->setChecked(true);
    test::Part<QCheckBox>(dialog, "GradientBox")->setChecked(true);
    test::Part<QLineEdit>(dialog, "GradientTopEdit")->setText(QStringLiteral("#fff4a0"));
    test::Part<QLineEdit>(dialog, "GradientBottomEdit")->setText(QStringLiteral("#e06000"));
    test::Part<QSpinBox>(dialog, "OutlineSpin")->setValue(1);
    test::Part<QLineEdit>(dialog, "OutlineColourEdit")->setText(QStringLiteral("#201008"));
    test::Part<QLineEdit>(dialog, "BanksEdit")->setText(QStringLiteral("#80c0ff,#a0ff80"));
    test::Part<TPreviewPanel>(dialog, "NewFontPreview")->Scale->setValue(2);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: kalligon_newfont_tour OUTDIR LANGUAGES V2FONT.def\n");
        return 2;
    }
    OutDir = QString::fromLocal8Bit(argv[1]);
    const QString languages = QString::fromLocal8Bit(argv[2]);
    const QString v2Font = QString::fromLocal8Bit(argv[3]);
    QFile::remove(QDir(OutDir).filePath(QStringLiteral("Config.kgc")));

    TTourDialogs dialogs;
    TKalligonForms forms = CreateForms(&dialogs);
    TMainForm& form = *forms.MainForm;
    form.SetLanguageLocations(
        QFile::encodeName(languages).toStdString(),
        QFile::encodeName(QDir(OutDir).filePath(QStringLiteral("Config.kgc"))).toStdString());
    form.setGeometry(0, 0, 1000, 640);
    form.show();
    tour::Settle();

    for (const auto& [language, code] :
         {std::pair{"English", QStringLiteral("en")}, std::pair{"Spanish", QStringLiteral("es")}}) {
        form.LoadLanguage(
            QFile::encodeName(QDir(languages).filePath(QString::fromLatin1(language) + ".kgl"))
                .toStdString());
        dialogs.OnShown = [&form, code](QDialog& dialog) {
            dialog.setGeometry(20, 40, 1240, 600);
            ChooseShowcase(dialog);
            tour::Settle(900);
            Shoot(QStringLiteral("newfont-dialog-%1.png").arg(code), form);
            test::Part<QDialogButtonBox>(dialog, "NewFontButtons")
                ->button(QDialogButtonBox::Ok)
                ->click();
        };
        form.NewFromFontClick();
        test::Part<QSlider>(form, "Zoom")->setValue(3);
        tour::Settle();
        Shoot(QStringLiteral("newfont-editor-%1.png").arg(code), form);
        // The next language starts from a saved state: no question on the way.
        form.Document().MarkSaved();
    }

    dialogs.OnShown = [&form](QDialog& dialog) {
        test::Part<QSpinBox>(dialog, "SizeSpin")->setValue(0);
        test::Part<QDialogButtonBox>(dialog, "NewFontButtons")
            ->button(QDialogButtonBox::Ok)
            ->click();
        tour::Settle(600);
        Shoot(QStringLiteral("newfont-error.png"), form);
        dialog.reject();
    };
    form.NewFromFontClick();
    tour::Settle();

    form.OpenFontFile(v2Font);
    test::Part<QSlider>(form, "Zoom")->setValue(8);
    tour::Settle();
    Shoot(QStringLiteral("v2-import.png"), form);
    return 0;
}
