#pragma once
// Timing a user action in the real main window: the CPU time of the action and of everything it
// sets off (events, timers, repaints) until the window is idle again, in median and spread,
// beside a baseline (a whole-window repaint). Shared by the window benchmarks.

#include <time.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "ui/FindingsPanel.h"

namespace kalligon::bench {

inline double CpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Lets the window finish what an action set off: events, single-shot timers (a settle delay of
// up to `settleMs`), repaints. The loop sleeps while idle, so waiting costs next to no CPU time.
inline void Settle(int settleMs) {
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

// The findings panel, whose checks of a long text run on a thread of its own: their processor
// time is not the window's, and is shown on a row of its own. Null: not looked at.
inline kalligon::TFindingsPanel* gFindings = nullptr;
inline double DoctorMs() {
    return gFindings == nullptr ? 0.0 : static_cast<double>(gFindings->BackgroundCpuNs()) / 1e6;
}
inline TSamples gDoctorSamples;  // per sample, the doctor's time on its thread

inline constexpr int kSettleMs = 400;
// The CPU time the settle loop itself takes when nothing happens, taken off every sample.
inline double gIdleMs = 0;

// KALLIGON_BENCH_ONLY=word,...: only the actions whose name holds one of the words are timed
// (for a profiler run on one action); the others are left out.
inline bool Wanted(const char* what) {
    const char* only = std::getenv("KALLIGON_BENCH_ONLY");
    if (only == nullptr || *only == 0) {
        return true;
    }
    const std::string words = only;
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

inline TSamples Measure(int repeats, const std::function<void(int)>& action) {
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

inline void Row(const char* what, const TSamples& samples, double baseline) {
    std::printf("  %-28s %3zu  median %9.2f ms  (min %9.2f, max %9.2f)  x%.1f repaint\n", what,
                samples.Ms.size(), samples.Median(), samples.Min(), samples.Max(),
                samples.Median() / baseline);
    std::fflush(stdout);
}

inline void Time(const char* what, int repeats, double baseline,
                 const std::function<void(int)>& action) {
    if (Wanted(what)) {
        Row(what, Measure(repeats, action), baseline);
    }
}

}  // namespace kalligon::bench
