// convert: a picture from one of PCX, PNG, BMP and GIF into another.

#include "cli/Args.h"
#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/Files.h"
#include "cli/Pictures.h"

namespace kalligon::cli {

namespace {

int RunConvert(const std::vector<std::string>& argv, std::ostream& out, std::ostream&) {
    // --8bit is the only option; both file names are positional.
    const TArgs args = ParseArgs(argv, 1, {}, {"--8bit"});
    if (args.Positional.size() != 2) {
        throw EUsage("convert takes an input and an output file");
    }
    const bool eightBit = args.Flag("--8bit");
    const std::string& input = args.Positional[0];
    const std::string& output = args.Positional[1];
    // Both extensions are checked before anything is read, so an unknown output format fails
    // without touching the input.
    for (const std::string* name : {&input, &output}) {
        if (PictureKindOf(*name) == TPictureKind::Unknown) {
            throw EUsage(*name +
                         ": the extension names no picture format (.pcx, .png, .bmp, .gif)");
        }
    }
    // The whole picture is read before the output is opened. WriteFile then hands the encoder a
    // sink, choosing the format again from the output name, and the result goes to out for "-" or
    // through SaveFileAtomically otherwise.
    TPicture picture = ForFile(input, [&] { return ReadPicture(input, eightBit); });
    WriteFile(
        output, [&](const TByteSink& sink) { WritePicture(picture, PictureKindOf(output), sink); },
        out);
    return kExitOk;
}

}  // namespace

extern const TCommand kConvertCommand = {
    "convert", "[--8bit] IN OUT",
    "Converts a picture between PCX, PNG, BMP and GIF, chosen by the file extensions.\n"
    "PCX pictures must have 1, 4, 8 or 24 bits per pixel; GIF takes up to 256 colours.\n"
    "--8bit: a picture without a palette becomes 8 bits. Index 0 takes its transparent\n"
    "pixels (else the colour of its top-left pixel); the rest keep their exact colours when\n"
    "there are at most 255, otherwise Qt's quantiser picks up to 255.",
    RunConvert, TQtUse::SomeOptions};

}  // namespace kalligon::cli
