// libFuzzer entry points (clang -fsanitize=fuzzer); pick one with -DKALLIGON_FUZZ_FONT.
#include "FuzzTargets.h"
#include "platform/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
#ifdef KALLIGON_FUZZ_FONT
        kalligon::fuzz::FontBytes(data, size);
#else
        kalligon::fuzz::PcxBytes(data, size);
#endif
    } catch (const kalligon::Exception&) {
    }
    return 0;
}
