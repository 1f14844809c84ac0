/*
 * Turns the chosen language's texts into the wording the window's commands need, and runs command
 * work so that its errors reach the error box. RunGuarded calls the work and passes any exception
 * to ErrorText. ErrorText picks out open, create and not-a-font errors by their type and rewords
 * them from the language texts; it leaves any other message as it was raised. StepNamesOf,
 * SaveButtonsOf and BackgroundTextsOf read their keys from the texts on each call, so calling them
 * after a language change gives the new wording.
 */
#include "ui/CommandTexts.h"

#include <string>

#include "document/Fnt.h"
#include "platform/Exceptions.h"
#include "platform/FileSystem.h"

namespace kalligon {

void RunGuarded(const std::function<void()>& work, TDialogs& dialogs, QWidget* parent,
                const TLanguageTexts& texts) noexcept {
    // The outer try catches anything the error box itself raises, so the noexcept function never
    // ends the program. Such a failure is dropped without a report.
    try {
        try {
            work();
        } catch (const std::exception& error) {
            dialogs.Error(parent, ErrorText(error, texts));
        } catch (...) {
            // An exception not derived from std::exception carries no message, so the generic
            // unexpected-error text is shown instead.
            dialogs.Error(parent, texts.Text("zUnexpectedError"));
        }
    } catch (...) {
        // Nothing left to report to.
    }
}

TStepNames StepNamesOf(const TLanguageTexts& texts) {
    TStepNames names;
    // Each entry maps a step kind to its text key. A kind listed twice takes the text of its later
    // entry.
    for (const TStepNameText& step : kStepNameTexts) {
        names[step.Kind] = texts.Text(step.Key);
    }
    return names;
}

TSaveButtons SaveButtonsOf(const TLanguageTexts& texts) {
    return {texts.Text("zSaveButton"), texts.Text("zDiscard"),
            texts.Text("zCancel", QStringLiteral("Cancel"))};
}

TBackgroundTexts BackgroundTextsOf(const TLanguageTexts& texts) {
    return {texts.Text("zBgTitle"),
            texts.Text("zBgQuestion"),
            texts.Text("zBgTopLeft"),
            texts.Text("zBgOwn"),
            texts.Text("zBgPicked"),
            texts.Text("zBgPick"),
            texts.Text("zOK", QStringLiteral("OK")),
            texts.Text("zCancel", QStringLiteral("Cancel"))};
}

QString ErrorText(const std::exception& error, const TLanguageTexts& texts) noexcept {
    try {
        const std::string message = error.what();
        // A file error is reworded only when the message starts with the exact English head. For
        // file a.fnt and the message `Cannot open file "a.fnt". Access denied`, the head is
        // `Cannot open file "a.fnt". `, so %1 becomes a.fnt and %2 becomes `Access denied`. Any
        // other message is shown unchanged.
        const auto fileError = [&](const QString& text, const std::string& english,
                                   const std::string& fileName) {
            const std::string head = english + "\"" + fileName + "\". ";
            if (message.compare(0, head.size(), head) != 0) {
                return QString::fromUtf8(message);
            }
            QString result = text;
            return result.replace(QStringLiteral("%1"), QString::fromUtf8(fileName))
                .replace(QStringLiteral("%2"), QString::fromUtf8(message.substr(head.size())));
        };
        // The types are tried in turn. An error that matches none of them keeps its own message.
        if (const auto* open = dynamic_cast<const EFOpenError*>(&error)) {
            return fileError(texts.Text("zCannotOpen"), "Cannot open file ", open->FileName());
        }
        if (const auto* create = dynamic_cast<const EFCreateError*>(&error)) {
            return fileError(texts.Text("zCannotCreate"), "Cannot create file ",
                             create->FileName());
        }
        if (dynamic_cast<const ENotAFont*>(&error) != nullptr) {
            const std::string tail = " is not a MUGEN font file (.fnt)";
            // The message must be longer than the tail. A message that is only the tail names no
            // file, so it falls through and is shown as it is. Otherwise %1 becomes the part
            // before the tail.
            if (message.size() > tail.size() &&
                message.compare(message.size() - tail.size(), tail.size(), tail) == 0) {
                QString result = texts.Text("zNotAFont");
                return result.replace(QStringLiteral("%1"), QString::fromUtf8(message.substr(
                                                                0, message.size() - tail.size())));
            }
        }
        return QString::fromUtf8(message);
    } catch (...) {
        return texts.Text("zUnexpectedError");
    }
}

// `message` about the file at `path`, naming the file when it does not already.
std::string FileError(const std::string& path, const std::string& message) {
    // The check is a plain substring search. A message that mentions the name anywhere, even
    // inside a longer word, comes back unchanged. For path dir/a.fnt and message "bad header", the
    // result is "a.fnt: bad header".
    const std::string name = ExtractFileName(path);
    if (message.find(name) != std::string::npos) {
        return message;
    }
    return name + ": " + message;
}

}  // namespace kalligon
