#include "FuzzTargets.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "doctor/FontDoctor.h"
#include "document/Fnt.h"
#include "document/FontModel.h"
#include "engine/EngineDraw.h"
#include "fontv2/ConvertV2.h"
#include "fontv2/FontV2.h"
#include "generate/Generator.h"
#include "i18n/Languages.h"
#include "pcx/Pcx.h"
#include "platform/Encoding.h"
#include "platform/Exceptions.h"
#include "platform/IniFile.h"
#include "platform/Streams.h"
#include "platform/StringList.h"
#include "raster/Image.h"
#include "sff/Sff.h"
#include "slicing/Slicer.h"

namespace kalligon::fuzz {

namespace {

// Checks what a display bitmap is handed: the BMP image must describe the raster exactly.
class CheckingTarget : public TBitmapTarget {
public:
    explicit CheckingTarget(const TImage& image) : FImage(image) {}

    void LoadFromStream(TStream& stream) override {
        const std::uint64_t expected =
            54 + 4ULL * static_cast<std::uint64_t>(FImage.ColorCount()) + FImage.DataSize();
        if (stream.Size() != expected) {
            throw std::logic_error("BMP image size does not match the raster");
        }
    }
    void LoadFromDIB(const std::vector<std::uint8_t>& info, const std::uint8_t* bits,
                     std::size_t bitsSize) override {
        if (info.size() < 44 || bits != FImage.Data() || bitsSize != FImage.DataSize()) {
            throw std::logic_error("info block does not match the raster");
        }
    }

private:
    const TImage& FImage;
};

constexpr std::uint64_t kHandOverLimit = 8 << 20;

// Drawing fills the text's whole box, which a few stored bytes may make hundreds of MiB large (a
// Size height of millions puts the second line far below the first); as with the hand-over,
// beyond a MiB that measures memory speed. The box of such a text is still measured.
std::optional<engine::TTextRaster> DrawSmall(const engine::TEngineFont& font,
                                             const engine::TEnginePicture& picture,
                                             std::string_view text,
                                             const engine::TDrawOptions& options) {
    // Up to 1 MiB a drawing: the engine target draws each text nine times.
    constexpr std::int64_t kDrawLimit = 1 << 20;
    const engine::TTextSize size = engine::MeasureText(font, picture, text, options);
    if (size.Height > 0 && size.Width > kDrawLimit / size.Height) {
        return std::nullopt;
    }
    engine::TTextRaster raster = engine::DrawText(font, picture, text, options);
    if (raster.Width != size.Width || raster.Height != size.Height) {
        throw std::logic_error("a drawn text whose size is not the measured one");
    }
    return raster;
}

std::string TemporaryFileName() {
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder != nullptr ? folder : "/tmp") + "/kalligon-fuzz-" +
           std::to_string(::getpid()) + ".fnt";
}

}  // namespace

void PcxBytes(const std::uint8_t* data, std::size_t size) {
    TMemoryStream source;
    source.WriteBuffer(data, size);
    source.SetPosition(size / 2);
    TPCX pcx;
    try {
        pcx.LoadFromStream(source);
    } catch (const EOutOfMemory&) {
        return;  // a declared picture above the program's limit: reported to the user
    }
    if (source.Position() != size / 2) {
        throw std::logic_error("stream position not given back");
    }
    // The hand-over copies the whole raster, which a few stored bytes may declare at up to
    // kMaxRasterBytes (decoding such a picture is bounded by the data, copying it is not):
    // beyond a few MiB that is a measure of memcpy, not of this program.
    if (!pcx.Empty() && pcx.DataSize() <= kHandOverLimit) {
        CheckingTarget target(pcx);
        pcx.AssignTo(target);
    }
    TMemoryStream saved;
    pcx.SaveToStream(saved);
    if (saved.Bytes() != source.Bytes()) {
        throw std::logic_error("stored bytes not written back unchanged");
    }
}

