// One refresh of New from Font's preview after a setting changed: the font made again from the
// face kept open (Latin-1 at 26 px, anti-aliased, a gradient and a 1-pixel outline, two extra
// banks), stored as a font file's sections, and the sample text drawn by the engine's drawing
// (TPreviewPanel, as the dialog shows it, at 2x). Prints the median and the spread of 31 runs.
// Run with QT_QPA_PLATFORM=offscreen.

#include <QApplication>

#include <memory>
#include <string>

#include "MedianTime.h"
#include "document/Fnt.h"
#include "generate/Generator.h"
#include "ui/PreviewPanel.h"

namespace {

using namespace kalligon;
using bench::PrintMedianTime;

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const std::string file =
        argc > 1 ? argv[1] : "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    generate::TFontFace face = generate::TFontFace::Open(file);
    generate::TGenerateOptions options;
    options.PixelSize = 26;
    options.Characters = generate::CharsetCharacters(generate::TCharset::Latin1);
    options.Gradient = std::make_pair(generate::TRgb{255, 244, 160}, generate::TRgb{224, 96, 0});
    options.Outline = 1;
    options.Banks = {{128, 192, 255}, {160, 255, 128}};
    TPreviewPanel preview;
    preview.resize(700, 480);
    std::unique_ptr<TFNT> shown;
    const auto refresh = [&] {
        const generate::TGeneratedFont made = generate::GenerateFont(face, options);
        auto font = std::make_unique<TFNT>();
        generate::StoreFont(made, *font);
        preview.SetFont(font->FDefinition.Text(), &font->FPCX);
        (void)preview.Raster();
        shown = std::move(font);  // the preview draws from the picture it was given
    };
    PrintMedianTime("remade and drawn (Latin-1, 26 px, AA, outline)", refresh);
    options.Characters = generate::CharsetCharacters(generate::TCharset::Ascii);
    options.Outline = 0;
    options.Gradient.reset();
    options.Banks.clear();
    PrintMedianTime("remade and drawn (ASCII, 26 px, AA, plain)", refresh);
    return 0;
}
