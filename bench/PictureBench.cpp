// Big pictures in the editor, driven through the real main window on Qt's offscreen platform:
//   - opening a 16384 x 16384 font of 4,000 characters (written by this program first);
//   - importing a 16384 x 16384 picture 10 times: the memory held afterwards against one picture;
//   - undo and redo of an import;
//   - the first paint of a 7040 x 480 font's window against a minimal Qt window's, in the same run.
// Each time is taken RUNS times; the median and the spread (lowest .. highest) are printed.
//
//     kalligon_bench_pictures [RUNS]      (default 5)

#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QUndoStack>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/Fnt.h"
#include "pcx/Pcx.h"
#include "raster/Bitmap.h"
#include "ui/FontDocument.h"
#include "ui/MainForm.h"

namespace {

using namespace kalligon;
using Clock = std::chrono::steady_clock;

constexpr std::int32_t kHugeSide = 16384;
constexpr int kHugeCharacters = 4000;
constexpr int kImports = 10;

// Resident memory of the process now, in bytes.
double ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    double pages = 0;
    double resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// Processor time of the process so far (user and system), in milliseconds.
double CpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double Mib(double bytes) {
    return bytes / (1024.0 * 1024.0);
}

struct TFigures {
    std::vector<double> Ms;

    void Print(const char* what) const {
        std::vector<double> sorted = Ms;
        std::sort(sorted.begin(), sorted.end());
        const double median = sorted.size() % 2 != 0
                                  ? sorted[sorted.size() / 2]
                                  : (sorted[sorted.size() / 2 - 1] + sorted[sorted.size() / 2]) / 2;
        std::printf("%-44s median %9.1f ms   spread %9.1f .. %9.1f ms   (%zu runs)\n", what, median,
                    sorted.front(), sorted.back(), sorted.size());
    }
    double Median() const {
        std::vector<double> sorted = Ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
};

double Time(const std::function<void()>& work) {
    const Clock::time_point start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A font strip: cells of `cell` columns, mostly background, strokes of colour; `seed` varies it.
// Its PCX bytes are a few per cent of its raster, as a real font's.
void StripPicture(TPCX& picture, std::int32_t width, std::int32_t height, int cell, int seed) {
    TBitmap bitmap(width, height, 8);
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* row = bitmap.ScanLine(y);
        for (std::int32_t x = 0; x < width; ++x) {
            const int inCell = x % cell;
            // Mostly background, as a font's picture is: strokes on one row in 16.
            const bool ink = inCell < (cell + 1) / 2 && (y + seed) % 16 == 5;
            row[x] = ink ? static_cast<std::uint8_t>(1 + (x / cell + seed) % 254) : 0;
        }
    }
    std::vector<TPaletteEntry> palette(256);
    for (int i = 0; i < 256; ++i) {
        palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i),
                                                static_cast<std::uint8_t>(255 - i),
                                                static_cast<std::uint8_t>(i * 3)};
    }
    bitmap.SetPalette(std::move(palette));
    picture.Assign(bitmap);
}

