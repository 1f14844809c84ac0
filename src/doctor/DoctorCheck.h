#pragma once
// The font doctor's one check of a definition text against a picture, shared by the files that
// make its findings: FontDoctor.cpp runs it and finds what is wrong with the picture,
// EditorFindings.cpp what the editor's reading says, EngineFindings.cpp what the game engine's
// reading says; PictureTables.cpp holds the tables of the picture's pixels it asks.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "doctor/EditorReading.h"
#include "doctor/FontDoctor.h"
#include "engine/EngineFont.h"

namespace kalligon::engine {

// For every glyph cell, the first pixel a row-by-row scan of the cell meets whose colour lies
// from 1 to `lowest` - 1. Made from a picture's tables in one step per column, whatever the
// picture's height; a segment tree over the columns answers a cell in O(log width).
class TOutsideColours {
public:
    TOutsideColours(const TPictureTables& tables, std::int32_t lowest);

    // That pixel's colour, or -1 when the cell has none.
    int First(TEngineGlyph glyph) const;

private:
    static constexpr std::uint64_t kNone = ~std::uint64_t{0};

    std::pair<std::size_t, std::size_t> Columns(TEngineGlyph glyph) const;

    std::size_t FWidth;
    std::vector<std::uint8_t> FColours;  // the colour of each column's first such pixel
    std::vector<std::uint64_t> FTree;    // leaves at FWidth + column: row * FWidth + column
};

class TCheck {
public:
    // `tables`: where the tables of picture.Pixels are kept between checks; made there when a
    // finding needs them and the tables there are of another picture.
    TCheck(std::string_view text, const TPictureFacts& picture,
           std::optional<TPictureTables>& tables);

    // The findings about the picture alone.
    std::vector<TFinding> PictureOnly();
    // Every finding: the picture's, the editor's reading's, then the engine's by line.
    std::vector<TFinding> Run();

private:
    void Add(std::string_view id, int line, std::string glyph = {},
             std::vector<std::string> values = {});
    // A finding about a line only: its number is the first value.
    void AddLine(std::string_view id, int line, std::string glyph = {},
                 std::vector<std::string> values = {});
    // A finding about one character of a map line: its line and the quoted character first.
    void AddChar(std::string_view id, int line, const std::string& glyph,
                 std::vector<std::string> values = {});

    // FontDoctor.cpp
    void PictureFindings();
    // EditorFindings.cpp
    void EditorFindings();
    int EntryLine(int entry) const;
    void Overlaps();
    // EngineFindings.cpp
    void EngineSections();
    void EngineParameters();
    bool HangsBelowBaseline() const;
    void EngineMap();
    void MapLineGlyph(const TMapLine& line);
    void BankColours(const std::unordered_map<std::int32_t, const TMapLine*>& lastOfCode);
    std::string_view LineAt(int index);
    void EngineAgainstEditor();
    void EngineOutside(int number, const std::string& glyph, TEngineGlyph engine);

    std::string_view FText;
    TPictureFacts FPicture;
    std::optional<TPictureTables>& FTables;
    TDefinition FEditor;
    TEngineFont FEngine;
    std::vector<bool> FInside;
    TEngineLineCursor FEngineLines{FText};
    bool FMapLost = false;
    std::vector<TFinding> FFindings;
};

}  // namespace kalligon::engine
