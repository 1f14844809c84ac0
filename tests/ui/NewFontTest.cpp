// File > New from Font, File > Export as FNT v2, and the version-2 fonts Open reads: the font
// each makes, what stays as it was, and what the user is told.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QUndoStack>
#include <QUrl>

#include <functional>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "document/Fnt.h"
#include "fontv2/FontV2Files.h"
#include "generate/FontFace.h"
#include "generate/Generator.h"
#include "sff/Sff.h"
#include "ui/NewFromFontDialog.h"
#include "ui/PreviewPanel.h"

namespace kalligon::test {
namespace {

using ::testing::HasSubstr;

// Converts for gtest messages and for the std::string paths the font and generator functions take.
std::string Utf8(const QString& text) {
    return text.toUtf8().toStdString();
}

// Composes the model's definition into lines and joins them, so two fonts can be compared as one
// string.
std::string DefinitionOf(const TFontModel& model) {
    TStringList lines;
    model.ComposeDefinition(lines);
    return lines.Text();
}

// The settings a test chooses in the dialog, set through its widgets as a user would.
struct TChoice {
    QString Family = QStringLiteral("DejaVu Sans");
    int Style = 0;
    // Choose and Expected switch on this: empty means the family and style are used.
    QString FontFile;  // when not empty, the font file instead of the family
    int Size = 18;
    int Charset = 0;  // ASCII, Latin-1, text, those of a font
    // Used by the text character set (index 2); FromFont is used by the font's set (index 3).
    QString Chars;
    QString FromFont;
    bool Fixed = false;
    bool AntiAliased = true;
    QString Colour = QStringLiteral("#ffffff");
    int Outline = 0;
    // A comma-separated list of #rrggbb colours, such as "#00ff00,#0000ff"; Expected does not read
    // it.
    QString Banks;
};

// Sets every widget, not just those a test changed, so values a dialog shows from an earlier run
// are overwritten.
void Choose(QDialog& dialog, const TChoice& choice) {
    if (choice.FontFile.isEmpty()) {
        Part<QRadioButton>(dialog, "FamilyButton")->setChecked(true);
        Part<QComboBox>(dialog, "FamilyBox")->setCurrentText(choice.Family);
        Part<QComboBox>(dialog, "StyleBox")->setCurrentIndex(choice.Style);
    } else {
        Part<QRadioButton>(dialog, "FileButton")->setChecked(true);
        Part<QLineEdit>(dialog, "FontFileEdit")->setText(choice.FontFile);
    }
    Part<QSpinBox>(dialog, "SizeSpin")->setValue(choice.Size);
    Part<QComboBox>(dialog, "CharsetBox")->setCurrentIndex(choice.Charset);
    Part<QLineEdit>(dialog, "CharsEdit")->setText(choice.Chars);
    Part<QLineEdit>(dialog, "FromFontEdit")->setText(choice.FromFont);
    // TypeBox index 1 is the fixed type and 0 the variable one.
    Part<QComboBox>(dialog, "TypeBox")->setCurrentIndex(choice.Fixed ? 1 : 0);
    Part<QCheckBox>(dialog, "AntiAliasBox")->setChecked(choice.AntiAliased);
    Part<QLineEdit>(dialog, "ColourEdit")->setText(choice.Colour);
    Part<QSpinBox>(dialog, "OutlineSpin")->setValue(choice.Outline);
    Part<QLineEdit>(dialog, "BanksEdit")->setText(choice.Banks);
}

// What GenerateFont makes of the same settings.
generate::TGeneratedFont Expected(const TChoice& choice, std::vector<char32_t> characters = {}) {
    // Indexed by the StyleBox index and appended to the family: Style 1 on "DejaVu Serif" looks up
    // "DejaVu Serif:bold".
    const char* const styles[] = {"", ":bold", ":italic", ":bold:italic"};
    generate::TFontFace face = generate::TFontFace::Open(
        choice.FontFile.isEmpty()
            ? generate::FindInstalledFont(Utf8(choice.Family) + styles[choice.Style])
            : Utf8(choice.FontFile));
    generate::TGenerateOptions options;
    options.PixelSize = choice.Size;
    // An explicit list wins; otherwise only charset 1 gives Latin-1 and every other index gives
    // ASCII, so tests using text or another font's characters pass the list.
    options.Characters =
        characters.empty()
            ? generate::CharsetCharacters(choice.Charset == 1 ? generate::TCharset::Latin1
                                                              : generate::TCharset::Ascii)
            : characters;
    options.Type = choice.Fixed ? TFontType::Fixed : TFontType::Variable;
    // Mono is the opposite of the anti-alias box.
    options.Mono = !choice.AntiAliased;
    // The parsed colour is dereferenced, so only choices whose colour ParseColor accepts may come
    // here.
    options.Color = *generate::ParseColor(Utf8(choice.Colour));
    options.Outline = choice.Outline;
    return generate::GenerateFont(face, options);
}

class NewFontTest : public FileWindowTest {
protected:
    // Opens New from Font through the File menu; `answer` plays the user in the dialog and
    // returns how it was closed.
    void NewFromFont(const std::function<int(QDialog&)>& answer) {
        // The scripted dialogs call OnExec with the dialog when it would be run, and its return
        // value becomes the dialog's result; it must be set before the trigger.
        Dialogs.OnExec = answer;
        Part<QAction>(*Form, "NewFromFontAction")->trigger();
    }
    void NewFromFont(const TChoice& choice) {
        // The lambda holds choice by reference; this is fine because the trigger runs it before
        // NewFromFont returns.
        NewFromFont([&](QDialog& dialog) {
            Choose(dialog, choice);
            return int(QDialog::Accepted);
        });
    }

