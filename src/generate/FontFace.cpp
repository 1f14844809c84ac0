/*
 * Loads a font into memory, opens it with FreeType, and looks up installed fonts through
 * fontconfig. Open reads a file into bytes and passes them to FromBytes. FromBytes starts a
 * separate FreeType library for each face and opens face 0 over those bytes. The hidden TImpl owns
 * the bytes, library and face for the life of the TFontFace. Metrics, Advance and Render work at
 * the size last set by SetPixelSize, and Render also uses that size to bound a glyph. Render turns
 * each FreeType pixel mode into one coverage byte per pixel, top row first.
 */
#include "generate/FontFace.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "platform/Streams.h"
#include "platform/Text.h"

namespace kalligon::generate {

namespace {

// Whole pixels from FreeType's 26.6 fixed point, rounded to the nearest.
std::int32_t RoundPixels(FT_Pos value) {
    // Adding 32 (half of 64) before dropping the six fraction bits rounds to the nearest pixel:
    // 1000 (15.625 px) becomes 1032 >> 6 = 16, and 991 (15.48 px) becomes 1023 >> 6 = 15.
    return static_cast<std::int32_t>((value + 32) >> 6);
}

std::string ErrorText(FT_Error error) {
    const char* text = FT_Error_String(error);
    // FT_Error_String gives null when FreeType was built without error strings, so the number
    // stands in for the text.
    return text != nullptr ? text : "FreeType error " + std::to_string(error);
}

// A glyph larger than this many times the em size (plus a margin for tiny sizes) is a damaged
// font, not a design: refused before its pixels are copied.
constexpr std::int64_t kMaxGlyphEms = 8;
// With a 16-pixel size the limit is 8 * 16 + 64 = 192 pixels for width, rows, offsets and advance.
constexpr std::int64_t kGlyphMargin = 64;

}  // namespace

// Digits are produced from the lowest nibble up, each inserted at the front, and the loop runs
// until the value is used up and at least `least` digits exist. For example, 0xE9 with least 4
// gives "9", "E9", "0E9", "00E9". A value of 0 with least 0 gives an empty string.
std::string HexDigits(std::uint32_t value, std::size_t least) {
    static const char* hex = "0123456789ABCDEF";
    std::string digits;
    for (; value != 0 || digits.size() < least; value >>= 4) {
        digits.insert(digits.begin(), hex[value & 15]);
    }
    return digits;
}

std::string CodePointName(char32_t code) {
    return "U+" + HexDigits(static_cast<std::uint32_t>(code), 4);
}

// FT_New_Memory_Face reads from Bytes without copying them, so Bytes must stay unchanged while
// Face is open. Members are destroyed after the destructor body, so the bytes outlive the face.
struct TFontFace::TImpl {
    std::string Name;
    std::vector<std::uint8_t> Bytes;  // FreeType reads the face from these while it is open
    FT_Library Library = nullptr;
    FT_Face Face = nullptr;
    std::int32_t Pixels = 0;

