#pragma once
// Timing a piece of work in the benchmarks: one warm run, then 31 timed runs, printed as the
// median and the spread (minimum and maximum) in milliseconds.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace kalligon::bench {

template <class F>
void PrintMedianTime(const char* what, F&& run) {
    constexpr int kRuns = 31;
    run();  // warm
    std::vector<double> ms;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-48s median %7.2f ms  min %7.2f  max %7.2f  (%d runs)\n", what, ms[kRuns / 2],
                ms.front(), ms.back(), kRuns);
}

}  // namespace kalligon::bench
