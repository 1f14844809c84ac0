// import-v2: a version-2 font (.def and its SFF file) made into a font file.

#include <filesystem>

#include "cli/Args.h"
#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/FileError.h"
#include "cli/Files.h"
#include "cli/FontFile.h"
#include "engine/EngineFont.h"
#include "fontv2/ConvertV2.h"
#include "fontv2/FontV2.h"
#include "sff/Sff.h"

namespace kalligon::cli {

namespace {

// Reads the .def file as text and parses it as a version-2 engine font. It then loads the SFF file
// that its File key names, builds the version-2 font from both, converts it into a TFNT and writes
// it.
int RunImportV2(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err) {
    const TArgs args = ParseArgs(argv, 1, {{"-o", kFileName}, {"--output", kFileName}}, {});
    if (args.Positional.size() != 1) {
        throw EUsage("import-v2 takes one .def file");
    }
    const std::string output = RequiredOutput(args, "import-v2 needs -o FONT.fnt");
    const std::string& file = args.Positional[0];
    // The bytes are only viewed as characters, without copying; text outlives the parse.
    const std::vector<std::uint8_t> text = ForFile(file, [&] { return ReadFileBytes(file); });
    engine::TEngineFont def = engine::ReadEngineFontV2(
        std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
    // Two separate checks, so a file without a [Def] section and a [Def] without File get distinct
    // messages.
    if (!def.HasDef) {
        throw EFileError(file, "no [Def] section");
    }
    if (def.File.empty()) {
        throw EFileError(file, "the [Def] section names no File");
    }
    // The sprite file lies beside the definition.
    const std::string sffFile =
        (std::filesystem::path(file).parent_path() / std::filesystem::path(def.File)).string();
    // The SFF path is def.File joined to the .def file's directory; if File is an absolute path,
    // std::filesystem's operator/ lets it replace the directory. Each step runs under ForFile with
    // the name of the file it concerns.
    const sff::TSffFile sprites =
        ForFile(sffFile, [&] { return sff::ReadSff(ReadFileBytes(sffFile)); });
    const fontv2::TFontV2 font = ForFile(file, [&] { return fontv2::MakeFontV2(def, sprites); });
    TFNT fnt;
    std::vector<std::string> notes;
    ForFile(file, [&] { fontv2::ImportFontV2(font, fnt, notes); });
    // Import notes go to err, each prefixed with the program and the .def name; they do not stop
    // the font from being written.
    for (const std::string& note : notes) {
        err << kProgram << ": " << file << ": " << note << "\n";
    }
    WriteFont(fnt, output, out);
    return kExitOk;
}

}  // namespace

extern const TCommand kImportV2Command = {
    "import-v2", "NAME.def -o FONT.fnt",
    "Makes a font file of a version-2 font (.def and the SFF file its File names): the\n"
    "glyphs side by side in one strip, Size and Spacing set so that each lands where the\n"
    "version-2 font draws it, Colors chosen so that the banks keep the palettes (says so\n"
    "when they cannot).",
    RunImportV2, TQtUse::Never};

}  // namespace kalligon::cli
