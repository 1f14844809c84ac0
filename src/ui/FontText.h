#pragma once
// 8-bit font text shown in and taken from controls (Windows-1252, every byte kept).

#include <QString>

#include <string>

namespace kalligon {

QString FontTextToQString(const std::string& bytes);
std::string QStringToFontText(const QString& text);

}  // namespace kalligon
