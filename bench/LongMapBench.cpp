// What one edit costs on a font whose [Map] has a million lines: a width typed, a rename, an
// insert, an undo and a redo, each through TFontDocument, which keeps the definition text up to
// date line by line. For comparison in the same run: the same edit followed by a whole write of
// the text (what every edit cost before), and copying the model once (the baseline).
// Prints per kind of edit the median time and the spread (lowest and highest) in ms, and the
// ratio of the median to the baseline's. Checks that the kept text is the whole write's.
//
//     kalligon_bench_long_map [LINES [ROUNDS]]      (default 1000000 15)

#include <QCoreApplication>
#include <QUndoStack>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/Fnt.h"
#include "document/FontModel.h"
#include "ui/FontDocument.h"

namespace {

using namespace kalligon;
using Clock = std::chrono::steady_clock;

std::string LongMap(int lines) {
    std::string text =
        "; a long map\r\n[Def]\r\nSize = 8,12\r\nSpacing = 1,0\r\nColors = 256\r\n"
        "Offset = 0,0\r\nType = Variable\r\n\r\n[Map]\r\n";
    text.reserve(static_cast<std::size_t>(lines) * 20);
    for (int i = 0; i < lines; ++i) {
        text += "g" + std::to_string(i) + " " + std::to_string(i % 4000 * 8) + " 8";
        text += i % 50 == 0 ? " ; row\r\n" : "\r\n";
    }
    return text;
}

struct TFigures {
    double Median = 0;
    double Low = 0;
    double High = 0;
};

TFigures Figures(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front(), ms.back()};
}

double Ms(Clock::time_point from) {
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 15;
    if (lines < 10 || rounds < 1) {
        std::fprintf(stderr, "usage: kalligon_bench_long_map [LINES>=10 [ROUNDS>=1]]\n");
        return 2;
    }

    TFontModel model;
    model.New();
    {
        TStringList text;
        text.SetText(LongMap(lines));
        model.ParseDefinition(text);
    }
    TFontDocument document;
    Clock::time_point start = Clock::now();
    document.Reset(std::make_unique<TFNT>(), model);
    std::printf("%d map lines; opening (whole write of the text): %.1f ms\n", lines, Ms(start));

    std::uint64_t seed = 977;
    auto next = [&seed](int bound) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((seed >> 33) % static_cast<std::uint64_t>(bound));
    };
    QUndoStack& history = document.History();
    struct TEdit {
        const char* Name;
        std::function<void()> Do;
    };
    const std::vector<TEdit> edits = {
        {"width typed",
         [&] {
             const int i = next(document.Model().FChars.Count());
             const TfntChar& entry = document.Model().FChars[i];
             document.SetPosition(i, entry.StartX, entry.Width + 1 + next(5));
         }},
        {"rename",
         [&] {
             const int i = next(document.Model().FChars.Count());
             document.RenameChar(i, "r" + std::to_string(next(1000000)));
         }},
        {"insert",
         [&] {
             const int i = next(document.Model().FChars.Count());
             document.InsertChar(i, TfntChar{"n" + std::to_string(i), 4, 8});
         }},
        {"undo", [&] { history.undo(); }},
        {"redo", [&] { history.redo(); }},
    };

    std::vector<std::vector<double>> lineByLine(edits.size());
    std::vector<std::vector<double>> whole(edits.size());
    std::vector<double> baseline;
    std::vector<double> viewText;
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t e = 0; e < edits.size(); ++e) {
            // The edit as the editor now makes it.
            start = Clock::now();
            edits[e].Do();
            lineByLine[e].push_back(Ms(start));
            // The same kind of edit followed by a whole write, as every edit was before.
            start = Clock::now();
            edits[e].Do();
            TStringList composed;
            document.Model().ComposeDefinition(composed);
            whole[e].push_back(Ms(start));
        }
        start = Clock::now();
        const TFontModel copy = document.Model();
        baseline.push_back(Ms(start));
        start = Clock::now();
        const std::string text = document.DefinitionLines().Text();
        viewText.push_back(Ms(start));
        if (copy.FChars.Count() == 0 || text.empty()) {
            return 1;
        }
    }

    TStringList check;
    document.Model().ComposeDefinition(check);
    const bool same = check == document.DefinitionLines();

    const TFigures base = Figures(baseline);
    std::printf("baseline, copying the model once: median %.2f ms (%.2f .. %.2f)\n", base.Median,
                base.Low, base.High);
    std::printf("%-12s %28s %32s\n", "edit", "line by line: median (spread)",
                "whole write: median (spread)");
    for (std::size_t e = 0; e < edits.size(); ++e) {
        const TFigures now = Figures(lineByLine[e]);
        const TFigures before = Figures(whole[e]);
        std::printf("%-12s %9.2f ms (%.2f .. %.2f) x%.2f %9.1f ms (%.1f .. %.1f) x%.1f\n",
                    edits[e].Name, now.Median, now.Low, now.High, now.Median / base.Median,
                    before.Median, before.Low, before.High, before.Median / base.Median);
    }
    const TFigures text = Figures(viewText);
    std::printf(
        "the kept text as one string (what the views read): median %.2f ms (%.2f .. %.2f)\n",
        text.Median, text.Low, text.High);
    std::printf("kept text %s the whole write's\n", same ? "is" : "DIFFERS FROM");
    return same ? 0 : 1;
}
