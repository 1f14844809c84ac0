/*
 * Reads a font file whole into memory, locates its sections with DescribeFnt, and turns the
 * picture and definition text into the facts the engine diagnoses. ReadFontFile reads the bytes
 * and builds a TFontFile, whose constructor turns ENotAFont into a file error that names the file.
 * DescribePicture reports PCX header fields without keeping any pixels. CheckFont decodes the
 * image section once, so that engine::DiagnoseFile receives both the header facts and, for 8-bit
 * pictures, the pixels.
 */
#include "cli/FontFile.h"

#include <new>
#include <utility>

#include "cli/FileError.h"
#include "engine/EngineDraw.h"
#include "pcx/Pcx.h"
#include "platform/ByteReader.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"

namespace kalligon::cli {

// The buffer is sized from the stream's Size before reading, so an empty file gives an empty
// vector, and a single ReadBuffer call fills the whole buffer.
std::vector<std::uint8_t> ReadFileBytes(const std::string& fileName) {
    TFileStream file(fileName, TFileMode::OpenRead);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.Size()));
    file.ReadBuffer(bytes.data(), bytes.size());
    return bytes;
}

TFontFile::TFontFile(std::string fileName, std::vector<std::uint8_t> bytes)
    : FileName(std::move(fileName)), Bytes(std::move(bytes)) {
    // The members are already initialised here and the fileName parameter has been moved from, so
    // the message uses the member FileName. Only ENotAFont is translated; any other exception from
    // DescribeFnt passes through unchanged.
    try {
        Layout = DescribeFnt(FileName, Bytes);
    } catch (const ENotAFont&) {
        throw EFileError(FileName, "not a font file (no \"ElecbyteFnt\" header)");
    }
}

TFontFile ReadFontFile(const std::string& fileName) {
    return TFontFile(fileName, ReadFileBytes(fileName));
}

TPictureInfo DescribePicture(std::string_view pcxBytes) {
    TPictureInfo info;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(pcxBytes.data());
    const engine::TPictureFacts facts = engine::PictureFactsOfBytes(bytes, pcxBytes.size());
    // Anything PictureFactsOfBytes does not class as PCX returns the default info: IsPCX false and
    // every number zero.
    if (facts.State != engine::TPictureState::PCX) {
        return info;
    }
    // ShapeOfPCX supplies what the facts lack: the PCX version and whether the reader shows the
    // picture or finds it too large.
    const TPCXShape shape = ShapeOfPCX(bytes, pcxBytes.size());
    info.IsPCX = true;
    info.Version = shape.Header.Version;
    info.BitsPerPixel = facts.BitsPerPixel;
    info.Width = static_cast<std::int32_t>(facts.Width);
    info.Height = static_cast<std::int32_t>(facts.Height);
    info.Planes = facts.Planes;
    info.BytesPerLine = facts.BytesPerLine;
    info.Shown = shape.Shown;
    info.TooLarge = shape.TooLarge;
    return info;
}

std::vector<engine::TFinding> CheckFont(const TFontFile& font) {
    const auto section = [](const TFntSection& s) {
        return engine::TSectionFacts{s.Offset, s.Size, s.Inside};
    };
    // Each section keeps its offset, size and whether it lies inside the file, so DiagnoseFile can
    // report sections that reach past the end.
    const engine::TFileFacts file{font.Layout.FileSize, section(font.Layout.Image),
                                  section(font.Layout.Text)};

    // The picture: its header, and its pixels where the engine reads them, decoded once.
    engine::TPictureFacts facts;
    // pixels and pcx are declared at function scope because facts.Pixels points at pixels, and
    // that pointer must stay valid until DiagnoseFile returns.
    engine::TEnginePicture pixels;
    TPCX pcx;
    // An image section outside the file leaves facts default-constructed and undecoded.
    if (font.Layout.Image.Inside) {
        const std::string_view image = font.Image();
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(image.data());
        facts = engine::PictureFactsOfBytes(bytes, image.size());
        if (facts.State == engine::TPictureState::PCX) {
            TByteReader stream(bytes, image.size());
            try {
                // Both kinds of allocation failure mark the picture TooLarge and not shown, so
                // check still reports on the rest of the font instead of stopping.
                pcx.LoadFromStream(stream);
                facts.Shown = !pcx.Empty();
            } catch (const EOutOfMemory&) {
                facts.State = engine::TPictureState::TooLarge;
                facts.Shown = false;
            } catch (const std::bad_alloc&) {
                facts.State = engine::TPictureState::TooLarge;
                facts.Shown = false;
            }
            // Pixels are converted only for an 8-bit raster that decoded to something non-empty;
            // for every other depth facts.Pixels is not set here, and the engine works from the
            // header facts.
            if (facts.Shown && pcx.BitCount() == 8) {
                pixels = engine::EnginePictureFromRaster(pcx);
                facts.Pixels = &pixels;
            }
        } else {
            facts.Shown = false;
        }
    }
    return engine::DiagnoseFile(file, font.Text(), facts);
}

}  // namespace kalligon::cli
