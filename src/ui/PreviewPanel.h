#pragma once
// TPreviewPanel: a sample text drawn as the game engine draws it, with the font as it stands in
// the editor. Sample text, palette bank, alignment, scale and background are the user's; the
// origin (where the engine would be told to draw) is marked with a small cross. The sample may
// have several lines: the engine's drawing lays them out (each aligned on its own, the baselines
// (Size height + Spacing y) x scale apart). The drawing scrolls when it is larger than the panel.
//
// The owner hands over the definition text on every edit (SetDefinition, or FollowDefinition
// with the document's text, of which only the lines changed since are read again) and the
// picture when it changes (SetPicture); both redraw at once. Drawing a line takes well under a
// millisecond, so no redraw is deferred.

#include <QColor>
#include <QList>
#include <QWidget>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "document/DefinitionText.h"
#include "engine/EngineDraw.h"
#include "engine/EngineFont.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QSpinBox;

namespace kalligon {

class TLanguageTexts;

class TImage;

// Every word the preview shows, English by default.
struct TPreviewTexts {
    QString Sample = QStringLiteral("Text:");
    QString Bank = QStringLiteral("Bank:");
    QString Align = QStringLiteral("Align:");
    QString Scale = QStringLiteral("Scale:");
    QString Background = QStringLiteral("Background:");
    QString Left = QStringLiteral("Left");
    QString Centre = QStringLiteral("Centre");
    QString Right = QStringLiteral("Right");
    QString Checkerboard = QStringLiteral("Checkerboard");
    QString Black = QStringLiteral("Black");
    QString White = QStringLiteral("White");
    QString Grey = QStringLiteral("Grey");
    QString NoDef = QStringLiteral("The game finds no [Def] section in this font and stops.");
    QString Not8Bit = QStringLiteral("The game draws only 8-bit pictures.");
};

// The drawn text on its background, the origin marked. The canvas holds no picture of the
// whole text: each paint draws only the part it shows, into a buffer of that part's size which
// the image wraps as it is.
class TPreviewCanvas : public QWidget {
    Q_OBJECT
public:
    // Draws a band of the text (in the drawing's pixels) into the buffer, as
    // engine::DrawTextBand does. May raise; the band is then left blank.
    using TBandDrawer =
        std::function<void(const engine::TBand& band, std::vector<std::uint8_t>& pixels)>;

    explicit TPreviewCanvas(QWidget* parent = nullptr);

    // The drawing: its size (empty for none), the origin's place in it, its colours (index 0
    // transparent) and what draws a band of it.
    void SetDrawing(QSize size, QPoint origin, const std::array<TPaletteEntry, 256>& palette,
                    TBandDrawer drawer);
    // An invalid colour means a checkerboard.
    void SetBackground(const QColor& color);

    QSize DrawingSize() const { return FSize; }
    QPoint Origin() const { return FOrigin; }
    // Bytes of the band the last paint drew.
    std::size_t BandBytes() const { return FBand.size(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize FSize;
    QPoint FOrigin;
    QList<QRgb> FColors;
    TBandDrawer FDrawer;
    std::vector<std::uint8_t> FBand;
    QColor FBackground;
};

class TPreviewPanel : public QWidget {
    Q_OBJECT
public:
    static inline const char* const kDefaultSample = "ABC abc 0123456789";

    explicit TPreviewPanel(QWidget* parent = nullptr);

    // The definition text as it would be saved (bytes, lines with their breaks).
    void SetDefinition(const std::string& text);
    // The font's picture; a picture the engine cannot draw (not 8 bits) draws nothing.
    void SetPicture(const TImage& image);
    void ClearPicture();
    // Lets go of the picture and shows nothing, without drawing: another font's picture and
    // text follow (SetFont).
    void LetGoOfPicture();
    // The definition text and the picture (nullptr: none) together, drawn once.
    void SetFont(const std::string& text, const TImage* image);
    // The definition text as `text` holds it now. When the preview last read the same text, only
    // the lines changed since are read again, where the engine's reading allows it.
    void FollowDefinition(const TDefinitionText& text);
    void SetFont(const TDefinitionText& text, const TImage* image);
    // The text as it would be with `change` made (its lines being `lines`), without the text
    // changing: a drag under way. False, and nothing shown, when only a whole reading could
    // show it. The next FollowDefinition reads the changed lines again from the text.
    bool ShowPending(const TDefinitionText& text, const TTextChange& change,
                     const TStringList& lines);

    // The sample text, lines separated by LF.
    QString SampleText() const;
    // CR LF and a lone CR count as LF.
    void SetSampleText(const QString& text);

    // Texts of the labels, the choices and the messages, from the language file.
    void SetTexts(const TPreviewTexts& texts);
    void Retranslate(const TLanguageTexts& texts);
    const TPreviewTexts& Texts() const { return FTexts; }

    // For tests and the status line: the whole of what is drawn now, drawn on first asking (the
    // canvas draws only what it shows).
    const engine::TTextRaster& Raster() const;
    std::int32_t BankCount() const { return FFont.BankCount(); }
    // The font as the engine reads it now.
    const engine::TEngineFont& Font() const { return FFont; }
    // The picture as the engine holds it (empty when it cannot draw it).
    const engine::TEnginePicture& Picture() const { return FPicture; }

    QPlainTextEdit* Sample;   // sample text, Enter starts a new line
    QSpinBox* Bank;           // palette bank, 0 .. banks - 1
    QComboBox* Align;         // left, centre, right
    QSpinBox* Scale;          // 1x .. 4x
    QComboBox* Background;    // checkerboard, black, white, grey
    QScrollArea* CanvasArea;  // scrolls the drawing
    TPreviewCanvas* Canvas;   // the drawing
    QLabel* Message;          // why nothing is drawn, when it is not

signals:
    // The text was drawn again: once for each change of what the preview shows.
    void Redrawn();

private:
    void Redraw() noexcept;
    void UpdateBanks();
    // Reads what changed in `text` since it was last read, or the whole of it.
    void Follow(const TDefinitionText& text);
    // Reads the whole of `text` and remembers where it stands.
    void ReadWhole(const TDefinitionText& text);
    // Reads `changes` of `text` again (each replacing as many lines as it removes, lines at
    // and after `pending`'s From taken from it); false when the whole text must be read.
    bool ReadChanges(const TDefinitionText& text, const std::vector<TTextChange>& changes,
                     const TTextChange* pending = nullptr, const TStringList* lines = nullptr);

    engine::TEngineFont FFont;
    // The document text FFont was read from and its revision (nullptr: read from elsewhere);
    // whether its lines are the engine's lines one for one (no line ends in a lone CR); lines
    // shown as they would be during a drag, to be read again from the text.
    const TDefinitionText* FSource = nullptr;
    std::uint64_t FRevision = 0;
    bool FSameLines = false;
    std::vector<TTextChange> FPending;
    engine::TEnginePicture FPicture;
    std::string FText;  // what is drawn, lines split at LF; empty when nothing is
    engine::TDrawOptions FOptions;
    mutable engine::TTextRaster FRaster;
    mutable bool FRasterDrawn = false;
    TPreviewTexts FTexts;
    QLabel* FSampleLabel;
    QLabel* FBankLabel;
    QLabel* FAlignLabel;
    QLabel* FScaleLabel;
    QLabel* FBackgroundLabel;
};

}  // namespace kalligon
