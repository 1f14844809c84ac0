// The palette panel and its commands in the window: palette edits and recolouring as steps of
// the history that undo to the very bytes, the banks drawn as the engine draws them, palette
// files through the dialogs, and the fix of glyph colours outside the banks.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "UiTestSupport.h"
#include "document/Fnt.h"
#include "engine/EngineDraw.h"
#include "palette/BankColours.h"
#include "palette/PaletteFiles.h"
#include "palette/PcxPalette.h"
#include "pcx/Pcx.h"
#include "ui/FindingsPanel.h"
#include "ui/PalettePanel.h"
#include "ui/PixelTools.h"
#include "ui/PreviewPanel.h"

namespace kalligon {
namespace {

using test::Part;
using Bytes = std::vector<std::uint8_t>;

// Views the bytes in place, with no copy, so the view is only good while `bytes` lives; each
// caller passes a temporary that lasts to the end of its full expression.
std::string_view View(const Bytes& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Each helper looks its widget up again by object name through `Part`, so every call reflects the
// window as it is at that moment.
class PaletteTest : public test::FileWindowTest {
protected:
    TPalettePanel& Panel() { return *Part<TPalettePanel>(*Form, "PalettePanel"); }
    TPaletteSwatches& Swatches() { return *Panel().Swatches; }
    QUndoStack& History() { return Form->Document().History(); }
    // Returned by value: a test can hold a `before` copy and compare it after later edits and
    // undos.
    Bytes PictureBytes() { return Form->Fnt().FPCX.PCXData().Bytes(); }
    // The temporary from `PictureBytes()` outlives the view because it lasts until `PcxPalette`
    // returns.
    TPalette Palette() { return PcxPalette(View(PictureBytes())); }

    // A double click opens the colour dialog for that cell. The test dialogs answer from
    // `ColourAnswers` in order, and with none queued the dialog counts as cancelled.
    void DoubleClickSwatch(int index) {
        QTest::mouseDClick(&Swatches(), Qt::LeftButton, Qt::NoModifier,
                           Swatches().CellRect(index).center());
    }
    void Trigger(const char* action) { Part<QAction>(*Form, action)->trigger(); }

    // The recolour dialog answers with `mapping` and the whole picture (or the character).
    void AnswerRecolour(const QString& mapping, bool wholePicture = true) {
        // The lambda captures both arguments by value because it runs later, inside `Trigger`,
        // after this function has returned. It stays in place for every later dialog until it is
        // replaced.
        Dialogs.OnExec = [mapping, wholePicture](QDialog& dialog) {
            Part<QLineEdit>(dialog, "RecolourMapping")->setText(mapping);
            Part<QRadioButton>(dialog, wholePicture ? "RecolourWhole" : "RecolourCharacter")
                ->setChecked(true);
            return static_cast<int>(QDialog::Accepted);
        };
    }

    // Puts the findings panel in front in the engine tabs; the bank tests call this before they
    // count or fix findings.
    void ShowFindings() {
        Part<QTabWidget>(*Form, "EngineTabs")
            ->setCurrentWidget(Part<TFindingsPanel>(*Form, "Findings"));
    }
    // Counts only findings whose kind is "engine-bank-colours"; other findings the font may raise
    // are ignored.
    int BankColourFindings() {
        int count = 0;
        for (const engine::TFinding& finding :
             Part<TFindingsPanel>(*Form, "Findings")->Findings()) {
            count += finding.Kind == "engine-bank-colours" ? 1 : 0;
        }
        return count;
    }
};

// Everything but the 768 palette bytes at the end.
Bytes WithoutPalette(const Bytes& pcx) {
    // 768 bytes is 256 entries of three bytes each. The input must be at least that long, or the
    // iterator goes before `begin`.
    return {pcx.begin(), pcx.end() - 768};
}

TEST_F(PaletteTest, AColourEditIsOneStepOfThePaletteAloneAndUndoesToTheSameBytes) {
    OpenCopy("fonts/jg.fnt", "jg.fnt");
    const Bytes before = PictureBytes();
    // Queued before the double click, so the dialog returns this colour for swatch 241.
    Dialogs.ColourAnswers.push_back(qRgb(12, 34, 56));
    DoubleClickSwatch(241);
    ASSERT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join(u'\n').toStdString();
    ASSERT_EQ(Dialogs.ColourQuestions.size(), 1u);
    const TPaletteEntry old = PcxPalette(View(before))[241];
    // The dialog must open on the swatch's current colour, taken here from the bytes before the
    // edit.
    EXPECT_EQ(Dialogs.ColourQuestions[0], qRgb(old.Red, old.Green, old.Blue));
    const Bytes after = PictureBytes();
    EXPECT_EQ(History().count(), 1);
    EXPECT_EQ(WithoutPalette(after), WithoutPalette(before));  // the pixels never move
    TPalette expected = PcxPalette(View(before));
    expected[241] = {12, 34, 56};
    EXPECT_EQ(Palette(), expected);
    // What is shown follows: the swatch, and the preview's picture.
    EXPECT_EQ(Swatches().Palette()[241], (TPaletteEntry{12, 34, 56}));
    // The preview rebuilds its engine picture from the edited document, not from a cached palette.
    EXPECT_EQ(Part<TPreviewPanel>(*Form, "Preview")->Picture().Palette[241],
              (TPaletteEntry{12, 34, 56}));

    // Undo and redo must give back exactly the saved byte vectors, not just an equal palette.
    Form->UndoClick();
    EXPECT_EQ(PictureBytes(), before);
    Form->RedoClick();
    EXPECT_EQ(PictureBytes(), after);

    // Saved in the font's picture, the rest of the file as it was.
    Form->SpeedButton3Click();
    TFNT saved;
    saved.LoadFromFile(QFile::encodeName(TempPath("jg.fnt")).toStdString());
    EXPECT_EQ(saved.FPCX.PCXData().Bytes(), after);
}

TEST_F(PaletteTest, ACancelledOrUnchangedColourMakesNoStep) {
    OpenCopy("fonts/jg.fnt", "jg.fnt");
    // No colour is queued here, so this first dialog is the cancelled one.
    DoubleClickSwatch(3);  // cancelled
    const TPaletteEntry same = Palette()[3];
    Dialogs.ColourAnswers.push_back(qRgb(same.Red, same.Green, same.Blue));
    // Answering with the colour already there must not push an empty step either.
    DoubleClickSwatch(3);
    EXPECT_EQ(History().count(), 0);
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
}

TEST_F(PaletteTest, ARampFillsTheSelectionBetweenItsEndsInOneStep) {
    OpenCopy("fonts/jg.fnt", "jg.fnt");
    // Two answers are queued for the two double clicks below. They set the ends of the ramp to
    // black at 224 and orange at 239.
    Dialogs.ColourAnswers = {qRgb(0, 0, 0), qRgb(250, 100, 0)};
    DoubleClickSwatch(224);
    DoubleClickSwatch(239);
    const Bytes before = PictureBytes();
    // The two end colours are steps of their own, so the count is taken after them.
    const int steps = History().count();
    QTest::mouseClick(&Swatches(), Qt::LeftButton, Qt::NoModifier,
                      Swatches().CellRect(224).center());
    // Shift extends the selection from 224, giving 16 entries (224 to 239 inclusive), which
    // matches the 16 in `ColourRamp`.
    QTest::mouseClick(&Swatches(), Qt::LeftButton, Qt::ShiftModifier,
                      Swatches().CellRect(239).center());
    ASSERT_EQ(Swatches().SelectionFirst(), 224);
    ASSERT_EQ(Swatches().SelectionLast(), 239);
    Panel().RampButton->click();
    ASSERT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join(u'\n').toStdString();
    EXPECT_EQ(History().count(), steps + 1);
    const std::vector<TPaletteEntry> ramp = ColourRamp({0, 0, 0}, {250, 100, 0}, 16);
    const TPalette palette = Palette();
    // `begin() + 240` is one past the end, so this compares entries 224 to 239.
    EXPECT_EQ(std::vector<TPaletteEntry>(palette.begin() + 224, palette.begin() + 240), ramp);
    Form->UndoClick();
    EXPECT_EQ(PictureBytes(), before);

    // A ramp needs a colour between its ends.
    QTest::mouseClick(&Swatches(), Qt::LeftButton, Qt::NoModifier,
                      Swatches().CellRect(10).center());
    QTest::mouseClick(&Swatches(), Qt::LeftButton, Qt::ShiftModifier,
                      Swatches().CellRect(11).center());
    Panel().RampButton->click();
    // Two adjacent entries leave nothing to fill between them, so the ramp is refused with a
    // single error.
    EXPECT_EQ(Dialogs.Errors.size(), 1);
    // Checked with `index` and not `count`, because the undo above left the ramp as a redo step on
    // the stack.
    EXPECT_EQ(History().index(), steps);
}

TEST_F(PaletteTest, CopiedColoursPasteFromTheSelectedIndexOn) {
    OpenCopy("fonts/jg.fnt", "jg.fnt");
    const TPalette before = Palette();
    Swatches().Select(250, 252);
    Panel().CopyButton->click();
    Swatches().Select(20, 20);
    Panel().PasteButton->click();
    TPalette expected = before;
    std::copy(before.begin() + 250, before.begin() + 253, expected.begin() + 20);
    EXPECT_EQ(Palette(), expected);
    EXPECT_EQ(History().count(), 1);
    // Pasted at the end: what does not fit is left out.
    Swatches().Select(255, 255);
    Panel().PasteButton->click();
    // Only the first of the three copied colours fits at 255. Entries 256 and 257 do not exist and
    // are dropped, not wrapped to 0.
    expected[255] = before[250];
    EXPECT_EQ(Palette(), expected);
    // Text that holds no colour is refused.
    QApplication::clipboard()->setText(QStringLiteral("no colours here"));
    Panel().PasteButton->click();
    EXPECT_EQ(Dialogs.Errors.size(), 1);
    // The refused paste adds no step: the count stays at the two successful pastes.
    EXPECT_EQ(History().count(), 2);
}

// One drawing colour in the window: a click on the palette gives it to the pixel tools, and the
// palette marks whatever the tools draw with, however it was picked.
TEST_F(PaletteTest, AClickPicksTheDrawingColourAndTheMarkFollowsThePixelTools) {
    OpenCopy("fonts/jg.fnt", "jg.fnt");
    std::vector<int> picked;
    // Records every emission, so the test can tell a click on the panel from a change made
    // elsewhere.
    QObject::connect(&Panel(), &TPalettePanel::ColourPicked,
                     [&](int index) { picked.push_back(index); });
    TPixelTools& tools = *Part<TPixelTools>(*Form, "PixelTools");
    QTest::mouseClick(&Swatches(), Qt::LeftButton, Qt::NoModifier,
                      Swatches().CellRect(37).center());
    EXPECT_EQ(picked, std::vector<int>{37});
    EXPECT_EQ(tools.DrawingColour(), 37);
    EXPECT_EQ(Swatches().DrawingColour(), 37);
    // A change from the tools' side moves the palette's mark but must not emit `ColourPicked`
    // again, which keeps the two from feeding back into each other.
    tools.SetDrawingColour(5);  // picked on the picture or the tools' own swatches
    EXPECT_EQ(Swatches().DrawingColour(), 5);
    EXPECT_EQ(picked, std::vector<int>{37});
}

TEST_F(PaletteTest, RecolourIsOneStepThatUndoesToTheSameBytes) {
    OpenCopy("fonts/il_combo.fnt", "il.fnt");
    const Bytes before = PictureBytes();
    AnswerRecolour(QStringLiteral("29=241"));
    Trigger("RecolourAction");
    ASSERT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join(u'\n').toStdString();
    EXPECT_EQ(History().count(), 1);
    const Bytes after = PictureBytes();
    EXPECT_NE(after, before);
    // The window's result must equal the library's `RecolourPcx` applied to the old bytes with the
    // same parsed mapping.
    EXPECT_EQ(RecolourPcx(View(before), ParseColourMap("29=241")), after);
    // Recolouring moves pixel indices only, so the 256 palette entries are unchanged.
    EXPECT_EQ(Palette(), PcxPalette(View(before)));
    Form->UndoClick();
    EXPECT_EQ(PictureBytes(), before);
    Form->RedoClick();
    EXPECT_EQ(PictureBytes(), after);
}

TEST_F(PaletteTest, RecolourOfTheSelectedCharacterTouchesItsColumnsOnly) {
    OpenCopy("fonts/il_combo.fnt", "il.fnt");
    const TFontModel& model = Form->Model();
    ASSERT_GT(model.FChars.Count(), 1);
    // Sets the current character directly, which is the one the "character" choice of the dialog
    // recolours.
    Form->Model().FCurrentChar = 1;
    const TCharCell cell = model.CharCell(1);  // a fixed font's: from its place in the map
    ASSERT_GT(cell.Width, 0);
    const Bytes before = PictureBytes();
    AnswerRecolour(QStringLiteral("1-239=241"), false);
    Trigger("RecolourAction");
    ASSERT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join(u'\n').toStdString();
    // The column range is inclusive. For example, Start 10 and Width 4 give columns 10 to 13,
    // hence the `- 1`.
    EXPECT_EQ(PictureBytes(),
              RecolourPcx(View(before), ParseColourMap("1-239=241"),
                          TColumnRange{static_cast<std::int32_t>(cell.Start),
                                       static_cast<std::int32_t>(cell.Start + cell.Width - 1)}));
    // Guards against a mapping that happens to change nothing, which would make the comparison
    // above prove nothing.
    EXPECT_NE(PictureBytes(), before);
}

TEST_F(PaletteTest, AMappingThatCannotBeReadIsNamedAndChangesNothing) {
    OpenCopy("fonts/jg.fnt", "jg.fnt");
    const Bytes before = PictureBytes();
    const struct {
        const char* Mapping;
        const char* Named;  // what the error names
    } cases[] = {{"300=1", "300"}, {"5-9=1-2", "5-9=1-2"}, {"nonsense", "nonsense"}};
    for (const auto& c : cases) {
        // Cleared each time round, so the size check counts only this case's error.
        Dialogs.Errors.clear();
        AnswerRecolour(QString::fromLatin1(c.Mapping));
        Trigger("RecolourAction");
        ASSERT_EQ(Dialogs.Errors.size(), 1) << c.Mapping;
        EXPECT_TRUE(Dialogs.Errors[0].contains(QString::fromLatin1(c.Named)))
            << Dialogs.Errors[0].toStdString();
        EXPECT_EQ(PictureBytes(), before) << c.Mapping;
    }
    EXPECT_EQ(History().count(), 0);
    // Cancelled: nothing either.
    Dialogs.OnExec = nullptr;
    Trigger("RecolourAction");
    EXPECT_EQ(History().count(), 0);
}

// Each bank's row shows, pixel for pixel, what the engine draws of the sample in that bank.
TEST_F(PaletteTest, TheBanksShowWhatTheEngineDrawsInEachBank) {
    OpenCopy("fonts/f-4x6.fnt", "f.fnt");
    auto& preview = *Part<TPreviewPanel>(*Form, "Preview");
    preview.SetSampleText(QStringLiteral("Hi 42"));
    // f-4x6 is expected to have 15 banks here, one sample row for each.
    ASSERT_EQ(Panel().BankCount(), 15);
    // Distinct colours per bank, so that a wrong bank shows.
    TPalette palette = Palette();
    // Entries 16 to 255 get red `i` and blue `255 - i`, so no two are equal and a pixel drawn from
    // the wrong bank cannot match.
    for (int i = 16; i < 256; ++i) {
        palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i), 0,
                                                static_cast<std::uint8_t>(255 - i)};
    }
    Form->Document().SetPalette(palette);
    const engine::TEngineFont& font = preview.Font();
    const engine::TEnginePicture& picture = preview.Picture();
    for (int bank = 0; bank < Panel().BankCount(); ++bank) {
        engine::TDrawOptions options;
        options.Bank = bank;
        // The expected picture comes from the engine's own `DrawText` with only the bank changed,
        // drawn against the preview's font and picture.
        const engine::TTextRaster expected = engine::DrawText(font, picture, "Hi 42", options);
        ASSERT_FALSE(expected.Empty());
        TBankSample& row = *Panel().Sample(bank);
        const QImage shown = row.grab().toImage();
        // The comparison starts at the row's drawing origin. The asserts below make sure the
        // grabbed image is large enough for the whole raster.
        const QPoint origin = row.DrawingOrigin();
        ASSERT_GE(shown.width(), origin.x() + expected.Width);
        ASSERT_GE(shown.height(), origin.y() + expected.Height);
        int differ = 0;
        for (int y = 0; y < expected.Height; ++y) {
            for (int x = 0; x < expected.Width; ++x) {
                const std::uint8_t index = expected.At(x, y);
                const TPaletteEntry& colour = expected.Palette[index];
                // Index 0 is background: the row shows `kGround` there, not palette entry 0.
                const QRgb want = index == 0 ? TBankSample::kGround.rgb()
                                             : qRgb(colour.Red, colour.Green, colour.Blue);
                differ += shown.pixel(origin + QPoint(x, y)) != want ? 1 : 0;
            }
        }
        EXPECT_EQ(differ, 0) << "bank " << bank;
    }
    // The glyphs use the banks' colours: a row drawn in the wrong bank would show.
    EXPECT_NE(Panel().Sample(0)->Drawing(), Panel().Sample(1)->Drawing());
}

TEST_F(PaletteTest, ColorsDecidesHowManyBanksAreShownAndWhichBlockIsOutlined) {
    OpenCopy("fonts/jg.fnt", "jg.fnt");
    const struct {
        std::int32_t Colors;
        int Banks;
        int Block;
    } cases[] = {{16, 15, 16},  {1, 15, 16},   {17, 7, 32},  {48, 5, 48},
                 {112, 2, 112}, {113, 1, 128}, {256, 1, 255}};
    for (const auto& c : cases) {
        Form->Document().SetParameter(TFontParameter::Colors, c.Colors);
        EXPECT_EQ(Panel().BankCount(), c.Banks) << c.Colors;
        EXPECT_EQ(Swatches().BankBlock(), c.Block) << c.Colors;
    }
}

TEST_F(PaletteTest, ABankClickedIsShownLargeInThePreview) {
    OpenCopy("fonts/jg.fnt", "jg.fnt");
    auto& tabs = *Part<QTabWidget>(*Form, "EngineTabs");
    // Findings is put in front first, so that moving to the preview tab has to be caused by the
    // click.
    ShowFindings();
    QTest::mouseClick(Panel().Sample(4), Qt::LeftButton);
    EXPECT_EQ(Part<TPreviewPanel>(*Form, "Preview")->Bank->value(), 4);
    EXPECT_EQ(tabs.currentWidget(), Part<TPreviewPanel>(*Form, "Preview"));
    // Only the clicked row is marked as chosen.
    EXPECT_TRUE(Panel().Sample(4)->Chosen());
    EXPECT_FALSE(Panel().Sample(0)->Chosen());
}

TEST_F(PaletteTest, AddBankShadesTheNextBlankBankAsTheFirstFromAColour) {
    OpenCopy("fonts/jg.fnt", "jg.fnt");
    // Banks 1 and 2 blank, bank 0 a ramp.
    TPalette palette = Palette();
    // With Colors 16, bank 0 is entries 240 to 255, bank 1 is 224 to 239 and bank 2 is 208 to 223.
    // Bank 0 gets a grey-to-white ramp.
    const std::vector<TPaletteEntry> first = ColourRamp({40, 40, 40}, {255, 255, 255}, 16);
    std::copy(first.begin(), first.end(), palette.begin() + 240);
    std::fill(palette.begin() + 208, palette.begin() + 240, TPaletteEntry{0, 0, 0});
    // A single non-black entry is enough to make bank 1 count as not blank, so the next blank bank
    // is 2.
    palette[224] = {1, 1, 1};  // bank 1 holds a colour of its own: bank 2 is the next blank one
    Form->Document().SetParameter(TFontParameter::Colors, 16);
    Form->Document().SetPalette(palette);
    const int steps = History().count();
    ASSERT_FALSE(BankIsBlank(palette, 16, 1));
    Dialogs.ColourAnswers.push_back(qRgb(255, 0, 0));
    Panel().AddBankButton->click();
    ASSERT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join(u'\n').toStdString();
    EXPECT_EQ(History().count(), steps + 1);
    // The new bank must be exactly what `BankLike` derives from the first bank and red, written
    // into 208 to 223.
    const std::vector<TPaletteEntry> made = BankLike(palette, 16, {255, 0, 0});
    const TPalette after = Palette();
    EXPECT_EQ(std::vector<TPaletteEntry>(after.begin() + 208, after.begin() + 224), made);
    // The preview moves to the bank just made.
    EXPECT_EQ(Part<TPreviewPanel>(*Form, "Preview")->Bank->value(), 2);

    // One bank only: nothing to add to.
    Form->Document().SetParameter(TFontParameter::Colors, 255);
    Panel().AddBankButton->click();
    EXPECT_EQ(Dialogs.Errors.size(), 1);
}

TEST_F(PaletteTest, TheFixMovesTheGlyphColoursIntoTheBanksAndTheFindingGoes) {
    // Set before opening, so the findings panel is in front when the font's findings are produced.
    ShowFindings();
    OpenCopy("fonts/il_combo.fnt", "il.fnt");
    ASSERT_EQ(BankColourFindings(), 1);
    QAction& fix = *Part<QAction>(*Form, "FixBankColoursAction");
    EXPECT_TRUE(fix.isEnabled());
    QString offered;
    // The fix goes through the recolour dialog. The handler records the mapping it proposes and
    // checks that the whole picture is chosen, then accepts it unchanged.
    Dialogs.OnExec = [&offered](QDialog& dialog) {
        offered = Part<QLineEdit>(dialog, "RecolourMapping")->text();
        EXPECT_TRUE(Part<QRadioButton>(dialog, "RecolourWhole")->isChecked());
        return static_cast<int>(QDialog::Accepted);
    };
    const Bytes before = PictureBytes();
    fix.trigger();
    ASSERT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join(u'\n').toStdString();
    // Colour 29, the one the finding names, goes into the banks' block 240-255.
    EXPECT_GE(ParseColourMap(offered.toStdString())[29], 240) << offered.toStdString();
    EXPECT_EQ(BankColourFindings(), 0);
    EXPECT_FALSE(fix.isEnabled());
    EXPECT_EQ(Palette(), PcxPalette(View(before)));  // the colours stay, the pixels move
    Form->UndoClick();
    EXPECT_EQ(PictureBytes(), before);
    // Undo restores the bytes and also brings the finding back, so findings follow the history.
    EXPECT_EQ(BankColourFindings(), 1);
}

TEST_F(PaletteTest, PaletteFilesSaveAndLoadThroughTheDialogs) {
    OpenCopy("fonts/jg.fnt", "jg.fnt");
    const TPalette palette = Palette();
    const struct {
        const char* Name;
        TPaletteFormat Format;
    } formats[] = {{"p.act", TPaletteFormat::Act},
                   {"p.pal", TPaletteFormat::Jasc},
                   {"p.gpl", TPaletteFormat::Gimp}};
    for (const auto& f : formats) {
        Dialogs.FileAnswers.push_back(TempPath(f.Name));
        Trigger("SavePaletteAction");
        ASSERT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join(u'\n').toStdString();
        const Bytes saved = test::ReadBytes(TempPath(f.Name));
        // Each saved file must match, as text, what `WritePaletteFile` writes for that format with
        // the name "jg".
        EXPECT_EQ(std::string(saved.begin(), saved.end()),
                  WritePaletteFile(palette, f.Format, "jg"))
            << f.Name;
    }
    // A palette of other colours, loaded: one step; a short JASC palette changes its entries only.
    TPalette other = palette;
    other[7] = {1, 2, 3};
    other[200] = {4, 5, 6};
    test::WriteBytes(TempPath("other.gpl"), WritePaletteFile(other, TPaletteFormat::Gimp, "o"));
    Dialogs.FileAnswers.push_back(TempPath("other.gpl"));
    Trigger("LoadPaletteAction");
    EXPECT_EQ(Palette(), other);
    EXPECT_EQ(History().count(), 1);
    // Declares only two entries, so the load replaces entries 0 and 1 and keeps the other 254.
    test::WriteBytes(TempPath("short.pal"), "JASC-PAL\r\n0100\r\n2\r\n9 9 9\r\n8 8 8\r\n");
    Dialogs.FileAnswers.push_back(TempPath("short.pal"));
    Trigger("LoadPaletteAction");
    TPalette expected = other;
    expected[0] = {9, 9, 9};
    expected[1] = {8, 8, 8};
    EXPECT_EQ(Palette(), expected);
    Form->UndoClick();
    // Two undos, one for each load, bring back the font's own palette.
    Form->UndoClick();
    EXPECT_EQ(Palette(), palette);

    // A file of the wrong size: named in the error, nothing changed.
    test::WriteBytes(TempPath("bad.act"), std::string(700, '\0'));
    Dialogs.FileAnswers.push_back(TempPath("bad.act"));
    Trigger("LoadPaletteAction");
    ASSERT_EQ(Dialogs.Errors.size(), 1);
    EXPECT_TRUE(Dialogs.Errors[0].contains(QStringLiteral("bad.act")));
    EXPECT_EQ(Palette(), palette);
}

TEST_F(PaletteTest, ThePaletteOfAnotherFontOrPcxIsTakenWhole) {
    OpenCopy("fonts/jg.fnt", "jg.fnt");
    const Bytes pixels = WithoutPalette(PictureBytes());
    TFNT other;
    other.LoadFromFile(QFile::encodeName(Fixture("fonts/name1.fnt")).toStdString());
    const TPalette theirs = PcxPalette(View(other.FPCX.PCXData().Bytes()));
    Dialogs.FileAnswers.push_back(Fixture("fonts/name1.fnt"));
    // A font file gives its picture's palette. The pixels stay as they were, and only the last 768
    // bytes change.
    Trigger("PaletteFromAction");
    EXPECT_EQ(Palette(), theirs);
    EXPECT_EQ(WithoutPalette(PictureBytes()), pixels);
    Dialogs.FileAnswers.push_back(Fixture("pcx/icon-8x1.pcx"));
    Trigger("PaletteFromAction");
    ASSERT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join(u'\n').toStdString();
    EXPECT_EQ(Palette(), PcxPalette(View(test::ReadBytes(Fixture("pcx/icon-8x1.pcx")))));
    // A picture of another depth has no palette to give.
    Dialogs.FileAnswers.push_back(Fixture("pcx/rgb-8x3.pcx"));
    Trigger("PaletteFromAction");
    ASSERT_EQ(Dialogs.Errors.size(), 1);
    EXPECT_TRUE(Dialogs.Errors[0].contains(QStringLiteral("rgb-8x3.pcx")));
    // Only the two successful loads are steps; the refused RGB picture adds none.
    EXPECT_EQ(History().count(), 2);
}

TEST_F(PaletteTest, WithoutAnEightBitPictureThePanelOffersNothing) {
    // A new font has no picture.
    EXPECT_FALSE(Swatches().isEnabled());
    EXPECT_FALSE(Panel().RampButton->isEnabled());
    EXPECT_EQ(Panel().BankCount(), 0);
    EXPECT_FALSE(Part<QAction>(*Form, "RecolourAction")->isEnabled());
}

}  // namespace
}  // namespace kalligon
