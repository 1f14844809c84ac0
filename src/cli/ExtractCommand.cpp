// extract: the sections of a font file as they are stored, and its picture as PNG.

#include <string_view>

#include "cli/Args.h"
#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/FileError.h"
#include "cli/Files.h"
#include "cli/FontFile.h"
#include "cli/Pictures.h"
#include "pcx/Pcx.h"
#include "platform/ByteReader.h"

namespace kalligon::cli {

namespace {

int RunExtract(const std::vector<std::string>& argv, std::ostream& out, std::ostream&) {
    const TArgs args =
        ParseArgs(argv, 1, {{"--pcx", kFileName}, {"--text", kFileName}, {"--png", kFileName}}, {});
    if (args.Positional.size() != 1) {
        throw EUsage("extract takes one font file");
    }
    const auto pcxFile = Value(args, "--pcx");
    const auto textFile = Value(args, "--text");
    const auto pngFile = Value(args, "--png");
    // At least one output is needed; any combination of the three is allowed.
    if (!pcxFile && !textFile && !pngFile) {
        throw EUsage("extract needs at least one of --pcx, --text and --png");
    }
    const std::string& file = args.Positional[0];
    const TFontFile font = ForFile(file, [&] { return ReadFontFile(file); });
    const TFntLayout& layout = font.Layout;

    // Everything is produced before the first file is written; the sections go out from the
    // file's bytes as read.
    TOutputs outputs;
    // The image checks run only when a picture output is asked for, so --text alone still works on
    // a font whose image section is damaged or empty.
    if (pcxFile || pngFile) {
        if (!layout.Image.Inside) {
            throw EFileError(file, "the image section reaches past the end of the file");
        }
        if (layout.Image.Size == 0) {
            throw EFileError(file, "the font holds no picture");
        }
    }
    const std::string_view image = font.Image();
    if (pcxFile) {
        // The PCX goes out byte for byte as stored, not decoded and encoded again.
        outputs.emplace_back(*pcxFile, image);
    }
    if (textFile) {
        // The text section is checked separately, so a damaged text section fails only when --text
        // is given.
        if (!layout.Text.Inside) {
            throw EFileError(file, "the text section reaches past the end of the file");
        }
        outputs.emplace_back(*textFile, font.Text());
    }
    // png is declared outside the block because outputs keeps only a view of its bytes, which must
    // live until WriteFiles runs.
    std::vector<std::uint8_t> png;
    if (pngFile) {
        TPCX pcx;
        // The stored bytes are decoded first, and RequireShown refuses a picture the editor cannot
        // show before any PNG is encoded.
        ForFile(file, [&] {
            TByteReader stream(reinterpret_cast<const std::uint8_t*>(image.data()), image.size());
            pcx.LoadFromStream(stream);
            RequireShown(pcx, file);
        });
        png = ForFile(file, [&] { return EncodePicture(pcx, TPictureKind::PNG); });
        outputs.emplace_back(
            *pngFile, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    }
    // All outputs are written together, so a failure on any one leaves every named file as it was.
    WriteFiles(outputs, out);
    return kExitOk;
}

}  // namespace

extern const TCommand kExtractCommand = {
    "extract", "FONT.fnt [--pcx FILE] [--text FILE] [--png FILE]",
    "Writes the stored PCX picture and the definition text exactly as the font holds them,\n"
    "and/or the picture as PNG (indexed with its palette for 1, 4 and 8 bits).",
    RunExtract, TQtUse::SomeOptions};

}  // namespace kalligon::cli