void FontBytes(const std::uint8_t* data, std::size_t size) {
    static const std::string fileName = TemporaryFileName();
    {
        TFileStream file(fileName, TFileMode::Create);
        file.WriteBuffer(data, size);
    }
    TFNT font;
    try {
        font.LoadFromFile(fileName);
    } catch (const Exception&) {
        std::remove(fileName.c_str());
        return;  // damaged sections: reported to the user
    }
    std::remove(fileName.c_str());
    // A font saved as it was read is the file it was read from, byte for byte.
    TMemoryStream untouched;
    font.SaveToStream(untouched);
    if (untouched.Size() != size ||
        (size != 0 && std::memcmp(untouched.Memory(), data, size) != 0)) {
        throw std::logic_error("an untouched font not saved byte for byte");
    }
    // The game engine's view of it: the doctor, a preview of the characters it maps, slicing.
    // The doctor reads every pixel a glyph covers; on a picture of hundreds of MiB that a few
    // stored bytes declare, that measures memory speed (as the hand-over above), so such a
    // picture is described by its size alone.
    if (font.FPCX.DataSize() <= kHandOverLimit) {
        // As the window's findings panel checks the font it shows.
        const engine::TEnginePicture pixels = engine::EnginePictureFromRaster(font.FPCX);
        engine::TPictureFacts facts = engine::PictureFactsOf(font.FPCX);
        facts.Pixels = pixels.Width > 0 ? &pixels : nullptr;
        engine::TFontDoctor().Check(font.FDefinition.Text(), facts);
    } else {
        engine::DiagnoseDefinition(font.FDefinition.Text(),
                                   {font.FPCX.Width(), font.FPCX.Height(), nullptr});
    }
    const engine::TEngineFont reading = engine::ReadEngineFont(font.FDefinition.Text());
    const engine::TEnginePicture picture = engine::EnginePictureFromRaster(font.FPCX);
    // Drawing and slicing read every pixel they cover: on a picture of hundreds of MiB that a
    // few stored bytes declare, that measures memory speed, as the hand-over does above.
    if (font.FPCX.DataSize() <= kHandOverLimit) {
        std::string sample = "A b\n\xC3\xA9";
        for (const auto& [code, glyph] : reading.Glyphs()) {
            if (code > 0 && code < 128 && sample.size() < 16) {
                sample += static_cast<char>(code);
            }
        }
        DrawSmall(reading, picture, sample, {1, engine::TAlign::Center, 1});
        engine::SliceColumns(picture, 2);
    }

    TFontModel model;
    try {
        model.ParseDefinition(font.FDefinition);
    } catch (const EConvertError&) {
        // a [Def] number that is no number: reported to the user
    }
    model.ComposeDefinition(font.FDefinition);
    // Saved to memory: the file's own saving (a temporary file, flushed to the disk and renamed)
    // is tested on its own, and here would only measure the disk.
    TMemoryStream saved;
    font.SaveToStream(saved);
}

namespace {

// A small strip of every kind of pixel the renderer meets: transparent columns, and colours
// from the lowest to the top bank block.
engine::TEnginePicture SmallStrip() {
    engine::TEnginePicture picture;
    picture.Width = 40;
    picture.Height = 7;
    for (std::int32_t y = 0; y < picture.Height; ++y) {
        for (std::int32_t x = 0; x < picture.Width; ++x) {
            const bool gap = x % 5 == 4;
            picture.Pixels.push_back(gap ? 0 : static_cast<std::uint8_t>((x * 37 + y * 11) % 256));
        }
    }
    for (std::size_t i = 0; i < picture.Palette.size(); ++i) {
        const auto c = static_cast<std::uint8_t>(i);
        picture.Palette[i] = {c, static_cast<std::uint8_t>(255 - c),
                              static_cast<std::uint8_t>(c / 2)};
    }
    return picture;
}

}  // namespace

void EngineBytes(const std::uint8_t* data, std::size_t size) {
    static const engine::TEnginePicture strip = SmallStrip();
    static const std::array<bool, 256> inStrip = [] {
        std::array<bool, 256> seen{};
        for (const std::uint8_t index : strip.Pixels) {
            seen[index] = true;
        }
        return seen;
    }();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::TPictureFacts facts;
    facts.Width = strip.Width;
    facts.Height = strip.Height;
    facts.Pixels = &strip;
    engine::DiagnoseDefinition(text, facts);

    const engine::TEngineFont font = engine::ReadEngineFont(text);
    // A sample of what the font maps, a space, a character it does not map, and a second line.
    std::string sample = " \xE2\x82\xAC\n";
    for (const auto& [code, glyph] : font.Glyphs()) {
        if (sample.size() < 24) {
            AppendUtf8(sample, static_cast<char32_t>(code));
        }
    }
    const std::int32_t banks = std::min<std::int32_t>(font.BankCount(), 3);
    for (std::int32_t bank = 0; bank < std::max<std::int32_t>(banks, 1); ++bank) {
        for (const engine::TAlign align :
             {engine::TAlign::Left, engine::TAlign::Center, engine::TAlign::Right}) {
            const std::optional<engine::TTextRaster> raster =
                DrawSmall(font, strip, sample, {bank, align, bank + 1});
            if (!raster) {
                continue;
            }
            if (raster->Pixels.size() != static_cast<std::size_t>(raster->Width) *
                                             static_cast<std::size_t>(raster->Height)) {
                throw std::logic_error("a drawn raster whose pixels do not fill its box");
            }
            for (const std::uint8_t index : raster->Pixels) {
                if (index != 0 && !inStrip[index]) {
                    throw std::logic_error("a drawn pixel that is not in the picture");
                }
            }
        }
    }
}

