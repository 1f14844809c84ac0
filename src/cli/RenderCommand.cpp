// render: text drawn as the game engine draws it, into an indexed PNG.

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "cli/Args.h"
#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/FileError.h"
#include "cli/Files.h"
#include "cli/FontFile.h"
#include "cli/Pictures.h"
#include "cli/QtPictures.h"
#include "engine/EngineDraw.h"
#include "pcx/Pcx.h"
#include "platform/ByteReader.h"
#include "platform/Exceptions.h"

namespace kalligon::cli {

namespace {

// The text to draw: the two characters \n start a new line.
std::string RenderLines(const std::string& text) {
    std::string lines;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a backslash followed by n becomes a line break, so "a\nb" draws two lines while a
        // lone or trailing backslash is drawn as itself.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            lines += '\n';
            ++i;
        } else {
            lines += text[i];
        }
    }
    return lines;
}

// The text of a file to draw as it is, each line break (LF or CR LF) starting a new line; the
// break that ends the last line draws nothing.
std::string FileLines(std::string text) {
    std::string lines;
    lines.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A carriage return is dropped only just before a line feed, so a lone CR stays in the
        // text.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        }
        lines += text[i];
    }
    // Only one final break is removed: "a\n\n" becomes "a\n" and draws an empty second line.
    if (!lines.empty() && lines.back() == '\n') {
        lines.pop_back();
    }
    return lines;
}

// Everything on standard input.
std::string StandardInput() {
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // A read interrupted by a signal is retried rather than taken as failure.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            throw EFileError::Described(kStandardStream,
                                        std::string("standard input: ") + std::strerror(errno));
        }
        // A read of zero bytes is end of input, and an empty standard input gives an empty text.
        if (n == 0) {
            return text;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

// The text to draw: the command line's TEXT, or --text-file's (standard input for "-").
std::string TextToDraw(const TArgs& args) {
    const auto textFile = Value(args, "--text-file");
    if (!textFile) {
        // Positional[1] exists because, without --text-file, RunRender has already required two
        // positional arguments.
        return RenderLines(args.Positional[1]);
    }
    if (*textFile == kStandardStream) {
        return FileLines(StandardInput());
    }
    return ForFile(*textFile, [&] {
        const std::vector<std::uint8_t> bytes = ReadFileBytes(*textFile);
        return FileLines(std::string(bytes.begin(), bytes.end()));
    });
}

int RunRender(const std::vector<std::string>& argv, std::ostream& out, std::ostream&) {
    const TArgs args = ParseArgs(argv, 1,
                                 {{"-o", kFileName},
                                  {"--output", kFileName},
                                  {"--text-file", kFileName},
                                  {"--bank", "a number"},
                                  {"--align", "left, center or right"},
                                  {"--scale", "a number"}},
                                 {});
    // With --text-file the only positional argument is the font; otherwise the text follows it.
    const std::size_t texts = Value(args, "--text-file") ? 1 : 2;
    if (args.Positional.size() != texts) {
        throw EUsage(texts == 1 ? "render takes a font file and, with --text-file, no text"
                                : "render takes a font file and a text (put -- before a text "
                                  "that starts with a dash)");
    }
    const std::string output = RequiredOutput(args, "render needs -o OUT.png");
    engine::TDrawOptions options;
    const std::string align = Value(args, "--align").value_or("left");
    // Both spellings are accepted, and an absent --align means left.
    if (align == "center" || align == "centre") {
        options.Align = engine::TAlign::Center;
    } else if (align == "right") {
        options.Align = engine::TAlign::Right;
    } else if (align != "left") {
        throw EUsage("option --align takes left, center or right, not '" + align + "'");
    }
    // --scale defaults to 1 and must lie from 1 to 64.
    options.Scale = OptionNumber(args, "--scale", 1, 1, 64, "a whole number from 1 to 64");

    const std::string& file = args.Positional[0];
    const TFontFile font = ForFile(file, [&] { return ReadFontFile(file); });
    const engine::TEngineFont reading = engine::ReadEngineFont(font.Text());
    // The check runs before the text or the picture is read, since without [Def] the engine would
    // draw nothing.
    if (!reading.HasDef) {
        throw EFileError(file, "the game engine finds no [Def] section and draws nothing");
    }
    const std::int32_t banks = reading.BankCount();
    // The allowed banks depend on the font: with 3 banks the range is 0 to 2, and the message
    // states it.
    options.Bank =
        OptionNumber(args, "--bank", 0, 0, banks - 1,
                     banks == 1 ? std::string("only 0 (the font has one bank)")
                                : "0 to " + std::to_string(banks - 1) + " (the font has " +
                                      std::to_string(banks) + " banks)");
    // The text, and so standard input, is read only after the font, its [Def] section and the bank
    // have passed their checks.
    const std::string text = TextToDraw(args);
    TPCX pcx;
    // LoadEnginePicture refuses any picture the engine cannot draw, which is every depth but 8
    // bits.
    LoadEnginePicture(pcx, font);
    engine::TTextRaster raster = ForFile(file, [&] {
        return engine::DrawText(reading, engine::EnginePictureFromRaster(pcx), text, options);
    });
    // A text that draws nothing is an error rather than an empty PNG.
    if (raster.Empty()) {
        throw EFileError(file, "the text draws nothing");
    }
    pcx.Clear();  // the picture is no longer needed: only the drawing is held while encoding
    const std::vector<std::uint8_t> png =
        ForFile(output, [&] { return QtPictures().IndexedPng(raster); });
    // The PNG is written only after it has been fully encoded in memory.
    WriteFile(output, png.data(), png.size(), out);
    return kExitOk;
}

}  // namespace

extern const TCommand kRenderCommand = {
    "render",
    "FONT.fnt (TEXT | --text-file FILE) -o OUT.png [--bank N] [--align left|center|right]\n"
    "[--scale N]",
    "Draws TEXT as the game engine does, into an indexed PNG as large as the text: the\n"
    "bank's colours, colour 0 transparent. The two characters \\n in TEXT start a new\n"
    "line; each line is aligned on its own. Put -- before a TEXT that starts with a dash\n"
    "(after the options). --text-file takes the text from FILE (- for standard input) as\n"
    "it is, each line break starting a new line. --scale takes a whole number from 1 to 64.",
    RunRender, TQtUse::Always};

}  // namespace kalligon::cli
