#pragma once
// The commands of kalligon-cli, one file each, and the table that names them (Commands.cpp).

#include <ostream>
#include <string>
#include <vector>

namespace kalligon::cli {

// Runs one command: `args` starts with the command's name. Returns the exit status (Cli.h) or
// raises EUsage for a wrong command line and any other exception for an error.
using TCommandFunction = int (*)(const std::vector<std::string>& args, std::ostream& out,
                                 std::ostream& err);

// Whether a command reads or writes PNG, BMP or GIF pictures, which load Qt (QtPictures.h).
enum class TQtUse {
    Never,
    SomeOptions,  // only for some of its options: loaded when one of them is given
    Always,       // loaded before the command starts, so that a missing module stops it first
};

struct TCommand {
    const char* Name;
    // The usage line after "  " in --help (further lines, and the Help lines, after six spaces).
    std::string Usage;
    const char* Help;
    TCommandFunction Run;
    TQtUse Qt;
};

// Every command, in the order --help lists them.
const std::vector<TCommand>& Commands();

// Each command's entry, defined in its own file.
extern const TCommand kInfoCommand;
extern const TCommand kExtractCommand;
extern const TCommand kPackCommand;
extern const TCommand kSetCommand;
extern const TCommand kConvertCommand;
extern const TCommand kCheckCommand;
extern const TCommand kRenderCommand;
extern const TCommand kSliceCommand;
extern const TCommand kPaletteCommand;
extern const TCommand kRecolourCommand;
extern const TCommand kStripCommand;
extern const TCommand kGenerateCommand;
extern const TCommand kExportV2Command;
extern const TCommand kImportV2Command;

}  // namespace kalligon::cli
