/*
 * Builds, once per run, the table of every language key the interface asks for, and answers text
 * requests against it. BuildKeys joins the fixed keys above with the kDefKeys label keys, the
 * history step names and the font doctor's finding messages. LanguageKeys keeps that table in a
 * function-local static, and KeyIndex maps each key's view to its row there. TLanguageTexts::Read
 * asks a language file for the keys in table order and keeps the ones it finds; Text returns the
 * file's text, else the row's built-in or fallback text. Keys asked for that the table lacks are
 * gathered in one process-wide set, guarded by a mutex, for UnregisteredKeys.
 */
#include "ui/LanguageTexts.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "doctor/FontDoctor.h"
#include "document/DefinitionKeys.h"
#include "i18n/Languages.h"
#include "ui/EditCommands.h"

namespace kalligon {

namespace {

// The keys with fixed texts, grouped by who asks for them.
const TLanguageKey kFixedKeys[] = {
    // The window: the overwrite question, its toolbar hints and messages.
    {"zOverwrite", ""},
    {"zAtention", ""},
    {"zExists", ""},
    {"zFile", ""},
    {"zZoom", ""},
    {"zNew", ""},
    {"zOpen", ""},
    {"zSave", ""},
    {"zSaveAs", ""},
    {"zAdd", ""},
    {"zDel", ""},
    {"zClear", ""},
    {"zOpenImg", ""},
    {"zSaveImg", ""},
    {"zText", ""},
    {"zAbout", ""},
    {"zInsert", "Insert a character before the selected one (Insert)"},
    {"zFit", "Show the whole height of the picture"},
    {"zUndo", "Undo"},
    {"zRedo", "Redo"},
    {"zSaveChanges", "Save changes to %1?"},
    {"zUntitled", "(untitled)"},
    {"zSaveNoPicture", "The font has no picture yet: open an image before saving it."},
    {"zAllPictures", "All pictures"},
    {"zOpenFontTitle", "Open Font", "Abrir Fonte"},
    {"zSaveFontTitle", "Save Font", "Salvar Fonte"},
    {"zOpenImgTitle", "Open Image", "Abrir PCX"},
    {"zSaveImgTitle", "Save Image as PCX", "Salvar PCX"},
    {"zRecentMissing", "%1 is no longer there; it was removed from the recent files."},
    {"zSaveButton", "Save"},
    {"zDiscard", "Discard"},
    {"zPreview", "Preview"},
    {"zFindings", "Findings"},
    {"zSlice", "Slice: find the glyphs in the picture and propose them as the characters' places"},
    {"zSliceNot8Bit", "Slicing reads 8-bit pictures only: open the image again to make it 8-bit."},
    {"zImg8Bit", "The image had no palette: it was made 8-bit (256 colours), as the game needs."},
    {"zImgWidened", "The image was made 8-bit with its own colours, as the game needs."},
    {"zQtTranslation", ""},
    {"zUnexpectedError", "Unexpected error"},
    {"zCannotOpen", "Cannot open file \"%1\". %2"},
    {"zCannotCreate", "Cannot create file \"%1\". %2"},
    {"zNotAFont", "%1 is not a MUGEN font file (.fnt)"},
    {"zCannotReadImg", "Cannot read image \"%1\". %2"},
    {"zDepthNotShown",
     "The picture cannot be shown: its depth is not supported (PCX of 1, 4, 8 or 24 bits per "
     "pixel)."},
    {"zPixelIndex", "index %1"},
    {"zNotAPicture", "This file is not a picture Kalligon can read (PCX, PNG, BMP or GIF)."},
    // The question which colour becomes the transparent one (its OK and Cancel: "OK", "Cancel").
    {"zBgTitle", "Transparent colour"},
    {"zBgQuestion",
     "The picture is made 8-bit. Which colour becomes index 0, the one the game leaves "
     "transparent?"},
    {"zBgTopLeft", "The top-left pixel's colour"},
    {"zBgOwn", "The picture's own transparency"},
    {"zBgPicked", "This colour:"},
    {"zBgPick", "Pick..."},
    // The menu bar.
    {"zMenuFile", "&File"},
    {"zMenuEdit", "&Edit"},
    {"zMenuView", "&View"},
    {"zMenuFont", "F&ont"},
    {"zMenuHelp", "&Help"},
    {"zMenuNew", "&New"},
    {"zMenuOpen", "&Open..."},
    {"zMenuRecent", "Open &Recent"},
    {"zMenuSave", "&Save"},
    {"zMenuSaveAs", "Save &As..."},
    {"zMenuOpenImg", "Open &Image..."},
    {"zMenuSaveImg", "Save Imag&e as PCX..."},
    {"zMenuQuit", "&Quit"},
    {"zMenuText", "Definition &Text..."},
    {"zMenuAdd", "&Add Character"},
    {"zMenuInsert", "&Insert Character"},
    {"zMenuDelete", "&Delete Character"},
    {"zMenuClear", "&Clear Characters"},
    {"zMenuSlice", "&Slice..."},
    {"zMenuZoomIn", "Zoom &In"},
    {"zMenuZoomOut", "Zoom &Out"},
    {"zMenuFit", "&Fit Height"},
    {"zMenuAbout", "&About Kalligon"},
    {"zClearRecent", "&Clear List"},
    {"zMenuEightBit", "Make Picture &8-bit..."},
    {"zMenuEncoding", "Glyph Name &Encoding"},
    {"zMenuCp1252", "&Windows-1252 (Western)"},
    {"zMenuShiftJis", "&Shift-JIS (Japanese)"},
    // The definitions panel.
    {"zDef", ""},    // its key captions come from the [Def] key table
    {"zWidth", ""},  // also the position group's
    {"zHeight", ""},
    {"zFixed", ""},
    {"zVariable", ""},
    // The position group and the character grid.
    {"zCharPos", ""},
    {"zStartPixel", ""},
    {"zChars", ""},
    // The definition text dialog and the About box (the text dialog's title is zText, the About
    // box's zAbout).
    {"zOK", ""},
    {"zCancel", ""},
    {"zMadeBy", ""},
    {"zFind", "&Find:"},
    // The preview.
    {"zSample", "Text:"},
    {"zBank", "Bank:"},
    {"zAlign", "Align:"},
    {"zScale", "Scale:"},
    {"zBackground", "Background:"},
    {"zLeft", "Left"},
    {"zCentre", "Centre"},
    {"zRight", "Right"},
    {"zCheckerboard", "Checkerboard"},
    {"zBlack", "Black"},
    {"zWhite", "White"},
    {"zGrey", "Grey"},
    {"zNoDefSection", "The game finds no [Def] section in this font and stops."},
    {"zOnly8Bit", "The game draws only 8-bit pictures."},
    // The findings panel (its messages follow from the doctor's table).
    {"zNoFindings", "no findings: the game shows this font as the editor does"},
    // The slicing bar (its Cancel: "zCancel").
    {"zSliceFound", "Slicing: %1 glyphs found for %2 characters."},
    {"zSliceGap", "Gap:"},
    {"zApply", "Apply"},
    // The pixel tools: their bar, their hints and their entries in the Edit menu.
    {"zToolPointer",
     "Pointer: select characters and drag the marker; Shift+drag its edge to widen or narrow the "
     "cell (V)"},
    {"zToolPencil", "Pencil (B)"},
    {"zToolEraser", "Eraser: colour 0, the transparent one (E)"},
    {"zToolLine", "Line (L)"},
    {"zToolRectangle", "Rectangle (R)"},
    {"zToolFill", "Fill (G)"},
    {"zToolPicker", "Colour picker: the colour clicked becomes the drawing colour (I)"},
    {"zToolSelect", "Selection: drag to select, drag the selection to move it (M)"},
    {"zMenuCutPixels", "C&ut Pixels"},
    {"zMenuCopyPixels", "&Copy Pixels"},
    {"zMenuPastePixels", "&Paste Pixels"},
    {"zMenuDeletePixels", "De&lete Pixels"},
    {"zMenuFlipHorizontal", "Flip &Horizontally"},
    {"zMenuFlipVertical", "Flip &Vertically"},
    {"zDrawNot8Bit", "To draw on the picture, make it 8-bit (Font menu)."},
    {"zDrawingColour", "Colour %1"},
    // The Strip menu and its dialog (its OK and Cancel: Qt's).
    {"zMenuStrip", "S&trip"},
    {"zMenuInsertColumns", "&Insert Columns..."},
    {"zMenuDeleteColumns", "&Delete Columns..."},
    {"zMenuAddWithCell", "&Add Character with Cell..."},
    {"zMenuDeleteWithCell", "Delete Character with its &Columns"},
    {"zMenuWidenRight", "Widen Cell at the &Right"},
    {"zMenuNarrowRight", "Narrow Cell at the Ri&ght"},
    {"zMenuWidenLeft", "Widen Cell at the &Left"},
    {"zMenuNarrowLeft", "Narrow Cell at the L&eft"},
    {"zMenuShiftLeft", "Move Pixels Left"},
    {"zMenuShiftRight", "Move Pixels Right"},
    {"zMenuShiftUp", "Move Pixels Up"},
    {"zMenuShiftDown", "Move Pixels Down"},
    {"zStripInsertTitle", "Insert Columns"},
    {"zStripDeleteTitle", "Delete Columns"},
    {"zStripAddTitle", "Add Character with Cell"},
    {"zStripAt", "Before column:"},
    {"zStripFirst", "First column:"},
    {"zStripCount", "Columns:"},
    {"zStripGlyph", "Character:"},
    {"zStripWidth", "Width:"},
    {"zStripPlace", "Place:"},
    {"zStripEnd", "At the end of the strip"},
    {"zStripAfter", "After the selected character"},
    {"zStripSource", "Picture:"},
    {"zStripEmpty", "Empty"},
    {"zStripClipboard", "From the clipboard"},
    {"zStripFromFile", "From a file..."},
    {"zStripNoClipboard", "The clipboard holds no picture."},
    {"zStripFileTitle", "Open Glyph Picture"},
    // The palette panel, its menu, its dialogs and messages.
    {"zMenuPalette", "&Palette"},
    {"zMenuLoadPalette", "&Load Palette..."},
    {"zMenuSavePalette", "&Save Palette..."},
    {"zMenuPaletteFrom", "Palette &from Font or PCX..."},
    {"zMenuRecolour", "&Recolour..."},
    {"zMenuAddBank", "Add &Bank..."},
    {"zMenuShowPalette", "Show Palette &Panel"},
    {"zPaletteDock", "Palette"},
    {"zLoadPaletteTitle", "Load Palette"},
    {"zSavePaletteTitle", "Save Palette"},
    {"zPaletteFromTitle", "Palette from Font or PCX"},
    {"zPaletteFiles", "Palette files"},
    {"zActFiles", "Adobe colour table"},
    {"zJascFiles", "JASC palette"},
    {"zGimpFiles", "GIMP palette"},
    {"zFontsAndPcx", "Fonts and PCX pictures"},
    {"zEditColourTitle", "Colour %1"},
    {"zBaseColourTitle", "Base colour of bank %1"},
    {"zRampTooShort",
     "Select at least three colours: the ramp runs from the first selected colour to the last."},
    {"zNoFreeBank",
     "Every bank above 0 already has colours of its own: select a bank's colours and make a ramp "
     "to change them."},
    {"zOneBank",
     "The font has one bank only (Colors = %1): lower Colors to make room for more banks."},
    {"zNoClipboardColours", "The clipboard holds no colours (one #RRGGBB a line)."},
    {"zRecolourTitle", "Recolour"},
    {"zRecolourMapping", "&Mapping (FROM=TO):"},
    {"zRecolourHint",
     "The pixels of each palette index FROM take the index TO: an index (5=9), a range onto a "
     "range of the same length (5-9=241-245) or onto one index (5-9=0); several separated by "
     "commas. The palette stays as it is."},
    {"zRecolourWhole", "&Whole picture"},
    {"zRecolourChar", "&Selected character %1 only"},
    {"zFixBankColours", "Fix: Move the Glyph Colours into the Banks' Colours..."},
    {"zNothingToFix", "No glyph uses a colour outside the banks' colours."},
    {"zPalRamp", "Ramp"},
    {"zPalRampHint",
     "Fill the selected colours with a ramp from the first selected colour to the last "
     "(Shift+click or drag to select)"},
    {"zPalCopy", "Copy"},
    {"zPalPaste", "Paste"},
    {"zPalAddBank", "Add bank..."},
    {"zPalAddBankHint",
     "Give the next bank without colours a ramp shaded as bank 0, from a base colour"},
    {"zPalBanks", "Banks (Colors = %1): %2, each swapping colours %3 to 255"},
    {"zPalNoBanks", "Banks: none, the game finds no [Def] section"},
    {"zPalIndex", "Index %1: %2, %3, %4"},
    {"zPalRange", "Indices %1 to %2"},
    {"zPalTransparent", "(transparent)"},
    {"zPalNot8Bit", "The palette belongs to 8-bit pictures only."},
    // New from Font, Export as FNT v2 and the version-2 fonts Open reads.
    {"zMenuNewFromFont", "New from &Font..."},
    {"zMenuExportV2", "Export as FNT &v2..."},
    {"zNewFromFont", "New from Font"},
    {"zNfFamily", "Installed font:"},
    {"zNfFile", "Font file:"},
    {"zNfFontFileTitle", "Open Font File"},
    {"zNfSize", "Size (pixels):"},
    {"zNfChars", "Characters:"},
    {"zNfType", "Type:"},
    {"zNfAntiAlias", "Anti-aliased"},
    {"zNfColour", "Colour:"},
    {"zNfGradient", "Gradient"},
    {"zNfOutline", "Outline:"},
    {"zNfShadow", "Shadow:"},
    {"zNfColors", "Colors:"},
    {"zNfSpacing", "Spacing"},
    {"zNfBanks", "Banks:"},
    {"zNfAuto", "auto"},
    {"zNfRegular", "Regular"},
    {"zNfBold", "Bold"},
    {"zNfItalic", "Italic"},
    {"zNfBoldItalic", "Bold Italic"},
    {"zNfAscii", "ASCII"},
    {"zNfLatin1", "Latin-1"},
    {"zNfText", "These characters:"},
    {"zNfFromFont", "Those of a font:"},
    {"zNfBadColour", "%1 takes a colour #rrggbb, not '%2'"},
    {"zNfMissing", "warning: %1 has no glyph for %2 character(s), left out: %3"},
    {"zExportV2Title", "Export as FNT v2"},
    {"zV2ExportNotes", "%1 was written. What the version-2 font does not keep: %2"},
    {"zV2ImportNotes", "%1 was read in. Where the font draws otherwise: %2"},
    {"zV2TrueType",
     "%1 is a TrueType font: the game draws it from an outline font, so it has no glyphs to "
     "edit. Use File > New from Font... to make a font of that outline font."},
};

std::vector<TLanguageKey> BuildKeys() {
    // The fixed keys come first and keep their order. KeyIndex keeps the first row it meets for a
    // key, so a fixed key wins over any later row with the same name.
    std::vector<TLanguageKey> keys(std::begin(kFixedKeys), std::end(kFixedKeys));
    // Each kDefKeys label is added with an empty fallback. Unlike the step names below, these are
    // not checked for duplicates.
    for (const TDefKeyInfo& info : kDefKeys) {
        keys.push_back({info.LabelKey, ""});
    }
    // A step key is added only if no row so far has it. The scan is linear over the rows built up
    // to this point, and when several kinds share a name, the first kind's English text is kept.
    for (const TStepNameText& step : kStepNameTexts) {
        // Kinds may share a name (the two numbers of a pair).
        const bool listed = std::any_of(keys.begin(), keys.end(), [&step](const TLanguageKey& key) {
            return key.Key == step.Key;
        });
        if (!listed) {
            keys.push_back({step.Key, step.English});
        }
    }
    // The doctor's keys are made from its table; they live as long as the program.
    static const std::vector<std::string> findingKeys = [] {
        std::vector<std::string> made;
        for (const engine::TFindingText& text : engine::FindingTexts()) {
            // For example, a finding whose Id is "x" gets the key "zFinding.x".
            made.push_back("zFinding." + std::string(text.Id));
        }
        return made;
    }();
    // This pairs the i-th made key with the i-th FindingTexts entry, so it relies on
    // FindingTexts() giving the same entries in the same order on every call.
    for (std::size_t i = 0; i < findingKeys.size(); ++i) {
        keys.push_back({findingKeys[i], engine::FindingTexts()[i].English});
    }
    return keys;
}

const std::unordered_map<std::string_view, const TLanguageKey*>& KeyIndex() {
    // The index is built on the first call. Its pointers aim into the static LanguageKeys vector,
    // which is never changed after it is built, so they stay valid. Lookups by string_view need no
    // allocation.
    static const std::unordered_map<std::string_view, const TLanguageKey*> index = [] {
        std::unordered_map<std::string_view, const TLanguageKey*> made;
        for (const TLanguageKey& key : LanguageKeys()) {
            // emplace leaves an existing entry as it is, so a repeated key always finds its first
            // row.
            made.emplace(key.Key, &key);
        }
        return made;
    }();
    return index;
}

// This mutex guards every read and write of the Unregistered set. Text is const and may be called
// from anywhere, yet it still writes to that shared set.
std::mutex& UnregisteredMutex() {
    static std::mutex mutex;
    return mutex;
}

std::set<std::string>& Unregistered() {
    // Being a std::set, it keeps each unknown key once and hands them back sorted.
    static std::set<std::string> keys;
    return keys;
}

}  // namespace

const std::vector<TLanguageKey>& LanguageKeys() {
    // The table is built on the first call. C++ makes the initialisation of a function-local
    // static thread-safe, so concurrent first callers still build it only once.
    static const std::vector<TLanguageKey> keys = BuildKeys();
    return keys;
}

TLanguageTexts TLanguageTexts::Read(const std::string& fileName) {
    // The key views come in table order. ReadLanguageValues is expected to answer with one
    // optional per key at the same index, which the loop below reads as values[i].
    std::vector<std::string_view> keys;
    for (const TLanguageKey& key : LanguageKeys()) {
        keys.push_back(key.Key);
    }
    const std::vector<std::optional<std::string>> values = ReadLanguageValues(fileName, keys);
    TLanguageTexts texts;
    // This flag is set even when the file yields no value at all. From then on, Text uses each
    // row's Fallback rather than its BuiltIn text, as the header promises for a missing file.
    texts.FFromFile = true;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Keys the file lacks are left out of FValues, so Text's fallback applies to them.
        if (values[i]) {
            texts.FValues.emplace(std::string(keys[i]), QString::fromStdString(*values[i]));
        }
    }
    return texts;
}

