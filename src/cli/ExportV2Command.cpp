// export-v2: a font file made into a version-2 font, NAME.def and NAME.sff beside it.

#include <filesystem>

#include "cli/Args.h"
#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/FileError.h"
#include "cli/Files.h"
#include "cli/FontFile.h"
#include "cli/Pictures.h"
#include "engine/EngineDraw.h"
#include "engine/EngineFont.h"
#include "fontv2/ConvertV2.h"
#include "pcx/Pcx.h"
#include "platform/ByteReader.h"

namespace kalligon::cli {

namespace {

int RunExportV2(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err) {
    const TArgs args = ParseArgs(argv, 1, {{"-o", kFileName}, {"--output", kFileName}}, {});
    if (args.Positional.size() != 1) {
        throw EUsage("export-v2 takes one font file");
    }
    // Both -o and --output are accepted, but only one of them; neither gives this usage error.
    const std::string output = RequiredOutput(args, "export-v2 needs -o NAME.def");
    const std::filesystem::path defPath(output);
    // The output must be a .def name and not "-", because a second file is written beside it: -o
    // out/abc.def also writes out/abc.sff.
    if (output == kStandardStream || defPath.extension() != ".def") {
        throw EUsage("export-v2 writes a file NAME.def (and NAME.sff beside it), not '" + output +
                     "'");
    }
    // The stem names the font. sffName, without a directory, is passed to the export, while
    // sffPath, in the .def's directory, is where the sprites are written.
    const std::string name = defPath.stem().string();
    const std::string sffName = name + ".sff";
    const std::string sffPath = std::filesystem::path(defPath).replace_extension(".sff").string();

    const std::string& file = args.Positional[0];
    const TFontFile font = ForFile(file, [&] { return ReadFontFile(file); });
    // The export takes the engine's reading of the definition text and the picture loaded from the
    // font, converted to the engine's form.
    const engine::TEngineFont reading = engine::ReadEngineFont(font.Text());
    TPCX pcx;
    LoadEnginePicture(pcx, font);
    const fontv2::TExportedV2 exported = ForFile(file, [&] {
        return fontv2::ExportFontV2(reading, engine::EnginePictureFromRaster(pcx), name, sffName);
    });
    // Notes from the export go to err with the file's name but do not change the exit status.
    for (const std::string& note : exported.Notes) {
        err << kProgram << ": " << file << ": " << note << "\n";
    }
    // Both files go through WriteFiles, so either both are replaced or neither is. The sprite
    // bytes are viewed as characters without copying, so `exported` must outlive the write.
    const TOutputs outputs = {
        {output, exported.Definition},
        {sffPath, std::string_view(reinterpret_cast<const char*>(exported.Sprites.data()),
                                   exported.Sprites.size())}};
    WriteFiles(outputs, out);
    return kExitOk;
}

}  // namespace

extern const TCommand kExportV2Command = {
    "export-v2", "FONT.fnt -o NAME.def",
    "Makes a version-2 font of the font: NAME.def and, beside it, NAME.sff with one\n"
    "sprite (0, code) a character, cut to its rows, and one palette (0, b) a bank; it\n"
    "draws what the font draws, in every bank.",
    RunExportV2, TQtUse::Never};

}  // namespace kalligon::cli
