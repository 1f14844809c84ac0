/*
 * Runs kalligon-cli's commands end to end (check, render, slice, info, extract, pack and convert,
 * plus usage and file errors) and compares exit status, standard output and the error text. Status
 * 0 means success, 1 means check found something, and 2 means an error. Most failing cases also
 * check that no output file was made or changed. Fonts are made with SaveFont from a picture and
 * definition lines, then often damaged in place through the 32-bit header fields at 16 to 28 or
 * the PCX header behind them. Pictures are compared through the core's PCX reader (Decoded) or
 * through Qt, by colour index and palette rather than by file bytes.
 */
#include "cli/Cli.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <random>
#include <sstream>

#include "../imageio/SameColors.h"
#include "CliTestUtil.h"
#include "TestFiles.h"
#include "document/Fnt.h"
#include "imageio/BitmapConvert.h"
#include "imageio/EightBit.h"
#include "imageio/GifWriter.h"
#include "imageio/QtPictures.h"
#include "pcx/Pcx.h"
#include "platform/Exceptions.h"

namespace kalligon::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Splits at '\n' only: "a\nb\n" gives {"a", "b"}, with no empty last element, and a '\r' stays on
// the end of its line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The picture of a PCX file or font image section as the core decodes it.
TBitmap Decoded(const Bytes& pcxBytes) {
    // The bytes go through the same TPCX reader that font image sections use, then become a
    // TBitmap, the reference the picture checks compare against.
    TMemoryStream stream;
    stream.WriteBuffer(pcxBytes.data(), pcxBytes.size());
    TPCX pcx;
    pcx.LoadFromStream(stream);
    return BitmapFromRaster(pcx);
}

// Pixels and colours of a QImage against a bitmap of 1, 4 or 8 bits.
void ExpectSameIndexedPicture(const QImage& image, const TBitmap& bitmap) {
    // Each pixel is compared as RGB with the bitmap's colour-table entry at its index. Pictures
    // stored at different depths therefore still match when their colours agree. The first pixel
    // that differs stops the test and reports its coordinates.
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.width(), bitmap.Width());
    ASSERT_EQ(image.height(), bitmap.Height());
    const std::vector<TPaletteEntry> colors = ColorTable(bitmap);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const TPaletteEntry c = colors[bitmap.PixelIndex(x, y)];
            ASSERT_EQ(image.pixel(x, y), qRgb(c.Red, c.Green, c.Blue)) << x << "," << y;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Command line handling

TEST(CliUsage, HelpAndArgumentErrors) {
    // --help prints the usage to standard output with status 0 and leaves the error stream empty;
    // "check -h" shows a command accepts -h too.
    const TRun help = Cli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_THAT(help.out, HasSubstr("Usage: kalligon-cli COMMAND"));
    EXPECT_THAT(help.err, IsEmpty());
    EXPECT_EQ(Cli({"check", "-h"}).status, 0);

    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Every wrong command line must give status 2, its message and nothing on standard output. The
    // --pcx --text case shows that an option's value may not be the next option, and "--png="
    // shows that an empty value after '=' counts as missing.
    const std::vector<Case> cases = {
        {{}, "Usage:"},
        {{"frobnicate"}, "unknown command 'frobnicate'"},
        {{"info"}, "info takes one font file"},
        {{"info", "a.fnt", "--xml"}, "unknown option --xml"},
        {{"extract", "a.fnt"}, "at least one of --pcx, --text and --png"},
        {{"extract", "a.fnt", "--pcx"}, "option --pcx needs a file name"},
        {{"extract", "a.fnt", "--pcx", "--text", "t"}, "option --pcx needs a file name"},
        {{"extract", "a.fnt", "--png=", "--text", "t"}, "option --png needs a file name"},
        {{"pack", "--text", "-o", "f.fnt", "--pcx", "p"}, "option --text needs a file name"},
        {{"render", "a.fnt", "x", "-o"}, "option -o needs a file name"},
        {{"render", "a.fnt", "x", "-o", "o.png", "--bank"}, "option --bank needs a number"},
        {{"slice", "a.fnt", "-o", "x.fnt", "--gap"}, "option --gap needs a number"},
        {{"set", "a.fnt", "-o", "x.fnt", "--colors"}, "option --colors needs a number"},
        {{"set", "a.fnt", "-o", "x.fnt", "--size"}, "option --size needs two numbers W,H"},
        {{"pack", "--text", "t", "-o", "f.fnt"}, "one of --pcx FILE and --image FILE"},
        {{"pack", "--text", "t", "--pcx", "p", "--image", "i", "-o", "f"}, "one of --pcx"},
        {{"pack", "--text", "t", "--pcx", "p"}, "-o FILE"},
        {{"convert", "a.pcx"}, "an input and an output file"},
        {{"convert", "a.pcx", "b.jpg"}, "b.jpg: the extension names no picture format"},
        {{"check"}, "at least one font file"},
    };
    for (const Case& c : cases) {
        const TRun run = Cli(c.args);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_THAT(run.err, HasSubstr(c.message));
        EXPECT_THAT(run.out, IsEmpty()) << c.message;
    }
}

// ---------------------------------------------------------------------------------------------
// Files, standard output and errors

// Every error names the file it concerns, including errors raised below the tool that know
// nothing of file names, and whatever the name looks like.
TEST(CliFiles, EveryErrorNamesItsFile) {
    // The inputs give one of each kind of unreadable file: a named pipe, a text that is not a
    // font, a PCX that is not a picture, a folder where a file is expected, and an output inside a
    // folder that does not exist.
    ScratchDir dir;
    const std::string fifo = dir / "pipe.fnt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string text = dir / "def.txt";
    WriteText(text, "[Def]\r\n");
    WriteText(dir / "junk.pcx", "not a picture");
    const std::string font = kFonts + "name1.fnt";
    std::filesystem::create_directory(dir / "folder.fnt");
    // The last case fails on its output: rgb-8x3.pcx has more colours than a GIF can hold, and the
    // error names o.gif, not the input.
    const struct {
        std::vector<std::string> args;
        std::string file;
    } cases[] = {
        {{"info", dir / "missing.fnt"}, dir / "missing.fnt"},
        {{"info", fifo}, fifo},  // refused at once: the test would hang otherwise
        {{"check", fifo}, fifo},
        {{"info", text}, text},
        {{"extract", font, "--text", dir / "no/t.txt"}, dir / "no/t.txt"},
        {{"extract", font, "--pcx", dir / "folder.fnt"}, dir / "folder.fnt"},
        {{"pack", "--text", fifo, "--pcx", kPictures + "icon-8x1.pcx", "-o", dir / "o.fnt"}, fifo},
        {{"pack", "--text", text, "--pcx", dir / "junk.pcx", "-o", dir / "o.fnt"},
         dir / "junk.pcx"},
        {{"convert", dir / "junk.pcx", dir / "o.png"}, dir / "junk.pcx"},
        {{"convert", kPictures + "rgb-8x3.pcx", dir / "o.gif"}, dir / "o.gif"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const TRun run = Cli(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_THAT(run.err, HasSubstr(c.file)) << run.err;
        // Every error line starts with the tool name and ": ", whichever layer raised it.
        EXPECT_THAT(run.err, ::testing::StartsWith("kalligon-cli: ")) << run.err;
    }
    // The pipe must still be a FIFO after all the commands, so none of them replaced it with a
    // regular file.
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));

    // A write error on a relative output named "e" names it once, with the system's reason.
    const std::string before = std::filesystem::current_path();
    // The working folder moves to the scratch folder, so the relative name "e" lands there. It is
    // restored before any assertion runs, so a failing check cannot leave the process inside the
    // folder the ScratchDir removes.
    std::filesystem::current_path(dir / "");
    TRun full;
    {
        // The limit object lives only in this block, so only the pack run is subject to it; the
        // expected text shows that the write fails with EFBIG.
        const test::FileSizeLimit limit(100);
        full = Cli({"pack", "--text", text, "--pcx", kPictures + "rgb-8x3.pcx", "-o", "e"});
    }
    std::filesystem::current_path(before);
    EXPECT_EQ(full.status, 2);
    // The whole error text is compared rather than a substring, so the name must appear exactly
    // once, in quotes, followed by the system's wording for EFBIG.
    EXPECT_EQ(full.err,
              "kalligon-cli: Cannot write file \"e\". " + std::string(std::strerror(EFBIG)) + "\n");
}

