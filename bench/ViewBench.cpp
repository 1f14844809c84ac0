// How the picture copes with the widest font strips: writes a large font file, opens it the way
// the editor does (TFNT::LoadFromFile, then the image object's raster handed to the display
// bitmap), paints the visible part at 5x and 10x, scrolls across the whole strip, and reports
// times and the process's peak memory.
//
//     kalligon_bench_view [WIDTH [HEIGHT]]      (default 65000 x 32, 8 bits per pixel)

#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QRegion>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "document/Fnt.h"
#include "ui/ImageView.h"

namespace {

using namespace kalligon;
using Clock = std::chrono::steady_clock;

// Little-endian: the low byte goes first; only the low 16 bits of value are written.
void PutU16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    out[at] = static_cast<std::uint8_t>(value);
    out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Writes value as four little-endian bytes starting at `at`; `out` must already be at least at+4
// long.
void PutU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
        out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// Something like a font strip: cells of 8 columns, mostly background, with strokes of colour.
std::uint8_t StripPixel(int x, int y) {
    // About four columns in eleven are ink. Ink colours run from 1 to 254 and change every 8
    // columns; 0 is only background.
    return (x * 7 + y * 3) % 11 < 4 ? static_cast<std::uint8_t>(1 + (x / 8) % 254) : 0;
}

// An 8-bit, one-plane PCX of the strip: header, run-length lines, 256-colour block.
std::vector<std::uint8_t> EncodePcx(int width, int height) {
    // PCX lines hold an even number of bytes: a width of 65001 gives 65002, with the spare byte
    // left 0.
    const int bytesPerLine = width + (width & 1);  // lines of an even number of bytes
    std::vector<std::uint8_t> out(128, 0);
    out[0] = 10;  // manufacturer
    out[1] = 5;   // version: palette block at the end
    out[2] = 1;   // run-length coded
    out[3] = 8;
    // The PCX header keeps the last column and row (Xmax, Ymax), hence width - 1 and height - 1,
    // in 16 bits each.
    PutU16(out, 8, static_cast<std::uint32_t>(width - 1));
    PutU16(out, 10, static_cast<std::uint32_t>(height - 1));
    // Horizontal and vertical resolution, then at 66 the bytes per line and at 68 the palette
    // info.
    PutU16(out, 12, 72);
    PutU16(out, 14, 72);
    out[65] = 1;  // planes
    PutU16(out, 66, static_cast<std::uint32_t>(bytesPerLine));
    PutU16(out, 68, 1);

    // The line buffer includes the padding byte, which stays 0 and is coded like any other byte.
    std::vector<std::uint8_t> line(static_cast<std::size_t>(bytesPerLine), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            line[static_cast<std::size_t>(x)] = StripPixel(x, y);
        }
        for (std::size_t i = 0; i < line.size();) {
            std::size_t run = 1;
            // Runs stop at 63 because the count lives in the low six bits of the 0xC0 marker; a
            // run of 100 zeros is written as 0xFF 0x00 (63) then 0xE5 0x00 (37).
            while (i + run < line.size() && run < 63 && line[i + run] == line[i]) {
                ++run;
            }
            // A single byte of 0xC0 or above must still get a count of 1, or the reader would take
            // it for a run marker.
            if (run > 1 || line[i] >= 0xC0) {
                out.push_back(static_cast<std::uint8_t>(0xC0 | run));
            }
            out.push_back(line[i]);
            i += run;
        }
    }
    // The palette block: a 12 byte, then 256 RGB triples.
    out.push_back(12);
    for (int i = 0; i < 256; ++i) {
        out.push_back(static_cast<std::uint8_t>(i));
        out.push_back(static_cast<std::uint8_t>(255 - i));
        out.push_back(static_cast<std::uint8_t>(i * 5));
    }
    return out;
}

