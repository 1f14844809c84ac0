// What the main window remembers in the settings file: the recent fonts (SpeedButton2's
// drop-down and the File menu's submenu), the folder the file dialogs start in and the size of
// the definition text dialog.

#include <QAction>
#include <QMenu>
#include <QToolButton>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

#include "settings/Settings.h"
#include "platform/FileSystem.h"
#include "ui/MainForm.h"
#include "ui/TextForm.h"

namespace kalligon {

namespace {
constexpr const char* kLastFolderKey = "LastFolder";  // in the settings' main section
constexpr const char* kTextFormSection = "TextForm";
constexpr const char* kWidthKey = "Width";
constexpr const char* kHeightKey = "Height";
}  // namespace

void TMainForm::CreateRecentMenu() {
    RecentMenu = new QMenu(this);
    RecentMenu->setObjectName(QStringLiteral("RecentMenu"));
    ClearRecentAction = new QAction(QStringLiteral("&Clear List"), this);
    ClearRecentAction->setObjectName(QStringLiteral("ClearRecentAction"));
    connect(ClearRecentAction, &QAction::triggered, this, &TMainForm::ClearRecentFiles);
    // A click on Open opens the file dialog; holding the button down shows the list.
    SpeedButton2->setPopupMode(QToolButton::DelayedPopup);
    ShowRecentFiles();
}

std::vector<std::string> TMainForm::RecentFiles() const {
    return ReadRecentFiles(SettingsFilePath());
}

void TMainForm::RememberRecentFile(const std::string& path) noexcept {
    try {
        SaveRecentFiles(WithRecentFile(RecentFiles(), path));
    } catch (...) {
        ShowRecentFiles();
    }
}

void TMainForm::SaveRecentFiles(const std::vector<std::string>& files) noexcept {
    try {
        WriteRecentFiles(SettingsFilePath(), files);
    } catch (...) {
        // The font is open all the same; only the list is not kept.
    }
    ShowRecentFiles();
}

void TMainForm::ShowRecentFiles() noexcept {
    try {
        // Taken out and deleted later, not at once: the entry that opened a file is still
        // emitting its signal when the list is shown again.
        for (QAction* old : RecentMenu->actions()) {
            RecentMenu->removeAction(old);
            if (old != ClearRecentAction) {
                old->deleteLater();
            }
        }
        const std::vector<std::string> files = RecentFiles();
        int number = 0;
        for (const std::string& path : files) {
            QString shown = FileNameToQString(path);
            shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
            ++number;
            QAction* entry = RecentMenu->addAction(QStringLiteral("&%1 %2").arg(number).arg(shown));
            const QString fileName = FileNameToQString(path);
            connect(entry, &QAction::triggered, this,
                    [this, fileName] { OpenRecentFile(fileName); });
        }
        RecentMenu->addSeparator();
        RecentMenu->addAction(ClearRecentAction);
        RecentMenu->menuAction()->setEnabled(!files.empty());
        // No drop-down on Open while there is nothing to list.
        SpeedButton2->setMenu(files.empty() ? nullptr : RecentMenu);
    } catch (...) {
        // The list stays as it was shown.
    }
}

void TMainForm::OpenRecentFile(const QString& fileName) {
    Guarded([&] {
        const std::string path = QStringToFileName(fileName);
        if (!FileExists(path)) {
            std::vector<std::string> files = RecentFiles();
            std::erase(files, path);
            SaveRecentFiles(files);
            QString text = FMsgRecentMissing;
            FDialogs->Error(this, text.replace(QStringLiteral("%1"), fileName));
            return;
        }
        if (MayDiscardChanges()) {
            DoOpenFile(fileName);
        }
    });
}

QString TMainForm::DialogFolder() const {
    const std::string fontFolder = ExtractFilePath(FDocument->Model().FFileName);
    if (!fontFolder.empty()) {
        return FileNameToQString(fontFolder);
    }
    try {
        return FileNameToQString(
            ReadSetting(SettingsFilePath(), kSettingsSection, kLastFolderKey, ""));
    } catch (...) {
        return {};
    }
}

std::optional<QString> TMainForm::AskOpenFile(const QString& title, const QString& filter) {
    std::optional<QString> chosen = FDialogs->OpenFile(this, title, filter, DialogFolder());
    if (chosen) {
        RememberFolder(*chosen);
    }
    return chosen;
}

std::optional<QString> TMainForm::AskSaveFile(const QString& title, const QString& filter,
                                              const QString& defaultExt) {
    std::optional<QString> chosen =
        FDialogs->SaveFile(this, title, filter, defaultExt, DialogFolder());
    if (chosen) {
        RememberFolder(*chosen);
    }
    return chosen;
}

void TMainForm::RememberFolder(const QString& fileName) noexcept {
    try {
        const std::string folder = ExtractFilePath(QStringToFileName(fileName));
        if (!folder.empty() &&
            ReadSetting(SettingsFilePath(), kSettingsSection, kLastFolderKey, "") != folder) {
            WriteSetting(SettingsFilePath(), kSettingsSection, kLastFolderKey, folder);
        }
    } catch (...) {
        // Only the folder is not remembered.
    }
}

void TMainForm::RestoreTextFormSize() noexcept {
    try {
        const std::string settings = SettingsFilePath();
        const auto number = [&settings](const char* key) {
            try {
                return std::stoi(ReadSetting(settings, kTextFormSection, key, ""));
            } catch (const std::logic_error&) {
                return 0;  // missing or not a number
            }
        };
        const QSize size(number(kWidthKey), number(kHeightKey));
        if (size.width() > 0 && size.height() > 0) {
            FTextForm->resize(size.expandedTo(FTextForm->minimumSizeHint()));
        }
    } catch (...) {
        // The dialog keeps the size it has.
    }
}

void TMainForm::RememberTextFormSize() noexcept {
    try {
        const std::string settings = SettingsFilePath();
        const QSize size = FTextForm->size();
        for (const auto& [key, value] :
             {std::pair{kWidthKey, size.width()}, std::pair{kHeightKey, size.height()}}) {
            const std::string text = std::to_string(value);
            if (ReadSetting(settings, kTextFormSection, key, "") != text) {
                WriteSetting(settings, kTextFormSection, key, text);
            }
        }
    } catch (...) {
        // Only the size is not remembered.
    }
}

void TMainForm::ClearRecentFiles() {
    SaveRecentFiles({});
}

}  // namespace kalligon
