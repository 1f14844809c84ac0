// kalligon-cli: command-line companion of the Kalligon font editor (see Cli.h). It links the
// core alone; PNG, BMP and GIF pictures load Qt through the picture module (QtPictures.h).

#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "cli/Output.h"
#include "platform/FileSystem.h"

int main(int argc, char* argv[]) {
    // An interrupted save leaves no temporary file behind.
    kalligon::RemoveUnfinishedSavesOnSignals();
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        args.emplace_back(argv[i]);
    }
    // Standard output through its descriptor, so that a failed write can say why.
    kalligon::cli::TDescriptorOutput buffer(STDOUT_FILENO);
    std::ostream out(&buffer);
    return kalligon::cli::RunCli(args, out, std::cerr);
}