namespace {

TStringList Composed(const TFontModel& model) {
    TStringList lines;
    model.ComposeDefinition(lines);
    return lines;
}

// The same font: parameters, type, and each character's glyph and cell (for a Fixed font the
// cell follows from the index, whatever position an entry carries).
bool SameFont(const TFontModel& a, const TFontModel& b) {
    if (a.FCharWidth != b.FCharWidth || a.FCharHeight != b.FCharHeight ||
        a.FSpacingX != b.FSpacingX || a.FSpacingY != b.FSpacingY || a.FOffsetX != b.FOffsetX ||
        a.FOffsetY != b.FOffsetY || a.FColors != b.FColors || a.FFontType != b.FFontType ||
        a.FChars.Count() != b.FChars.Count()) {
        return false;
    }
    for (int i = 0; i < a.FChars.Count(); ++i) {
        const TCharCell ca = a.CharCell(i);
        const TCharCell cb = b.CharCell(i);
        if (a.FChars[i].Glyph != b.FChars[i].Glyph || ca.Start != cb.Start ||
            ca.Width != cb.Width) {
            return false;
        }
    }
    return true;
}

}  // namespace

void DefinitionBytes(const std::uint8_t* data, std::size_t size) {
    TStringList lines;
    lines.SetText(std::string_view(reinterpret_cast<const char*>(data), size));
    TFontModel model;
    model.New();
    try {
        model.ParseDefinition(lines);
    } catch (const EConvertError&) {
        // a [Def] number that is no number: reported to the user, the model keeps what it read
    }
    // What the editor saves must read back to the same font. Known exceptions, left to the
    // font model's lenient reader: a Variable [Map] line without a space gives an entry
    // without a glyph, written as " -1 -1", which reads back as the glyph "-1"; and a glyph
    // holding "def" or "map" (any case) switches the reader's section when read back
    // (regressions/definition/crash-4956... and crash-5c4e...).
    // An entry read from a line that itself switches a section ("A 19[Def]") keeps that line
    // when it changes, as no rewrite keeps the switch (regressions/definition/crash-9b5e...).
    const auto switchesSection = [](std::string text) {
        for (char& c : text) {
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
        return text.find("def") != std::string::npos || text.find("map") != std::string::npos;
    };
    for (int i = 0; i < model.FChars.Count(); ++i) {
        const TfntChar& entry = model.FChars[i];
        if (entry.Glyph.empty() || switchesSection(entry.Glyph) ||
            (entry.SourceLine >= 0 && switchesSection(std::string(lines[entry.SourceLine])))) {
            return;
        }
    }
    TFontModel reread;
    reread.New();
    reread.ParseDefinition(Composed(model));
    if (!SameFont(reread, model)) {
        throw std::logic_error("a composed definition does not read back to the same font");
    }
}

void IniBytes(const std::uint8_t* data, std::size_t size) {
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    const std::string_view section = kLanguageSection;
    // A few keys of every kind the language files hold.
    constexpr std::string_view kKeys[] = {"zOverwrite", "zDef",    "zCharPos", "zFixed",
                                          "zOK",        "zMadeBy", "zImg8Bit", "zSliceFound"};
    for (const std::string_view key : kKeys) {
        bool found = false;
        const std::string value = ini::ReadValue(content, section, key, "-", &found);
        if (value.size() > kIniMaxValueLength * 4) {
            throw std::logic_error("a value longer than the limit");
        }
        if (!found && value != "-") {
            throw std::logic_error("a missing key did not give the default");
        }
    }
    (void)ini::IsUtf8Content(content);
    // A value written is read back, and the file's other entries stay as they were.
    const std::string updated = ini::WriteValue(content, section, "zOK", " written value ");
    if (ini::ReadValue(updated, section, "zOK", "") != " written value ") {
        throw std::logic_error("a written value does not read back");
    }
    for (const std::string_view key : kKeys) {
        if (key != "zOK" && ini::ReadValue(updated, section, key, "-") !=
                                ini::ReadValue(content, section, key, "-")) {
            throw std::logic_error("writing one value changed another");
        }
    }
}

void FontFaceBytes(const std::uint8_t* data, std::size_t size) {
    generate::TFontFace face =
        generate::TFontFace::FromBytes(std::vector<std::uint8_t>(data, data + size), "fuzz");
    // An outline font at a small size; a bitmap font at its smallest strike.
    std::int32_t pixels = 12;
    if (!face.Scalable()) {
        const std::vector<std::int32_t> sizes = face.StrikeSizes();
        if (sizes.empty() || sizes.front() < generate::kMinPixelSize || sizes.front() > 64) {
            return;
        }
        pixels = sizes.front();
    }
    generate::TGenerateOptions options;
    options.PixelSize = pixels;
    options.Characters = generate::CharactersOfText("Ag[\xc3\xa9\xe2\x82\xac");
    for (const bool mono : {false, true}) {
        options.Mono = mono;
        options.Outline = mono ? 0 : 1;
        options.ShadowX = mono ? 1 : 0;
        options.ShadowY = 1;
        options.Banks = {{255, 0, 0}};
        try {
            const generate::TGeneratedFont font = generate::GenerateFont(face, options);
            if (font.Glyphs.size() + font.Missing.size() != 5) {
                throw std::logic_error("a character neither made nor missing");
            }
            TFNT file;
            generate::StoreFont(font, file);
            TMemoryStream stream;
            file.SaveToStream(stream);
        } catch (const generate::EGenerate&) {
            // a glyph FreeType refuses, or none of the characters: both are reported
        }
    }
}

void SffBytes(const std::uint8_t* data, std::size_t size) {
    const sff::TSffFile file = sff::ReadSff({data, size});
    // The rest, kept to a size a fuzzer can afford: every glyph near its place and size.
    std::int64_t strip = 0;
    std::int32_t top = 0;
    std::int32_t bottom = 0;
    for (const sff::TSffSprite& sprite : file.Sprites) {
        if (std::abs(sprite.AxisX) > 512 || std::abs(sprite.AxisY) > 512 || sprite.Width > 512 ||
            sprite.Height > 512) {
            return;
        }
        strip += sprite.Width;
        top = std::min<std::int32_t>(top, -sprite.AxisY);
        bottom = std::max<std::int32_t>(bottom, sprite.Height - sprite.AxisY);
    }
    if (strip * (bottom - top + 64) > (16 << 20)) {
        return;
    }
    const sff::TSffFile again = sff::ReadSff(sff::WriteSff(file));
    if (again.Sprites.size() != file.Sprites.size() ||
        again.Palettes.size() != file.Palettes.size()) {
        throw std::logic_error("a written sprite file that reads back to other sprites");
    }
    for (std::size_t i = 0; i < file.Sprites.size(); ++i) {
        const sff::TSffSprite& a = file.Sprites[i];
        const sff::TSffSprite& b = again.Sprites[i];
        if (a.HasPixels != b.HasPixels || a.Pixels != b.Pixels || a.AxisY != b.AxisY ||
            (a.HasPixels && (a.Width != b.Width || a.Height != b.Height))) {
            throw std::logic_error("a written sprite that reads back otherwise");
        }
    }
    const fontv2::TFontV2 font = fontv2::MakeFontV2(
        engine::ReadEngineFontV2("[Def]\nType = bitmap\nSize = 3,6\nSpacing = 1,2\nFile = a\n"),
        file);
    std::string sample = " \xE2\x82\xAC\n";
    for (const auto& [key, glyph] : font.Glyphs) {
        if (sample.size() < 24 && key.second >= 0) {
            AppendUtf8(sample, static_cast<char32_t>(key.second));
        }
    }
    for (std::int32_t bank = 0; bank < 3; ++bank) {
        const engine::TTextRaster raster =
            fontv2::DrawTextV2(font, sample, {bank, engine::TAlign::Center, bank + 1});
        if (raster.Pixels.size() !=
            static_cast<std::size_t>(raster.Width) * static_cast<std::size_t>(raster.Height)) {
            throw std::logic_error("a drawn raster whose pixels do not fill its box");
        }
    }
    TFNT out;
    std::vector<std::string> notes;
    fontv2::ImportFontV2(font, out, notes);
    TMemoryStream saved;
    out.SaveToStream(saved);
}

}  // namespace kalligon::fuzz
