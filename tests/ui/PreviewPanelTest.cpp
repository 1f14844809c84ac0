// The preview draws the sample text as the game engine would, and follows every change of the
// font, the picture and its own controls.

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "QtTestApplication.h"
#include "document/DefinitionText.h"
#include "document/Fnt.h"
#include "document/FontModel.h"
#include "ui/PreviewPanel.h"

namespace kalligon {
namespace {

class PreviewPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        font.LoadFromFile(KALLIGON_TEST_DATA "/fixtures/fonts/f-4x6.fnt");
        text = font.FDefinition.Text();
        panel.Scale->setValue(1);
        panel.SetPicture(font.FPCX);
        panel.SetDefinition(text);
    }

    // The same text with one [Def] line replaced.
    std::string WithLine(const std::string& from, const std::string& to) const {
        std::string changed = text;
        const std::size_t at = changed.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        changed.replace(at, from.size(), to);
        return changed;
    }

    TFNT font;
    std::string text;
    TPreviewPanel panel;
};

TEST_F(PreviewPanelTest, DrawsTheDefaultSampleWithTheFontsBanks) {
    EXPECT_EQ(panel.SampleText(), QStringLiteral("ABC abc 0123456789"));
    ASSERT_FALSE(panel.Raster().Empty());
    EXPECT_EQ(panel.Raster().Height, 6);  // the picture's height
    // Colors = 16: blocks of 16 colours, 15 banks.
    EXPECT_EQ(panel.BankCount(), 15);
    EXPECT_EQ(panel.Bank->maximum(), 14);
    EXPECT_FALSE(panel.Message->isVisibleTo(&panel));
    EXPECT_EQ(panel.Canvas->DrawingSize().width(), panel.Raster().Width);
}

TEST_F(PreviewPanelTest, FollowsEditsOfTheFontAndItsOwnControls) {
    const std::int32_t width = panel.Raster().Width;
    // Wider spacing: every character advances one more pixel.
    panel.SetDefinition(WithLine("Spacing = 1,0", "Spacing = 2,0"));
    EXPECT_GT(panel.Raster().Width, width);
    panel.SetDefinition(text);
    EXPECT_EQ(panel.Raster().Width, width);

    panel.Scale->setValue(3);
    EXPECT_EQ(panel.Raster().Width, 3 * width);
    EXPECT_EQ(panel.Raster().Height, 18);
    panel.Scale->setValue(1);

    panel.SetSampleText(QStringLiteral("A"));
    EXPECT_LT(panel.Raster().Width, width);

    // Right alignment puts the origin at the text's right end.
    panel.Align->setCurrentIndex(2);
    EXPECT_EQ(panel.Raster().OriginX, panel.Raster().Width);

    // Another bank changes the colours of the top block only.
    const auto bank0 = panel.Raster().Palette;
    panel.Bank->setValue(1);
    const auto bank1 = panel.Raster().Palette;
    EXPECT_EQ(bank0[0], bank1[0]);
    EXPECT_NE(bank0, bank1);
}

