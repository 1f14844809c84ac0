// The font doctor on the largest pictures a font holds: the first check of a picture (which
// makes its tables) and a re-check after an edit of the definition (which reads only the
// text), each beside the baseline of one pass over the picture's bytes ("vs_pass": the
// check's time over the pass's). Run by hand: build with -DKALLIGON_BUILD_BENCH=ON, then
//   nice -n 10 build/.../bench/kalligon_bench_doctor
// Targets: a re-check under 50 ms on 16384 x 16384 with 4,000 characters, under 16 ms on
// 65000 x 32 with 2,000.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineDraw.h"
#include "doctor/FontDoctor.h"

namespace {

using namespace kalligon::engine;

struct TSize {
    std::int32_t Width;
    std::int32_t Height;
    int Characters;
};
constexpr TSize kSizes[] = {{16384, 16384, 4000}, {65000, 32, 2000}};

// A picture of `size` in the banks' colours with transparent gaps, as a font's strip is: no
// colour below the banks, so that a check reads every pixel to know it.
const TEnginePicture& Picture(const TSize& size) {
    static std::unique_ptr<TEnginePicture> picture;
    if (!picture || picture->Width != size.Width || picture->Height != size.Height) {
        picture.reset();
        picture = std::make_unique<TEnginePicture>();
        picture->Width = size.Width;
        picture->Height = size.Height;
        picture->Pixels.resize(static_cast<std::size_t>(size.Width) * size.Height);
        for (std::size_t i = 0; i < picture->Pixels.size(); ++i) {
            picture->Pixels[i] = static_cast<std::uint8_t>(i % 9 == 0 ? 0 : 240 + i % 16);
        }
    }
    return *picture;
}

// A variable font of `size.Characters` characters side by side across the picture, in banks of
// 16 colours; `edit` changes the width of one character, as typing a width does.
std::string Font(const TSize& size, int edit) {
    std::string text = "[Def]\r\nSize = 8," + std::to_string(size.Height) +
                       "\r\nSpacing = 1,0\r\nColors = 16\r\nOffset = 0,0\r\nType = Variable\r\n"
                       "[Map]\r\n";
    const int cell = size.Width / size.Characters;
    for (int i = 0; i < size.Characters; ++i) {
        const int code = i < 94 ? 0x21 + i : 0x4E00 + i;
        const int width = cell - 1 - (i == size.Characters / 2 ? edit % 2 : 0);
        char line[64];
        std::snprintf(line, sizeof line, "0x%X %d %d\r\n", code, i * cell, width);
        text += line;
    }
    return text;
}

TPictureFacts Facts(const TEnginePicture& picture) {
    TPictureFacts facts;
    facts.Width = picture.Width;
    facts.Height = picture.Height;
    facts.Pixels = &picture;
    facts.State = TPictureState::PCX;
    facts.BitsPerPixel = 8;
    facts.Planes = 1;
    facts.BytesPerLine = picture.Width;
    return facts;
}

// One pass over the picture's bytes: every byte read once, OR-ed together.
std::uint8_t Pass(const TEnginePicture& picture) {
    std::uint8_t any = 0;
    for (std::int32_t y = 0; y < picture.Height; ++y) {
        const std::uint8_t* row = picture.Row(y);
        for (std::int32_t x = 0; x < picture.Width; ++x) {
            any |= row[x];
        }
    }
    return any;
}

// The median of a few passes, in seconds.
double PassSeconds(const TEnginePicture& picture) {
    std::vector<double> times;
    for (int k = 0; k < 5; ++k) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(Pass(picture));
        times.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void SetRatio(benchmark::State& state, double pass, double total) {
    state.counters["pass_ms"] = pass * 1e3;
    state.counters["vs_pass"] =
        benchmark::Counter(total / pass / static_cast<double>(state.iterations()));
}

void BM_PicturePass(benchmark::State& state) {
    const TEnginePicture& picture = Picture(kSizes[state.range(0)]);
    for (auto _ : state) {
        benchmark::DoNotOptimize(Pass(picture));
    }
}

// A new doctor each time: the picture's tables made, then the text checked.
void BM_FirstCheck(benchmark::State& state) {
    const TSize& size = kSizes[state.range(0)];
    const TEnginePicture& picture = Picture(size);
    const TPictureFacts facts = Facts(picture);
    const std::string text = Font(size, 0);
    const double pass = PassSeconds(picture);
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        TFontDoctor doctor;
        benchmark::DoNotOptimize(doctor.Check(text, facts).size());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    SetRatio(state, pass, total);
}

// The doctor of the open font after an edit of one character's width.
void BM_Recheck(benchmark::State& state) {
    const TSize& size = kSizes[state.range(0)];
    const TEnginePicture& picture = Picture(size);
    const TPictureFacts facts = Facts(picture);
    const std::string texts[] = {Font(size, 0), Font(size, 1)};
    const double pass = PassSeconds(picture);
    TFontDoctor doctor;
    doctor.Check(texts[0], facts);
    int edit = 0;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(doctor.Check(texts[++edit % 2], facts).size());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    SetRatio(state, pass, total);
}

// Each size: the pass, the first check, the re-check; 0 is 16384 x 16384, 1 is 65000 x 32.
void Sizes(benchmark::internal::Benchmark* bench) {
    bench->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5);
}
BENCHMARK(BM_PicturePass)->Apply(Sizes);
BENCHMARK(BM_FirstCheck)->Apply(Sizes);
BENCHMARK(BM_Recheck)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
