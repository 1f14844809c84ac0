// Walks the editor through the states worth a screenshot and photographs the whole screen at
// each with ImageMagick's `import -window root`. Meant for an X server of its own:
//
//     xvfb-run -a -s "-screen 0 1280x800x24" sh -c 'twm & kalligon_tour OUTDIR FONT OFFSETFONT'
//
// FONT is a variable font (copied into OUTDIR before it is edited), OFFSETFONT a font whose
// Offset is not 0,0. Writes OUTDIR/refused.png (a file that is no font refused, the font still
// shown), offset.png, saveas.png (the title after Save As), edits.png (three edits: starred
// title, Undo enabled), close.png (the question on close) and fit.png (the whole strip height
// with the cell outlines). Prints the window title at each step.

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QSlider>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <optional>

#include "TourSupport.h"
#include "WidgetParts.h"
#include "ui/CharGrid.h"
#include "ui/DefinitionsPanel.h"
#include "ui/Dialogs.h"
#include "ui/MainForm.h"
#include "ui/PositionGroup.h"

namespace {

using namespace kalligon;

// The real message boxes; the file dialogs answer with the names the tour gives.
class TTourDialogs : public TQtDialogs {
public:
    std::optional<QString> NextFile;
    std::optional<QString> OpenFile(QWidget*, const QString&, const QString&,
                                    const QString&) override {
        return std::exchange(NextFile, std::nullopt);
    }
    std::optional<QString> SaveFile(QWidget*, const QString&, const QString&, const QString&,
                                    const QString&) override {
        return std::exchange(NextFile, std::nullopt);
    }
};

QString OutDir;

using tour::Settle;

void Shoot(const char* name, const QWidget& window) {
    tour::ShootScreen(OutDir, name);
    std::printf("%s: title \"%s\"\n", name, window.windowTitle().toUtf8().constData());
}

// Photographs the modal box the next call opens, then closes it as Cancel would.
void ShootNextBox(const char* name, const QWidget& window) {
    QTimer::singleShot(700, [name, &window] {
        Shoot(name, window);
        if (QWidget* box = QApplication::activeModalWidget()) {
            box->close();
        }
    });
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: kalligon_tour OUTDIR FONT OFFSETFONT\n");
        return 2;
    }
    OutDir = QString::fromLocal8Bit(argv[1]);
    const QString font = QDir(OutDir).filePath(QStringLiteral("font.fnt"));
    QFile::remove(font);
    QFile::copy(QString::fromLocal8Bit(argv[2]), font);
    const QString offsetFont = QString::fromLocal8Bit(argv[3]);
    const QString notAFont = QDir(OutDir).filePath(QStringLiteral("picture.fnt"));
    {
        QFile file(notAFont);
        file.open(QIODevice::WriteOnly);
        file.write("\x0A\x05\x01\x08 this is a picture renamed to .fnt");
    }

    TTourDialogs dialogs;
    TKalligonForms forms = CreateForms(&dialogs);
    TMainForm& form = *forms.MainForm;
    form.resize(900, 520);
    form.show();
    Settle();

    form.OpenFontFile(font);
    test::Part<QSlider>(form, "Zoom")->setValue(4);
    test::Part<TCharGrid>(form, "Panel8")->CharMap->setCurrentCell(0, 33);
    Settle();
    ShootNextBox("refused.png", form);
    form.OpenFontFile(notAFont);
    Settle();

    form.OpenFontFile(offsetFont);
    test::Part<QSlider>(form, "Zoom")->setValue(8);
    test::Part<TCharGrid>(form, "Panel8")->CharMap->setCurrentCell(0, 34);
    Settle();
    Shoot("offset.png", form);

    dialogs.NextFile = QDir(OutDir).filePath(QStringLiteral("renamed.fnt"));
    QFile::remove(*dialogs.NextFile);
    form.SpeedButton4Click();
    Settle();
    Shoot("saveas.png", form);

    form.OpenFontFile(font);
    test::Part<QSlider>(form, "Zoom")->setValue(4);
    test::Part<TCharGrid>(form, "Panel8")->CharMap->setCurrentCell(0, 33);
    test::Part<TPositionGroup>(form, "GroupBox3")
        ->Edit8->setText(
            QString::number(test::Part<TPositionGroup>(form, "GroupBox3")->Start() + 2));
    form.SpeedButton5Click();
    test::Part<TDefinitionsPanel>(form, "BasePanel")->Space1->setFocus();
    test::Part<TDefinitionsPanel>(form, "BasePanel")->Space1->setText(QStringLiteral("3"));
    test::Part<TCharGrid>(form, "Panel8")->CharMap->setFocus();
    Settle();
    Shoot("edits.png", form);

    ShootNextBox("close.png", form);
    form.close();
    Settle();

    test::Part<TCharGrid>(form, "Panel8")->CharMap->setCurrentCell(0, 33);
    form.FitClick();
    Settle();
    Shoot("fit.png", form);
    return 0;
}
