// The built kalligon-cli on a font whose definition text is 50 MiB of line breaks: each command
// must stay within a peak resident memory of a few times the file, not a multiple of its lines.
// The figure is the child's own maximum resident set size; under the address sanitizer, whose
// shadow memory swells every figure, the test is skipped.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "CliTestUtil.h"

#if defined(__SANITIZE_ADDRESS__)
#define KALLIGON_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KALLIGON_ASAN 1
#endif
#endif

namespace kalligon::testing {
namespace {

#ifdef KALLIGON_ASAN
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

constexpr long kLimitKiB = 400 * 1024;                     // peak resident memory allowed
constexpr rlim_t kAddressSpace = rlim_t{4} << 30;          // a runaway fails instead of swapping
constexpr std::size_t kTextBytes = std::size_t{50} << 20;  // the definition text

struct TMeasured {
    int status = -1;
    long peakKiB = 0;
};

// Runs kalligon-cli ARGS with its output into files of `dir`; its exit status and peak memory.
TMeasured Measure(const ScratchDir& dir, const std::vector<std::string>& args) {
    std::vector<std::string> all = {KALLIGON_CLI};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : all) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    const std::string out = dir / ".out";
    const std::string err = dir / ".err";
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit limit{kAddressSpace, kAddressSpace};
        ::setrlimit(RLIMIT_AS, &limit);
        const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(outFd, 1);
        ::dup2(errFd, 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    TMeasured measured;
    int raw = 0;
    rusage usage{};
    if (child < 0 || ::wait4(child, &raw, 0, &usage) != child) {
        ADD_FAILURE() << "cannot run " << KALLIGON_CLI;
        return measured;
    }
    measured.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    measured.peakKiB = usage.ru_maxrss;
    return measured;
}

std::string Repeat(const std::string& text, std::size_t times) {
    std::string out;
    out.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

std::string AsText(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

TEST(CliMemory, FiftyMebibytesOfLineBreaksStayWithinFourHundredMebibytes) {
    if (kSanitized) {
        GTEST_SKIP() << "the address sanitizer's shadow memory hides what the program takes";
    }
    struct TCase {
        const char* name;
        std::string lineBreak;
        bool withFont;  // a few [Def] and [Map] lines among the empty ones
    };
    const TCase cases[] = {
        {"LF, nothing else", "\n", false},
        {"CR LF, nothing else", "\r\n", false},
        {"LF, around a font", "\n", true},
        {"CR LF, around a font", "\r\n", true},
    };
    ScratchDir dir;
    const std::string font = dir / "big.fnt";
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string& b = c.lineBreak;
        const std::string half = Repeat(b, kTextBytes / b.size() / 2);
        std::string text;
        if (c.withFont) {
            text = "[Def]" + b + "Size = 8,8" + b + "Spacing = 1,0" + b + "Colors = 255" + b +
                   "Offset = 0,0" + b + "Type = Variable" + b + half + "[Map]" + b + "a 0 8" + b +
                   "b 8 8" + b + half + "c 16 8" + b;
        } else {
            text = half + half;
        }
        {
            TFNT fnt;
            fnt.FPCX.Assign(Strip(32, 8));
            fnt.FDefinition.SetText(text);
            fnt.SaveToFile(font);
        }

        const TMeasured set = Measure(dir, {"set", font, "--colors", "200", "-o", dir / "set.fnt"});
        EXPECT_EQ(set.status, 0);
        EXPECT_LE(set.peakKiB, kLimitKiB) << "set";
        {
            // One line changed (or, without one, a [Def] with it added), all others kept.
            std::string expected = text;
            if (c.withFont) {
                expected.replace(expected.find("Colors = 255"), 12, "Colors = 200");
            } else {
                expected += "[Def]" + b + "Colors = 200" + b;
            }
            EXPECT_TRUE(AsText(TextSection(ReadBytes(dir / "set.fnt"))) == expected);
        }

        const TMeasured slice = Measure(dir, {"slice", font, "-o", dir / "slice.fnt"});
        EXPECT_EQ(slice.status, 0);
        EXPECT_LE(slice.peakKiB, kLimitKiB) << "slice";
        {
            // Slicing rewrites the entries' lines in place; a text without any gets its keys
            // after the lines it had.
            const std::string sliced = AsText(TextSection(ReadBytes(dir / "slice.fnt")));
            if (c.withFont) {
                EXPECT_EQ(std::count(sliced.begin(), sliced.end(), '\n'),
                          std::count(text.begin(), text.end(), '\n'));
            } else {
                EXPECT_TRUE(sliced.starts_with(text));
            }
        }

        const TMeasured check = Measure(dir, {"check", font});
        EXPECT_TRUE(check.status == 0 || check.status == 1) << check.status;
        EXPECT_LE(check.peakKiB, kLimitKiB) << "check";

        const TMeasured render = Measure(dir, {"render", font, "abc", "-o", dir / "text.png"});
        // Without a [Def] the engine draws nothing, and render says so.
        EXPECT_EQ(render.status, c.withFont ? 0 : 2);
        EXPECT_LE(render.peakKiB, kLimitKiB) << "render";

        for (const char* name : {"big.fnt", "set.fnt", "slice.fnt", "text.png"}) {
            std::remove((dir / name).c_str());
        }
    }
}

TEST(CliMemory, InfoReadsNoPixelsAndRenderHoldsItsDrawingAboutOnce) {
    if (kSanitized) {
        GTEST_SKIP() << "the address sanitizer's shadow memory hides what the program takes";
    }
    ScratchDir dir;
    // A picture of 64 MiB that its runs store in 2 MiB: decoding it would take all of it.
    constexpr std::int32_t kSide = 8192;
    {
        TFNT fnt;
        TBitmap picture(kSide, kSide, 8);
        picture.SetPalette(std::vector<TPaletteEntry>(256, TPaletteEntry{1, 2, 3}));
        for (std::int32_t y = 0; y < kSide; ++y) {
            std::fill_n(picture.ScanLine(y), kSide, std::uint8_t{1});
        }
        fnt.FPCX.Assign(picture);
        fnt.FDefinition.SetText("[Def]\nSize = 8,8\nType = Variable\n[Map]\na 0 8\n");
        fnt.SaveToFile(dir / "big.fnt");
    }
    const TMeasured info = Measure(dir, {"info", dir / "big.fnt"});
    EXPECT_EQ(info.status, 0);
    EXPECT_LT(info.peakKiB, 32 * 1024) << "info holds the file, no raster";

    // render: its peak above a one-character drawing, against the drawing's raster.
    {
        TFNT fnt;
        fnt.FPCX.Assign(Strip(16, 8));
        fnt.FDefinition.SetText("[Def]\nSize = 8,8\nType = Variable\n[Map]\na 0 8\nb 8 8\n");
        fnt.SaveToFile(dir / "small.fnt");
    }
    const std::string line = Repeat("ab", 500);            // 8000 pixels wide, 32000 at scale 4
    WriteText(dir / "long.txt", Repeat(line + "\n", 50));  // 400 rows, 1600 at scale 4
    const long rasterKiB = 32000L * 1600L / 1024;
    const TMeasured small =
        Measure(dir, {"render", dir / "small.fnt", "a", "-o", dir / "a.png", "--scale", "4"});
    const TMeasured large = Measure(dir, {"render", dir / "small.fnt", "--text-file",
                                          dir / "long.txt", "-o", dir / "b.png", "--scale", "4"});
    EXPECT_EQ(small.status, 0);
    EXPECT_EQ(large.status, 0);
    EXPECT_LE(large.peakKiB - small.peakKiB, rasterKiB * 3 / 2)
        << "render of a " << rasterKiB << " KiB drawing";
}

}  // namespace
}  // namespace kalligon::testing
