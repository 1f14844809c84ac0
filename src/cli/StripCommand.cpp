// strip: columns of the picture inserted or deleted, characters added or deleted with their
// cells, a cell widened or narrowed, with the map kept right.

#include <optional>
#include <utility>

#include "cli/Args.h"
#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/FileError.h"
#include "cli/Files.h"
#include "cli/Pictures.h"
#include "document/Fnt.h"
#include "document/FontModel.h"
#include "platform/Convert.h"
#include "strip/StripEdits.h"

namespace kalligon::cli {

namespace {

// "A,B" as two numbers.
std::pair<std::int32_t, std::int32_t> Numbers(const std::string& option, const std::string& text) {
    // The first number is the text before the first comma. Without a comma the second is missing,
    // so "5" is refused while "5,3" gives 5 and 3.
    const std::size_t comma = text.find(',');
    const auto first = TryStrToInt(text.substr(0, comma));
    const auto second =
        comma == std::string::npos ? std::nullopt : TryStrToInt(text.substr(comma + 1));
    if (!first || !second) {
        throw EUsage(option + " takes two numbers separated by a comma, not '" + text + "'");
    }
    return {*first, *second};
}

// "GLYPH,NUMBER": the glyph is everything before the last comma, so ",,3" names ",".
std::pair<std::string, std::int32_t> GlyphAndNumber(const std::string& option,
                                                    const std::string& what,
                                                    const std::string& text) {
    // Splitting at the last comma lets the glyph itself contain commas. A comma at index 0 would
    // leave an empty glyph and is refused.
    const std::size_t comma = text.rfind(',');
    const auto number =
        comma == std::string::npos ? std::nullopt : TryStrToInt(text.substr(comma + 1));
    // Example: "A,-2" gives glyph "A" and -2, which --widen takes as narrowing by two columns.
    if (!number || comma == 0) {
        throw EUsage(option + " takes " + what + ", not '" + text + "'");
    }
    return {text.substr(0, comma), *number};
}

// The index of the character written `glyph` in the map.
std::int32_t CharIndex(const TFontModel& model, const std::string& glyph, const std::string& file) {
    // The first entry with that glyph wins when the map holds it more than once. A glyph not in
    // the map is an error naming the file.
    for (int i = 0; i < model.FChars.Count(); ++i) {
        if (model.FChars[i].Glyph == glyph) {
            return i;
        }
    }
    throw EFileError(file, "the map has no character '" + glyph + "'");
}

// Checks that exactly one edit option is given, then loads the font and its shown picture and
// reads the definition as the editor does. It applies the edit to the model and the picture
// together, puts the picture back into the font, and rewrites the definition before writing.
int RunStrip(const std::vector<std::string>& argv, std::ostream& out, std::ostream&) {
    const TArgs args = ParseArgs(argv, 1,
                                 {{"--insert-columns", "AT,COUNT"},
                                  {"--delete-columns", "AT,COUNT"},
                                  {"--add-char", "GLYPH,WIDTH"},
                                  {"--after", "a character of the map"},
                                  {"--delete-char", "a character of the map"},
                                  {"--widen", "GLYPH,COLUMNS"},
                                  {"--edge", "left or right"},
                                  {"-o", kFileName},
                                  {"--output", kFileName}},
                                 {});
    if (args.Positional.size() != 1) {
        throw EUsage("strip takes one font file");
    }
    // Only the five edit options are counted. --after and --edge modify an edit and may come
    // alongside it.
    int edits = 0;
    for (const char* option :
         {"--insert-columns", "--delete-columns", "--add-char", "--delete-char", "--widen"}) {
        edits += Value(args, option) ? 1 : 0;
    }
    if (edits != 1) {
        throw EUsage(
            "strip takes one of --insert-columns, --delete-columns, --add-char, "
            "--delete-char and --widen");
    }
    const std::string output = RequiredOutput(args, "strip needs -o OUT.fnt");
    // --edge is checked even without --widen. When it is absent the edge is right.
    const auto edgeText = Value(args, "--edge");
    if (edgeText && *edgeText != "left" && *edgeText != "right") {
        throw EUsage("--edge takes left or right, not '" + *edgeText + "'");
    }
    const TCellEdge edge = edgeText && *edgeText == "left" ? TCellEdge::Left : TCellEdge::Right;

    const std::string& file = args.Positional[0];
    TFNT font;
    LoadFont(font, file);
    RequireShown(font.FPCX, file);
    TFontModel model;
    model.New();
    ParseDefinitionOf(file, model, font.FDefinition);
    // The edits change this bitmap and the model together, so their starts and columns stay in
    // step.
    TBitmap picture = BitmapFromRaster(font.FPCX);
    ForFile(file, [&] {
        // Since exactly one edit option was counted, only one branch of this chain runs.
        if (const auto v = Value(args, "--insert-columns")) {
            const auto [at, count] = Numbers("--insert-columns", *v);
            InsertColumns(model, picture, at, count);
        } else if (const auto v = Value(args, "--delete-columns")) {
            const auto [at, count] = Numbers("--delete-columns", *v);
            DeleteColumns(model, picture, at, count);
        } else if (const auto v = Value(args, "--add-char")) {
            const auto [glyph, width] = GlyphAndNumber("--add-char", "GLYPH,WIDTH", *v);
            const auto after = Value(args, "--after");
            // -1 stands for no --after, which adds the character at the end of the map.
            AddCharWithCell(model, picture, glyph, width,
                            after ? CharIndex(model, *after, file) : -1);
        } else if (const auto v = Value(args, "--delete-char")) {
            DeleteCharWithColumns(model, picture, CharIndex(model, *v, file));
        } else if (const auto v = Value(args, "--widen")) {
            const auto [glyph, delta] = GlyphAndNumber("--widen", "GLYPH,COLUMNS", *v);
            // A negative delta narrows the cell, and a positive one widens it.
            ResizeCell(model, picture, CharIndex(model, glyph, file), edge, delta);
        }
    });
    // The edited picture must go back into the font before writing, or only the definition would
    // change.
    font.FPCX.Assign(picture);
    model.ComposeDefinition(font.FDefinition);
    WriteFont(font, output, out);
    return kExitOk;
}

}  // namespace

// Registers strip with its usage and help text. It never uses Qt.
extern const TCommand kStripCommand = {
    "strip",
    "FONT.fnt (--insert-columns AT,N | --delete-columns AT,N | --add-char GLYPH,WIDTH\n"
    "[--after GLYPH] | --delete-char GLYPH | --widen GLYPH,COLUMNS [--edge left|right])\n"
    "-o OUT.fnt",
    "Edits the picture strip and keeps the map right: every start at or after the change\n"
    "moves with it, a cell the change cuts grows or shrinks, and only the [Map] lines of the\n"
    "characters that moved are rewritten. --add-char adds a character with a new empty cell\n"
    "at the end (or after GLYPH); --delete-char deletes one with its columns; --widen makes a\n"
    "cell wider (or, negative, narrower) at its right edge (or --edge left). A Fixed font\n"
    "takes only --add-char and --delete-char, by whole cells.",
    RunStrip, TQtUse::Never};

}  // namespace kalligon::cli
