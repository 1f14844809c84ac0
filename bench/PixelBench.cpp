// The pixel tools in the real main window, offscreen, on a 65000 x 32 strip with 2,000
// characters: the CPU time of a 100-pixel pencil stroke (the press, 99 moves and the release,
// and everything they set off until the window is idle again: the repaint of the stroke, the
// preview once the stroke settles), of its undo and redo, beside the CPU time of one
// whole-window repaint in the same run; and the memory each stroke's step holds, beside its
// rectangle and the picture.
//
//     kalligon_bench_pixels [REPEATS]          (default 9)
//
// Each row: the action, its runs, median and spread (min, max) in milliseconds of CPU time, and
// the median as a multiple of the repaint's.

#include <time.h>

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QSlider>
#include <QTimer>
#include <QUndoStack>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ActionTiming.h"
#include "document/Fnt.h"
#include "document/FontModel.h"
#include "pcx/Pcx.h"
#include "raster/Bitmap.h"
#include "ui/ImageView.h"
#include "ui/MainForm.h"
#include "ui/PictureView.h"
#include "ui/PixelSteps.h"
#include "ui/PixelTools.h"

namespace {

using namespace kalligon;
using namespace kalligon::bench;

constexpr int kWidth = 65000;
constexpr int kHeight = 32;
constexpr int kChars = 2000;
constexpr int kCell = 32;
constexpr int kStroke = 100;  // pixels

// A variable font: 2,000 cells of 32 columns, each with a small glyph of its own colour.
void WriteFont(const std::string& path) {
    TBitmap picture(kWidth, kHeight, 8);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const int cell = x / kCell;
            const int inCell = x % kCell;
            const bool ink = inCell > 2 && inCell < kCell - 3 && y > 3 && y < kHeight - 4 &&
                             (inCell + y + cell) % 3 != 0;
            picture.SetPixelIndex(x, y, ink ? static_cast<std::uint8_t>(1 + cell % 200) : 0);
        }
    }
    std::vector<TPaletteEntry> palette(256);
    for (int i = 0; i < 256; ++i) {
        palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i),
                                                static_cast<std::uint8_t>(255 - i),
                                                static_cast<std::uint8_t>(i * 5)};
    }
    picture.SetPalette(palette);
    TFNT font;
    font.FPCX.Assign(picture);
    TFontModel model;
    model.New();
    model.FChars.Clear();
    model.FCharWidth = kCell;
    model.FCharHeight = kHeight;
    model.FFontType = TFontType::Variable;
    for (int i = 0; i < kChars; ++i) {
        model.FChars.Add(TfntChar{"g" + std::to_string(i), i * kCell, kCell});
    }
    model.ComposeDefinition(font.FDefinition);
    font.SaveToFile(path);
}

void Mouse(QWidget* image, QEvent::Type type, int x, int y, int zoom) {
    const QPointF at(x * zoom + zoom / 2, y * zoom + zoom / 2);
    QMouseEvent event(
        type, at, image->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(image, &event);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int repeats = argc > 1 ? std::max(3, std::atoi(argv[1])) : 9;
    const std::string path =
        (std::filesystem::temp_directory_path() / "kalligon-bench-pixels.fnt").string();
    WriteFont(path);
    std::printf("%d x %d, %d characters: a %d-pixel pencil stroke\n", kWidth, kHeight, kChars,
                kStroke);

    TMainForm window;
    window.resize(1280, 800);
    window.show();
    Settle(200);
    window.OpenFontFile(QString::fromStdString(path));
    Settle(kSettleMs);
    auto* zoom = window.findChild<QSlider*>(QStringLiteral("Zoom"));
    zoom->setValue(8);
    Settle(kSettleMs);
    auto* view = window.findChild<TPictureView*>(QStringLiteral("ScrollBox1"));
    auto* tools = window.findChild<TPixelTools*>(QStringLiteral("PixelTools"));
    QWidget* image = view->Image1;
    const int z = view->Zoom();
    tools->SetTool(TPixelTool::Pencil);
    QUndoStack& history = window.Document().History();

    gIdleMs = 0;
    gIdleMs = Measure(repeats, [](int) {}).Median();
    const TSamples repaint = Measure(repeats, [&](int) { window.repaint(); });
    const double baseline = repaint.Median();
    Row("whole-window repaint", repaint, baseline);
    std::printf("  (idle settle loop: %.2f ms a sample, taken off)\n", gIdleMs);

    // Each stroke: 100 pixels, one a move, rising one row every 25 (a stroke's rectangle of
    // 100 x 4), at a place of its own.
    TSamples moves;
    const auto stroke = [&](int i) {
        tools->SetDrawingColour(1 + i % 200);
        const int x0 = 2 + (i % 6) * 2;
        const int y0 = 4 + i % 20;
        Mouse(image, QEvent::MouseButtonPress, x0, y0, z);
        for (int step = 1; step < kStroke; ++step) {
            Mouse(image, QEvent::MouseMove, x0 + step, y0 + step / 25, z);
        }
        Mouse(image, QEvent::MouseButtonRelease, x0 + kStroke - 1, y0 + (kStroke - 1) / 25, z);
    };
    const TSamples strokes = Measure(repeats, stroke);
    Row("100-pixel pencil stroke", strokes, baseline);
    // The moves alone, without the settling: what each mouse event costs as it comes.
    {
        Settle(50);
        const double before = CpuMs();
        Mouse(image, QEvent::MouseButtonPress, 3, 10, z);
        for (int step = 1; step < kStroke; ++step) {
            const double at = CpuMs();
            Mouse(image, QEvent::MouseMove, 3 + step, 10, z);
            moves.Ms.push_back(CpuMs() - at);
        }
        Mouse(image, QEvent::MouseButtonRelease, 3 + kStroke - 1, 10, z);
        std::printf("  %-28s      %9.2f ms for the press, moves and release\n",
                    "stroke events only (no settle)", CpuMs() - before);
        Settle(kSettleMs);
        Row("one move of the stroke", moves, baseline);
    }
    const int strokeCount = history.count();
    Row("undo a stroke", Measure(repeats, [&](int) { history.undo(); }), baseline);
    Row("redo a stroke", Measure(repeats, [&](int) { history.redo(); }), baseline);

    // Memory: what each step holds against its rectangle.
    std::printf("  undo memory per stroke (%d strokes):\n", strokeCount);
    for (int i = 0; i < std::min(strokeCount, 3); ++i) {
        const auto* step = dynamic_cast<const TPixelStep*>(history.command(i));
        if (step == nullptr) {
            continue;
        }
        const TPixelRect& rect = step->Patch().Rect;
        std::printf("    step %d: rectangle %d x %d = %zu pixels, %zu bytes held (%.2f a pixel)\n",
                    i, rect.Width, rect.Height, rect.Area(), step->Patch().Bytes(),
                    static_cast<double>(step->Patch().Bytes()) / static_cast<double>(rect.Area()));
    }
    std::printf("    the picture: %d pixels\n", kWidth * kHeight);

    // The bytes the font would save: encoded once after edits, kept until the next edit.
    {
        const double before = CpuMs();
        const std::size_t size = window.Fnt().FPCX.PCXData().Bytes().size();
        std::printf("  %-28s      %9.2f ms (%zu bytes)\n", "encode the edited picture (save)",
                    CpuMs() - before, size);
    }
    window.Document().MarkSaved();  // closes without the save question
    window.close();
    std::filesystem::remove(path);
    return 0;
}
