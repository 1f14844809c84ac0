#include "ui/FontText.h"

#include <QFile>

#include "platform/Encoding.h"

namespace kalligon {

QString FontTextToQString(const std::string& bytes) {
    return QString::fromUtf8(Windows1252ToUtf8(bytes));
}

std::string QStringToFontText(const QString& text) {
    return Utf8ToWindows1252(text.toUtf8().toStdString());
}

QString FileNameToQString(const std::string& name) {
    return QFile::decodeName(QByteArray::fromStdString(name));
}

std::string QStringToFileName(const QString& name) {
    return QFile::encodeName(name).toStdString();
}

}  // namespace kalligon
