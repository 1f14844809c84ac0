#pragma once
// Language files: INI files "<name>.kgl" in the folder "Languages/" beside the executable (or,
// installed, in share/kalligon/languages/), one per language, each with the section "Font" that
// holds the texts of the user interface. This header gives what the editor needs to list them, pick
// one and apply it; the window does the applying itself, row by row of kLanguageSettings.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/StringList.h"

namespace kalligon {

// The language used when the settings name none.
inline constexpr std::string_view kDefaultLanguage = "Portuguese-BRZ";
inline constexpr std::string_view kLanguageExtension = ".kgl";
inline constexpr std::string_view kLanguageSection = "Font";

// Where `cmake --install` puts the language files, relative to the installed executable's
// folder, with a trailing '/': "../share/kalligon/languages/" for the usual bin/ and share/.
std::string_view InstalledLanguagesFolder();

// The folder of the language files for a program in `exeDir` (with its trailing '/'):
// "<exeDir>Languages/" when that folder exists (the build tree, an unpacked copy), otherwise the
// installed folder (InstalledLanguagesFolder, ".." resolved) when that one exists, otherwise
// "<exeDir>Languages/" again, which then lists no language.
std::string LanguagesFolder(const std::string& exeDir);
// LanguagesFolder of the running executable's folder.
std::string LanguagesFolder();

// The path of the language file `name`: folder, name and ".kgl" joined as they are. An empty
// name gives the folder followed by ".kgl", which is never listed (its name begins with ".").
std::string LanguageFileName(const std::string& languagesFolder, const std::string& name);

// Fills `list` (cleared first) with the bare names of the entries of the folder of
// `wildcardPath` that match its last part, a pattern with '*' (any run of characters) and '?'
// (one character). Letter case matters, as it does for the file system here. Entries whose
// name begins with "." are skipped; folders that match are listed like files. The list is
// sorted by CompareTextIgnoringCase. A missing or unreadable folder gives an empty list.
void ListFiles(const std::string& wildcardPath, TStringList& list);

// The file name part of `path` with its extension (from the name's last "." to its end)
// removed where that text first occurs in the name: "Deutsch.kgl" gives "Deutsch", and
// "A.kglB.kgl" gives "AB.kgl". A name without a dot is returned whole.
std::string FileNameWithoutExt(const std::string& path);

// Orders names as a person expects in a list: letter case and the accents of Latin letters
// do not count ("deutsch" < "English" < "Español" < "Português"); names equal in that sense
// are ordered by their bytes, so the order is always the same. Names that are not valid UTF-8
// are read as Windows-1252. Returns <0, 0 or >0.
int CompareTextIgnoringCase(std::string_view a, std::string_view b);

// The display names (FileNameWithoutExt) of the language files in `languagesFolder`, in the
// sorted order of ListFiles.
TStringList ListLanguages(const std::string& languagesFolder);

// The index to select in the language list for the saved name: the last entry equal to it
// (bytes, letter case included), 0 when none is, -1 when the list is empty.
int FindLanguageIndex(const TStringList& names, std::string_view savedName);

// What one row of the language table sets in the window.
enum class TLanguageTarget {
    MsgOverwrite,             // FMsgOverwrite: the question ending the overwrite message
    MsgAttention,             // FMsgAttention: caption of the overwrite message box
    MsgExists,                // FMsgExists: the words after the file name
    MsgFile,                  // FMsgFile: the words before the file name
    DefinitionsPanelTitle,    // BasePanel
    SizeTypeLabel,            // Label1, above the font type list
    CharSizeLabel,            // Label5, above the size edits
    WidthLabel,               // Label12, above CharWidth
    HeightLabel,              // Label13, above CharHeight
    SpacingLabel,             // Label3, above the spacing edits
    OffsetLabel,              // Label4, above the offset edits
    ColorsLabel,              // Label6, above Cores
    ZoomPanelTitle,           // ZoomPanel
    PositionGroupCaption,     // GroupBox3
    StartPixelLabel,          // Label7, beside Edit8
    PositionWidthLabel,       // Label8, beside Edit9
    CharsLabel,               // Label9, above the character grid
    FixedItem,                // item 0 of ComboBox1: the list is cleared before it is added
    VariableItem,             // item 1 of ComboBox1: item 0 is selected after it is added
    NewHint,                  // SpeedButton1
    OpenHint,                 // SpeedButton2
    SaveHint,                 // SpeedButton3
    SaveAsHint,               // SpeedButton4
    AddHint,                  // SpeedButton5
    DeleteHint,               // SpeedButton6
    ClearHint,                // SpeedButton7
    OpenImageHint,            // SpeedButton8
    SaveImageHint,            // SpeedButton9
    TextHint,                 // SpeedButton10
    AboutHint,                // SpeedButton11
    TextDialogCaption,        // TTextForm
    TextDialogOkCaption,      // TTextForm::Button1
    TextDialogCancelCaption,  // TTextForm::Button2
    AboutDialogCaption,       // TAboutForm
    AboutDialogOkCaption,     // TAboutForm::Button1
    AboutCredit,              // TAboutForm::Label2: the text, one space, then the author credit
    ImageMadeEightBit,        // status bar, after Open image made a picture 8-bit
};

struct TLanguageSetting {
    std::string_view Key;  // in section "Font"; read with the empty text as default
    TLanguageTarget Target;
};

// Every setting a language file makes, in the order they are applied. 37 rows, 33 distinct
// keys: "zWidth", "zText", "zAbout" and "zOK" each serve two places. A key missing from the
// file blanks its targets (the window has an English text for the last one).
inline constexpr std::array<TLanguageSetting, 37> kLanguageSettings = {{
    {"zOverwrite", TLanguageTarget::MsgOverwrite},
    {"zAtention", TLanguageTarget::MsgAttention},
    {"zExists", TLanguageTarget::MsgExists},
    {"zFile", TLanguageTarget::MsgFile},
    {"zDef", TLanguageTarget::DefinitionsPanelTitle},
    {"zSizeType", TLanguageTarget::SizeTypeLabel},
    {"zCharSize", TLanguageTarget::CharSizeLabel},
    {"zWidth", TLanguageTarget::WidthLabel},
    {"zHeight", TLanguageTarget::HeightLabel},
    {"zCharSpace", TLanguageTarget::SpacingLabel},
    {"zOffset", TLanguageTarget::OffsetLabel},
    {"zColorDepth", TLanguageTarget::ColorsLabel},
    {"zZoom", TLanguageTarget::ZoomPanelTitle},
    {"zCharPos", TLanguageTarget::PositionGroupCaption},
    {"zStartPixel", TLanguageTarget::StartPixelLabel},
    {"zWidth", TLanguageTarget::PositionWidthLabel},
    {"zChars", TLanguageTarget::CharsLabel},
    {"zFixed", TLanguageTarget::FixedItem},
    {"zVariable", TLanguageTarget::VariableItem},
    {"zNew", TLanguageTarget::NewHint},
    {"zOpen", TLanguageTarget::OpenHint},
    {"zSave", TLanguageTarget::SaveHint},
    {"zSaveAs", TLanguageTarget::SaveAsHint},
    {"zAdd", TLanguageTarget::AddHint},
    {"zDel", TLanguageTarget::DeleteHint},
    {"zClear", TLanguageTarget::ClearHint},
    {"zOpenImg", TLanguageTarget::OpenImageHint},
    {"zSaveImg", TLanguageTarget::SaveImageHint},
    {"zText", TLanguageTarget::TextHint},
    {"zAbout", TLanguageTarget::AboutHint},
    {"zText", TLanguageTarget::TextDialogCaption},
    {"zOK", TLanguageTarget::TextDialogOkCaption},
    {"zCancel", TLanguageTarget::TextDialogCancelCaption},
    {"zAbout", TLanguageTarget::AboutDialogCaption},
    {"zOK", TLanguageTarget::AboutDialogOkCaption},
    {"zMadeBy", TLanguageTarget::AboutCredit},
    {"zImg8Bit", TLanguageTarget::ImageMadeEightBit},
}};

// One value per row of kLanguageSettings, read from a language file and decoded to UTF-8
// (Windows-1252 files to UTF-8, UTF-8 files as they are). A missing or unreadable file, or one
// without the "Font" section, gives empty texts.
std::array<std::string, kLanguageSettings.size()> ReadLanguageTexts(const std::string& fileName);

// The values of `keys` in the "Font" section of a language file, decoded to UTF-8 as
// ReadLanguageTexts decodes them; nothing for a key the file lacks (every key, when the file
// cannot be read).
std::vector<std::optional<std::string>> ReadLanguageValues(
    const std::string& fileName, const std::vector<std::string_view>& keys);

}  // namespace kalligon