// The font file: 64-byte header, the PCX section, a short definition text.
std::vector<std::uint8_t> MakeFont(int width, int height) {
    // The definition text declares 8 by height cells of the Fixed type and maps three characters.
    const std::vector<std::uint8_t> pcx = EncodePcx(width, height);
    const std::string text = "[Def]\r\nSize = 8," + std::to_string(height) +
                             "\r\nSpacing = 1,0\r\nColors = 255\r\nOffset = 0,0\r\n"
                             "Type = Fixed\r\n[Map]\r\nA\r\nB\r\nC\r\n";
    std::vector<std::uint8_t> font(64, 0);
    const char signature[] = "ElecbyteFnt";
    // sizeof includes the terminating zero, so 12 bytes are copied into the 64-byte header.
    std::copy(signature, signature + sizeof signature, font.begin());
    font[13] = 1;  // version 00 01 00 00
    // The header gives the offset and size of the PCX section (at 64, just after the header) and
    // of the text, which starts right after the PCX.
    PutU32(font, 16, 64);
    PutU32(font, 20, static_cast<std::uint32_t>(pcx.size()));
    PutU32(font, 24, static_cast<std::uint32_t>(64 + pcx.size()));
    PutU32(font, 28, static_cast<std::uint32_t>(text.size()));
    font.insert(font.end(), pcx.begin(), pcx.end());
    font.insert(font.end(), text.begin(), text.end());
    return font;
}

struct TTimes {
    std::vector<double> Ms;
    // Min, Max and Median need at least one sample.
    double Min() const { return *std::min_element(Ms.begin(), Ms.end()); }
    double Max() const { return *std::max_element(Ms.begin(), Ms.end()); }
    double Median() const {
        std::vector<double> sorted = Ms;
        std::sort(sorted.begin(), sorted.end());
        // With an even count this takes the upper of the two middle samples: for 50 runs, the 26th
        // smallest.
        return sorted[sorted.size() / 2];
    }
};