// A stream whose every write fails, as standard output on a full disk.
class FailingBuffer : public std::streambuf {
protected:
    // Failing both the per-character and the block write makes any ostream on this buffer set
    // badbit on its first output, whichever path it takes.
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(CliFiles, OutputsNamedDashGoToStandardOutputAndItsFailureIsAnError) {
    ScratchDir dir;
    const std::string font = kFonts + "il_combo.fnt";
    // --text - writes the text section to standard output byte for byte, and the empty folder
    // shows that "-" is never taken as a file name.
    const TRun text = Cli({"extract", font, "--text", "-"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(Bytes(text.out.begin(), text.out.end()), TextSection(ReadBytes(font)));
    EXPECT_THAT(dir.Files(), IsEmpty());

    ASSERT_EQ(Cli({"extract", font, "--text", dir / "t.txt", "--pcx", dir / "p.pcx"}).status, 0);
    // --output is the long form of -o. The piped pack must equal the pack into f.fnt, and the
    // folder must then hold only t.txt, p.pcx and f.fnt.
    const TRun packed =
        Cli({"pack", "--text", dir / "t.txt", "--pcx", dir / "p.pcx", "--output", "-"});
    ASSERT_EQ(packed.status, 0) << packed.err;
    ASSERT_EQ(
        Cli({"pack", "--text", dir / "t.txt", "--pcx", dir / "p.pcx", "-o", dir / "f.fnt"}).status,
        0);
    EXPECT_EQ(Bytes(packed.out.begin(), packed.out.end()), ReadBytes(dir / "f.fnt"));
    EXPECT_EQ(dir.Files().size(), 3u) << "nothing left behind";

    // Output that does not arrive is an error, also where the command itself succeeded or
    // found something (check's 1 must not stand for findings nobody saw).
    for (const std::vector<std::string>& args : {std::vector<std::string>{"info", font},
                                                 {"check", kFonts + "jg.fnt"},
                                                 {"extract", font, "--pcx", "-"},
                                                 {"--help"}}) {
        // RunCli is called directly so standard output can be the failing stream. Every command
        // must turn the lost output into status 2 with this exact message, even check on jg.fnt,
        // which would give 1, and --help, which would give 0.
        SCOPED_TRACE(args[0]);
        FailingBuffer failing;
        std::ostream out(&failing);
        std::ostringstream err;
        EXPECT_EQ(cli::RunCli(args, out, err), 2);
        EXPECT_EQ(err.str(), "kalligon-cli: standard output: write error\n");
    }
}

TEST(CliFiles, JsonEscapesFileNameBytesThatAreNotUtf8) {
    ScratchDir dir;
    // Latin-1 bytes, a cut UTF-8 sequence, an overlong form, then valid UTF-8 and a quote.
    const std::string name = dir / "f\xE9\xFF-\xC3-\xC0\xAF-\xC3\xA9\"\x01.fnt";
    const Bytes bytes = ReadBytes(kFonts + "wins.fnt");
    WriteBytes(name, bytes);
    const TRun run = Cli({"info", "--json", name});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr(R"(f\u00e9\u00ff-\u00c3-\u00c0\u00af-)"
                                   "\xC3\xA9"
                                   R"(\"\u0001.fnt")"));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(run.out), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out;
    EXPECT_EQ(doc.object()["file"].toString(),
              QString::fromStdString(dir / "") +
                  QString::fromUtf8("f\u00e9\u00ff-\u00c3-\u00c0\u00af-\u00e9\"\x01.fnt"));
}

// ---------------------------------------------------------------------------------------------
// check

TEST(CliCheck, FixtureFontsFindingsPerFile) {
    // What the tool reports for each real font; the rest are clean.
    const std::map<std::string, std::vector<std::string>> expected = {
        {"jg", {"character \"]\" is mapped 2 times (entries 27, 61)"}},
        {"rush",
         {"definition line 4: Colors = 14 is not a multiple of 16: the engine rounds it up to 16 "
          "and makes banks of the "
          "top 16 colours (240 to 255), 15 of them"}},
        {"il_combo",
         {"definition line 4: Colors = 1 is not a multiple of 16: the engine rounds it up to 16 "
          "and makes banks of the "
          "top 16 colours (240 to 255), 15 of them",
          "definition line 8, character \"1\": uses colour 29, outside the banks' colours 240 to "
          "255, so it looks the same in every bank (11 characters in all: 1 2 3 4 5 6 7 8 ...)",
          "definition line 18, character \"h\": the game engine reads start 633, width 55; the "
          "editor reads start 630, width 63"}},
    };
    // Each fixture is checked on its own. One missing from expected must print nothing and give
    // status 0. The rest must print each finding on its own line, prefixed by the path and ": ",
    // and give 1. The error stream stays empty in both cases.
    for (const std::string& name : kFixtureFonts) {
        const std::string file = kFonts + name + ".fnt";
        const TRun run = Cli({"check", file});
        std::vector<std::string> want;
        if (const auto found = expected.find(name); found != expected.end()) {
            for (const std::string& finding : found->second) {
                want.push_back(file + ": " + finding);
            }
        }
        EXPECT_EQ(Lines(run.out), want) << name;
        EXPECT_EQ(run.status, want.empty() ? 0 : 1) << name;
        EXPECT_THAT(run.err, IsEmpty()) << name;
    }
}

TEST(CliCheck, ReportsEachKindOfFinding) {
    ScratchDir dir;
    const TBitmap strip = Strip(20, 4);
    const std::vector<std::string> def = {"[Def]", "Size = 4,4", "Spacing = 0,0", "Colors = 256",
                                          "Offset = 0,0"};
    const auto with = [&](std::vector<std::string> tail) {
        std::vector<std::string> lines = def;
        lines.insert(lines.end(), tail.begin(), tail.end());
        return lines;
    };
    struct Case {
        const char* name;
        TBitmap picture;
        std::vector<std::string> lines;
        std::vector<std::string> findings;
    };
    // In "outside", the unreadable start of "C x 3" is read as -1 by the editor and 0 by the
    // engine, which is reported as a disagreement. "D 20 0" starts at the picture's edge but gets
    // only the width-0 finding. In the fixed case, six 4-wide cells need 24 columns, so only F at
    // 20 lies outside. Findings keep the checker's order, not line order: Size's line-2 height
    // finding follows the line-5 Type finding.
    const std::vector<Case> cases = {
        {"clean variable",
         strip,
         with({"Type = Variable", "[Map]", "A 0 4", "a 0 4", "B 4 16"}),
         {}},
        {"clean fixed", strip, with({"Type = Fixed", "[Map]", "A", "B", "C", "D", "E"}), {}},
        {"outside",
         strip,
         with({"Type = Variable", "[Map]", "A 0 21", "B -1 2", "C x 3", "D 20 0"}),
         {"character 1 \"A\" (start 0, width 21) reaches outside the picture, which is 20 pixels "
          "wide",
          "character 2 \"B\" (start -1, width 2) reaches outside the picture, which is 20 pixels "
          "wide",
          "character 3 \"C\" (start -1, width 3) reaches outside the picture, which is 20 pixels "
          "wide",
          "definition line 9, character \"B\": the game engine reads start 0, width 2; the "
          "editor reads start -1, width 2",
          "definition line 10, character \"C\": the game engine reads start 0, width 3; the "
          "editor reads start -1, width 3",
          "definition line 11, character \"D\": width 0: the engine draws nothing and advances "
          "only Spacing x"}},
        {"fixed cells past the picture",
         strip,
         with({"Type = Fixed", "[Map]", "A", "B", "C", "D", "E", "F"}),
         {"character 6 \"F\" (start 20, width 4) reaches outside the picture, which is 20 pixels "
          "wide"}},
        {"overlap and duplicate",
         strip,
         with({"Type = Variable", "[Map]", "A 0 4", "B 2 4", "A 8 4", "C 6 0"}),
         {"character \"A\" is mapped 2 times (entries 1, 3)",
          "characters 1 \"A\" (start 0, width 4) and 2 \"B\" (start 2, width 4) overlap in "
          "columns 2 to 3",
          "definition line 11, character \"C\": width 0: the engine draws nothing and advances "
          "only Spacing x"}},
        {"definition lines",
         strip,
         {"[Def]", "Size = 4,x", "Spacing = 0,0", "Colors = 256 ; all", "Type = Fixd", "[Map]",
          "A"},
         {"definition line 2: 'x' is not a valid integer value",
          "definition line 5: the font type line 'Type = Fixd' names neither Fixed nor Variable; "
          "the font keeps the type it had",
          "definition line 2: Size height 0 differs from the picture's height 4: the engine "
          "draws every character the picture's full height, with row -1 on the baseline",
          "definition line 7, character \"A\": the game engine reads start 0, width 4; the "
          "editor reads start 0, width 0"}},
        {"no characters",
         strip,
         with({"Type = Variable", "[Map]"}),
         {"the definition text maps no characters"}},
        {"24-bit picture",
         Strip(20, 4, 24),
         with({"Type = Variable", "[Map]", "A 0 4"}),
         {"the picture has 24 bits per pixel; fonts need 8 (256 colours)"}},
        {"16-bit picture",
         Strip(20, 4, 16),
         with({"Type = Variable", "[Map]", "A 0 4"}),
         {"the picture cannot be shown: 16 bits per pixel in 1 plane(s) is not a depth the "
          "editor reads",
          "the picture has 16 bits per pixel; fonts need 8 (256 colours)"}},
        {"no picture",
         TBitmap(),
         with({"Type = Variable", "[Map]", "A 0 4"}),
         {"no picture: the image section is empty"}},
    };
    // All cases share font.fnt; each SaveFont replaces it, and expectations are prefixed with that
    // same path.
    for (const Case& c : cases) {
        const std::string file = dir / "font.fnt";
        SaveFont(file, c.picture, c.lines);
        const TRun run = Cli({"check", file});
        std::vector<std::string> want;
        for (const std::string& finding : c.findings) {
            want.push_back(file + ": " + finding);
        }
        EXPECT_EQ(Lines(run.out), want) << c.name;
        EXPECT_EQ(run.status, want.empty() ? 0 : 1) << c.name;
    }
}

// A picture whose header declares 65534 x 65535 pixels: more than can be had in memory. Both
// commands name the file; check reports it as a finding, info describes it. A picture whose
// lines are too short for its width is a finding of its own.
TEST(CliCheck, APictureTooLargeForMemoryIsAFinding) {
    ScratchDir dir;
    const std::string file = dir / "large.fnt";
    SaveFont(file, Strip(8, 2), {"[Def]", "Size = 8,2", "Type = Variable", "[Map]", "A 0 8"});
    Bytes bytes = ReadBytes(file);
    // pcx is the image section's offset from header field 16, and the PCX header fields are
    // patched relative to it.
    const std::size_t pcx = U32(bytes, 16);
    // With min 0 and max 0xFFFE (bytes FE FF, low byte first), each dimension declares 0xFFFE + 1
    // = 65535 pixels, since a PCX size is max - min + 1.
    for (const std::size_t at : {pcx + 4, pcx + 6}) {  // XMin, YMin
        bytes[at] = bytes[at + 1] = 0;
    }
    for (const std::size_t at : {pcx + 8, pcx + 10}) {  // XMax, YMax
        bytes[at] = 0xFE;
        bytes[at + 1] = 0xFF;
    }
    // The copy keeps the 8-byte lines of the 8-pixel strip for the short-lines case at the end.
    const Bytes shortLines = bytes;  // 65535 pixels a line, lines of 8 bytes
    // Width drops to 0xFFFD + 1 = 65534, and the PCX bytes-per-line field at 66 becomes 0xFFFE =
    // 65534. The lines are then long enough, and only the total size, about 4.3 billion bytes at 8
    // bits in one plane, is left to refuse.
    bytes[pcx + 8] = 0xFD;           // 65534 wide...
    bytes[pcx + 66] = 0xFE;          // ...in lines of 65534 bytes
    bytes[pcx + 67] = 0xFF;
    WriteBytes(file, bytes);

    const TRun check = Cli({"check", file});
    // check treats the size as a finding, with status 1 and an empty error stream, and --json
    // names its kind.
    EXPECT_EQ(check.status, 1) << check.err;
    EXPECT_THAT(check.err, IsEmpty());
    EXPECT_THAT(Lines(check.out),
                ::testing::Contains(file + ": the picture declares 65534 x 65535 pixels, more "
                                           "than can be held in memory: neither the editor nor "
                                           "the game can read it"));
    const TRun json = Cli({"check", "--json", file});
    EXPECT_THAT(json.out, HasSubstr("\"kind\": \"picture-too-large\""));

    // info succeeds on the same file and describes the picture as too large instead of failing.
    const TRun info = Cli({"info", file});
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_THAT(info.out, HasSubstr("file           " + file));
    EXPECT_THAT(info.out, HasSubstr("picture        65534 x 65535, 8 bits per pixel (8 x 1 "
                                    "plane), too large to be held in memory"));

    // 65535 pixels at 8 bits need 65535 bytes a line, but the line field still says 8. This gives
    // a separate finding from check and a matching description from info.
    WriteBytes(file, shortLines);
    const TRun refused = Cli({"check", file});
    EXPECT_EQ(refused.status, 1) << refused.err;
    EXPECT_THAT(
        Lines(refused.out),
        ::testing::Contains(file + ": the picture cannot be shown: its lines of 8 bytes are "
                                   "too short for 65535 pixels of 8 bits"));
    EXPECT_THAT(Cli({"info", file}).out,
                HasSubstr("65535 x 65535, 8 bits per pixel (8 x 1 plane), lines of 8 bytes too "
                          "short for its width"));
}

TEST(CliCheck, SectionsOutsideTheFile) {
    ScratchDir dir;
    const std::string good = dir / "good.fnt";
    SaveFont(good, Strip(8, 2), {"[Def]", "Type = Variable", "[Map]", "A 0 8"});
    const Bytes bytes = ReadBytes(good);
    const auto size = static_cast<std::uint32_t>(bytes.size());

    Bytes longImage = bytes;
    // The image section starts at 64, so adding 1000 to its size makes it run past the file's end.
    // The message gives that size and the file length.
    PutU32(longImage, 20, U32(bytes, 20) + 1000);  // PCXSize
    WriteBytes(dir / "image.fnt", longImage);
    Bytes farText = bytes;
    // The text offset equals the file length while the text size stays non-zero, so the text
    // cannot be read. The single line asserted below shows that check then reports no definition
    // findings.
    PutU32(farText, 24, size);  // TextOffset at the end, size unchanged
    WriteBytes(dir / "text.fnt", farText);

    const TRun image = Cli({"check", dir / "image.fnt"});
    EXPECT_EQ(image.status, 1);
    EXPECT_THAT(
        Lines(image.out),
        ElementsAre(dir / "image.fnt" + ": image section (offset 64, size " +
                    std::to_string(U32(bytes, 20) + 1000) + ") reaches past the end of the file (" +
                    std::to_string(size) + " bytes)"));
    const TRun text = Cli({"check", dir / "text.fnt"});
    EXPECT_EQ(text.status, 1);
    EXPECT_THAT(text.out, HasSubstr("text section (offset " + std::to_string(size)));
    EXPECT_EQ(Lines(text.out).size(), 1u) << "nothing is said about a text it cannot read";
}

TEST(CliCheck, UnreadableFilesAreErrorsAndTheOthersAreStillChecked) {
    ScratchDir dir;
    WriteText(dir / "short.fnt", "ElecbyteFnt");
    WriteText(dir / "other.fnt", std::string(100, 'x'));
    const TRun run = Cli({"check", dir / "missing.fnt", dir / "short.fnt", dir / "other.fnt",
                          kFonts + "jg.fnt", kFonts + "name1.fnt"});
    // Files are checked in the order given, and each unreadable one adds one error line. jg.fnt's
    // finding is still printed, and status 2 wins over 1.
    EXPECT_EQ(run.status, 2) << "an unreadable file outranks findings";
    const std::vector<std::string> errors = Lines(run.err);
    ASSERT_EQ(errors.size(), 3u) << run.err;
    EXPECT_THAT(errors[0], HasSubstr(dir / "missing.fnt"));
    EXPECT_EQ(errors[1], "kalligon-cli: " + dir / "short.fnt" +
                             ": not a font file (no \"ElecbyteFnt\" header)");
    EXPECT_THAT(errors[2], HasSubstr(dir / "other.fnt" + ": not a font file"));
    EXPECT_THAT(Lines(run.out), ElementsAre(HasSubstr("jg.fnt: character \"]\"")));

    // Two clean files give 0, and one finding among clean files gives 1.
    EXPECT_EQ(Cli({"check", kFonts + "name1.fnt", kFonts + "wins.fnt"}).status, 0);
    EXPECT_EQ(Cli({"check", kFonts + "name1.fnt", kFonts + "jg.fnt"}).status, 1);
}

TEST(CliCheck, JsonListsEveryFindingAsAnObject) {
    ScratchDir dir;
    // "[Def ]" with a space is not taken as [Def]. The only finding is engine-no-def for the whole
    // file, with line and character null (shown as "-"), and nothing is said about the map
    // entries.
    SaveFont(dir / "bad.fnt", Strip(20, 4),
             {"[Def ]", "Size = 4,4", "Type = Variable", "[Map]", "A 0 4", "AB 4 4"});
    const std::string clean = kFonts + "name1.fnt";
    const TRun run = Cli({"check", "--json", dir / "bad.fnt", clean});
    EXPECT_EQ(run.status, 1);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(run.out), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out;
    ASSERT_TRUE(doc.isArray());
    std::vector<std::string> seen;
    for (const QJsonValue& value : doc.array()) {
        const QJsonObject f = value.toObject();
        EXPECT_EQ(f["file"].toString().toStdString(), dir / "bad.fnt");
        seen.push_back(f["severity"].toString().toStdString() + " " +
                       f["kind"].toString().toStdString() + " " +
                       (f["line"].isNull() ? "-" : std::to_string(f["line"].toInt())) + " " +
                       (f["character"].isNull() ? "-" : f["character"].toString().toStdString()));
        EXPECT_FALSE(f["message"].toString().isEmpty());
    }
    EXPECT_THAT(seen, ElementsAre("error engine-no-def - -"));

    SaveFont(dir / "two.fnt", Strip(20, 4),
             {"[Def]", "Size = 4,4", "Colors = 256", "[Map]", "A 0 4", "AB 4 4"});
    const TRun two = Cli({"check", "--json", dir / "two.fnt"});
    EXPECT_THAT(two.out, HasSubstr("\"severity\": \"warning\", \"kind\": \"engine-first-byte\", "
                                   "\"line\": 6, \"character\": \"AB\""));
    // A clean file under --json prints an empty array and a newline, with status 0.
    const TRun none = Cli({"check", "--json", clean});
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, "[]\n");
}

// ---------------------------------------------------------------------------------------------
// render

// The colour index of the test strip (CliTestUtil's Strip) at a column and row.
int StripIndex(int x, int y) {
    // For example, StripIndex(4, 0) = 28 % 5 = 3 and StripIndex(0, 1) = 3 % 5 = 3. Values always
    // lie in 0 to 4.
    return (x * 7 + y * 3) % 5;
}

TEST(CliRender, DrawsAsTheEngineIntoAnIndexedPng) {
    ScratchDir dir;
    const std::string font = dir / "font.fnt";
    SaveFont(font, Strip(20, 4),
             {"[Def]", "Size = 4,4", "Spacing = 1,1", "Colors = 16", "Offset = 0,0",
              "Type = Variable", "[Map]", "A 0 4", "B 4 4", "C 8 2"});
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int width, height;
        std::function<int(int, int)> index;  // expected colour index at (x, y)
    };
    // "AB" is 4 + 1 + 4 = 9 columns wide. A copies strip columns 0 to 3, column 4 is the spacing
    // left at index 0, and B's cell, starting at strip column 4, lands at 5 to 8, hence
    // StripIndex(x - 1, y).
    const std::vector<Case> cases = {
        {"advance, spacing, transparent gap",
         {"AB"},
         9,
         4,
         [](int x, int y) { return x < 4    ? StripIndex(x, y)
                                   : x == 4 ? 0
                                            : StripIndex(x - 1, y); }},
        {"\\n starts a line, each aligned right on its own",
         {"A\\nC", "--align", "right"},
         4,
         9,
         [](int x, int y) {
             // Two 4-row lines with one row of spacing make 9 rows, and the width is the widest
             // line, A's 4. Row 4 is the gap. C is 2 wide and is pushed right to columns 2 and 3,
             // so column x shows strip column 8 + (x - 2) = x + 6 of row y - 5.
             if (y < 4) {
                 return StripIndex(x, y);
             }
             return y == 4 || x < 2 ? 0 : StripIndex(x + 6, y - 5);
         }},
        {"whole-number scale",
         {"A", "--scale", "2"},
         8,
         8,
         [](int x, int y) { return StripIndex(x / 2, y / 2); }},
        {"-- lets the text begin with a dash (unmapped: a space)",
         {"--", "-A"},
         9,
         4,
         [](int x, int y) { return x < 5 ? 0 : StripIndex(x - 5, y); }},
    };
    for (const Case& c : cases) {
        const std::string out = dir / "out.png";
        // The arguments start as render FONT -o OUT TEXT.... Unless the case begins with "--",
        // rotate moves the element at index 4, the text, to index 2, giving render FONT TEXT -o
        // OUT ... so the text follows the font. With "--", -o OUT must stay ahead of it.
        std::vector<std::string> args = {"render", font, "-o", out};
        args.insert(args.end(), c.args.begin(), c.args.end());
        if (c.args[0] != "--") {
            std::rotate(args.begin() + 2, args.begin() + 4, args.begin() + 5);
        }
        const TRun run = Cli(args);
        ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;
        // Qt must read the PNG back as Indexed8, so pixelIndex yields the drawn colour indices and
        // not colours.
        const QImage image(QString::fromStdString(out));
        ASSERT_EQ(image.format(), QImage::Format_Indexed8) << c.name;
        ASSERT_EQ(image.width(), c.width) << c.name;
        ASSERT_EQ(image.height(), c.height) << c.name;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                ASSERT_EQ(image.pixelIndex(x, y), c.index(x, y)) << c.name << " " << x << "," << y;
            }
        }
        // Bank 0 passes the palette through unchanged apart from index 0, which must be fully
        // transparent.
        EXPECT_EQ(qAlpha(image.color(0)), 0) << "colour 0 is transparent";
        EXPECT_EQ(image.color(3), qRgb(3, 252, 7));
        EXPECT_EQ(image.color(240), qRgb(240, 15, 7)) << "bank 0: the palette unchanged";
    }

    // With --bank 1, entry 239 keeps its bank-0 colour while entry 240 changes, so only the top
    // entries are swapped.
    const TRun bank = Cli({"render", font, "AB", "-o", dir / "bank.png", "--bank", "1"});
    ASSERT_EQ(bank.status, 0) << bank.err;
    const QImage banked(QString::fromStdString(dir / "bank.png"));
    EXPECT_EQ(banked.color(240), qRgb(224, 31, 7)) << "bank 1: the 16 colours below the top";
    EXPECT_EQ(banked.color(239), qRgb(239, 16, 7));
}