QString TLanguageTexts::Text(std::string_view key) const {
    const auto& index = KeyIndex();
    const auto found = index.find(key);
    // An unknown key is recorded for UnregisteredKeys and gives an empty text; it never reaches
    // the fallback logic.
    if (found == index.end()) {
        const std::lock_guard<std::mutex> lock(UnregisteredMutex());
        Unregistered().emplace(key);
        return {};
    }
    const TLanguageKey& row = *found->second;
    // Example: zOpenFontTitle reads "Abrir Fonte" before any file is read, and "Open Font" once a
    // file without that key has been read. A row with no BuiltIn value uses Fallback in both
    // cases.
    const std::string_view fallback =
        !FFromFile && row.BuiltIn.has_value() ? *row.BuiltIn : row.Fallback;
    // This hands over to the two-argument overload, which looks the key up again and prefers the
    // file's value. Before Read, FValues is empty, so the chosen fallback comes back.
    return Text(key, QString::fromUtf8(fallback.data(), static_cast<qsizetype>(fallback.size())));
}

QString TLanguageTexts::Text(std::string_view key, const QString& fallback) const {
    // Callers that supply their own fallback get the same unknown-key check and recording as the
    // one-argument Text.
    if (!KeyIndex().contains(key)) {
        const std::lock_guard<std::mutex> lock(UnregisteredMutex());
        Unregistered().emplace(key);
        return {};
    }
    // FValues is keyed by std::string, so each lookup builds a temporary string from the view.
    const auto value = FValues.find(std::string(key));
    return value == FValues.end() ? fallback : value->second;
}

std::vector<std::string> TLanguageTexts::UnregisteredKeys() {
    const std::lock_guard<std::mutex> lock(UnregisteredMutex());
    // The keys are copied under the lock so the caller gets a snapshot while other threads keep
    // recording. The result is in sorted order.
    return {Unregistered().begin(), Unregistered().end()};
}

}  // namespace kalligon
