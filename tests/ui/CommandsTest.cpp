// The toolbar's commands: New, Open, Save, Save As with its overwrite question, Add, Delete,
// Clear, Open image, Save image, and the definition text dialog.

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "raster/Bitmap.h"
#include "ui/FontDocument.h"
#include "ui/GlyphMarker.h"
#include "ui/ImageView.h"
#include "ui/PreviewPanel.h"

namespace kalligon::test {
namespace {

// Loads a font file and returns its picture section's bytes as stored, so saves can be compared
// byte for byte with the file they came from.
std::vector<std::uint8_t> ImageSection(const QString& fontPath) {
    TFNT font;
    // encodeName turns the path into the local 8-bit file-name encoding that the std::string
    // loader takes.
    font.LoadFromFile(QFile::encodeName(fontPath).toStdString());
    return font.FPCX.PCXData().Bytes();
}

class CommandsTest : public FileWindowTest {
protected:
    // The text of every column of the grid in order, that is what the user sees, for comparison
    // with an expected list.
    QStringList Cells() const {
        QStringList cells;
        for (int i = 0; i < Part<TCharGrid>(*Form, "Panel8")->CharMap->columnCount(); ++i) {
            cells << Part<TCharGrid>(*Form, "Panel8")->CellText(i);
        }
        return cells;
    }

    // Feeds definition lines straight to the form's parser, so a test sets up its table without
    // writing a file.
    void Define(std::initializer_list<std::string> lines) {
        Form->ParseDefinition(TStringList(lines));
    }
};

TEST_F(CommandsTest, OpensEveryFixtureFontAndSavesItsImageSectionUnchanged) {
    const char* fonts[] = {"f-4x6.fnt", "jg.fnt",   "il_combo.fnt",
                           "wins.fnt",  "rush.fnt", "name1.fnt"};
    // Each fixture is opened, saved under a new name and read back; SCOPED_TRACE tags any failure
    // with the font's name.
    for (const char* name : fonts) {
        SCOPED_TRACE(name);
        const QString original = Fixture((std::string("fonts/") + name).c_str());
        OpenFont(original);
        ASSERT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join(u'\n').toStdString();
        // The status panel shows only the file name, while the model keeps the full encoded path.
        EXPECT_EQ(Part<QLabel>(*Form, "StatusPanel0")->text(), QString::fromLatin1(name));
        EXPECT_EQ(Form->Model().FFileName, QFile::encodeName(original).toStdString());
        const TDisplayBitmap& bitmap = Part<TPictureView>(*Form, "ScrollBox1")->Image1->Bitmap();
        ASSERT_FALSE(bitmap.Empty());
        // Opening shows the picture at three times its size.
        EXPECT_EQ(Part<TPictureView>(*Form, "ScrollBox1")->Image1->size(),
                  QSize(bitmap.Width() * 3, bitmap.Height() * 3));
        EXPECT_GT(Form->Model().FChars.Count(), 0);
        // One grid column per entry, and the width field mirrors the model.
        EXPECT_EQ(Part<TCharGrid>(*Form, "Panel8")->CharMap->columnCount(),
                  Form->Model().FChars.Count());
        EXPECT_EQ(Part<TDefinitionsPanel>(*Form, "BasePanel")->CharWidth->text().toInt(),
                  Form->Model().FCharWidth);

        const QString saved = TempPath(name);
        // Queues the name the next file request answers with; SpeedButton4 is Save As.
        Dialogs.FileAnswers.push_back(saved);
        Form->SpeedButton4Click();
        ASSERT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join(u'\n').toStdString();
        // The picture section must come out byte for byte as it went in.
        EXPECT_EQ(ImageSection(saved), ImageSection(original));
        // The saved file becomes current: model path, status panel and window title all move to
        // it.
        EXPECT_EQ(Form->Model().FFileName, QFile::encodeName(saved).toStdString());
        EXPECT_EQ(Part<QLabel>(*Form, "StatusPanel0")->text(), QString::fromLatin1(name));
        EXPECT_EQ(Form->windowTitle(), QString::fromLatin1(name) + QStringLiteral(" - Kalligon"));

        // The text section is the definition of the model as it stood.
        TStringList composed;
        // The definition is composed from the model after the save and must equal the text section
        // the file now holds.
        Form->Model().ComposeDefinition(composed);
        TFNT font;
        font.LoadFromFile(QFile::encodeName(saved).toStdString());
        EXPECT_EQ(font.FDefinition, composed);
    }
    // The front request is the first Open, whose title and filter are checked.
    EXPECT_EQ(Dialogs.FileRequests.front().Title, QStringLiteral("Abrir Fonte"));
    EXPECT_EQ(Dialogs.FileRequests.front().Filter,
              QStringLiteral("Mugen Font File (*.fnt);;Mugen Font v2 (*.def)"));
}

TEST_F(CommandsTest, SaveAsKeepsTheEncodingOfTheGlyphNamesUnderTheNewName) {
    OpenCopy("fonts/wins.fnt", "a.fnt");
    // Switches the glyph names to Shift-JIS for this font.
    Part<QAction>(*Form, "ShiftJisAction")->trigger();
    Dialogs.FileAnswers.push_back(TempPath("b.fnt"));
    Form->SpeedButton4Click();
    ASSERT_TRUE(Dialogs.Errors.isEmpty());
    // Save As leaves the chosen encoding in force.
    EXPECT_TRUE(Part<QAction>(*Form, "ShiftJisAction")->isChecked());
    // Another font has its own; the saved one is shown in Shift-JIS again.
    OpenFont(Fixture("fonts/jg.fnt"));
    // Another font opens with its own encoding, so the choice is not one setting for all fonts.
    EXPECT_TRUE(Part<QAction>(*Form, "Windows1252Action")->isChecked());
    // Reopening b.fnt selects Shift-JIS again: the choice made on a.fnt carried over to the name
    // it was saved under.
    OpenFont(TempPath("b.fnt"));
    ASSERT_TRUE(Dialogs.Errors.isEmpty());
    EXPECT_TRUE(Part<QAction>(*Form, "ShiftJisAction")->isChecked());
    EXPECT_EQ(Part<TCharGrid>(*Form, "Panel8")->Encoding(), TGlyphEncoding::ShiftJis);
}

TEST_F(CommandsTest, FailedOpenReportsAndKeepsTheWindowAsItWas) {
    OpenFont(Fixture("fonts/jg.fnt"));
    const std::int32_t count = Form->Model().FChars.Count();
    OpenFont(TempPath("missing.fnt"));
    // A missing file gives exactly one error naming it, and the count, the status and the picture
    // of the font before stay.
    ASSERT_EQ(Dialogs.Errors.size(), 1);
    EXPECT_TRUE(Dialogs.Errors[0].contains(QStringLiteral("missing.fnt")));
    EXPECT_EQ(Form->Model().FChars.Count(), count);
    EXPECT_EQ(Part<QLabel>(*Form, "StatusPanel0")->text(), QStringLiteral("jg.fnt"));
    EXPECT_FALSE(Part<TPictureView>(*Form, "ScrollBox1")->Image1->Bitmap().Empty());
}

TEST_F(CommandsTest, OpeningAFileNamedOnTheCommandLineReportsErrorsInTheBox) {
    // Called directly, the failure is still reported as one error, and the status stays empty
    // since no font was open.
    Form->OpenFontFile(TempPath("missing.fnt"));
    EXPECT_EQ(Dialogs.Errors.size(), 1);
    EXPECT_EQ(Part<QLabel>(*Form, "StatusPanel0")->text(), QString());
    Form->OpenFontFile(Fixture("fonts/wins.fnt"));
    EXPECT_EQ(Part<QLabel>(*Form, "StatusPanel0")->text(), QStringLiteral("wins.fnt"));
}

TEST_F(CommandsTest, AFontFileDroppedOnTheWindowOpens) {
    // The window takes drops at all.
    EXPECT_TRUE(Form->acceptDrops());
    QMimeData font;
    font.setUrls({QUrl::fromLocalFile(Fixture("fonts/name1.fnt"))});
    // True here means the window took the drop; the font then opens as if chosen in Open.
    ASSERT_TRUE(DragAndDrop(Form, font));
    EXPECT_EQ(Part<QLabel>(*Form, "StatusPanel0")->text(), QStringLiteral("name1.fnt"));
    // name1.fnt holds 63 entries.
    EXPECT_EQ(Form->Model().FChars.Count(), 63);
    EXPECT_FALSE(Part<TPictureView>(*Form, "ScrollBox1")->Image1->Bitmap().Empty());

    // Anything but one local font file is refused before it is dropped.
    QMimeData picture;
    // Four refused drops: a picture file, two font files at once, a URL that is not local and
    // plain text.
    picture.setUrls({QUrl::fromLocalFile(Fixture("pcx/icon-8x1.pcx"))});
    QMimeData two;
    two.setUrls({QUrl::fromLocalFile(Fixture("fonts/jg.fnt")),
                 QUrl::fromLocalFile(Fixture("fonts/wins.fnt"))});
    QMimeData remote;
    remote.setUrls({QUrl(QStringLiteral("https://fonts.kalligon.example/a.fnt"))});
    QMimeData text;
    text.setText(QStringLiteral("jg.fnt"));
    for (const QMimeData* refused : {&picture, &two, &remote, &text}) {
        EXPECT_FALSE(DragAndDrop(Form, *refused));
    }
    // None of the refused drops touched the open font.
    EXPECT_EQ(Part<QLabel>(*Form, "StatusPanel0")->text(), QStringLiteral("name1.fnt"));

    // A dropped file that cannot be read is reported like a failed Open.
    QMimeData missing;
    missing.setUrls({QUrl::fromLocalFile(TempPath("missing.fnt"))});
    // A missing .fnt is still one local font file, so the drop is taken and only the read fails.
    ASSERT_TRUE(DragAndDrop(Form, missing));
    EXPECT_EQ(Dialogs.Errors.size(), 1);
    EXPECT_EQ(Part<QLabel>(*Form, "StatusPanel0")->text(), QStringLiteral("name1.fnt"));
}

// A font file of `pictureFixture` (a PCX under fixtures/) and the definition `lines`.
std::string FontBytes(const QString& picture, std::initializer_list<std::string> lines,
                      const QString& scratch) {
    // Builds a font in memory from a picture file and the given lines, saves it to the scratch
    // path and reads the bytes back.
    TFNT font;
    font.FPCX.LoadFromFile(QFile::encodeName(picture).toStdString());
    font.FDefinition = TStringList(lines);
    // The scratch file is overwritten on each call; callers pass the same name.
    font.SaveToFile(QFile::encodeName(scratch).toStdString());
    const std::vector<std::uint8_t> bytes = ReadBytes(scratch);
    // Returned as a string so a test can change single bytes before writing it under another name.
    return std::string(bytes.begin(), bytes.end());
}

// What the window shows of its font, to check that a failed command left all of it alone.
struct TWindowState {
    // Every field is something a failed command could reset: the table, the parameters, the file
    // name, the encoded picture bytes, the image size, the status, the title, the position field
    // and the grid's column.
    std::vector<TfntChar> Chars;
    std::int32_t CharWidth, Colors;
    TFontType Type;
    std::string FileName;
    std::vector<std::uint8_t> Picture;
    QSize View;
    QString Status, Title, Edit8;
    int Column;

