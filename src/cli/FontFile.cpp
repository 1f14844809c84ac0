#include "cli/FontFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

#include "platform/Convert.h"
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

std::string Lower(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return s;
}

std::string TrimBlanks(const std::string& s) {
    std::size_t first = 0;
    std::size_t last = s.size();
    while (first < last && static_cast<unsigned char>(s[first]) <= 32) {
        ++first;
    }
    while (last > first && static_cast<unsigned char>(s[last - 1]) <= 32) {
        --last;
    }
    return s.substr(first, last - first);
}

// Number of leading lines of `lines` whose parse raises; the parse is monotone in the prefix
// (a prefix that holds the failing line fails), so a binary search finds the line.
int FailingLine(const TStringList& lines) {
    int good = 0;  // a prefix of this many lines parses
    int bad = lines.Count();
    while (bad - good > 1) {
        const int middle = good + (bad - good) / 2;
        TStringList prefix;
        for (int i = 0; i < middle; ++i) {
            prefix.Add(lines[i]);
        }
        TFontModel probe;
        try {
            probe.ParseDefinition(prefix);
            good = middle;
        } catch (const EConvertError&) {
            bad = middle;
        }
    }
    return bad - 1;  // 0-based index of the failing line
}

std::string Range(std::int64_t start, std::int64_t width) {
    return "start " + std::to_string(start) + ", width " + std::to_string(width);
}

}  // namespace

TFontFile::TFontFile(const std::string& fileName) : FFileName(fileName) {
    TMemoryStream stream;
    stream.LoadFromFile(fileName);
    FBytes = stream.Bytes();
    if (FBytes.size() < kFntHeaderSize ||
        std::memcmp(FBytes.data(), kFntSignature, sizeof kFntSignature) != 0) {
        throw Exception(fileName + ": not a font file (no \"ElecbyteFnt\" header)");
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

TDefinition ReadDefinition(const std::string& textBytes) {
    TDefinition result;
    TStringList lines;
    lines.SetText(textBytes);
    std::vector<int> lineNumbers(static_cast<std::size_t>(lines.Count()));
    for (std::size_t i = 0; i < lineNumbers.size(); ++i) {
        lineNumbers[i] = static_cast<int>(i) + 1;
    }
    for (;;) {
        TFontModel model;
        model.New();
        try {
            model.ParseDefinition(lines);
            result.Model = std::move(model);
            break;
        } catch (const EConvertError& e) {
            const int bad = FailingLine(lines);
            result.Problems.push_back(
                {lineNumbers[static_cast<std::size_t>(bad)], Printable(e.what())});
            lines.Delete(bad);
            lineNumbers.erase(lineNumbers.begin() + bad);
        }
    }

    // A Type line that names neither type leaves the type as it was: read the text once more
    // from the other type and see whether the result still depends on the starting point.
    TFontModel other;
    other.New();
    other.FFontType = TFontType::Variable;
    other.ParseDefinition(lines);
    if (other.FFontType != result.Model.FFontType) {
        for (int i = 0; i < lines.Count(); ++i) {
            const std::string k = RemoveSpaces(Lower(TrimBlanks(lines[i])));
            if (k.rfind("type", 0) == 0) {
                result.Problems.push_back(
                    {lineNumbers[static_cast<std::size_t>(i)],
                     "the font type line '" + Printable(TrimBlanks(lines[i])) +
                         "' names neither Fixed nor Variable; the font keeps the type it had"});
            }
        }
    }
    std::sort(
        result.Problems.begin(), result.Problems.end(),
        [](const TDefinitionProblem& a, const TDefinitionProblem& b) { return a.Line < b.Line; });
    return result;
}

std::string Printable(const std::string& bytes) {
    std::string printable;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127) {
            static const char* hex = "0123456789ABCDEF";
            printable += "\\x";
            printable += hex[byte >> 4];
            printable += hex[byte & 15];
        } else {
            printable += c;
        }
    }
    return Windows1252ToUtf8(printable);
}

std::string QuoteGlyph(const std::string& glyph) {
    return "\"" + Printable(glyph) + "\"";
}

