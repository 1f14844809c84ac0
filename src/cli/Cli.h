#pragma once
// kalligon-cli: the command-line companion of the editor, for batch work on font files.
//
// Exit status: 0 success; 1 `check` found something; 2 an error (bad arguments, a file that
// could not be read, a picture that could not be converted, an output that could not be
// written, standard output included). Errors go to standard error, each naming the file
// concerned. Outputs are written only once everything they hold has been produced, each
// through SaveFileAtomically; an output named "-" goes to `out`.

#include <ostream>
#include <string>
#include <vector>

namespace kalligon::cli {

enum TExitStatus : int { kExitOk = 0, kExitFindings = 1, kExitError = 2 };

// Runs one command line; `args` excludes the program name.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The text of --help.
std::string UsageText();

}  // namespace kalligon::cli
