#pragma once
// StatusBar1, the main window's status bar: the name of the font file (StatusPanel0, elided, the
// full path as its hint), the size and depth of the picture (StatusPanel1), the picture pixel
// under the mouse and its colour (StatusPanel2), and what the last step did (StatusPanel3).

#include <QStatusBar>
#include <QString>

#include <string>

class QLabel;

namespace kalligon {

class TDisplayBitmap;
class TLanguageTexts;
class TPCX;

class TStatusLine : public QStatusBar {
    Q_OBJECT
public:
    static constexpr int kHeight = 19;

    explicit TStatusLine(QWidget* parent = nullptr);

    // The font file's name; empty: none.
    void ShowFileName(const std::string& path);
    // The size and depth of the picture shown; nothing for an empty one.
    void ShowPicture(const TDisplayBitmap& bitmap);
    // The pixel of `picture` at `x`, `y` with its palette index or colour; nothing outside it.
    void ShowPointer(const TPCX& picture, int x, int y);
    // What the last step did, until the next step of the history or another font (cut to its
    // width, the whole text as its hint); empty clears it.
    void ShowStepMessage(const QString& message);
    void Retranslate(const TLanguageTexts& texts);

private:
    QLabel* StatusPanel0;
    QLabel* StatusPanel1;
    QLabel* StatusPanel2;
    QLabel* StatusPanel3;
    QString FPixelIndex;  // "index %1"
};

}  // namespace kalligon
