// recolour: the picture's pixels moved from some palette indices to others.

#include <string_view>

#include "cli/Args.h"
#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/FileError.h"
#include "cli/Files.h"
#include "cli/Pictures.h"
#include "document/Fnt.h"
#include "palette/PcxPalette.h"

namespace kalligon::cli {

namespace {

int RunRecolour(const std::vector<std::string>& argv, std::ostream& out, std::ostream&) {
    const TArgs args = ParseArgs(
        argv, 1,
        {{"--map", "a mapping such as 5-9=241-245"}, {"-o", kFileName}, {"--output", kFileName}},
        {});
    // Exactly one font file is taken; the output is named only through -o.
    if (args.Positional.size() != 1) {
        throw EUsage("recolour takes one font file");
    }
    const auto mapping = Value(args, "--map");
    if (!mapping) {
        throw EUsage("recolour needs --map FROM=TO");
    }
    // The output is demanded before the mapping is parsed or the font is read.
    const std::string output = RequiredOutput(args, "recolour needs -o OUT.fnt");
    TColourMap map;
    try {
        // A malformed mapping surfaces as a usage error prefixed with --map, not as a palette
        // error.
        map = ParseColourMap(*mapping);
    } catch (const EPaletteError& e) {
        throw EUsage(std::string("--map: ") + e.what());
    }
    const std::string& file = args.Positional[0];
    TFNT font;
    LoadFont(font, file);
    ForFile(file, [&] {
        // The reference into the font's current bytes is used up in building the recoloured vector
        // before SetPictureBytes replaces them.
        const std::vector<std::uint8_t>& pcx = font.FPCX.PCXData().Bytes();
        const std::vector<std::uint8_t> changed = RecolourPcx(
            std::string_view(reinterpret_cast<const char*>(pcx.data()), pcx.size()), map);
        SetPictureBytes(font, changed);
    });
    // Nothing is written unless the mapping and the font both succeeded.
    WriteFont(font, output, out);
    return kExitOk;
}

}  // namespace

extern const TCommand kRecolourCommand = {
    "recolour", "FONT.fnt --map FROM=TO[,FROM=TO...] -o OUT.fnt",
    "Gives the picture's pixels of each palette index FROM the index TO: an index\n"
    "(5=9), a range onto a range of the same length (5-9=241-245) or onto one index\n"
    "(5-9=0). The mappings apply together (1=2,2=1 swaps two indices). The palette, the\n"
    "definition text and the run-length coding stay as they are.",
    RunRecolour, TQtUse::Never};

}  // namespace kalligon::cli
