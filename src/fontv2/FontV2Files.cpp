/*
 * Reads and writes version-2 fonts as files. Import reads the .def, checks it, and reads the SFF
 * file its File names, taken relative to the definition's directory. It then builds the version-2
 * font and converts it into a new version-1 font. Export reads a version-1 definition and converts
 * it with its picture. It saves the sprite file and then the definition, each through
 * SaveFileAtomically.
 */
#include "fontv2/FontV2Files.h"

#include <filesystem>
#include <span>
#include <utility>

#include "engine/EngineDraw.h"
#include "engine/EngineFont.h"
#include "fontv2/ConvertV2.h"
#include "platform/FileSystem.h"
#include "platform/Streams.h"
#include "platform/Text.h"
#include "sff/Sff.h"

namespace kalligon::fontv2 {

namespace {

// Reads the whole file into one buffer sized from the stream's length.
std::vector<std::uint8_t> ReadWholeFile(const std::string& fileName) {
    TFileStream file(fileName, TFileMode::OpenRead);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.Size()));
    file.ReadBuffer(bytes.data(), bytes.size());
    return bytes;
}

// Runs `work`; an error other than a file's own (which names its file) is said of `file`.
template <class F>
auto AboutFile(const std::string& file, F&& work) -> decltype(work()) {
    // File stream errors and ETrueTypeV2 already name their file, so they pass on unchanged.
    // ETrueTypeV2 is caught before std::exception because it is also an EFontV2Error and would
    // otherwise be wrapped a second time. Anything else is rethrown as an EFontV2Error prefixed
    // with the file.
    try {
        return work();
    } catch (const EFileStreamError&) {
        throw;
    } catch (const ETrueTypeV2&) {
        throw;
    } catch (const std::exception& error) {
        throw EFontV2Error(file + ": " + error.what());
    }
}

}  // namespace

bool IsDefinitionFile(const std::string& fileName) {
    return LowerAscii(std::filesystem::path(fileName).extension().string()) == ".def";
}

std::unique_ptr<TFNT> ImportFontV2File(const std::string& defFile,
                                       std::vector<std::string>& notes) {
    const std::vector<std::uint8_t> text = ReadWholeFile(defFile);
    engine::TEngineFont def = engine::ReadEngineFontV2(
        std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
    // MakeFontV2 checks the same conditions, but checking here means a TrueType font raises
    // ETrueTypeV2 and each message names the definition, all before the sprite file is read.
    if (!def.HasDef) {
        throw EFontV2Error(defFile + ": no [Def] section");
    }
    if (def.Type == "truetype") {
        throw ETrueTypeV2(defFile + ": a TrueType font, not a bitmap font");
    }
    if (def.File.empty()) {
        throw EFontV2Error(defFile + ": the [Def] section names no File");
    }
    // The sprite file lies beside the definition.
    const std::string sffFile =
        (std::filesystem::path(defFile).parent_path() / std::filesystem::path(def.File)).string();
    const std::vector<std::uint8_t> sffBytes = ReadWholeFile(sffFile);
    const sff::TSffFile sprites = AboutFile(sffFile, [&] { return sff::ReadSff(sffBytes); });
    // def is moved into MakeFontV2 and not used after this.
    const TFontV2 font = AboutFile(defFile, [&] { return MakeFontV2(std::move(def), sprites); });
    auto made = std::make_unique<TFNT>();
    AboutFile(defFile, [&] { ImportFontV2(font, *made, notes); });
    return made;
}

std::vector<std::string> ExportFontV2File(std::string_view definitionText, const TImage& picture,
                                          const std::string& defFile) {
    const std::filesystem::path defPath(defFile);
    const std::string name = defPath.stem().string();
    // The sprite file is written beside defFile with the same stem, while the definition names it
    // as "NAME.sff" with no directory, so the two files must stay together.
    const std::string sffFile = std::filesystem::path(defPath).replace_extension(".sff").string();
    const engine::TEngineFont reading = engine::ReadEngineFont(definitionText);
    const TExportedV2 exported =
        ExportFontV2(reading, engine::EnginePictureFromRaster(picture), name, name + ".sff");
    const auto write = [](const std::string& file, const void* data, std::size_t size) {
        SaveFileAtomically(file, [&](TStream& stream) { stream.WriteBuffer(data, size); });
    };
    // The sprite file goes first, so if its write throws, the definition is not written.
    write(sffFile, exported.Sprites.data(), exported.Sprites.size());
    write(defFile, exported.Definition.data(), exported.Definition.size());
    return exported.Notes;
}

}  // namespace kalligon::fontv2