TEST(CliRender, Refusals) {
    ScratchDir dir;
    const std::string font = dir / "font.fnt";
    SaveFont(font, Strip(20, 4), {"[Def]", "Size = 4,4", "Colors = 16", "[Map]", "A 0 4"});
    SaveFont(dir / "nodef.fnt", Strip(20, 4), {"[Def ]", "Size = 4,4", "[Map]", "A 0 4"});
    SaveFont(dir / "deep.fnt", Strip(20, 4, 24), {"[Def]", "Size = 4,4", "[Map]", "A 0 4"});
    const std::string out = dir / "out.png";
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Colors = 16 gives this font 15 banks, so --bank 15 is one past the last. "[Def ]" is not
    // found as [Def], and an empty text is refused rather than written as an empty picture.
    const std::vector<Case> cases = {
        {{"render", font, "A"}, "render needs -o OUT.png"},
        {{"render", font, "-o", out}, "render takes a font file and a text"},
        {{"render", font, "A", "B", "-o", out}, "render takes a font file and a text"},
        {{"render", font, "A", "-o", out, "--align", "middle"}, "--align takes left, center"},
        {{"render", font, "A", "-o", out, "--scale", "0"}, "--scale takes a whole number"},
        {{"render", font, "A", "-o", out, "--scale", "2x"}, "--scale takes a whole number"},
        {{"render", font, "A", "-o", out, "--bank", "15"}, "0 to 14 (the font has 15 banks)"},
        {{"render", dir / "nodef.fnt", "A", "-o", out}, "finds no [Def] section"},
        {{"render", dir / "deep.fnt", "A", "-o", out}, "draws only 8-bit pictures"},
        {{"render", font, "", "-o", out}, "the text draws nothing"},
    };
    for (const Case& c : cases) {
        const TRun run = Cli(c.args);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_THAT(run.err, HasSubstr(c.message));
    }
    EXPECT_THAT(dir.Files(), ElementsAre("deep.fnt", "font.fnt", "nodef.fnt")) << "nothing written";
}

