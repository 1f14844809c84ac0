#pragma once
// What the screenshot tours share: letting the window settle, photographing the screen, and
// choosing the window's language.

#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QString>
#include <QTimer>

#include "WidgetParts.h"
#include "ui/MainForm.h"

namespace kalligon::tour {

// Runs the event loop for `ms` milliseconds, so that the window paints what was just done.
inline void Settle(int ms = 400) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The whole screen, photographed by ImageMagick's `import -window root` into `folder`/`name`.
inline void ShootScreen(const QString& folder, const char* name) {
    QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                 QDir(folder).filePath(QString::fromLatin1(name))});
}

// The language `language` chosen in the window's language box, as a user does.
inline void PickLanguage(TMainForm& form, const QString& language) {
    auto* box = test::Part<QComboBox>(form, "ComboBox2");
    const int index = box->findText(language);
    box->setCurrentIndex(index);
    emit box->activated(index);
}

}  // namespace kalligon::tour