std::vector<std::string> CheckFont(const TFontFile& font) {
    std::vector<std::string> findings;
    const auto outside = [&](const char* what, const TSection& s) {
        findings.push_back(std::string(what) + " section (offset " + std::to_string(s.Offset) +
                           ", size " + std::to_string(s.Size) +
                           ") reaches past the end of the file (" +
                           std::to_string(font.FileSize()) + " bytes)");
    };
    if (!font.Image().Inside) {
        outside("image", font.Image());
    }
    if (!font.Text().Inside) {
        outside("text", font.Text());
    }

    // The picture.
    std::int64_t pictureWidth = -1;  // unknown
    if (font.Image().Inside) {
        const std::vector<std::uint8_t> bytes = font.ImageBytes();
        const TPictureInfo picture = DescribePicture(bytes);
        if (bytes.empty()) {
            findings.push_back("no picture: the image section is empty");
        } else if (!picture.IsPCX) {
            findings.push_back("the image section is not a PCX picture");
        } else {
            const std::int32_t bits = picture.BitsPerPixel * picture.Planes;
            if (!picture.Shown) {
                findings.push_back(
                    "the picture cannot be shown: " + std::to_string(picture.BitsPerPixel) +
                    " bits per pixel in " + std::to_string(picture.Planes) +
                    " plane(s) is not a depth the editor reads");
            }
            if (bits != 8) {
                findings.push_back("the picture has " + std::to_string(bits) +
                                   " bits per pixel; fonts need 8 (256 colours)");
            }
            pictureWidth = picture.Width;
        }
    }

    // The definition text.
    if (!font.Text().Inside) {
        return findings;
    }
    const TDefinition definition = ReadDefinition(font.TextBytes());
    for (const TDefinitionProblem& problem : definition.Problems) {
        findings.push_back("definition line " + std::to_string(problem.Line) + ": " +
                           problem.Message);
    }
    const TFontModel& model = definition.Model;
    const int count = model.FChars.Count();
    if (count == 0) {
        findings.push_back("the definition text maps no characters");
    }

    // Characters against the picture, and against each other.
    std::map<std::string, std::vector<int>> byGlyph;
    std::vector<bool> inside(static_cast<std::size_t>(count), true);
    for (int i = 0; i < count; ++i) {
        byGlyph[model.FChars[i].Glyph].push_back(i);
        const TCharCell cell = model.CharCell(i);
        if (cell.Start < 0 || cell.Width < 0 ||
            (pictureWidth >= 0 && cell.Start + cell.Width > pictureWidth)) {
            inside[static_cast<std::size_t>(i)] = false;
        }
        if (pictureWidth >= 0 && !inside[static_cast<std::size_t>(i)]) {
            findings.push_back(
                "character " + std::to_string(i + 1) + " " + QuoteGlyph(model.FChars[i].Glyph) +
                " (" + Range(cell.Start, cell.Width) + ") reaches outside the picture, which is " +
                std::to_string(pictureWidth) + " pixels wide");
        }
    }
    for (const auto& [glyph, entries] : byGlyph) {
        if (entries.size() < 2) {
            continue;
        }
        std::string list;
        for (const int i : entries) {
            list += (list.empty() ? "" : ", ") + std::to_string(i + 1);
        }
        findings.push_back("character " + QuoteGlyph(glyph) + " is mapped " +
                           std::to_string(entries.size()) + " times (entries " + list + ")");
    }
    // Cells that share some but not all of their columns. Two entries with the very same cell
    // draw the same picture on purpose (a lower-case letter shown as its capital) and are fine;
    // cells already reported as outside the picture are left out.
    for (int i = 0; i < count; ++i) {
        const TCharCell a = model.CharCell(i);
        for (int j = i + 1; j < count; ++j) {
            const TCharCell b = model.CharCell(j);
            if (!inside[static_cast<std::size_t>(i)] || !inside[static_cast<std::size_t>(j)] ||
                a.Width == 0 || b.Width == 0 || (a.Start == b.Start && a.Width == b.Width)) {
                continue;
            }
            const std::int64_t from = std::max(a.Start, b.Start);
            const std::int64_t to = std::min(a.Start + a.Width, b.Start + b.Width);
            if (from < to) {
                findings.push_back("characters " + std::to_string(i + 1) + " " +
                                   QuoteGlyph(model.FChars[i].Glyph) + " (" +
                                   Range(a.Start, a.Width) + ") and " + std::to_string(j + 1) +
                                   " " + QuoteGlyph(model.FChars[j].Glyph) + " (" +
                                   Range(b.Start, b.Width) + ") overlap in columns " +
                                   std::to_string(from) + " to " + std::to_string(to - 1));
            }
        }
    }
    return findings;
}

}  // namespace kalligon::cli
