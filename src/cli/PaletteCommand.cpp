// palette: a font's 256 colours saved as a palette file, or replaced by those of a palette file,
// another font or a PCX picture.

#include <filesystem>
#include <string_view>
#include <utility>

#include "cli/Args.h"
#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/FileError.h"
#include "cli/Files.h"
#include "cli/FontFile.h"
#include "cli/Pictures.h"
#include "document/Fnt.h"
#include "palette/PaletteFiles.h"
#include "palette/PcxPalette.h"
#include "platform/Text.h"

namespace kalligon::cli {

namespace {

// The view borrows the vector's bytes without copying and is valid only while that vector lives
// and stays unchanged.
std::string_view AsText(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The colours `file` gives: a palette file by its extension, or the palette of a font's picture
// (.fnt) or of a PCX picture (.pcx).
std::vector<TPaletteEntry> LoadColours(const std::string& file) {
    return ForFile(file, [&]() -> std::vector<TPaletteEntry> {
        const std::string extension = LowerExtension(file);
        // LowerExtension makes the choice case-insensitive, so FONT.FNT is read as a font too.
        if (extension == "fnt") {
            const TFontFile font = ReadFontFile(file);
            const TPalette palette = PcxPalette(font.Image());
            // The fixed palette is copied into a vector so that every branch returns the same type
            // as ReadPaletteFile.
            return {palette.begin(), palette.end()};
        }
        if (extension == "pcx") {
            // The temporary vector from ReadFileBytes lives to the end of this full expression, so
            // the view passed to PcxPalette stays valid while it is read.
            const TPalette palette = PcxPalette(AsText(ReadFileBytes(file)));
            return {palette.begin(), palette.end()};
        }
        const TPaletteFormat format = PaletteFormatOf(file);  // before the file is read
        return ReadPaletteFile(AsText(ReadFileBytes(file)), format);
    });
}

int RunPalette(const std::vector<std::string>& argv, std::ostream& out, std::ostream&) {
    const TArgs args = ParseArgs(
        argv, 1,
        {{"--save", kFileName}, {"--load", kFileName}, {"-o", kFileName}, {"--output", kFileName}},
        {});
    if (args.Positional.size() != 1) {
        throw EUsage("palette takes one font file");
    }
    const auto save = Value(args, "--save");
    const auto load = Value(args, "--load");
    // Exactly one of --save and --load is required: giving both is refused just as giving neither
    // is.
    if (save.has_value() == load.has_value()) {
        throw EUsage("palette needs one of --save FILE and --load FILE");
    }
    const std::string& file = args.Positional[0];
    if (save) {
        // The format comes from the name: checked before the font is read.
        const TPaletteFormat format = ForFile(*save, [&] { return PaletteFormatOf(*save); });
        const TPalette palette =
            ForFile(file, [&] { return PcxPalette(ReadFontFile(file).Image()); });
        // The stem of the font's path, such as big for fonts/big.fnt, goes to WritePaletteFile
        // alongside the colours.
        const std::string bytes =
            WritePaletteFile(palette, format, std::filesystem::path(file).stem().string());
        // The save branch never reads -o: the palette file named by --save is the only output.
        WriteFile(*save, bytes.data(), bytes.size(), out);
        return kExitOk;
    }
    // -o is demanded before any file is read, so a missing output fails without touching the font
    // or the palette source.
    const std::string output = RequiredOutput(args, "palette --load needs -o OUT.fnt");
    // The colours are read before the font, so a bad palette source fails before the font is
    // loaded.
    const std::vector<TPaletteEntry> colours = LoadColours(*load);
    TFNT font;
    LoadFont(font, file);
    ForFile(file, [&] {
        // This reference points into the font's current picture; it is used up in building the new
        // vector before SetPictureBytes replaces those bytes.
        const std::vector<std::uint8_t>& pcx = font.FPCX.PCXData().Bytes();
        const std::vector<std::uint8_t> changed =
            PcxWithPalette(AsText(pcx), PaletteWith(PcxPalette(AsText(pcx)), colours));
        SetPictureBytes(font, changed);
    });
    WriteFont(font, output, out);
    return kExitOk;
}

}  // namespace

extern const TCommand kPaletteCommand = {
    "palette", "FONT.fnt --save FILE | --load FILE -o OUT.fnt",
    "--save writes the picture's 256 colours as an Adobe colour table (.act), a JASC\n"
    "palette (.pal) or a GIMP palette (.gpl), chosen by the extension. --load takes the\n"
    "colours of such a file, of another font (.fnt) or of a PCX picture (.pcx) into the\n"
    "palette (a file of fewer colours replaces the first ones); the picture's pixels, the\n"
    "definition text and everything else stay byte for byte.",
    RunPalette, TQtUse::Never};

}  // namespace kalligon::cli
