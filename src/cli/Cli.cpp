// kalligon-cli: the usage text and the dispatch of a command line to its command
// (Commands.h); each command is in a file of its own.

#include "cli/Cli.h"

#include "cli/Args.h"
#include "cli/Commands.h"
#include "cli/FileError.h"
#include "cli/Files.h"
#include "cli/Output.h"
#include "cli/QtPictures.h"

namespace kalligon::cli {

namespace {

// The lines of `text`, each after `first` for the first and `rest` for the others.
std::string Indented(const std::string& text, const char* first, const char* rest) {
    std::string out = first;
    for (const char c : text) {
        out += c;
        if (c == '\n') {
            out += rest;
        }
    }
    return out + "\n";
}

}  // namespace

std::string UsageText() {
    std::string text =
        "Usage: kalligon-cli COMMAND [ARGUMENTS]\n\n"
        "Batch work on MUGEN font files (.fnt) and their pictures.\n\n"
        "Commands:\n";
    for (const TCommand& command : Commands()) {
        text += Indented(std::string(command.Name) + " " + command.Usage, "  ", "      ");
        text += Indented(command.Help, "      ", "      ");
    }
    return text + "\n" + R"(Options:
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
    const std::string& name = args[0];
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
        if (name == "help") {
            out << UsageText();
            return kExitOk;
        }
        for (const TCommand& command : Commands()) {
            if (name == command.Name) {
                if (command.Qt == TQtUse::Always) {
                    QtPictures();
                }
                return command.Run(args, out, err);
            }
        }
        throw EUsage("unknown command '" + name + "'");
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
