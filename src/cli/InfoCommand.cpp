// info: what a font file holds, from its headers and definition text; nothing is decoded.

#include <algorithm>
#include <optional>
#include <sstream>

#include "cli/Args.h"
#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/FileError.h"
#include "cli/Files.h"
#include "cli/FontFile.h"
#include "cli/Json.h"
#include "document/DefinitionKeys.h"
#include "document/FontModel.h"
#include "platform/Text.h"

namespace kalligon::cli {

namespace {

// Each byte becomes two uppercase hex digits separated by single spaces, e.g. {0x01, 0x00, 0x0A}
// gives "01 00 0A"; two[4] holds the two digits and the terminating zero.
std::string Hex(const std::uint8_t* bytes, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        char two[4];
        std::snprintf(two, sizeof two, "%02X", bytes[i]);
        out += (i == 0 ? "" : " ") + std::string(two);
    }
    return out;
}

// Stops at the first zero byte or after count bytes, so a header field filling its whole width
// without a terminator is still read safely. The result passes through Printable.
std::string TextUpToZero(const std::uint8_t* bytes, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count && bytes[i] != 0; ++i) {
        text += static_cast<char>(bytes[i]);
    }
    return Printable(text);
}

// ---------------------------------------------------------------------------------------------
// info

struct TInfo {
    // Not owned; RunInfo points it at its own font, which outlives every use of the TInfo.
    const TFontFile* Font = nullptr;
    // Empty when the image section lies outside the file or has size 0; present with IsPCX false
    // when the bytes are not a PCX picture.
    std::optional<TPictureInfo> Picture;
    // Empty when the text section lies outside the file.
    std::optional<TDefinition> Definition;
};

void PrintInfoText(const TInfo& info, std::ostream& out) {
    const TFontFile& font = *info.Font;
    const TFntHeader& h = font.Layout.Header;
    // Labels are padded with spaces to 15 characters, so the values line up; resize would cut a
    // longer label to 15.
    const auto row = [&](const char* label, const std::string& value) {
        std::string padded = label;
        padded.resize(15, ' ');
        out << padded << value << "\n";
    };
    const auto section = [](const TFntSection& s) {
        return "offset " + std::to_string(s.Offset) + ", size " + std::to_string(s.Size) +
               (s.Inside ? "" : " (reaches past the end of the file)");
    };
    row("file", font.FileName + " (" + std::to_string(font.Layout.FileSize) + " bytes)");
    row("signature", TextUpToZero(reinterpret_cast<const std::uint8_t*>(h.Signature), 12));
    // Version is split low byte first, the order in which the bytes are stored, e.g. 0x00010100
    // prints as "00 01 01 00".
    const std::uint8_t version[4] = {
        static_cast<std::uint8_t>(h.Version), static_cast<std::uint8_t>(h.Version >> 8),
        static_cast<std::uint8_t>(h.Version >> 16), static_cast<std::uint8_t>(h.Version >> 24)};
    row("version", Hex(version, 4));
    row("comment", TextUpToZero(h.Comment, 32));
    row("image section", section(font.Layout.Image));
    row("text section", section(font.Layout.Text));
    if (!info.Picture) {
        row("picture", "none");
    } else if (!info.Picture->IsPCX) {
        row("picture", "not a PCX picture");
    } else {
        const TPictureInfo& p = *info.Picture;
        // The bytes one line needs at this width and depth, e.g. width 10 at 1 bit gives (10 + 7)
        // / 8 = 2. A negative width counts as 0, and the 64-bit product cannot overflow.
        const std::int64_t lineBytes =
            (static_cast<std::int64_t>(std::max(p.Width, 0)) * p.BitsPerPixel + 7) / 8;
        // The first reason that applies wins: too large, then shown (no remark), then lines
        // shorter than the width needs, and otherwise a depth the editor does not show.
        const std::string why =
            p.TooLarge ? ", too large to be held in memory"
            : p.Shown  ? ""
            : p.BytesPerLine < lineBytes
                ? ", lines of " + std::to_string(p.BytesPerLine) + " bytes too short for its width"
                : ", not a depth the editor shows";
        // The depth printed is bits per plane times planes, e.g. 8 x 1 plane gives 8 and 1 x 4
        // planes gives 4.
        row("picture", std::to_string(p.Width) + " x " + std::to_string(p.Height) + ", " +
                           std::to_string(p.BitsPerPixel * p.Planes) + " bits per pixel (" +
                           std::to_string(p.BitsPerPixel) + " x " + std::to_string(p.Planes) +
                           " plane" + (p.Planes == 1 ? "" : "s") + ")" + why);
    }
    // Nothing after the sections can be shown without the definition text, so the report ends
    // here.
    if (!info.Definition) {
        row("definition", "unreadable");
        return;
    }
    const TFontModel& m = info.Definition->Model;
    // One row per key in kDefKeys, labelled with the key's lowercased name.
    for (const TDefKeyInfo& key : kDefKeys) {
        row(LowerAscii(key.Name).c_str(), DefValueText(key, m, m.FFontType));
    }
    row("characters", std::to_string(m.FChars.Count()));
    // Each definition problem gets a row of its own, with its line number.
    for (const TDefinitionProblem& problem : info.Definition->Problems) {
        row("problem", "definition line " + std::to_string(problem.Line) + ": " + problem.Message);
    }
}

