#pragma once
// What the screenshot tours share: letting the window settle, and photographing the screen.

#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QString>
#include <QTimer>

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

}  // namespace kalligon::tour
