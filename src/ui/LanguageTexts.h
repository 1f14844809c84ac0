#pragma once
// The texts of the user interface in the language the user picked. LanguageKeys() lists once
// every key the program asks a language file for, with the text used when a file lacks it; each
// panel takes its own texts from a TLanguageTexts in its Retranslate.

#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kalligon {

struct TLanguageKey {
    std::string_view Key;  // in the section "Font" of a language file
    // The text when a language file lacks the key: empty for the keys every language file has
    // always had (their texts blank), English for the keys added since.
    std::string_view Fallback;
    // The text before any language file is read, where it is not Fallback.
    std::optional<std::string_view> BuiltIn = std::nullopt;
};

// Every key the program asks for, each once: the window's own, its panels' and dialogs', the
// history steps' names and the font doctor's messages.
const std::vector<TLanguageKey>& LanguageKeys();

class TLanguageTexts {
public:
    // The built-in texts, before any language file is read.
    TLanguageTexts() = default;
    // The texts of a language file (decoded to UTF-8); a missing or unreadable file gives every
    // key its fallback.
    static TLanguageTexts Read(const std::string& fileName);

    // The text of `key`: the language file's, else the key's fallback (its built-in text before
    // a file is read). A key LanguageKeys() does not list gives an empty text and is noted in
    // UnregisteredKeys().
    QString Text(std::string_view key) const;
    // As Text, with `fallback` in place of the key's own fallback and built-in text (a key one
    // place blanks and another words in English).
    QString Text(std::string_view key, const QString& fallback) const;
    // True once a language file was read.
    bool FromFile() const { return FFromFile; }

    // The keys asked for that LanguageKeys() does not list, since the program started.
    static std::vector<std::string> UnregisteredKeys();

private:
    bool FFromFile = false;
    std::unordered_map<std::string, QString> FValues;  // the file's texts, by key
};

}  // namespace kalligon
