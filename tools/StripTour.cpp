// Walks the editor through a font maker's strip edits and photographs the whole screen at each
// with ImageMagick's `import -window root`. Meant for an X server of its own:
//
//     xvfb-run -a -s "-screen 0 1280x800x24" sh -c 'twm & kalligon_strip_tour OUTDIR FONT
//     [LANGUAGES]'
//
// FONT is a variable font with the characters 'W' and '#' (copied into OUTDIR as strip.fnt
// before it is edited); LANGUAGES the folder of the language files (the window then speaks
// English). Writes OUTDIR/pixel-fixed.png (a pixel of 'W' set with the pencil at zoom 10),
// strip-before.png ('W' selected), widen-w-drag.png (its marker's right edge dragged two
// columns out with Shift held, the new edge previewed), widen-w.png ('W' two columns wider at its
// right edge once released, every later start two further), add-dialog.png (the dialog
// of a new character from the clipboard), pasted.png (the new character, its glyph pasted from
// the clipboard in the font's palette), deleted.png ('#' deleted with its columns), and
// reopened.png (the font saved and opened again). Prints the window title and the selected
// character's place at each step; OUTDIR/strip.fnt is left for `kalligon-cli check`.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <optional>
#include <string>

#include "TourSupport.h"
#include "WidgetParts.h"
#include "ui/CharGrid.h"
#include "ui/Dialogs.h"
#include "ui/GlyphMarker.h"
#include "ui/ImageView.h"
#include "ui/MainForm.h"
#include "ui/PictureView.h"
#include "ui/PixelTools.h"

