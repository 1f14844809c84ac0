#pragma once
// The words the window's commands show in the user's language, from the texts of the language
// chosen: the history steps' names, the unsaved-changes question's buttons, the transparent
// colour question, and the error box's wording of an error.

#include <QString>

#include <exception>
#include <functional>
#include <string>

#include "ui/Dialogs.h"
#include "ui/EditCommands.h"
#include "ui/LanguageTexts.h"

namespace kalligon {

// Runs a piece of a command; what it raises goes to the error box (the window's Guarded).
using TGuard = std::function<void(const std::function<void()>&)>;
// Runs `work`; an error it raises goes to `dialogs`' error box over `parent`, worded by
// ErrorText.
void RunGuarded(const std::function<void()>& work, TDialogs& dialogs, QWidget* parent,
                const TLanguageTexts& texts) noexcept;

TStepNames StepNamesOf(const TLanguageTexts& texts);
TSaveButtons SaveButtonsOf(const TLanguageTexts& texts);
TBackgroundTexts BackgroundTextsOf(const TLanguageTexts& texts);
// What the error box says for `error`: the errors about a file the user names are worded in
// the user's language, the file and the system's reason as they came; others as they are.
QString ErrorText(const std::exception& error, const TLanguageTexts& texts) noexcept;

// `message` about the file at `path`, naming the file when it does not already.
std::string FileError(const std::string& path, const std::string& message);

}  // namespace kalligon