    // The window shows the untitled New font, unchanged.
    void ExpectFreshFont() {
        // A model given New() is the untitled empty font the window shows when nothing was made.
        TFontModel fresh;
        fresh.New();
        EXPECT_EQ(DefinitionOf(Form->Model()), DefinitionOf(fresh));
        EXPECT_FALSE(Form->Document().Modified());
        EXPECT_EQ(Form->windowTitle(), QStringLiteral("Kalligon"));
    }

    QString V2Fixture(const char* name) const {
        return QStringLiteral(KALLIGON_TEST_DATA "/v2/") + QString::fromLatin1(name);
    }
};

// The window's font must equal what the generator makes of the same settings, and it starts
// untitled and modified.
TEST_F(NewFontTest, OkMakesTheGeneratedFontANewUnsavedFontThatSaveAsksANameFor) {
    TChoice choice;
    choice.Size = 20;
    NewFromFont(choice);
    ASSERT_TRUE(Dialogs.Errors.isEmpty()) << Utf8(Dialogs.Errors.join(u'\n'));
    EXPECT_TRUE(Dialogs.Notes.isEmpty());  // DejaVu Sans has every ASCII glyph

    // The generator is run directly with the same settings, so the window's definition and picture
    // must match it exactly.
    const generate::TGeneratedFont expected = Expected(choice);
    EXPECT_EQ(DefinitionOf(Form->Model()), DefinitionOf(expected.Model));
    TFNT stored;
    // StoreFont gives the picture as it is stored, so the bytes compare in the same form.
    generate::StoreFont(expected, stored);
    EXPECT_EQ(Form->Fnt().FPCX.PCXData().Bytes(), stored.FPCX.PCXData().Bytes());
    EXPECT_EQ(Form->Fnt().FPCX.Width(), expected.Picture.Width());
    EXPECT_TRUE(Form->Model().FFileName.empty());
    EXPECT_TRUE(Form->Document().Modified());
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("(untitled)* - Kalligon"));
    // Undo has nothing to take back to a saved state: the font stays unsaved.
    EXPECT_EQ(Form->Document().History().count(), 0);

    // The untitled font makes Save ask for a name; the answer has no extension, and the title and
    // the file read back show ".fnt" added.
    Dialogs.FileAnswers.push_back(TempPath("made"));
    Form->SpeedButton3Click();  // Save
    ASSERT_TRUE(Dialogs.Errors.isEmpty()) << Utf8(Dialogs.Errors.join(u'\n'));
    ASSERT_EQ(Dialogs.FileRequests.size(), 1u);
    EXPECT_TRUE(Dialogs.FileRequests[0].Save);
    EXPECT_EQ(Dialogs.FileRequests[0].DefaultExt, QStringLiteral("fnt"));
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("made.fnt - Kalligon"));
    // Reading the file from disk checks what Save wrote, not what the window holds.
    TFNT saved;
    saved.LoadFromFile(Utf8(TempPath("made.fnt")));
    EXPECT_EQ(saved.FPCX.PCXData().Bytes(), stored.FPCX.PCXData().Bytes());
    EXPECT_EQ(saved.FDefinition.Text(), DefinitionOf(expected.Model));
}

