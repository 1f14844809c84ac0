// kalligon-cli: command-line companion of the Kalligon font editor (see Cli.h).

#include <QCoreApplication>

#include <iostream>
#include <string>
#include <vector>

#include "cli/Cli.h"

int main(int argc, char* argv[]) {
    // Qt finds its image format plugins (GIF) through the application object.
    QCoreApplication app(argc, argv);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        args.emplace_back(argv[i]);
    }
    const int status = kalligon::cli::RunCli(args, std::cout, std::cerr);
    std::cout.flush();
    return std::cout.fail() && status == kalligon::cli::kExitOk ? kalligon::cli::kExitError
                                                                : status;
}
