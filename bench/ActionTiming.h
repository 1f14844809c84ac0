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
#include <functional>
#include <vector>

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

inline constexpr int kSettleMs = 400;
// The CPU time the settle loop itself takes when nothing happens, taken off every sample.
inline double gIdleMs = 0;

inline TSamples Measure(int repeats, const std::function<void(int)>& action) {
    TSamples samples;
    for (int i = 0; i < repeats; ++i) {
        Settle(50);
        const double before = CpuMs();
        action(i);
        Settle(kSettleMs);
        samples.Ms.push_back(std::max(0.0, CpuMs() - before - gIdleMs));
    }
    return samples;
}

inline void Row(const char* what, const TSamples& samples, double baseline) {
    std::printf("  %-28s %3zu  median %9.2f ms  (min %9.2f, max %9.2f)  x%.1f repaint\n", what,
                samples.Ms.size(), samples.Median(), samples.Min(), samples.Max(),
                samples.Median() / baseline);
    std::fflush(stdout);
}

}  // namespace kalligon::bench