// Settings accepted with OK are written to the settings file; a cancelled run must leave them as
// they were.
TEST_F(NewFontTest, TheSettingsOfOkAreShownAgainInTheNextRunButNotThoseOfCancel) {
    TChoice choice;
    choice.Family = QStringLiteral("DejaVu Serif");
    choice.Style = 1;
    choice.Size = 23;
    // The text set with "AbÇ" gives three entries, as checked below.
    choice.Charset = 2;
    choice.Chars = QStringLiteral("AbÇ");
    choice.Fixed = true;
    choice.AntiAliased = false;
    choice.Colour = QStringLiteral("#ff8000");
    choice.Outline = 1;
    choice.Banks = QStringLiteral("#00ff00,#0000ff");
    NewFromFont(choice);
    ASSERT_TRUE(Dialogs.Errors.isEmpty()) << Utf8(Dialogs.Errors.join(u'\n'));
    EXPECT_EQ(Form->Model().FChars.Count(), 3);
    EXPECT_EQ(Form->Model().FFontType, TFontType::Fixed);

    // Changed, then cancelled: not remembered.
    NewFromFont([](QDialog& dialog) {
        // Size 40 is set and then cancelled, so the next run must still show 23.
        Part<QSpinBox>(dialog, "SizeSpin")->setValue(40);
        return int(QDialog::Rejected);
    });

    // The next run of the program on the same settings file.
    TScriptedDialogs nextDialogs;
    // A second window built on the same settings home reads what the first one wrote, as the next
    // run of the program would.
    TKalligonForms next = CreateFormsAtHome(nextDialogs);
    next.MainForm->show();
    bool seen = false;
    // Each widget must show the value of the run that ended with OK.
    nextDialogs.OnExec = [&](QDialog& dialog) {
        seen = true;
        EXPECT_EQ(Part<QComboBox>(dialog, "FamilyBox")->currentText(), choice.Family);
        EXPECT_EQ(Part<QComboBox>(dialog, "StyleBox")->currentIndex(), choice.Style);
        EXPECT_EQ(Part<QSpinBox>(dialog, "SizeSpin")->value(), choice.Size);
        EXPECT_EQ(Part<QComboBox>(dialog, "CharsetBox")->currentIndex(), choice.Charset);
        EXPECT_EQ(Part<QLineEdit>(dialog, "CharsEdit")->text(), choice.Chars);
        EXPECT_EQ(Part<QComboBox>(dialog, "TypeBox")->currentIndex(), 1);
        EXPECT_FALSE(Part<QCheckBox>(dialog, "AntiAliasBox")->isChecked());
        EXPECT_EQ(Part<QLineEdit>(dialog, "ColourEdit")->text(), choice.Colour);
        EXPECT_EQ(Part<QSpinBox>(dialog, "OutlineSpin")->value(), choice.Outline);
        EXPECT_EQ(Part<QLineEdit>(dialog, "BanksEdit")->text(), choice.Banks);
        return int(QDialog::Rejected);
    };
    // The action is triggered on the second window, whose own scripted dialogs record what
    // happens.
    Part<QAction>(*next.MainForm, "NewFromFontAction")->trigger();
    // seen shows the dialog really ran, so the expectations inside it were checked.
    EXPECT_TRUE(seen);
    EXPECT_TRUE(nextDialogs.Errors.isEmpty()) << Utf8(nextDialogs.Errors.join(u'\n'));
}

TEST_F(NewFontTest, CancelLeavesTheFontAsItWas) {
    const QString path = OpenCopy("fonts/f-4x6.fnt", "a.fnt");
    Form->SpeedButton5Click();  // an unsaved edit
    const std::string before = DefinitionOf(Form->Model());
    const auto picture = Form->Fnt().FPCX.PCXData().Bytes();
    const QString title = Form->windowTitle();
    const int steps = Form->Document().History().count();

    // The edit makes New from Font ask about unsaved work first; the queued Discard lets the
    // dialog open.
    Dialogs.SaveAnswers.push_back(TSaveAnswer::Discard);  // may the edit be dropped? yes
    NewFromFont([](QDialog& dialog) {
        Choose(dialog, TChoice{});
        return int(QDialog::Rejected);
    });
    // Cancelling the dialog must leave the definition, picture, title, history and file name
    // unchanged.
    EXPECT_EQ(Dialogs.SaveQuestions.size(), 1);
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
    EXPECT_EQ(DefinitionOf(Form->Model()), before);
    EXPECT_EQ(Form->Fnt().FPCX.PCXData().Bytes(), picture);
    EXPECT_EQ(Form->windowTitle(), title);
    EXPECT_EQ(Form->Document().History().count(), steps);
    EXPECT_EQ(Form->Model().FFileName, Utf8(path));

    // Cancelling the question about the unsaved edit opens no dialog at all.
    const int opened = Dialogs.ExecCount;
    // The font is still modified, so the question comes again; no Discard is queued this time and
    // the dialog never runs, as ExecCount shows.
    NewFromFont(TChoice{});
    EXPECT_EQ(Dialogs.ExecCount, opened);
    EXPECT_EQ(DefinitionOf(Form->Model()), before);
}

