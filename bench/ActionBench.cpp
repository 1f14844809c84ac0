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

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ui/CharGrid.h"
#include "ui/FindingsPanel.h"
#include "ui/GlyphMarker.h"
#include "ui/MainForm.h"

namespace {

using namespace kalligon;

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

double CpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Lets the window finish what an action set off: events, single-shot timers (a settle delay of
// up to `settleMs`), repaints. The loop sleeps while idle, so waiting costs next to no CPU time.
void Settle(int settleMs) {
    QEventLoop loop;
    QTimer::singleShot(settleMs, &loop, &QEventLoop::quit);
    loop.exec();
    QApplication::processEvents();
}

struct TSamples {
    std::vector<double> Ms;
    double Median() const {
        std::vector<double> sorted = Ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
    double Min() const { return *std::min_element(Ms.begin(), Ms.end()); }
    double Max() const { return *std::max_element(Ms.begin(), Ms.end()); }
};

// The findings panel, whose checks of a long text or a large picture run on a thread of its own:
// their processor time is not the window's, and is shown on a row of its own.
TFindingsPanel* gFindings = nullptr;
double DoctorMs() {
    return gFindings == nullptr ? 0.0 : static_cast<double>(gFindings->BackgroundCpuNs()) / 1e6;
}
TSamples gDoctorSamples;  // per sample, the doctor's time on its thread

constexpr int kSettleMs = 400;
// The CPU time the settle loop itself takes when nothing happens, taken off every sample.
double gIdleMs = 0;

// KALLIGON_BENCH_ONLY=word,...: only the actions whose name holds one of the words are timed
// (for a profiler run on one action); the others are left out.
bool Wanted(const char* what) {
    const char* only = std::getenv("KALLIGON_BENCH_ONLY");
    if (only == nullptr || *only == 0) {
        return true;
    }
    std::string words = only;
    for (std::size_t from = 0; from <= words.size();) {
        const std::size_t comma = std::min(words.find(',', from), words.size());
        const std::string word = words.substr(from, comma - from);
        if (!word.empty() && std::string(what).find(word) != std::string::npos) {
            return true;
        }
        from = comma + 1;
    }
    return false;
}

TSamples Measure(int repeats, const std::function<void(int)>& action) {
    TSamples samples;
    for (int i = 0; i < repeats; ++i) {
        Settle(50);
        const double before = CpuMs();
        const double doctorBefore = DoctorMs();
        action(i);
        Settle(kSettleMs);
        if (gFindings != nullptr) {
            gFindings->WaitForFindings();  // no check spills into the next sample
        }
        const double doctor = DoctorMs() - doctorBefore;
        gDoctorSamples.Ms.push_back(doctor);
        samples.Ms.push_back(std::max(0.0, CpuMs() - before - doctor - gIdleMs));
    }
    return samples;
}

void Row(const char* what, const TSamples& samples, double baseline) {
    std::printf("  %-28s %3zu  median %9.2f ms  (min %9.2f, max %9.2f)  x%.1f repaint\n", what,
                samples.Ms.size(), samples.Median(), samples.Min(), samples.Max(),
                samples.Median() / baseline);
    std::fflush(stdout);
}

void Time(const char* what, int repeats, double baseline, const std::function<void(int)>& action) {
    if (Wanted(what)) {
        Row(what, Measure(repeats, action), baseline);
    }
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
