// What each user action costs in the real main window, offscreen: the CPU time of the action and
// of everything it sets off (events, timers, repaints) until the window is idle again, beside
// the CPU time of one whole-window repaint in the same run. Three fonts the format allows:
//
//   strip  65000 x 32, 2,000 characters (a very wide strip)
//   big    16384 x 16384, 4,000 characters (the largest picture)
//   long   1,000,000 lines in [Map]: 2,000 characters among comment lines (a very long text)
//   chars  1,000,000 characters in a 65000 x 16 strip (a very long table)
//
//     kalligon_bench_actions [strip|big|long|chars|all [REPEATS [MAP-LINES]]]
//                                                             (default all 9 1000000)
//
// Each row: the action, its runs, median and spread (min, max) in milliseconds of CPU time, and
// the median as a multiple of the repaint's. Opening is wall-clock time from the call to the
// window's first idle moment. The font doctor checks a long text or a large picture on a thread
// of its own while the window goes on: that time is not counted in the action's, and is shown
// under the tab switch that sets it off (each sample waits for the check to end).
//
// KALLIGON_BENCH_ONLY=word,... times only the actions whose names hold one of the words.

#include <sys/resource.h>
#include <time.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTimer>
#include <QUndoStack>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ActionTiming.h"
#include "document/DefinitionText.h"
#include "document/Fnt.h"
#include "pcx/Pcx.h"
#include "strip/StripEdits.h"
#include "ui/CharGrid.h"
#include "ui/FindingsPanel.h"
#include "ui/GlyphMarker.h"
#include "ui/MainForm.h"
#include "ui/StripSteps.h"

namespace {

using namespace kalligon;
using namespace kalligon::bench;

void PutU16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    out[at] = static_cast<std::uint8_t>(value);
    out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void PutU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
        out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// An 8-bit run-length PCX: each cell of `cellWidth` columns holds a small glyph in its top
// `inkRows` rows (colour 1 + cell % 200), everything else colour 0.
std::vector<std::uint8_t> EncodePcx(int width, int height, int cellWidth, int inkRows) {
    const int bytesPerLine = width + (width & 1);
    std::vector<std::uint8_t> out(128, 0);
    out[0] = 10;
    out[1] = 5;
    out[2] = 1;
    out[3] = 8;
    PutU16(out, 8, static_cast<std::uint32_t>(width - 1));
    PutU16(out, 10, static_cast<std::uint32_t>(height - 1));
    PutU16(out, 12, 72);
    PutU16(out, 14, 72);
    out[65] = 1;
    PutU16(out, 66, static_cast<std::uint32_t>(bytesPerLine));
    PutU16(out, 68, 1);
    std::vector<std::uint8_t> line(static_cast<std::size_t>(bytesPerLine), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int cell = x / cellWidth;
            const int inCell = x % cellWidth;
            const bool ink =
                y < inkRows && inCell > 0 && inCell < cellWidth - 1 && (inCell + y + cell) % 3 != 0;
            line[static_cast<std::size_t>(x)] = ink ? static_cast<std::uint8_t>(1 + cell % 200) : 0;
        }
        for (std::size_t i = 0; i < line.size();) {
            std::size_t run = 1;
            while (i + run < line.size() && run < 63 && line[i + run] == line[i]) {
                ++run;
            }
            if (run > 1 || line[i] >= 0xC0) {
                out.push_back(static_cast<std::uint8_t>(0xC0 | run));
            }
            out.push_back(line[i]);
            i += run;
        }
    }
    out.push_back(12);
    for (int i = 0; i < 256; ++i) {
        out.push_back(static_cast<std::uint8_t>(i));
        out.push_back(static_cast<std::uint8_t>(255 - i));
        out.push_back(static_cast<std::uint8_t>(i * 5));
    }
    return out;
}

