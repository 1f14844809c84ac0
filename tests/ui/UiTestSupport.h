#pragma once
// Shared pieces of the window tests: the process's QApplication (QtTestApplication.h),
// TScriptedDialogs, which answers the window's dialogs from queues and records what was asked,
// and the window fixtures.

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "QtTestApplication.h"
#include "TestFiles.h"
#include "WidgetParts.h"
#include "ui/CharGrid.h"
#include "ui/DefinitionsPanel.h"
#include "ui/Dialogs.h"
#include "ui/MainForm.h"
#include "ui/PictureView.h"
#include "ui/PositionGroup.h"

namespace kalligon::test {

// The bytes of a file named as Qt names it.
inline std::vector<std::uint8_t> ReadBytes(const QString& path) {
    return ReadBytes(std::filesystem::path(QFile::encodeName(path).toStdString()));
}

inline void WriteBytes(const QString& path, const std::string& bytes) {
    std::ofstream file(QFile::encodeName(path).toStdString(), std::ios::binary);
    file << bytes;
}

class TScriptedDialogs : public TDialogs {
public:
    struct TFileRequest {
        bool Save;
        QString Title;
        QString Filter;
        QString DefaultExt;
        QString Folder;
    };
    struct TQuestion {
        QString Caption;
        QString Text;
    };

    // Answers, taken front first; an empty queue answers "cancelled" / No.
    std::deque<std::optional<QString>> FileAnswers;
    std::deque<bool> QuestionAnswers;
    // Answers to the unsaved-changes question; an empty queue answers Cancel.
    std::deque<TSaveAnswer> SaveAnswers;
    // Runs instead of a modal form; returns its result. Unset: Rejected.
    std::function<int(QDialog&)> OnExec;
    // Answers to which colour becomes the transparent one; an empty queue answers the default,
    // the top-left pixel's.
    std::deque<std::optional<TBackgroundChoice>> BackgroundAnswers;
    // Answers of the colour dialog; an empty queue answers "cancelled".
    std::deque<std::optional<QRgb>> ColourAnswers;

    std::vector<TFileRequest> FileRequests;
    std::vector<TQuestion> Questions;
    QStringList Errors;
    QStringList SaveQuestions;
    int ExecCount = 0;
    std::vector<QRgb> BackgroundQuestions;  // the top-left colour each question offered
    std::vector<QRgb> ColourQuestions;      // the colour each colour dialog started at

    std::optional<QString> OpenFile(QWidget*, const QString& title, const QString& filter,
                                    const QString& folder) override {
        FileRequests.push_back({false, title, filter, QString(), folder});
        return NextFile();
    }
    std::optional<QString> SaveFile(QWidget*, const QString& title, const QString& filter,
                                    const QString& defaultExt, const QString& folder) override {
        FileRequests.push_back({true, title, filter, defaultExt, folder});
        return NextFile();
    }
    bool Question(QWidget*, const QString& caption, const QString& text) override {
        Questions.push_back({caption, text});
        if (QuestionAnswers.empty()) {
            return false;
        }
        const bool answer = QuestionAnswers.front();
        QuestionAnswers.pop_front();
        return answer;
    }
    TSaveAnswer AskSave(QWidget*, const QString& text, const TSaveButtons&) override {
        SaveQuestions << text;
        if (SaveAnswers.empty()) {
            return TSaveAnswer::Cancel;
        }
        const TSaveAnswer answer = SaveAnswers.front();
        SaveAnswers.pop_front();
        return answer;
    }
    void Error(QWidget*, const QString& message) override { Errors << message; }
    int Exec(QDialog& dialog) override {
        ++ExecCount;
        return OnExec ? OnExec(dialog) : QDialog::Rejected;
    }
    std::optional<TBackgroundChoice> ChooseBackground(QWidget*, const TBackgroundTexts&,
                                                      QRgb topLeft) override {
        BackgroundQuestions.push_back(topLeft);
        if (BackgroundAnswers.empty()) {
            return TBackgroundChoice{};
        }
        const std::optional<TBackgroundChoice> answer = BackgroundAnswers.front();
        BackgroundAnswers.pop_front();
        return answer;
    }

