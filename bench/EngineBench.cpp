// The engine module's speed: drawing preview text, reading a definition, and the font doctor on
// large texts. Run by hand: build with -DKALLIGON_BUILD_BENCH=ON, then
//   nice -n 10 build/.../bench/kalligon_bench_engine
#include <benchmark/benchmark.h>

#include <string>

#include "doctor/EditorReading.h"
#include "engine/EngineDraw.h"
#include "doctor/FontDoctor.h"

namespace {

using namespace kalligon::engine;

// The [Def] section the fonts below share: 8 by 12 cells, 16 colours, variable widths; each
// builder appends its own [Map] after it.
const std::string kDef =
    "[Def]\r\nSize = 8,12\r\nSpacing = 1,0\r\nColors = 16\r\nOffset = 0,0\r\nType = Variable\r\n";

// A million map lines, 90 characters each mapped many times over.
std::string MillionLineFont() {
    std::string font = kDef + "[Map]\r\n";
    // Each line maps one character byte, 33 + i % 90, so 90 characters each appear about 11,111
    // times; starts are (i * 3) % 3990 with width 3, so the last possible cell (3987 to 3990)
    // still lies inside the 4000-wide picture the checks below are given.
    for (int i = 0; i < 1000000; ++i) {
        font += static_cast<char>(33 + i % 90);
        font += " " + std::to_string((i * 3) % 3990) + " 3\r\n";
    }
    return font;
}

// A variable font of `count` characters, 8 columns each: ASCII first, then hex codes from
// U+4E00 up.
std::string VariableFont(int count) {
    std::string text = kDef + "[Map]\r\n";
    for (int i = 0; i < count; ++i) {
        // The same code mapping as Sample uses, so every sampled character is in the map: 0x21 to
        // 0x7E for the first 94, then 0x4E00 + i, so i = 94 gives 0x4E5E.
        const int code = i < 94 ? 0x21 + i : 0x4E00 + i;
        char line[64];
        // Starts wrap at 16000, the strip's width: with 2000 characters the last, i = 1999, starts
        // at 15992 and its 7 columns end at 15999.
        std::snprintf(line, sizeof line, "0x%X %d 7\r\n", code, (i * 8) % 16000);
        text += line;
    }
    return text;
}

// The UTF-8 text of `count` characters of that font, cycling through it.
std::string Sample(int fontSize, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        // Stepping by 37, which shares no factor with 2000, visits every character of a
        // 2000-character font once in the first 2000 samples.
        const int k = (i * 37) % fontSize;
        const char32_t code = k < 94 ? 0x21 + k : 0x4E00 + k;
        if (code < 0x80) {
            text += static_cast<char>(code);
        } else {
            // Codes from 0x4E5E to 0x55CF all need three UTF-8 bytes; 0x4E5E becomes 0xE4, 0xB9,
            // 0x9E.
            text += static_cast<char>(0xE0 | (code >> 12));
            text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return text;
}

TEnginePicture Strip(int width, int height) {
    TEnginePicture picture;
    picture.Width = width;
    picture.Height = height;
    picture.Pixels.resize(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < picture.Pixels.size(); ++i) {
        // Every ninth byte is 0 and the rest cycle through 240 to 255.
        picture.Pixels[i] = static_cast<std::uint8_t>(i % 9 == 0 ? 0 : 240 + i % 16);
    }
    return picture;
}

// The preview's work after an edit: read the definition again, then draw the sample.
void BM_ReadAndDraw200CharsWith2000CharFont(benchmark::State& state) {
    const std::string font = VariableFont(2000);
    const std::string text = Sample(2000, 200);
    const TEnginePicture picture = Strip(16000, 12);
    for (auto _ : state) {
        // The definition is read inside the loop, so the time covers reading and drawing; the next
        // benchmark reads once outside its loop, and the difference between the two is the
        // reading's cost.
        const TEngineFont engine = ReadEngineFont(font);
        const TTextRaster raster = DrawText(engine, picture, text, {0, TAlign::Left, 2});
        benchmark::DoNotOptimize(raster.Pixels.data());
    }
}
BENCHMARK(BM_ReadAndDraw200CharsWith2000CharFont)->Unit(benchmark::kMicrosecond);

void BM_Draw200CharsWith2000CharFont(benchmark::State& state) {
    const TEngineFont engine = ReadEngineFont(VariableFont(2000));
    const std::string text = Sample(2000, 200);
    const TEnginePicture picture = Strip(16000, 12);
    for (auto _ : state) {
        const TTextRaster raster = DrawText(engine, picture, text, {0, TAlign::Left, 2});
        benchmark::DoNotOptimize(raster.Pixels.data());
    }
}
BENCHMARK(BM_Draw200CharsWith2000CharFont)->Unit(benchmark::kMicrosecond);

// The doctor on a 2,000-character font: what the editor's findings panel runs after an edit.
void BM_Check2000CharFont(benchmark::State& state) {
    const std::string font = VariableFont(2000);
    const TEnginePicture picture = Strip(16000, 12);
    for (auto _ : state) {
        // The picture's width, height and pixels go along, so the checks have the strip itself to
        // read.
        benchmark::DoNotOptimize(
            DiagnoseDefinition(font, {picture.Width, picture.Height, &picture}).size());
    }
}
BENCHMARK(BM_Check2000CharFont)->Unit(benchmark::kMillisecond);

void BM_Check20000BadDefLines(benchmark::State& state) {
    std::string font = "[Def]\r\n";
    for (int i = 0; i < 20000; ++i) {
        // Twenty thousand Size lines, each with a height of "x", then a single map line; no
        // picture facts are given.
        font += "Size = " + std::to_string(i) + ",x\r\n";
    }
    font += "[Map]\r\nA 0 8\r\n";
    for (auto _ : state) {
        benchmark::DoNotOptimize(DiagnoseDefinition(font, {}).size());
    }
}
BENCHMARK(BM_Check20000BadDefLines)->Unit(benchmark::kMillisecond);

void BM_CheckMillionMapLines(benchmark::State& state) {
    const std::string font = MillionLineFont();
    for (auto _ : state) {
        // The picture's size goes along without pixels; Iterations(3) keeps the run short, as each
        // iteration goes through a million lines.
        benchmark::DoNotOptimize(DiagnoseDefinition(font, {4000, 12, nullptr}).size());
    }
}
BENCHMARK(BM_CheckMillionMapLines)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Check80000OverlappingCharacters(benchmark::State& state) {
    std::string font = kDef + "[Map]\r\n";
    for (int i = 0; i < 80000; ++i) {
        char line[64];
        // Starts repeat every 3000 with widths 5 to 11, so about 27 characters share each start
        // and their cells overlap.
        std::snprintf(line, sizeof line, "0x%X %d %d\r\n", i, i % 3000, 5 + i % 7);
        font += line;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(DiagnoseDefinition(font, {4000, 12, nullptr}).size());
    }
}
BENCHMARK(BM_Check80000OverlappingCharacters)->Unit(benchmark::kMillisecond);

void BM_EditorReadingMillionMapLines(benchmark::State& state) {
    const std::string font = MillionLineFont();
    for (auto _ : state) {
        // The million-line text read three ways, each the same text: the editor's reading here,
        // ParseDefinition below, and the engine's reader last.
        benchmark::DoNotOptimize(ReadDefinition(font).Model.FChars.Count());
    }
}
BENCHMARK(BM_EditorReadingMillionMapLines)->Unit(benchmark::kMillisecond)->Iterations(3);

// For comparison: the editor's own reading of the whole text in one call.
void BM_ParseDefinitionMillionMapLines(benchmark::State& state) {
    const std::string font = MillionLineFont();
    kalligon::TStringList lines;
    // The text is split into lines once, before the loop, so only ParseDefinition is timed.
    lines.SetText(font);
    for (auto _ : state) {
        kalligon::TFontModel model;
        model.ParseDefinition(lines);
        benchmark::DoNotOptimize(model.FChars.Count());
    }
}
BENCHMARK(BM_ParseDefinitionMillionMapLines)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EngineReadingMillionMapLines(benchmark::State& state) {
    const std::string font = MillionLineFont();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadEngineFont(font).MapLines.size());
    }
}
BENCHMARK(BM_EngineReadingMillionMapLines)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
