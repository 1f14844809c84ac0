// Mutated real files through the readers, with a fixed seed so a failure always comes back.
// Each mutation is one of the damages files really suffer: bytes flipped, the file cut short,
// header fields set to their extremes.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#if KALLIGON_FUZZ_QT
#include <QCoreApplication>
#endif

#include "FuzzTargets.h"
#include "TestFiles.h"
#include "platform/Exceptions.h"

namespace kalligon {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The files of a folder of tests/data/fixtures ("pcx"), or of tests/data ("../palettes").
std::vector<fs::path> Fixtures(const char* folder) {
    std::vector<fs::path> files;
    for (const auto& entry :
         fs::directory_iterator(fs::path(KALLIGON_TEST_DATA) / "fixtures" / folder)) {
        files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// `headerEnd` bytes at the start are where the size fields live; they are hit more often.
Bytes Mutate(Bytes bytes, std::mt19937& random, std::size_t headerEnd) {
    const int kind = static_cast<int>(random() % 4);
    if (bytes.empty()) {
        return bytes;
    }
    auto at = [&](std::size_t limit) { return random() % std::min(limit, bytes.size()); };
    switch (kind) {
        case 0:  // a few random bytes anywhere
            for (int i = 0, n = 1 + static_cast<int>(random() % 8); i < n; ++i) {
                bytes[at(bytes.size())] = static_cast<std::uint8_t>(random());
            }
            break;
        case 1:  // cut short
            bytes.resize(at(bytes.size()));
            break;
        case 2: {  // a header byte at an extreme
            const std::uint8_t extremes[] = {0x00, 0x01, 0x7F, 0x80, 0xFF};
            bytes[at(headerEnd)] = extremes[random() % 5];
            break;
        }
        default:  // a header word at an extreme
        {
            const std::size_t i = at(headerEnd) & ~std::size_t{1};
            const std::uint16_t extremes[] = {0x0000, 0x0001, 0x7FFF, 0x8000, 0xFFFF};
            const std::uint16_t v = extremes[random() % 5];
            bytes[i] = static_cast<std::uint8_t>(v);
            if (i + 1 < bytes.size()) {
                bytes[i + 1] = static_cast<std::uint8_t>(v >> 8);
            }
            break;
        }
    }
    return bytes;
}

void RunMutations(const char* folder, std::size_t headerEnd, int rounds,
                  void (*target)(const std::uint8_t*, std::size_t)) {
    std::mt19937 random(20261212);
    for (const fs::path& file : Fixtures(folder)) {
        const Bytes original = test::ReadBytes(file);
        for (int round = 0; round < rounds; ++round) {
            Bytes bytes = original;
            for (int i = 0, n = 1 + static_cast<int>(random() % 3); i < n; ++i) {
                bytes = Mutate(std::move(bytes), random, headerEnd);
            }
            try {
                target(bytes.data(), bytes.size());
            } catch (const Exception&) {
                // The program's own errors are expected answers to damaged files.
            } catch (const std::exception& e) {
                ADD_FAILURE() << file.filename() << " round " << round << ": " << e.what();
                return;
            }
        }
    }
}

TEST(Fuzz, DamagedPcxFilesNeverCrashAndKeepTheirBytes) {
    RunMutations("pcx", 128, 1500, fuzz::PcxBytes);
}

TEST(Fuzz, DamagedPalettesAndRecolouredPicturesKeepTheirPromises) {
    RunMutations("../palettes", 16, 300, fuzz::PaletteBytes);
    RunMutations("pcx", 128, 300, fuzz::PaletteBytes);
}

TEST(Fuzz, DamagedFontFilesNeverCrash) {
    RunMutations("fonts", 64 + 128, 600, fuzz::FontBytes);
}

TEST(Fuzz, DamagedSpriteFilesNeverCrash) {
    std::mt19937 random(20261213);
    for (const char* name : {"default-3x5.sff", "default-3x5-bold.sff"}) {
        const Bytes original = test::ReadBytes(fs::path(KALLIGON_TEST_DATA) / "v2" / name);
        for (int round = 0; round < 400; ++round) {
            Bytes bytes = original;
            for (int i = 0, n = 1 + static_cast<int>(random() % 3); i < n; ++i) {
                // The header, the palette table and the first sprite headers.
                bytes = Mutate(std::move(bytes), random, 512 + 16 + 28 * 8);
            }
            try {
                fuzz::SffBytes(bytes.data(), bytes.size());
            } catch (const Exception&) {
            } catch (const std::exception& e) {
                ADD_FAILURE() << name << " round " << round << ": " << e.what();
                return;
            }
        }
    }
}

TEST(Fuzz, EmptyAndTinyInputs) {
    const std::uint8_t bytes[] = {10, 5, 1, 8};
    for (std::size_t n = 0; n <= sizeof bytes; ++n) {
        EXPECT_NO_THROW(fuzz::PcxBytes(bytes, n));
        EXPECT_NO_THROW(fuzz::FontBytes(bytes, n));
    }
}

std::vector<fuzz::TNamedTarget> AllTargets() {
    std::vector<fuzz::TNamedTarget> targets(std::begin(fuzz::kCoreTargets),
                                            std::end(fuzz::kCoreTargets));
#if KALLIGON_FUZZ_QT
    targets.insert(targets.end(), std::begin(fuzz::kQtTargets), std::end(fuzz::kQtTargets));
#endif
    return targets;
}

// Runs `file` through `target`; only the program's own errors may come out.
void Replay(const fuzz::TNamedTarget& target, const fs::path& file) {
    const Bytes bytes = test::ReadBytes(file);
    try {
        target.Run(bytes.data(), bytes.size());
    } catch (const Exception&) {
    } catch (const std::exception& e) {
        ADD_FAILURE() << target.Name << " on " << file << ": " << e.what();
    }
}

std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    if (fs::is_directory(folder)) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.is_regular_file()) {
                files.push_back(entry.path());
            }
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Bounds on one replayed input, far above what any of them needs on a loaded machine (a few
// MiB and well under a second each) and far below what the faults they once showed took (the
// fuzzer's 1 s, gigabytes): CPU time, so that a busy machine does not count, and the growth of
// the peak resident memory, under sanitizers too.
constexpr double kReplayCpuSeconds = 25;
constexpr long kReplayMemoryKiB = 768L * 1024;

// What a replay in a child process reports back.
struct TReplayReport {
    int Outcome = 0;  // 0 done, 1 a foreign exception
    double CpuSeconds = 0;
    long MemoryKiB = 0;  // growth of the peak resident memory
    char Message[200] = {};
};

double CpuSeconds(const rusage& usage) {
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs `file` through `target` in a child process, which a crash only ends, and checks its CPU
// time and memory against the bounds.
void ReplayWithinBounds(const fuzz::TNamedTarget& target, const fs::path& file,
                        double cpuSeconds = kReplayCpuSeconds, long memoryKiB = kReplayMemoryKiB) {
    const Bytes bytes = test::ReadBytes(file);
    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(channel[0]);
        TReplayReport report;
        rusage before{};
        ::getrusage(RUSAGE_SELF, &before);
        try {
            target.Run(bytes.data(), bytes.size());
        } catch (const Exception&) {
        } catch (const std::exception& e) {
            report.Outcome = 1;
            std::snprintf(report.Message, sizeof report.Message, "%s", e.what());
        }
        rusage after{};
        ::getrusage(RUSAGE_SELF, &after);
        report.CpuSeconds = CpuSeconds(after) - CpuSeconds(before);
        report.MemoryKiB = after.ru_maxrss - before.ru_maxrss;
        const bool sent = ::write(channel[1], &report, sizeof report) == sizeof report;
        ::_exit(sent ? 0 : 1);
    }
    ::close(channel[1]);
    TReplayReport report;
    const ssize_t got = ::read(channel[0], &report, sizeof report);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string what = std::string(target.Name) + " on " + file.filename().string();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == sizeof report)
        << what << ": the replay ended abnormally"
        << (WIFSIGNALED(status) ? " (signal " + std::to_string(WTERMSIG(status)) + ")" : "");
    EXPECT_EQ(report.Outcome, 0) << what << ": " << report.Message;
    EXPECT_LT(report.CpuSeconds, cpuSeconds) << what << ": CPU seconds";
    EXPECT_LT(report.MemoryKiB, memoryKiB) << what << ": KiB of resident memory";
}

// Targets that break the bounds, for the test of the replay itself.
std::vector<std::uint8_t> gTouched;  // kept, so that no compiler leaves the pages out
void TouchesMemory(const std::uint8_t*, std::size_t) {
    gTouched.assign(64 << 20, 1);
}
void SpendsTime(const std::uint8_t*, std::size_t) {
    rusage usage{};
    do {
        ::getrusage(RUSAGE_SELF, &usage);
    } while (CpuSeconds(usage) < 0.3);
}
void Crashes(const std::uint8_t*, std::size_t) {
    std::abort();
}
void ThrowsForeign(const std::uint8_t*, std::size_t) {
    throw std::logic_error("a broken promise");
}
const fs::path& AnyInput() {
    static const fs::path file = fs::path(KALLIGON_TEST_DATA) / "fixtures" / "fonts" / "jg.fnt";
    return file;
}

// The replay reports what it bounds: memory, CPU time, a crash, an exception not the program's.
// The bounds here are small, the amounts far from them.
TEST(Fuzz, ReplayReportsInputsBeyondItsBounds) {
    EXPECT_NONFATAL_FAILURE(ReplayWithinBounds({"memory", TouchesMemory}, AnyInput(), 60, 16384),
                            "KiB of resident memory");
    EXPECT_NONFATAL_FAILURE(
        ReplayWithinBounds({"time", SpendsTime}, AnyInput(), 0.05, kReplayMemoryKiB),
        "CPU seconds");
    EXPECT_FATAL_FAILURE(ReplayWithinBounds({"crash", Crashes}, AnyInput()), "ended abnormally");
    EXPECT_NONFATAL_FAILURE(ReplayWithinBounds({"foreign", ThrowsForeign}, AnyInput()),
                            "a broken promise");
    ReplayWithinBounds({"font", fuzz::FontBytes}, AnyInput());  // and nothing for a good input
}

// Every input a fuzzer ever found failing stays in regressions/<target>/ and must keep passing,
// within generous bounds of time and memory.
TEST(Fuzz, SavedRegressionsStayFixed) {
    std::set<std::string> known;
    for (const fuzz::TNamedTarget& target : AllTargets()) {
        known.insert(std::string(target.Name));
        for (const fs::path& file : FilesIn(fs::path(KALLIGON_FUZZ_REGRESSIONS) / target.Name)) {
            ReplayWithinBounds(target, file);
        }
    }
    for (const auto& entry : fs::directory_iterator(KALLIGON_FUZZ_REGRESSIONS)) {
        if (entry.is_directory()) {
            EXPECT_TRUE(known.count(entry.path().filename().string()) != 0 || !KALLIGON_FUZZ_QT)
                << "regressions for a target that does not exist: " << entry.path();
        }
    }
}

// The seeds the fuzzers start from: every real file through every target. Their promises
// (a font's text reads back after composing, an INI value written reads back) hold on them.
TEST(Fuzz, RealFilesPassEveryTarget) {
    std::vector<fs::path> files = Fixtures("fonts");
    for (const fs::path& file : Fixtures("pcx")) {
        files.push_back(file);
    }
    for (const fs::path& file : FilesIn(fs::path(KALLIGON_TEST_DATA) / ".." / ".." / "languages")) {
        files.push_back(file);
    }
    ASSERT_GT(files.size(), 10u);
    for (const fuzz::TNamedTarget& target : AllTargets()) {
        for (const fs::path& file : files) {
            Replay(target, file);
        }
    }
}

}  // namespace
}  // namespace kalligon

#if KALLIGON_FUZZ_QT
// Qt finds its image format plugins (GIF) through the application object.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
#endif