namespace {

using namespace kalligon;

QString OutDir;

void Shoot(const char* name, TMainForm& window) {
    tour::ShootScreen(OutDir, name);
    const TFontModel& model = window.Model();
    const int current = model.FCurrentChar;
    const TfntChar& entry = model.FChars[current];
    std::printf("%s: title \"%s\", selected '%s' at %d, %d wide; picture %d columns\n", name,
                window.windowTitle().toUtf8().constData(), entry.Glyph.c_str(), entry.StartX,
                entry.Width, window.Fnt().FPCX.Width());
}

// The real message boxes; the strip dialog is filled in, shown, photographed and accepted.
class TTourDialogs : public TQtDialogs {
public:
    TMainForm* Window = nullptr;
    int Exec(QDialog& dialog) override {
        if (dialog.objectName() != QLatin1String("StripDialog")) {
            return TQtDialogs::Exec(dialog);
        }
        test::Part<QLineEdit>(dialog, "StripGlyph")->setText(QStringLiteral("0xC4"));
        test::Part<QComboBox>(dialog, "StripPlace")->setCurrentIndex(1);
        test::Part<QComboBox>(dialog, "StripSource")->setCurrentIndex(1);
        dialog.show();
        dialog.move(Window->geometry().center() - dialog.rect().center());
        tour::Settle();
        tour::ShootScreen(OutDir, "add-dialog.png");
        dialog.hide();
        return QDialog::Accepted;
    }
};

// The palette index of the 8-bit picture's pixel (x, y), 0 being its top row.
std::uint8_t PixelAt(const TPCX& picture, int x, int y) {
    return picture.Data()[(picture.Height() - 1 - y) * picture.RowBytes() + x];
}

int Index(const TFontModel& model, const std::string& glyph) {
    for (int i = 0; i < model.FChars.Count(); ++i) {
        if (model.FChars[i].Glyph == glyph) {
            return i;
        }
    }
    return 0;
}

void Select(TMainForm& form, const std::string& glyph) {
    test::Part<TCharGrid>(form, "Panel8")->CharMap->setCurrentCell(0, Index(form.Model(), glyph));
    test::Part<TCharGrid>(form, "Panel8")->CharMap->setFocus();
}

// An 'A' with two dots over it (5 x 6), in the colour of palette entry `ink` of `palette`,
// on a transparent ground.
QImage Glyph(QRgb ink) {
    static const char* rows[] = {
        ".#.#.", ".....", ".###.", "#...#", "#####", "#...#",
    };
    QImage image(5, 6, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 5; ++x) {
            if (rows[y][x] == '#') {
                image.setPixel(x, y, ink);
            }
        }
    }
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: kalligon_strip_tour OUTDIR FONT\n");
        return 2;
    }
    OutDir = QString::fromLocal8Bit(argv[1]);
    const QString font = QDir(OutDir).filePath(QStringLiteral("strip.fnt"));
    QFile::remove(font);
    QFile::copy(QString::fromLocal8Bit(argv[2]), font);
    QFile(font).setPermissions(QFile::ReadOwner | QFile::WriteOwner);

    TTourDialogs dialogs;
    TKalligonForms forms = CreateForms(&dialogs);
    TMainForm& form = *forms.MainForm;
    dialogs.Window = &form;
    if (argc > 3) {
        const QString settings = QDir(OutDir).filePath(QStringLiteral("tour.kgc"));
        QFile::remove(settings);
        form.SetLanguageLocations(argv[3], QFile::encodeName(settings).toStdString());
    }
    form.resize(1270, 760);
    form.move(0, 0);
    form.show();
    tour::Settle();
    if (argc > 3) {
        tour::PickLanguage(form, QStringLiteral("English"));
    }

    form.OpenFontFile(font);
    if (auto* sample = form.findChild<QPlainTextEdit*>()) {
        sample->setPlainText(QStringLiteral("VWX vwx Z\u00C40 #$%"));
    }
    Select(form, "W");

    // A pixel fixed: the pencil sets the top-left pixel of 'W' in the colour of its first ink.
    {
        auto& view = *test::Part<TPictureView>(form, "ScrollBox1");
        auto& tools = *test::Part<TPixelTools>(form, "PixelTools");
        test::Part<QSlider>(form, "Zoom")->setValue(10);
        tour::Settle();
        const TfntChar& w = form.Model().FChars[form.Model().FCurrentChar];
        const TPCX& picture = form.Fnt().FPCX;
        const auto at = [&](int x, int y) { return PixelAt(picture, x, y); };
        // The glyph's colour, and its first empty pixel (top down): the pixel the pencil sets.
        int ink = 1;
        int fixX = w.StartX;
        int fixY = 0;
        bool found = false;
        for (int y = 0; y < picture.Height(); ++y) {
            for (int x = w.StartX; x < w.StartX + w.Width; ++x) {
                if (at(x, y) != 0 && ink == 1) {
                    ink = at(x, y);
                } else if (at(x, y) == 0 && !found) {
                    fixX = x;
                    fixY = y;
                    found = true;
                }
            }
        }
        tools.SetDrawingColour(ink);
        tools.ToolAction(TPixelTool::Pencil)->trigger();
        view.horizontalScrollBar()->setValue(w.StartX * view.Zoom() - 40);
        const QPointF point(fixX * view.Zoom() + view.Zoom() / 2,
                            fixY * view.Zoom() + view.Zoom() / 2);
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, point, view.Image1->mapToGlobal(point), Qt::LeftButton,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                              Qt::NoModifier);
            QApplication::sendEvent(view.Image1, &event);
        }
        tour::Settle();
        Shoot("pixel-fixed.png", form);
        tools.ToolAction(TPixelTool::Pointer)->trigger();
    }

    test::Part<QSlider>(form, "Zoom")->setValue(4);
    Select(form, "W");
    tour::Settle();
    Shoot("strip-before.png", form);

    // 'W' widened by dragging its marker's right edge two columns out with Shift held.
    {
        QWidget* marker = test::Part<TPictureView>(form, "ScrollBox1")->SelChar;
        const int from = marker->width() - 2;
        const int to = from + 2 * test::Part<TPictureView>(form, "ScrollBox1")->Zoom();
        const auto send = [marker](QEvent::Type type, int x, Qt::MouseButtons buttons) {
            const QPointF point(x, marker->height() / 2);
            QMouseEvent event(type, point, marker->mapToGlobal(point), Qt::LeftButton, buttons,
                              Qt::ShiftModifier);
            QApplication::sendEvent(marker, &event);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::LeftButton);
        tour::Settle();
        Shoot("widen-w-drag.png", form);
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    tour::Settle();
    Shoot("widen-w.png", form);

    // The glyph in the colour of the font's 'A' (its first pixel that is not 0).
    const TPCX& pcx = form.Fnt().FPCX;
    QRgb ink = qRgb(255, 255, 255);
    for (int y = 0; y < pcx.Height() && ink == qRgb(255, 255, 255); ++y) {
        for (int x = 0; x < 3; ++x) {
            if (const std::uint8_t index = PixelAt(pcx, x, y); index != 0) {
                const std::uint8_t* entry = pcx.Palette() + 4 * index;
                ink = qRgb(entry[2], entry[1], entry[0]);
                break;
            }
        }
    }
    QApplication::clipboard()->setImage(Glyph(ink));
    Select(form, "Z");
    test::Part<QAction>(form, "AddWithCellAction")->trigger();
    tour::Settle();
    Shoot("pasted.png", form);

    Select(form, "#");
    test::Part<QAction>(form, "DeleteWithCellAction")->trigger();
    tour::Settle();
    Shoot("deleted.png", form);

    form.SpeedButton3Click();
    form.OpenFontFile(font);
    test::Part<QSlider>(form, "Zoom")->setValue(4);
    Select(form, "0xC4");
    tour::Settle();
    Shoot("reopened.png", form);
    form.Document().MarkSaved();
    return 0;
}