TEST_F(NewFontTest, SettingsThatMakeNoFontAreSaidAndMakeNothing) {
    struct TCase {
        const char* Name;
        std::function<void(TChoice&)> Change;
        const char* Said;
    };
    // Each case changes one setting from the defaults and names a phrase that must be in both the
    // dialog's message and the error box.
    const TCase cases[] = {
        {"size 0", [](TChoice& c) { c.Size = 0; }, "size must be from 1 to 1000"},
        {"size 1001", [](TChoice& c) { c.Size = 1001; }, "size must be from 1 to 1000"},
        {"no characters",
         [](TChoice& c) {
             // The text character set with nothing typed.
             c.Charset = 2;
             c.Chars.clear();
         },
         "no characters"},
        {"none the font has",
         [](TChoice& c) {
             c.Charset = 2;
             // Text made only of characters the default family has no glyph for.
             c.Chars = QStringLiteral("一二");
         },
         "the font has none"},
        {"unknown family", [](TChoice& c) { c.Family = QStringLiteral("No Such Family Qz"); },
         "no installed font family matches 'No Such Family Qz'"},
        {"missing font file",
         [](TChoice& c) { c.FontFile = QStringLiteral("/nonexistent/font.ttf"); },
         "/nonexistent/font.ttf"},
        {"not a font",
         [](TChoice& c) { c.FontFile = QStringLiteral(KALLIGON_TEST_DATA "/v2/default-3x5.def"); },
         "not a font file FreeType reads"},
        {"bad colour", [](TChoice& c) { c.Colour = QStringLiteral("orange"); },
         "takes a colour #rrggbb, not 'orange'"},
        {"bad bank colour", [](TChoice& c) { c.Banks = QStringLiteral("#00ff00,#12"); },
         "not '#12'"},
        {"characters of a missing font",
         [](TChoice& c) {
             // The font character set with a file that does not exist.
             c.Charset = 3;
             c.FromFont = QStringLiteral("/nonexistent/chars.fnt");
         },
         "/nonexistent/chars.fnt"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Cleared for each case, so the count of 1 below belongs to this case alone.
        Dialogs.Errors.clear();
        TChoice choice;
        c.Change(choice);
        QString shown;
        int result = -1;
        // Calling accept() as the OK button would lets the test see whether the dialog agreed to
        // close and what message it shows.
        NewFromFont([&](QDialog& dialog) {
            Choose(dialog, choice);
            dialog.accept();  // OK keeps the dialog open and says why
            result = dialog.result();
            shown = Part<QLabel>(dialog, "NewFontMessage")->text();
            return int(QDialog::Accepted);
        });
        // result starts at -1, so Rejected here shows accept() ran and refused to close.
        EXPECT_EQ(result, int(QDialog::Rejected));
        EXPECT_THAT(Utf8(shown), HasSubstr(c.Said));
        // Though the script reports Accepted, the window still makes nothing: one error box and
        // the fresh font remain.
        ASSERT_EQ(Dialogs.Errors.size(), 1);
        EXPECT_THAT(Utf8(Dialogs.Errors[0]), HasSubstr(c.Said));
        ExpectFreshFont();
    }
}

// Of the four characters two have glyphs; the other two are left out and listed once in a single
// note, not given as an error.
TEST_F(NewFontTest, CharactersTheFontLacksAreLeftOutWithOneWarningListingThem) {
    TChoice choice;
    choice.Charset = 2;
    choice.Chars = QStringLiteral("A一B二");
    NewFromFont(choice);
    ASSERT_TRUE(Dialogs.Errors.isEmpty()) << Utf8(Dialogs.Errors.join(u'\n'));
    ASSERT_EQ(Dialogs.Notes.size(), 1);
    EXPECT_THAT(Utf8(Dialogs.Notes[0]), HasSubstr("has no glyph for 2 character(s)"));
    // Each missing character is listed as its code point and the character itself, in text order.
    EXPECT_THAT(Utf8(Dialogs.Notes[0]), HasSubstr("U+4E00 一, U+4E8C 二"));
    ASSERT_EQ(Form->Model().FChars.Count(), 2);
    EXPECT_EQ(Form->Model().FChars[0].Glyph, "A");
    EXPECT_EQ(Form->Model().FChars[1].Glyph, "B");
}

// With character set 3, the characters come from the other font's map, in that map's order.
TEST_F(NewFontTest, CharactersOfAnotherFontAreTakenInItsMapOrder) {
    TChoice choice;
    choice.Charset = 3;
    choice.FromFont = Fixture("fonts/f-4x6.fnt");
    NewFromFont(choice);
    ASSERT_TRUE(Dialogs.Errors.isEmpty()) << Utf8(Dialogs.Errors.join(u'\n'));
    TFNT from;
    // The map is read from the same file, so the expected font is generated from exactly the
    // characters the dialog took.
    from.LoadFromFile(Utf8(choice.FromFont));
    const generate::TGeneratedFont expected =
        Expected(choice, generate::CharactersOfMap(from.FDefinition.Text()));
    EXPECT_EQ(DefinitionOf(Form->Model()), DefinitionOf(expected.Model));
}

TEST_F(NewFontTest, TheFilesAreAskedForThroughTheFileDialogs) {
    const QString ttf = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
    // The answers go to the requests in order: the first browse gets the font file, the second the
    // font whose map is used.
    Dialogs.FileAnswers = {ttf, Fixture("fonts/f-4x6.fnt")};
    NewFromFont([](QDialog& dialog) {
        Part<QPushButton>(dialog, "FontFileBrowse")->click();
        Part<QPushButton>(dialog, "FromFontBrowse")->click();
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(Dialogs.Errors.isEmpty()) << Utf8(Dialogs.Errors.join(u'\n'));
    ASSERT_EQ(Dialogs.FileRequests.size(), 2u);
    // Each browse asks with its own filter: font files first, then .fnt files.
    EXPECT_THAT(Utf8(Dialogs.FileRequests[0].Filter), HasSubstr("*.ttf"));
    EXPECT_THAT(Utf8(Dialogs.FileRequests[1].Filter), HasSubstr("*.fnt"));
    // The file chosen is the font drawn, the font file's map the characters; the rest as the
    // dialog first shows it.
    TChoice choice;
    // Size 16 rather than TChoice's 18, because the dialog was left at the settings it first
    // shows.
    choice.Size = 16;
    choice.FontFile = ttf;
    choice.Charset = 3;
    choice.FromFont = Fixture("fonts/f-4x6.fnt");
    TFNT from;
    from.LoadFromFile(Utf8(choice.FromFont));
    EXPECT_EQ(
        DefinitionOf(Form->Model()),
        DefinitionOf(Expected(choice, generate::CharactersOfMap(from.FDefinition.Text())).Model));
}

// The preview is redrawn through a timer after the settings change, not on every change, and it
// greys out while the settings make no font.
TEST_F(NewFontTest, ThePreviewFollowsTheSettingsOnceTheyStandStill) {
    NewFromFont([](QDialog& dialog) {
        auto* preview = Part<TPreviewPanel>(dialog, "NewFontPreview");
        auto* timer = Part<QTimer>(dialog, "PreviewTimer");
        // Waits up to 5000 ms for the preview timer to stop.
        const auto settled = [timer] {
            return QTest::qWaitFor([timer] { return !timer->isActive(); }, 5000);
        };
        TChoice choice;
        choice.Size = 12;
        Choose(dialog, choice);
        EXPECT_TRUE(timer->isActive());  // not at every change
        EXPECT_TRUE(settled());
        // The raster at size 12 is kept to compare with the larger size and with the return to 12.
        const engine::TTextRaster small = preview->Raster();
        EXPECT_GT(small.Width, 0);

        // Drawn by the engine from the font GenerateFont makes.
        TFNT expected;
        // A separate panel given the same sample text and the stored generated font must draw the
        // same pixels as the dialog's preview.
        generate::StoreFont(Expected(choice), expected);
        TPreviewPanel reference;
        reference.SetSampleText(preview->SampleText());
        reference.SetFont(expected.FDefinition.Text(), &expected.FPCX);
        EXPECT_EQ(small.Pixels, reference.Raster().Pixels);

        choice.Size = 30;
        Choose(dialog, choice);
        EXPECT_TRUE(settled());
        // A bigger pixel size must give a taller raster.
        EXPECT_GT(preview->Raster().Height, small.Height);
        EXPECT_TRUE(preview->isEnabled());

        // Size 0 makes no font: the preview is disabled, its canvas hidden and the reason shown.
        choice.Size = 0;
        Choose(dialog, choice);
        EXPECT_TRUE(settled());
        EXPECT_FALSE(preview->isEnabled());
        EXPECT_TRUE(preview->Canvas->isHidden());
        EXPECT_THAT(Utf8(Part<QLabel>(dialog, "NewFontMessage")->text()),
                    HasSubstr("size must be from 1 to 1000"));

        // Good settings again: drawn again.
        choice.Size = 12;
        Choose(dialog, choice);
        EXPECT_TRUE(settled());
        EXPECT_TRUE(preview->isEnabled());
        EXPECT_FALSE(preview->Canvas->isHidden());
        // Back at size 12 the preview draws the same pixels as before, and the message is cleared.
        EXPECT_EQ(preview->Raster().Pixels, small.Pixels);
        EXPECT_TRUE(Part<QLabel>(dialog, "NewFontMessage")->text().isEmpty());
        // Rejected, so no font is made and no error box appears.
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
}

TEST_F(NewFontTest, TheDialogSpeaksTheLanguageChosen) {
    // The Spanish file is copied into the settings home's Languages folder and loaded from there.
    const QString folder = LanguageHome.filePath(QStringLiteral("Languages"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KALLIGON_LANGUAGES_DIR "/Spanish.kgl"),
                            folder + QStringLiteral("/Spanish.kgl")));
    Form->LoadLanguage(Utf8(folder + QStringLiteral("/Spanish.kgl")));
    EXPECT_EQ(Part<QAction>(*Form, "NewFromFontAction")->text(),
              QStringLiteral("Nueva a partir de una &fuente..."));
    EXPECT_EQ(Part<QAction>(*Form, "ExportV2Action")->text(),
              QStringLiteral("Exportar como FNT &v2..."));
    NewFromFont([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Nueva a partir de una fuente"));
        EXPECT_EQ(Part<QCheckBox>(dialog, "AntiAliasBox")->text(), QStringLiteral("Suavizado"));
        // "verde" is not a #rrggbb colour, so accepting shows the colour message in Spanish.
        Part<QLineEdit>(dialog, "ColourEdit")->setText(QStringLiteral("verde"));
        dialog.accept();
        EXPECT_EQ(Part<QLabel>(dialog, "NewFontMessage")->text(),
                  QStringLiteral("Color requiere un color #rrggbb, no 'verde'"));
        return int(QDialog::Rejected);
    });
    // Running the dialog must leave TLanguageTexts reporting no unregistered keys.
    EXPECT_THAT(TLanguageTexts::UnregisteredKeys(), ::testing::IsEmpty());
}

// --- Version-2 fonts ---

TEST_F(NewFontTest, ExportWritesDefAndSffWhichOpenReadsBackAndLeavesTheFontAsItWas) {
    // Export writes a .def and an .sff beside it and leaves the open font, its file name and its
    // modified state as they were.
    const QString path = OpenCopy("fonts/f-4x6.fnt", "a.fnt");
    Part<QAction>(*Form, "AddAction")->trigger();  // an unsaved edit, which the export keeps
    const std::string before = DefinitionOf(Form->Model());
    // The entry just added has no glyph, so the exported font, read back, has one entry fewer.
    const int mapped = Form->Model().FChars.Count() - 1;  // the new entry has no glyph
    ASSERT_TRUE(Part<QAction>(*Form, "ExportV2Action")->isEnabled());

    Dialogs.FileAnswers.push_back(TempPath("v2font"));
    Part<QAction>(*Form, "ExportV2Action")->trigger();
    ASSERT_TRUE(Dialogs.Errors.isEmpty()) << Utf8(Dialogs.Errors.join(u'\n'));
    // The first request was the one that opened the font; the export's is the second.
    ASSERT_EQ(Dialogs.FileRequests.size(), 2u);
    EXPECT_TRUE(Dialogs.FileRequests[1].Save);
    EXPECT_EQ(Dialogs.FileRequests[1].DefaultExt, QStringLiteral("def"));
    EXPECT_EQ(DefinitionOf(Form->Model()), before);
    EXPECT_TRUE(Form->Document().Modified());  // not marked saved
    EXPECT_EQ(Form->Model().FFileName, Utf8(path));
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("a.fnt* - Kalligon"));
    // The .def names its .sff by file name.
    const auto def = ReadBytes(TempPath("v2font.def"));
    EXPECT_THAT(std::string(def.begin(), def.end()), HasSubstr("v2font.sff"));
    EXPECT_FALSE(ReadBytes(TempPath("v2font.sff")).empty());

    // Replacing them asks first; No writes nothing.
    Dialogs.FileAnswers.push_back(TempPath("v2font.def"));
    // No to replacing: the .sff was removed first, so its absence shows the export wrote nothing.
    Dialogs.QuestionAnswers.push_back(false);
    QFile::remove(TempPath("v2font.sff"));
    Part<QAction>(*Form, "ExportV2Action")->trigger();
    EXPECT_EQ(Dialogs.Questions.size(), 1u);
    EXPECT_FALSE(QFile::exists(TempPath("v2font.sff")));

    // Saving clears the modified state, so the OpenFont below raises no save question.
    Form->SpeedButton3Click();  // saved, so that Open asks nothing
    Dialogs.FileAnswers.push_back(TempPath("v2font.def"));
    // Yes to replacing, so both files are written again before being read back.
    Dialogs.QuestionAnswers.push_back(true);
    Part<QAction>(*Form, "ExportV2Action")->trigger();
    ASSERT_TRUE(Dialogs.Errors.isEmpty()) << Utf8(Dialogs.Errors.join(u'\n'));
    OpenFont(TempPath("v2font.def"));
    ASSERT_TRUE(Dialogs.Errors.isEmpty()) << Utf8(Dialogs.Errors.join(u'\n'));
    // Only the entries with a glyph come back.
    EXPECT_EQ(Form->Model().FChars.Count(), mapped);
}

// A new untitled font has no picture: the action is disabled, and the handler called directly
// still refuses with one error and writes neither file.
TEST_F(NewFontTest, AFontWithoutAPictureIsNotExported) {
    EXPECT_FALSE(Part<QAction>(*Form, "ExportV2Action")->isEnabled());
    Dialogs.FileAnswers.push_back(TempPath("none.def"));
    Form->ExportV2Click();
    ASSERT_EQ(Dialogs.Errors.size(), 1);
    EXPECT_THAT(Utf8(Dialogs.Errors[0]), HasSubstr("no 8-bit picture"));
    EXPECT_FALSE(QFile::exists(TempPath("none.def")));
    EXPECT_FALSE(QFile::exists(TempPath("none.sff")));
}

TEST_F(NewFontTest, OpenReadsABitmapV2FontAsANewUnsavedFont) {
    const QString def = V2Fixture("default-3x5.def");
    OpenFont(def);
    ASSERT_TRUE(Dialogs.Errors.isEmpty()) << Utf8(Dialogs.Errors.join(u'\n'));
    EXPECT_THAT(Utf8(Dialogs.FileRequests[0].Filter), HasSubstr("(*.def)"));
    EXPECT_TRUE(Dialogs.Notes.isEmpty());

    std::vector<std::string> notes;
    // The importer is run directly on the same file as the reference; it needs a list to put its
    // notes in.
    const std::unique_ptr<TFNT> expected = fontv2::ImportFontV2File(Utf8(def), notes);
    EXPECT_EQ(Form->Fnt().FDefinition, expected->FDefinition);
    EXPECT_EQ(Form->Fnt().FPCX.PCXData().Bytes(), expected->FPCX.PCXData().Bytes());
    EXPECT_GT(Form->Model().FChars.Count(), 90);
    EXPECT_TRUE(Form->Model().FFileName.empty());
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("(untitled)* - Kalligon"));
    EXPECT_FALSE(Form->Fnt().FPCX.Empty());
    // The recent list keeps the .def's absolute path, not the font file's.
    EXPECT_EQ(Form->RecentFiles().front(), Utf8(QFileInfo(def).absoluteFilePath()));

    // Save asks for a font file's name; the .def is never written.
    const auto defBytes = ReadBytes(def);
    // The name request is answered with no file, so nothing is saved and the .def stays byte for
    // byte the same.
    Dialogs.FileAnswers.push_back(std::nullopt);
    Form->SpeedButton3Click();
    ASSERT_EQ(Dialogs.FileRequests.size(), 2u);
    EXPECT_EQ(Dialogs.FileRequests[1].DefaultExt, QStringLiteral("fnt"));
    EXPECT_EQ(ReadBytes(def), defBytes);

    // From the recent list, as from Open.
    Dialogs.SaveAnswers.push_back(TSaveAnswer::Discard);
    // The font is modified, so the queued Discard answers the save question; New then leaves one
    // entry, an unmodified state and the plain title.
    Form->SpeedButton1Click();
    ASSERT_EQ(Form->Model().FChars.Count(), 1);
    EXPECT_FALSE(Form->Document().Modified());  // New is a saved state again
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Kalligon"));
    // The first recent entry is the .def; opening it asks nothing more, because the New font is
    // unmodified.
    Part<QMenu>(*Form, "RecentMenu")->actions().front()->trigger();
    ASSERT_TRUE(Dialogs.Errors.isEmpty()) << Utf8(Dialogs.Errors.join(u'\n'));
    EXPECT_EQ(Dialogs.SaveQuestions.size(), 1);
    EXPECT_EQ(Form->Fnt().FDefinition, expected->FDefinition);
}

TEST_F(NewFontTest, ADroppedDefinitionOpensAsFromOpen) {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(V2Fixture("default-3x5-bold.def"))});
    // A dropped .def goes the same way as Open: the font is the importer's and starts modified.
    ASSERT_TRUE(DragAndDrop(Form, mime));
    ASSERT_TRUE(Dialogs.Errors.isEmpty()) << Utf8(Dialogs.Errors.join(u'\n'));
    std::vector<std::string> notes;
    EXPECT_EQ(
        Form->Fnt().FDefinition,
        fontv2::ImportFontV2File(Utf8(V2Fixture("default-3x5-bold.def")), notes)->FDefinition);
    EXPECT_TRUE(Form->Document().Modified());
}

