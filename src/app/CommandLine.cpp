/*
 * Turns the program's argument list into one TStartup and helps act on it. ParseCommandLine picks
 * the first that applies of help, version, a parse error, the language listing, and otherwise
 * starting the editor with the positional files. LanguagesReport formats the language listing and
 * reports through `found` whether any language exists. When more than one file is named,
 * OpenStartupFiles opens the first and shows NotOpenedMessage's list of the rest through the
 * dialogs.
 */
#include "CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <algorithm>

#include "i18n/Languages.h"
#include "ui/Dialogs.h"
#include "ui/MainForm.h"

#ifndef KALLIGON_VERSION
// Without a version from the build, --version prints "kalligon unknown".
#define KALLIGON_VERSION "unknown"
#endif

namespace kalligon {

namespace {

// Files named beyond the first are listed up to this many; the rest are counted.
constexpr int kListedNotOpened = 10;

}  // namespace

TStartup ParseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Kalligon, editor of MUGEN bitmap fonts (.fnt). Opens FONT when one is given; the "
        "editor shows one font at a time, so further files are reported, not opened."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this text and quit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and quit."));
    const QCommandLineOption languages(
        QStringLiteral("list-languages"),
        QStringLiteral("Show the folder the language files are read from and the languages "
                       "found there, then quit (exit status 1 when there are none)."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(languages);
    // The third argument is the syntax written in the usage line in place of the name FONT.
    parser.addPositionalArgument(QStringLiteral("FONT"), QStringLiteral("The font file to open."),
                                 QStringLiteral("[FONT.fnt...]"));

    TStartup startup;
    // parse() neither prints nor exits: a failure only leaves errorText(), so the branches below
    // decide what happens.
    const bool parsed = parser.parse(arguments);
    // Help and version answer even next to a mistake, as people ask for them when stuck.
    if (parser.isSet(help)) {
        startup.Action = TStartAction::Help;
        // Qt names the program as it was called (or not at all without an application
        // object): the usage line says "kalligon" whatever the path.
        QString text = parser.helpText();
        const QString usage = QStringLiteral("Usage: ");
        // For a help text starting "Usage: /opt/bin/kalligon [options] [FONT.fnt...]", the path
        // from index 7 up to " [options]" is replaced, giving "Usage: kalligon [options]
        // [FONT.fnt...]"; when either part is absent the text is kept as Qt wrote it.
        const qsizetype options = text.indexOf(QStringLiteral(" [options]"));
        if (text.startsWith(usage) && options > 0) {
            text.replace(usage.size(), options - usage.size(), QStringLiteral("kalligon"));
        }
        startup.Text = text;
    } else if (parser.isSet(version)) {
        startup.Action = TStartAction::Version;
        // The macro is a string literal, so it joins the literal at compile time.
        startup.Text = QStringLiteral("kalligon " KALLIGON_VERSION "\n");
    } else if (!parsed) {
        startup.Action = TStartAction::Error;
        startup.Text = QStringLiteral("kalligon: ") + parser.errorText() +
                       QStringLiteral("\nTry 'kalligon --help'.\n");
    } else if (parser.isSet(languages)) {
        // The report itself is built later by LanguagesReport, since the folder is needed for it.
        startup.Action = TStartAction::ListLanguages;
    } else {
        // Files is filled only for Run; every other action leaves it empty, so no font opens with
        // help, version or an error.
        startup.Files = parser.positionalArguments();
    }
    return startup;
}

std::string LanguagesReport(const std::string& languagesFolder, bool& found) {
    const TStringList names = ListLanguages(languagesFolder);
    // An empty folder still yields a report holding just the folder line, with found false.
    found = !names.Empty();
    std::string report = languagesFolder + "\n";
    for (const std::string& name : names) {
        report += "  " + name + "\n";
    }
    return report;
}

QString NotOpenedMessage(const QStringList& files) {
    // With no file or a single one there is nothing to report.
    if (files.size() < 2) {
        return {};
    }
    QString message = QStringLiteral(
                          "Kalligon shows one font at a time, the first one named (%1).\n"
                          "These files were not opened:")
                          .arg(files.first());
    const qsizetype others = files.size() - 1;
    // With 15 files named, others is 14: files 1 to 10 are listed, then "... and 4 more." follows.
    for (qsizetype i = 1; i <= std::min<qsizetype>(others, kListedNotOpened); ++i) {
        message += QStringLiteral("\n") + files.at(i);
    }
    if (others > kListedNotOpened) {
        message += QStringLiteral("\n... and %1 more.").arg(others - kListedNotOpened);
    }
    return message;
}

void OpenStartupFiles(TMainForm& window, TDialogs& dialogs, const QStringList& files) {
    if (files.isEmpty()) {
        return;
    }
    // The first file is opened before any message appears, so the error box shows over a window
    // that already holds the font.
    window.OpenFontFile(files.first());
    if (const QString message = NotOpenedMessage(files); !message.isEmpty()) {
        dialogs.Error(&window, message);
    }
}

}  // namespace kalligon
