#pragma once
// Entry points that feed arbitrary bytes to the readers. Each must return normally or raise one
// of the program's own errors (kalligon::Exception); anything else - a crash, a sanitizer
// report, a hang, a huge allocation, a broken promise checked here (std::logic_error) - is a
// fault. Built into a deterministic test over mutated fixtures and the saved regressions, and
// into libFuzzer targets (fuzz_<name>) when the compiler is clang.
//
// kTargets lists every target by name; tests/fuzz/CMakeLists.txt builds one libFuzzer
// executable per name and tests/fuzz/regressions/<name>/ holds the inputs that once failed.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kalligon::fuzz {

using TTarget = void (*)(const std::uint8_t* data, std::size_t size);

// The bytes as a PCX file: load, hand the raster over as a bitmap, save the bytes back.
void PcxBytes(const std::uint8_t* data, std::size_t size);

// The bytes as a font file: load, run the font doctor, draw a preview and slice the picture as
// the game engine's view does, parse the definition text, compose it again, save to memory.
// An untouched save must give the bytes back unchanged.
void FontBytes(const std::uint8_t* data, std::size_t size);

// The bytes as a definition text alone: parse, compose, and check that the composed text
// reads back to itself.
void DefinitionBytes(const std::uint8_t* data, std::size_t size);

// The bytes as an INI or language file: every language text read, then a value written and
// read back.
void IniBytes(const std::uint8_t* data, std::size_t size);

// Targets that need Qt (kalligon-cli's library), built where Qt is found:
// The bytes as a picture file through the reader kalligon-cli and the editor use (GIF only:
// the other formats are Qt's own code).
void GifBytes(const std::uint8_t* data, std::size_t size);
// The bytes as a font file through `kalligon-cli check`'s analysis and `info`'s description.
void CheckBytes(const std::uint8_t* data, std::size_t size);

// The bytes as a definition text read the way the game engine reads it: its doctor, and the
// text drawn from a small fixed strip in its first banks, every alignment and two scales.
void EngineBytes(const std::uint8_t* data, std::size_t size);

// The bytes as a palette file of each format (read, written, read back), and as an 8-bit PCX
// recoloured in its stored bytes (every pixel moved as the map says, the header kept) and given
// its own palette again (unchanged).
void PaletteBytes(const std::uint8_t* data, std::size_t size);
// The bytes as a font file FreeType reads (TrueType, OpenType, bitmap strikes): a few characters
// generated anti-aliased with an outline and 1-bit with a shadow, and stored as a font file.
void FontFaceBytes(const std::uint8_t* data, std::size_t size);
// The bytes as an SFF sprite file: read; when it reads, and its sprites are of a size a fuzzer
// can afford, written again (which must read back to the same sprites and palettes), made a
// version-2 font that draws a text in its first banks, and made a version-1 font.
void SffBytes(const std::uint8_t* data, std::size_t size);

struct TNamedTarget {
    std::string_view Name;
    TTarget Run;
};

inline constexpr TNamedTarget kCoreTargets[] = {
    {"pcx", PcxBytes}, {"font", FontBytes},     {"definition", DefinitionBytes},
    {"ini", IniBytes}, {"engine", EngineBytes}, {"palette", PaletteBytes},
    {"fontface", FontFaceBytes}, {"sff", SffBytes},
};
inline constexpr TNamedTarget kQtTargets[] = {
    {"gif", GifBytes},
    {"check", CheckBytes},
};

}  // namespace kalligon::fuzz
