// The editor's entry: application, the three windows in start-up order, the message loop.
// `kalligon FILE` opens FILE as the Open command would once the window is shown.

#include <QApplication>
#include <QStringList>

#include "ui/Dialogs.h"
#include "ui/MainForm.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(kalligon::kApplicationTitle));

    kalligon::TKalligonForms forms = kalligon::CreateForms();
    forms.MainForm->show();
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1) {
        forms.MainForm->OpenFontFile(arguments.at(1));
    }
    return QApplication::exec();
}
