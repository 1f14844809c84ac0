#include "cli/Cli.h"

#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <utility>

#include "cli/FontFile.h"
#include "cli/ImageFiles.h"
#include "document/Fnt.h"
#include "pcx/Pcx.h"
#include "platform/Exceptions.h"
#include "platform/FileSystem.h"
#include "platform/Streams.h"
#include "platform/StringList.h"

namespace kalligon::cli {

namespace {

constexpr const char* kProgram = "kalligon-cli";

// A wrong command line: reported with a pointer to --help.
class EUsage : public Exception {
public:
    using Exception::Exception;
};

// An error whose message already says which file it concerns.
class EFileError : public Exception {
public:
    using Exception::Exception;
};

// The message of `e` with the file name in front, unless the message names it already.
[[noreturn]] void RethrowForFile(const std::string& file) {
    try {
        throw;
    } catch (const EFileError&) {
        throw;
    } catch (const std::exception& e) {
        const std::string message = e.what();
        if (message.find(file) != std::string::npos) {
            throw EFileError(message);
        }
        throw EFileError(file + ": " + message);
    }
}

template <class F>
auto ForFile(const std::string& file, F&& work) -> decltype(work()) {
    try {
        return work();
    } catch (...) {
        RethrowForFile(file);
    }
}

void WriteFile(const std::string& file, const void* data, std::size_t size) {
    ForFile(file, [&] {
        SaveFileAtomically(file, [&](TStream& stream) { stream.WriteBuffer(data, size); });
    });
}

// ---------------------------------------------------------------------------------------------
// Arguments

struct TArgs {
    std::vector<std::string> Positional;
    std::map<std::string, std::string> Values;  // options that take a value
    std::map<std::string, bool> Flags;
};

// `valued` options take the next argument (or "--name=value"); `flags` take none. "--" ends the
// options.
TArgs ParseArgs(const std::vector<std::string>& args, std::size_t from,
                const std::vector<std::string>& valued, const std::vector<std::string>& flags) {
    TArgs parsed;
    const auto isIn = [](const std::vector<std::string>& list, const std::string& name) {
        for (const std::string& item : list) {
            if (item == name) {
                return true;
            }
        }
        return false;
    };
    bool optionsEnded = false;
    for (std::size_t i = from; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            parsed.Positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = arg;
        std::optional<std::string> value;
        const std::size_t equals = arg.find('=');
        if (arg.rfind("--", 0) == 0 && equals != std::string::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
        }
        if (isIn(flags, name) && !value) {
            parsed.Flags[name] = true;
        } else if (isIn(valued, name)) {
            if (!value) {
                if (i + 1 >= args.size()) {
                    throw EUsage("option " + name + " needs a file name");
                }
                value = args[++i];
            }
            if (parsed.Values.count(name) != 0) {
                throw EUsage("option " + name + " given twice");
            }
            parsed.Values[name] = *value;
        } else {
            throw EUsage("unknown option " + arg);
        }
    }
    return parsed;
}

std::optional<std::string> Value(const TArgs& args, const std::string& name) {
    const auto found = args.Values.find(name);
    if (found == args.Values.end()) {
        return std::nullopt;
    }
    return found->second;
}

// ---------------------------------------------------------------------------------------------
// Output helpers

std::string JsonString(const std::string& utf8) {
    std::string out = "\"";
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (byte < 0x20) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", byte);
                    out += escape;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

std::string Hex(const std::uint8_t* bytes, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        char two[4];
        std::snprintf(two, sizeof two, "%02X", bytes[i]);
        out += (i == 0 ? "" : " ") + std::string(two);
    }
    return out;
}

std::string TextUpToZero(const std::uint8_t* bytes, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count && bytes[i] != 0; ++i) {
        text += static_cast<char>(bytes[i]);
    }
    return Printable(text);
}

std::string Pair(std::int32_t a, std::int32_t b) {
    return std::to_string(a) + "," + std::to_string(b);
}

// ---------------------------------------------------------------------------------------------
// info

struct TInfo {
    const TFontFile* Font = nullptr;
    std::optional<TPictureInfo> Picture;
    std::optional<TDefinition> Definition;
};

void PrintInfoText(const TInfo& info, std::ostream& out) {
    const TFontFile& font = *info.Font;
    const TFntHeader& h = font.Header();
    const auto row = [&](const char* label, const std::string& value) {
        std::string padded = label;
        padded.resize(15, ' ');
        out << padded << value << "\n";
    };
    const auto section = [](const TSection& s) {
        return "offset " + std::to_string(s.Offset) + ", size " + std::to_string(s.Size) +
               (s.Inside ? "" : " (reaches past the end of the file)");
    };
    row("file", font.FileName() + " (" + std::to_string(font.FileSize()) + " bytes)");
    row("signature", TextUpToZero(reinterpret_cast<const std::uint8_t*>(h.Signature), 12));
    const std::uint8_t version[4] = {
        static_cast<std::uint8_t>(h.Version), static_cast<std::uint8_t>(h.Version >> 8),
        static_cast<std::uint8_t>(h.Version >> 16), static_cast<std::uint8_t>(h.Version >> 24)};
    row("version", Hex(version, 4));
    row("comment", TextUpToZero(h.Comment, 32));
    row("image section", section(font.Image()));
    row("text section", section(font.Text()));
    if (!info.Picture) {
        row("picture", "none");
    } else if (!info.Picture->IsPCX) {
        row("picture", "not a PCX picture");
    } else {
        const TPictureInfo& p = *info.Picture;
        row("picture", std::to_string(p.Width) + " x " + std::to_string(p.Height) + ", " +
                           std::to_string(p.BitsPerPixel * p.Planes) + " bits per pixel (" +
                           std::to_string(p.BitsPerPixel) + " x " + std::to_string(p.Planes) +
                           " plane" + (p.Planes == 1 ? "" : "s") + ")" +
                           (p.Shown ? "" : ", not a depth the editor shows"));
    }
    if (!info.Definition) {
        row("definition", "unreadable");
        return;
    }
    const TFontModel& m = info.Definition->Model;
    row("size", Pair(m.FCharWidth, m.FCharHeight));
    row("spacing", Pair(m.FSpacingX, m.FSpacingY));
    row("colors", std::to_string(m.FColors));
    row("offset", Pair(m.FOffsetX, m.FOffsetY));
    row("type", m.FFontType == TFontType::Fixed ? "Fixed" : "Variable");
    row("characters", std::to_string(m.FChars.Count()));
    for (const TDefinitionProblem& problem : info.Definition->Problems) {
        row("problem", "definition line " + std::to_string(problem.Line) + ": " + problem.Message);
    }
}

void PrintInfoJson(const TInfo& info, std::ostream& out) {
    const TFontFile& font = *info.Font;
    const TFntHeader& h = font.Header();
    const auto section = [](const TSection& s) {
        return "{\"offset\": " + std::to_string(s.Offset) +
               ", \"size\": " + std::to_string(s.Size) +
               ", \"inside\": " + (s.Inside ? "true" : "false") + "}";
    };
    const std::uint8_t version[4] = {
        static_cast<std::uint8_t>(h.Version), static_cast<std::uint8_t>(h.Version >> 8),
        static_cast<std::uint8_t>(h.Version >> 16), static_cast<std::uint8_t>(h.Version >> 24)};
    out << "{\n";
    out << "  \"file\": " << JsonString(font.FileName()) << ",\n";
    out << "  \"fileSize\": " << font.FileSize() << ",\n";
    out << "  \"header\": {\"signature\": "
        << JsonString(TextUpToZero(reinterpret_cast<const std::uint8_t*>(h.Signature), 12))
        << ", \"version\": " << JsonString(Hex(version, 4))
        << ", \"comment\": " << JsonString(TextUpToZero(h.Comment, 32)) << "},\n";
    out << "  \"imageSection\": " << section(font.Image()) << ",\n";
    out << "  \"textSection\": " << section(font.Text()) << ",\n";
    out << "  \"picture\": ";
    if (!info.Picture || !info.Picture->IsPCX) {
        out << "null";
    } else {
        const TPictureInfo& p = *info.Picture;
        out << "{\"width\": " << p.Width << ", \"height\": " << p.Height
            << ", \"bitsPerPixel\": " << p.BitsPerPixel * p.Planes
            << ", \"bitsPerPlane\": " << p.BitsPerPixel << ", \"planes\": " << p.Planes
            << ", \"bytesPerLine\": " << p.BytesPerLine << ", \"pcxVersion\": " << p.Version
            << ", \"shown\": " << (p.Shown ? "true" : "false") << "}";
    }
    out << ",\n";
    if (!info.Definition) {
        out << "  \"parameters\": null,\n  \"type\": null,\n  \"characters\": null,\n"
            << "  \"problems\": []\n}\n";
        return;
    }
    const TFontModel& m = info.Definition->Model;
    out << "  \"parameters\": {\"size\": [" << m.FCharWidth << ", " << m.FCharHeight
        << "], \"spacing\": [" << m.FSpacingX << ", " << m.FSpacingY
        << "], \"colors\": " << m.FColors << ", \"offset\": [" << m.FOffsetX << ", " << m.FOffsetY
        << "]},\n";
    out << "  \"type\": " << (m.FFontType == TFontType::Fixed ? "\"Fixed\"" : "\"Variable\"")
        << ",\n";
    out << "  \"characters\": " << m.FChars.Count() << ",\n";
    out << "  \"problems\": [";
    bool first = true;
    for (const TDefinitionProblem& problem : info.Definition->Problems) {
        out << (first ? "" : ", ") << "{\"line\": " << problem.Line
            << ", \"message\": " << JsonString(problem.Message) << "}";
        first = false;
    }
    out << "]\n}\n";
}

int CommandInfo(const std::vector<std::string>& argv, std::ostream& out) {
    const TArgs args = ParseArgs(argv, 1, {}, {"--json"});
    if (args.Positional.size() != 1) {
        throw EUsage("info takes one font file");
    }
    const std::string& file = args.Positional[0];
    const TFontFile font = ForFile(file, [&] { return TFontFile(file); });
    TInfo info;
    info.Font = &font;
    if (font.Image().Inside && font.Image().Size > 0) {
        info.Picture = DescribePicture(font.ImageBytes());
    }
    if (font.Text().Inside) {
        info.Definition = ReadDefinition(font.TextBytes());
    }
    std::ostringstream text;
    if (args.Flags.count("--json") != 0) {
        PrintInfoJson(info, text);
    } else {
        PrintInfoText(info, text);
    }
    out << text.str();
    return kExitOk;
}

// ---------------------------------------------------------------------------------------------
// extract

int CommandExtract(const std::vector<std::string>& argv) {
    const TArgs args = ParseArgs(argv, 1, {"--pcx", "--text", "--png"}, {});
    if (args.Positional.size() != 1) {
        throw EUsage("extract takes one font file");
    }
    const auto pcxFile = Value(args, "--pcx");
    const auto textFile = Value(args, "--text");
    const auto pngFile = Value(args, "--png");
    if (!pcxFile && !textFile && !pngFile) {
        throw EUsage("extract needs at least one of --pcx, --text and --png");
    }
    const std::string& file = args.Positional[0];
    const TFontFile font = ForFile(file, [&] { return TFontFile(file); });

    // Everything is produced before the first file is written.
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> outputs;
    if (pcxFile || pngFile) {
        if (!font.Image().Inside) {
            throw EFileError(file + ": the image section reaches past the end of the file");
        }
        if (font.Image().Size == 0) {
            throw EFileError(file + ": the font holds no picture");
        }
    }
    if (pcxFile) {
        outputs.emplace_back(*pcxFile, font.ImageBytes());
    }
    if (textFile) {
        if (!font.Text().Inside) {
            throw EFileError(file + ": the text section reaches past the end of the file");
        }
        const std::string text = font.TextBytes();
        outputs.emplace_back(*textFile, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    if (pngFile) {
        const std::vector<std::uint8_t> bytes = font.ImageBytes();
        TPCX pcx;
        TMemoryStream stream;
        stream.WriteBuffer(bytes.data(), bytes.size());
        pcx.LoadFromStream(stream);
        ForFile(file, [&] { RequireShown(pcx, file); });
        outputs.emplace_back(*pngFile,
                             ForFile(file, [&] { return EncodePicture(pcx, TPictureKind::PNG); }));
    }
    for (const auto& [name, bytes] : outputs) {
        WriteFile(name, bytes.data(), bytes.size());
    }
    return kExitOk;
}

// ---------------------------------------------------------------------------------------------
// pack

int CommandPack(const std::vector<std::string>& argv) {
    const TArgs args = ParseArgs(argv, 1, {"--text", "--pcx", "--image", "-o", "--output"}, {});
    if (!args.Positional.empty()) {
        throw EUsage("pack takes no file names outside its options");
    }
    const auto textFile = Value(args, "--text");
    const auto pcxFile = Value(args, "--pcx");
    const auto imageFile = Value(args, "--image");
    auto output = Value(args, "-o");
    if (const auto longOutput = Value(args, "--output")) {
        if (output) {
            throw EUsage("give the output file once");
        }
        output = longOutput;
    }
    if (!textFile || !output || (pcxFile.has_value() == imageFile.has_value())) {
        throw EUsage("pack needs --text FILE, one of --pcx FILE and --image FILE, and -o FILE");
    }

    TFNT font;
    ForFile(*textFile, [&] {
        TMemoryStream text;
        text.LoadFromFile(*textFile);
        font.FDefinition.LoadFromStream(text);
    });
    if (pcxFile) {
        ForFile(*pcxFile, [&] {
            // The font keeps the file's bytes unchanged, as the editor's import does.
            font.FPCX.LoadFromFile(*pcxFile);
            RequireShown(font.FPCX, *pcxFile);
        });
    } else {
        ForFile(*imageFile, [&] {
            if (PictureKindOf(*imageFile) == TPictureKind::PCX) {
                throw Exception("use --pcx for a PCX picture");
            }
            font.FPCX.Assign(ReadQtPicture(*imageFile, true));  // the game reads 8 bits
            if (font.FPCX.Empty()) {
                throw Exception("the picture cannot be stored in a font");
            }
        });
    }
    ForFile(*output, [&] { font.SaveToFile(*output); });
    return kExitOk;
}

// ---------------------------------------------------------------------------------------------
// convert

int CommandConvert(const std::vector<std::string>& argv) {
    const TArgs args = ParseArgs(argv, 1, {}, {"--8bit"});
    if (args.Positional.size() != 2) {
        throw EUsage("convert takes an input and an output file");
    }
    const bool eightBit = args.Flags.count("--8bit") != 0;
    const std::string& input = args.Positional[0];
    const std::string& output = args.Positional[1];
    for (const std::string* name : {&input, &output}) {
        if (PictureKindOf(*name) == TPictureKind::Unknown) {
            throw EUsage(*name +
                         ": the extension names no picture format (.pcx, .png, .bmp, .gif)");
        }
    }
    TPicture picture = ForFile(input, [&] { return ReadPicture(input, eightBit); });
    const std::vector<std::uint8_t> bytes =
        ForFile(output, [&] { return EncodePicture(picture, PictureKindOf(output)); });
    WriteFile(output, bytes.data(), bytes.size());
    return kExitOk;
}

// ---------------------------------------------------------------------------------------------
// check

int CommandCheck(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err) {
    const TArgs args = ParseArgs(argv, 1, {}, {});
    if (args.Positional.empty()) {
        throw EUsage("check needs at least one font file");
    }
    bool unreadable = false;
    bool found = false;
    for (const std::string& file : args.Positional) {
        std::vector<std::string> findings;
        try {
            findings = ForFile(file, [&] { return CheckFont(TFontFile(file)); });
        } catch (const std::exception& e) {
            err << kProgram << ": " << e.what() << "\n";
            unreadable = true;
            continue;
        }
        for (const std::string& finding : findings) {
            out << file << ": " << finding << "\n";
        }
        found = found || !findings.empty();
    }
    out.flush();
    return unreadable ? kExitError : found ? kExitFindings : kExitOk;
}

}  // namespace

std::string UsageText() {
    return R"(Usage: kalligon-cli COMMAND [ARGUMENTS]

Batch work on MUGEN font files (.fnt) and their pictures.

Commands:
  info FONT.fnt [--json]
      Header fields, section offsets and sizes, the picture's size and depth, the font
      parameters, the font type and the number of characters.
  extract FONT.fnt [--pcx FILE] [--text FILE] [--png FILE]
      Writes the stored PCX picture and the definition text exactly as the font holds them,
      and/or the picture as PNG (indexed with its palette for 1, 4 and 8 bits).
  pack --text FILE (--pcx FILE | --image FILE) -o FONT.fnt
      Builds a font file as the editor saves it, from a definition text and a PCX picture,
      or from a PNG, BMP or GIF picture encoded as PCX: one with a palette keeps it, any
      other becomes 8 bits, as the game needs (see --8bit).
  convert [--8bit] IN OUT
      Converts a picture between PCX, PNG, BMP and GIF, chosen by the file extensions.
      PCX pictures must have 1, 4, 8 or 24 bits per pixel; GIF takes up to 256 colours.
      --8bit: a picture without a palette becomes 8 bits. Index 0 takes its transparent
      pixels (else the colour of its top-left pixel); the rest keep their exact colours when
      there are at most 255, otherwise Qt's quantiser picks up to 255.
  check FONT.fnt...
      Reports, one line per finding, what would surprise in the game: sections outside the
      file, a picture the editor cannot show or that is not 8 bits per pixel, definition
      lines that do not read, characters outside the picture, overlapping characters and
      characters mapped twice.

Options:
  -h, --help     Show this text.

Exit status:
  0  success (check: nothing found)
  1  check found something
  2  an error: bad arguments, or a file that could not be read, converted or written

Outputs are written only when complete; an existing file is replaced in one step.
)";
}

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << UsageText();
        return kExitError;
    }
    const std::string& command = args[0];
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            out << UsageText();
            return kExitOk;
        }
        if (arg == "--") {
            break;
        }
    }
    try {
        if (command == "help") {
            out << UsageText();
            return kExitOk;
        }
        if (command == "info") {
            return CommandInfo(args, out);
        }
        if (command == "extract") {
            return CommandExtract(args);
        }
        if (command == "pack") {
            return CommandPack(args);
        }
        if (command == "convert") {
            return CommandConvert(args);
        }
        if (command == "check") {
            return CommandCheck(args, out, err);
        }
        throw EUsage("unknown command '" + command + "'");
    } catch (const EUsage& e) {
        err << kProgram << ": " << e.what() << "\n"
            << "Try '" << kProgram << " --help' for more information.\n";
    } catch (const std::exception& e) {
        err << kProgram << ": " << e.what() << "\n";
    }
    return kExitError;
}

}  // namespace kalligon::cli
