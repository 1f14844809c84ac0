#pragma once
// 8-bit font text shown in and taken from controls (Windows-1252, every byte kept), and file
// names shown in controls.

#include <QString>

#include <string>

namespace kalligon {

QString FontTextToQString(const std::string& bytes);
std::string QStringToFontText(const QString& text);

// The encoding a font's glyph names are shown and typed in; their bytes stay as they are.
enum class TGlyphEncoding { Windows1252, ShiftJis };

// Glyph name bytes as text: Windows-1252 as FontTextToQString gives it; Shift-JIS with every
// byte that does not decode as the replacement character U+FFFD.
QString GlyphToQString(const std::string& bytes, TGlyphEncoding encoding);
// A typed glyph name as bytes: Windows-1252 as QStringToFontText gives them; Shift-JIS with
// every character it cannot hold as '?'.
std::string QStringToGlyph(const QString& text, TGlyphEncoding encoding);
// What the character grid shows for a glyph name: a name written as a code ("0x41") as the
// character the game files it under, when that is a printable one; any other name as
// GlyphToQString gives it.
QString GlyphShown(const std::string& bytes, TGlyphEncoding encoding);

// File names between the file system's bytes and Qt (QFile's file name encoding), so that a
// name shown always leads back to its file.
QString FileNameToQString(const std::string& name);
std::string QStringToFileName(const QString& name);

}  // namespace kalligon