    // Takes a snapshot of the form's model and widgets at the moment of the call.
    static TWindowState Of(TMainForm& form) {
        TFontModel& model = form.Model();
        return {std::vector<TfntChar>(model.FChars.begin(), model.FChars.end()),
                model.FCharWidth,
                model.FColors,
                model.FFontType,
                model.FFileName,
                form.Fnt().FPCX.PCXData().Bytes(),
                Part<TPictureView>(form, "ScrollBox1")->Image1->size(),
                Part<QLabel>(form, "StatusPanel0")->text(),
                form.windowTitle(),
                Part<TPositionGroup>(form, "GroupBox3")->Edit8->text(),
                Part<TCharGrid>(form, "Panel8")->CharMap->currentColumn()};
    }
    // The defaulted comparison checks every field at once, so one check covers the whole window.
    bool operator==(const TWindowState&) const = default;
};

TEST_F(CommandsTest, AFailedOpenLeavesTheFontAsItWasAndNamesTheFile) {
    const QString pcx = Fixture("pcx/icon-8x1.pcx");
    // A valid font whose bytes the cases below start from.
    const std::string good = FontBytes(pcx, {"[Def]", "Size = 2,1", "[Map]", "a"}, TempPath("x"));
    std::string pastEnd = good;
    pastEnd[28] = '\x7F';  // the text section's size reaches far past the end of the file
    struct Case {
        const char* name;
        std::string bytes;  // none: the file does not exist
        const char* says;
    };
    // A missing file, a text section size that runs past the end, and a definition whose number
    // does not parse.
    const Case cases[] = {
        {"missing.fnt", {}, "missing.fnt"},
        {"past-end.fnt", pastEnd, "Stream read error"},
        {"bad-number.fnt",
         FontBytes(pcx, {"[Def]", "Type = Variable", "Size = 4,\xE9", "[Map]", "a 0 1"},
                   TempPath("x")),
         "'\xC3\xA9' is not a valid integer value"},  // the font's byte shown as Windows-1252
    };
    // A selected column 5 and zoom 4 make the snapshot differ from the state a freshly opened font
    // would have, so a reset would show.
    OpenFont(Fixture("fonts/f-4x6.fnt"));
    Part<TCharGrid>(*Form, "Panel8")->CharMap->setCurrentCell(0, 5);
    Part<QSlider>(*Form, "Zoom")->setValue(4);
    const TWindowState before = TWindowState::Of(*Form);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The missing case writes nothing, so the file stays absent.
        if (!c.bytes.empty()) {
            WriteBytes(TempPath(c.name), c.bytes);
        }
        // Errors are cleared on each pass so every case must give exactly one message.
        Dialogs.Errors.clear();
        OpenFont(TempPath(c.name));
        ASSERT_EQ(Dialogs.Errors.size(), 1);
        // The message names the file and carries the reader's own reason.
        EXPECT_TRUE(Dialogs.Errors[0].contains(QString::fromLatin1(c.name)))
            << Dialogs.Errors[0].toStdString();
        EXPECT_TRUE(Dialogs.Errors[0].contains(QString::fromUtf8(c.says)))
            << Dialogs.Errors[0].toStdString();
        // After each failure the whole window equals the snapshot.
        EXPECT_TRUE(TWindowState::Of(*Form) == before);
    }
}

TEST_F(CommandsTest, AFileThatIsNoFontIsRefusedAndTheFontStays) {
    OpenFont(Fixture("fonts/wins.fnt"));
    const TWindowState before = TWindowState::Of(*Form);
    // An 80-byte text file, an empty file and a PCX picture renamed to .fnt.
    WriteBytes(TempPath("plain.fnt"), std::string(80, 'x'));
    WriteBytes(TempPath("empty.fnt"), std::string());
    QFile::copy(Fixture("pcx/icon-8x1.pcx"), TempPath("picture.fnt"));
    for (const char* name : {"plain.fnt", "empty.fnt", "picture.fnt"}) {
        Dialogs.Errors.clear();
        OpenFont(TempPath(name));
        // All three get the same message built from the file name.
        EXPECT_EQ(Dialogs.Errors, QStringList{QString::fromLatin1(name) +
                                              QStringLiteral(" is not a MUGEN font file (.fnt)")});
        EXPECT_TRUE(TWindowState::Of(*Form) == before) << name;
    }
    // A later Save still writes the font that was open, where it came from.
    EXPECT_EQ(Form->Model().FFileName, QFile::encodeName(Fixture("fonts/wins.fnt")).toStdString());
}

// Opening lets go of the decoded picture shown before the other font is read, so that two are
// never held at once; a font that cannot be read gives the picture back as it was.
TEST_F(CommandsTest, OpenLetsGoOfThePictureShownBeforeReading) {
    OpenFont(Fixture("fonts/jg.fnt"));
    ASSERT_TRUE(Dialogs.Errors.isEmpty());
    std::vector<bool> decoded;  // whether the font held a raster, at each picture change
    // Records, at each PictureChanged, whether the font held a decoded raster.
    QObject::connect(&Form->Document(), &TFontDocument::PictureChanged, Form,
                     [&] { decoded.push_back(!Form->Fnt().FPCX.Empty()); });
    OpenFont(Fixture("fonts/wins.fnt"));
    ASSERT_TRUE(Dialogs.Errors.isEmpty());
    // Two changes: the first with no raster, since the old picture is released before reading, and
    // the second with the new picture.
    EXPECT_EQ(decoded, (std::vector<bool>{false, true}));

    const TWindowState before = TWindowState::Of(*Form);
    // A copy of the picture before the failed open, to compare with what is given back.
    const TBitmap picture = BitmapFromRaster(Form->Fnt().FPCX);
    decoded.clear();
    WriteBytes(TempPath("plain.fnt"), std::string(80, 'x'));
    OpenFont(TempPath("plain.fnt"));
    EXPECT_EQ(Dialogs.Errors.size(), 1);
    // A failed read shows the same pattern: released, then given back.
    EXPECT_EQ(decoded, (std::vector<bool>{false, true}));
    EXPECT_TRUE(TWindowState::Of(*Form) == before);
    const TBitmap after = BitmapFromRaster(Form->Fnt().FPCX);
    // The returned picture has the same pixels and palette, and the preview and the view show its
    // width again.
    EXPECT_EQ(after.Bits(), picture.Bits());
    EXPECT_EQ(after.Palette(), picture.Palette());
    EXPECT_EQ(Part<TPreviewPanel>(*Form, "Preview")->Picture().Width, picture.Width());
    EXPECT_EQ(Part<TPictureView>(*Form, "ScrollBox1")->Image1->Bitmap().Width(), picture.Width());
}

TEST_F(CommandsTest, OpenReadsIntoANewFontAndSelectsItsFirstCharacter) {
    // The second font names neither type nor size: they are the defaults, not the first font's.
    WriteBytes(TempPath("bare.fnt"),
               FontBytes(Fixture("pcx/icon-8x1.pcx"), {"[Map]", "a", "b"}, TempPath("x")));
    // A variable font with entry 7 selected, so leftovers from it would show.
    OpenFont(Fixture("fonts/f-4x6.fnt"));
    ASSERT_EQ(Form->Model().FFontType, TFontType::Variable);
    Part<TCharGrid>(*Form, "Panel8")->CharMap->setCurrentCell(0, 7);
    ASSERT_EQ(Form->Model().FCurrentChar, 7);

    OpenFont(TempPath("bare.fnt"));
    ASSERT_TRUE(Dialogs.Errors.isEmpty());
    // The bare font is Fixed with width 0, the defaults, and the type box shows index 0.
    EXPECT_EQ(Form->Model().FFontType, TFontType::Fixed);
    EXPECT_EQ(Part<TDefinitionsPanel>(*Form, "BasePanel")->ComboBox1->currentIndex(), 0);
    EXPECT_EQ(Form->Model().FCharWidth, 0);
    EXPECT_EQ(Part<TDefinitionsPanel>(*Form, "BasePanel")->CharWidth->text(), QStringLiteral("0"));
    // The selection starts again at the first entry, in the model and in the grid.
    EXPECT_EQ(Form->Model().FCurrentChar, 0);
    EXPECT_EQ(Part<TCharGrid>(*Form, "Panel8")->CharMap->currentColumn(), 0);

    // The first character of a variable font is shown in the fields and the marker.
    OpenFont(Fixture("fonts/f-4x6.fnt"));
    // Edit8 shows the entry's StartX, Edit9 its Width, and the marker sits at three times StartX.
    const TfntChar first = Form->Model().FChars[0];
    EXPECT_EQ(Part<TCharGrid>(*Form, "Panel8")->CharMap->currentColumn(), 0);
    EXPECT_EQ(Part<TPositionGroup>(*Form, "GroupBox3")->Edit8->text().toInt(), first.StartX);
    EXPECT_EQ(Part<TPositionGroup>(*Form, "GroupBox3")->Edit9->text().toInt(), first.Width);
    EXPECT_EQ(Part<TPictureView>(*Form, "ScrollBox1")->SelChar->x(), 3 * first.StartX);
    EXPECT_TRUE(Part<TPictureView>(*Form, "ScrollBox1")->SelChar->isVisible());
}

TEST_F(CommandsTest, CancelledOpenChangesNothing) {
    // SpeedButton2 asks for a file; with no answer queued the request is cancelled.
    Form->SpeedButton2Click();
    EXPECT_EQ(Dialogs.FileRequests.size(), 1u);
    // No picture and an empty status: nothing was loaded.
    EXPECT_TRUE(Part<TPictureView>(*Form, "ScrollBox1")->Image1->Bitmap().Empty());
    EXPECT_EQ(Part<QLabel>(*Form, "StatusPanel0")->text(), QString());
}

TEST_F(CommandsTest, SaveCommandsWithoutAPictureAreOffAndSayWhy) {
    // The enabled state of the three save actions and the three tool buttons that run them.
    const auto saveEnabled = [this] {
        return std::vector<bool>{Part<QAction>(*Form, "SaveAction")->isEnabled(),
                                 Part<QAction>(*Form, "SaveAsAction")->isEnabled(),
                                 Part<QAction>(*Form, "SaveImageAction")->isEnabled(),
                                 Part<QToolButton>(*Form, "SpeedButton3")->isEnabled(),
                                 Part<QToolButton>(*Form, "SpeedButton4")->isEnabled(),
                                 Part<QToolButton>(*Form, "SpeedButton9")->isEnabled()};
    };
    // With no picture all six are off.
    EXPECT_EQ(saveEnabled(), std::vector<bool>(6, false));
    // Run all the same (the close question's Save), they ask for no file and say why.
    Form->SpeedButton3Click();
    Form->SpeedButton4Click();
    Form->SpeedButton9Click();
    EXPECT_TRUE(Dialogs.FileRequests.empty());
    EXPECT_EQ(Dialogs.Errors, QStringList(2, Form->Texts().Text("zSaveNoPicture")));

    Dialogs.FileAnswers.push_back(Fixture("pcx/icon-8x1.pcx"));
    // SpeedButton8 is Open image; with a picture loaded all six turn on.
    Form->SpeedButton8Click();
    EXPECT_EQ(saveEnabled(), std::vector<bool>(6, true));
    Form->UndoClick();  // the font without its picture again
    EXPECT_EQ(saveEnabled(), std::vector<bool>(6, false));
}

TEST_F(CommandsTest, SaveWritesTheCurrentFileWithoutAsking) {
    const QString path = OpenCopy("fonts/wins.fnt", "wins.fnt");
    const std::size_t requests = Dialogs.FileRequests.size();
    // Changes the colors field so the save has something to write.
    Part<TDefinitionsPanel>(*Form, "BasePanel")->Cores->setText(QStringLiteral("77"));
    // SpeedButton3 is Save: it writes the current path without a file request or a question.
    Form->SpeedButton3Click();
    EXPECT_EQ(Dialogs.FileRequests.size(), requests);
    EXPECT_TRUE(Dialogs.Questions.empty());
    TFNT saved;
    saved.LoadFromFile(QFile::encodeName(path).toStdString());
    EXPECT_EQ(saved.FDefinition[3], "colors=77");  // the file's own spelling
    // The picture section is written back unchanged.
    EXPECT_EQ(saved.FPCX.PCXData().Bytes(), ImageSection(Fixture("fonts/wins.fnt")));
}

TEST_F(CommandsTest, SaveOfADeletedFileAsksForANameAndAddsTheExtension) {
    const QString path = OpenCopy("fonts/wins.fnt", "wins.fnt");
    // The opened file is gone, so Save has nowhere to write and must ask.
    ASSERT_TRUE(QFile::remove(path));
    Dialogs.FileAnswers.push_back(TempPath("renamed"));
    Form->SpeedButton3Click();
    // The Open and then this Save request.
    ASSERT_EQ(Dialogs.FileRequests.size(), 2u);
    const auto& request = Dialogs.FileRequests.back();
    EXPECT_TRUE(request.Save);
    EXPECT_EQ(request.Title, QStringLiteral("Salvar Fonte"));
    // The default extension fnt is added: the answer renamed becomes renamed.fnt, and no file
    // named renamed is made.
    EXPECT_EQ(request.DefaultExt, QStringLiteral("fnt"));
    EXPECT_TRUE(QFile::exists(TempPath("renamed.fnt")));
    EXPECT_FALSE(QFile::exists(TempPath("renamed")));
    // The new name becomes current in the model, the status panel and the title.
    EXPECT_EQ(Form->Model().FFileName, QFile::encodeName(TempPath("renamed.fnt")).toStdString());
    EXPECT_EQ(Part<QLabel>(*Form, "StatusPanel0")->text(), QStringLiteral("renamed.fnt"));
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("renamed.fnt - Kalligon"));
}

