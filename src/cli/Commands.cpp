#include "cli/Commands.h"

namespace kalligon::cli {

const std::vector<TCommand>& Commands() {
    // Built on first use: the entries are defined in other files.
    static const std::vector<TCommand> commands = {
        kInfoCommand,    kExtractCommand,  kPackCommand,   kSetCommand,
        kConvertCommand, kCheckCommand,    kRenderCommand, kSliceCommand,
        kPaletteCommand, kRecolourCommand, kStripCommand, kGenerateCommand,
        kExportV2Command, kImportV2Command};
    return commands;
}

}  // namespace kalligon::cli
