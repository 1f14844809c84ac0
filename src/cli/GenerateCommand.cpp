// generate: a font made from a TrueType, OpenType or bitmap font file, or an installed family.

#include <filesystem>
#include <string_view>

#include "cli/Args.h"
#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/FileError.h"
#include "cli/Files.h"
#include "cli/FontFile.h"
#include "document/Fnt.h"
#include "generate/Generator.h"
#include "platform/Encoding.h"
#include "platform/Text.h"

namespace kalligon::cli {

namespace {

using generate::TRgb;

// Splits at every comma and keeps empty pieces, e.g. "a,,b" gives "a", "", "b", and "" gives one
// empty piece, so the result is never empty. On the last piece find returns npos, and substr(from,
// npos - from) takes the rest of the text.
std::vector<std::string> SplitComma(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = text.find(',', from);
        parts.push_back(text.substr(from, comma - from));
        if (comma == std::string::npos) {
            return parts;
        }
        from = comma + 1;
    }
}

// A list of colours "#rrggbb,#rrggbb..." of `count` entries (any number when 0).
std::vector<TRgb> ColorList(const std::string& name, const std::string& value, std::size_t count) {
    std::vector<TRgb> colors;
    // Every piece must parse, so an empty piece from a stray or trailing comma raises the usage
    // error. The wording names one colour, a list, or the exact count, depending on count.
    for (const std::string& part : SplitComma(value)) {
        const auto color = generate::ParseColor(part);
        if (!color) {
            throw EUsage("option " + name + " takes " +
                         (count == 1   ? std::string("a colour #rrggbb")
                          : count == 0 ? std::string("colours #rrggbb,...")
                                       : std::to_string(count) + " colours #rrggbb") +
                         ", not '" + value + "'");
        }
        colors.push_back(*color);
    }
    // Runs only after every piece has parsed; a count of 0 accepts any length. For example,
    // "--gradient #000000" parses one colour where 2 are needed and fails here.
    if (count != 0 && colors.size() != count) {
        throw EUsage("option " + name + " takes " + std::to_string(count) +
                     " colours #rrggbb separated by a comma, not '" + value + "'");
    }
    return colors;
}

std::optional<TRgb> OptionColor(const TArgs& args, const std::string& name) {
    const auto value = Value(args, name);
    if (!value) {
        return std::nullopt;
    }
    // ColorList with a count of 1 either throws or returns exactly one colour, so [0] is always in
    // range.
    return ColorList(name, *value, 1)[0];
}

// Two whole numbers "X,Y" within [low, high].
std::optional<std::pair<std::int32_t, std::int32_t>> OptionPair(const TArgs& args,
                                                                const std::string& name,
                                                                std::int32_t low,
                                                                std::int32_t high) {
    const auto value = Value(args, name);
    if (!value) {
        return std::nullopt;
    }
    const std::vector<std::string> parts = SplitComma(*value);
    std::int32_t numbers[2] = {};
    // "3,4" gives two parts, while "3" or "3,4,5" fails this size check before any number is
    // parsed.
    bool good = parts.size() == 2;
    for (std::size_t i = 0; good && i < 2; ++i) {
        std::size_t used = 0;
        long number = 0;
        try {
            // std::stol skips leading whitespace, and `used` counts it. Both invalid_argument and
            // out_of_range are caught and treated as nothing used.
            number = std::stol(parts[i], &used);
        } catch (const std::exception&) {
            used = 0;
        }
        // The whole piece must be consumed, so "5px" stops after one character and fails. The
        // range test is made on the long before narrowing, so a number that passes fits in
        // int32_t.
        good = used != 0 && used == parts[i].size() && number >= low && number <= high;
        numbers[i] = static_cast<std::int32_t>(number);
    }
    if (!good) {
        throw EUsage("option " + name + " takes two whole numbers X,Y from " + std::to_string(low) +
                     " to " + std::to_string(high) + ", not '" + *value + "'");
    }
    return std::make_pair(numbers[0], numbers[1]);
}

// The characters asked for: one of --chars, --charset and --from; ASCII by default.
std::vector<char32_t> Characters(const TArgs& args) {
    const auto chars = Value(args, "--chars");
    const auto charset = Value(args, "--charset");
    const auto from = Value(args, "--from");
    // At most one of the three sources may be given; giving none falls through to the ASCII
    // default below.
    if (int(chars.has_value()) + int(charset.has_value()) + int(from.has_value()) > 1) {
        throw EUsage("give the characters once: --chars, --charset or --from");
    }
    if (chars) {
        return generate::CharactersOfText(*chars);
    }
    if (from) {
        // The characters are those listed in the map of another font file's definition text.
        return ForFile(*from, [&] {
            const TFontFile font = ReadFontFile(*from);
            return generate::CharactersOfMap(font.Text());
        });
    }
    // No --charset at all and "ascii" both give ASCII; any value other than ascii or latin1 fails.
    if (!charset || *charset == "ascii") {
        return generate::CharsetCharacters(generate::TCharset::Ascii);
    }
    if (*charset == "latin1") {
        return generate::CharsetCharacters(generate::TCharset::Latin1);
    }
    throw EUsage("option --charset takes ascii or latin1, not '" + *charset + "'");
}

// A file name when such a file exists or the name looks like one, else a family for
// fontconfig.
generate::TFontFace OpenFont(const std::string& name) {
    // The error_code overload of std::filesystem::exists does not throw; if the check fails, the
    // name is treated as not an existing file.
    std::error_code error;
    static const char* const extensions[] = {".ttf", ".otf", ".ttc", ".otc", ".otb",  ".pcf",
                                             ".bdf", ".gz",  ".pfb", ".pfa", ".woff", ".woff2"};
    // A name containing a slash is taken as a path even if nothing exists there, so
    // TFontFace::Open reports the missing file instead of searching installed families.
    bool looksLikeFile = name.find('/') != std::string::npos;
    const std::string lower = LowerAscii(name);
    for (const char* extension : extensions) {
        const std::string_view e = extension;
        // The name must be longer than the extension, so a bare ".ttf" does not count as a file
        // name by its extension alone. The check is made on the lowercased name, so ".TTF" matches
        // too.
        looksLikeFile = looksLikeFile || (lower.size() > e.size() && lower.ends_with(e));
    }
    if (looksLikeFile || std::filesystem::exists(name, error)) {
        return ForFile(name, [&] { return generate::TFontFace::Open(name); });
    }
    // All other names are looked up as installed families, and the file found is opened the same
    // way as a named file.
    const std::string file = generate::FindInstalledFont(name);
    return ForFile(file, [&] { return generate::TFontFace::Open(file); });
}

std::string MissingList(const std::vector<char32_t>& missing) {
    std::string list;
    for (const char32_t code : missing) {
        // Entries are joined by ", ", each starting with the code point's name.
        list += (list.empty() ? "" : ", ") + generate::CodePointName(code);
        // C0 controls (below 0x20), DEL (0x7F) and C1 controls (0x80 to 0x9F) get only their name.
        // Any other code point, e.g. 0x41, gets its name followed by a space and "A" in UTF-8.
        if (code >= 0x20 && code != 0x7F && !(code >= 0x80 && code < 0xA0)) {
            list += " ";
            AppendUtf8(list, code);
        }
    }
    return list;
}

int RunGenerate(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err) {
    const TArgs args = ParseArgs(argv, 1,
                                 {{"-o", kFileName},
                                  {"--output", kFileName},
                                  {"--size", "a number"},
                                  {"--chars", "at least one character"},
                                  {"--charset", "ascii or latin1"},
                                  {"--from", kFileName},
                                  {"--type", "fixed or variable"},
                                  {"--color", "a colour"},
                                  {"--outline", "a number"},
                                  {"--outline-color", "a colour"},
                                  {"--shadow", "two numbers"},
                                  {"--shadow-color", "a colour"},
                                  {"--gradient", "two colours"},
                                  {"--colors", "a number"},
                                  {"--banks", "colours"},
                                  {"--spacing", "two numbers"}},
                                 {"--mono"});
    // Exactly one positional argument, a font file or a family name, is accepted.
    if (args.Positional.size() != 1) {
        throw EUsage("generate takes one font file or family");
    }
    const std::string output = RequiredOutput(args, "generate needs -o OUT.fnt");
    // --size has no default, so its absence is a usage error here, before OptionNumber is asked
    // for the value.
    if (!Value(args, "--size")) {
        throw EUsage("generate needs --size PX");
    }
    generate::TGenerateOptions options;
    options.PixelSize = OptionNumber(args, "--size", 0, generate::kMinPixelSize,
                                     generate::kMaxPixelSize, "a whole number from 1 to 1000");
    // Every option is parsed and checked before OpenFont, so usage errors surface before any font
    // is opened or looked up.
    options.Characters = Characters(args);
    if (const auto type = Value(args, "--type")) {
        if (*type != "fixed" && *type != "variable") {
            throw EUsage("option --type takes fixed or variable, not '" + *type + "'");
        }
        // The font type is set only when --type is given; otherwise the default in
        // TGenerateOptions stands.
        options.Type = *type == "fixed" ? TFontType::Fixed : TFontType::Variable;
    }
    options.Mono = args.Flag("--mono");
    // value_or keeps the TGenerateOptions default colour when the option is absent.
    options.Color = OptionColor(args, "--color").value_or(options.Color);
    options.Outline =
        OptionNumber(args, "--outline", 0, 0, generate::kMaxOutline, "a whole number from 0 to 32");
    options.OutlineColor = OptionColor(args, "--outline-color").value_or(options.OutlineColor);
    // Both shadow offsets must lie within plus or minus kMaxShadow; without --shadow the default
    // offsets stay.
    if (const auto shadow =
            OptionPair(args, "--shadow", -generate::kMaxShadow, generate::kMaxShadow)) {
        options.ShadowX = shadow->first;
        options.ShadowY = shadow->second;
    }
    options.ShadowColor = OptionColor(args, "--shadow-color").value_or(options.ShadowColor);
    if (const auto gradient = Value(args, "--gradient")) {
        // Exactly two colours are required, taken as the top and the bottom of the gradient.
        const std::vector<TRgb> colors = ColorList("--gradient", *gradient, 2);
        options.Gradient = std::make_pair(colors[0], colors[1]);
    }
    options.Colors = OptionNumber(args, "--colors", 0, 1, 255, "a whole number from 1 to 255");
    if (const auto banks = Value(args, "--banks")) {
        // A count of 0 lets --banks take any number of colours.
        options.Banks = ColorList("--banks", *banks, 0);
    }
    // Unlike the other options, Spacing keeps the optional itself, so an absent --spacing leaves
    // it empty for the generator.
    options.Spacing = OptionPair(args, "--spacing", -65535, 65535);

    generate::TFontFace face = OpenFont(args.Positional[0]);
    const generate::TGeneratedFont made = generate::GenerateFont(face, options);
    // Missing glyphs are only a warning on err; the font is still stored and written, and the
    // command exits with kExitOk.
    if (!made.Missing.empty()) {
        err << kProgram << ": warning: " << face.Name() << " has no glyph for "
            << made.Missing.size() << " character" << (made.Missing.size() == 1 ? "" : "s")
            << ", left out: " << MissingList(made.Missing) << "\n";
    }
    TFNT font;
    generate::StoreFont(made, font);
    WriteFont(font, output, out);
    // The summary is printed only for a named output file, not when the output is kStandardStream.
    if (output != kStandardStream) {
        out << "made " << made.Glyphs.size() << " character" << (made.Glyphs.size() == 1 ? "" : "s")
            << " from " << face.FamilyName() << " at " << options.PixelSize << " px: Size "
            << made.Model.FCharWidth << "," << made.Model.FCharHeight << ", picture "
            << made.Picture.Width() << " x " << made.Picture.Height() << ", Colors "
            << made.Model.FColors << "\n";
    }
    return kExitOk;
}

}  // namespace