// Lines split at every kind of break, each aligned on its own, (Size height + Spacing y) x scale
// apart; f-4x6 has Size = 4,6 and Spacing = 1,0 and a picture 6 pixels high.
TEST_F(PreviewPanelTest, DrawsEveryLineOfTheSampleAlignedOnItsOwn) {
    panel.SetSampleText(QStringLiteral("AAAA"));
    const std::int32_t longWidth = panel.Raster().Width;
    panel.SetSampleText(QStringLiteral("A"));
    const std::int32_t shortWidth = panel.Raster().Width;
    ASSERT_LT(shortWidth, longWidth);

    // Spacing y 3: the second baseline 6 + 3 below the first.
    panel.SetDefinition(WithLine("Spacing = 1,0", "Spacing = 1,3"));
    struct Case {
        const char* name;
        QString sample;
        int align;
        int scale;
        std::int32_t width;
        std::int32_t height;
    };
    const Case cases[] = {
        {"LF", QStringLiteral("AAAA\nA"), 0, 1, longWidth, 9 + 6},
        {"CR LF", QStringLiteral("AAAA\r\nA"), 0, 1, longWidth, 9 + 6},
        {"CR", QStringLiteral("AAAA\rA"), 0, 1, longWidth, 9 + 6},
        {"three lines, scaled", QStringLiteral("A\nAAAA\nA"), 0, 2, 2 * longWidth, 2 * (9 + 9 + 6)},
        {"right", QStringLiteral("AAAA\nA"), 2, 1, longWidth, 9 + 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel.Align->setCurrentIndex(c.align);
        panel.Scale->setValue(c.scale);
        panel.SetSampleText(c.sample);
        EXPECT_FALSE(panel.SampleText().contains(QLatin1Char('\r')));
        const engine::TTextRaster& raster = panel.Raster();
        ASSERT_EQ(raster.Width, c.width);
        ASSERT_EQ(raster.Height, c.height);
        // The short last line starts at the origin (left) or ends at it (right).
        const auto inked = [&raster](std::int32_t x) {
            for (std::int32_t y = raster.Height - 6 * 1; y < raster.Height; ++y) {
                if (raster.At(x, y) != 0) {
                    return true;
                }
            }
            return false;
        };
        std::int32_t first = 0;
        while (first < raster.Width && !inked(first)) {
            ++first;
        }
        if (c.align == 2) {
            EXPECT_GE(first, raster.Width - shortWidth);
        } else {
            EXPECT_LT(first, shortWidth);
        }
    }
}

// The drawing scrolls in a panel too small for it.
TEST_F(PreviewPanelTest, ALargeDrawingScrolls) {
    panel.show();
    panel.resize(panel.minimumSizeHint().width(), 150);
    const int width = panel.width();
    panel.Scale->setValue(4);
    panel.SetSampleText(QStringLiteral("ABC abc 0123456789 ").repeated(4) +
                        QStringLiteral("\n1\n2\n3\n4\n5"));
    QApplication::processEvents();
    EXPECT_GT(panel.Canvas->width(), panel.CanvasArea->viewport()->width());
    EXPECT_GT(panel.Canvas->height(), panel.CanvasArea->viewport()->height());
    EXPECT_GT(panel.CanvasArea->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(panel.CanvasArea->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(panel.width(), width);
    // The whole drawing is on the canvas.
    EXPECT_EQ(panel.Canvas->DrawingSize(), QSize(panel.Raster().Width, panel.Raster().Height));
}

// Scrolled anywhere, the canvas shows the whole drawing's part there (on its background, the
// origin's cross aside), though it draws only the part in view.
TEST_F(PreviewPanelTest, AScrolledPartShowsTheWholeDrawingThere) {
    constexpr int kCanvasMargin = 6;  // around the drawing on the canvas
    panel.show();
    panel.resize(panel.minimumSizeHint().width(), 150);
    panel.Background->setCurrentIndex(1);  // black
    panel.Scale->setValue(3);
    panel.SetSampleText(QStringLiteral("ABC abc 0123456789 ").repeated(6) +
                        QStringLiteral("\n1\n22\n333\n4444"));
    QApplication::processEvents();
    const engine::TTextRaster& whole = panel.Raster();
    ASSERT_FALSE(whole.Empty());
    QScrollBar* across = panel.CanvasArea->horizontalScrollBar();
    QScrollBar* down = panel.CanvasArea->verticalScrollBar();
    ASSERT_GT(across->maximum(), 0);
    ASSERT_GT(down->maximum(), 0);
    const QPoint cross = QPoint(kCanvasMargin, kCanvasMargin) + panel.Canvas->Origin();
    const std::pair<int, int> places[] = {
        {0, 0}, {across->maximum() / 3, down->maximum() / 2}, {across->maximum(), down->maximum()}};
    for (const auto& [x, y] : places) {
        SCOPED_TRACE(testing::Message() << "scrolled to " << x << "," << y);
        across->setValue(x);
        down->setValue(y);
        QApplication::processEvents();
        QWidget* viewport = panel.CanvasArea->viewport();
        const QImage shot = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QPoint canvasAt = panel.Canvas->pos();
        int compared = 0;
        for (int sy = 0; sy < std::min(shot.height(), panel.Canvas->height()); ++sy) {
            for (int sx = 0; sx < std::min(shot.width(), panel.Canvas->width()); ++sx) {
                const QPoint onCanvas = QPoint(sx, sy) - canvasAt;
                if ((onCanvas - cross).manhattanLength() <= 8) {
                    continue;  // the origin's cross
                }
                const int rx = onCanvas.x() - kCanvasMargin;
                const int ry = onCanvas.y() - kCanvasMargin;
                QRgb want = qRgb(0, 0, 0);
                if (rx >= 0 && ry >= 0 && rx < whole.Width && ry < whole.Height &&
                    whole.At(rx, ry) != 0) {
                    const TPaletteEntry& c = whole.Palette[whole.At(rx, ry)];
                    want = qRgb(c.Red, c.Green, c.Blue);
                }
                ASSERT_EQ(shot.pixel(sx, sy), want) << "at " << rx << "," << ry;
                ++compared;
            }
        }
        EXPECT_GT(compared, 0);
        // Drawn into a buffer no larger than the view, not the whole drawing's.
        EXPECT_LE(panel.Canvas->BandBytes(),
                  static_cast<std::size_t>(viewport->width() * viewport->height()));
    }
}

TEST_F(PreviewPanelTest, SaysWhyNothingIsDrawn) {
    panel.SetDefinition("[Map]\r\nA 0 3\r\n");
    EXPECT_TRUE(panel.Raster().Empty());
    EXPECT_TRUE(panel.Message->isVisibleTo(&panel));
    EXPECT_TRUE(panel.Message->text().contains(QStringLiteral("[Def]")));

    panel.SetDefinition(text);
    EXPECT_FALSE(panel.Message->isVisibleTo(&panel));
    panel.ClearPicture();
    EXPECT_TRUE(panel.Raster().Empty());
    EXPECT_TRUE(panel.Message->isVisibleTo(&panel));
}

TEST_F(PreviewPanelTest, ABankCountChangeKeepsTheBankInRange) {
    panel.Bank->setValue(14);
    panel.SetDefinition(WithLine("Colors = 16", "Colors = 256"));
    EXPECT_EQ(panel.BankCount(), 1);
    EXPECT_EQ(panel.Bank->value(), 0);
    EXPECT_FALSE(panel.Raster().Empty());
}

// Following the document's text reads only the lines changed since, and draws what a reading of
// the whole text draws: after moves, renames and a width, during a drag and after it, and for a
// text whose lines end in a lone CR (which the game does not take for a break).
TEST_F(PreviewPanelTest, FollowingTheTextDrawsWhatTheWholeTextDraws) {
    for (const bool loneCr : {false, true}) {
        SCOPED_TRACE(loneCr ? "lone CR" : "CR LF");
        TStringList lines = font.FDefinition;
        if (loneCr) {
            for (int i = 0; i < lines.Count(); i += 3) {
                lines.SetLineBreak(i, "\r");
            }
        }
        TFontModel model;
        model.New();
        model.ParseDefinition(lines);
        TDefinitionText definition;
        definition.Compose(model);
        panel.SetFont(definition, &font.FPCX);
        TPreviewPanel whole;
        whole.Scale->setValue(1);
        whole.SetPicture(font.FPCX);
        const auto expectSame = [&](const TStringList& shown, const char* what) {
            whole.SetDefinition(shown.Text());
            EXPECT_EQ(panel.Raster().Pixels, whole.Raster().Pixels) << what;
            EXPECT_EQ(panel.Raster().Width, whole.Raster().Width) << what;
        };
        expectSame(definition.Lines(), "opened");
        const auto index = [&model](const char* glyph) {
            for (int i = 0; i < model.FChars.Count(); ++i) {
                if (model.FChars[i].Glyph == glyph) {
                    return i;
                }
            }
            ADD_FAILURE() << glyph;
            return 0;
        };
        const int a = index("A");
        const int zero = index("0");
        model.FChars[a].StartX += 4;
        definition.EntryChanged(model, a);
        model.FChars[zero].Width = 2;
        definition.EntryChanged(model, zero);
        panel.FollowDefinition(definition);
        expectSame(definition.Lines(), "two edits");
        const int b = index("B");
        model.FChars[b].Glyph = "C";
        definition.EntryChanged(model, b);
        panel.FollowDefinition(definition);
        expectSame(definition.Lines(), "a rename");

        // A drag: the text as it would be, then as it is again.
        for (const int start : {1, 9, 17}) {
            TfntChar moved = model.FChars[a];
            moved.StartX = start;
            TTextChange change;
            TStringList changed;
            ASSERT_TRUE(definition.PendingEntry(model, a, moved, change, changed));
            const bool shown = panel.ShowPending(definition, change, changed);
            EXPECT_EQ(shown, !loneCr);
            TStringList pending = definition.Lines();
            pending.Splice(change.From, change.Removed, changed);
            expectSame(shown ? pending : definition.Lines(), "dragged");
        }
        panel.FollowDefinition(definition);
        expectSame(definition.Lines(), "dropped where it began");
        model.FChars[a].StartX = 17;
        definition.EntryChanged(model, a);
        panel.FollowDefinition(definition);
        expectSame(definition.Lines(), "dropped");
        model.FCharWidth += 1;
        definition.ParameterChanged(model, TFontParameter::CharWidth);
        panel.FollowDefinition(definition);
        expectSame(definition.Lines(), "the size");
    }
}

}  // namespace
}  // namespace kalligon