    // The face belongs to the library, so it is closed first. Either handle may be null when
    // FromBytes failed partway.
    ~TImpl() {
        if (Face != nullptr) {
            FT_Done_Face(Face);
        }
        if (Library != nullptr) {
            FT_Done_FreeType(Library);
        }
    }
};

TFontFace::TFontFace(std::unique_ptr<TImpl> impl) : FImpl(std::move(impl)) {}
// A moved-from TFontFace holds no TImpl, so it can only be destroyed or assigned to.
TFontFace::TFontFace(TFontFace&&) noexcept = default;
TFontFace& TFontFace::operator=(TFontFace&&) noexcept = default;
TFontFace::~TFontFace() = default;

TFontFace TFontFace::Open(const std::string& fileName) {
    TMemoryStream stream;
    stream.LoadFromFile(fileName);
    // Copies the stream's contents into a vector that the face's TImpl will own.
    std::vector<std::uint8_t> bytes(stream.Memory(), stream.Memory() + stream.Bytes().size());
    return FromBytes(std::move(bytes), fileName);
}

TFontFace TFontFace::FromBytes(std::vector<std::uint8_t> bytes, const std::string& name) {
    auto impl = std::make_unique<TImpl>();
    impl->Name = name;
    impl->Bytes = std::move(bytes);
    // Each face has its own FreeType library, so two faces share no FreeType state. If this
    // throws, impl's destructor releases whatever was set up.
    if (const FT_Error error = FT_Init_FreeType(&impl->Library); error != 0) {
        throw EGenerate("FreeType cannot start: " + ErrorText(error));
    }
    const FT_Error error =
        FT_New_Memory_Face(impl->Library, impl->Bytes.data(),
                           static_cast<FT_Long>(impl->Bytes.size()), 0, &impl->Face);
    if (error != 0) {
        // Cleared so the destructor does not close a face that never opened. The library is still
        // released as impl unwinds.
        impl->Face = nullptr;
        throw EGenerate(name + ": not a font file FreeType reads (" + ErrorText(error) + ")");
    }
    return TFontFace(std::move(impl));
}

const std::string& TFontFace::Name() const {
    return FImpl->Name;
}

// Appends the style to the family unless the style is "Regular". For example, "DejaVu Sans" with
// "Bold" gives "DejaVu Sans Bold". With no family name, the result is the style alone.
std::string TFontFace::FamilyName() const {
    const FT_Face face = FImpl->Face;
    std::string name = face->family_name != nullptr ? face->family_name : "";
    if (face->style_name != nullptr && std::string_view(face->style_name) != "Regular") {
        name += std::string(name.empty() ? "" : " ") + face->style_name;
    }
    return name;
}

bool TFontFace::Scalable() const {
    return FT_IS_SCALABLE(FImpl->Face);
}

std::vector<std::int32_t> TFontFace::StrikeSizes() const {
    const FT_Face face = FImpl->Face;
    // The set sorts the sizes and drops duplicates. y_ppem is 26.6 fixed point (832 rounds to 13).
    // When it is 0, the strike's nominal height in pixels is used instead.
    std::set<std::int32_t> sizes;
    for (FT_Int i = 0; i < face->num_fixed_sizes; ++i) {
        const FT_Bitmap_Size& size = face->available_sizes[i];
        sizes.insert(size.y_ppem != 0 ? RoundPixels(size.y_ppem) : size.height);
    }
    return {sizes.begin(), sizes.end()};
}

void TFontFace::SetPixelSize(std::int32_t pixels) {
    // A width of 0 tells FreeType to use the height for both. Pixels changes only on success, so a
    // failed call keeps the previous size.
    const FT_Error error = FT_Set_Pixel_Sizes(FImpl->Face, 0, static_cast<FT_UInt>(pixels));
    if (error == 0) {
        FImpl->Pixels = pixels;
        return;
    }
    // For a bitmap-only font, failure means no strike of that size exists, so the message lists
    // the sizes it does have.
    if (!Scalable()) {
        std::string sizes;
        for (const std::int32_t size : StrikeSizes()) {
            sizes += (sizes.empty() ? "" : ", ") + std::to_string(size);
        }
        throw EGenerate(FImpl->Name + ": a bitmap font without a " + std::to_string(pixels) +
                        "-pixel size; its sizes are " + (sizes.empty() ? "none" : sizes));
    }
    throw EGenerate(FImpl->Name + ": cannot be set to " + std::to_string(pixels) + " pixels (" +
                    ErrorText(error) + ")");
}

TFaceMetrics TFontFace::Metrics() const {
    const FT_Size_Metrics& m = FImpl->Face->size->metrics;
    TFaceMetrics metrics;
    // Outline fonts' metrics are rounded by FreeType's scaling; rounding again changes nothing.
    metrics.Ascender = RoundPixels(m.ascender);
    // FreeType gives the descender as a negative value; the minus sign turns -256 (-4 px) into 4
    // rows below the baseline.
    metrics.Descender = -RoundPixels(m.descender);
    metrics.LineHeight = RoundPixels(m.height);
    return metrics;
}

bool TFontFace::HasGlyph(char32_t code) const {
    // Glyph index 0 is the missing-glyph box, so any other index means the font covers the code
    // point.
    return FT_Get_Char_Index(FImpl->Face, static_cast<FT_ULong>(code)) != 0;
}

std::int32_t TFontFace::Advance(char32_t code, bool mono) const {
    // Uses the same load target as Render, so the hinted advance matches what Render reports.
    // Without FT_LOAD_RENDER, no bitmap is drawn.
    const FT_Int32 flags = mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL;
    if (FT_Load_Char(FImpl->Face, static_cast<FT_ULong>(code), flags) != 0) {
        return 0;
    }
    return RoundPixels(FImpl->Face->glyph->advance.x);
}

TGlyphImage TFontFace::Render(char32_t code, bool mono) const {
    const FT_Face face = FImpl->Face;
    const FT_Int32 flags = FT_LOAD_RENDER | (mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
    const auto fail = [&](const std::string& why) {
        return EGenerate(FImpl->Name + ": the glyph of " + CodePointName(code) + " " + why);
    };
    // FT_LOAD_RENDER leaves the drawn bitmap in the face's glyph slot, where the next load will
    // overwrite it.
    if (const FT_Error error = FT_Load_Char(face, static_cast<FT_ULong>(code), flags); error != 0) {
        throw fail("cannot be drawn (" + ErrorText(error) + ")");
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // Checked before any pixels are copied. With Pixels still 0, the limit uses 1, giving 8 + 64 =
    // 72.
    const std::int64_t limit = kMaxGlyphEms * std::max(FImpl->Pixels, 1) + kGlyphMargin;
    if (bitmap.width > limit || bitmap.rows > limit || std::llabs(slot->bitmap_left) > limit ||
        std::llabs(slot->bitmap_top) > limit || std::llabs(slot->advance.x >> 6) > limit) {
        throw fail("is far too large for its size");
    }
    TGlyphImage image;
    image.Left = slot->bitmap_left;
    image.Top = slot->bitmap_top;
    image.Width = static_cast<std::int32_t>(bitmap.width);
    image.Rows = static_cast<std::int32_t>(bitmap.rows);
    image.Advance = RoundPixels(slot->advance.x);
    image.Coverage.assign(static_cast<std::size_t>(image.Width) * image.Rows, 0);
    // A glyph with no pixels, such as a space, returns with empty coverage but keeps its advance
    // and position.
    if (image.Coverage.empty()) {
        return image;
    }
    // Rows from the top; a negative pitch means the buffer stores them bottom-up.
    const auto rowOf = [&](const FT_Bitmap& b, std::int32_t y) {
        const std::int64_t pitch = b.pitch;
        // With pitch -4 and 3 rows, row 0 is read from buffer + 8, the last stored row.
        return pitch >= 0 ? b.buffer + y * pitch
                          : b.buffer + (static_cast<std::int64_t>(b.rows) - 1 - y) * -pitch;
    };
    const auto put = [&](std::int32_t x, std::int32_t y, std::uint8_t value) {
        image.Coverage[static_cast<std::size_t>(y) * image.Width + x] = value;
    };
    switch (bitmap.pixel_mode) {
        case FT_PIXEL_MODE_MONO:
            for (std::int32_t y = 0; y < image.Rows; ++y) {
                const unsigned char* row = rowOf(bitmap, y);
                for (std::int32_t x = 0; x < image.Width; ++x) {
                    // Eight pixels per byte, most significant bit first: pixel 10 is in byte 1
                    // under mask 0x80 >> 2 = 0x20.
                    put(x, y, (row[x >> 3] & (0x80 >> (x & 7))) != 0 ? 255 : 0);
                }
            }
            break;
        case FT_PIXEL_MODE_GRAY:
        case FT_PIXEL_MODE_GRAY2:
        case FT_PIXEL_MODE_GRAY4: {
            // Levels 0 to num_grays - 1, scaled to 0 to 255.
            FT_Bitmap gray;
            FT_Bitmap_Init(&gray);
            const FT_Bitmap* source = &bitmap;
            // The 2- and 4-bit modes are unpacked by FT_Bitmap_Convert into one byte per pixel
            // with row alignment 1. The converted bitmap's num_grays is then used for scaling.
            if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
                if (FT_Bitmap_Convert(FImpl->Library, &bitmap, &gray, 1) != 0) {
                    FT_Bitmap_Done(FImpl->Library, &gray);
                    throw fail("has a picture that cannot be read");
                }
                source = &gray;
            }
            // At least 1, so the division below never divides by zero. With 4 grays, levels is 3
            // and level 2 becomes (510 + 1) / 3 = 170. Values above the top level are clamped to
            // it.
            const int levels = std::max<int>(source->num_grays, 2) - 1;
            for (std::int32_t y = 0; y < image.Rows; ++y) {
                const unsigned char* row = rowOf(*source, y);
                for (std::int32_t x = 0; x < image.Width; ++x) {
                    const int value = std::min<int>(row[x], levels);
                    put(x, y, static_cast<std::uint8_t>((value * 255 + levels / 2) / levels));
                }
            }
            // gray starts out initialised and empty, so it can be released here even when no
            // conversion used it.
            FT_Bitmap_Done(FImpl->Library, &gray);
            break;
        }
        case FT_PIXEL_MODE_BGRA:
            // A colour glyph: its opacity is its coverage.
            for (std::int32_t y = 0; y < image.Rows; ++y) {
                const unsigned char* row = rowOf(bitmap, y);
                for (std::int32_t x = 0; x < image.Width; ++x) {
                    // Byte 3 of each four-byte pixel is alpha.
                    put(x, y, row[x * 4 + 3]);
                }
            }
            break;
        default:
            // Any other pixel mode cannot be turned into coverage here.
            throw fail("has a picture of a kind that is not read");
    }
    return image;
}

std::string FindInstalledFont(const std::string& pattern) {
    // FcInit loads the default configuration; the lookup and matching below use it through null
    // config arguments.
    if (FcInit() == FcFalse) {
        throw EGenerate("fontconfig cannot start: no installed fonts can be looked for");
    }
    FcPattern* asked = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (asked == nullptr) {
        throw EGenerate("'" + pattern + "' is no font name fontconfig reads");
    }
    FcChar8* family = nullptr;
    std::string askedFamily;
    // The asked family is read before substitution, because FcConfigSubstitute and
    // FcDefaultSubstitute add further families and defaults to the pattern.
    if (FcPatternGetString(asked, FC_FAMILY, 0, &family) == FcResultMatch) {
        askedFamily = reinterpret_cast<const char*>(family);
    }
    FcConfigSubstitute(nullptr, asked, FcMatchPattern);
    FcDefaultSubstitute(asked);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, asked, &result);
    // askedFamily has already been copied out, because `family` pointed into this pattern.
    FcPatternDestroy(asked);
    std::string file;
    // A pattern that names no family, such as ":bold", accepts whatever font fontconfig matches.
    bool familyFound = askedFamily.empty();
    if (match != nullptr) {
        // fontconfig always offers some font: it counts only when it is of the family asked.
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
            familyFound = familyFound || LowerAscii(reinterpret_cast<const char*>(family)) ==
                                             LowerAscii(askedFamily);
        }
        FcChar8* path = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
            // Copied before the match is destroyed, since the path points into it.
            file = reinterpret_cast<const char*>(path);
        }
        FcPatternDestroy(match);
    }
    if (!familyFound || file.empty()) {
        throw EGenerate("no installed font family matches '" + pattern + "'");
    }
    return file;
}

std::vector<std::string> InstalledFamilies() {
    std::set<std::string> families;
    if (FcInit() == FcFalse) {
        return {};
    }
    // An empty pattern lists every installed font. The object set asks only for the family, and
    // only each font's first family name is kept; the set sorts the names and drops repeats.
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    if (fonts != nullptr) {
        for (int i = 0; i < fonts->nfont; ++i) {
            FcChar8* family = nullptr;
            if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch) {
                families.insert(reinterpret_cast<const char*>(family));
            }
        }
        FcFontSetDestroy(fonts);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return {families.begin(), families.end()};
}

}  // namespace kalligon::generate
