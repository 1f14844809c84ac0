#pragma once
// A font file opened through FreeType, from a file or from bytes in memory, and the installed
// fonts as fontconfig knows them. FreeType's own types stay inside FontFace.cpp.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Exceptions.h"

namespace kalligon::generate {

// A font that cannot be opened or drawn, a family that is not installed, options that make no
// font: the message says which and names the file or family.
class EGenerate : public Exception {
public:
    using Exception::Exception;
};

// A number in capital hex digits, at least `least` of them.
std::string HexDigits(std::uint32_t value, std::size_t least);
// "U+00E9": a code point as messages name it (at least four hex digits).
std::string CodePointName(char32_t code);

// One glyph as FreeType draws it at the face's size: the coverage of each pixel (0 none, 255
// full; 1-bit pictures give 0 and 255 only), placed relative to the pen on the baseline.
struct TGlyphImage {
    std::int32_t Left = 0;  // column of the first pixel, right of the pen
    std::int32_t Top = 0;   // rows from the baseline up to the top edge of the first row
    std::int32_t Width = 0;
    std::int32_t Rows = 0;
    std::int32_t Advance = 0;            // the pen's move in whole pixels (FreeType's, rounded)
    std::vector<std::uint8_t> Coverage;  // Rows x Width, top row first
};

// The face's lines at the size chosen, in whole pixels.
struct TFaceMetrics {
    std::int32_t Ascender = 0;   // above the baseline
    std::int32_t Descender = 0;  // below it (positive)
    std::int32_t LineHeight = 0;
};

class TFontFace {
public:
    // Opens the font file `fileName`. Raises EFOpenError when it cannot be read, EGenerate
    // "<file>: not a font file FreeType reads" when it is no font.
    static TFontFace Open(const std::string& fileName);
    // The same on a file's bytes; `name` stands for the font in messages. Face 0 of a
    // collection.
    static TFontFace FromBytes(std::vector<std::uint8_t> bytes, const std::string& name);

    TFontFace(TFontFace&&) noexcept;
    TFontFace& operator=(TFontFace&&) noexcept;
    ~TFontFace();

    const std::string& Name() const;  // the file or name it was opened as
    std::string FamilyName() const;   // family and style, as the font names them
    bool Scalable() const;            // outlines (any size) rather than bitmap strikes only
    // The pixel sizes of the bitmap strikes, smallest first (none for most outline fonts).
    std::vector<std::int32_t> StrikeSizes() const;

    // Sets the em size to `pixels` (FT_Set_Pixel_Sizes(0, pixels)). A bitmap-only font needs a
    // strike of that size: EGenerate names the sizes it has.
    void SetPixelSize(std::int32_t pixels);
    TFaceMetrics Metrics() const;
    // Whether the font has a glyph for the code point (not the missing-glyph box).
    bool HasGlyph(char32_t code) const;
    // The glyph drawn at the size set, 1-bit (FreeType's monochrome rendering and hinting) or
    // anti-aliased. Raises EGenerate when FreeType cannot draw it or it is unreasonably large
    // for the size.
    TGlyphImage Render(char32_t code, bool mono) const;
    // The glyph's advance as Render gives it, without drawing it (0 when it cannot be loaded).
    std::int32_t Advance(char32_t code, bool mono) const;

private:
    struct TImpl;
    explicit TFontFace(std::unique_ptr<TImpl> impl);
    std::unique_ptr<TImpl> FImpl;
};

// The file of the installed font fontconfig chooses for `pattern` ("DejaVu Sans",
// "DejaVu Sans:bold"). Raises EGenerate "no installed font family matches '<pattern>'" when the
// family it names is not installed (fontconfig would give some other font instead).
std::string FindInstalledFont(const std::string& pattern);

// The families installed, sorted, each once.
std::vector<std::string> InstalledFamilies();

}  // namespace kalligon::generate
