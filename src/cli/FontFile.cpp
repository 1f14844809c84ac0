#include "cli/FontFile.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>

#include "cli/FileError.h"
#include "platform/Encoding.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"
#include "platform/StringList.h"

namespace kalligon::cli {

namespace {

TSection MakeSection(std::uint32_t offset, std::uint32_t size, std::uint64_t fileSize) {
    // An empty section is inside wherever it points: there is nothing to read.
    const bool inside = size == 0 || std::uint64_t{offset} + size <= fileSize;
    return {offset, size, inside};
}

}  // namespace

namespace {

std::vector<std::uint8_t> FileBytes(const std::string& fileName) {
    TMemoryStream stream;
    stream.LoadFromFile(fileName);
    return stream.Bytes();
}

}  // namespace

TFontFile::TFontFile(const std::string& fileName) : TFontFile(fileName, FileBytes(fileName)) {}

TFontFile::TFontFile(const std::string& fileName, std::vector<std::uint8_t> bytes)
    : FFileName(fileName), FBytes(std::move(bytes)) {
    if (FBytes.size() < kFntHeaderSize ||
        std::memcmp(FBytes.data(), kFntSignature, sizeof kFntSignature) != 0) {
        throw EFileError(fileName, "not a font file (no \"ElecbyteFnt\" header)");
    }
    FHeader = DecodeFntHeader(FBytes.data());
    FImage = MakeSection(FHeader.PCXOffset, FHeader.PCXSize, FBytes.size());
    FText = MakeSection(FHeader.TextOffset, FHeader.TextSize, FBytes.size());
}

std::vector<std::uint8_t> TFontFile::ImageBytes() const {
    if (!FImage.Inside || FImage.Size == 0) {
        return {};
    }
    const auto begin = FBytes.begin() + FImage.Offset;
    return std::vector<std::uint8_t>(begin, begin + FImage.Size);
}

std::string TFontFile::TextBytes() const {
    if (!FText.Inside || FText.Size == 0) {
        return {};
    }
    const auto begin = FBytes.begin() + FText.Offset;
    return std::string(begin, begin + FText.Size);
}

TPictureInfo DescribePicture(const std::vector<std::uint8_t>& pcxBytes) {
    TPictureInfo info;
    if (pcxBytes.size() < 128 || pcxBytes[0] != 10) {
        return info;
    }
    TPCX pcx;
    TMemoryStream stream;
    stream.WriteBuffer(pcxBytes.data(), pcxBytes.size());
    pcx.LoadFromStream(stream);
    const TPCXHeader& h = pcx.Header();
    info.IsPCX = true;
    info.Version = h.Version;
    info.BitsPerPixel = h.BitsPerPixel;
    // The reader's rule: 32-bit differences of the unsigned words, shown at their absolute size.
    info.Width =
        std::abs(static_cast<std::int32_t>(h.XMax) - static_cast<std::int32_t>(h.XMin) + 1);
    info.Height =
        std::abs(static_cast<std::int32_t>(h.YMax) - static_cast<std::int32_t>(h.YMin) + 1);
    info.Planes = h.NPlanes;
    info.BytesPerLine = h.BytesPerLine;
    info.Shown = !pcx.Empty();
    return info;
}

std::vector<engine::TFinding> CheckFont(const TFontFile& font) {
    std::vector<engine::TFinding> findings;
    const auto error = [&](const char* kind, std::string message) {
        findings.push_back({engine::TSeverity::Error, kind, 0, {}, std::move(message)});
    };
    const auto outside = [&](const char* what, const TSection& s) {
        error("section-outside-file",
              std::string(what) + " section (offset " + std::to_string(s.Offset) + ", size " +
                  std::to_string(s.Size) + ") reaches past the end of the file (" +
                  std::to_string(font.FileSize()) + " bytes)");
    };
    if (!font.Image().Inside) {
        outside("image", font.Image());
    }
    if (!font.Text().Inside) {
        outside("text", font.Text());
    }

    // The picture.
    engine::TPictureFacts facts;
    engine::TEnginePicture pixels;
    if (font.Image().Inside) {
        const std::vector<std::uint8_t> bytes = font.ImageBytes();
        const TPictureInfo picture = DescribePicture(bytes);
        if (bytes.empty()) {
            error("no-picture", "no picture: the image section is empty");
        } else if (!picture.IsPCX) {
            error("not-pcx", "the image section is not a PCX picture");
        } else {
            const std::int32_t bits = picture.BitsPerPixel * picture.Planes;
            if (!picture.Shown) {
                error("picture-not-shown",
                      "the picture cannot be shown: " + std::to_string(picture.BitsPerPixel) +
                          " bits per pixel in " + std::to_string(picture.Planes) +
                          " plane(s) is not a depth the editor reads");
            }
            if (bits != 8) {
                error("picture-not-8-bit", "the picture has " + std::to_string(bits) +
                                               " bits per pixel; fonts need 8 (256 colours)");
            }
            facts.Width = picture.Width;
            facts.Height = picture.Height;
            if (picture.Shown && bits == 8) {
                TPCX pcx;
                TMemoryStream stream;
                stream.WriteBuffer(bytes.data(), bytes.size());
                pcx.LoadFromStream(stream);
                pixels = engine::EnginePictureFromRaster(pcx);
                facts.Pixels = &pixels;
            }
        }
    }

    // The definition text, as the editor and as the engine read it.
    if (!font.Text().Inside) {
        return findings;
    }
    const std::string text = font.TextBytes();
    std::vector<engine::TFinding> definition = engine::DiagnoseDefinition(text, facts);
    findings.insert(findings.end(), std::make_move_iterator(definition.begin()),
                    std::make_move_iterator(definition.end()));
    return findings;
}

}  // namespace kalligon::cli
