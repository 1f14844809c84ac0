// set: a font's [Def] parameters and characters edited as the editor edits them.

#include <optional>
#include <utility>
#include <vector>

#include "cli/Args.h"
#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/FileError.h"
#include "cli/Files.h"
#include "document/DefinitionKeys.h"
#include "document/Fnt.h"
#include "document/FontModel.h"
#include "platform/Convert.h"
#include "platform/Text.h"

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

// The option that sets a [Def] key: "--" and the key's name in small letters ("--size").
std::string KeyOption(const TDefKeyInfo& info) {
    return "--" + LowerAscii(info.Name);
}

// What the option of a key takes, as an error about a missing value says it.
std::string KeyNeeds(const TDefKeyInfo& info) {
    switch (info.Value) {
        case TDefValue::Number:
            return "a number";
        case TDefValue::Pair:
            return std::string("two numbers ") + info.ValueHint;
        case TDefValue::FontType:
            break;
    }
    return "fixed or variable";
}

// The [Def] values the options set, all read before any file is.
struct TKeyEdits {
    TFontParameters Values;
    std::vector<TFontParameter> Set;  // the parameters the options give, in the table's order
    std::optional<TFontType> Type;

    void Read(const TDefKeyInfo& info, const std::string& option, const std::string& value) {
        switch (info.Value) {
            case TDefValue::Number: {
                const std::optional<std::int32_t> number = TryStrToInt(value);
                if (!number) {
                    throw EUsage(option + " takes a number, not '" + value + "'");
                }
                Put(info.Fields[0], *number);
                break;
            }
            case TDefValue::Pair: {
                const auto [first, second] = NumberPair(option, value);
                Put(info.Fields[0], first);
                Put(info.Fields[1], second);
                break;
            }
            case TDefValue::FontType:
                if (value == "fixed") {
                    Type = TFontType::Fixed;
                } else if (value == "variable") {
                    Type = TFontType::Variable;
                } else {
                    throw EUsage(option + " takes fixed or variable, not '" + value + "'");
                }
                break;
        }
    }

    void Put(TFontParameter parameter, std::int32_t value) {
        ParameterField(Values, parameter) = value;
        Set.push_back(parameter);
    }

    void ApplyTo(TFontModel& model) const {
        for (const TFontParameter parameter : Set) {
            ParameterField(model, parameter) = ParameterValue(Values, parameter);
        }
        if (Type) {
            model.SetFontType(*Type);
        }
    }
};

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
    std::vector<std::string> names;  // each key's option
    std::vector<std::string> needs;  // held here while `options` points at them
    for (const TDefKeyInfo& info : kDefKeys) {
        names.push_back(KeyOption(info));
        needs.push_back(KeyNeeds(info));
    }
    std::vector<TValued> options;
    for (std::size_t i = 0; i < kDefKeys.size(); ++i) {
        options.push_back({names[i], needs[i].c_str()});
    }
    options.push_back({"-o", kFileName});
    options.push_back({"--output", kFileName});
    const TArgs args = ParseArgs(rest, 1, options, {});
    const auto output = OptionalOutput(args);
    if (args.Positional.size() != 1 || !output) {
        throw EUsage("set takes one font file and -o FILE");
    }
    const std::string& file = args.Positional[0];

    // The options are all checked before any file is read.
    TKeyEdits edits;
    for (std::size_t i = 0; i < kDefKeys.size(); ++i) {
        if (const auto value = Value(args, names[i])) {
            edits.Read(kDefKeys[i], names[i], *value);
        }
    }

    // The font is opened and edited as the editor does it, so the same lines change.
    TFNT font;
    TFontModel model;
    model.New();
    LoadFont(font, file);
    ParseDefinitionOf(file, model, font.FDefinition);
    edits.ApplyTo(model);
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

// "FONT.fnt [--size W,H] ... -o OUT.fnt", a line broken before a word that would pass the 80th
// column of --help.
std::string SetUsage() {
    std::vector<std::string> words = {"FONT.fnt"};
    for (const TDefKeyInfo& info : kDefKeys) {
        words.push_back("[" + KeyOption(info) + " " + info.ValueHint + "]");
    }
    words.push_back("[--char GLYPH=START,WIDTH ...]");
    words.push_back("-o OUT.fnt");
    std::string usage;
    std::size_t column = 6;  // "  set " comes before the first line
    for (const std::string& word : words) {
        if (!usage.empty()) {
            if (column + 1 + word.size() > 80) {
                usage += "\n";
                column = 6;
            } else {
                usage += " ";
                ++column;
            }
        }
        usage += word;
        column += word.size();
    }
    return usage;
}

}  // namespace

extern const TCommand kSetCommand = {
    "set", SetUsage(),
    "Edits a font as the editor does: only the definition lines an option concerns are\n"
    "rewritten (a character not in the map is added at its end); comments, other lines and\n"
    "the picture stay byte for byte. Without options the text and picture are unchanged.",
    RunSet, TQtUse::Never};

}  // namespace kalligon::cli
