#pragma once
// The commands on the font's picture: Open image (PCX, and PNG, BMP and GIF encoded as PCX, made
// 8-bit when they are not), Save image (the stored PCX bytes) and Make Picture 8-bit. Each
// change is one step of the document's history.
//
// Error contract: the methods raise; the window's handlers catch. A picture that cannot be read
// or shown leaves the font's picture as it was.

#include <QObject>
#include <QString>

#include "imageio/EightBit.h"
#include "raster/Bitmap.h"

class QWidget;

namespace kalligon {

class TDialogs;
class TFontCommands;
class TFontDocument;
class TLanguageTexts;

class TPictureCommands : public QObject {
    Q_OBJECT
public:
    // `files` asks for the files; `window` parents the dialogs.
    TPictureCommands(TFontDocument& document, TDialogs& dialogs, TFontCommands& files,
                     QWidget& window, const TLanguageTexts& texts);

    void OpenImage();
    void SaveImage();
    // Enabled only for a picture of another depth than 8 bits.
    void MakeEightBit();

signals:
    // What the last step did to the picture's colours, for the status bar (empty: nothing to
    // say).
    void StepMessage(const QString& message);

private:
    // `source` made 8-bit after asking which colour becomes the transparent one: empty when
    // the user cancelled.
    TBitmap AskedEightBit(const TBitmap& source, TColourReduction& reduction);
    void ShowReduction(TColourReduction reduction);

    TFontDocument& FDocument;
    TDialogs& FDialogs;
    TFontCommands& FFiles;
    QWidget& FWindow;
    const TLanguageTexts& FTexts;
};

}  // namespace kalligon
