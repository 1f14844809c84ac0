#pragma once
// The palette's step of a font document's history: the picture's 256 colours before and after
// (768 bytes each), nothing else. Redo and undo write them into the 768 bytes at the end of the
// font's PCX, every other byte as it was, and the picture is decoded again with them. (A
// recolour, which moves the picture's pixels, is a TReplacePictureCommand of kind Recolour.)

#include "palette/PaletteFiles.h"
#include "ui/EditCommands.h"

namespace kalligon {

class TFontDocument;

// The colours of the document's picture. Raises EPaletteError for a picture that is not an
// 8-bit PCX with its palette.
TPalette DocumentPalette(TFontDocument& document);

class TPaletteStep : public TEditStep {
public:
    // `after`: the colours the picture takes. Raises as DocumentPalette, before any change.
    TPaletteStep(TFontDocument& document, const TPalette& after);
    void redo() override;
    void undo() override;

private:
    void Put(const TPalette& palette);
    TFontDocument& FDocument;
    TPalette FBefore;
    TPalette FAfter;
};

}  // namespace kalligon
