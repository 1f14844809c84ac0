// slice: the glyphs found in the picture given to the map's characters.

#include <utility>

#include "cli/Args.h"
#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/FileError.h"
#include "cli/Files.h"
#include "cli/FontFile.h"
#include "cli/Pictures.h"
#include "document/Fnt.h"
#include "document/FontModel.h"
#include "engine/EngineDraw.h"
#include "slicing/Slicer.h"

namespace kalligon::cli {

namespace {

// Loads the font, requires its picture to be shown, and converts the picture for the engine. It
// then reads the definition into a model, slices the picture's columns, assigns the slices to the
// map's characters, rewrites the definition and writes the font.
int RunSlice(const std::vector<std::string>& argv, std::ostream& out, std::ostream&) {
    const TArgs args =
        ParseArgs(argv, 1, {{"-o", kFileName}, {"--output", kFileName}, {"--gap", "a number"}}, {});
    if (args.Positional.size() != 1) {
        throw EUsage("slice takes one font file");
    }
    const std::string output = RequiredOutput(args, "slice needs -o OUT.fnt");
    // --gap defaults to 1 and must lie between 1 and 65535.
    const std::int32_t gap = OptionNumber(args, "--gap", 1, 1, 65535, "a whole number from 1");
    const std::string& file = args.Positional[0];
    TFNT font;
    ForFile(file, [&] {
        TFontFile read = ReadFontFile(file);  // refuses a file that is no font
        font.LoadFromBytes(file, std::move(read.Bytes));
        RequireShown(font.FPCX, file);
    });
    const engine::TEnginePicture picture = engine::EnginePictureFromRaster(font.FPCX);
    // A conversion that yields width 0 is taken to mean the raster is not 8 bits per pixel.
    if (picture.Width == 0) {
        throw EFileError(file, "the picture is not 8 bits per pixel");
    }
    // Read as the editor reads it, so that saving rewrites only the lines slicing changes.
    TFontModel model;
    model.New();
    ParseDefinitionOf(file, model, font.FDefinition);
    // The slices come in column order. ApplySlices reports how many of them it gave to characters.
    const std::vector<engine::TSlice> slices = engine::SliceColumns(picture, gap);
    const int applied = engine::ApplySlices(model, slices);
    model.ComposeDefinition(font.FDefinition);
    WriteFont(font, output, out);
    // The summary is skipped here because it would be written into the same stream as the font's
    // bytes.
    if (output == kStandardStream) {
        return kExitOk;  // standard output holds the font
    }
    // Plurals follow the counts, for example "found 1 glyph for 3 characters" against "found 2
    // glyphs for 1 character".
    out << "found " << slices.size() << " glyph" << (slices.size() == 1 ? "" : "s") << " for "
        << model.FChars.Count() << " character" << (model.FChars.Count() == 1 ? "" : "s") << "; "
        << applied << " assigned\n";
    return kExitOk;
}

}  // namespace

extern const TCommand kSliceCommand = {
    "slice", "FONT.fnt -o OUT.fnt [--gap N]",
    "Finds the glyphs in the picture as runs of columns holding a pixel of a colour other\n"
    "than 0, apart by at least N (default 1) fully transparent columns, and gives them in\n"
    "order to the map's characters as start and width; OUT is a Variable font as the editor\n"
    "saves it.",
    RunSlice, TQtUse::Never};

}  // namespace kalligon::cli
