// The editor's command line: what each set of arguments asks for, and what the user is told
// when more fonts are named than the editor opens.

#include "app/CommandLine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <filesystem>

#include "TestFiles.h"
#include "UiTestSupport.h"

namespace kalligon::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Each case's arguments come after the program's path. "--" ends the options, so "-odd.fnt" is a
// file. Help and version win over an unknown option on either side of them, but --list-languages
// does not. A Qt option such as -platform counts as unknown here.
TEST(ParseCommandLine, WhatTheArgumentsAskFor) {
    struct Case {
        QStringList args;  // after the program's name
        TStartAction action;
        QStringList files;
    };
    const std::vector<Case> cases = {
        {{}, TStartAction::Run, {}},
        {{"a.fnt"}, TStartAction::Run, {"a.fnt"}},
        {{"a.fnt", "/fonts/b.fnt", "c d.fnt"},
         TStartAction::Run,
         {"a.fnt", "/fonts/b.fnt", "c d.fnt"}},
        {{"--", "-odd.fnt"}, TStartAction::Run, {"-odd.fnt"}},
        {{"--help"}, TStartAction::Help, {}},
        {{"-h", "a.fnt"}, TStartAction::Help, {}},
        {{"--version"}, TStartAction::Version, {}},
        {{"-v"}, TStartAction::Version, {}},
        // Help and version answer next to a mistake: that is when people ask for them.
        {{"--bogus", "--help"}, TStartAction::Help, {}},
        {{"--version", "-x"}, TStartAction::Version, {}},
        {{"--list-languages"}, TStartAction::ListLanguages, {}},
        {{"--list-languages", "--bogus"}, TStartAction::Error, {}},
        {{"--bogus", "a.fnt"}, TStartAction::Error, {}},
        {{"-platform", "offscreen"}, TStartAction::Error, {}},  // Qt's, taken out by QApplication
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const TStartup startup = ParseCommandLine(QStringList{"/usr/bin/kalligon"} + c.args);
        EXPECT_EQ(startup.Action, c.action);
        EXPECT_EQ(startup.Files, c.files);
        // An error names the program by its base name and points the user to --help.
        if (c.action == TStartAction::Error) {
            EXPECT_THAT(startup.Text.toStdString(), StartsWith("kalligon: "));
            EXPECT_THAT(startup.Text.toStdString(), HasSubstr("kalligon --help"));
        }
    }
}

// The help names the program by its base name, never by the folder it was run from. The version
// text must be exactly one line of three dotted numbers.
TEST(ParseCommandLine, HelpAndVersionTexts) {
    for (const QString& program :
         {QStringLiteral("/opt/k/bin/kalligon"), QStringLiteral("kalligon")}) {
        SCOPED_TRACE(program.toStdString());
        const std::string help =
            ParseCommandLine({program, QStringLiteral("--help")}).Text.toStdString();
        EXPECT_THAT(help, StartsWith("Usage: kalligon [options] [FONT.fnt...]\n"));
        EXPECT_THAT(help, Not(HasSubstr("/opt/k")));
        for (const char* option : {"--help", "--version", "--list-languages"}) {
            EXPECT_THAT(help, HasSubstr(option));
        }
    }
    const QString version =
        ParseCommandLine({QStringLiteral("kalligon"), QStringLiteral("--version")}).Text;
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^kalligon \\d+\\.\\d+\\.\\d+\\n$"))
                    .match(version)
                    .hasMatch())
        << version.toStdString();
    EXPECT_THAT(ParseCommandLine({QStringLiteral("kalligon"), QStringLiteral("--bogus")})
                    .Text.toStdString(),
                HasSubstr("bogus"));
}

// Found starts true so the test also shows that the call sets it false for an empty folder. Of the
// files written, only the .kgl ones are listed, by base name and sorted, whatever order they were
// written in.
TEST(LanguagesReport, FolderThenTheLanguagesSorted) {
    TempFolder temp{"kalligon-app-languages"};
    const std::string folder = temp.Path().string() + "/";
    bool found = true;
    EXPECT_EQ(LanguagesReport(folder, found), folder + "\n");
    EXPECT_FALSE(found);

    WriteAll(temp.Path() / "Spanish.kgl", "[Font]\n");
    WriteAll(temp.Path() / "English.kgl", "[Font]\n");
    WriteAll(temp.Path() / "notes.txt", "");
    EXPECT_EQ(LanguagesReport(folder, found), folder + "\n  English\n  Spanish\n");
    EXPECT_TRUE(found);
}

