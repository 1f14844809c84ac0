/*
 * Runs the font checks. TCheck reads the definition text both as the editor reads it and as the
 * game engine reads it, then gathers picture, editor and engine findings in that order.
 * TFontDoctor hands its own picture tables to each check, and ForgetPicture drops them.
 * DiagnoseFile first checks that the file's image and text sections lie inside the file, then
 * checks only what can be read. PictureFactsOfBytes takes the picture's size and depth from its
 * PCX header alone.
 */
#include "doctor/FontDoctor.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <span>
#include <utility>

#include "doctor/DoctorCheck.h"
#include "pcx/Pcx.h"

namespace kalligon::engine {

// Both readings are made from the text parameter, not from FText, so they do not depend on the
// order in which the members are declared.
TCheck::TCheck(std::string_view text, const TPictureFacts& picture,
               std::optional<TPictureTables>& tables)
    : FText(text),
      FPicture(picture),
      FTables(tables),
      FEditor(ReadDefinition(text)),
      FEngine(ReadEngineFont(text)) {}

// Used when no text can be read: only the picture is judged.
std::vector<TFinding> TCheck::PictureOnly() {
    PictureFindings();
    return std::move(FFindings);
}

std::vector<TFinding> TCheck::Run() {
    PictureFindings();
    EditorFindings();
    const std::size_t engineFrom = FFindings.size();
    EngineSections();
    EngineParameters();
    EngineMap();
    EngineAgainstEditor();
    std::stable_sort(FFindings.begin() + static_cast<std::ptrdiff_t>(engineFrom), FFindings.end(),
                     [](const TFinding& a, const TFinding& b) { return a.Line < b.Line; });
    return std::move(FFindings);
}

void TCheck::Add(std::string_view id, int line, std::string glyph,
                 std::vector<std::string> values) {
    FFindings.push_back(MakeFinding(id, line, std::move(glyph), std::move(values)));
}
// A finding about a line only: its number is the first value.
void TCheck::AddLine(std::string_view id, int line, std::string glyph,
                     std::vector<std::string> values) {
    values.insert(values.begin(), std::to_string(line));
    Add(id, line, std::move(glyph), std::move(values));
}
// A finding about one character of a map line: its line and the quoted character first.
void TCheck::AddChar(std::string_view id, int line, const std::string& glyph,
                     std::vector<std::string> values) {
    // The character goes into Glyph as written and into the values quoted.
    values.insert(values.begin(), {std::to_string(line), QuoteGlyph(glyph)});
    Add(id, line, glyph, std::move(values));
}

void TCheck::PictureFindings() {
    const TPictureFacts& p = FPicture;
    // Unknown gives no finding. A missing, non-PCX or oversized picture gives exactly one finding
    // and ends the picture's checks.
    switch (p.State) {
        case TPictureState::Unknown:
            return;
        case TPictureState::None:
            Add("no-picture", 0);
            return;
        case TPictureState::NotPCX:
            Add("not-pcx", 0);
            return;
        case TPictureState::TooLarge:
            Add("picture-too-large", 0, {}, {std::to_string(p.Width), std::to_string(p.Height)});
            return;
        case TPictureState::PCX:
            break;
    }
    // A plane line too short for the width is refused whatever the depth.
    const std::int64_t lineBytes = (std::max<std::int64_t>(p.Width, 0) * p.BitsPerPixel + 7) / 8;
    if (!p.Shown && p.Width >= 0 && p.BytesPerLine < lineBytes) {
        Add("picture-short-lines", 0, {},
            {std::to_string(p.BytesPerLine), std::to_string(p.Width),
             std::to_string(p.BitsPerPixel)});
    } else if (!p.Shown) {
        Add("picture-not-shown", 0, {}, {std::to_string(p.BitsPerPixel), std::to_string(p.Planes)});
    }
    // The depth is bits per plane times planes: 8 bits in 1 plane passes, while 1 bit in 4 planes
    // gives 4 and a finding.
    const std::int32_t bits = p.BitsPerPixel * p.Planes;
    if (bits != 8) {
        Add("picture-not-8-bit", 0, {}, {std::to_string(bits)});
    }
}

std::vector<TFinding> TFontDoctor::Check(std::string_view text, const TPictureFacts& picture) {
    return TCheck(text, picture, FTables).Run();
}

// The next check that needs the tables builds them anew.
void TFontDoctor::ForgetPicture() {
    FTables.reset();
}

// A new doctor is made on each call, so no tables are kept between calls.
std::vector<TFinding> DiagnoseDefinition(std::string_view text, const TPictureFacts& picture) {
    return TFontDoctor().Check(text, picture);
}

std::vector<TFinding> DiagnoseFile(const TFileFacts& file, std::string_view text,
                                   const TPictureFacts& picture) {
    std::vector<TFinding> findings;
    const auto outside = [&](const char* id, const TSectionFacts& section) {
        if (!section.Inside) {
            findings.push_back(
                MakeFinding(id, 0, {},
                            {std::to_string(section.Offset), std::to_string(section.Size),
                             std::to_string(file.Size)}));
        }
    };
    outside("section-outside-image", file.Image);
    outside("section-outside-text", file.Text);
    // A picture whose section lies outside the file is not known; a text outside is not read.
    TPictureFacts known = picture;
    if (!file.Image.Inside) {
        known = TPictureFacts{};
    }
    if (file.Text.Inside) {
        std::vector<TFinding> more = DiagnoseDefinition(text, known);
        findings.insert(findings.end(), std::make_move_iterator(more.begin()),
                        std::make_move_iterator(more.end()));
    } else {
        // With no text to read, only the picture is checked, with tables of its own that end with
        // the call.
        std::optional<TPictureTables> none;
        std::vector<TFinding> more = TCheck({}, known, none).PictureOnly();
        findings.insert(findings.end(), std::make_move_iterator(more.begin()),
                        std::make_move_iterator(more.end()));
    }
    return findings;
}

TPictureFacts PictureFactsOfBytes(const std::uint8_t* bytes, std::size_t size) {
    TPictureFacts facts;
    // Size 0 means no picture; fewer bytes than a PCX header, or a wrong first byte, means not
    // PCX. Shown is left as TPictureFacts has it, and PictureFactsOf sets it.
    if (size == 0) {
        facts.State = TPictureState::None;
        return facts;
    }
    if (size < kPCXHeaderSize || bytes[0] != kPCXManufacturer) {
        facts.State = TPictureState::NotPCX;
        return facts;
    }
    // Reads the little-endian 16-bit word at a header offset.
    const auto word = [&](std::size_t at) {
        return static_cast<std::int32_t>(bytes[at] | bytes[at + 1] << 8);
    };
    facts.State = TPictureState::PCX;
    facts.BitsPerPixel = bytes[3];
    facts.Planes = bytes[65];
    facts.BytesPerLine = word(66);
    // The reader's rule: 32-bit differences of the unsigned words, at their absolute size.
    facts.Width = std::abs(word(8) - word(4) + 1);
    facts.Height = std::abs(word(10) - word(6) + 1);
    return facts;
}

TPictureFacts PictureFactsOf(const TPCX& pcx) {
    // The header tells them all: edited pixels need not be encoded for it.
    const std::span<const std::uint8_t> header = pcx.HeaderBytes();
    TPictureFacts facts = PictureFactsOfBytes(header.data(), header.size());
    // Shown follows whether the picture holds pixels, not what the header says.
    facts.Shown = !pcx.Empty();
    return facts;
}

}  // namespace kalligon::engine
