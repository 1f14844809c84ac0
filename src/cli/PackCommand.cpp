// pack: a font file from a definition text and a picture.

#include "cli/Args.h"
#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/Files.h"
#include "cli/Pictures.h"
#include "document/Fnt.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"

namespace kalligon::cli {

namespace {

// Every input comes through an option, so any bare argument is refused rather than ignored.
int RunPack(const std::vector<std::string>& argv, std::ostream& out, std::ostream&) {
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
    const auto output = OptionalOutput(args);
    // The parts must be the definition text, the output, and exactly one picture source; equal
    // has_value results mean both or neither were given, so --pcx a.pcx --image b.png fails here
    // as surely as giving neither.
    if (!textFile || !output || (pcxFile.has_value() == imageFile.has_value())) {
        throw EUsage("pack needs --text FILE, one of --pcx FILE and --image FILE, and -o FILE");
    }

    TFNT font;
    ForFile(*textFile, [&] {
        TMemoryStream text;
        text.LoadFromFile(*textFile);
        // The whole definition file is read into memory first, and the definition is then parsed
        // from that stream.
        font.FDefinition.LoadFromStream(text);
    });
    if (pcxFile) {
        ForFile(*pcxFile, [&] {
            // The font keeps the file's bytes unchanged, as the editor's import does.
            font.FPCX.LoadFromFile(*pcxFile);
            // This stops on a file that is not a picture the reader shows, before anything is
            // written.
            RequireShown(font.FPCX, *pcxFile);
        });
    } else {
        ForFile(*imageFile, [&] {
            // The kind goes by extension only, so a .pcx named through --image is refused and must
            // be kept byte for byte through --pcx instead of being re-encoded.
            if (PictureKindOf(*imageFile) == TPictureKind::PCX) {
                throw Exception("use --pcx for a PCX picture");
            }
            font.FPCX.Assign(ReadQtPicture(*imageFile, true));  // the game reads 8 bits
            // ReadQtPicture already raises on an empty bitmap, so an empty picture here means
            // Assign could not store the bitmap as PCX.
            if (font.FPCX.Empty()) {
                throw Exception("the picture cannot be stored in a font");
            }
        });
    }
    // Output is written only after every input has been read and checked, so a failing input
    // leaves no font file behind.
    WriteFont(font, *output, out);
    return kExitOk;
}

}  // namespace

extern const TCommand kPackCommand = {
    "pack", "--text FILE (--pcx FILE | --image FILE) -o FONT.fnt",
    "Builds a font file from a definition text (kept byte for byte) and a PCX picture,\n"
    "or from a PNG, BMP or GIF picture encoded as PCX: one with a palette keeps it, any\n"
    "other becomes 8 bits, as the game needs (see --8bit).",
    RunPack, TQtUse::SomeOptions};

}  // namespace kalligon::cli
