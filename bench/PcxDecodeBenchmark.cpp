// Decoding speed of the PCX reader, with Google Benchmark:
//
//     kalligon_benchmark_pcx_decode [--benchmark_filter=REGEX]
//
// Each case builds one picture in memory and loads it again and again as opening a font does
// (TPCX::LoadFromStream: the bytes copied, the header and palette read, the pixels decoded into
// a new raster). Pictures: font-like strips (colour 0 with glyph strokes, runs as in real
// fonts) in every depth and plane layout the reader shows, random noise (the worst case for
// run-length coding), and one 8192 x 8192 picture of 64 MiB. Throughput is raster bytes a
// second.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "pcx/Pcx.h"
#include "pcx/PcxEncoder.h"
#include "platform/Streams.h"
#include "raster/Image.h"

namespace {

using namespace kalligon;
using Bytes = std::vector<std::uint8_t>;

enum class Content { Font, Noise };

struct Depth {
    std::uint8_t bitsPerPixel;
    std::uint8_t planes;
};

// Palette indices (or colour numbers) top line first: a font strip or noise.
std::vector<std::uint8_t> Picture(int width, int height, Content content, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height, 0);
    if (content == Content::Noise) {
        for (std::uint8_t& p : pixels) {
            p = static_cast<std::uint8_t>(random());
        }
        return pixels;
    }
    // Glyphs 6 to 20 pixels wide with 1 to 3 pixels between them: stems, bars and a diagonal
    // in one colour, each with a darker edge on its right.
    for (int left = 1; left < width;) {
        const int glyph = 6 + static_cast<int>(random() % 15);
        const auto colour = static_cast<std::uint8_t>(1 + random() % 254);
        const int top = 1 + static_cast<int>(random() % 4);
        const int bottom = height - 1 - static_cast<int>(random() % 4);
        const auto put = [&](int x, int y, std::uint8_t value) {
            if (x >= 0 && x < width && y >= 0 && y < height) {
                pixels[static_cast<std::size_t>(y) * width + x] = value;
            }
        };
        for (int y = top; y < bottom; ++y) {
            for (int x : {left, left + 1, left + glyph - 2}) {
                put(x, y, colour);
                put(x + 1, y, static_cast<std::uint8_t>(colour / 2));
            }
            put(left + (y - top) * glyph / height, y, colour);
        }
        for (int x = left; x < left + glyph; ++x) {
            put(x, top, colour);
            put(x, (top + bottom) / 2, colour);
        }
        left += glyph + 1 + static_cast<int>(random() % 3);
    }
    return pixels;
}

// The plane lines of one picture line in the file's layout.
std::vector<Bytes> PlaneLines(const std::uint8_t* pixels, int width, Depth depth,
                              std::size_t bytesPerLine) {
    std::vector<Bytes> lines(depth.planes, Bytes(bytesPerLine, 0));
    for (int x = 0; x < width; ++x) {
        const std::uint8_t p = pixels[x];
        if (depth.planes == 3) {  // red, green, blue
            lines[0][x] = p;
            lines[1][x] = static_cast<std::uint8_t>(p * 3);
            lines[2][x] = static_cast<std::uint8_t>(255 - p);
        } else if (depth.planes == 4) {
            for (int plane = 0; plane < 4; ++plane) {
                lines[plane][x / 8] |= static_cast<std::uint8_t>(((p >> plane) & 1) << (7 - x % 8));
            }
        } else if (depth.bitsPerPixel == 24) {  // blue, green, red
            lines[0][3 * x] = static_cast<std::uint8_t>(255 - p);
            lines[0][3 * x + 1] = static_cast<std::uint8_t>(p * 3);
            lines[0][3 * x + 2] = p;
        } else if (depth.bitsPerPixel == 8) {
            lines[0][x] = p;
        } else if (depth.bitsPerPixel == 4) {
            lines[0][x / 2] |= static_cast<std::uint8_t>((p & 15) << (x % 2 == 0 ? 4 : 0));
        } else {
            lines[0][x / 8] |= static_cast<std::uint8_t>((p & 1) << (7 - x % 8));
        }
    }
    return lines;
}