TEST_F(NewFontTest, WhatTheImportCannotKeepIsSaidOnce) {
    // One glyph of 200 colours in four palettes: no Colors keeps every bank.
    sff::TSffFile file;
    sff::TSffSprite glyph;
    // One sprite, numbered by the character 'A', one pixel high.
    glyph.Number = 'A';
    glyph.Width = 200;
    glyph.Height = 1;
    glyph.HasPixels = true;
    // Pixel values 1 to 200, so the glyph uses 200 different palette indices.
    for (int i = 1; i <= 200; ++i) {
        glyph.Pixels.push_back(static_cast<std::uint8_t>(i));
    }
    file.Sprites = {glyph};
    for (std::int16_t b = 0; b < 4; ++b) {
        sff::TSffPalette palette;
        palette.Number = b;
        for (std::size_t i = 1; i < 256; ++i) {
            // Each palette gives index i a red of i and a green of 40 * b, so the four banks all
            // differ.
            palette.Colors[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(40 * b), 0,
                                 255};
        }
        file.Palettes.push_back(palette);
    }
    const std::vector<std::uint8_t> sff = sff::WriteSff(file);
    WriteBytes(TempPath("banks.sff"), std::string(sff.begin(), sff.end()));
    // A minimal bitmap definition naming the .sff beside it.
    WriteBytes(TempPath("banks.def"), "[Def]\nType = bitmap\nSize = 3,4\nFile = banks.sff\n");
    OpenFont(TempPath("banks.def"));
    ASSERT_TRUE(Dialogs.Errors.isEmpty()) << Utf8(Dialogs.Errors.join(u'\n'));
    // A single note names the .def and says that only bank 0 is kept; the glyph is still imported.
    ASSERT_EQ(Dialogs.Notes.size(), 1);
    EXPECT_THAT(Utf8(Dialogs.Notes[0]), HasSubstr("banks.def"));
    EXPECT_THAT(Utf8(Dialogs.Notes[0]), HasSubstr("only bank 0 is kept"));
    EXPECT_EQ(Form->Model().FChars.Count(), 1);
}