// Times each call of step in wall-clock milliseconds on the steady clock, handing it the run's
// index.
TTimes Repeat(int count, const std::function<void(int)>& step) {
    TTimes times;
    for (int i = 0; i < count; ++i) {
        const auto start = Clock::now();
        step(i);
        times.Ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return times;
}

void Row(const char* what, const TTimes& t) {
    std::printf("%-40s %6zu %10.3f %10.3f %10.3f\n", what, t.Ms.size(), t.Min(), t.Median(),
                t.Max());
}

double PeakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Peak resident size since the process began, never less than any earlier CurrentMiB.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// The second field of /proc/self/statm is the resident size in pages; it is scaled by the page
// size into MiB, and 0 is returned when the file cannot be read.
double CurrentMiB() {
    long pages = 0;
    long resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

double MiB(double bytes) {
    return bytes / (1024.0 * 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    const int width = argc > 1 ? std::atoi(argv[1]) : 65000;
    const int height = argc > 2 ? std::atoi(argv[2]) : 32;
    // The limits keep width - 1 and height - 1 inside the 16-bit PCX header fields.
    if (width < 1 || width > 65535 || height < 1 || height > 65535) {
        std::fprintf(stderr, "usage: %s [WIDTH 1..65535 [HEIGHT 1..65535]]\n", argv[0]);
        return 2;
    }
    // An offscreen platform unless one is chosen, so the benchmark runs without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);

    // The process id in the name keeps concurrent runs from writing the same file.
    const std::filesystem::path fontPath =
        std::filesystem::temp_directory_path() /
        ("kalligon_bench_view_" + std::to_string(getpid()) + ".fnt");
    {
        // The block frees the encoded bytes, and the stream closes at the end of its statement,
        // before the resident baseline is taken.
        const std::vector<std::uint8_t> font = MakeFont(width, height);
        std::ofstream(fontPath, std::ios::binary)
            .write(reinterpret_cast<const char*>(font.data()),
                   static_cast<std::streamsize>(font.size()));
    }
    const double baseMiB = CurrentMiB();

    TImageView view;
    TFNT fnt;
    TTimes load;
    TTimes handOver;
    // Five opens of the same file into the same TFNT and view; each time the load and the
    // hand-over are timed apart by nested one-run Repeats, and open's own sample covers both.
    const TTimes open = Repeat(5, [&](int) {
        load.Ms.push_back(Repeat(1, [&](int) { fnt.LoadFromFile(fontPath.string()); }).Ms[0]);
        handOver.Ms.push_back(Repeat(1, [&](int) {
                                  fnt.FPCX.AssignTo(view.Bitmap());
                                  view.PictureChanged();
                              }).Ms[0]);
    });
    const double openedMiB = CurrentMiB();
    // After the last open, the display bitmap must have the strip's size, or the timings below
    // would not be of this picture.
    if (view.Bitmap().Width() != width || view.Bitmap().Height() != height) {
        std::fprintf(stderr, "the font's picture did not load (%d x %d)\n", view.Bitmap().Width(),
                     view.Bitmap().Height());
        return 1;
    }

    // The visible part of the picture, painted into an image of the viewport's size.
    const QRect viewport(0, 0, 630, 400);
    QImage screen(viewport.size(), QImage::Format_ARGB32_Premultiplied);
    // Renders only the viewport-sized region starting at column `left` of the view into `screen`,
    // as a paint of what a window would show.
    const auto paintVisible = [&](int left) {
        view.render(&screen, QPoint(), QRegion(viewport.translated(left, 0)),
                    QWidget::RenderFlags());
    };
    // The view is sized five times the picture each way for the 5x rows; its first paint is timed
    // apart from the 50 repeats that follow.
    view.resize(width * 5, height * 5);
    const TTimes show5 = Repeat(1, [&](int) { paintVisible(0); });
    const TTimes repaint5 = Repeat(50, [&](int) { paintVisible(0); });
    // The 10x size stays for the scrolling below.
    view.resize(width * 10, height * 10);
    const TTimes repaint10 = Repeat(50, [&](int) { paintVisible(0); });

    // Scrolling as in the window: the view inside a scroll area, shown, scrolled by pages and
    // by small steps; each step ends when the exposed part has been painted.
    QScrollArea area;
    // The scroll area takes over the view widget; takeWidget further down hands it back, so the
    // area's destruction does not delete view, a local.
    area.setWidget(&view);
    area.resize(viewport.size());
    area.show();
    // Lets the first show and layout finish before any scroll is timed.
    QApplication::processEvents();
    QScrollBar* bar = area.horizontalScrollBar();
    const int page = area.viewport()->width();
    // One step per page up to the last position: a maximum of 6000 and a page of 600 give 11
    // steps, the last at 6000.
    const int pages = bar->maximum() / page + 1;
    const TTimes scrollPages = Repeat(pages, [&](int i) {
        bar->setValue(i * page);
        QApplication::processEvents();
    });
    const int steps = 1000;
    const TTimes scrollSteps = Repeat(steps, [&](int i) {
        // Steps of 40 px from the middle cover 40000 px; on a narrower strip the bar clamps values
        // to its maximum, and those steps then scroll nothing.
        bar->setValue(bar->maximum() / 2 + i * 40);
        QApplication::processEvents();
    });
    area.takeWidget();

    // Sizes are read before the file is removed, as file_size needs the file.
    const double rasterBytes = fnt.FPCX.DataSize();
    const double pcxBytes = static_cast<double>(fnt.FPCX.PCXData().Bytes().size());
    const double fileBytes = static_cast<double>(std::filesystem::file_size(fontPath));
    std::filesystem::remove(fontPath);

    std::printf("Kalligon picture benchmark: strip %d x %d, 8 bits per pixel\n\n", width, height);
    std::printf("%-40s %6s %10s %10s %10s\n", "step (times in ms)", "runs", "min", "median", "max");
    Row("open: TFNT load + hand-over to bitmap", open);
    Row("  of which TFNT::LoadFromFile", load);
    Row("  of which TPCX::AssignTo(TDisplayBitmap)", handOver);
    Row("show: first paint of 630x400 at 5x", show5);
    Row("repaint of 630x400 at 5x", repaint5);
    Row("repaint of 630x400 at 10x", repaint10);
    Row("scroll at 10x by a page, per step", scrollPages);
    Row("scroll at 10x by 40 px, per step", scrollSteps);
    std::printf("\nscroll area viewport %d x %d, view %d x %d\n", area.viewport()->width(),
                area.viewport()->height(), view.width(), view.height());
    std::printf("font file                     %10.2f MiB\n", MiB(fileBytes));
    std::printf("PCX bytes kept by TPCX        %10.2f MiB\n", MiB(pcxBytes));
    std::printf("raster (TImage pixel buffer)  %10.2f MiB\n", MiB(rasterBytes));
    // Four bytes a pixel at the view's 10x size, to set beside the 8-bit raster.
    std::printf("an ARGB copy of the view at 10x would take %.2f MiB\n",
                MiB(4.0 * view.width() * view.height()));
    std::printf("resident before open          %10.2f MiB\n", baseMiB);
    std::printf("resident after open           %10.2f MiB\n", openedMiB);
    std::printf("resident at the end           %10.2f MiB\n", CurrentMiB());
    std::printf("peak resident (ru_maxrss)     %10.2f MiB\n", PeakMiB());
    return 0;
}
