#pragma once
// 8-bit font text shown in and taken from controls (Windows-1252, every byte kept), and file
// names shown in controls.

#include <QString>

#include <string>

namespace kalligon {

QString FontTextToQString(const std::string& bytes);
std::string QStringToFontText(const QString& text);

// File names between the file system's bytes and Qt (QFile's file name encoding), so that a
// name shown always leads back to its file.
QString FileNameToQString(const std::string& name);
std::string QStringToFileName(const QString& name);

}  // namespace kalligon