// The same facts as PrintInfoText, in JSON. Here a missing picture and a non-PCX picture are both
// null.
void PrintInfoJson(const TInfo& info, std::ostream& out) {
    const TFontFile& font = *info.Font;
    const TFntHeader& h = font.Layout.Header;
    const auto section = [](const TFntSection& s) {
        return "{\"offset\": " + std::to_string(s.Offset) +
               ", \"size\": " + std::to_string(s.Size) +
               ", \"inside\": " + (s.Inside ? "true" : "false") + "}";
    };
    const std::uint8_t version[4] = {
        static_cast<std::uint8_t>(h.Version), static_cast<std::uint8_t>(h.Version >> 8),
        static_cast<std::uint8_t>(h.Version >> 16), static_cast<std::uint8_t>(h.Version >> 24)};
    out << "{\n";
    out << "  \"file\": " << JsonString(font.FileName) << ",\n";
    out << "  \"fileSize\": " << font.Layout.FileSize << ",\n";
    out << "  \"header\": {\"signature\": "
        << JsonString(TextUpToZero(reinterpret_cast<const std::uint8_t*>(h.Signature), 12))
        << ", \"version\": " << JsonString(Hex(version, 4))
        << ", \"comment\": " << JsonString(TextUpToZero(h.Comment, 32)) << "},\n";
    out << "  \"imageSection\": " << section(font.Layout.Image) << ",\n";
    out << "  \"textSection\": " << section(font.Layout.Text) << ",\n";
    out << "  \"picture\": ";
    if (!info.Picture || !info.Picture->IsPCX) {
        out << "null";
    } else {
        const TPictureInfo& p = *info.Picture;
        out << "{\"width\": " << p.Width << ", \"height\": " << p.Height
            << ", \"bitsPerPixel\": " << p.BitsPerPixel * p.Planes
            << ", \"bitsPerPlane\": " << p.BitsPerPixel << ", \"planes\": " << p.Planes
            << ", \"bytesPerLine\": " << p.BytesPerLine << ", \"pcxVersion\": " << p.Version
            << ", \"shown\": " << (p.Shown ? "true" : "false")
            << ", \"tooLarge\": " << (p.TooLarge ? "true" : "false") << "}";
    }
    out << ",\n";
    if (!info.Definition) {
        // Without a definition, the same members are still written as null and an empty list, so
        // the JSON shape does not change.
        out << "  \"parameters\": null,\n  \"type\": null,\n  \"characters\": null,\n"
            << "  \"problems\": []\n}\n";
        return;
    }
    const TFontModel& m = info.Definition->Model;
    // The numbers under "parameters", one member per key ("size": [8, 12], "colors": 16); the
    // font type on its own.
    out << "  \"parameters\": {";
    bool firstKey = true;
    for (const TDefKeyInfo& key : kDefKeys) {
        // Keys without parameter numbers are left out. A key with one number is written bare, one
        // with several as an array.
        const auto numbers = KeyParameters(key);
        if (numbers.empty()) {
            continue;
        }
        out << (firstKey ? "" : ", ") << JsonString(LowerAscii(key.Name)) << ": "
            << (numbers.size() > 1 ? "[" : "");
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            out << (i == 0 ? "" : ", ") << ParameterValue(m, numbers[i]);
        }
        out << (numbers.size() > 1 ? "]" : "");
        firstKey = false;
    }
    out << "},\n";
    out << "  \"type\": " << JsonString(FontTypeName(m.FFontType)) << ",\n";
    out << "  \"characters\": " << m.FChars.Count() << ",\n";
    out << "  \"problems\": [";
    // The first flag keeps the separators correct: ", " goes only before the second and later
    // entries.
    bool first = true;
    for (const TDefinitionProblem& problem : info.Definition->Problems) {
        out << (first ? "" : ", ") << "{\"line\": " << problem.Line
            << ", \"message\": " << JsonString(problem.Message) << "}";
        first = false;
    }
    out << "]\n}\n";
}

// Builds the whole report in a string stream and writes it to out in one piece. It then fails if
// any problem left a definition line out, so the report still appears before the error.
int RunInfo(const std::vector<std::string>& argv, std::ostream& out, std::ostream&) {
    const TArgs args = ParseArgs(argv, 1, {}, {"--json"});
    if (args.Positional.size() != 1) {
        throw EUsage("info takes one font file");
    }
    const std::string& file = args.Positional[0];
    const TFontFile font = ForFile(file, [&] { return ReadFontFile(file); });
    TInfo info;
    info.Font = &font;
    // A zero-size image section is reported as no picture rather than as "not a PCX picture".
    if (font.Layout.Image.Inside && font.Layout.Image.Size > 0) {
        info.Picture = DescribePicture(font.Image());  // the header alone, nothing decoded
    }
    if (font.Layout.Text.Inside) {
        // Every text section inside the file is read, even an empty one.
        info.Definition = ReadDefinition(font.Text());
    }
    std::ostringstream text;
    if (args.Flag("--json")) {
        PrintInfoJson(info, text);
    } else {
        PrintInfoText(info, text);
    }
    out << text.str();
    // The parameters shown are those of a text read in part: the first line left out fails.
    if (info.Definition) {
        // Only problems marked LeftOut fail the command; the others are just listed in the report.
        // The first such problem raises the error.
        for (const TDefinitionProblem& problem : info.Definition->Problems) {
            if (problem.LeftOut) {
                throw EFileError(file, "definition line " + std::to_string(problem.Line) + ": " +
                                           problem.Message);
            }
        }
    }
    return kExitOk;
}

}  // namespace

// The command's name, usage line, help text and run function.
extern const TCommand kInfoCommand = {
    "info", "FONT.fnt [--json]",
    "Header fields, section offsets and sizes, the picture's size and depth, the font\n"
    "parameters, the font type and the number of characters. In JSON, each byte of a file\n"
    "name that is not part of a UTF-8 character is written as \\u00XX (XX its value).",
    RunInfo, TQtUse::Never};

}  // namespace kalligon::cli
