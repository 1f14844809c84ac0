#pragma once
// Large pixel buffers. A buffer of several MiB costs more in page faults than in the writes
// that fill it: touched 4 KiB at a time, a fresh 64 MiB buffer takes some 16000 faults, each
// zeroing its page. On Linux a large buffer is therefore aligned to 2 MiB and offered to the
// kernel's transparent huge pages (madvise), so that it faults in 2 MiB at a time.

#include <cstddef>
#include <cstdint>

namespace kalligon {

// How a new buffer starts.
enum class TBufferFill {
    Zeroed,         // every byte 0
    Uninitialised,  // the caller writes every byte before anything reads it
};

// A buffer of `size` bytes (size > 0), or nullptr when it cannot be obtained. Give it back with
// FreeBuffer.
std::uint8_t* AllocateBuffer(std::size_t size, TBufferFill fill);
void FreeBuffer(std::uint8_t* buffer);

}  // namespace kalligon
