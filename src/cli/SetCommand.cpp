// set: a font's [Def] parameters and characters edited as the editor edits them.

#include <optional>
#include <tuple>
#include <utility>

#include "cli/Args.h"
#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/FileError.h"
#include "cli/Files.h"
#include "document/Fnt.h"
#include "document/FontModel.h"
#include "platform/Convert.h"

namespace kalligon::cli {

namespace {

// "W,H" as two numbers.
std::pair<std::int32_t, std::int32_t> NumberPair(const std::string& option,
                                                 const std::string& text) {
    const std::size_t comma = text.find(',');
    const std::optional<std::int32_t> first = TryStrToInt(text.substr(0, comma));
    const std::optional<std::int32_t> second =
        comma == std::string::npos ? std::nullopt : TryStrToInt(text.substr(comma + 1));
    if (!first || !second) {
        throw EUsage(option + " takes two numbers separated by a comma, not '" + text + "'");
    }
    return {*first, *second};
}

// GLYPH=START,WIDTH: the glyph is everything before the last "=", so "==0,5" sets "=".
void SetChar(TFontModel& model, const std::string& assignment) {
    const std::size_t equals = assignment.rfind('=');
    if (equals == std::string::npos || equals == 0) {
        throw EUsage("--char takes GLYPH=START,WIDTH, not '" + assignment + "'");
    }
    const std::string glyph = assignment.substr(0, equals);
    const auto [start, width] = NumberPair("--char", assignment.substr(equals + 1));
    int index = -1;
    for (int i = 0; i < model.FChars.Count(); ++i) {
        if (model.FChars[i].Glyph == glyph) {
            index = i;
            break;
        }
    }
    if (index < 0) {
        model.Add();
        index = model.FChars.Count() - 1;
        model.SetGlyph(index, glyph);
    }
    model.FCurrentChar = index;
    model.UpdatePosition(start, width);
}

int RunSet(const std::vector<std::string>& argv, std::ostream& out, std::ostream&) {
    // --char may be given many times; the other options once each.
    std::vector<std::string> rest;
    std::vector<std::string> chars;
    for (std::size_t i = 0; i < argv.size(); ++i) {
        if (argv[i] == "--") {
            rest.insert(rest.end(), argv.begin() + static_cast<std::ptrdiff_t>(i), argv.end());
            break;
        }
        if (argv[i] == "--char") {
            if (i + 1 >= argv.size()) {
                throw EUsage("option --char needs GLYPH=START,WIDTH");
            }
            chars.push_back(argv[++i]);
        } else if (argv[i].rfind("--char=", 0) == 0) {
            chars.push_back(argv[i].substr(7));
        } else {
            rest.push_back(argv[i]);
        }
    }
    const TArgs args = ParseArgs(rest, 1,
                                 {{"--size", "two numbers W,H"},
                                  {"--spacing", "two numbers X,Y"},
                                  {"--colors", "a number"},
                                  {"--offset", "two numbers X,Y"},
                                  {"--type", "fixed or variable"},
                                  {"-o", kFileName},
                                  {"--output", kFileName}},
                                 {});
    const auto output = OptionalOutput(args);
    if (args.Positional.size() != 1 || !output) {
        throw EUsage("set takes one font file and -o FILE");
    }
    const std::string& file = args.Positional[0];

    // The options are all checked before any file is read.
    std::optional<std::pair<std::int32_t, std::int32_t>> size, spacing, offset;
    std::optional<std::int32_t> colors;
    std::optional<TFontType> type;
    if (const auto v = Value(args, "--size")) {
        size = NumberPair("--size", *v);
    }
    if (const auto v = Value(args, "--spacing")) {
        spacing = NumberPair("--spacing", *v);
    }
    if (const auto v = Value(args, "--offset")) {
        offset = NumberPair("--offset", *v);
    }
    if (const auto v = Value(args, "--colors")) {
        colors = TryStrToInt(*v);
        if (!colors) {
            throw EUsage("--colors takes a number, not '" + *v + "'");
        }
    }
    if (const auto v = Value(args, "--type")) {
        if (*v == "fixed") {
            type = TFontType::Fixed;
        } else if (*v == "variable") {
            type = TFontType::Variable;
        } else {
            throw EUsage("--type takes fixed or variable, not '" + *v + "'");
        }
    }

    // The font is opened and edited as the editor does it, so the same lines change.
    TFNT font;
    TFontModel model;
    model.New();
    LoadFont(font, file);
    ParseDefinitionOf(file, model, font.FDefinition);
    if (size) {
        std::tie(model.FCharWidth, model.FCharHeight) = *size;
    }
    if (spacing) {
        std::tie(model.FSpacingX, model.FSpacingY) = *spacing;
    }
    if (offset) {
        std::tie(model.FOffsetX, model.FOffsetY) = *offset;
    }
    if (colors) {
        model.FColors = *colors;
    }
    if (type) {
        model.SetFontType(*type);
    }
    if (!chars.empty() && model.FFontType == TFontType::Fixed) {
        // A fixed font has no start or width per character: each takes Size width in turn.
        throw EFileError(file,
                         "--char sets a character's start and width, which a Fixed font does not "
                         "have (each character takes Size width in turn); add --type variable");
    }
    for (const std::string& assignment : chars) {
        SetChar(model, assignment);
    }
    model.ComposeDefinition(font.FDefinition);
    WriteFont(font, *output, out);
    return kExitOk;
}

}  // namespace

extern const TCommand kSetCommand = {
    "set",
    "FONT.fnt [--size W,H] [--spacing X,Y] [--colors N] [--offset X,Y]\n"
    "[--type fixed|variable] [--char GLYPH=START,WIDTH ...] -o OUT.fnt",
    "Edits a font as the editor does: only the definition lines an option concerns are\n"
    "rewritten (a character not in the map is added at its end); comments, other lines and\n"
    "the picture stay byte for byte. Without options the text and picture are unchanged.",
    RunSet, TQtUse::Never};

}  // namespace kalligon::cli