// Makes paths /fonts/f1.fnt to /fonts/fN.fnt, one per number.
QStringList Numbered(int count) {
    QStringList files;
    for (int i = 1; i <= count; ++i) {
        files << QStringLiteral("/fonts/f%1.fnt").arg(i);
    }
    return files;
}

// The first file is opened and files 2 to 11, ten in all, are listed by name. The rest are only
// counted: 12 files leave "and 1 more", and 40 leave 40 - 11 = 29.
TEST(NotOpenedMessage, NamesTheFilesAfterTheFirstAndCountsTheRestPastTen) {
    EXPECT_TRUE(NotOpenedMessage({}).isEmpty());
    EXPECT_TRUE(NotOpenedMessage(Numbered(1)).isEmpty());

    struct Case {
        int files;
        int listed;  // the last file named in the message
        const char* more;
    };
    for (const Case& c : {Case{2, 2, nullptr}, Case{11, 11, nullptr}, Case{12, 11, "and 1 more"},
                          Case{40, 11, "and 29 more"}}) {
        SCOPED_TRACE(c.files);
        const QString message = NotOpenedMessage(Numbered(c.files));
        const QStringList lines = message.split(QLatin1Char('\n'));
        // The first file is named as the one opened; one line per file not opened.
        EXPECT_TRUE(lines.first().contains(QStringLiteral("/fonts/f1.fnt")));
        for (int i = 2; i <= c.files; ++i) {
            const QString line = QStringLiteral("/fonts/f%1.fnt").arg(i);
            // The whole line must equal the path, so each file that is not opened has a line of
            // its own.
            EXPECT_EQ(lines.contains(line), i <= c.listed) << i;
        }
        EXPECT_EQ(message.contains(QStringLiteral("more")), c.more != nullptr);
        if (c.more != nullptr) {
            EXPECT_TRUE(message.contains(QString::fromLatin1(c.more)));
        }
    }
}

class StartupFilesTest : public WindowTest {};

TEST_F(StartupFilesTest, NoFilesLeaveTheNewFont) {
    OpenStartupFiles(*Form, Dialogs, {});
    EXPECT_TRUE(Form->Model().FFileName.empty());
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
}

TEST_F(StartupFilesTest, TheFirstFontOpensAndTheOthersAreReported) {
    const QString first = Fixture("fonts/name1.fnt");
    const QString second = Fixture("fonts/wins.fnt");
    OpenStartupFiles(*Form, Dialogs, {first, second});
    // The model keeps the path in the local 8-bit file name encoding.
    EXPECT_EQ(Form->Model().FFileName, QFile::encodeName(first).toStdString());
    ASSERT_EQ(Dialogs.Errors.size(), 1);
    EXPECT_TRUE(Dialogs.Errors.first().endsWith(QLatin1Char('\n') + second));
}

// A first file that does not exist leaves the model on the new font and is reported before the
// list of the other files.
TEST_F(StartupFilesTest, AFirstFileThatIsNoFontIsReportedAsTheOpenCommandWould) {
    const QString missing = LanguageHome.filePath(QStringLiteral("missing.fnt"));
    const QString second = Fixture("fonts/wins.fnt");
    OpenStartupFiles(*Form, Dialogs, {missing, second});
    EXPECT_TRUE(Form->Model().FFileName.empty());
    // The open error first, then the list of files not opened.
    ASSERT_EQ(Dialogs.Errors.size(), 2);
    EXPECT_TRUE(Dialogs.Errors.at(0).contains(missing));
    EXPECT_TRUE(Dialogs.Errors.at(1).endsWith(QLatin1Char('\n') + second));
}

}  // namespace
}  // namespace kalligon::test
