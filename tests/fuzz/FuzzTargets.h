#pragma once
// Entry points that feed arbitrary bytes to the readers. Each must return normally or raise one
// of the program's own errors (kalligon::Exception); anything else - a crash, a sanitizer
// report, a hang, a huge allocation - is a fault. Built into a deterministic test over mutated
// fixtures, and into libFuzzer targets when the compiler is clang.

#include <cstddef>
#include <cstdint>

namespace kalligon::fuzz {

// The bytes as a PCX file: load, hand the raster over as a bitmap, save the bytes back.
void PcxBytes(const std::uint8_t* data, std::size_t size);

// The bytes as a font file: load, run the font doctor, draw a preview and slice the picture as
// the game engine's view does, parse the definition text, compose it again, save.
void FontBytes(const std::uint8_t* data, std::size_t size);

}  // namespace kalligon::fuzz
