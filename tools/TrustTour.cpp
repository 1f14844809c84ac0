// Photographs what the editor tells about real fonts, with ImageMagick's `import -window root`.
// Meant for an X server of its own:
//
//     xvfb-run -a -s "-screen 0 1280x800x24" kalligon_trust_tour OUTDIR LANGUAGES DUPFONT PCX24
//
// LANGUAGES is the folder of the language files; DUPFONT a font with a character mapped twice
// (the findings tab shows it, and the finding is activated); PCX24 a 24-bit PCX picture,
// imported into DUPFONT with the top-left pixel's colour as the transparent one. Writes
// OUTDIR/finding-dup.png, import-24bit.png, window-es.png and window-pt.png (the findings tab in
// Spanish and Portuguese).

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <optional>

#include "TourSupport.h"
#include "WidgetParts.h"
#include "ui/CharGrid.h"
#include "ui/Dialogs.h"
#include "ui/FindingsPanel.h"
#include "ui/MainForm.h"

namespace {

using namespace kalligon;

class TTourDialogs : public TQtDialogs {
public:
    std::optional<QString> NextFile;
    std::optional<QString> OpenFile(QWidget*, const QString&, const QString&,
                                    const QString&) override {
        return std::exchange(NextFile, std::nullopt);
    }
    std::optional<TBackgroundChoice> ChooseBackground(QWidget*, const TBackgroundTexts&,
                                                      QRgb) override {
        return TBackgroundChoice{};  // the top-left pixel's colour
    }
};

QString OutDir;

using tour::Settle;

void Shoot(const char* name) {
    tour::ShootScreen(OutDir, name);
    std::printf("%s\n", name);
}

// Activates the first finding that names two entries, as Enter in the list does.
void ActivateMappedTwice(TMainForm& form) {
    TFindingsList* list = test::Part<TFindingsPanel>(form, "Findings")->List;
    for (int i = 0; i < list->count(); ++i) {
        if (list->ItemText(i).contains(QStringLiteral("2"))) {
            list->setCurrentRow(i);
            emit list->activated(list->model()->index(i, 0));
            return;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr, "usage: kalligon_trust_tour OUTDIR LANGUAGES DUPFONT PCX24\n");
        return 2;
    }
    OutDir = QString::fromLocal8Bit(argv[1]);
    const QString settings = QDir(OutDir).filePath(QStringLiteral("tour.kgc"));
    QFile::remove(settings);

    TTourDialogs dialogs;
    TKalligonForms forms = CreateForms(&dialogs);
    TMainForm& form = *forms.MainForm;
    form.SetLanguageLocations(argv[2], QFile::encodeName(settings).toStdString());
    form.show();
    Settle();
    tour::PickLanguage(form, QStringLiteral("English"));

    form.OpenFontFile(QString::fromLocal8Bit(argv[3]));
    test::Part<QTabWidget>(form, "EngineTabs")
        ->setCurrentWidget(test::Part<TFindingsPanel>(form, "Findings"));
    Settle();
    ActivateMappedTwice(form);
    Settle();
    Shoot("finding-dup.png");

    for (const auto& [language, shot] :
         {std::pair{"Spanish", "window-es.png"}, std::pair{"Portuguese-BRZ", "window-pt.png"}}) {
        tour::PickLanguage(form, QString::fromLatin1(language));
        Settle();
        Shoot(shot);
    }

    tour::PickLanguage(form, QStringLiteral("English"));
    dialogs.NextFile = QString::fromLocal8Bit(argv[4]);
    form.SpeedButton8Click();  // Open image
    test::Part<TCharGrid>(form, "Panel8")->CharMap->setCurrentCell(0, 0);
    test::Part<QSlider>(form, "Zoom")->setValue(4);
    test::Part<QTabWidget>(form, "EngineTabs")
        ->setCurrentWidget(test::Part<TFindingsPanel>(form, "Findings"));
    Settle();
    Shoot("import-24bit.png");
    return 0;
}
