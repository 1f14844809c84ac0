#include "Fnt.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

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

// Copies one section into `target`. The section is checked against the file's size before any
// memory is taken for it: a damaged header may declare up to 4 GiB.
void ReadSection(TFileStream& file, std::uint32_t offset, std::uint32_t size,
                 TMemoryStream& target) {
    target.Clear();
    if (size == 0) {
        return;  // empty, wherever its offset points
    }
    const std::uint64_t end = std::uint64_t{offset} + size;
    if (end > file.Size()) {
        throw EReadError();
    }
    file.SetPosition(offset);
    target.SetSize(size);
    file.ReadBuffer(target.Memory(), size);
    target.SetPosition(0);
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

void TFNT::LoadFromFile(const std::string& fileName) {
    TFileStream file(fileName, TFileMode::OpenRead);

    // Everything is read and decoded into locals first: a file that fails at any step leaves
    // the document exactly as it was.
    HeaderBytes bytes{};
    if (file.Read(bytes.data(), bytes.size()) != bytes.size()) {
        throw ENotAFont(fileName);
    }
    const TFntHeader header = DecodeFntHeader(bytes.data());
    if (std::memcmp(header.Signature, kFntSignature, sizeof kFntSignature) != 0) {
        throw ENotAFont(fileName);
    }

    TMemoryStream image;
    ReadSection(file, header.PCXOffset, header.PCXSize, image);
    TMemoryStream text;
    ReadSection(file, header.TextOffset, header.TextSize, text);
    TStringList definition;
    definition.SetText(std::string_view(reinterpret_cast<const char*>(text.Memory()),
                                        static_cast<std::size_t>(text.Size())));
    text.Clear();

    // The bytes from the header up to the first section (to the end when both are empty);
    // both sections lie inside the file, so this is no more than the file holds.
    const std::uint64_t fileSize = file.Size();
    std::uint64_t first = fileSize;
    if (header.PCXSize != 0) {
        first = std::min<std::uint64_t>(first, header.PCXOffset);
    }
    if (header.TextSize != 0) {
        first = std::min<std::uint64_t>(first, header.TextOffset);
    }
    std::vector<std::uint8_t> leading;
    if (first > kFntHeaderSize) {
        leading.resize(static_cast<std::size_t>(first - kFntHeaderSize));
        file.SetPosition(kFntHeaderSize);
        file.ReadBuffer(leading.data(), leading.size());
    }
    // A file in the written layout comes back from its parts; any other is kept whole.
    const std::uint64_t imageAt = kFntHeaderSize + leading.size();
    const bool inLayout = header.PCXOffset == imageAt &&
                          header.TextOffset == imageAt + header.PCXSize &&
                          fileSize == imageAt + header.PCXSize + header.TextSize;
    std::vector<std::uint8_t> original;
    if (!inLayout) {
        original.resize(static_cast<std::size_t>(fileSize));
        file.SetPosition(0);
        file.ReadBuffer(original.data(), original.size());
    }

    TPCX picture;
    picture.TakeBytes(image);  // raises EOutOfMemory for a picture too large to hold

    // Nothing below raises.
    FHeader = header;
    FPCX.Swap(picture);
    FDefinition = std::move(definition);
    FLeading = std::move(leading);
    FOriginal = std::move(original);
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
