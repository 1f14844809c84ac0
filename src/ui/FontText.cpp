/*
 * Converts between font bytes and Qt strings: font text always through Windows-1252, with UTF-8
 * between the platform helpers and QString, and glyph names through Qt's Shift_JIS codec when that
 * encoding is chosen and Qt provides it, else through Windows-1252. File names go through QFile's
 * encoding both ways.
 */
#include "ui/FontText.h"

#include <QChar>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include "engine/EngineFont.h"
#include "platform/Encoding.h"

namespace kalligon {

QString FontTextToQString(const std::string& bytes) {
    return QString::fromUtf8(Windows1252ToUtf8(bytes));
}

std::string QStringToFontText(const QString& text) {
    return Utf8ToWindows1252(text.toUtf8().toStdString());
}

namespace {

constexpr const char* kShiftJis = "Shift_JIS";

}  // namespace

QString GlyphToQString(const std::string& bytes, TGlyphEncoding encoding) {
    if (encoding == TGlyphEncoding::ShiftJis) {
        // Stateless, so each call starts fresh; if Qt lacks this codec, the Windows-1252 path
        // below is used instead.
        QStringDecoder decoder(kShiftJis, QStringConverter::Flag::Stateless);
        if (decoder.isValid()) {
            return decoder.decode(
                QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
        }
    }
    return FontTextToQString(bytes);
}

std::string QStringToGlyph(const QString& text, TGlyphEncoding encoding) {
    if (encoding == TGlyphEncoding::ShiftJis) {
        QStringEncoder encoder(kShiftJis, QStringConverter::Flag::Stateless);
        if (encoder.isValid()) {
            const QByteArray bytes = encoder.encode(text);
            return bytes.toStdString();
        }
    }
    return QStringToFontText(text);
}

QString GlyphShown(const std::string& bytes, TGlyphEncoding encoding) {
    // A hex token is shown as its character only within the Unicode range, printable and not a
    // space; otherwise its own bytes are shown.
    if (engine::IsHexToken(bytes)) {
        const auto code = static_cast<char32_t>(engine::HexCode(bytes));
        if (code <= 0x10FFFF && QChar::isPrint(code) && !QChar::isSpace(code)) {
            return QString::fromUcs4(&code, 1);
        }
    }
    return GlyphToQString(bytes, encoding);
}

QString FileNameToQString(const std::string& name) {
    return QFile::decodeName(QByteArray::fromStdString(name));
}

std::string QStringToFileName(const QString& name) {
    return QFile::encodeName(name).toStdString();
}

}  // namespace kalligon
