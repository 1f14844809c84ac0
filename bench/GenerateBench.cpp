// Generating a font: Latin-1 at 32 px from DejaVu Sans, anti-aliased with a 2-pixel outline,
// through to the PCX bytes of the font file. Goal: under 50 ms. Prints the median and the
// spread of 31 runs (the font file opened in each run, as the command does), then the same
// with the face opened once, as an editor's live preview would keep it.

#include <cstdio>
#include <string>

#include "MedianTime.h"
#include "document/Fnt.h"
#include "generate/Generator.h"
#include "platform/Streams.h"

namespace {

using namespace kalligon;
using bench::PrintMedianTime;

}  // namespace

int main(int argc, char** argv) {
    const std::string file = argc > 1 ? argv[1] : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    generate::TGenerateOptions options;
    options.PixelSize = 32;
    options.Characters = generate::CharsetCharacters(generate::TCharset::Latin1);
    options.Outline = 2;
    std::size_t bytes = 0;
    const auto make = [&](generate::TFontFace& face) {
        const generate::TGeneratedFont font = generate::GenerateFont(face, options);
        TFNT fnt;
        generate::StoreFont(font, fnt);
        TMemoryStream stream;
        fnt.SaveToStream(stream);
        bytes = stream.Bytes().size();
    };
    PrintMedianTime("Latin-1, 32 px, AA, outline 2 (open + make)", [&] {
        generate::TFontFace face = generate::TFontFace::Open(file);
        make(face);
    });
    generate::TFontFace face = generate::TFontFace::Open(file);
    PrintMedianTime("the same, face kept open", [&] { make(face); });
    options.Outline = 0;
    PrintMedianTime("without the outline, face kept open", [&] { make(face); });
    std::printf("font file: %zu bytes\n", bytes);
    return 0;
}
