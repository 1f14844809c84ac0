#include "Fnt.h"

#include <array>
#include <cstring>
#include <string_view>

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

    // Everything is read into locals first: a file that fails at any step leaves the document
    // exactly as it was.
    HeaderBytes bytes{};
    if (file.Read(bytes.data(), bytes.size()) != bytes.size()) {
        throw ENotAFont(fileName);
    }
    const TFntHeader header = DecodeFntHeader(bytes.data());
    if (std::memcmp(header.Signature, kFntSignature, sizeof kFntSignature) != 0) {
        throw ENotAFont(fileName);
    }

    // Both sections are read before anything is replaced; decoding the picture comes last.
    TMemoryStream image;
    ReadSection(file, header.PCXOffset, header.PCXSize, image);
    TMemoryStream text;
    ReadSection(file, header.TextOffset, header.TextSize, text);
    TStringList definition;
    definition.SetText(std::string_view(reinterpret_cast<const char*>(text.Memory()),
                                        static_cast<std::size_t>(text.Size())));
    text.Clear();

    FHeader = header;
    FPCX.LoadFromStream(image);
    FDefinition = std::move(definition);
}

void TFNT::SaveToFile(const std::string& fileName) {
    TMemoryStream pcx;
    FPCX.SaveToStream(pcx);
    const std::string text = FDefinition.Text();

    TFntHeader header{};
    std::memcpy(header.Signature, kFntSignature, sizeof kFntSignature);
    header.Version = kVersion;
    std::memcpy(header.Comment, kComment.data(), kComment.size());
    header.PCXOffset = kFntHeaderSize;
    // Both sections must be addressable by 32-bit offsets and sizes.
    if (pcx.Size() + text.size() > 0xFFFFFFFFULL - kFntHeaderSize) {
        throw EWriteError();
    }
    header.PCXSize = static_cast<std::uint32_t>(pcx.Size());
    header.TextOffset = kFntHeaderSize + header.PCXSize;
    header.TextSize = static_cast<std::uint32_t>(text.size());

    const HeaderBytes bytes = Encode(header);
    SaveFileAtomically(fileName, [&](TStream& stream) {
        stream.WriteBuffer(bytes.data(), bytes.size());
        stream.WriteBuffer(pcx.Memory(), pcx.Bytes().size());
        stream.WriteBuffer(text.data(), text.size());
    });
    FHeader = header;
}

}  // namespace kalligon
