// The editor's entry: the command line, the application, the three windows in start-up order,
// the message loop. `kalligon FONT...` opens the first font once the window is shown and reports
// the others (see CommandLine.h).

#include <QApplication>
#include <QIcon>
#include <QStringList>

#include <cstdio>
#include <iostream>
#include <string>

#include "CommandLine.h"
#include "i18n/Languages.h"
#include "platform/FileSystem.h"
#include "ui/Dialogs.h"
#include "ui/MainForm.h"

#ifndef KALLIGON_APP_ID
#define KALLIGON_APP_ID "kalligon"
#endif

namespace {

QStringList RawArguments(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments;
}

// Answers the requests that need no window. Returns the exit status, or -1 to go on.
int AnswerWithoutWindow(const kalligon::TStartup& startup) {
    using kalligon::TStartAction;
    switch (startup.Action) {
        case TStartAction::Help:
        case TStartAction::Version:
            std::cout << startup.Text.toStdString() << std::flush;
            return std::cout ? 0 : 2;
        case TStartAction::ListLanguages: {
            bool found = false;
            std::cout << kalligon::LanguagesReport(kalligon::LanguagesFolder(), found)
                      << std::flush;
            return found ? 0 : 1;
        }
        case TStartAction::Error:
            std::cerr << startup.Text.toStdString();
            return 2;
        case TStartAction::Run:
            break;
    }
    return -1;
}

}  // namespace

int main(int argc, char* argv[]) {
    // A first look before the application exists, so that --help, --version and
    // --list-languages work without a display. Qt's own options are not known yet: a mistake
    // found here waits for the second look.
    const kalligon::TStartup first = kalligon::ParseCommandLine(RawArguments(argc, argv));
    if (first.Action != kalligon::TStartAction::Error) {
        if (const int status = AnswerWithoutWindow(first); status >= 0) {
            return status;
        }
    }

    // An interrupted save leaves no temporary file behind.
    kalligon::RemoveUnfinishedSavesOnSignals();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(kalligon::kApplicationTitle));
    QApplication::setApplicationVersion(QStringLiteral(KALLIGON_VERSION));
    // Ties the windows to the installed .desktop file (task bars, Wayland) and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(KALLIGON_APP_ID));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(KALLIGON_APP_ID)));

    const kalligon::TStartup startup = kalligon::ParseCommandLine(QApplication::arguments());
    if (const int status = AnswerWithoutWindow(startup); status >= 0) {
        return status;
    }

    kalligon::TQtDialogs dialogs;
    kalligon::TKalligonForms forms = kalligon::CreateForms(&dialogs);
    forms.MainForm->show();
    kalligon::OpenStartupFiles(*forms.MainForm, dialogs, startup.Files);
    return QApplication::exec();
}
