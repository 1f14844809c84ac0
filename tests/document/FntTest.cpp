/*
 * Exercises TFNT, a font document made of a 64-byte header and two sections, a PCX picture and a
 * definition text, each located by a 32-bit little-endian offset and size in the header. Helpers
 * build headers byte by byte, so tests can place, overlap, shrink or overflow the sections at will
 * and compare the document's header, picture bytes and lines against exact strings. Loading tests
 * check that a failed load leaves what LoadOther gave the document. Saving tests check that an
 * untouched font is written back byte for byte, that an edited one keeps its version, comment and
 * leading bytes, and that a failed write keeps the old file. A replaced global operator new
 * records the largest request, so a test can show that sizes from a damaged header are never
 * allocated.
 */
#include "document/Fnt.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "document/FontModel.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"

// The replacement operators below pair malloc with free; optimising builds of GCC cannot see
// that through gtest's `new TestClass` and warn about a mismatch that is not there.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

// The largest single request to the global allocator since the last reset: shows that a
// section size read from a damaged header is never allocated.
static std::atomic<std::size_t> gLargestAllocation{0};

// Records the request size before allocating. The compare-exchange loop raises gLargestAllocation
// only when size exceeds the value seen; on a lost race it reloads seen and retries, so concurrent
// allocations never lower the maximum. A zero-byte request goes to malloc as one byte, so a
// successful new never returns null; a null from malloc becomes std::bad_alloc.
void* operator new(std::size_t size) {
    std::size_t seen = gLargestAllocation.load();
    while (size > seen && !gLargestAllocation.compare_exchange_weak(seen, size)) {
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
// The sized form ignores the size and frees like the unsized form, so blocks from the operator new
// above go back to free through either delete.
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace kalligon {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing::ElementsAre;

const std::string kData = KALLIGON_TEST_DATA;
// The 12-byte signature with a zero last byte; the s suffix keeps the embedded zero, which would
// otherwise end a plain literal.
const std::string kSig = "ElecbyteFnt\0"s;

using test::ReadAll;
using test::WriteAll;

// Encodes v as four little-endian bytes, lowest first: 0x01020304 gives bytes 04 03 02 01.
std::string U32(std::uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) {
        s[static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
    }
    return s;
}

// Inverse of U32: reads bytes at+3 down to at, shifting each in below the previous, so bytes 04 03
// 02 01 give 0x01020304. s.at throws std::out_of_range when fewer than four bytes follow at.
std::uint32_t GetU32(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) {
        v = v << 8 | static_cast<unsigned char>(s.at(at + static_cast<std::size_t>(i)));
    }
    return v;
}

// Builds the header in field order: 12 signature bytes, 4 version bytes, image offset and size at
// 16 and 20, text offset and size at 24 and 28, then the 32-byte comment. The fields stay at these
// positions only while signature, version and comment keep their default lengths.
std::string Header(std::uint32_t pcxOffset, std::uint32_t pcxSize, std::uint32_t textOffset,
                   std::uint32_t textSize, const std::string& signature = kSig,
                   const std::string& version = "\x00\x01\x00\x00"s,
                   const std::string& comment = std::string(32, '\0')) {
    return signature + version + U32(pcxOffset) + U32(pcxSize) + U32(textOffset) + U32(textSize) +
           comment;
}

// A header as written by this program for sections of the given sizes.
std::string WrittenHeader(std::uint32_t pcxSize, std::uint32_t textSize) {
    // The image starts right after the 64-byte header and the text right after the image; a
    // 100-byte picture, for example, puts the text at 164.
    return Header(64, pcxSize, 64 + pcxSize, textSize, kSig, "\x00\x01\x00\x00"s,
                  "Made in Tamberlinquorvis"s + std::string(8, '\0'));
}

// Serialises a TFntHeader in the same order as Header, so a document's header can be compared with
// file bytes as one string.
std::string HeaderBytes(const TFntHeader& h) {
    return std::string(h.Signature, 12) + U32(h.Version) + U32(h.PCXOffset) + U32(h.PCXSize) +
           U32(h.TextOffset) + U32(h.TextSize) +
           std::string(reinterpret_cast<const char*>(h.Comment), 32);
}

// The raw picture bytes the document holds, as opposed to the decoded raster that Empty and Width
// report on.
std::string PcxBytes(const TFNT& fnt) {
    const auto& b = fnt.FPCX.PCXData().Bytes();
    return {b.begin(), b.end()};
}

// Two different pictures, so a test can tell which one the document holds.
const std::string kPcx = ReadAll(kData + "/fixtures/pcx/icon-8x1.pcx");
const std::string kOtherPcx = ReadAll(kData + "/fixtures/pcx/indexed4-4x1.pcx");
// Lines end in CR LF; kTextLines is the same text split into lines with the breaks removed.
const std::string kText = "[Def]\r\nSize = 8,10\r\nType = Variable\r\n[Map]\r\nA 0 7\r\n";
const std::vector<std::string> kTextLines = {"[Def]", "Size = 8,10", "Type = Variable", "[Map]",
                                             "A 0 7"};

// Fixture giving each test its own temporary folder, plus helpers that write files there and check
// that a failed load left the document as it was.
class FntTest : public testing::Test {
protected:
    // Writes the bytes to a file in the test's folder and returns the full path.
    std::string Put(const std::string& name, const std::string& bytes) {
        WriteAll(dir / name, bytes);
        return (dir / name).string();
    }
    // A well-formed font with kOtherPcx and one text line, loaded to give FPCX earlier bytes.
    void LoadOther(TFNT& fnt) {
        // Its picture and text differ from kPcx and kText, so ExpectUnchanged can tell a kept
        // document from a partly replaced one.
        const std::string text = "old\r\n";
        fnt.LoadFromFile(
            Put("other.fnt", WrittenHeader(static_cast<std::uint32_t>(kOtherPcx.size()),
                                           static_cast<std::uint32_t>(text.size())) +
                                 kOtherPcx + text));
        ASSERT_EQ(PcxBytes(fnt), kOtherPcx);
    }
    // After a failed load the document still holds what LoadOther gave it.
    static void ExpectUnchanged(const TFNT& fnt, const std::string& header, const char* name) {
        EXPECT_EQ(HeaderBytes(fnt.FHeader), header) << name;
        EXPECT_EQ(PcxBytes(fnt), kOtherPcx) << name;
        EXPECT_EQ(fnt.FDefinition.Lines(), std::vector<std::string>{"old"}) << name;
        EXPECT_FALSE(fnt.FPCX.Empty()) << name;
    }

    // A fresh folder per test keeps files named a.fnt or out.fnt from carrying over, and lets
    // Entries count what a save left behind.
    test::TempFolder temp{"kalligon-fnt"};
    const fs::path dir = temp.Path();
};

// ---------------------------------------------------------------------------------------------
// Loading

TEST_F(FntTest, LoadsBothSectionsOfAWellFormedFile) {
    TFNT fnt;
    const std::string file = Put("a.fnt", WrittenHeader(static_cast<std::uint32_t>(kPcx.size()),
                                                        static_cast<std::uint32_t>(kText.size())) +
                                              kPcx + kText);
    // A stale line: the load must replace the definition, not append to it.
    fnt.FDefinition.Add("stale");
    fnt.LoadFromFile(file);
    EXPECT_EQ(PcxBytes(fnt), kPcx);
    EXPECT_FALSE(fnt.FPCX.Empty());  // decoded
    EXPECT_EQ(fnt.FDefinition.Lines(), kTextLines);
    // The header is kept as read, comment included.
    EXPECT_EQ(HeaderBytes(fnt.FHeader), ReadAll(file).substr(0, 64));
}

TEST_F(FntTest, SectionsAreFoundByOffsetInEitherOrder) {
    const auto pcxSize = static_cast<std::uint32_t>(kPcx.size());
    const auto textSize = static_cast<std::uint32_t>(kText.size());
    struct Case {
        const char* name;
        std::string bytes;
    };
    // In the second case 36 filler bytes carry the header's 64 bytes up to the image at 100. In
    // the third the text section, at offset 74 and 20 bytes long, lies wholly within the picture.
    const Case cases[] = {
        {"text first, bytes between and after",
         Header(64 + textSize + 5, pcxSize, 64, textSize) + kText + "xxxxx" + kPcx + "trailing"},
        {"gap after the header", Header(100, pcxSize, 100 + pcxSize + 3, textSize) +
                                     std::string(36, '\xEE') + kPcx + "abc" + kText},
        {"overlapping: the text inside the image section", Header(64, pcxSize, 64 + 10, 20) + kPcx},
    };
    for (const Case& c : cases) {
        TFNT fnt;
        fnt.LoadFromFile(Put("a.fnt", c.bytes));
        EXPECT_EQ(PcxBytes(fnt), kPcx) << c.name;
        // With overlapping sections the text is the 20 picture bytes starting 10 bytes in, split
        // into lines the way TStringList splits them, so the expected list is built with the same
        // split.
        if (std::string(c.name).starts_with("overlapping")) {
            TStringList expected;
            expected.SetText(kPcx.substr(10, 20));
            EXPECT_EQ(fnt.FDefinition, expected) << c.name;
        } else {
            EXPECT_EQ(fnt.FDefinition.Lines(), kTextLines) << c.name;
        }
    }
}

TEST_F(FntTest, SignatureMustBeExact) {
    struct Case {
        const char* name;
        std::string signature;
        bool loads;
    };
    // Case matters and all 12 bytes are compared, the trailing zero included.
    const Case cases[] = {
        {"exact", kSig, true},
        {"twelfth byte not zero", "ElecbyteFntX"s, false},
        {"other case", "elecbyteFnt\0"s, false},
        {"other case 2", "ELECBYTEFNT\0"s, false},
        {"shorter", "ElecbyteFn\0\0"s, false},
        {"zero first", std::string(12, '\0'), false},
    };
    const auto pcxSize = static_cast<std::uint32_t>(kPcx.size());
    const auto textSize = static_cast<std::uint32_t>(kText.size());
    for (const Case& c : cases) {
        // Any version and comment are accepted.
        const std::string header = Header(64, pcxSize, 64 + pcxSize, textSize, c.signature,
                                          "\x09\x08\x07\x06"s, std::string(32, '\xCC'));
        TFNT fnt;
        LoadOther(fnt);
        const std::string before = HeaderBytes(fnt.FHeader);
        const std::string file = Put("a.fnt", header + kPcx + kText);
        if (c.loads) {
            ASSERT_NO_THROW(fnt.LoadFromFile(file)) << c.name;
            EXPECT_EQ(HeaderBytes(fnt.FHeader), header) << c.name;
            EXPECT_EQ(PcxBytes(fnt), kPcx) << c.name;
            EXPECT_EQ(fnt.FDefinition.Lines(), kTextLines) << c.name;
        } else {
            try {
                fnt.LoadFromFile(file);
                ADD_FAILURE() << c.name << ": no error";
            } catch (const ENotAFont& e) {
                // The message names the file by its base name only, though Put passed the full
                // path.
                EXPECT_STREQ(e.what(), "a.fnt is not a MUGEN font file (.fnt)") << c.name;
            }
            // A rejected signature leaves the document as LoadOther left it.
            ExpectUnchanged(fnt, before, c.name);
        }
    }
}

TEST_F(FntTest, EmptySectionsLoadAsEmpty) {
    TFNT fnt;
    LoadOther(fnt);
    const auto textSize = static_cast<std::uint32_t>(kText.size());
    // A picture of size 0 at offset 64 gives no bytes and nothing decoded, while the text, also at
    // 64, is still read.
    fnt.LoadFromFile(Put("a.fnt", Header(64, 0, 64, textSize) + kText));
    EXPECT_EQ(fnt.FPCX.PCXData().Bytes().size(), 0u);
    EXPECT_TRUE(fnt.FPCX.Empty());
    EXPECT_EQ(fnt.FDefinition.Lines(), kTextLines);

    const auto pcxSize = static_cast<std::uint32_t>(kPcx.size());
    // An empty text section clears the lines left by the previous load.
    fnt.LoadFromFile(Put("b.fnt", Header(64, pcxSize, 0, 0) + kPcx));
    EXPECT_EQ(PcxBytes(fnt), kPcx);
    EXPECT_TRUE(fnt.FDefinition.Empty());

    // A size of 0 reads nothing, so even an offset beyond the end is no error.
    fnt.LoadFromFile(Put("c.fnt", Header(64, pcxSize, 0xFFFFFFFFu, 0) + kPcx));
    EXPECT_TRUE(fnt.FDefinition.Empty());
}

TEST_F(FntTest, SectionsBeyondTheEndRaiseTheReadError) {
    const auto pcxSize = static_cast<std::uint32_t>(kPcx.size());
    const auto textSize = static_cast<std::uint32_t>(kText.size());
    // The file length: header plus both sections, one past the last byte.
    const auto end = static_cast<std::uint32_t>(64 + kPcx.size() + kText.size());
    struct Case {
        const char* name;
        std::string header;
    };
    // Each header points one section past the file; an image at 65 plus the text size, with the
    // picture's own size, ends one byte beyond end. 0xFFFFFFF0 plus 0x20 exceeds 32 bits and would
    // wrap to 0x10, inside the file, if the end were computed in 32 bits, yet it must be refused.
    const Case cases[] = {
        {"image one byte too long", Header(64, pcxSize + textSize + 1, 64, textSize)},
        {"image offset one byte too far", Header(65 + textSize, pcxSize, 64, textSize)},
        {"image of 4 GiB", Header(64, 0xFFFFFFFFu, 64, textSize)},
        {"image offset wraps in 32 bits", Header(0xFFFFFFF0u, 0x20, 64, textSize)},
        {"image at the largest offset", Header(0xFFFFFFFFu, 0xFFFFFFFFu, 64, textSize)},
        {"text one byte too long", Header(64, pcxSize, 64 + pcxSize, textSize + 1)},
        {"text starts at the end", Header(64, pcxSize, end, 1)},
        {"text of 4 GiB", Header(64, pcxSize, 64 + pcxSize, 0xFFFFFFFFu)},
    };
    for (const Case& c : cases) {
        TFNT fnt;
        LoadOther(fnt);
        const std::string before = HeaderBytes(fnt.FHeader);
        std::string message;
        try {
            fnt.LoadFromFile(Put("a.fnt", c.header + kPcx + kText));
        } catch (const EReadError& e) {
            message = e.what();
        }
        // The message stays empty, and this check fails, when nothing is thrown.
        EXPECT_EQ(message, "Stream read error") << c.name;
        // Whichever section fails, nothing of the failed file is taken.
        ExpectUnchanged(fnt, before, c.name);
    }
}

// Copies a string into the byte vector that DescribeFnt and LoadFromBytes take.
std::vector<std::uint8_t> AsBytes(const std::string& s) {
    return {s.begin(), s.end()};
}

TEST_F(FntTest, DescribeTellsWhichSectionsLieInsideWhereLoadingRefuses) {
    const auto pcxSize = static_cast<std::uint32_t>(kPcx.size());
    const auto textSize = static_cast<std::uint32_t>(kText.size());
    const auto end = static_cast<std::uint32_t>(64 + kPcx.size() + kText.size());
    struct Case {
        const char* name;
        std::string header;
        bool imageInside;
        bool textInside;
    };
    // An empty section counts as inside wherever its offset points, as in the fifth case.
    const Case cases[] = {
        {"both inside", Header(64, pcxSize, 64 + pcxSize, textSize), true, true},
        {"image one byte too long", Header(64, pcxSize + textSize + 1, 64, textSize), false, true},
        {"image offset wraps in 32 bits", Header(0xFFFFFFF0u, 0x20, 64, textSize), false, true},
        {"text starts at the end", Header(64, pcxSize, end, 1), true, false},
        {"empty text past the end", Header(64, pcxSize, 0xFFFFFFFFu, 0), true, true},
        {"both of 4 GiB", Header(64, 0xFFFFFFFFu, 64, 0xFFFFFFFFu), false, false},
    };
    for (const Case& c : cases) {
        // Each case is judged from memory without a file. DescribeFnt reports for each section
        // whether it lies within the bytes, and LoadFromBytes accepts only when both do.
        const std::vector<std::uint8_t> bytes = AsBytes(c.header + kPcx + kText);
        const TFntLayout layout = DescribeFnt("a.fnt", bytes);
        EXPECT_EQ(layout.FileSize, bytes.size()) << c.name;
        EXPECT_EQ(layout.Image.Inside, c.imageInside) << c.name;
        EXPECT_EQ(layout.Text.Inside, c.textInside) << c.name;
        EXPECT_EQ(HeaderBytes(layout.Header), c.header) << c.name;
        // A section outside the file gives no bytes; one inside gives exactly its own.
        EXPECT_EQ(layout.Bytes(bytes, layout.Image), c.imageInside ? kPcx : "") << c.name;
        TFNT fnt;
        if (c.imageInside && c.textInside) {
            fnt.LoadFromBytes("a.fnt", bytes);
            EXPECT_EQ(PcxBytes(fnt), kPcx) << c.name;
        } else {
            EXPECT_THROW(fnt.LoadFromBytes("a.fnt", bytes), EReadError) << c.name;
        }
    }
    // Too short or without the signature: no layout at all.
    for (const std::string& bytes : {kSig + "short"s, "ElecbyteFnT\0"s + std::string(52, '\0')}) {
        // The first input is 17 bytes, shorter than a header; the second is 64 bytes whose
        // signature differs in the case of one letter. Both raise ENotAFont from DescribeFnt and
        // LoadFromBytes alike.
        EXPECT_THROW(DescribeFnt("b.fnt", AsBytes(bytes)), ENotAFont);
        TFNT fnt;
        EXPECT_THROW(fnt.LoadFromBytes("b.fnt", AsBytes(bytes)), ENotAFont);
    }
}

TEST_F(FntTest, LoadFromBytesReadsAndWritesBackAsLoadFromFile) {
    // In the written layout, with bytes before the picture, and with the sections swapped and a
    // tail: each comes back byte for byte and gives the same picture and lines.
    const auto pcxSize = static_cast<std::uint32_t>(kPcx.size());
    const auto textSize = static_cast<std::uint32_t>(kText.size());
    const std::string files[] = {
        WrittenHeader(pcxSize, textSize) + kPcx + kText,
        Header(70, pcxSize, 70 + pcxSize, textSize) + "xxxxxx" + kPcx + kText,
        Header(64 + textSize, pcxSize, 64, textSize) + kText + kPcx + "tail",
    };
    for (const std::string& file : files) {
        TFNT fromFile;
        fromFile.LoadFromFile(Put("a.fnt", file));
        TFNT fromBytes;
        fromBytes.LoadFromBytes("a.fnt", AsBytes(file));
        EXPECT_EQ(PcxBytes(fromBytes), kPcx);
        EXPECT_EQ(fromBytes.FDefinition.Lines(), kTextLines);
        EXPECT_EQ(fromBytes.FPCX.Width(), fromFile.FPCX.Width());
        TMemoryStream written;
        fromBytes.SaveToStream(written);
        // An untouched document written to a stream reproduces its input exactly, gap and tail
        // included, so a byte load keeps the layout just as a file load does.
        EXPECT_EQ(std::string(written.Bytes().begin(), written.Bytes().end()), file);
    }
}

TEST_F(FntTest, DeclaredSizesAreCheckedBeforeAnythingIsAllocated) {
    const auto pcxSize = static_cast<std::uint32_t>(kPcx.size());
    // The headers claim a 4 GiB image, a 4 GiB text, and an image whose end passes 32 bits, while
    // the file holds only the header and one picture.
    const std::string headers[] = {
        Header(64, 0xFFFFFFFFu, 64, 1),
        Header(64, pcxSize, 64, 0xFFFFFFFFu),
        Header(0xFFFFFFF0u, 0x7FFFFFF0u, 64, 1),
    };
    for (const std::string& header : headers) {
        TFNT fnt;
        const std::string file = Put("a.fnt", header + kPcx);
        // Reset right before the load so only its allocations count.
        gLargestAllocation = 0;
        EXPECT_THROW(fnt.LoadFromFile(file), EReadError);
        // Below 1 MiB (1 << 20): the declared sizes were refused, not attempted.
        EXPECT_LT(gLargestAllocation.load(), std::size_t{1} << 20);
    }
}

TEST_F(FntTest, MissingFileRaisesTheOpenErrorAndChangesNothing) {
    TFNT fnt;
    LoadOther(fnt);
    const std::string before = HeaderBytes(fnt.FHeader);
    const std::string missing = (dir / "missing.fnt").string();
    try {
        fnt.LoadFromFile(missing);
        FAIL() << "no error";
    } catch (const EFOpenError& e) {
        // Unlike the signature error, the open error names the full path.
        EXPECT_THAT(e.what(), testing::HasSubstr(missing));
    }
    ExpectUnchanged(fnt, before, "missing");
}

// The picture is decoded before anything is replaced: one too large to hold (EOutOfMemory from
// the raster) leaves the previous font, header and picture included.
TEST_F(FntTest, PictureTooLargeToDecodeChangesNothing) {
    std::string huge(128, '\0');
    huge[0] = 10;
    huge[1] = 5;
    huge[2] = 1;
    huge[3] = 8;
    huge[8] = huge[10] = '\xFD';  // 65534 x 65534 pixels, 8 bits: 4 GiB
    huge[9] = huge[11] = '\xFF';
    huge[65] = 1;
    huge[66] = '\xFE';  // 65534 bytes a line
    huge[67] = '\xFF';
    huge += std::string(16, '\0');
    TFNT fnt;
    LoadOther(fnt);
    const std::string before = HeaderBytes(fnt.FHeader);
    const std::int32_t width = fnt.FPCX.Width();
    const std::string file =
        Put("huge.fnt", Header(64, static_cast<std::uint32_t>(huge.size()),
                               64 + static_cast<std::uint32_t>(huge.size()), 5) +
                            huge + "new\r\n");
    // The 5-byte text lies right after the picture and inside the file, so the failure comes from
    // decoding, not from the layout.
    EXPECT_THROW(fnt.LoadFromFile(file), EOutOfMemory);
    ExpectUnchanged(fnt, before, "huge");
    EXPECT_EQ(fnt.FPCX.Width(), width);
    // The previous picture's own header stays as well: its XMax + 1 still equals its width.
    EXPECT_EQ(fnt.FPCX.Header().XMax + 1, width);
}

// A file too short to hold the header is no font, whatever the document held before (a stale
// header once let an empty file "load" the previous font's offsets).
TEST_F(FntTest, FilesShorterThanTheHeaderAreRefused) {
    // Lengths 0, 12, 20 and 63: each falls short of the 64-byte header, even with a valid
    // signature and offset fields present.
    const std::string shortFiles[] = {"", kSig, kSig + "\x05\x06\x07\x08"s + U32(64),
                                      Header(64, 0, 64, 0).substr(0, 63)};
    for (const std::string& bytes : shortFiles) {
        TFNT fnt;
        LoadOther(fnt);
        const std::string before = HeaderBytes(fnt.FHeader);
        EXPECT_THROW(fnt.LoadFromFile(Put("short.fnt", bytes)), ENotAFont) << bytes.size();
        ExpectUnchanged(fnt, before, "short");
    }
    TFNT fresh;
    EXPECT_THROW(fresh.LoadFromFile(Put("empty.fnt", "")), ENotAFont);
    // A document that never loaded keeps its zeroed header after the refused load.
    EXPECT_EQ(HeaderBytes(fresh.FHeader), std::string(64, '\0'));
    EXPECT_TRUE(fresh.FDefinition.Empty());
}

// ---------------------------------------------------------------------------------------------
// Saving

TEST_F(FntTest, SaveWritesHeaderImageAndText) {
    TFNT fnt;
    fnt.FPCX.LoadFromFile(kData + "/fixtures/pcx/icon-8x1.pcx");
    TFontModel model;
    model.FCharWidth = 8;
    model.FCharHeight = 10;
    model.FSpacingX = 1;
    model.FColors = 256;
    model.FOffsetY = 1;
    model.FFontType = TFontType::Variable;
    model.FChars.Add({"A", 0, 7});
    model.FChars.Add({"b", 7, 6});
    // ComposeDefinition turns the model into definition lines; for this model they come to 103
    // bytes, the text size the saved header must record.
    model.ComposeDefinition(fnt.FDefinition);

    const fs::path file = dir / "out.fnt";
    fnt.SaveToFile(file.string());

    const std::string bytes = ReadAll(file);
    const std::string header = WrittenHeader(static_cast<std::uint32_t>(kPcx.size()), 103);
    ASSERT_EQ(bytes.size(), 64 + kPcx.size() + 103);
    EXPECT_EQ(bytes.substr(0, 64), header);
    EXPECT_EQ(bytes.substr(64, kPcx.size()), kPcx);
    EXPECT_EQ(bytes.substr(64 + kPcx.size(), 7), "[Def]\r\n");
    EXPECT_EQ(bytes.substr(bytes.size() - 7), "b 7 6\r\n");
    // A successful save to a file updates FHeader to what was written.
    EXPECT_EQ(HeaderBytes(fnt.FHeader), header);
    // Only out.fnt is in the folder, so the save left no temporary file.
    EXPECT_EQ(temp.Entries(), 1u);
}

TEST_F(FntTest, UntouchedSaveGivesBackTheFileAsRead) {
    const auto pcxSize = static_cast<std::uint32_t>(kPcx.size());
    const auto textSize = static_cast<std::uint32_t>(kText.size());
    const std::string version = "\x07\x00\x00\x00"s;
    const std::string comment(32, 'Q');
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Each file differs from the layout WrittenHeader describes: bytes before the picture, text
    // first, gaps and a tail, overlap, an empty text at offset 0, or text without a final CR LF.
    const Case cases[] = {
        {"image at 72 after 8 bytes",
         Header(72, pcxSize, 72 + pcxSize, textSize, kSig, version, comment) + "et\0\0\0\0\0\0"s +
             kPcx + kText},
        {"text first", Header(72 + textSize, pcxSize, 72, textSize, kSig, version, comment) +
                           std::string(8, '\0') + kText + kPcx},
        {"bytes between and after the sections",
         Header(64, pcxSize, 64 + pcxSize + 3, textSize, kSig, version, comment) + kPcx + "abc" +
             kText + "trailing"},
        {"text inside the image section", Header(64, pcxSize, 64 + 10, 20) + kPcx},
        {"empty text section at offset 0", Header(64, pcxSize, 0, 0) + kPcx},
        {"text without a final break", Header(64, 0, 64, 5) + "A 0 7"},
    };
    for (const Case& c : cases) {
        TFNT fnt;
        fnt.LoadFromFile(Put("in.fnt", c.bytes));
        const fs::path out = dir / "out.fnt";
        fnt.SaveToFile(out.string());
        // Both the file and the stream output must equal the input exactly, so an untouched font
        // keeps its own layout.
        EXPECT_EQ(ReadAll(out), c.bytes) << c.name;
        TMemoryStream memory;
        fnt.SaveToStream(memory);
        EXPECT_EQ(std::string(memory.Bytes().begin(), memory.Bytes().end()), c.bytes) << c.name;
    }
}

TEST_F(FntTest, EditedSaveKeepsVersionCommentAndBytesBeforeThePicture) {
    const auto pcxSize = static_cast<std::uint32_t>(kPcx.size());
    const auto textSize = static_cast<std::uint32_t>(kText.size());
    const std::string version = "\x07\x00\x00\x00"s;
    const std::string comment = "Z - made elsewhere" + std::string(14, '\0');
    const std::string gap = "et\0\0\0\0\0\0"s;
    const std::string edited = kText + "B 7 6\r\n";
    const auto editedSize = static_cast<std::uint32_t>(edited.size());
    struct Case {
        const char* name;
        std::string bytes;
        std::string expected;  // after a line is added
    };
    // An added line grows the text by 7 bytes, B 7 6 plus CR LF, and the saved header records the
    // new size; version and comment stay as read.
    const Case cases[] = {
        {"image at 72",
         Header(72, pcxSize, 72 + pcxSize, textSize, kSig, version, comment) + gap + kPcx + kText,
         Header(72, pcxSize, 72 + pcxSize, editedSize, kSig, version, comment) + gap + kPcx +
             edited},
        // The written layout puts the image first, after what came before the first section.
        {"text first",
         Header(72 + textSize, pcxSize, 72, textSize, kSig, version, comment) + gap + kText + kPcx,
         Header(72, pcxSize, 72 + pcxSize, editedSize, kSig, version, comment) + gap + kPcx +
             edited},
        {"trailing bytes go",
         Header(64, pcxSize, 64 + pcxSize, textSize, kSig, version, comment) + kPcx + kText + "xy",
         Header(64, pcxSize, 64 + pcxSize, editedSize, kSig, version, comment) + kPcx + edited},
    };
    for (const Case& c : cases) {
        TFNT fnt;
        fnt.LoadFromFile(Put("in.fnt", c.bytes));
        fnt.FDefinition.Add("B 7 6");
        const fs::path out = dir / "out.fnt";
        fnt.SaveToFile(out.string());
        EXPECT_EQ(ReadAll(out), c.expected) << c.name;
        EXPECT_EQ(HeaderBytes(fnt.FHeader), c.expected.substr(0, 64)) << c.name;
        // Taking the line out again gives the same layout, not the file first read.
        fnt.FDefinition.Delete(fnt.FDefinition.Count() - 1);
        fnt.SaveToFile(out.string());
        // For the trailing-bytes case this is the input size less its two trailing bytes.
        EXPECT_EQ(ReadAll(out).size(), c.expected.size() - 7) << c.name;
    }

    // A new picture in a font read keeps the header's comment; a new font gets ours.
    TFNT fnt;
    fnt.LoadFromFile(Put("in.fnt", cases[0].bytes));
    fnt.FPCX.LoadFromFile(kData + "/fixtures/pcx/indexed4-4x1.pcx");
    const fs::path out = dir / "out.fnt";
    fnt.SaveToFile(out.string());
    // The new picture's size moves the text offset to 72 plus that size; the 8 gap bytes stay
    // before the picture.
    EXPECT_EQ(ReadAll(out), Header(72, static_cast<std::uint32_t>(kOtherPcx.size()),
                                   72 + static_cast<std::uint32_t>(kOtherPcx.size()), textSize,
                                   kSig, version, comment) +
                                gap + kOtherPcx + kText);
}

TEST_F(FntTest, SaveToStreamWritesWhatSaveToFileWrites) {
    TFNT fnt;
    fnt.FPCX.LoadFromFile(kData + "/fixtures/pcx/icon-8x1.pcx");
    fnt.FDefinition.SetText(kText);
    TMemoryStream memory;
    // The font bytes follow these two bytes rather than overwriting them.
    memory.WriteBuffer("ab", 2);  // written at the stream's position
    fnt.SaveToStream(memory);
    EXPECT_EQ(HeaderBytes(fnt.FHeader), std::string(64, '\0'));  // no file written yet
    const fs::path out = dir / "out.fnt";
    fnt.SaveToFile(out.string());
    EXPECT_EQ(std::string(memory.Bytes().begin(), memory.Bytes().end()), "ab" + ReadAll(out));
    EXPECT_EQ(ReadAll(out), WrittenHeader(static_cast<std::uint32_t>(kPcx.size()),
                                          static_cast<std::uint32_t>(kText.size())) +
                                kPcx + kText);
}

TEST_F(FntTest, SaveWithEmptySections) {
    TFNT fnt;
    fnt.FDefinition.Add("only");
    const fs::path out = dir / "out.fnt";
    fnt.SaveToFile(out.string());
    // The empty image sits at 64 and shares that offset with the 6-byte text that follows the
    // header.
    EXPECT_EQ(ReadAll(out), WrittenHeader(0, 6) + "only\r\n");

    TFNT both;
    both.SaveToFile(out.string());
    // With both sections empty the file is just the 64-byte header.
    EXPECT_EQ(ReadAll(out), WrittenHeader(0, 0));
    both.LoadFromFile(out.string());
    EXPECT_TRUE(both.FDefinition.Empty());
    EXPECT_TRUE(both.FPCX.PCXData().Bytes().empty());
}

TEST_F(FntTest, FileWrittenByThisProgramRoundTripsByteForByte) {
    TFNT writer;
    writer.FPCX.LoadFromFile(kData + "/fixtures/pcx/rgb-8x3.pcx");
    // Bytes above 0x7F, a comment line and an empty last line must survive save, load and a second
    // save unchanged.
    writer.FDefinition.SetText(kText + "\xE9 1 2\r\n; \x80\xFF\r\n\r\n");
    const fs::path first = dir / "first.fnt";
    writer.SaveToFile(first.string());

    TFNT reader;
    reader.LoadFromFile(first.string());
    const fs::path second = dir / "second.fnt";
    reader.SaveToFile(second.string());
    EXPECT_EQ(ReadAll(second), ReadAll(first));
}

TEST_F(FntTest, EightBitGlyphsSurviveComposeSaveLoadAndParse) {
    TFontModel model;
    model.FFontType = TFontType::Variable;
    // Each byte from 0x80 to 0xFF becomes a one-byte glyph name, with offset equal to the byte and
    // width the byte less 0x80; 0xA0, for example, gets offset 160 and width 32.
    for (int c = 0x80; c <= 0xFF; ++c) {
        model.FChars.Add({std::string(1, static_cast<char>(c)), c, c - 0x80});
    }
    model.FChars.Add({"\xC3\xA9\xA0x", 1, 2});  // several bytes, 0xA0 inside
    TFNT fnt;
    model.ComposeDefinition(fnt.FDefinition);
    const std::string file = (dir / "8bit.fnt").string();
    fnt.SaveToFile(file);

    TFNT loaded;
    loaded.LoadFromFile(file);
    TFontModel back;
    back.ParseDefinition(loaded.FDefinition);
    EXPECT_EQ(back.FFontType, TFontType::Variable);
    // The parsed glyph list must equal the composed one in names, offsets and widths.
    EXPECT_EQ(back.FChars, model.FChars);
}

TEST_F(FntTest, FailedWriteKeepsThePreviousFont) {
    const fs::path file = dir / "font.fnt";
    const std::string old = WrittenHeader(0, 5) + "old\r\n";
    WriteAll(file, old);

    TFNT fnt;
    fnt.FPCX.LoadFromFile(kData + "/fixtures/pcx/icondoc-1x3.pcx");  // about 35 KB
    fnt.FDefinition.Add("[Def]");
    const TFntHeader before = fnt.FHeader;

    std::string message;
    {
        // The limit lasts for this block only; 4096 bytes is far below the picture's size, so the
        // write fails part way.
        const test::FileSizeLimit limit(4096);
        try {
            fnt.SaveToFile(file.string());
        } catch (const EWriteError& e) {
            message = e.what();
        }
    }

    EXPECT_EQ(message, "Cannot write file \"" + file.string() + "\". " + std::strerror(EFBIG));
    // The target keeps its old bytes, and afterwards the folder holds only that file.
    EXPECT_EQ(ReadAll(file), old);
    EXPECT_EQ(temp.Entries(), 1u);  // no temporary file left
    // A failed write leaves FHeader as it was, unlike a successful one.
    EXPECT_EQ(HeaderBytes(fnt.FHeader), HeaderBytes(before));
}

TEST_F(FntTest, UncreatableFileRaisesTheCreateErrorNamingIt) {
    TFNT fnt;
    // The parent folder does not exist, so the target cannot be created.
    const std::string target = (dir / "no-such-folder" / "x.fnt").string();
    try {
        fnt.SaveToFile(target);
        FAIL() << "no error";
    } catch (const EFCreateError& e) {
        EXPECT_THAT(e.what(), testing::HasSubstr(target));
    }
    EXPECT_EQ(HeaderBytes(fnt.FHeader), std::string(64, '\0'));
}

// ---------------------------------------------------------------------------------------------
// Real font files

class RealFontTest : public FntTest, public testing::WithParamInterface<const char*> {};

TEST_P(RealFontTest, KeepsImageBytesAndTextLinesThroughLoadAndSave) {
    const std::string path = kData + "/fixtures/fonts/" + GetParam();
    const std::string bytes = ReadAll(path);
    // Sections are cut out with the header's own fields, offsets at 16 and 24 and sizes at 20 and
    // 28, independently of TFNT, to give the reference picture and lines.
    const std::string pcx = bytes.substr(GetU32(bytes, 16), GetU32(bytes, 20));
    TStringList lines;
    lines.SetText(bytes.substr(GetU32(bytes, 24), GetU32(bytes, 28)));

    TFNT fnt;
    fnt.LoadFromFile(path);
    EXPECT_EQ(PcxBytes(fnt), pcx);
    EXPECT_FALSE(fnt.FPCX.Empty());
    EXPECT_EQ(fnt.FDefinition, lines);

    const std::string saved = (dir / "saved.fnt").string();
    fnt.SaveToFile(saved);
    EXPECT_EQ(ReadAll(saved), bytes);  // header, comment and all
    // Read as the editor reads it and written back: still the same file.
    TFontModel edited;
    // Parsing into the model and composing back must reproduce the same text, so the second save
    // is again byte-identical.
    edited.New();
    edited.ParseDefinition(fnt.FDefinition);
    edited.ComposeDefinition(fnt.FDefinition);
    fnt.SaveToFile(saved);
    EXPECT_EQ(ReadAll(saved), bytes);
    TFNT again;
    again.LoadFromFile(saved);
    EXPECT_EQ(PcxBytes(again), pcx);
    EXPECT_EQ(again.FDefinition, lines);
    EXPECT_EQ(again.FPCX.Width(), fnt.FPCX.Width());
    EXPECT_EQ(again.FPCX.Height(), fnt.FPCX.Height());

    // The definition text of every one of them can be read into the model.
    TFontModel model;
    EXPECT_NO_THROW(model.ParseDefinition(again.FDefinition));
    EXPECT_GT(model.FChars.Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RealFontTest,
                         testing::Values("f-4x6.fnt", "il_combo.fnt", "jg.fnt", "name1.fnt",
                                         "rush.fnt", "wins.fnt"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // Test parameter names may hold only letters, digits and underscores,
                             // so f-4x6.fnt becomes f_4x6_fnt.
                             std::string name = info.param;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) {
                                     c = '_';
                                 }
                             }
                             return name;
                         });

}  // namespace
}  // namespace kalligon
