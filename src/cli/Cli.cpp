#include "cli/Cli.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <tuple>
#include <utility>

#include "cli/FileError.h"
#include "cli/FontFile.h"
#include "cli/ImageFiles.h"
#include "cli/Output.h"
#include "document/Fnt.h"
#include "document/FontModel.h"
#include "engine/EngineDraw.h"
#include "engine/Slicer.h"
#include "pcx/Pcx.h"
#include "platform/Convert.h"
#include "platform/Encoding.h"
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

// Any error raised while working on `file`, as an EFileError: one that already carries its
// file keeps it (an open error may concern another file than the one being worked on).
[[noreturn]] void RethrowForFile(const std::string& file) {
    try {
        throw;
    } catch (const EFileError&) {
        throw;
    } catch (const EFileStreamError& e) {
        throw EFileError::Described(e.FileName(), e.what());
    } catch (const EWriteError& e) {
        if (!e.FileName().empty()) {
            throw EFileError::Described(e.FileName(), e.what());
        }
        throw EFileError(file, e.what());
    } catch (const std::exception& e) {
        throw EFileError(file, e.what());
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

// Writes an output that `produce` hands to its sink piece by piece: "-" is standard output, any
// other name goes through SaveFileAtomically. An error while producing names the file, and
// leaves a file that existed as it was.
void WriteFile(const std::string& file, const std::function<void(const TByteSink&)>& produce,
               std::ostream& out) {
    if (file == kStandardStream) {
        // A failure to write is reported once the command is done (RunCli).
        ForFile(file, [&] {
            produce([&](const void* data, std::size_t size) {
                out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
            });
        });
        return;
    }
    ForFile(file, [&] {
        SaveFileAtomically(file, [&](TStream& stream) {
            produce([&](const void* data, std::size_t size) { stream.WriteBuffer(data, size); });
        });
    });
}

void WriteFile(const std::string& file, const void* data, std::size_t size, std::ostream& out) {
    WriteFile(
        file, [&](const TByteSink& sink) { sink(data, size); }, out);
}

using TOutputs = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;

// Writes several outputs, all or none: each file's temporary copy is made and filled inside the
// one before it, so that any that cannot be made or written leaves every file as it was; only
// once all are made are they put in place, and standard output written.
void WriteFiles(const TOutputs& outputs, std::ostream& out, std::size_t from = 0) {
    std::size_t next = from;
    while (next < outputs.size() && outputs[next].first == kStandardStream) {
        ++next;
    }
    if (next == outputs.size()) {
        for (std::size_t i = from; i < outputs.size(); ++i) {
            WriteFile(outputs[i].first, outputs[i].second.data(), outputs[i].second.size(), out);
        }
        return;
    }
    // Named references, not a structured binding: a lambda may not capture one in clang 14.
    const std::string& name = outputs[next].first;
    const auto& bytes = outputs[next].second;
    ForFile(name, [&] {
        SaveFileAtomically(name, [&](TStream& stream) {
            stream.WriteBuffer(bytes.data(), bytes.size());
            TOutputs rest(outputs.begin() + static_cast<std::ptrdiff_t>(from),
                          outputs.begin() + static_cast<std::ptrdiff_t>(next));
            rest.insert(rest.end(), outputs.begin() + static_cast<std::ptrdiff_t>(next) + 1,
                        outputs.end());
            WriteFiles(rest, out);
        });
    });
}

// Reads `lines` into `model` as the editor does. A [Def] value the editor cannot read is an
// error naming the file and the line: nothing is made from a text read only in part.
void ParseDefinitionOf(const std::string& file, TFontModel& model, const TStringList& lines) {
    int failed = -1;
    try {
        model.ParseDefinition(lines, &failed);
    } catch (const EConvertError& e) {
        throw EFileError(
            file, "definition line " + std::to_string(failed + 1) + ": " + Printable(e.what()));
    }
}

// ---------------------------------------------------------------------------------------------
// Arguments

struct TArgs {
    std::vector<std::string> Positional;
    std::map<std::string, std::string> Values;  // options that take a value
    std::map<std::string, bool> Flags;
};

// An option that takes a value, and what its value is ("a file name", "a number"...).
struct TValued {
    std::string Name;
    const char* Needs;
};
constexpr const char* kFileName = "a file name";

// `valued` options take the next argument (or "--name=value"); `flags` take none. "--" ends the
// options. The value of a file option is never taken from an argument that is itself an option
// ("-" alone, standard output, is a value).
TArgs ParseArgs(const std::vector<std::string>& args, std::size_t from,
                const std::vector<TValued>& valued, const std::vector<std::string>& flags) {
    TArgs parsed;
    const auto valuedOption = [&](const std::string& name) -> const TValued* {
        for (const TValued& option : valued) {
            if (option.Name == name) {
                return &option;
            }
        }
        return nullptr;
    };
    const auto isFlag = [&](const std::string& name) {
        for (const std::string& flag : flags) {
            if (flag == name) {
                return true;
            }
        }
        return false;
    };
    const auto isOption = [&](const std::string& arg) {
        const std::string name = arg.substr(0, arg.find('='));
        return arg.size() >= 2 && arg[0] == '-' &&
               (arg == "--" || isFlag(name) || valuedOption(name) != nullptr ||
                arg.rfind("--", 0) == 0);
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
        const TValued* option = valuedOption(name);
        if (isFlag(name) && !value) {
            parsed.Flags[name] = true;
        } else if (option != nullptr) {
            if (!value) {
                const bool isFile = option->Needs == kFileName;
                if (i + 1 >= args.size() || (isFile && isOption(args[i + 1]))) {
                    throw EUsage("option " + name + " needs " + option->Needs);
                }
                value = args[++i];
            }
            if (value->empty()) {
                throw EUsage("option " + name + " needs " + option->Needs);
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

// A JSON string of `text`. Text that is not UTF-8 (a file name is whatever bytes the system
// holds) stays readable and the JSON valid: each byte that is not part of a well-formed UTF-8
// character is written as \u00XX, the character of the same number (as if read as Latin-1).
std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            const std::size_t length = Utf8CharLength(text, i);
            if (length == 0) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", byte);
                out += escape;
            } else {
                out.append(text, i, length);
                i += length - 1;
            }
            continue;
        }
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
        const std::int64_t lineBytes =
            (static_cast<std::int64_t>(std::max(p.Width, 0)) * p.BitsPerPixel + 7) / 8;
        const std::string why =
            p.TooLarge ? ", too large to be held in memory"
            : p.Shown  ? ""
            : p.BytesPerLine < lineBytes
                ? ", lines of " + std::to_string(p.BytesPerLine) + " bytes too short for its width"
                : ", not a depth the editor shows";
        row("picture", std::to_string(p.Width) + " x " + std::to_string(p.Height) + ", " +
                           std::to_string(p.BitsPerPixel * p.Planes) + " bits per pixel (" +
                           std::to_string(p.BitsPerPixel) + " x " + std::to_string(p.Planes) +
                           " plane" + (p.Planes == 1 ? "" : "s") + ")" + why);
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
            << ", \"shown\": " << (p.Shown ? "true" : "false")
            << ", \"tooLarge\": " << (p.TooLarge ? "true" : "false") << "}";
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
        info.Picture = ForFile(file, [&] { return DescribePicture(font.ImageBytes()); });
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
    // The parameters shown are those of a text read in part: the first line left out fails.
    if (info.Definition) {
        for (const TDefinitionProblem& problem : info.Definition->Problems) {
            if (problem.LeftOut) {
                throw EFileError(file, "definition line " + std::to_string(problem.Line) + ": " +
                                           problem.Message);
            }
        }
    }
    return kExitOk;
}

// ---------------------------------------------------------------------------------------------
// extract

int CommandExtract(const std::vector<std::string>& argv, std::ostream& out) {
    const TArgs args =
        ParseArgs(argv, 1, {{"--pcx", kFileName}, {"--text", kFileName}, {"--png", kFileName}}, {});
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
            throw EFileError(file, "the image section reaches past the end of the file");
        }
        if (font.Image().Size == 0) {
            throw EFileError(file, "the font holds no picture");
        }
    }
    if (pcxFile) {
        outputs.emplace_back(*pcxFile, font.ImageBytes());
    }
    if (textFile) {
        if (!font.Text().Inside) {
            throw EFileError(file, "the text section reaches past the end of the file");
        }
        const std::string text = font.TextBytes();
        outputs.emplace_back(*textFile, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    if (pngFile) {
        const std::vector<std::uint8_t> bytes = font.ImageBytes();
        TPCX pcx;
        ForFile(file, [&] {
            TMemoryStream stream;
            stream.WriteBuffer(bytes.data(), bytes.size());
            pcx.LoadFromStream(stream);
            RequireShown(pcx, file);
        });
        outputs.emplace_back(*pngFile,
                             ForFile(file, [&] { return EncodePicture(pcx, TPictureKind::PNG); }));
    }
    WriteFiles(outputs, out);
    return kExitOk;
}

// ---------------------------------------------------------------------------------------------
// pack

// The bytes of `font` as TFNT::SaveToFile writes them.
std::vector<std::uint8_t> FontBytes(const TFNT& font) {
    TMemoryStream bytes;
    font.SaveToStream(bytes);
    return bytes.Bytes();
}

// The font as a file, or on standard output for "-".
void WriteFont(TFNT& font, const std::string& output, std::ostream& out) {
    if (output == kStandardStream) {
        const std::vector<std::uint8_t> bytes = FontBytes(font);
        WriteFile(output, bytes.data(), bytes.size(), out);
    } else {
        ForFile(output, [&] { font.SaveToFile(output); });
    }
}

int CommandPack(const std::vector<std::string>& argv, std::ostream& out) {
    const TArgs args = ParseArgs(argv, 1,
                                 {{"--text", kFileName},
                                  {"--pcx", kFileName},
                                  {"--image", kFileName},
                                  {"-o", kFileName},
                                  {"--output", kFileName}},
                                 {});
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
    WriteFont(font, *output, out);
    return kExitOk;
}

// ---------------------------------------------------------------------------------------------
// set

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

int CommandSet(const std::vector<std::string>& argv, std::ostream& out) {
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
    auto output = Value(args, "-o");
    if (const auto longOutput = Value(args, "--output")) {
        if (output) {
            throw EUsage("give the output file once");
        }
        output = longOutput;
    }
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
    ForFile(file, [&] { font.LoadFromFile(file); });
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

// ---------------------------------------------------------------------------------------------
// convert

int CommandConvert(const std::vector<std::string>& argv, std::ostream& out) {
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
    WriteFile(
        output, [&](const TByteSink& sink) { WritePicture(picture, PictureKindOf(output), sink); },
        out);
    return kExitOk;
}

// ---------------------------------------------------------------------------------------------
// check

// One finding as a JSON object.
std::string FindingJson(const std::string& file, const engine::TFinding& finding) {
    return "{\"file\": " + JsonString(file) + ", \"severity\": \"" +
           engine::SeverityName(finding.Severity) + "\", \"kind\": \"" + finding.Kind +
           "\", \"line\": " + (finding.Line > 0 ? std::to_string(finding.Line) : "null") +
           ", \"character\": " +
           (finding.Glyph.empty() ? "null" : JsonString(Printable(finding.Glyph))) +
           ", \"message\": " + JsonString(finding.Message) + "}";
}

int CommandCheck(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err) {
    const TArgs args = ParseArgs(argv, 1, {}, {"--json"});
    if (args.Positional.empty()) {
        throw EUsage("check needs at least one font file");
    }
    const bool json = args.Flags.count("--json") != 0;
    bool unreadable = false;
    bool found = false;
    std::vector<std::string> objects;
    for (const std::string& file : args.Positional) {
        std::vector<engine::TFinding> findings;
        try {
            findings = ForFile(file, [&] { return CheckFont(TFontFile(file)); });
        } catch (const std::exception& e) {
            err << kProgram << ": " << e.what() << "\n";
            unreadable = true;
            continue;
        }
        for (const engine::TFinding& finding : findings) {
            if (json) {
                objects.push_back(FindingJson(file, finding));
            } else {
                out << file << ": " << finding.Message << "\n";
            }
        }
        found = found || !findings.empty();
    }
    if (json) {
        out << "[";
        for (std::size_t i = 0; i < objects.size(); ++i) {
            out << (i == 0 ? "\n  " : ",\n  ") << objects[i];
        }
        out << (objects.empty() ? "]\n" : "\n]\n");
    }
    out.flush();
    return unreadable ? kExitError : found ? kExitFindings : kExitOk;
}

// ---------------------------------------------------------------------------------------------
// render

// The file -o or --output names (given once); `missing` is the usage error without one.
std::string RequiredOutput(const TArgs& args, const char* missing) {
    const auto output = Value(args, "-o");
    const auto longOutput = Value(args, "--output");
    if (output && longOutput) {
        throw EUsage("give the output file once");
    }
    if (!output && !longOutput) {
        throw EUsage(missing);
    }
    return output ? *output : *longOutput;
}

// A whole number from an option, within [low, high].
std::int32_t OptionNumber(const TArgs& args, const std::string& name, std::int32_t fallback,
                          std::int32_t low, std::int32_t high, const std::string& range) {
    const auto value = Value(args, name);
    if (!value) {
        return fallback;
    }
    std::size_t used = 0;
    long number = 0;
    try {
        number = std::stol(*value, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != value->size() || number < low || number > high) {
        throw EUsage("option " + name + " takes " + range + ", not '" + *value + "'");
    }
    return static_cast<std::int32_t>(number);
}

// The text to draw: the two characters \n start a new line.
std::string RenderLines(const std::string& text) {
    std::string lines;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            lines += '\n';
            ++i;
        } else {
            lines += text[i];
        }
    }
    return lines;
}

// An indexed PNG of the drawn text: its palette the bank's colours, colour 0 transparent.
std::vector<std::uint8_t> IndexedPng(const engine::TTextRaster& raster) {
    QImage image(raster.Width, raster.Height, QImage::Format_Indexed8);
    QList<QRgb> colors;
    for (std::size_t i = 0; i < raster.Palette.size(); ++i) {
        const TPaletteEntry& c = raster.Palette[i];
        colors.push_back(qRgba(c.Red, c.Green, c.Blue, i == 0 ? 0 : 255));
    }
    image.setColorTable(colors);
    for (std::int32_t y = 0; y < raster.Height; ++y) {
        std::uint8_t* line = image.scanLine(y);
        for (std::int32_t x = 0; x < raster.Width; ++x) {
            line[x] = raster.At(x, y);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) {
        throw Exception("cannot encode the picture as PNG: " + writer.errorString().toStdString());
    }
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

int CommandRender(const std::vector<std::string>& argv, std::ostream& out) {
    const TArgs args = ParseArgs(argv, 1,
                                 {{"-o", kFileName},
                                  {"--output", kFileName},
                                  {"--bank", "a number"},
                                  {"--align", "left, center or right"},
                                  {"--scale", "a number"}},
                                 {});
    if (args.Positional.size() != 2) {
        throw EUsage(
            "render takes a font file and a text (put -- before a text that starts "
            "with a dash)");
    }
    const std::string output = RequiredOutput(args, "render needs -o OUT.png");
    engine::TDrawOptions options;
    const std::string align = Value(args, "--align").value_or("left");
    if (align == "center" || align == "centre") {
        options.Align = engine::TAlign::Center;
    } else if (align == "right") {
        options.Align = engine::TAlign::Right;
    } else if (align != "left") {
        throw EUsage("option --align takes left, center or right, not '" + align + "'");
    }
    options.Scale = OptionNumber(args, "--scale", 1, 1, 64, "a whole number from 1 to 64");

    const std::string& file = args.Positional[0];
    const TFontFile font = ForFile(file, [&] { return TFontFile(file); });
    const engine::TEngineFont reading = engine::ReadEngineFont(font.TextBytes());
    if (!reading.HasDef) {
        throw EFileError(file, "the game engine finds no [Def] section and draws nothing");
    }
    const std::int32_t banks = reading.BankCount();
    options.Bank =
        OptionNumber(args, "--bank", 0, 0, banks - 1,
                     banks == 1 ? std::string("only 0 (the font has one bank)")
                                : "0 to " + std::to_string(banks - 1) + " (the font has " +
                                      std::to_string(banks) + " banks)");
    TPCX pcx;
    ForFile(file, [&] {
        const std::vector<std::uint8_t> bytes = font.ImageBytes();
        TMemoryStream stream;
        stream.WriteBuffer(bytes.data(), bytes.size());
        pcx.LoadFromStream(stream);
        RequireShown(pcx, file);
        if (pcx.BitCount() != 8) {
            throw Exception("the picture has " + std::to_string(pcx.BitCount()) +
                            " bits per pixel; the game engine draws only 8-bit pictures");
        }
    });
    const engine::TTextRaster raster = ForFile(file, [&] {
        return engine::DrawText(reading, engine::EnginePictureFromRaster(pcx),
                                RenderLines(args.Positional[1]), options);
    });
    if (raster.Empty()) {
        throw EFileError(file, "the text draws nothing");
    }
    const std::vector<std::uint8_t> png = ForFile(output, [&] { return IndexedPng(raster); });
    WriteFile(output, png.data(), png.size(), out);
    return kExitOk;
}

// ---------------------------------------------------------------------------------------------
// slice

int CommandSlice(const std::vector<std::string>& argv, std::ostream& out) {
    const TArgs args =
        ParseArgs(argv, 1, {{"-o", kFileName}, {"--output", kFileName}, {"--gap", "a number"}}, {});
    if (args.Positional.size() != 1) {
        throw EUsage("slice takes one font file");
    }
    const std::string output = RequiredOutput(args, "slice needs -o OUT.fnt");
    const std::int32_t gap = OptionNumber(args, "--gap", 1, 1, 65535, "a whole number from 1");
    const std::string& file = args.Positional[0];
    TFNT font;
    ForFile(file, [&] {
        const TFontFile check(file);  // refuses a file that is no font
        font.LoadFromFile(file);
        RequireShown(font.FPCX, file);
    });
    const engine::TEnginePicture picture = engine::EnginePictureFromRaster(font.FPCX);
    if (picture.Width == 0) {
        throw EFileError(file, "the picture is not 8 bits per pixel");
    }
    // Read as the editor reads it, so that saving rewrites only the lines slicing changes.
    TFontModel model;
    model.New();
    ParseDefinitionOf(file, model, font.FDefinition);
    const std::vector<engine::TSlice> slices = engine::SliceColumns(picture, gap);
    const int applied = engine::ApplySlices(model, slices);
    model.ComposeDefinition(font.FDefinition);
    WriteFont(font, output, out);
    if (output == kStandardStream) {
        return kExitOk;  // standard output holds the font
    }
    out << "found " << slices.size() << " glyph" << (slices.size() == 1 ? "" : "s") << " for "
        << model.FChars.Count() << " character" << (model.FChars.Count() == 1 ? "" : "s") << "; "
        << applied << " assigned\n";
    return kExitOk;
}

}  // namespace

std::string UsageText() {
    return R"(Usage: kalligon-cli COMMAND [ARGUMENTS]

Batch work on MUGEN font files (.fnt) and their pictures.

Commands:
  info FONT.fnt [--json]
      Header fields, section offsets and sizes, the picture's size and depth, the font
      parameters, the font type and the number of characters. In JSON, each byte of a file
      name that is not part of a UTF-8 character is written as \u00XX (XX its value).
  extract FONT.fnt [--pcx FILE] [--text FILE] [--png FILE]
      Writes the stored PCX picture and the definition text exactly as the font holds them,
      and/or the picture as PNG (indexed with its palette for 1, 4 and 8 bits).
  pack --text FILE (--pcx FILE | --image FILE) -o FONT.fnt
      Builds a font file from a definition text (kept byte for byte) and a PCX picture,
      or from a PNG, BMP or GIF picture encoded as PCX: one with a palette keeps it, any
      other becomes 8 bits, as the game needs (see --8bit).
  set FONT.fnt [--size W,H] [--spacing X,Y] [--colors N] [--offset X,Y]
      [--type fixed|variable] [--char GLYPH=START,WIDTH ...] -o OUT.fnt
      Edits a font as the editor does: only the definition lines an option concerns are
      rewritten (a character not in the map is added at its end); comments, other lines and
      the picture stay byte for byte. Without options the text and picture are unchanged.
  convert [--8bit] IN OUT
      Converts a picture between PCX, PNG, BMP and GIF, chosen by the file extensions.
      PCX pictures must have 1, 4, 8 or 24 bits per pixel; GIF takes up to 256 colours.
      --8bit: a picture without a palette becomes 8 bits. Index 0 takes its transparent
      pixels (else the colour of its top-left pixel); the rest keep their exact colours when
      there are at most 255, otherwise Qt's quantiser picks up to 255.
  check FONT.fnt... [--json]
      Reports, one line per finding, what would surprise in the game: sections outside the
      file, a picture the editor cannot show (or hold in memory) or that is not 8 bits per
      pixel, definition lines that do not read, characters outside the picture, overlapping
      characters and characters mapped twice; and what the game engine refuses, or reads and shows
      differently from the editor (where both read a character, both readings). --json
      gives one list of objects: file, severity (error or warning), kind, line, character,
      message.
  render FONT.fnt TEXT -o OUT.png [--bank N] [--align left|center|right] [--scale N]
      Draws TEXT as the game engine does, into an indexed PNG as large as the text: the
      bank's colours, colour 0 transparent. The two characters \n in TEXT start a new
      line; each line is aligned on its own. Put -- before a TEXT that starts with a dash
      (after the options). --scale takes a whole number from 1 to 64.
  slice FONT.fnt -o OUT.fnt [--gap N]
      Finds the glyphs in the picture as runs of columns holding a pixel of a colour other
      than 0, apart by at least N (default 1) fully transparent columns, and gives them in
      order to the map's characters as start and width; OUT is a Variable font as the editor
      saves it.

Options:
  -h, --help     Show this text.

Exit status:
  0  success (check: nothing found)
  1  check found something
  2  an error: bad arguments, or a file that could not be read, converted or written

An output FILE given as - is standard output. Outputs are written only when complete; an
existing file is replaced in one step (through a symbolic link, the file it names), while a
device, a FIFO or /dev/stdout is written directly. Only regular files are read.
)";
}

namespace {

int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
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
            return CommandExtract(args, out);
        }
        if (command == "pack") {
            return CommandPack(args, out);
        }
        if (command == "set") {
            return CommandSet(args, out);
        }
        if (command == "convert") {
            return CommandConvert(args, out);
        }
        if (command == "check") {
            return CommandCheck(args, out, err);
        }
        if (command == "render") {
            return CommandRender(args, out);
        }
        if (command == "slice") {
            return CommandSlice(args, out);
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

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const int status = RunCommand(args, out, err);
    // Whatever the command did, output that did not arrive is an error (and `check`'s
    // findings must not pass for none).
    out.flush();
    if (out.fail()) {
        err << kProgram << ": " << EFileError(kStandardStream, WriteFailure(out)).what() << "\n";
        return kExitError;
    }
    return status;
}

}  // namespace kalligon::cli
