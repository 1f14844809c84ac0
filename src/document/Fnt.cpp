#include "Fnt.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ByteReader.h"
#include "platform/Endian.h"
#include "platform/Exceptions.h"
#include "platform/FileSystem.h"
#include "platform/Streams.h"

namespace kalligon {

namespace {

constexpr std::uint32_t kVersion = 0x00000100;  // bytes 00 01 00 00
constexpr std::string_view kComment = "Made in Tamberlinquorvis";

using HeaderBytes = std::array<std::uint8_t, kFntHeaderSize>;

// The header in file order, little-endian whatever the host.
HeaderBytes Encode(const TFntHeader& h) {
    HeaderBytes b{};
    std::memcpy(b.data(), h.Signature, 12);
    PutU32(b.data() + 12, h.Version);
    PutU32(b.data() + 16, h.PCXOffset);
    PutU32(b.data() + 20, h.PCXSize);
    PutU32(b.data() + 24, h.TextOffset);
    PutU32(b.data() + 28, h.TextSize);
    std::memcpy(b.data() + 32, h.Comment, 32);
    return b;
}

TFntSection MakeSection(std::uint32_t offset, std::uint32_t size, std::uint64_t fileSize) {
    return {offset, size, size == 0 || std::uint64_t{offset} + size <= fileSize};
}

}  // namespace

ENotAFont::ENotAFont(const std::string& fileName)
    : Exception(ExtractFileName(fileName) + " is not a MUGEN font file (.fnt)") {}

TFntHeader DecodeFntHeader(const std::uint8_t* bytes) {
    TFntHeader h{};
    std::memcpy(h.Signature, bytes, 12);
    h.Version = GetU32(bytes + 12);
    h.PCXOffset = GetU32(bytes + 16);
    h.PCXSize = GetU32(bytes + 20);
    h.TextOffset = GetU32(bytes + 24);
    h.TextSize = GetU32(bytes + 28);
    std::memcpy(h.Comment, bytes + 32, 32);
    return h;
}

std::string_view TFntLayout::Bytes(const std::vector<std::uint8_t>& file,
                                   const TFntSection& section) const {
    if (section.Size == 0 || !section.Inside || file.size() < FileSize) {
        return {};
    }
    return {reinterpret_cast<const char*>(file.data()) + section.Offset, section.Size};
}

TFntLayout DescribeFnt(const std::string& fileName, const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < kFntHeaderSize ||
        std::memcmp(bytes.data(), kFntSignature, sizeof kFntSignature) != 0) {
        throw ENotAFont(fileName);
    }
    TFntLayout layout;
    layout.Header = DecodeFntHeader(bytes.data());
    layout.FileSize = bytes.size();
    layout.Image = MakeSection(layout.Header.PCXOffset, layout.Header.PCXSize, bytes.size());
    layout.Text = MakeSection(layout.Header.TextOffset, layout.Header.TextSize, bytes.size());
    return layout;
}

void TFNT::LoadFromFile(const std::string& fileName) {
    TFileStream file(fileName, TFileMode::OpenRead);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.Size()));
    file.ReadBuffer(bytes.data(), bytes.size());
    LoadFromBytes(fileName, std::move(bytes));
}

void TFNT::LoadFromBytes(const std::string& fileName, std::vector<std::uint8_t> bytes) {
    // Everything is read and decoded into locals first: a file that fails at any step leaves
    // the document exactly as it was.
    const TFntLayout layout = DescribeFnt(fileName, bytes);
    if (!layout.Image.Inside || !layout.Text.Inside) {
        throw EReadError();
    }
    const TFntHeader& header = layout.Header;
    TStringList definition;
    definition.SetText(layout.Bytes(bytes, layout.Text));

    // The bytes from the header up to the first section (to the end when both are empty);
    // both sections lie inside the file, so this is no more than the file holds.
    const std::uint64_t fileSize = bytes.size();
    std::uint64_t first = fileSize;
    if (header.PCXSize != 0) {
        first = std::min<std::uint64_t>(first, header.PCXOffset);
    }
    if (header.TextSize != 0) {
        first = std::min<std::uint64_t>(first, header.TextOffset);
    }
    std::vector<std::uint8_t> leading;
    if (first > kFntHeaderSize) {
        leading.assign(bytes.begin() + kFntHeaderSize,
                       bytes.begin() + static_cast<std::ptrdiff_t>(first));
    }

    TPCX picture;
    const std::string_view image = layout.Bytes(bytes, layout.Image);
    TByteReader imageBytes(reinterpret_cast<const std::uint8_t*>(image.data()), image.size());
    picture.LoadFromStream(imageBytes);  // raises EOutOfMemory for a picture too large to hold

    // A file in the written layout comes back from its parts; any other is kept whole.
    const std::uint64_t imageAt = kFntHeaderSize + leading.size();
    const bool inLayout = header.PCXOffset == imageAt &&
                          header.TextOffset == imageAt + header.PCXSize &&
                          fileSize == imageAt + header.PCXSize + header.TextSize;
    if (inLayout) {
        bytes = {};
    }

    // Nothing below raises.
    FHeader = header;
    FPCX.Swap(picture);
    FDefinition = std::move(definition);
    FLeading = std::move(leading);
    FOriginal = std::move(bytes);
}

