#pragma once
// The pixel codings of SFF version 2 sprites, decoded the way the game engine decodes them
// (doc/sff-v2.md): the output always has `pixels` bytes; the input is read with the engine's
// tolerance, its last byte standing for everything past the end. Where the engine would loop
// for ever or read before the first pixel, ESffError is raised instead.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/Exceptions.h"

namespace kalligon::sff {

class ESffError : public Exception {
public:
    using Exception::Exception;
};

// Format 2: a byte 0x40..0x7F starts a run (its low 6 bits the length) of the byte after it;
// any other byte is one pixel.
std::vector<std::uint8_t> DecodeRle8(std::span<const std::uint8_t> data, std::size_t pixels);
// Format 3: runs of 5-bit colours, a run length and a count of packed runs after each one.
std::vector<std::uint8_t> DecodeRle5(std::span<const std::uint8_t> data, std::size_t pixels);
// Format 4: a flag byte before every eight items; an item is a run of a 5-bit colour or a copy
// of earlier pixels.
std::vector<std::uint8_t> DecodeLz5(std::span<const std::uint8_t> data, std::size_t pixels);

// Format 2, written: runs of 2 to 63 equal bytes as a run, single bytes 0x40..0x7F as runs of
// one, every other byte as itself.
std::vector<std::uint8_t> EncodeRle8(std::span<const std::uint8_t> pixels);

}  // namespace kalligon::sff