// A variable-width font of `characters` cells `cell` columns wide over `picture`.
void WriteFont(const std::string& path, TPCX& picture, int characters, int cell) {
    std::string text = "[Def]\r\nSize = " + std::to_string(cell) + "," +
                       std::to_string(picture.Height()) +
                       "\r\nSpacing = 1,0\r\nColors = 256\r\nOffset = 0,0\r\nType = variable\r\n"
                       "\r\n[Map]\r\n";
    for (int i = 0; i < characters; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "0x%X %d %d\r\n", 0x21 + i, i * cell, cell - 1);
        text += line;
    }
    TFNT font;
    font.FPCX.Swap(picture);
    font.FDefinition.SetText(text);
    font.SaveToFile(path);
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "kalligon-bench-pictures";
    std::filesystem::create_directories(folder);
    const std::string hugeFont = (folder / "huge.fnt").string();
    const std::string hugePicture = (folder / "huge.pcx").string();
    const std::string wideFont = (folder / "wide.fnt").string();
    if (!std::filesystem::exists(hugeFont) || !std::filesystem::exists(hugePicture) ||
        !std::filesystem::exists(wideFont)) {
        std::printf("writing the fonts in %s ...\n", folder.string().c_str());
        std::fflush(stdout);
        {
            TPCX picture;
            StripPicture(picture, kHugeSide, kHugeSide, kHugeSide / kHugeCharacters, 0);
            WriteFont(hugeFont, picture, kHugeCharacters, kHugeSide / kHugeCharacters);
        }
        {
            TPCX picture;
            StripPicture(picture, kHugeSide, kHugeSide, 8, 5);
            picture.SaveToFile(hugePicture);
            std::printf("the imported picture: %.1f MiB of PCX bytes\n",
                        Mib(static_cast<double>(picture.PCXData().Bytes().size())));
        }
        {
            TPCX picture;
            StripPicture(picture, 7040, 480, 74, 1);
            WriteFont(wideFont, picture, 95, 74);
        }
    }
    const double onePicture = static_cast<double>(kHugeSide) * kHugeSide;

    // Opening the big font.
    {
        auto form = std::make_unique<TMainForm>();
        form->resize(1280, 800);
        form->show();
        QApplication::processEvents();
        TFigures open;
        TFigures openCpu;  // the process's own work, without the waits of a loaded machine
        for (int run = 0; run < runs; ++run) {
            const double cpu = CpuMs();
            open.Ms.push_back(Time([&] {
                form->OpenFontFile(QString::fromStdString(hugeFont));
                QApplication::processEvents();
            }));
            openCpu.Ms.push_back(CpuMs() - cpu);
        }
        open.Print("open 16384x16384, 4,000 characters");
        openCpu.Print("  of which processor time");

        // Imports of the big picture: what the history keeps.
        const double before = ResidentBytes();
        TFigures import;
        for (int i = 0; i < kImports; ++i) {
            import.Ms.push_back(Time([&] {
                TPCX picture;
            picture.LoadFromFile(hugePicture);
            form->Document().ReplacePicture(std::move(picture));
            QApplication::processEvents();
        }));
    }
    const double after = ResidentBytes();
    import.Print("import 16384x16384 picture");
    std::printf(
        "%-44s %9.1f MiB more than before the imports = %.2f x one picture "
        "(%.0f MiB)\n",
        "memory after 10 imports", Mib(after - before), (after - before) / onePicture,
        Mib(onePicture));
    std::printf("%-44s %9.1f MiB resident = %.2f x one picture\n", "", Mib(after),
                after / onePicture);

    TFigures undo;
    TFigures redo;
    TFigures undoCpu;
    TFigures redoCpu;
    for (int run = 0; run < runs; ++run) {
        double cpu = CpuMs();
        undo.Ms.push_back(Time([&] {
            form->Document().History().undo();
            QApplication::processEvents();
        }));
        undoCpu.Ms.push_back(CpuMs() - cpu);
        cpu = CpuMs();
        redo.Ms.push_back(Time([&] {
            form->Document().History().redo();
            QApplication::processEvents();
        }));
        redoCpu.Ms.push_back(CpuMs() - cpu);
    }
    undo.Print("undo of an import");
    undoCpu.Print("  of which processor time");
    redo.Print("redo of an import");
    redoCpu.Print("  of which processor time");
    form->Document().History().clear();
}

// First paint: the window with the widest real-sized font against a minimal window.
TFigures fontWindow;
TFigures minimal;
for (int run = 0; run < runs; ++run) {
    {
        TMainForm form;
        form.resize(1280, 800);
        form.OpenFontFile(QString::fromStdString(wideFont));
        fontWindow.Ms.push_back(Time([&] {
            form.show();
            QApplication::processEvents();
            form.repaint();
        }));
    }
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(new QLabel(QStringLiteral("Kalligon"), &window));
        window.resize(1280, 800);
        minimal.Ms.push_back(Time([&] {
            window.show();
            QApplication::processEvents();
            window.repaint();
        }));
    }
}
fontWindow.Print("first paint, 7040x480 font window");
minimal.Print("first paint, minimal Qt window");
std::printf("%-44s %9.2f x\n", "ratio (medians)", fontWindow.Median() / minimal.Median());
return 0;
}