TFntHeader TFNT::Compose(bool& original) const {
    const std::vector<std::uint8_t>& pcx = FPCX.PCXData().Bytes();
    if (!FOriginal.empty()) {
        // The file read is written again when it still holds the same picture and text.
        const TFntHeader read = DecodeFntHeader(FOriginal.data());
        const auto section = [&](std::uint32_t offset, std::uint32_t size) {
            return size == 0 ? std::string_view()
                             : std::string_view(
                                   reinterpret_cast<const char*>(FOriginal.data()) + offset, size);
        };
        const std::string_view image(reinterpret_cast<const char*>(pcx.data()), pcx.size());
        if (section(read.PCXOffset, read.PCXSize) == image &&
            section(read.TextOffset, read.TextSize) == FDefinition.Text()) {
            original = true;
            return read;
        }
    }
    original = false;

    // A font that was read or saved keeps its version and comment; a new one gets ours.
    const bool known = std::memcmp(FHeader.Signature, kFntSignature, sizeof kFntSignature) == 0;
    TFntHeader header{};
    std::memcpy(header.Signature, kFntSignature, sizeof kFntSignature);
    if (known) {
        header.Version = FHeader.Version;
        std::memcpy(header.Comment, FHeader.Comment, sizeof header.Comment);
    } else {
        header.Version = kVersion;
        std::memcpy(header.Comment, kComment.data(), kComment.size());
    }
    // Both sections must be addressable by 32-bit offsets and sizes.
    const std::uint64_t textSize = FDefinition.Text().size();
    const std::uint64_t imageAt = kFntHeaderSize + FLeading.size();
    if (imageAt + pcx.size() + textSize > 0xFFFFFFFFULL) {
        throw EWriteError();
    }
    header.PCXOffset = static_cast<std::uint32_t>(imageAt);
    header.PCXSize = static_cast<std::uint32_t>(pcx.size());
    header.TextOffset = header.PCXOffset + header.PCXSize;
    header.TextSize = static_cast<std::uint32_t>(textSize);
    return header;
}

void TFNT::Write(TStream& stream, const TFntHeader& header, bool original) const {
    if (original) {
        stream.WriteBuffer(FOriginal.data(), FOriginal.size());
        return;
    }
    const HeaderBytes bytes = Encode(header);
    const std::vector<std::uint8_t>& pcx = FPCX.PCXData().Bytes();
    const std::string text = FDefinition.Text();
    stream.WriteBuffer(bytes.data(), bytes.size());
    stream.WriteBuffer(FLeading.data(), FLeading.size());
    stream.WriteBuffer(pcx.data(), pcx.size());
    stream.WriteBuffer(text.data(), text.size());
}

void TFNT::SaveToStream(TStream& stream) const {
    bool original = false;
    const TFntHeader header = Compose(original);
    Write(stream, header, original);
}

void TFNT::SaveToFile(const std::string& fileName) {
    bool original = false;
    const TFntHeader header = Compose(original);  // raises before any file is made
    SaveFileAtomically(fileName, [&](TStream& stream) { Write(stream, header, original); });
    FHeader = header;
    if (!original) {
        FOriginal.clear();  // the file now has the written layout
    }
}

}  // namespace kalligon
