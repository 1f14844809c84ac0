// The pixel tools photographed: walks the editor through drawing on a font's picture and
// photographs the whole screen at each state with ImageMagick's `import -window root`. Meant for
// an X server of its own:
//
//     xvfb-run -a -s "-screen 0 1280x800x24" sh -c 'twm & kalligon_pixel_tour OUTDIR FONT'
//
// FONT is an 8-bit font (copied into OUTDIR before it is edited). Writes OUTDIR/pencil.png (a
// pixel of a glyph fixed with the pencil at zoom 10 in a colour picked from the glyph, the tools
// bar showing the pencil and the drawing colour), select.png (a glyph selected and dragged
// over its neighbour, before the release) and paste.png (a picture from the clipboard pasted into
// the selected character's cell, its colours mapped to the font's palette). Prints the undo hint at
// each step.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QUndoStack>

#include <cstdio>

#include "TourSupport.h"
#include "WidgetParts.h"
#include "ui/CharGrid.h"
#include "ui/ImageView.h"
#include "ui/MainForm.h"
#include "ui/PictureView.h"
#include "ui/PixelTools.h"

namespace {

using namespace kalligon;

QString OutDir;

void Shoot(const char* name, TMainForm& window) {
    tour::ShootScreen(OutDir, name);
    std::printf("%s: undo \"%s\"\n", name,
                window.Document().History().undoText().toUtf8().constData());
}

// The mouse over picture pixel (x, y) of the view.
void Mouse(TPictureView& view, QEvent::Type type, int x, int y) {
    const int zoom = view.Zoom();
    const QPointF at(x * zoom + zoom / 2, y * zoom + zoom / 2);
    QMouseEvent event(type, at, view.Image1->mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(view.Image1, &event);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: kalligon_pixel_tour OUTDIR FONT\n");
        return 2;
    }
    OutDir = QString::fromLocal8Bit(argv[1]);
    const QString font = QDir(OutDir).filePath(QStringLiteral("pixel-font.fnt"));
    QFile::remove(font);
    QFile::copy(QString::fromLocal8Bit(argv[2]), font);

    TKalligonForms forms = CreateForms();
    TMainForm& form = *forms.MainForm;
    form.resize(1000, 700);
    form.move(0, 0);
    form.show();
    tour::Settle();
    form.OpenFontFile(font);
    test::Part<QSlider>(form, "Zoom")->setValue(10);
    test::Part<TCharGrid>(form, "Panel8")->CharMap->setCurrentCell(0, 1);
    tour::Settle();
    auto& view = *test::Part<TPictureView>(form, "ScrollBox1");
    auto& tools = *test::Part<TPixelTools>(form, "PixelTools");

    // A pixel fixed: the colour picked from the first glyph's yellow, then one pixel of its
    // black hole painted with it.
    tools.ToolAction(TPixelTool::Picker)->trigger();
    Mouse(view, QEvent::MouseButtonPress, 1, 10);
    Mouse(view, QEvent::MouseButtonRelease, 1, 10);
    tools.ToolAction(TPixelTool::Pencil)->trigger();
    Mouse(view, QEvent::MouseButtonPress, 3, 6);
    Mouse(view, QEvent::MouseButtonRelease, 3, 6);
    Mouse(view, QEvent::MouseMove, 4, 8);
    tour::Settle();
    Shoot("pencil.png", form);

    // The second glyph selected and dragged three columns right, caught before the release.
    tools.ToolAction(TPixelTool::Select)->trigger();
    Mouse(view, QEvent::MouseButtonPress, 8, 0);
    Mouse(view, QEvent::MouseMove, 15, 14);
    Mouse(view, QEvent::MouseButtonRelease, 15, 14);
    Mouse(view, QEvent::MouseButtonPress, 10, 5);
    Mouse(view, QEvent::MouseMove, 13, 5);
    tour::Settle();
    Shoot("select.png", form);
    Mouse(view, QEvent::MouseButtonRelease, 13, 5);
    form.UndoClick();
    tools.Select({});

    // A picture of another program, pasted at the selected character's cell.
    QImage picture(4, 6, QImage::Format_ARGB32);
    picture.fill(qRgba(0, 0, 0, 0));
    QPainter painter(&picture);
    painter.setPen(QColor(250, 40, 30));
    painter.drawLine(0, 0, 3, 5);
    painter.setPen(QColor(240, 240, 240));
    painter.drawLine(3, 0, 0, 5);
    painter.end();
    QApplication::clipboard()->setImage(picture);
    test::Part<TCharGrid>(form, "Panel8")->CharMap->setCurrentCell(0, 3);
    test::Part<QAction>(form, "PastePixelsAction")->trigger();
    tour::Settle();
    Shoot("paste.png", form);
    form.Document().MarkSaved();
    return 0;
}
