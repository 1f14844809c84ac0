#pragma once
// Version-2 fonts as files: a .def and the SFF file its File names, read into a version-1 font,
// and a version-1 font written as NAME.def and NAME.sff. What the editor's Open and Export as
// FNT v2 do; the messages are kalligon-cli's, each naming the file it is about.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "document/Fnt.h"
#include "fontv2/FontV2.h"
#include "raster/Image.h"

namespace kalligon::fontv2 {

// A definition whose Type is truetype: the game draws it with an outline font, so there are no
// glyphs to import. The message names the file.
class ETrueTypeV2 : public EFontV2Error {
public:
    using EFontV2Error::EFontV2Error;
};

// Whether `fileName` ends in ".def" (any case): the name of a version-2 font's definition.
bool IsDefinitionFile(const std::string& fileName);

// Reads the definition `defFile` and the SFF file its File names (beside it) and makes of them
// a version-1 font (ImportFontV2), `notes` receiving what it draws otherwise. Raises
// EFOpenError for a file that cannot be read, ETrueTypeV2 for a TrueType font, and
// EFontV2Error "<file>: <reason>" for a definition without [Def] or File, a damaged sprite file
// or a font no version-1 font can hold.
std::unique_ptr<TFNT> ImportFontV2File(const std::string& defFile, std::vector<std::string>& notes);

// Writes the font of `definitionText` (a version-1 definition, lines with their breaks) and
// `picture` (its decoded picture) as `defFile` ("NAME.def") and "NAME.sff" beside it
// (ExportFontV2), the sprite file first, each whole or not at all. Raises EFontV2Error for a
// font the game would not draw (no [Def], no 8-bit picture), EFCreateError or EWriteError
// naming the file that could not be written. Returns the notes of the conversion.
std::vector<std::string> ExportFontV2File(std::string_view definitionText, const TImage& picture,
                                          const std::string& defFile);

}  // namespace kalligon::fontv2