// The compression level a PNG file's pixel data was written at, as zlib records it (FLEVEL of
// the first IDAT chunk: 0 fastest, 1 fast, 2 default, 3 smallest); -1 without pixel data.
int PngCompressionLevel(const Bytes& png) {
    // PNG chunks follow the 8-byte signature. Each chunk is a 4-byte big-endian length, a 4-byte
    // type, the data and a 4-byte CRC, hence the step of 12 + length. The IDAT data opens with the
    // zlib header, whose second byte (FLG) keeps FLEVEL in its top two bits: 0x01 >> 6 is 0, and
    // 0x9C >> 6 is 2.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = static_cast<std::uint32_t>(png[at]) << 24 |
                                     static_cast<std::uint32_t>(png[at + 1]) << 16 |
                                     static_cast<std::uint32_t>(png[at + 2]) << 8 | png[at + 3];
        if (std::string(png.begin() + static_cast<std::ptrdiff_t>(at) + 4,
                        png.begin() + static_cast<std::ptrdiff_t>(at) + 8) == "IDAT" &&
            length >= 2) {
            return png[at + 9] >> 6;
        }
        at += std::size_t{12} + length;
    }
    return -1;
}

TEST(CliRender, TextFromAFileAndAFastPng) {
    ScratchDir dir;
    const std::string font = dir / "font.fnt";
    SaveFont(font, Strip(20, 4),
             {"[Def]", "Size = 4,4", "Spacing = 1,1", "Colors = 16", "Type = Variable", "[Map]",
              "A 0 4", "B 4 4", "C 8 2"});
    // On the command line, the two characters backslash-n break a line. given.png is the reference
    // the file-fed texts must match byte for byte.
    const TRun given = Cli({"render", font, "AB\\nC", "-o", dir / "given.png", "--align", "right"});
    ASSERT_EQ(given.status, 0) << given.err;
    const Bytes expected = ReadBytes(dir / "given.png");
    // Line breaks as a file has them; the break ending the last line draws nothing.
    for (const char* text : {"AB\nC", "AB\nC\n", "AB\r\nC\r\n"}) {
        WriteText(dir / "text.txt", text);
        const TRun run = Cli({"render", font, "--text-file", dir / "text.txt", "-o",
                              dir / "file.png", "--align", "right"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(ReadBytes(dir / "file.png"), expected)
            << ::testing::PrintToString(std::string(text));
    }
    // The two characters \n mean nothing special in a file; a blank last line is drawn.
    WriteText(dir / "text.txt", "A\\nB\n\n");
    ASSERT_EQ(Cli({"render", font, "--text-file", dir / "text.txt", "-o", dir / "raw.png"}).status,
              0);
    const QImage raw(QString::fromStdString(dir / "raw.png"));
    EXPECT_EQ(raw.height(), 9) << "two lines of 4 and the spacing";
    EXPECT_GT(raw.width(), 9) << "A, a backslash, n and B on one line";

    // The drawing is compressed at a fast level: a large text spends its time in zlib otherwise.
    EXPECT_LE(PngCompressionLevel(expected), 1);

    const std::string out = dir / "out.png";
    // A text argument together with --text-file is refused, and a missing text file is named.
    // Neither run may create out.png.
    const TRun both = Cli({"render", font, "A", "--text-file", dir / "text.txt", "-o", out});
    EXPECT_EQ(both.status, 2);
    EXPECT_THAT(both.err, HasSubstr("with --text-file, no text"));
    const TRun missing = Cli({"render", font, "--text-file", dir / "none.txt", "-o", out});
    EXPECT_EQ(missing.status, 2);
    EXPECT_THAT(missing.err, HasSubstr(dir / "none.txt"));
    EXPECT_FALSE(std::filesystem::exists(out));
}

// ---------------------------------------------------------------------------------------------
// slice

TEST(CliSlice, GivesTheGlyphsFoundToTheMapsCharacters) {
    ScratchDir dir;
    // Colours by column: 1 1 . 2 2 2 . . 3 . . .
    TBitmap picture(12, 2, 8);
    // Every palette entry is the same grey, so only the indices set the glyphs apart. Each marked
    // column gets one pixel, in row x % 2.
    picture.SetPalette(std::vector<TPaletteEntry>(256, TPaletteEntry{9, 9, 9}));
    for (const auto& [x, colour] :
         std::vector<std::pair<int, int>>{{0, 1}, {1, 1}, {3, 2}, {4, 2}, {5, 2}, {8, 3}}) {
        picture.SetPixelIndex(x, x % 2, static_cast<std::uint8_t>(colour));
    }
    const std::string font = dir / "font.fnt";
    SaveFont(font, picture, {"[Def]", "Size = 4,2", "Type = Fixed", "[Map]", "A", "B", "C"});
    struct Case {
        std::vector<std::string> options;
        std::string summary;
        std::vector<std::string> map;
    };
    // By default, any blank column splits glyphs: 0-1, 3-5 and 8, giving A 0 2, B 3 3 and C 8 1.
    // With --gap 2, the single blank column 2 no longer splits, so 0-5 is one 6-wide glyph and two
    // glyphs are found. C gets none and keeps its fixed cell, the third 4-wide one: start 8, width
    // 4.
    const std::vector<Case> cases = {
        {{}, "found 3 glyphs for 3 characters; 3 assigned", {"A 0 2", "B 3 3", "C 8 1"}},
        {{"--gap", "2"},
         "found 2 glyphs for 3 characters; 2 assigned",
         {"A 0 6", "B 8 1", "C 8 4"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"slice", font, "-o", dir / "out.fnt"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const TRun run = Cli(args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.summary + "\n");
        TFNT out;
        out.LoadFromFile(dir / "out.fnt");
        const std::vector<std::string>& lines = out.FDefinition.Lines();
        ASSERT_GE(lines.size(), 3u);
        // The map is the text's last three lines. The font is rewritten as Variable, and its
        // picture stays byte for byte.
        EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()), c.map);
        EXPECT_THAT(lines, ::testing::Contains("Type = Variable"));
        EXPECT_EQ(ImageSection(ReadBytes(dir / "out.fnt")), ImageSection(ReadBytes(font)))
            << "the picture stays as it was";
    }
    // slice without -o, or with --gap 0, is refused.
    EXPECT_EQ(Cli({"slice", font}).status, 2);
    EXPECT_EQ(Cli({"slice", font, "-o", dir / "x.fnt", "--gap", "0"}).status, 2);
}

// A [Def] value the editor cannot read: no command makes anything from the rest of the text
// (parameters of 0, comments dropped) as if the font had been read.
TEST(CliFiles, AnUnreadableDefinitionLineFailsEveryCommandThatReadsIt) {
    ScratchDir dir;
    const std::string font = dir / "font.fnt";
    SaveFont(font, Strip(12, 2),
             {"; made by hand", "[Def]", "Size = abc,7", "Spacing = 1,1", "Type = Variable",
              "[Map]", "A 0 4", "B 4 4"});
    // Even set with no options, which otherwise copies a font byte for byte, must refuse here.
    // Every command must name the line and leave only font.fnt in the folder.
    const std::vector<std::vector<std::string>> commands = {
        {"slice", font, "-o", dir / "out.fnt"},
        {"set", font, "--spacing", "2,2", "-o", dir / "out.fnt"},
        {"set", font, "-o", dir / "out.fnt"},
        {"info", font},
        {"info", "--json", font},
    };
    for (const std::vector<std::string>& args : commands) {
        const TRun run = Cli(args);
        EXPECT_EQ(run.status, 2) << args[0];
        EXPECT_THAT(run.err,
                    HasSubstr(font + ": definition line 3: 'abc' is not a valid integer value"))
            << args[0];
        EXPECT_EQ(dir.Files(), std::vector<std::string>{"font.fnt"}) << args[0];
    }
}

// ---------------------------------------------------------------------------------------------
// info

TEST(CliInfo, TextNamesHeaderSectionsPictureAndDefinition) {
    // The comment is whatever text the file's maker put in header bytes 32..63.
    const Bytes header = ReadBytes(kFonts + "il_combo.fnt");
    // info prints header bytes 32 to 63 up to the first NUL, or all 32 bytes when there is none.
    std::string comment(header.begin() + 32, header.begin() + 64);
    comment.resize(comment.find('\0') == std::string::npos ? comment.size() : comment.find('\0'));
    const TRun run = Cli({"info", kFonts + "il_combo.fnt"});
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.err, IsEmpty());
    // The numbers agree with each other: the image section runs from 72 to 72 + 17559 = 17631,
    // where the text starts, and 17631 + 191 = 17822, the file's length. Here the picture starts
    // at 72, not 64.
    EXPECT_THAT(Lines(run.out),
                ElementsAre("file           " + kFonts + "il_combo.fnt (17822 bytes)",
                            "signature      ElecbyteFnt", "version        00 01 00 00",
                            "comment        " + comment, "image section  offset 72, size 17559",
                            "text section   offset 17631, size 191",
                            "picture        720 x 80, 8 bits per pixel (8 x 1 plane)",
                            "size           63,80", "spacing        0,35", "colors         1",
                            "offset         0,0", "type           Fixed", "characters     11"));
}

TEST(CliInfo, JsonIsValidAndComplete) {
    for (const std::string& name : kFixtureFonts) {
        const std::string file = kFonts + name + ".fnt";
        const TRun run = Cli({"info", "--json", file});
        ASSERT_EQ(run.status, 0) << name;
        QJsonParseError error;
        const QJsonDocument doc =
            QJsonDocument::fromJson(QByteArray::fromStdString(run.out), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << name << ": " << run.out;
        const QJsonObject root = doc.object();
        EXPECT_EQ(root["file"].toString().toStdString(), file);
        const Bytes bytes = ReadBytes(file);
        // The sections are checked against the raw header fields at 16, 20, 24 and 28, and the
        // rest against the core's own reading of the file.
        EXPECT_EQ(root["fileSize"].toInteger(), static_cast<qint64>(bytes.size()));
        EXPECT_EQ(root["imageSection"]["offset"].toInteger(), U32(bytes, 16));
        EXPECT_EQ(root["imageSection"]["size"].toInteger(), U32(bytes, 20));
        EXPECT_EQ(root["textSection"]["offset"].toInteger(), U32(bytes, 24));
        EXPECT_EQ(root["textSection"]["size"].toInteger(), U32(bytes, 28));
        EXPECT_EQ(root["picture"]["bitsPerPixel"].toInt(), 8);
        EXPECT_TRUE(root["picture"]["shown"].toBool());

        TFNT font;
        font.LoadFromFile(file);
        const TBitmap picture = BitmapFromRaster(font.FPCX);
        EXPECT_EQ(root["picture"]["width"].toInt(), picture.Width());
        EXPECT_EQ(root["picture"]["height"].toInt(), picture.Height());
        TFontModel model;
        model.New();
        // If ParseDefinition throws EConvertError, the comparison goes on with whatever the model
        // held up to that point.
        try {
            model.ParseDefinition(font.FDefinition);
        } catch (const EConvertError&) {
        }
        EXPECT_EQ(root["characters"].toInt(), model.FChars.Count()) << name;
        EXPECT_EQ(root["parameters"]["size"].toArray()[0].toInt(), model.FCharWidth);
        EXPECT_EQ(root["parameters"]["colors"].toInt(), model.FColors);
        EXPECT_EQ(root["type"].toString(),
                  model.FFontType == TFontType::Fixed ? "Fixed" : "Variable");
    }
}

TEST(CliInfo, DamagedFontAndNonFont) {
    ScratchDir dir;
    const std::string file = dir / "font.fnt";
    SaveFont(file, Strip(8, 2), {"[Def]", "Size = 1,y", "[Map]"});
    Bytes bytes = ReadBytes(file);
    // An image size of 1 << 30 puts the section far past the file's end, so the JSON reports it as
    // not inside and the picture as null.
    PutU32(bytes, 20, 1u << 30);
    WriteBytes(file, bytes);
    const TRun run = Cli({"info", "--json", file});
    // The unreadable Size line makes info fail with status 2. It still prints the JSON, listing
    // the problem with its line and message.
    EXPECT_EQ(run.status, 2) << "the size line does not read";
    EXPECT_THAT(run.err, HasSubstr(file + ": definition line 2: 'y' is not a valid integer value"));
    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object();
    EXPECT_FALSE(root["imageSection"]["inside"].toBool());
    EXPECT_TRUE(root["picture"].isNull());
    EXPECT_EQ(root["problems"][0]["line"].toInt(), 2);
    EXPECT_EQ(root["problems"][0]["message"].toString(), "'y' is not a valid integer value");

    WriteText(dir / "x.fnt", "hello");
    // A file without the font header gives an error and no output at all.
    const TRun bad = Cli({"info", dir / "x.fnt"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_THAT(bad.err, HasSubstr(dir / "x.fnt: not a font file"));
    EXPECT_THAT(bad.out, IsEmpty());
}

// ---------------------------------------------------------------------------------------------
// extract and pack

TEST(CliExtract, SectionsExactlyAndThePictureAsIndexedPng) {
    ScratchDir dir;
    for (const std::string& name : kFixtureFonts) {
        const std::string font = kFonts + name + ".fnt";
        const TRun run = Cli({"extract", font, "--pcx", dir / "p.pcx", "--text", dir / "t.txt",
                              "--png", dir / "p.png"});
        ASSERT_EQ(run.status, 0) << run.err;
        const Bytes bytes = ReadBytes(font);
        // The PCX and text outputs must equal the sections byte for byte. The PNG must be indexed
        // with all 256 colours and match the decoded section pixel by pixel.
        EXPECT_EQ(ReadBytes(dir / "p.pcx"), ImageSection(bytes)) << name;
        EXPECT_EQ(ReadBytes(dir / "t.txt"), TextSection(bytes)) << name;

        const QImage png(QString::fromStdString(dir / "p.png"));
        EXPECT_EQ(png.format(), QImage::Format_Indexed8) << name;
        EXPECT_EQ(png.colorCount(), 256) << name;
        ExpectSameIndexedPicture(png, Decoded(ImageSection(bytes)));
    }
}

TEST(CliExtract, WritesNothingWhenAnyOutputCannotBeMade) {
    ScratchDir dir;
    // A font whose picture the reader does not show: the text and PCX could be written, the
    // PNG cannot, so none is.
    const std::string font = dir / "font.fnt";
    // A 32-bit strip cannot be shown, so the PNG cannot be made. The text and PCX, though
    // producible, must not be written either.
    SaveFont(font, Strip(4, 2, 32), {"[Def]"});
    const TRun run = Cli(
        {"extract", font, "--text", dir / "t.txt", "--pcx", dir / "p.pcx", "--png", dir / "p.png"});
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err, HasSubstr(font + ": the picture cannot be shown"));
    EXPECT_THAT(dir.Files(), ElementsAre("font.fnt"));

    // An existing output stays as it was.
    WriteText(dir / "t.txt", "keep");
    Bytes damaged = ReadBytes(font);
    // With a text size of 1 << 20 the text section cannot be read, and the existing t.txt must
    // keep its "keep".
    PutU32(damaged, 28, 1u << 20);  // TextSize past the end
    WriteBytes(font, damaged);
    EXPECT_EQ(Cli({"extract", font, "--text", dir / "t.txt"}).status, 2);
    EXPECT_EQ(ReadBytes(dir / "t.txt"), Bytes({'k', 'e', 'e', 'p'}));
}

// Every output can be produced, but one cannot be written (a folder that is not there, a folder
// in its place): wherever it stands among the others, no file changes and nothing goes to
// standard output.
TEST(CliExtract, WritesNothingWhenAnyOutputCannotBeWritten) {
    ScratchDir dir;
    const std::string font = kFonts + "name1.fnt";
    std::filesystem::create_directory(dir / "folder.png");
    struct Case {
        std::vector<std::string> outputs;
        std::string failing;
    };
    const std::string missing = dir / "nodir/c.png";
    // The unwritable output is placed first, last and in the middle, and one case sends another
    // output to standard output. Every case must leave a.txt with "old", print nothing, and leave
    // only a.txt and folder.png.
    const std::vector<Case> cases = {
        {{"--text", dir / "a.txt", "--pcx", dir / "b.pcx", "--png", missing}, missing},
        {{"--text", dir / "a.txt", "--png", missing, "--pcx", dir / "b.pcx"}, missing},
        {{"--png", missing, "--text", dir / "a.txt", "--pcx", "-"}, missing},
        {{"--text", "-", "--pcx", dir / "b.pcx", "--png", dir / "folder.png"}, dir / "folder.png"},
    };
    for (const Case& c : cases) {
        WriteText(dir / "a.txt", "old");  // an existing output stays as it was
        std::vector<std::string> args = {"extract", font};
        args.insert(args.end(), c.outputs.begin(), c.outputs.end());
        const TRun run = Cli(args);
        EXPECT_EQ(run.status, 2) << c.failing;
        EXPECT_THAT(run.err, HasSubstr(c.failing)) << c.failing;
        EXPECT_THAT(run.out, IsEmpty()) << c.failing;
        EXPECT_THAT(dir.Files(), ElementsAre("a.txt", "folder.png")) << c.failing;
        EXPECT_EQ(ReadBytes(dir / "a.txt"), Bytes({'o', 'l', 'd'})) << c.failing;
    }
    // The same outputs, all writable, are all written.
    const TRun run =
        Cli({"extract", font, "--text", dir / "a.txt", "--pcx", "-", "--png", dir / "c.png"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Bytes(run.out.begin(), run.out.end()), ImageSection(ReadBytes(font)));
    EXPECT_EQ(ReadBytes(dir / "a.txt"), TextSection(ReadBytes(font)));
    EXPECT_THAT(dir.Files(), ElementsAre("a.txt", "c.png", "folder.png"));
}

TEST(CliPack, ExtractThenPackKeepsPictureAndText) {
    ScratchDir dir;
    for (const std::string& name : kFixtureFonts) {
        const std::string font = kFonts + name + ".fnt";
        ASSERT_EQ(Cli({"extract", font, "--pcx", dir / "p.pcx", "--text", dir / "t.txt"}).status,
                  0);
        const TRun run =
            Cli({"pack", "--text", dir / "t.txt", "--pcx", dir / "p.pcx", "-o", dir / "f.fnt"});
        ASSERT_EQ(run.status, 0) << run.err;

        const Bytes original = ReadBytes(font);
        const Bytes packed = ReadBytes(dir / "f.fnt");
        // The packed sections must equal the extracted ones, laid out with the image at 64, the
        // text right after it and nothing after the text.
        EXPECT_EQ(ImageSection(packed), ImageSection(original)) << name;
        EXPECT_EQ(TextSection(packed), TextSection(original)) << name;
        // As the editor writes it: image at 64, text right after it, nothing after the text.
        EXPECT_EQ(U32(packed, 16), 64u);
        EXPECT_EQ(U32(packed, 24), 64u + U32(packed, 20));
        EXPECT_EQ(packed.size(), 64u + U32(packed, 20) + U32(packed, 28));

        // Loading and saving with the core gives the same file.
        TFNT core;
        core.LoadFromFile(dir / "f.fnt");
        // Saving the font loaded by TFNT must reproduce the packed file byte for byte, so the tool
        // and the editor write the same layout.
        core.SaveToFile(dir / "g.fnt");
        EXPECT_EQ(ReadBytes(dir / "g.fnt"), packed) << name;
    }
}

TEST(CliPack, TheTextIsKeptByteForByte) {
    ScratchDir dir;
    // LF, lone CR, CRLF and a missing final break must all come through pack unchanged.
    WriteText(dir / "t.txt", "[Def]\nType = Variable\r[Map]\r\nA 0 4");
    // The picture is made by convert first, so pack gets an ordinary PCX.
    ASSERT_EQ(Cli({"convert", kPictures + "icon-8x1.pcx", dir / "p.pcx"}).status, 0);
    ASSERT_EQ(
        Cli({"pack", "--text", dir / "t.txt", "--pcx", dir / "p.pcx", "--output", dir / "f.fnt"})
            .status,
        0);
    const Bytes text = TextSection(ReadBytes(dir / "f.fnt"));
    EXPECT_EQ(std::string(text.begin(), text.end()), "[Def]\nType = Variable\r[Map]\r\nA 0 4");
}

TEST(CliPack, ImageIsEncodedWithItsDepthAndPalette) {
    ScratchDir dir;
    WriteText(dir / "t.txt", "[Def]\r\n[Map]\r\n");
    // An indexed PNG: the font's picture gets the same indices and colours.
    QImage indexed(13, 3, QImage::Format_Indexed8);
    QList<QRgb> colors;
    for (int i = 0; i < 256; ++i) {
        // The upper half all black: only the indices tell those pixels apart.
        colors.append(i < 128 ? qRgb(i, (i * 5) & 255, 255 - i) : qRgb(0, 0, 0));
    }
    indexed.setColorTable(colors);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 13; ++x) {
            // For example (12 * 31 + 2 * 7) % 256 = 386 - 256 = 130, an index in the black half,
            // so only indices can show that the pixel came through right.
            indexed.setPixel(x, y, static_cast<uint>((x * 31 + y * 7) % 256));
        }
    }
    ASSERT_TRUE(indexed.save(QString::fromStdString(dir / "i.png")));
    // A GIF goes through the same way; a 24-bit BMP becomes 8 bits, its top-left colour index 0.
    QImage rgb(5, 2, QImage::Format_RGB32);
    rgb.fill(qRgb(10, 20, 30));
    rgb.setPixel(4, 1, qRgb(200, 100, 0));
    ASSERT_TRUE(rgb.save(QString::fromStdString(dir / "c.bmp")));
    // The GIF comes from the project's own encoder and holds the same indices and palette as the
    // indexed PNG.
    WriteBytes(dir / "g.gif", EncodeGif(BitmapFromQImage(indexed)));

    struct Case {
        std::string image;
        int bits;
        TBitmap expected;
    };
    const std::vector<Case> cases = {{"i.png", 8, BitmapFromQImage(indexed)},
                                     {"c.bmp", 8, PaletteBitmapFromQImage(rgb)},
                                     {"g.gif", 8, BitmapFromQImage(indexed)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        const TRun run =
            Cli({"pack", "--text", dir / "t.txt", "--image", dir / c.image, "-o", dir / "f.fnt"});
        ASSERT_EQ(run.status, 0) << run.err;
        TFNT font;
        font.LoadFromFile(dir / "f.fnt");
        ASSERT_FALSE(font.FPCX.Empty());
        EXPECT_EQ(font.FPCX.BitCount(), c.bits);
        // (Qt itself hands a GIF over as 32-bit colour; the import keeps its indices.)
        const TBitmap stored = BitmapFromRaster(font.FPCX);
        // Every packed picture must be 8 bits, with the same raster bytes and palette as the
        // expected bitmap.
        EXPECT_EQ(stored.Bits(), c.expected.Bits());
        EXPECT_EQ(stored.Palette(), ColorTable(c.expected));
    }
    EXPECT_EQ(PaletteBitmapFromQImage(rgb).Palette(),
              (std::vector<TPaletteEntry>{{10, 20, 30}, {200, 100, 0}}));
}

TEST(CliPack, RefusesWhatTheEditorCouldNotShowAndKeepsTheOldFont) {
    ScratchDir dir;
    WriteText(dir / "t.txt", "[Def]\r\n");
    // f.fnt holds "old" and must still hold exactly that after every refused pack.
    WriteText(dir / "f.fnt", "old");
    WriteText(dir / "broken.png", "not a png");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // These are a 2-bit CGA picture the editor cannot show, a text posing as PCX, a broken PNG, a
    // PCX given to --image (pointed to --pcx instead) and a missing file, which must be named.
    const std::vector<Case> cases = {
        {{"--pcx", kPictures + "cga-2x1.pcx"},
         kPictures + "cga-2x1.pcx: the picture cannot be shown (2 bits per pixel in 1 plane(s))"},
        {{"--pcx", dir / "t.txt"}, dir / "t.txt: not a PCX picture"},
        {{"--image", dir / "broken.png"}, dir / "broken.png: cannot read the picture"},
        {{"--image", kPictures + "mono-1x1.pcx"}, "use --pcx for a PCX picture"},
        {{"--image", dir / "missing.png"}, dir / "missing.png"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"pack", "--text", dir / "t.txt", "-o", dir / "f.fnt"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const TRun run = Cli(args);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_THAT(run.err, HasSubstr(c.message));
        EXPECT_EQ(ReadBytes(dir / "f.fnt"), Bytes({'o', 'l', 'd'}));
    }
    const TRun missingText = Cli({"pack", "--text", dir / "none.txt", "--pcx",
                                  kPictures + "icon-8x1.pcx", "-o", dir / "f.fnt"});
    EXPECT_EQ(missingText.status, 2);
    EXPECT_THAT(missingText.err, HasSubstr(dir / "none.txt"));
}

// ---------------------------------------------------------------------------------------------
// convert and the picture formats

TEST(CliConvert, EveryShownFixtureThroughEveryFormat) {
    ScratchDir dir;
    struct Case {
        std::string fixture;
        int bits;  // as decoded
    };
    const std::vector<Case> cases = {
        {"mono-1x1.pcx", 1}, {"indexed4-4x1.pcx", 4}, {"ega16-1x4.pcx", 4},
        {"icon-8x1.pcx", 8}, {"rgb-8x3.pcx", 24},
    };
    for (const Case& c : cases) {
        const TBitmap source = Decoded(ReadBytes(kPictures + c.fixture));
        ASSERT_EQ(source.BitCount(), c.bits) << c.fixture;
        // Each fixture goes to PNG, BMP, GIF and PCX. The PCX must come back with the same raster
        // and palette. The others are read back through ReadBitmap, and all are finally turned
        // back into PCX with the same colours.
        for (const std::string ext : {"png", "bmp", "gif", "pcx"}) {
            SCOPED_TRACE(c.fixture + " -> " + ext);
            const std::string out = dir / (c.fixture + "." + ext);
            const TRun run = Cli({"convert", kPictures + c.fixture, out});
            // The 24-bit fixture cannot become a GIF: the output is named in the error and not
            // created.
            if (ext == std::string("gif") && c.bits > 8) {
                // This photo has more colours than a GIF holds: refused, nothing written.
                EXPECT_EQ(run.status, 2);
                EXPECT_THAT(run.err, HasSubstr(out + ": the picture has more than 256 colours"));
                EXPECT_FALSE(std::filesystem::exists(out));
                continue;
            }
            ASSERT_EQ(run.status, 0) << run.err;
            if (ext == "pcx") {
                // Our own encoder: the same raster and palette back.
                const TBitmap back = Decoded(ReadBytes(out));
                EXPECT_EQ(back.Bits(), source.Bits());
                EXPECT_EQ(back.Palette(), source.Palette());
                continue;
            }
            const Bytes bytes = ReadBytes(out);
            const TBitmap read = ReadBitmap(QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                                       static_cast<qsizetype>(bytes.size())),
                                            nullptr);
            ASSERT_FALSE(read.Empty());
            if (c.bits <= 8) {
                // Indexed, with the picture's colours (Qt has no 4-bit format: 8 bits).
                EXPECT_EQ(read.BitCount(), c.bits == 1 && ext != std::string("gif") ? 1 : 8);
                ExpectSameIndexedPicture(QImageFromBitmap(read), source);
            } else {
                // The 24-bit fixture has no palette to compare, so its raster bytes must match
                // exactly.
                EXPECT_EQ(read.Bits(), source.Bits());
            }
            // And back to PCX through the encoder: the same colours in every pixel.
            ASSERT_EQ(Cli({"convert", out, dir / "back.pcx"}).status, 0);
            ExpectSameColors(Decoded(ReadBytes(dir / "back.pcx")), source);
        }
    }
}

// --8bit: a colour picture comes out with a palette in every format, GIF included (this photo
// has more colours than a GIF holds); pictures that have a palette are not touched.
TEST(CliConvert, EightBitGivesEveryPictureAPalette) {
    ScratchDir dir;
    const TBitmap photo = Decoded(ReadBytes(kPictures + "rgb-8x3.pcx"));
    ASSERT_EQ(photo.BitCount(), 24);
    TColourReduction reduction = TColourReduction::Kept;
    // The expected picture comes from the same reduction, which must report that it quantised,
    // since the photo has too many colours to keep.
    const TBitmap expected = PaletteBitmapFromQImage(QImageFromBitmap(photo), &reduction);
    EXPECT_EQ(reduction, TColourReduction::Quantised);
    for (const std::string ext : {"pcx", "png", "gif"}) {
        SCOPED_TRACE(ext);
        const std::string out = dir / ("photo." + ext);
        const TRun run = Cli({"convert", "--8bit", kPictures + "rgb-8x3.pcx", out});
        ASSERT_EQ(run.status, 0) << run.err;
        const Bytes bytes = ReadBytes(out);
        const TBitmap read =
            ext == "pcx" ? Decoded(bytes)
                         : ReadBitmap(QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<qsizetype>(bytes.size())),
                                      nullptr);
        ASSERT_EQ(read.BitCount(), 8);
        ExpectSameColors(read, expected);
        // Every format must give the same 8-bit indices and colours as that reduction.
        EXPECT_EQ(read.Bits(), expected.Bits());
    }
    const std::string icon = dir / "icon.pcx";
    ASSERT_EQ(Cli({"convert", "--8bit", kPictures + "indexed4-4x1.pcx", icon}).status, 0);
    // A picture that already has a palette keeps its depth under --8bit: the 4-bit fixture stays 4
    // bits.
    EXPECT_EQ(Decoded(ReadBytes(icon)).BitCount(), 4);
}

TEST(CliConvert, Errors) {
    ScratchDir dir;
    // 136 bytes declaring 7797 x 11261 at 24 bits with lines of 0 bytes: refused at once, before
    // any of its 250 MiB is obtained.
    ScratchDir inputs;
    const std::string shortLines = inputs / "short-lines.pcx";
    WriteBytes(shortLines, ReadBytes(std::string(KALLIGON_TEST_DATA) +
                                     "/../fuzz/regressions/pcx/slow-bytesperline-0-7797x11261x24"));
    struct Case {
        std::string in, out, message;
    };
    // Input problems name the input, and the missing folder names the output. 7797 pixels at 8
    // bits cannot fit in lines of 0 bytes.
    const std::vector<Case> cases = {
        {shortLines, dir / "a.png",
         "the picture cannot be shown: its lines of 0 bytes are too short for 7797 pixels of 8 "
         "bits"},
        {kPictures + "cga-2x1.pcx", dir / "a.png",
         kPictures + "cga-2x1.pcx: the picture cannot be shown (2 bits per pixel in 1 plane(s))"},
        {kPictures + "rgba-8x4.pcx", dir / "a.png", "(8 bits per pixel in 4 plane(s))"},
        {kPictures + "icondoc-1x3.pcx", dir / "a.gif", "cannot be shown"},
        {dir / "missing.png", dir / "a.pcx", dir / "missing.png"},
        {kPictures + "icon-8x1.pcx", dir / "no/such/folder/a.png", dir / "no/such/folder/a.png"},
    };
    for (const Case& c : cases) {
        const TRun run = Cli({"convert", c.in, c.out});
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_THAT(run.err, HasSubstr(c.message));
    }
    // No case may leave any output behind.
    EXPECT_THAT(dir.Files(), IsEmpty());
}

}  // namespace
}  // namespace kalligon::testing