// The command's name, usage line, help text and run function.
extern const TCommand kGenerateCommand = {
    "generate",
    "FONTFILE|FAMILY --size PX -o OUT.fnt [--chars TEXT | --charset ascii|latin1 |\n"
    "--from FONT.fnt] [--type fixed|variable] [--mono] [--color #rrggbb]\n"
    "[--outline N --outline-color #rrggbb] [--shadow DX,DY --shadow-color #rrggbb]\n"
    "[--gradient #top,#bottom] [--colors N] [--banks #rrggbb,...] [--spacing X,Y]",
    "Draws a font file's characters (TrueType, OpenType, or a bitmap font's strike of that\n"
    "size) or an installed family's (\"DejaVu Sans:bold\") with FreeType at PX pixels to\n"
    "the em, and makes a font the game draws as FreeType does: the baseline on row Size\n"
    "height - 1, descenders below it, each cell the glyph's advance (wider only where ink\n"
    "overhangs), Size width the space's advance, Spacing y the rest of the line height.\n"
    "Characters: --chars (UTF-8), --charset (default ascii, 0x20-0x7E; latin1 adds\n"
    "0xA0-0xFF), or those of another font's map. Anti-aliased unless --mono; edges are\n"
    "shaded toward the outline, shadow or black. Colours (default white glyphs, black\n"
    "outline and shadow) fill the top Colors palette entries (default: the fewest multiple\n"
    "of 16); --banks adds palette banks that recolour the glyphs. Characters the font\n"
    "lacks are left out with a warning.",
    RunGenerate, TQtUse::Never};

}  // namespace kalligon::cli