// A complete PCX file: header, each plane line run-length coded on its own, palette block.
Bytes PcxFile(int width, int height, Depth depth, Content content) {
    const std::size_t pixelBytes = (static_cast<std::size_t>(width) * depth.bitsPerPixel + 7) / 8;
    const std::size_t bytesPerLine = pixelBytes + pixelBytes % 2;
    TPCXEncoder coder;
    Bytes header(kPCXHeaderSize, 0);
    header[0] = kPCXManufacturer;
    header[1] = 5;
    header[2] = 1;
    header[3] = depth.bitsPerPixel;
    header[8] = static_cast<std::uint8_t>(width - 1);
    header[9] = static_cast<std::uint8_t>((width - 1) >> 8);
    header[10] = static_cast<std::uint8_t>(height - 1);
    header[11] = static_cast<std::uint8_t>((height - 1) >> 8);
    header[65] = depth.planes;
    header[66] = static_cast<std::uint8_t>(bytesPerLine);
    header[67] = static_cast<std::uint8_t>(bytesPerLine >> 8);
    coder.Stream.WriteBuffer(header.data(), header.size());

    const std::vector<std::uint8_t> pixels = Picture(width, height, content, 1);
    for (int y = 0; y < height; ++y) {
        for (const Bytes& line : PlaneLines(pixels.data() + static_cast<std::size_t>(y) * width,
                                            width, depth, bytesPerLine)) {
            for (std::uint8_t b : line) {
                coder.PutByte(b);
            }
            coder.FlushRun();
        }
    }
    if (depth.bitsPerPixel == 8 && depth.planes == 1) {
        Bytes palette(769, 0);
        palette[0] = kPCXPaletteMarker;
        for (std::size_t i = 1; i < palette.size(); ++i) {
            palette[i] = static_cast<std::uint8_t>(i * 7);
        }
        coder.Stream.WriteBuffer(palette.data(), palette.size());
    }
    return coder.Stream.Bytes();
}

void BM_Decode(benchmark::State& state, int width, int height, Depth depth, Content content) {
    TMemoryStream file;
    const Bytes bytes = PcxFile(width, height, depth, content);
    file.WriteBuffer(bytes.data(), bytes.size());
    TPCX pcx;
    pcx.LoadFromStream(file);
    if (pcx.Empty()) {
        state.SkipWithError("the picture was not decoded");
        return;
    }
    for (auto _ : state) {
        pcx.LoadFromStream(file);
        benchmark::DoNotOptimize(pcx.Data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * pcx.DataSize());
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}

constexpr Depth k1x1{1, 1}, k4x1{4, 1}, k1x4{1, 4}, k8x1{8, 1}, k24x1{24, 1}, k8x3{8, 3};

BENCHMARK_CAPTURE(BM_Decode, font1, 16384, 64, k1x1, Content::Font);
BENCHMARK_CAPTURE(BM_Decode, font4, 8192, 64, k4x1, Content::Font);
BENCHMARK_CAPTURE(BM_Decode, font4_planes, 8192, 64, k1x4, Content::Font);
BENCHMARK_CAPTURE(BM_Decode, font8, 16384, 64, k8x1, Content::Font);
BENCHMARK_CAPTURE(BM_Decode, font8_wide, 65000, 32, k8x1, Content::Font);
BENCHMARK_CAPTURE(BM_Decode, font24, 8192, 64, k24x1, Content::Font);
BENCHMARK_CAPTURE(BM_Decode, font24_planes, 8192, 64, k8x3, Content::Font);
BENCHMARK_CAPTURE(BM_Decode, noise8, 16384, 64, k8x1, Content::Noise);
BENCHMARK_CAPTURE(BM_Decode, noise24_planes, 8192, 64, k8x3, Content::Noise);
BENCHMARK_CAPTURE(BM_Decode, huge8, 8192, 8192, k8x1, Content::Font)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