// A variable font: `chars` characters in cells of `cellWidth` columns; glyphs are 0xNN codes
// and then two-byte names so that every line is distinct. `mapLines` above `chars` fills the
// [Map] with comment lines spread between the characters.
void WriteFont(const std::string& path, int width, int height, int cellWidth, int chars,
               int inkRows, int mapLines = 0) {
    const std::vector<std::uint8_t> pcx = EncodePcx(width, height, cellWidth, inkRows);
    std::string text = "[Def]\r\nSize = " + std::to_string(cellWidth) + "," +
                       std::to_string(std::min(height, 64)) +
                       "\r\nSpacing = 1,0\r\nColors = 255\r\nOffset = 0,0\r\nType = Variable\r\n"
                       "[Map]\r\n";
    for (int i = 0; i < chars; ++i) {
        const std::int64_t start = static_cast<std::int64_t>(i) * cellWidth % width;
        char glyph[16];
        if (i < 0x5F) {
            std::snprintf(glyph, sizeof glyph, "0x%02X", 0x21 + i);
        } else {
            std::snprintf(glyph, sizeof glyph, "g%d", i);
        }
        text += std::string(glyph) + " " + std::to_string(start) + " " + std::to_string(cellWidth) +
                "\r\n";
        const int filler = std::max(0, mapLines - chars);
        const int comments = filler / chars + (i < filler % chars ? 1 : 0);
        for (int c = 0; c < comments; ++c) {
            text += "; note " + std::to_string(c) + "\r\n";
        }
    }
    std::vector<std::uint8_t> font(64, 0);
    const char signature[] = "ElecbyteFnt";
    std::copy(signature, signature + sizeof signature, font.begin());
    font[13] = 1;
    PutU32(font, 16, 64);
    PutU32(font, 20, static_cast<std::uint32_t>(pcx.size()));
    PutU32(font, 24, static_cast<std::uint32_t>(64 + pcx.size()));
    PutU32(font, 28, static_cast<std::uint32_t>(text.size()));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(font.data()),
              static_cast<std::streamsize>(font.size()));
    out.write(reinterpret_cast<const char*>(pcx.data()), static_cast<std::streamsize>(pcx.size()));
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void Key(QWidget* widget, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

void Mouse(QWidget* widget, QEvent::Type type, int x) {
    const QPointF local(x, 2);
    QMouseEvent event(type, local, widget->mapToGlobal(local), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

template <typename T>
T* Find(QObject& root, const char* name) {
    T* found = root.findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr) {
        std::fprintf(stderr, "no %s in the window\n", name);
        std::exit(2);
    }
    return found;
}

// Strip edits: a column inserted near the strip's start (every later start moves), a cell widened
// by its key, and the undo of each; then what one insert costs apart from the window (copy of
// the picture, the edit, the PCX encoding with its decoding) and what its step keeps.
void StripRows(TMainForm& window, QTabWidget& tabs, int repeats, double baseline) {
    QUndoStack& history = window.Document().History();
    // What the window does on any change of the picture, the edit left out: the strip edits'
    // floor here.
    Time("picture changed (no edit)", repeats, baseline,
         [&](int) { window.Document().NotifyPictureChanged(); });
    Time("insert a column (strip)", repeats, baseline,
         [&](int) { window.Document().InsertColumns(40, 1); });
    Time("undo the insert", repeats, baseline, [&](int) { history.undo(); });
    // The same with the findings in view instead of the preview.
    tabs.setCurrentIndex(1);
    Settle(kSettleMs);
    Time("picture changed, findings shown", repeats, baseline,
         [&](int) { window.Document().NotifyPictureChanged(); });
    Time("insert, findings shown", repeats, baseline,
         [&](int) { window.Document().InsertColumns(40, 1); });
    Time("undo, findings shown", repeats, baseline, [&](int) { history.undo(); });
    tabs.setCurrentIndex(0);
    Settle(kSettleMs);
    auto* widen = Find<QAction>(window, "WidenRightAction");
    window.CharMapSelectCell(10);
    Time("widen a cell (Alt+Right)", repeats, baseline, [&](int) { widen->trigger(); });
    Time("undo the widening", repeats, baseline, [&](int) { history.undo(); });
    if (!Wanted("insert, document")) {
        return;
    }
    window.Document().InsertColumns(40, 1);
    const auto* step = dynamic_cast<const TStripStep*>(history.command(history.index() - 1));
    const TPCX& picture = window.Fnt().FPCX;
    std::printf("  undo memory of one insert: %zu bytes (picture decoded: %u bytes, file: %zu)\n",
                step != nullptr ? step->HeldBytes() : 0, picture.DataSize(),
                picture.PCXData().Bytes().size());
    TSamples copy, edit, take, encode;
    for (int i = 0; i < repeats; ++i) {
        double at = CpuMs();
        TBitmap bitmap = BitmapFromRaster(picture);
        copy.Ms.push_back(CpuMs() - at);
        TFontModel model;
        model.FFontType = TFontType::Variable;
        model.FChars = window.Model().FChars;
        at = CpuMs();
        InsertColumns(model, bitmap, 40, 1);
        edit.Ms.push_back(CpuMs() - at);
        at = CpuMs();
        TPCX encoded;
        encoded.AssignPixels(bitmap);
        take.Ms.push_back(CpuMs() - at);
        // Paid later, by a save or by the undo that puts the picture aside.
        at = CpuMs();
        encoded.PCXData();
        encode.Ms.push_back(CpuMs() - at);
    }
    // The definition text after the insert: the moved lines in one pass, and written whole.
    TSamples lineByLine, whole, alone;
    for (int i = 0; i < repeats; ++i) {
        TFontModel model = window.Model();
        TDefinitionText text;
        text.Compose(model);
        TBitmap bitmap = BitmapFromRaster(picture);
        const TFontModel before = model;
        InsertColumns(model, bitmap, 40, 1);
        double at = CpuMs();
        std::vector<int> moved;
        for (int c = 0; c < model.FChars.Count(); ++c) {
            if (model.FChars[c].StartX != before.FChars[c].StartX ||
                model.FChars[c].Width != before.FChars[c].Width) {
                moved.push_back(c);
            }
        }
        text.EntriesChanged(model, moved);
        lineByLine.Ms.push_back(CpuMs() - at);
        at = CpuMs();
        text.Compose(model);
        whole.Ms.push_back(CpuMs() - at);
    }
    // The step through a document no window shows.
    {
        TFontDocument document;
        auto fnt = std::make_unique<TFNT>();
        fnt->FPCX.Assign(picture);
        fnt->FDefinition = window.Fnt().FDefinition;
        TFontModel model = window.Model();
        document.Reset(std::move(fnt), std::move(model));
        for (int i = 0; i < repeats; ++i) {
            const double at = CpuMs();
            document.InsertColumns(40, 1);
            alone.Ms.push_back(CpuMs() - at);
        }
    }
    Row("  insert, document alone", alone, baseline);
    Row("  of which: moved lines written", lineByLine, baseline);
    Row("  (the text written whole instead)", whole, baseline);
    Row("  of which: picture copied", copy, baseline);
    Row("  of which: columns moved", edit, baseline);
    Row("  of which: new picture taken", take, baseline);
    Row("  (its PCX encoded, at save or undo)", encode, baseline);
    history.undo();
}

void Run(const char* label, const std::string& path, int repeats) {
    std::printf("%s\n", label);
    TMainForm window;
    window.resize(1280, 800);
    window.show();
    Settle(200);

    const double cpuBefore = CpuMs();
    QElapsedTimer open;
    open.start();
    window.OpenFontFile(QString::fromStdString(path));
    QApplication::processEvents();
    const double openWall = static_cast<double>(open.nsecsElapsed()) / 1e6;
    const double openCpu = CpuMs() - cpuBefore;
    Settle(kSettleMs);

    gIdleMs = 0;
    gIdleMs = Measure(repeats, [](int) {}).Median();
    const TSamples repaint = Measure(repeats, [&](int) { window.repaint(); });
    const double baseline = repaint.Median();
    std::printf("  %-28s        wall %9.2f ms  (cpu %9.2f ms)\n", "open", openWall, openCpu);
    Row("whole-window repaint", repaint, baseline);
    std::printf("  (idle settle loop: %.2f ms a sample, taken off)\n", gIdleMs);

    auto* charMap = Find<TCharTable>(window, "CharMap");
    auto* width = Find<QLineEdit>(window, "CharWidth");
    auto* tabs = Find<QTabWidget>(window, "EngineTabs");
    auto* undo = Find<QAction>(window, "UndoAction");
    auto* redo = Find<QAction>(window, "RedoAction");
    auto* zoomIn = Find<QAction>(window, "ZoomInAction");
    auto* zoomOut = Find<QAction>(window, "ZoomOutAction");
    auto* marker = window.findChild<TGlyphMarker*>();
    gFindings = Find<TFindingsPanel>(window, "Findings");

    Time("select a character", repeats, baseline,
         [&](int i) { charMap->setCurrentCell(0, 3 + i); });
    Time("type a digit in Width", repeats, baseline, [&](int i) {
        width->setFocus();
        width->end(false);
        Key(width, Qt::Key_0 + (i % 10), QString::number(i % 10));
    });
    Time("Enter in Width", repeats, baseline, [&](int) { Key(width, Qt::Key_Return); });
    // Steps of their own (no merging), one for each undo to take back and each redo to repeat.
    for (int i = 0; i < repeats; ++i) {
        window.Document().SetPosition(10 + i, 3 * (10 + i), 2 + i % 3);
    }
    Settle(kSettleMs);
    Time("undo", repeats, baseline, [&](int) { undo->trigger(); });
    Time("redo", repeats, baseline, [&](int) { redo->trigger(); });
    if (marker != nullptr && marker->isVisible()) {
        charMap->setCurrentCell(0, 5);
        Settle(kSettleMs);
        Mouse(marker, QEvent::MouseButtonPress, 1);
        Time("drag step of the marker", repeats, baseline,
             [&](int i) { Mouse(marker, QEvent::MouseMove, 2 + i); });
        Mouse(marker, QEvent::MouseButtonRelease, 2 + repeats);
    }
    Time("zoom in and out", repeats, baseline,
         [&](int i) { (i % 2 == 0 ? zoomIn : zoomOut)->trigger(); });
    gDoctorSamples.Ms.clear();
    Time("tab switch", repeats, baseline,
         [&](int i) { tabs->setCurrentIndex((i + 1) % tabs->count()); });
    if (Wanted("tab switch")) {
        Row("  the doctor, on its thread", gDoctorSamples, baseline);
    }
    if (window.Fnt().FPCX.Width() == 65000 && window.Model().FChars.Count() == 2000) {
        tabs->setCurrentIndex(0);  // the preview, as the window opens
        Settle(kSettleMs);
        StripRows(window, *tabs, repeats, baseline);
    }
    gFindings = nullptr;
    window.Document().MarkSaved();  // closes without the save question
    window.close();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const std::string which = argc > 1 ? argv[1] : "all";
    const int repeats = argc > 2 ? std::max(3, std::atoi(argv[2])) : 9;
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    if (which == "strip" || which == "all") {
        const std::string path = (folder / "kalligon-bench-strip.fnt").string();
        WriteFont(path, 65000, 32, 32, 2000, 32);
        Run("65000 x 32, 2,000 characters", path, repeats);
        std::filesystem::remove(path);
    }
    if (which == "big" || which == "all") {
        const std::string path = (folder / "kalligon-bench-big.fnt").string();
        WriteFont(path, 16384, 16384, 4, 4000, 64);
        Run("16384 x 16384, 4,000 characters", path, repeats);
        std::filesystem::remove(path);
    }
    if (which == "long" || which == "all") {
        const std::string path = (folder / "kalligon-bench-long.fnt").string();
        const int lines = argc > 3 ? std::max(2000, std::atoi(argv[3])) : 1000000;
        WriteFont(path, 65000, 16, 32, 2000, 16, lines);
        Run((std::to_string(lines) + "-line map").c_str(), path, repeats);
        std::filesystem::remove(path);
    }
    if (which == "chars" || which == "all") {
        const std::string path = (folder / "kalligon-bench-chars.fnt").string();
        WriteFont(path, 65000, 16, 32, 1000000, 16);
        Run("65000 x 16, 1,000,000 characters", path, repeats);
        std::filesystem::remove(path);
    }
    return 0;
}
