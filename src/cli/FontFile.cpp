#include "cli/FontFile.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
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
    const engine::TPictureFacts facts =
        engine::PictureFactsOfBytes(pcxBytes.data(), pcxBytes.size());
    if (facts.State != engine::TPictureState::PCX) {
        return info;
    }
    info.IsPCX = true;
    info.Version = pcxBytes[1];
    info.BitsPerPixel = facts.BitsPerPixel;
    info.Width = static_cast<std::int32_t>(facts.Width);
    info.Height = static_cast<std::int32_t>(facts.Height);
    info.Planes = facts.Planes;
    info.BytesPerLine = facts.BytesPerLine;
    TPCX pcx;
    TMemoryStream stream;
    stream.WriteBuffer(pcxBytes.data(), pcxBytes.size());
    try {
        pcx.LoadFromStream(stream);
    } catch (const EOutOfMemory&) {
        info.TooLarge = true;
        return info;
    } catch (const std::bad_alloc&) {
        info.TooLarge = true;
        return info;
    }
    info.Shown = !pcx.Empty();
    return info;
}

std::vector<engine::TFinding> CheckFont(const TFontFile& font) {
    const auto section = [](const TSection& s) {
        return engine::TSectionFacts{s.Offset, s.Size, s.Inside};
    };
    const engine::TFileFacts file{font.FileSize(), section(font.Image()), section(font.Text())};

    // The picture: its header, and its pixels where the engine reads them.
    engine::TPictureFacts facts;
    engine::TEnginePicture pixels;
    if (font.Image().Inside) {
        const std::vector<std::uint8_t> bytes = font.ImageBytes();
        const TPictureInfo picture = DescribePicture(bytes);
        facts = engine::PictureFactsOfBytes(bytes.data(), bytes.size());
        if (picture.TooLarge) {
            facts.State = engine::TPictureState::TooLarge;
        }
        facts.Shown = picture.Shown;
        if (picture.Shown && picture.BitsPerPixel * picture.Planes == 8) {
            TPCX pcx;
            TMemoryStream stream;
            stream.WriteBuffer(bytes.data(), bytes.size());
            pcx.LoadFromStream(stream);
            pixels = engine::EnginePictureFromRaster(pcx);
            facts.Pixels = &pixels;
        }
    }
    return engine::DiagnoseFile(file, font.TextBytes(), facts);
}

}  // namespace kalligon::cli
