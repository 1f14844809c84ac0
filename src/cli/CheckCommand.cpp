// check: what would surprise in the game, one finding a line.

#include "cli/Args.h"
#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/Files.h"
#include "cli/FontFile.h"
#include "cli/Json.h"
#include "doctor/FontDoctor.h"

namespace kalligon::cli {

namespace {

// One finding as a JSON object.
std::string FindingJson(const std::string& file, const engine::TFinding& finding) {
    // Builds the object by concatenation. A line of 0 or less and an empty glyph become JSON null,
    // and the glyph is made Printable before it is quoted.
    return "{\"file\": " + JsonString(file) + ", \"severity\": \"" +
           engine::SeverityName(finding.Severity) + "\", \"kind\": \"" + finding.Kind +
           "\", \"line\": " + (finding.Line > 0 ? std::to_string(finding.Line) : "null") +
           ", \"character\": " +
           (finding.Glyph.empty() ? "null" : JsonString(Printable(finding.Glyph))) +
           ", \"message\": " + JsonString(finding.Message) + "}";
}

int RunCheck(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err) {
    // --json is the only option, so any other option raises EUsage before any file is read.
    const TArgs args = ParseArgs(argv, 1, {}, {"--json"});
    if (args.Positional.empty()) {
        throw EUsage("check needs at least one font file");
    }
    const bool json = args.Flag("--json");
    bool unreadable = false;
    bool found = false;
    std::vector<std::string> objects;
    for (const std::string& file : args.Positional) {
        std::vector<engine::TFinding> findings;
        try {
            // Each file is read and checked on its own. A failure is reported under that file's
            // name, and the remaining files still run.
            findings = ForFile(file, [&] { return CheckFont(ReadFontFile(file)); });
        } catch (const std::exception& e) {
            err << kProgram << ": " << e.what() << "\n";
            unreadable = true;
            continue;
        }
        for (const engine::TFinding& finding : findings) {
            if (json) {
                objects.push_back(FindingJson(file, finding));
            } else {
                out << file << ": " << finding.Message << "\n";
            }
        }
        // found records whether any readable file had a finding; it does not decide the status
        // alone.
        found = found || !findings.empty();
    }
    if (json) {
        // The list is printed only after every file is done, so out holds a single array while
        // error lines have already gone to err; with no findings it prints "[]".
        out << "[";
        for (std::size_t i = 0; i < objects.size(); ++i) {
            out << (i == 0 ? "\n  " : ",\n  ") << objects[i];
        }
        out << (objects.empty() ? "]\n" : "\n]\n");
    }
    out.flush();
    // An unreadable file outranks findings: 2 if any file failed, otherwise 1 if anything was
    // found, otherwise 0. One bad file plus findings in another therefore exits 2.
    return unreadable ? kExitError : found ? kExitFindings : kExitOk;
}

}  // namespace

extern const TCommand kCheckCommand = {
    "check", "FONT.fnt... [--json]",
    "Reports, one line per finding, what would surprise in the game: sections outside the\n"
    "file, a picture the editor cannot show (or hold in memory) or that is not 8 bits per\n"
    "pixel, definition lines that do not read, characters outside the picture, overlapping\n"
    "characters and characters mapped twice; and what the game engine refuses, or reads and shows\n"
    "differently from the editor (where both read a character, both readings). --json\n"
    "gives one list of objects: file, severity (error or warning), kind, line, character,\n"
    "message.",
    RunCheck, TQtUse::Never};

}  // namespace kalligon::cli
