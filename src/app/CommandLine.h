#pragma once
// What `kalligon` was asked to do on its command line: print its help, version or language
// folder and quit, or start the editor with fonts to open. The editor opens one font at a time:
// the first file named opens, the others are reported to the user in a message box.

#include <QString>
#include <QStringList>

#include <string>

namespace kalligon {

class TDialogs;
class TMainForm;

enum class TStartAction {
    Run,            // start the editor; Files holds the fonts named (maybe none)
    Help,           // print Text to standard output, exit 0
    Version,        // print Text to standard output, exit 0
    ListLanguages,  // print the language folder and its languages (LanguagesReport)
    Error,          // print Text to standard error, exit 2
};

struct TStartup {
    TStartAction Action = TStartAction::Run;
    QStringList Files;
    QString Text;
};

// Reads the arguments, the program's name first (QCoreApplication::arguments() form). Needs no
// application object, so help and version work where no display is. Qt's own options
// ("-platform", "-style") are unknown here: parse what QApplication leaves to start the editor.
TStartup ParseCommandLine(const QStringList& arguments);

// The output of `kalligon --list-languages` for the folder `languagesFolder`: the folder on the
// first line, then the language names, one per line, two spaces in. `found` tells whether
// there was at least one.
std::string LanguagesReport(const std::string& languagesFolder, bool& found);

// Opens the first of `files` in `window` as the Open command would, then tells the user through
// `dialogs` (the error box) which other files were not opened. Nothing happens without files.
void OpenStartupFiles(TMainForm& window, TDialogs& dialogs, const QStringList& files);

// The message naming the files after the first that were not opened; empty when there are
// none.
QString NotOpenedMessage(const QStringList& files);

}  // namespace kalligon
