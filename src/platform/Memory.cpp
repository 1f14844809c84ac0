#include "platform/Memory.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace kalligon {

namespace {

// From this size on, a buffer that is written whole anyway is placed on huge pages.
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kHugeBufferMin = 2 * kHugePage;

}  // namespace

std::uint8_t* AllocateBuffer(std::size_t size, TBufferFill fill) {
    if (fill == TBufferFill::Zeroed) {
        // calloc hands out fresh pages without writing them: bytes never touched cost nothing.
        return static_cast<std::uint8_t*>(std::calloc(size, 1));
    }
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (size >= kHugeBufferMin) {
        const std::size_t rounded = (size + kHugePage - 1) / kHugePage * kHugePage;
        void* buffer = std::aligned_alloc(kHugePage, rounded);
        if (buffer != nullptr) {
            // Only a hint: where the kernel declines, the buffer works with small pages.
            ::madvise(buffer, rounded, MADV_HUGEPAGE);
        }
        return static_cast<std::uint8_t*>(buffer);
    }
#endif
    return static_cast<std::uint8_t*>(std::malloc(size));
}

void FreeBuffer(std::uint8_t* buffer) {
    std::free(buffer);
}

}  // namespace kalligon
