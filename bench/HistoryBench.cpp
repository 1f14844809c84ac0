// What the history of edits costs: a font of 2,000 characters takes 10,000 edit steps (moves,
// parameter changes, renames, inserts and deletes, none merging), then every step is undone.
// Reports the time per step both ways and the heap the history holds per step, and checks that
// undoing all of them gives back the font as it was.
//
//     kalligon_bench_history [CHARACTERS [STEPS]]      (default 2000 10000)

#include <malloc.h>

#include <QCoreApplication>
#include <QUndoStack>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "ui/FontDocument.h"

namespace {

using namespace kalligon;
using Clock = std::chrono::steady_clock;

// Counts the heap bytes in use as the allocator reports them: bytes in ordinary allocated blocks
// plus bytes in separately mapped blocks.
std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

double Microseconds(Clock::duration d, int steps) {
    return std::chrono::duration<double, std::micro>(d).count() / steps;
}

// Builds characters side by side, each 8 columns wide, with one-character names cycling through 90
// codes from 33; e.g. i = 95 gives name code 38 at StartX 760.
TFontModel MakeFont(int characters) {
    TFontModel model;
    model.FFontType = TFontType::Variable;
    model.FCharWidth = 8;
    model.FCharHeight = 12;
    for (int i = 0; i < characters; ++i) {
        model.FChars.Add(TfntChar{std::string(1, static_cast<char>(33 + i % 90)), i * 8, 8});
    }
    return model;
}

// Compares the model field by field; this is what decides whether undoing everything gave the
// original back.
bool SameFont(const TFontModel& a, const TFontModel& b) {
    return a.FChars == b.FChars && a.FCharWidth == b.FCharWidth && a.FCharHeight == b.FCharHeight &&
           a.FSpacingX == b.FSpacingX && a.FSpacingY == b.FSpacingY && a.FOffsetX == b.FOffsetX &&
           a.FOffsetY == b.FOffsetY && a.FColors == b.FColors && a.FFontType == b.FFontType;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int characters = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int steps = argc > 2 ? std::atoi(argv[2]) : 10000;
    // Each ten steps insert one character (step 4) and delete one (step 9), so the count stays at
    // characters or characters - 1; with at least 2 it never reaches 0, and next(count) never
    // takes a modulo by zero.
    if (characters < 2 || steps < 1) {
        std::fprintf(stderr, "usage: kalligon_bench_history [CHARACTERS>=2 [STEPS>=1]]\n");
        return 2;
    }

    TFontDocument document;
    const TFontModel original = MakeFont(characters);
    document.Reset(std::make_unique<TFNT>(), original);
    std::uint64_t seed = 12345;
    // A 64-bit linear congruential generator with a fixed seed, so every run makes the same edits;
    // the high bits are taken, then reduced modulo bound.
    auto next = [&seed](int bound) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((seed >> 33) % static_cast<std::uint64_t>(bound));
    };

    // Read just before the edits, so the difference afterwards is what the history added.
    const std::size_t heapBefore = HeapInUse();
    const Clock::time_point start = Clock::now();
    for (int step = 0; step < steps; ++step) {
        const int count = document.Model().FChars.Count();
        const int index = next(count);
        // Two moves, one parameter change, one rename, then an insert or a delete in every five
        // steps.
        switch (step % 5) {
            case 0:
            case 1:
                document.SetPosition(index, next(100000), 1 + next(30));
                break;
            case 2:
                // Step 2 gives width 3 and step 7 gives 8; consecutive parameter steps always set
                // a different width.
                document.SetParameter(TFontParameter::CharWidth, 1 + step % 64);
                break;
            case 3:
                document.RenameChar(index, std::to_string(step));
                break;
            default:
                if (step % 10 == 4) {
                    document.InsertChar(index, TfntChar{"n", step, 5});
                } else {
                    document.DeleteChar(index);
                }
                break;
        }
    }
    const Clock::duration editTime = Clock::now() - start;
    const std::size_t heapAfter = HeapInUse();
    // The number of steps the history holds, not the steps made; it divides the undo time and the
    // heap growth.
    const int held = document.History().count();

    const Clock::time_point undoStart = Clock::now();
    while (document.History().canUndo()) {
        document.History().undo();
    }
    const Clock::duration undoTime = Clock::now() - undoStart;
    const bool restored = SameFont(document.Model(), original);

    std::printf("font: %d characters; %d edit steps, %d held in the history\n", characters, steps,
                held);
    std::printf("edit:  %.2f us per step (%.1f ms in all)\n", Microseconds(editTime, steps),
                std::chrono::duration<double, std::milli>(editTime).count());
    std::printf("undo:  %.2f us per step (%.1f ms in all)\n", Microseconds(undoTime, held),
                std::chrono::duration<double, std::milli>(undoTime).count());
    std::printf("heap held by the history: %.0f bytes per step (%.2f MB in all)\n",
                static_cast<double>(heapAfter - heapBefore) / held,
                static_cast<double>(heapAfter - heapBefore) / (1024.0 * 1024.0));
    std::printf("undone back to the original font: %s\n", restored ? "yes" : "NO");
    // Exit code 1 tells a script that the undo did not restore the font.
    return restored ? 0 : 1;
}
