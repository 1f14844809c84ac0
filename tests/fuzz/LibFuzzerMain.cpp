// libFuzzer entry point for the target named by KALLIGON_FUZZ_TARGET (see FuzzTargets.h).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzTargets.h"
#include "platform/Exceptions.h"

#if KALLIGON_FUZZ_QT
#include <QCoreApplication>
#endif

namespace {

kalligon::fuzz::TTarget Find(std::string_view name) {
    for (const auto& target : kalligon::fuzz::kCoreTargets) {
        if (target.Name == name) {
            return target.Run;
        }
    }
#if KALLIGON_FUZZ_QT
    for (const auto& target : kalligon::fuzz::kQtTargets) {
        if (target.Name == name) {
            return target.Run;
        }
    }
#endif
    std::fprintf(stderr, "no fuzz target named %s\n", std::string(name).c_str());
    std::abort();
}

const kalligon::fuzz::TTarget kRun = Find(KALLIGON_FUZZ_TARGET);

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
#if KALLIGON_FUZZ_QT
    // Qt finds its image format plugins (GIF) through the application object.
    static QCoreApplication app(*argc, *argv);
#else
    (void)argc;
    (void)argv;
#endif
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        kRun(data, size);
    } catch (const kalligon::Exception&) {
        // the program's own answer to a damaged file
    }
    return 0;
}