TEST_F(CommandsTest, SaveAsOntoAnExistingFileAsksFirst) {
    OpenCopy("fonts/wins.fnt", "wins.fnt");
    const QString target = TempPath("other.fnt");
    // An existing file whose content shows whether it was replaced.
    WriteBytes(target, "keep me");
    const std::string opened = Form->Model().FFileName;

    // Without a language file the question is only blanks, the name and the line break.
    Dialogs.FileAnswers.push_back(target);
    // The answer to the overwrite question is No.
    Dialogs.QuestionAnswers.push_back(false);
    Form->SpeedButton4Click();
    ASSERT_EQ(Dialogs.Questions.size(), 1u);
    EXPECT_EQ(Dialogs.Questions[0].Caption, QString());
    // The question is the file word, a blank, the name, a blank, the exists word, a line break and
    // the overwrite word; with no words loaded that gives " other.fnt \n".
    EXPECT_EQ(Dialogs.Questions[0].Text, QStringLiteral(" other.fnt \n"));
    // No kept the file and the model's name.
    EXPECT_EQ(ReadBytes(target), std::vector<std::uint8_t>({'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
    EXPECT_EQ(Form->Model().FFileName, opened);

    // A language file whose [Font] section gives the four words of the question.
    WriteBytes(TempPath("words.kgl"),
               "[Font]\nzFile=O arquivo\nzExists=já existe.\n"
               "zOverwrite=Substituir?\nzAtention=Atenção\n");
    Form->LoadLanguage(QFile::encodeName(TempPath("words.kgl")).toStdString());
    Dialogs.FileAnswers.push_back(target);
    // The answer is Yes this time.
    Dialogs.QuestionAnswers.push_back(true);
    Form->SpeedButton4Click();
    ASSERT_EQ(Dialogs.Questions.size(), 2u);
    EXPECT_EQ(Dialogs.Questions[1].Caption, QStringLiteral("Atenção"));
    EXPECT_EQ(Dialogs.Questions[1].Text,
              QStringLiteral("O arquivo other.fnt já existe.\nSubstituir?"));
    // Yes replaced the file with the font, and the model now points at it.
    EXPECT_EQ(ImageSection(target), ImageSection(Fixture("fonts/wins.fnt")));
    EXPECT_EQ(Form->Model().FFileName, QFile::encodeName(target).toStdString());

    // A new name is saved without a question; a cancelled dialog saves nothing.
    Dialogs.FileAnswers.push_back(TempPath("new.fnt"));
    // A name that does not exist yet is saved with no question, the count staying at two.
    Form->SpeedButton4Click();
    EXPECT_EQ(Dialogs.Questions.size(), 2u);
    EXPECT_TRUE(QFile::exists(TempPath("new.fnt")));
    // No answer is queued, so the dialog is cancelled: nothing is saved, the name stays and no
    // error is shown.
    Form->SpeedButton4Click();
    EXPECT_EQ(Form->Model().FFileName, QFile::encodeName(TempPath("new.fnt")).toStdString());
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
}

TEST_F(CommandsTest, FailedSaveAsReportsAndKeepsTheFileName) {
    OpenCopy("fonts/wins.fnt", "wins.fnt");
    const std::string opened = Form->Model().FFileName;
    // A path inside a folder that does not exist, so writing fails.
    Dialogs.FileAnswers.push_back(TempPath("no-such-folder/x.fnt"));
    Form->SpeedButton4Click();
    EXPECT_EQ(Dialogs.Errors.size(), 1);
    EXPECT_EQ(Form->Model().FFileName, opened);
}

TEST_F(CommandsTest, NewStartsAnEmptyFontAndKeepsTheZoom) {
    OpenFont(Fixture("fonts/jg.fnt"));
    Part<QSlider>(*Form, "Zoom")->setValue(5);
    // SpeedButton1 is New.
    Form->SpeedButton1Click();
    EXPECT_TRUE(Part<TPictureView>(*Form, "ScrollBox1")->Image1->Bitmap().Empty());
    // The new font holds one default entry shown as one column, with no file name and width 0.
    EXPECT_EQ(Form->Model().FChars.Count(), 1);
    EXPECT_EQ(Form->Model().FFileName, "");
    EXPECT_EQ(Part<QLabel>(*Form, "StatusPanel0")->text(), QString());
    EXPECT_EQ(Part<TDefinitionsPanel>(*Form, "BasePanel")->CharWidth->text(), QStringLiteral("0"));
    EXPECT_EQ(Part<TDefinitionsPanel>(*Form, "BasePanel")->ComboBox1->currentIndex(), 0);
    EXPECT_EQ(Part<TCharGrid>(*Form, "Panel8")->CharMap->columnCount(), 1);
    // The zoom stays as it was while the image shrinks to nothing and the marker hides.
    EXPECT_EQ(Part<QSlider>(*Form, "Zoom")->value(), 5);
    EXPECT_EQ(Part<TPictureView>(*Form, "ScrollBox1")->Image1->size(), QSize(0, 0));
    EXPECT_FALSE(Part<TPictureView>(*Form, "ScrollBox1")->SelChar->isVisible());
    // A new font: neither the old definition lines nor the old picture stay behind to be saved.
    EXPECT_TRUE(Form->Fnt().FDefinition.Empty());
    EXPECT_TRUE(Form->Fnt().FPCX.PCXData().Bytes().empty());
}

TEST_F(CommandsTest, AddDeleteAndClearKeepTheGridInStep) {
    // Three entries A, B and C, one column each.
    Define({"[Def]", "Type = Variable", "[Map]", "A 0 4", "B 4 5", "C 9 6"});
    ASSERT_EQ(Cells(), (QStringList{"A", "B", "C"}));

    // Deleting the rightmost entry makes the new rightmost one current.
    Part<TCharGrid>(*Form, "Panel8")->CharMap->setCurrentCell(0, 2);
    // SpeedButton6 deletes the selected entry.
    Form->SpeedButton6Click();
    EXPECT_EQ(Cells(), (QStringList{"A", "B"}));
    // The last entry deleted, the selection moves to the new last one and the fields show its 4
    // and 5.
    EXPECT_EQ(Form->Model().FCurrentChar, 1);
    EXPECT_EQ(Part<TCharGrid>(*Form, "Panel8")->CharMap->currentColumn(), 1);
    EXPECT_EQ(Part<TPositionGroup>(*Form, "GroupBox3")->Edit8->text(), QStringLiteral("4"));
    EXPECT_EQ(Part<TPositionGroup>(*Form, "GroupBox3")->Edit9->text(), QStringLiteral("5"));

    // Deleting another entry keeps the index: the following entry becomes current, and the
    // edits and the marker show it; Enter then commits it unchanged.
    Form->SpeedButton5Click();
    Form->CharMapSetEditText(2, QStringLiteral("D"));
    Part<TCharGrid>(*Form, "Panel8")->CharMap->setCurrentCell(0, 0);
    // Deleting index 0 keeps the index, so B slides into it and becomes current.
    Form->SpeedButton6Click();
    EXPECT_EQ(Form->Model().FChars.Count(), 2);
    EXPECT_EQ(Form->Model().FChars[0].Glyph, "B");
    EXPECT_EQ(Form->Model().FCurrentChar, 0);
    EXPECT_EQ(Part<TCharGrid>(*Form, "Panel8")->CharMap->currentColumn(), 0);
    EXPECT_EQ(Part<TPositionGroup>(*Form, "GroupBox3")->Edit8->text(), QStringLiteral("4"));
    EXPECT_EQ(Part<TPositionGroup>(*Form, "GroupBox3")->Edit9->text(), QStringLiteral("5"));
    // At zoom 3 the marker starts at 3 * 4 = 12 and is 3 * 5 = 15 wide.
    EXPECT_EQ(Part<TPictureView>(*Form, "ScrollBox1")->SelChar->x(), 12);
    EXPECT_EQ(Part<TPictureView>(*Form, "ScrollBox1")->SelChar->width(), 15);
    EXPECT_EQ(Cells(), (QStringList{"B", "D"}));
    Part<TPositionGroup>(*Form, "GroupBox3")->Edit8->setFocus();
    // Return in the position field commits the shown values, which leaves B as it was.
    QTest::keyClick(Part<TPositionGroup>(*Form, "GroupBox3")->Edit8, Qt::Key_Return);
    EXPECT_EQ(Form->Model().FChars[0], (TfntChar{"B", 4, 5}));
    // The added entry has position and width 0.
    EXPECT_EQ(Form->Model().FChars[1], (TfntChar{"D", 0, 0}));

    // SpeedButton7 clears the table down to one default entry.
    Form->SpeedButton7Click();
    EXPECT_EQ(Form->Model().FChars.Count(), 1);
    EXPECT_EQ(Form->Model().FChars[0], TfntChar{});
    EXPECT_EQ(Part<TCharGrid>(*Form, "Panel8")->CharMap->columnCount(), 1);

    // The last entry deleted: one column stays, the table is empty, and Delete does nothing more.
    Form->SpeedButton6Click();
    Form->SpeedButton6Click();
    EXPECT_EQ(Form->Model().FChars.Count(), 0);
    // The grid keeps one column though the table is empty.
    EXPECT_EQ(Part<TCharGrid>(*Form, "Panel8")->CharMap->columnCount(), 1);
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
    // Clear on an empty table gives one default entry again.
    Form->SpeedButton7Click();
    EXPECT_EQ(Form->Model().FChars.Count(), 1);
}

TEST_F(CommandsTest, OpenImageShowsThePictureAndSaveImageWritesItsBytes) {
    Dialogs.FileAnswers.push_back(Fixture("pcx/icon-8x1.pcx"));
    Form->SpeedButton8Click();
    ASSERT_TRUE(Dialogs.Errors.isEmpty());
    // The file request of Open image and its filter are checked.
    EXPECT_EQ(Dialogs.FileRequests.back().Title, QStringLiteral("Abrir PCX"));
    // Every picture it takes is listed at first.
    EXPECT_TRUE(Dialogs.FileRequests.back().Filter.startsWith(
        QStringLiteral("All pictures (*.pcx *.png *.bmp *.gif);;ZSoft PaintBrush (*.pcx)")));
    // The picture shows, but the status stays empty because no font file is current.
    EXPECT_FALSE(Part<TPictureView>(*Form, "ScrollBox1")->Image1->Bitmap().Empty());
    EXPECT_EQ(Part<QLabel>(*Form, "StatusPanel0")->text(), QString());

    // Edits do not reach the image: the exported bytes are the loaded file's.
    Part<TDefinitionsPanel>(*Form, "BasePanel")->CharWidth->setText(QStringLiteral("9"));
    // The answer out gets the default extension pcx.
    Dialogs.FileAnswers.push_back(TempPath("out"));
    Form->SpeedButton9Click();
    EXPECT_EQ(Dialogs.FileRequests.back().Title, QStringLiteral("Salvar PCX"));
    EXPECT_EQ(Dialogs.FileRequests.back().DefaultExt, QStringLiteral("pcx"));
    // The exported bytes are exactly the loaded file's, whatever the fields say.
    EXPECT_EQ(ReadBytes(TempPath("out.pcx")), ReadBytes(Fixture("pcx/icon-8x1.pcx")));

    // After Open image a Save As saves the font.
    Dialogs.FileAnswers.push_back(TempPath("font.fnt"));
    // Save As then writes a font whose picture section is the loaded PCX as it was read.
    Form->SpeedButton4Click();
    EXPECT_EQ(ImageSection(TempPath("font.fnt")), ReadBytes(Fixture("pcx/icon-8x1.pcx")));
    EXPECT_EQ(Part<QLabel>(*Form, "StatusPanel0")->text(), QStringLiteral("font.fnt"));
}

// A PCX header of 2 bits per pixel, one plane: read and kept, but no picture to show.
std::string UndisplayablePcx() {
    // A 128-byte header, all zero but the fields set below.
    std::string bytes(128, '\0');
    bytes[0] = 10;  // manufacturer
    bytes[1] = 5;   // version
    bytes[2] = 1;   // run-length coded
    bytes[3] = 2;   // bits per pixel
    bytes[65] = 1;  // planes
    bytes[66] = 2;  // bytes per line
    // Four zero bytes follow the header as image data.
    return bytes + std::string(4, '\0');
}

TEST_F(CommandsTest, OpenImageRefusesAPictureItCannotShowAndKeepsTheFont) {
    OpenFont(Fixture("fonts/jg.fnt"));
    const TWindowState before = TWindowState::Of(*Form);
    // A picture of a depth that cannot be shown, a .png that is text, a missing file, and a text
    // file under two names.
    WriteBytes(TempPath("two-bit.pcx"), UndisplayablePcx());
    WriteBytes(TempPath("broken.png"), "not a picture");
    const std::string text(300, 'x');  // longer than a PCX header
    WriteBytes(TempPath("notes.txt"), text);
    // The same text under a .pcx name is refused for its content, not for its extension.
    WriteBytes(TempPath("text.pcx"), text);
    const QString depth = QStringLiteral("its depth is not supported");
    const QString notAPicture = QStringLiteral("not a picture Kalligon can read");
    const struct {
        const char* name;
        QString says;  // empty: only the name is checked
    } cases[] = {
        {"two-bit.pcx", depth},     {"broken.png", {}},        {"missing.pcx", {}},
        {"notes.txt", notAPicture}, {"text.pcx", notAPicture},
    };
    for (const auto& c : cases) {
        Dialogs.Errors.clear();
        Dialogs.FileAnswers.push_back(TempPath(c.name));
        Form->SpeedButton8Click();
        // Each case gives one error that names the file and, where given, the reason.
        ASSERT_EQ(Dialogs.Errors.size(), 1) << c.name;
        EXPECT_TRUE(Dialogs.Errors[0].contains(QString::fromLatin1(c.name)))
            << Dialogs.Errors[0].toStdString();
        EXPECT_TRUE(Dialogs.Errors[0].contains(c.says)) << Dialogs.Errors[0].toStdString();
        // The font before stays in every part of the window.
        EXPECT_TRUE(TWindowState::Of(*Form) == before) << c.name;
    }
}

TEST_F(CommandsTest, OpenImageTakesTheNewPictureSizeAtTheCurrentZoom) {
    OpenFont(Fixture("fonts/jg.fnt"));
    // Zoom 4 is set before the new picture arrives.
    Part<QSlider>(*Form, "Zoom")->setValue(4);
    Dialogs.FileAnswers.push_back(Fixture("pcx/icon-8x1.pcx"));
    Form->SpeedButton8Click();
    ASSERT_TRUE(Dialogs.Errors.isEmpty());
    const TDisplayBitmap& bitmap = Part<TPictureView>(*Form, "ScrollBox1")->Image1->Bitmap();
    ASSERT_NE(bitmap.Width(), 0);
    // The image takes the new picture's size at zoom 4, and the scroll content is at least as
    // wide.
    EXPECT_EQ(Part<TPictureView>(*Form, "ScrollBox1")->Image1->size(),
              QSize(4 * bitmap.Width(), 4 * bitmap.Height()));
    EXPECT_GE(Part<TPictureView>(*Form, "ScrollBox1")->ScrollContent->width(), 4 * bitmap.Width());
}

TEST_F(CommandsTest, SaveImageAsksBeforeReplacingAFile) {
    OpenFont(Fixture("fonts/wins.fnt"));
    const QString target = TempPath("strip.pcx");
    // An existing file whose content shows whether it was replaced.
    WriteBytes(target, "keep me");
    Dialogs.FileAnswers.push_back(target);
    // No leaves the file as it was.
    Dialogs.QuestionAnswers.push_back(false);
    Form->SpeedButton9Click();
    ASSERT_EQ(Dialogs.Questions.size(), 1u);
    EXPECT_TRUE(Dialogs.Questions[0].Text.contains(QStringLiteral("strip.pcx")));
    EXPECT_EQ(ReadBytes(target), std::vector<std::uint8_t>({'k', 'e', 'e', 'p', ' ', 'm', 'e'}));

    Dialogs.FileAnswers.push_back(target);
    // Yes replaces it with the font's picture section.
    Dialogs.QuestionAnswers.push_back(true);
    Form->SpeedButton9Click();
    EXPECT_EQ(Dialogs.Questions.size(), 2u);
    EXPECT_EQ(ReadBytes(target), ImageSection(Fixture("fonts/wins.fnt")));
}

TEST_F(CommandsTest, SaveAsMakesTheNewFileCurrentInTheStatusBarAndTitle) {
    OpenCopy("fonts/wins.fnt", "wins.fnt");
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("wins.fnt - Kalligon"));
    // The answer copy gets the extension fnt, and that file becomes current.
    Dialogs.FileAnswers.push_back(TempPath("copy"));
    Form->SpeedButton4Click();
    EXPECT_EQ(Part<QLabel>(*Form, "StatusPanel0")->text(), QStringLiteral("copy.fnt"));
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("copy.fnt - Kalligon"));
    // Save now writes the new file.
    Part<TDefinitionsPanel>(*Form, "BasePanel")->Cores->setText(QStringLiteral("33"));
    // Save now goes to copy.fnt without asking.
    Form->SpeedButton3Click();
    TFNT saved;
    saved.LoadFromFile(QFile::encodeName(TempPath("copy.fnt")).toStdString());
    TFontModel model;
    // The saved text is parsed again to read back the colors written.
    model.ParseDefinition(saved.FDefinition);
    EXPECT_EQ(model.FColors, 33);
    // New clears the file name from the title.
    Form->SpeedButton1Click();
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Kalligon"));
}

TEST_F(CommandsTest, DefinitionTextKeepsEveryByteOfTheText) {
    // 0x82 0xA0: a Shift-JIS glyph whose trail byte shows as a no-break space.
    Define({"[Def]", "Type = Variable", "[Map]", "\x82\xA0 0 8",
            "a\xA0"
            "b 8 4"});
    // Runs when the dialog opens: appends a line at the end of the text and accepts.
    Dialogs.OnExec = [&](QDialog&) {
        Forms.TextForm->Memo1->moveCursor(QTextCursor::End);
        Forms.TextForm->Memo1->insertPlainText(QStringLiteral("\nz 12 3"));
        return int(QDialog::Accepted);
    };
    // SpeedButton10 opens the definition text dialog.
    Form->SpeedButton10Click();
    ASSERT_TRUE(Dialogs.Errors.isEmpty());
    // The added line gives a third entry, and the other two keep every byte.
    ASSERT_EQ(Form->Model().FChars.Count(), 3);
    EXPECT_EQ(Form->Model().FChars[0], (TfntChar{"\x82\xA0", 0, 8}));
    // The literal is split after the escape because a hex escape would otherwise take in the b
    // that follows.
    EXPECT_EQ(Form->Model().FChars[1], (TfntChar{"a\xA0"
                                                 "b",
                                                 8, 4}));
    EXPECT_EQ(Form->Model().FChars[2], (TfntChar{"z", 12, 3}));
    // The document's line keeps the raw bytes as well.
    EXPECT_EQ(Form->Fnt().FDefinition[3], "\x82\xA0 0 8");
}

TEST_F(CommandsTest, ErrorsQuoteTheFontsTextAsWindows1252) {
    Define({"[Def]", "Size = 8,10", "[Map]", "a"});
    Dialogs.OnExec = [&](QDialog&) {
        // The typed text is turned into the font's bytes, and the message quotes them back as
        // Windows-1252, so the two characters appear again as typed.
        Forms.TextForm->Memo1->setPlainText(QString::fromUtf8(u8"[Def]\nSize = é€,10\n"));
        return int(QDialog::Accepted);
    };
    Form->SpeedButton10Click();
    EXPECT_EQ(Dialogs.Errors,
              QStringList{QString::fromUtf8(u8"'é€' is not a valid integer value")});
}

TEST_F(CommandsTest, DefinitionTextOkAppliesAndCancelDiscards) {
    // A font with all parameters and an entry whose name is the byte 0xE9.
    Define({"[Def]", "Size = 8,10", "Spacing = 1,0", "Colors = 256", "Offset = 0,1",
            "Type = Variable", "[Map]", "A 0 7", "\xE9 7 6"});
    QString shown;
    Dialogs.OnExec = [&](QDialog& dialog) {
        shown = Forms.TextForm->Memo1->toPlainText();
        // The dialog run is the shared text form.
        EXPECT_EQ(&dialog, Forms.TextForm.get());
        return int(QDialog::Accepted);
    };
    // Snapshots of the model and the document's lines to compare after OK.
    const TFontModel before = Form->Model();
    const TStringList lines = Form->Fnt().FDefinition;
    Form->SpeedButton10Click();
    // The text as the font holds it, not a new layout.
    EXPECT_EQ(shown, QString::fromUtf8(u8"[Def]\nSize = 8,10\nSpacing = 1,0\nColors = 256\n"
                                       u8"Offset = 0,1\nType = Variable\n[Map]\nA 0 7\né 7 6"));
    // OK on the text as shown changes nothing, not even the document's lines.
    EXPECT_EQ(Form->Model().FChars, before.FChars);
    EXPECT_EQ(Form->Model().FColors, 256);
    EXPECT_EQ(Form->Fnt().FDefinition, lines);

    // Cancel after editing: nothing changes, and the next run shows the current state again.
    Dialogs.OnExec = [&](QDialog&) {
        // The text is edited, but the dialog is rejected.
        Forms.TextForm->Memo1->setPlainText(QStringLiteral("[Def]\nSize = 1,1\n[Map]\nx"));
        return int(QDialog::Rejected);
    };
    Form->SpeedButton10Click();
    // Cancel keeps width 8, the two entries and the lines.
    EXPECT_EQ(Form->Model().FCharWidth, 8);
    EXPECT_EQ(Form->Model().FChars.Count(), 2);
    EXPECT_EQ(Form->Fnt().FDefinition, lines);

    // OK with edited text, lines split at LF alone too.
    Dialogs.OnExec = [&](QDialog&) {
        // Captures the text shown on this run before replacing it.
        shown = Forms.TextForm->Memo1->toPlainText();
        Forms.TextForm->Memo1->setPlainText(
            QStringLiteral("[Def]\nSize = 4,6\nType = Fixed\n[Map]\nq\nr\n"));
        return int(QDialog::Accepted);
    };
    Form->SpeedButton10Click();
    // The dialog shows the font's current text again, not the edit cancelled before.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("[Def]\nSize = 8,10\n")));
    // The new width and type reach the model and the fields, and the table becomes q and r.
    EXPECT_EQ(Form->Model().FCharWidth, 4);
    EXPECT_EQ(Part<TDefinitionsPanel>(*Form, "BasePanel")->CharWidth->text(), QStringLiteral("4"));
    EXPECT_EQ(Part<TDefinitionsPanel>(*Form, "BasePanel")->ComboBox1->currentIndex(), 0);
    EXPECT_EQ(Cells(), (QStringList{"q", "r"}));
    EXPECT_EQ(Form->Model().FColors, 256);  // not named: kept
    // Six lines, the section headers, the two parameters and the two entries, with no empty line
    // from the trailing line break.
    EXPECT_EQ(Form->Fnt().FDefinition.Count(), 6);
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
}

TEST_F(CommandsTest, DefinitionTextWithABadNumberReportsAndChangesNothing) {
    Define({"[Def]", "Size = 8,10", "Type = Fixed", "[Map]", "a", "b", "c"});
    Dialogs.OnExec = [&](QDialog&) {
        QString text = Forms.TextForm->Memo1->toPlainText();
        // Replaces the width with a letter so that parsing fails.
        text.replace(QStringLiteral("Size = 8,10"), QStringLiteral("Size = x,10"));
        Forms.TextForm->Memo1->setPlainText(text);
        return int(QDialog::Accepted);
    };
    Form->SpeedButton10Click();
    // The exact message, and the table, the grid, the field and the lines stay as they were.
    EXPECT_EQ(Dialogs.Errors, QStringList{QStringLiteral("'x' is not a valid integer value")});
    EXPECT_EQ(Form->Model().FChars.Count(), 3);
    EXPECT_EQ(Cells(), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(Part<TDefinitionsPanel>(*Form, "BasePanel")->CharWidth->text(), QStringLiteral("8"));
    EXPECT_EQ(Form->Fnt().FDefinition[1], "Size = 8,10");

    // An empty text empties the table and keeps the parameters.
    Dialogs.OnExec = [&](QDialog&) {
        // An empty text accepted.
        Forms.TextForm->Memo1->clear();
        return int(QDialog::Accepted);
    };
    Form->SpeedButton10Click();
    // The lines are gone, the width stays 8, and the grid keeps its one column.
    EXPECT_EQ(Form->Fnt().FDefinition.Count(), 0);
    EXPECT_EQ(Form->Model().FCharWidth, 8);
    EXPECT_EQ(Part<TCharGrid>(*Form, "Panel8")->CharMap->columnCount(), 1);
}

TEST_F(CommandsTest, AboutShowsTheAboutForm) {
    QDialog* shown = nullptr;
    // Records which dialog was run.
    Dialogs.OnExec = [&](QDialog& dialog) {
        shown = &dialog;
        return int(QDialog::Accepted);
    };
    Form->SpeedButton11Click();
    // SpeedButton11 runs the about form.
    EXPECT_EQ(shown, Forms.AboutForm.get());
    // The about labels hold their fixed texts.
    EXPECT_EQ(Forms.AboutForm->Label1->text(), QStringLiteral("Kalligon 1.1.0.2005"));
    EXPECT_EQ(Forms.AboutForm->Label2->text(), QStringLiteral("Made by Kalligon Team"));
    EXPECT_EQ(Forms.AboutForm->Label4->text(), QStringLiteral("www.kalligon.example"));
    // The text form's title and cancel button have their texts too, though it was not run here.
    EXPECT_EQ(Forms.TextForm->windowTitle(), QStringLiteral("Editar texto"));
    EXPECT_EQ(Forms.TextForm->Button2->text(), QStringLiteral("Cancelar"));
    EXPECT_EQ(Forms.AboutForm->windowTitle(), QStringLiteral("AboutForm"));
}

TEST_F(CommandsTest, TextFormClosesWithItsButtons) {
    Dialogs.OnExec = [](QDialog& dialog) {
        // singleShot(0) posts the click, so it runs once exec below has started the dialog's own
        // event loop.
        QTimer::singleShot(0, [&dialog] {
            QTest::mouseClick(static_cast<TTextForm&>(dialog).Button1, Qt::LeftButton);
        });
        // exec really runs and returns when a button closes the dialog.
        return dialog.exec();
    };
    Form->SpeedButton10Click();
    // Button1 accepts the dialog.
    EXPECT_EQ(Forms.TextForm->result(), QDialog::Accepted);
    Dialogs.OnExec = [](QDialog& dialog) {
        QTimer::singleShot(0, [&dialog] {
            QTest::mouseClick(static_cast<TTextForm&>(dialog).Button2, Qt::LeftButton);
        });
        return dialog.exec();
    };
    Form->SpeedButton10Click();
    // Button2 rejects it.
    EXPECT_EQ(Forms.TextForm->result(), QDialog::Rejected);
}

}  // namespace
}  // namespace kalligon::test
