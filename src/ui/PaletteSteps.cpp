/*
 * Undo step for palette-only edits. The constructor reads the document's current colours as the
 * before state, and redo and undo both go through Put, which writes one palette into the PCX bytes
 * and tells the document the picture changed.
 */
#include "ui/PaletteSteps.h"

#include <string_view>
#include <vector>

#include "palette/PcxPalette.h"
#include "platform/Streams.h"
#include "ui/FontDocument.h"

namespace kalligon {

namespace {

std::string_view PictureBytes(TFontDocument& document) {
    // A view over the stored PCX bytes, not a copy; it stays valid only until those bytes are
    // replaced.
    const std::vector<std::uint8_t>& bytes = document.Fnt().FPCX.PCXData().Bytes();
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

TPalette DocumentPalette(TFontDocument& document) {
    return PcxPalette(PictureBytes(document));
}

TPaletteStep::TPaletteStep(TFontDocument& document, const TPalette& after)
    : TEditStep(TStepKind::Palette),
      FDocument(document),
      FBefore(DocumentPalette(document)),
      FAfter(after) {}

void TPaletteStep::Put(const TPalette& palette) {
    // A full new copy of the bytes is built from the old ones. The document is notified only after
    // it holds them.
    const std::vector<std::uint8_t> changed = PcxWithPalette(PictureBytes(FDocument), palette);
    TMemoryStream stream;
    stream.Write(changed.data(), changed.size());
    FDocument.Fnt().FPCX.TakeBytes(stream);
    FDocument.NotifyPictureChanged();
}

void TPaletteStep::redo() {
    Put(FAfter);
}

void TPaletteStep::undo() {
    Put(FBefore);
}

}  // namespace kalligon