    std::optional<QRgb> PickColour(QWidget*, const QString&, QRgb initial) override {
        ColourQuestions.push_back(initial);
        if (ColourAnswers.empty()) {
            return std::nullopt;
        }
        const std::optional<QRgb> answer = ColourAnswers.front();
        ColourAnswers.pop_front();
        return answer;
    }
    // The messages shown once for the user to read (Inform).
    QStringList Notes;
    void Inform(QWidget*, const QString& message) override { Notes << message; }

private:
    std::optional<QString> NextFile() {
        if (FileAnswers.empty()) {
            return std::nullopt;
        }
        // Taken apart and rebuilt: copying a std::optional<QString> makes optimising GCC
        // warn about members it believes uninitialised.
        const bool cancelled = !FileAnswers.front().has_value();
        const QString name = cancelled ? QString() : *FileAnswers.front();
        FileAnswers.pop_front();
        if (cancelled) {
            return std::nullopt;
        }
        return std::make_optional(name);
    }
};

// Waits until the numbers typed last have settled and the window shows them in full (the
// preview and the findings follow typing once no key came for a moment).
inline void SettleTyping(QWidget& form) {
    if (auto* timer = form.findChild<QTimer*>(QStringLiteral("SettleTimer"))) {
        EXPECT_TRUE(QTest::qWaitFor([timer] { return !timer->isActive(); }, 5000));
    }
}

// Sends a drag with `mime` over the window and drops it; returns whether the drag was accepted.
inline bool DragAndDrop(QWidget* window, const QMimeData& mime) {
    const QPoint at(window->width() / 2, window->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    if (!enter.isAccepted()) {
        return false;
    }
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    return true;
}

// A shown main window with its two dialogs, answering through scripted dialogs.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // No language files: the window keeps its built-in texts and empty messages.
        ASSERT_TRUE(LanguageHome.isValid());
        Forms = CreateFormsAtHome(Dialogs);
        Form = Forms.MainForm.get();
        Form->show();
        Form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form));
    }

    static QString Fixture(const char* name) {
        return QStringLiteral(KALLIGON_TEST_DATA "/fixtures/") + QString::fromLatin1(name);
    }

    // Forms answering through `dialogs` that take their languages and settings from
    // LanguageHome: with a second call, the next run of the program on the same settings file.
    TKalligonForms CreateFormsAtHome(TScriptedDialogs& dialogs) {
        TKalligonForms forms = CreateForms(&dialogs);
        forms.MainForm->SetLanguageLocations(
            QFile::encodeName(LanguageHome.filePath(QStringLiteral("Languages"))).toStdString(),
            QFile::encodeName(LanguageHome.filePath(QStringLiteral("Config.kgc"))).toStdString());
        return forms;
    }

    // Opens a font through the Open command.
    void OpenFont(const QString& path) {
        Dialogs.FileAnswers.push_back(path);
        Form->SpeedButton2Click();
    }

    QTemporaryDir LanguageHome;
    TScriptedDialogs Dialogs;  // outlives the forms
    TKalligonForms Forms;
    TMainForm* Form = nullptr;
};

// A window test with a temporary folder for the files it saves.
class FileWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(Temp.isValid());
    }

    QString TempPath(const char* name) const { return Temp.filePath(QString::fromLatin1(name)); }

    // A copy of a fixture font in the temporary folder, opened.
    QString OpenCopy(const char* fixture, const char* name) {
        const QString path = TempPath(name);
        EXPECT_TRUE(QFile::copy(Fixture(fixture), path));
        OpenFont(path);
        EXPECT_TRUE(Dialogs.Errors.isEmpty());
        return path;
    }

    // The index of the open font's character `glyph`; a failure, and -1, when it has none.
    int Index(const std::string& glyph) const {
        for (int i = 0; i < Form->Model().FChars.Count(); ++i) {
            if (Form->Model().FChars[i].Glyph == glyph) {
                return i;
            }
        }
        ADD_FAILURE() << "no character " << glyph;
        return -1;
    }

    QTemporaryDir Temp;
};

}  // namespace kalligon::test
