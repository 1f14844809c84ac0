#pragma once
// TNewFromFontDialog: File > New from Font. The font to draw (an installed family, which
// fontconfig lists, with a style, or a font file), its size, the characters (ASCII, Latin-1,
// typed text, or those of another font's map), fixed or variable, anti-aliased or 1-bit, the
// colours (glyph, outline, shadow, gradient, Colors and the palette banks) and the spacing; and
// a preview of the font these make, drawn as the game draws it (TPreviewPanel), which follows
// the settings once they have stood still for kPreviewDelayMs (the timer "PreviewTimer"). The
// fonts are made by generate::GenerateFont, as kalligon-cli generate makes them.
//
// The settings are remembered in the settings file (section "NewFromFont"); the dialog reads
// them when it is opened (LoadSettings) and writes them when the user takes the font
// (SaveSettings). OK keeps the dialog open, the reason in its message line, while the settings
// make no font.
//
// Error contract: Generate raises EGenerate, EFOpenError or Exception for settings that make no
// font; nothing else raises.

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "generate/Generator.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimer;

namespace kalligon {

class TFNT;
class TLanguageTexts;
class TPreviewPanel;

class TNewFromFontDialog : public QDialog {
    Q_OBJECT
public:
    using TAskFile =
        std::function<std::optional<QString>(const QString&, const QString&, const QString&)>;

    static constexpr int kPreviewDelayMs = 250;
    static constexpr const char* kSettingsSection = "NewFromFont";

    // `askFile` asks for a file to open (title, Qt filter, the file named now), nothing when
    // cancelled; `families`
    // lists the installed families (asked for once, when the dialog first shows them).
    TNewFromFontDialog(const TLanguageTexts& texts, TAskFile askFile,
                       std::function<std::vector<std::string>()> families,
                       QWidget* parent = nullptr);
    ~TNewFromFontDialog() override;

    // The font the settings make now. Raises as the error contract says.
    generate::TGeneratedFont Generate();
    // The font made when OK was pressed, or made now when the dialog was closed otherwise.
    generate::TGeneratedFont TakeFont();
    // The characters the last font made lacks, as a message (empty when none).
    QString MissingMessage(const generate::TGeneratedFont& font) const;

    // Reads the last settings from `settingsFile` (the defaults for those it lacks) and fills
    // the family list; the preview follows. Never raises.
    void LoadSettings(const std::string& settingsFile) noexcept;
    // Writes the settings to `settingsFile`; a file that cannot be written is left as it is.
    void SaveSettings(const std::string& settingsFile) const noexcept;

    void Retranslate(const TLanguageTexts& texts);

    void accept() override;

private:
    struct TSetting;
    void BuildControls();
    void ConnectChanges();
    std::vector<TSetting> Settings() const;
    void SettingsChanged();
    void UpdatePreview() noexcept;
    void UpdateEnabled();
    void FillFamilies();
    generate::TGenerateOptions Options() const;
    std::vector<char32_t> Characters() const;
    generate::TFontFace& Face();
    // The colour "#rrggbb" of `text`; raises naming `what` for any other text.
    generate::TRgb Colour(const QString& text, const QString& what) const;
    void ShowMessage(const QString& text, bool error);

    const TLanguageTexts* FTexts;
    TAskFile FAskFile;
    std::function<std::vector<std::string>()> FFamilies;
    bool FFamiliesFilled = false;

    QRadioButton* FFamilyButton;
    QComboBox* FFamilyBox;
    QComboBox* FStyleBox;
    QRadioButton* FFileButton;
    QLineEdit* FFontFileEdit;
    QPushButton* FFontFileBrowse;
    QSpinBox* FSizeSpin;
    QComboBox* FCharsetBox;
    QLineEdit* FCharsEdit;
    QLineEdit* FFromFontEdit;
    QPushButton* FFromFontBrowse;
    QComboBox* FTypeBox;
    QCheckBox* FAntiAliasBox;
    QLineEdit* FColourEdit;
    QSpinBox* FOutlineSpin;
    QLineEdit* FOutlineColourEdit;
    QSpinBox* FShadowXSpin;
    QSpinBox* FShadowYSpin;
    QLineEdit* FShadowColourEdit;
    QCheckBox* FGradientBox;
    QLineEdit* FGradientTopEdit;
    QLineEdit* FGradientBottomEdit;
    QSpinBox* FColorsSpin;
    QLineEdit* FBanksEdit;
    QCheckBox* FSpacingBox;
    QSpinBox* FSpacingXSpin;
    QSpinBox* FSpacingYSpin;
    TPreviewPanel* FPreview;
    QLabel* FMessage;
    QDialogButtonBox* FButtons;
    QTimer* FPreviewTimer;
    std::vector<QLabel*> FLabels;  // in the order of kLabelKeys

    // The face opened last and what it was opened as.
    std::unique_ptr<generate::TFontFace> FFace;
    QString FFaceKey;
    // The font the preview draws (it draws from its picture) and the font OK took.
    std::unique_ptr<TFNT> FPreviewFont;
    std::optional<generate::TGeneratedFont> FAccepted;
};

}  // namespace kalligon
