#pragma once
// TPalettePanel, docked beside the work area: the picture's 256 colours as swatches (16 x 16,
// index 0 marked transparent, the block the banks swap outlined, the drawing colour marked) and,
// below them, every bank the engine makes from Colors, each drawing the sample text in its
// colours as the game does (engine::DrawTextBand). The panel only shows and reports: a click
// picks the drawing colour, a double click asks to edit a colour, the buttons ask for a ramp,
// copy, paste and a new bank; TPaletteCommands makes the edits.

#include <QImage>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/EngineDraw.h"
#include "engine/EngineFont.h"
#include "palette/PaletteFiles.h"

class QLabel;
class QToolButton;
class QScrollArea;
class QVBoxLayout;

namespace kalligon {

class TLanguageTexts;

// The 256 swatches. A press selects one index (and reports it), Shift or a drag extends the
// selection to a range; a double click reports the index to edit.
class TPaletteSwatches : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCell = 14;

    explicit TPaletteSwatches(QWidget* parent = nullptr);

    void SetPalette(const TPalette& palette);
    // The banks' block: indices [256 - block, 256) outlined; 0 for none.
    void SetBankBlock(int block);
    // The drawing colour's index, marked; -1 for none.
    void SetDrawingColour(int index);
    // Selects indices first .. last (in either order, clamped to 0-255).
    void Select(int first, int last);

    int SelectionFirst() const { return FFirst; }
    int SelectionLast() const { return FLast; }
    int DrawingColour() const { return FDrawing; }
    int BankBlock() const { return FBlock; }
    const TPalette& Palette() const { return FPalette; }
    // Where index `index` is drawn, and which index lies at `point` (-1 for none).
    QRect CellRect(int index) const;
    int IndexAt(QPoint point) const;
    QSize sizeHint() const override;

signals:
    void Clicked(int index);
    void DoubleClicked(int index);
    void SelectionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    TPalette FPalette{};
    int FBlock = 0;
    int FDrawing = -1;
    int FAnchor = 0;
    int FFirst = 0;
    int FLast = 0;
};

// One bank's row of the strip: its number and the sample text drawn in its colours on a dark
// ground (index 0 transparent). A click chooses the bank.
class TBankSample : public QWidget {
    Q_OBJECT
public:
    // Room left of the drawing for the bank's number.
    static constexpr int kLabelWidth = 28;
    static constexpr int kMargin = 3;
    static inline const QColor kGround = QColor(32, 32, 40);

    TBankSample(int bank, QWidget* parent = nullptr);

    // The drawing: palette indices (index 0 transparent) and the bank's colours.
    void SetDrawing(const engine::TTextRaster& raster);
    void SetChosen(bool chosen);

    int Bank() const { return FBank; }
    bool Chosen() const { return FChosen; }
    // Where the drawing's top-left pixel is shown.
    QPoint DrawingOrigin() const { return {kLabelWidth + kMargin, kMargin}; }
    const QImage& Drawing() const { return FImage; }
    QSize sizeHint() const override;

signals:
    void Clicked(int bank);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int FBank;
    bool FChosen = false;
    QImage FImage;
};

// Every word the panel shows, English by default.
struct TPaletteTexts {
    QString Ramp = QStringLiteral("Ramp");
    QString RampHint = QStringLiteral(
        "Fill the selected colours with a ramp from the first selected colour to the last");
    QString Copy = QStringLiteral("Copy");
    QString Paste = QStringLiteral("Paste");
    QString AddBank = QStringLiteral("Add bank...");
    QString AddBankHint =
        QStringLiteral("Give the next bank without colours a ramp shaded as bank 0, from a colour");
    QString Banks = QStringLiteral("Banks (Colors = %1): %2, each swapping colours %3 to 255");
    QString NoBanks = QStringLiteral("Banks: none, the game finds no [Def] section");
    QString Index = QStringLiteral("Index %1: %2, %3, %4");
    QString Range = QStringLiteral("Indices %1 to %2");
    QString Transparent = QStringLiteral("(transparent)");
    QString Not8Bit = QStringLiteral("The palette belongs to 8-bit pictures only.");
};

class TPalettePanel : public QWidget {
    Q_OBJECT
public:
    // The samples are drawn at most this wide; the strip scrolls.
    static constexpr int kMaxSampleWidth = 1024;

    explicit TPalettePanel(QWidget* parent = nullptr);

    // Shows `picture`'s colours (an empty picture: none) and the banks `font` makes of them,
    // each drawing the first line of `sample` (UTF-8). Never raises: a sample that cannot be
    // drawn shows an empty row.
    void Show(const engine::TEngineFont& font, const engine::TEnginePicture& picture,
              const std::string& sample) noexcept;

    void SetTexts(const TPaletteTexts& texts);
    void Retranslate(const TLanguageTexts& texts);

    int BankCount() const { return static_cast<int>(FSamples.size()); }
    TBankSample* Sample(int bank) const { return FSamples.at(static_cast<std::size_t>(bank)); }
    int ChosenBank() const { return FChosen; }
    // As wide as the swatches: the banks' rows scroll rather than widen the panel.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    TPaletteSwatches* Swatches;
    QLabel* Info;  // the colour under the selection
    QToolButton* RampButton;
    QToolButton* CopyButton;
    QToolButton* PasteButton;
    QToolButton* AddBankButton;
    QLabel* BanksLabel;
    QScrollArea* BankStrip;

public slots:
    // The drawing colour changed elsewhere: its swatch is marked.
    void ShowDrawingColour(int index);
    // The bank `bank` is the one shown large: its row is marked.
    void ShowBank(int bank);

signals:
    // A swatch was clicked: its index becomes the drawing colour.
    void ColourPicked(int index);
    void EditColourRequested(int index);
    // The buttons, with the selection they concern.
    void RampRequested(int first, int last);
    void CopyRequested(int first, int last);
    void PasteRequested(int first);
    void AddBankRequested();
    // A bank's row was clicked.
    void BankChosen(int bank);

private:
    void UpdateInfo();
    void UpdateBanksLabel();

    TPaletteTexts FTexts;
    QWidget* FStripContent;
    QVBoxLayout* FStripRows;
    std::vector<TBankSample*> FSamples;
    int FChosen = 0;
    bool FHasPicture = false;
    bool FHasDef = false;
    std::int32_t FColors = 0;
    int FBlock = 0;
};

}  // namespace kalligon