TEST_F(NewFontTest, V2FontsThatCannotBeReadAreSaidAndChangeNothing) {
    const auto sff = ReadBytes(V2Fixture("default-3x5.sff"));
    // The first 40 bytes of a real .sff, so the file is cut short.
    WriteBytes(TempPath("cut.sff"), std::string(sff.begin(), sff.begin() + 40));
    struct TCase {
        const char* Name;
        const char* Def;
        const char* Said;
    };
    const TCase cases[] = {
        {"truetype", "[Def]\nType = truetype\nSize = 8,8\nFile = some.ttf\n",
         "File > New from Font"},
        {"no [Def]", "[FNT v2]\nfntversion = 2,00\n", "no [Def] section"},
        {"no File", "[Def]\nType = bitmap\nSize = 3,5\n", "names no File"},
        {"missing sff", "[Def]\nType = bitmap\nFile = gone.sff\n", "gone.sff"},
        {"truncated sff", "[Def]\nType = bitmap\nFile = cut.sff\n", "cut.sff"},
    };
    // A known font is opened first; each failed open must leave it, its title and its unmodified
    // state.
    OpenFont(Fixture("fonts/f-4x6.fnt"));
    const std::string before = DefinitionOf(Form->Model());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Cleared for each case, so the count of 1 is this case's error.
        Dialogs.Errors.clear();
        WriteBytes(TempPath("bad.def"), c.Def);
        OpenFont(TempPath("bad.def"));
        ASSERT_EQ(Dialogs.Errors.size(), 1);
        EXPECT_THAT(Utf8(Dialogs.Errors[0]), HasSubstr(c.Said));
        EXPECT_EQ(DefinitionOf(Form->Model()), before);
        EXPECT_FALSE(Form->Document().Modified());
        EXPECT_EQ(Form->windowTitle(), QStringLiteral("f-4x6.fnt - Kalligon"));
    }
    // The failed opens do not put the .def first in the recent list.
    EXPECT_NE(Form->RecentFiles().front(), Utf8(TempPath("bad.def")));
}

}  // namespace
}  // namespace kalligon::test
