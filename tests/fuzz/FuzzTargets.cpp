#include "FuzzTargets.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "document/Fnt.h"
#include "document/FontModel.h"
#include "engine/EngineDraw.h"
#include "engine/FontDoctor.h"
#include "engine/Slicer.h"
#include "pcx/Pcx.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"
#include "raster/Image.h"

namespace kalligon::fuzz {

namespace {

// Checks what a display bitmap is handed: the BMP image must describe the raster exactly.
class CheckingTarget : public TBitmapTarget {
public:
    explicit CheckingTarget(const TImage& image) : FImage(image) {}

    void LoadFromStream(TStream& stream) override {
        const std::uint64_t expected =
            54 + 4ULL * static_cast<std::uint64_t>(FImage.ColorCount()) + FImage.DataSize();
        if (stream.Size() != expected) {
            throw std::logic_error("BMP image size does not match the raster");
        }
    }
    void LoadFromDIB(const std::vector<std::uint8_t>& info, const std::uint8_t* bits,
                     std::size_t bitsSize) override {
        if (info.size() < 44 || bits != FImage.Data() || bitsSize != FImage.DataSize()) {
            throw std::logic_error("info block does not match the raster");
        }
    }

private:
    const TImage& FImage;
};

std::string TemporaryFileName() {
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder != nullptr ? folder : "/tmp") + "/kalligon-fuzz-" +
           std::to_string(::getpid()) + ".fnt";
}

}  // namespace

void PcxBytes(const std::uint8_t* data, std::size_t size) {
    TMemoryStream source;
    source.WriteBuffer(data, size);
    source.SetPosition(size / 2);
    TPCX pcx;
    try {
        pcx.LoadFromStream(source);
    } catch (const EOutOfMemory&) {
        return;  // a declared picture above the program's limit: reported to the user
    }
    if (source.Position() != size / 2) {
        throw std::logic_error("stream position not given back");
    }
    if (!pcx.Empty()) {
        CheckingTarget target(pcx);
        pcx.AssignTo(target);
    }
    TMemoryStream saved;
    pcx.SaveToStream(saved);
    if (saved.Bytes() != source.Bytes()) {
        throw std::logic_error("stored bytes not written back unchanged");
    }
}

void FontBytes(const std::uint8_t* data, std::size_t size) {
    static const std::string fileName = TemporaryFileName();
    {
        TFileStream file(fileName, TFileMode::Create);
        file.WriteBuffer(data, size);
    }
    TFNT font;
    try {
        font.LoadFromFile(fileName);
    } catch (const Exception&) {
        std::remove(fileName.c_str());
        return;  // damaged sections: reported to the user
    }
    // The game engine's view of it: the doctor, a preview of the characters it maps, slicing.
    engine::DiagnoseFont(font.FDefinition, font.FPCX);
    const engine::TEngineFont reading = engine::ReadEngineFont(font.FDefinition.Text());
    const engine::TEnginePicture picture = engine::EnginePictureFromRaster(font.FPCX);
    std::string sample = "A b\n\xC3\xA9";
    for (const auto& [code, glyph] : reading.Glyphs()) {
        if (code > 0 && code < 128 && sample.size() < 16) {
            sample += static_cast<char>(code);
        }
    }
    engine::DrawText(reading, picture, sample, {1, engine::TAlign::Center, 1});
    engine::SliceColumns(picture, 2);

    TFontModel model;
    try {
        model.ParseDefinition(font.FDefinition);
    } catch (const EConvertError&) {
        // a [Def] number that is no number: reported to the user
    }
    model.ComposeDefinition(font.FDefinition);
    font.SaveToFile(fileName);
    std::remove(fileName.c_str());
}

}  // namespace kalligon::fuzz
