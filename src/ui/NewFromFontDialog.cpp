/*
 * Implements the New from Font dialog: a form of generator options, a live preview beside it, a
 * message line, and OK and Cancel. Every edit goes through SettingsChanged, which drops any font
 * kept by accept, updates which fields apply and restarts a single-shot timer. When the timer
 * fires, UpdatePreview builds the font from the form and shows either the font or the reason it
 * failed. LoadSettings fills the family list once and then reads each widget's stored value under
 * a fixed key; SaveSettings writes those values back. accept builds the font and keeps it, so
 * TakeFont returns exactly what was built when OK was pressed.
 */
#include "ui/NewFromFontDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>
#include <utility>

#include "document/Fnt.h"
#include "platform/Encoding.h"
#include "settings/Settings.h"
#include "ui/CommandTexts.h"
#include "ui/FontText.h"
#include "ui/LanguageTexts.h"
#include "ui/PreviewPanel.h"

namespace kalligon {

namespace {

// The labels of the settings, in the order the dialog shows them.
constexpr const char* kLabelKeys[] = {"zNfSize",    "zNfChars",  "zNfType",   "zNfColour",
                                      "zNfOutline", "zNfShadow", "zNfColors", "zNfBanks"};
// Indexes FLabels. The order must match kLabelKeys and the order in which BuildControls calls
// label(); otherwise colour errors would name the wrong field.
enum TLabel { kSize, kChars, kType, kColour, kOutline, kShadow, kColors, kBanks };

// The styles fontconfig is asked for, after the family's name.
constexpr const char* kStyles[] = {"", "bold", "italic", "bold:italic"};
// Runs parallel to kStyles: item i of the style box shows kStyleKeys[i] and asks for kStyles[i].
// The empty regular style adds no suffix to the face key.
constexpr const char* kStyleKeys[] = {"zNfRegular", "zNfBold", "zNfItalic", "zNfBoldItalic"};
// Each value is the charset box's item index, in the order of kCharsetKeys.
enum TCharsetChoice { kAscii, kLatin1, kText, kFromFont };
constexpr const char* kCharsetKeys[] = {"zNfAscii", "zNfLatin1", "zNfText", "zNfFromFont"};

// Description and pattern pairs separated by '|', with patterns separated by ';'. QtNameFilter
// converts the string when the browse button is used.
constexpr const char* kFontFileFilter =
    "Fonts (*.ttf *.otf *.ttc *.otc *.otb *.pcf *.pcf.gz *.bdf *.pfb *.woff *.woff2)|"
    "*.ttf;*.otf;*.ttc;*.otc;*.otb;*.pcf;*.pcf.gz;*.bdf;*.pfb;*.woff;*.woff2|All files (*)|*";

// The width cap keeps colour fields narrow within their rows. The text is only parsed, through
// Colour, when a font is generated.
QLineEdit* ColourEdit(const char* name, const char* colour) {
    auto* edit = new QLineEdit(QString::fromLatin1(colour));
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaximumWidth(80);
    return edit;
}

QSpinBox* Spin(const char* name, int low, int high, int value) {
    auto* spin = new QSpinBox;
    spin->setObjectName(QString::fromLatin1(name));
    // The range is set before the value, so the starting value is clamped to this range rather
    // than the spin box's default 0..99; a start of -999 would otherwise become 0.
    spin->setRange(low, high);
    spin->setValue(value);
    return spin;
}

QHBoxLayout* Row(std::initializer_list<QWidget*> widgets) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    for (QWidget* widget : widgets) {
        row->addWidget(widget);
    }
    // The trailing stretch keeps the widgets at their natural width, packed to the left.
    row->addStretch(1);
    return row;
}

std::string Utf8(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    // Built from the byte count, so a null character inside the text is kept rather than ending
    // the string.
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// "U+00E9 é, U+4E00 一": the characters as kalligon-cli lists them.
QString CharacterList(const std::vector<char32_t>& codes) {
    QStringList names;
    for (const char32_t code : codes) {
        QString name = QString::fromStdString(generate::CodePointName(code));
        // Controls (below 0x20, 0x7F, and 0x80..0x9F) get only their code point name. Any other
        // character also shows the glyph itself after a space.
        if (code >= 0x20 && code != 0x7F && !(code >= 0x80 && code < 0xA0)) {
            // fromUcs4 is given a length, so a one-element array needs no terminator.
            const char32_t one[] = {code};
            name += QLatin1Char(' ') + QString::fromUcs4(one, 1);
        }
        names << name;
    }
    return names.join(QStringLiteral(", "));
}

}  // namespace

// One remembered setting: the widget and its key in the settings file.
struct TNewFromFontDialog::TSetting {
    // A string literal from Settings(), so it outlives every vector that function returns.
    const char* Key;
    QWidget* Widget;
};

TNewFromFontDialog::TNewFromFontDialog(const TLanguageTexts& texts, TAskFile askFile,
                                       std::function<std::vector<std::string>()> families,
                                       QWidget* parent)
    : QDialog(parent),
      FTexts(&texts),
      FAskFile(std::move(askFile)),
      FFamilies(std::move(families)) {
    // Order matters. The controls must exist before ConnectChanges finds them and Retranslate
    // names them, and UpdateEnabled then fits the fields to the defaults. The first preview waits
    // for LoadSettings.
    setObjectName(QStringLiteral("NewFromFontDialog"));
    BuildControls();
    ConnectChanges();
    Retranslate(texts);
    UpdateEnabled();
}

TNewFromFontDialog::~TNewFromFontDialog() = default;

void TNewFromFontDialog::BuildControls() {
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    FFamilyButton = new QRadioButton;
    FFamilyButton->setObjectName(QStringLiteral("FamilyButton"));
    // Both radio buttons end up with the same parent, so Qt keeps exactly one checked; family mode
    // starts checked.
    FFamilyButton->setChecked(true);
    FFamilyBox = new QComboBox;
    FFamilyBox->setObjectName(QStringLiteral("FamilyBox"));
    FFamilyBox->setEditable(true);  // a family may be typed as fontconfig names it
    // A typed family is used as typed and never added to the list.
    FFamilyBox->setInsertPolicy(QComboBox::NoInsert);
    FFamilyBox->setMinimumWidth(180);
    FStyleBox = new QComboBox;
    FStyleBox->setObjectName(QStringLiteral("StyleBox"));
    // Item texts stay empty until Retranslate. The count must equal the size of kStyles, because
    // Face picks from kStyles by the current index.
    for (std::size_t i = 0; i < std::size(kStyles); ++i) {
        FStyleBox->addItem(QString());
    }
    form->addRow(FFamilyButton, Row({FFamilyBox, FStyleBox}));

    FFileButton = new QRadioButton;
    FFileButton->setObjectName(QStringLiteral("FileButton"));
    FFontFileEdit = new QLineEdit;
    FFontFileEdit->setObjectName(QStringLiteral("FontFileEdit"));
    FFontFileEdit->setMinimumWidth(180);
    FFontFileBrowse = new QPushButton(QStringLiteral("..."));
    FFontFileBrowse->setObjectName(QStringLiteral("FontFileBrowse"));
    // With auto-default off, Enter pressed in a field still reaches OK instead of a browse button.
    FFontFileBrowse->setAutoDefault(false);
    form->addRow(FFileButton, Row({FFontFileEdit, FFontFileBrowse}));

    // Each call makes one label and appends it to FLabels, so the calls below fix the TLabel
    // indexes in call order.
    const auto label = [this]() {
        auto* made = new QLabel;
        FLabels.push_back(made);
        return made;
    };
    FSizeSpin = Spin("SizeSpin", 0, 9999, 16);
    form->addRow(label(), Row({FSizeSpin}));

    FCharsetBox = new QComboBox;
    FCharsetBox->setObjectName(QStringLiteral("CharsetBox"));
    for (std::size_t i = 0; i < std::size(kCharsetKeys); ++i) {
        FCharsetBox->addItem(QString());
    }
    FCharsEdit = new QLineEdit;
    FCharsEdit->setObjectName(QStringLiteral("CharsEdit"));
    FFromFontEdit = new QLineEdit;
    FFromFontEdit->setObjectName(QStringLiteral("FromFontEdit"));
    FFromFontBrowse = new QPushButton(QStringLiteral("..."));
    FFromFontBrowse->setObjectName(QStringLiteral("FromFontBrowse"));
    FFromFontBrowse->setAutoDefault(false);
    // The three character fields share one form cell; UpdateEnabled shows only the one the chosen
    // set uses.
    auto* chars = new QVBoxLayout;
    chars->setContentsMargins(0, 0, 0, 0);
    chars->addLayout(Row({FCharsetBox}));
    chars->addWidget(FCharsEdit);
    auto* from = new QHBoxLayout;
    from->setContentsMargins(0, 0, 0, 0);
    from->addWidget(FFromFontEdit, 1);
    from->addWidget(FFromFontBrowse);
    chars->addLayout(from);
    form->addRow(label(), chars);

    FTypeBox = new QComboBox;
    FTypeBox->setObjectName(QStringLiteral("TypeBox"));
    FTypeBox->addItem(QString());  // variable, the generator's default
    FTypeBox->addItem(QString());  // fixed
    FAntiAliasBox = new QCheckBox;
    FAntiAliasBox->setObjectName(QStringLiteral("AntiAliasBox"));
    FAntiAliasBox->setChecked(true);
    form->addRow(label(), Row({FTypeBox, FAntiAliasBox}));

    FColourEdit = ColourEdit("ColourEdit", "#ffffff");
    FGradientBox = new QCheckBox;
    FGradientBox->setObjectName(QStringLiteral("GradientBox"));
    FGradientTopEdit = ColourEdit("GradientTopEdit", "#ffffff");
    FGradientBottomEdit = ColourEdit("GradientBottomEdit", "#808080");
    form->addRow(label(), Row({FColourEdit, FGradientBox, FGradientTopEdit, FGradientBottomEdit}));

    // Capped at the generator's maximum outline, so no out-of-range width can be entered.
    FOutlineSpin = Spin("OutlineSpin", 0, generate::kMaxOutline, 0);
    FOutlineColourEdit = ColourEdit("OutlineColourEdit", "#000000");
    form->addRow(label(), Row({FOutlineSpin, FOutlineColourEdit}));

    // Shadow offsets go either way, up to the generator's maximum.
    FShadowXSpin = Spin("ShadowXSpin", -generate::kMaxShadow, generate::kMaxShadow, 0);
    FShadowYSpin = Spin("ShadowYSpin", -generate::kMaxShadow, generate::kMaxShadow, 0);
    FShadowColourEdit = ColourEdit("ShadowColourEdit", "#000000");
    form->addRow(label(), Row({FShadowXSpin, FShadowYSpin, FShadowColourEdit}));

    FColorsSpin = Spin("ColorsSpin", 0, 255, 0);  // 0: the fewest that hold the colours
    FSpacingBox = new QCheckBox;
    FSpacingBox->setObjectName(QStringLiteral("SpacingBox"));
    // Spacing applies only while the spacing box is checked; Options leaves it unset otherwise.
    FSpacingXSpin = Spin("SpacingXSpin", -999, 999, 0);
    FSpacingYSpin = Spin("SpacingYSpin", -999, 999, 0);
    form->addRow(label(), Row({FColorsSpin, FSpacingBox, FSpacingXSpin, FSpacingYSpin}));

    FBanksEdit = new QLineEdit;
    FBanksEdit->setObjectName(QStringLiteral("BanksEdit"));
    // The placeholder shows the expected form: comma-separated colours, each parsed like the other
    // colour fields.
    FBanksEdit->setPlaceholderText(QStringLiteral("#ff0000,#00ff00"));
    form->addRow(label(), FBanksEdit);

    FPreview = new TPreviewPanel;
    FPreview->setObjectName(QStringLiteral("NewFontPreview"));
    FPreview->setMinimumSize(360, 260);
    FMessage = new QLabel;
    FMessage->setObjectName(QStringLiteral("NewFontMessage"));
    FMessage->setWordWrap(true);
    // Selectable, so an error or a missing-characters list can be copied.
    FMessage->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    FButtons->setObjectName(QStringLiteral("NewFontButtons"));
    // OK goes through the overridden accept, which can keep the dialog open.
    connect(FButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(FButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* columns = new QHBoxLayout;
    columns->addLayout(form);
    columns->addWidget(FPreview, 1);
    auto* page = new QVBoxLayout(this);
    page->addLayout(columns, 1);
    page->addWidget(FMessage);
    page->addWidget(FButtons);

    FPreviewTimer = new QTimer(this);
    FPreviewTimer->setObjectName(QStringLiteral("PreviewTimer"));
    // Single-shot and restarted on every change, so a burst of edits yields one preview
    // kPreviewDelayMs after the last edit.
    FPreviewTimer->setSingleShot(true);
    FPreviewTimer->setInterval(kPreviewDelayMs);
    connect(FPreviewTimer, &QTimer::timeout, this, &TNewFromFontDialog::UpdatePreview);
}

void TNewFromFontDialog::ConnectChanges() {
    const auto changed = [this] { SettingsChanged(); };
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        // Watches every line edit in the dialog except those inside the preview. findChildren also
        // finds the line edit inside the editable family box, so typing a family name refreshes
        // the preview as well.
        if (edit->parent() != FPreview && !FPreview->isAncestorOf(edit)) {
            connect(edit, &QLineEdit::textChanged, this, changed);
        }
    }
    for (QSpinBox* spin : {FSizeSpin, FOutlineSpin, FShadowXSpin, FShadowYSpin, FColorsSpin,
                           FSpacingXSpin, FSpacingYSpin}) {
        connect(spin, &QSpinBox::valueChanged, this, changed);
    }
    for (QComboBox* box : {FFamilyBox, FStyleBox, FCharsetBox, FTypeBox}) {
        connect(box, &QComboBox::currentIndexChanged, this, changed);
    }
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
             FFamilyButton, FFileButton, FAntiAliasBox, FGradientBox, FSpacingBox}) {
        connect(button, &QAbstractButton::toggled, this, changed);
    }
    const auto browse = [this](QLineEdit* edit, const QString& title, const QString& filter) {
        // Starts from the field's current text and writes back only when a file was chosen;
        // cancelling leaves the field as it was.
        if (const std::optional<QString> chosen = FAskFile(title, filter, edit->text())) {
            edit->setText(*chosen);
        }
    };
    connect(FFontFileBrowse, &QPushButton::clicked, this, [this, browse] {
        // Switches to file mode first, so the file about to be chosen is the one used.
        FFileButton->setChecked(true);
        browse(FFontFileEdit, FTexts->Text("zNfFontFileTitle"),
               QtNameFilter(QString::fromLatin1(kFontFileFilter)));
    });
    connect(FFromFontBrowse, &QPushButton::clicked, this, [this, browse] {
        // Likewise selects the from-font character set before asking.
        FCharsetBox->setCurrentIndex(kFromFont);
        browse(FFromFontEdit, FTexts->Text("zOpenFontTitle"),
               QtNameFilter(QStringLiteral("Mugen Font File (*.fnt)|*.fnt")));
    });
}

std::vector<TNewFromFontDialog::TSetting> TNewFromFontDialog::Settings() const {
    // This order is both the save order and the load order. FFileButton alone stands for the radio
    // pair.
    return {{"FromFile", FFileButton},
            {"Family", FFamilyBox},
            {"Style", FStyleBox},
            {"FontFile", FFontFileEdit},
            {"Size", FSizeSpin},
            {"Charset", FCharsetBox},
            {"Chars", FCharsEdit},
            {"FromFont", FFromFontEdit},
            {"Type", FTypeBox},
            {"AntiAliased", FAntiAliasBox},
            {"Colour", FColourEdit},
            {"Gradient", FGradientBox},
            {"GradientTop", FGradientTopEdit},
            {"GradientBottom", FGradientBottomEdit},
            {"Outline", FOutlineSpin},
            {"OutlineColour", FOutlineColourEdit},
            {"ShadowX", FShadowXSpin},
            {"ShadowY", FShadowYSpin},
            {"ShadowColour", FShadowColourEdit},
            {"Colors", FColorsSpin},
            {"Spacing", FSpacingBox},
            {"SpacingX", FSpacingXSpin},
            {"SpacingY", FSpacingYSpin},
            {"Banks", FBanksEdit}};
}

void TNewFromFontDialog::LoadSettings(const std::string& settingsFile) noexcept {
    try {
        // The list is filled before any setting is applied, so a stored family is set over the
        // default pick that FillFamilies makes.
        FillFamilies();
        for (const TSetting& setting : Settings()) {
            // Passed as the default and compared after the read, this tells an absent key apart
            // from a stored empty value.
            const std::string missing = "\x01";
            const std::string stored =
                ReadSetting(settingsFile, kSettingsSection, setting.Key, missing);
            if (stored == missing) {
                continue;  // the default stays
            }
            const QString value = QString::fromUtf8(stored.data(), qsizetype(stored.size()));
            if (auto* edit = qobject_cast<QLineEdit*>(setting.Widget)) {
                edit->setText(value);
            } else if (auto* spin = qobject_cast<QSpinBox*>(setting.Widget)) {
                // toInt gives 0 for text that is not a number, and setValue clamps to the spin
                // box's range.
                spin->setValue(value.toInt());
            } else if (auto* box = qobject_cast<QComboBox*>(setting.Widget)) {
                if (box->isEditable()) {
                    box->setCurrentText(value);
                } else {
                    // Clamped so that any stored index still selects an item; for example, 7 in
                    // the four-item charset box gives 3.
                    box->setCurrentIndex(std::clamp(value.toInt(), 0, box->count() - 1));
                }
            } else if (auto* button = qobject_cast<QAbstractButton*>(setting.Widget)) {
                const bool on = value == QStringLiteral("1");
                // The radio pair is one value: "1" checks file mode, and anything else checks
                // family mode, so one of the two is always checked.
                if (button == FFileButton) {
                    (on ? FFileButton : FFamilyButton)->setChecked(true);
                } else {
                    button->setChecked(on);
                }
            }
        }
    } catch (...) {
        // The settings that were read stay; the others keep what the dialog showed.
    }
    // Loading counts as a change: any kept font is dropped and the fields are updated. The setters
    // above also started the timer, so it is stopped before building the preview at once, which
    // avoids a second build.
    FAccepted.reset();
    UpdateEnabled();
    FPreviewTimer->stop();
    UpdatePreview();
}

void TNewFromFontDialog::SaveSettings(const std::string& settingsFile) const noexcept {
    try {
        for (const TSetting& setting : Settings()) {
            QString value;
            if (auto* edit = qobject_cast<QLineEdit*>(setting.Widget)) {
                value = edit->text();
            } else if (auto* spin = qobject_cast<QSpinBox*>(setting.Widget)) {
                value = QString::number(spin->value());
            } else if (auto* box = qobject_cast<QComboBox*>(setting.Widget)) {
                value =
                    box->isEditable() ? box->currentText() : QString::number(box->currentIndex());
            } else if (auto* button = qobject_cast<QAbstractButton*>(setting.Widget)) {
                value = button->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
            }
            // One line each: a line break would end the value.
            value.replace(QLatin1Char('\n'), QLatin1Char(' '))
                .replace(QLatin1Char('\r'), QLatin1Char(' '));
            const std::string text = Utf8(value);
            // Written only when the text differs from the stored value or no value is stored,
            // which spares writes of unchanged keys.
            if (ReadSetting(settingsFile, kSettingsSection, setting.Key, "\x01") != text) {
                WriteSetting(settingsFile, kSettingsSection, setting.Key, text);
            }
        }
    } catch (...) {
        // Only the settings are not remembered.
    }
}

void TNewFromFontDialog::FillFamilies() {
    // The list is read once per dialog, on the first LoadSettings.
    if (FFamiliesFilled) {
        return;
    }
    FFamiliesFilled = true;
    // A family typed before the list arrives is kept in preference to the default.
    const QString typed = FFamilyBox->currentText();
    QStringList names;
    try {
        for (const std::string& family : FFamilies()) {
            names << QString::fromUtf8(family.data(), qsizetype(family.size()));
        }
    } catch (const std::exception&) {
        // No list: a family can still be typed.
    }
    // Blocks the combo box's own signals while items are added and one is selected.
    const QSignalBlocker quiet(FFamilyBox);
    FFamilyBox->addItems(names);
    const int dejaVu = names.indexOf(QStringLiteral("DejaVu Sans"));
    // With nothing typed, a preferred family is selected if the list holds it; otherwise the box
    // shows its first item, if any.
    if (!typed.isEmpty()) {
        FFamilyBox->setCurrentText(typed);
    } else if (dejaVu >= 0) {
        FFamilyBox->setCurrentIndex(dejaVu);
    }
}

void TNewFromFontDialog::Retranslate(const TLanguageTexts& texts) {
    // The pointer is kept so later messages and browse titles use the current language; `texts`
    // must stay alive until the next Retranslate.
    FTexts = &texts;
    setWindowTitle(texts.Text("zNewFromFont"));
    // FLabels and kLabelKeys share one order, so label i gets key i.
    for (std::size_t i = 0; i < FLabels.size(); ++i) {
        FLabels[i]->setText(texts.Text(kLabelKeys[i]));
    }
    FFamilyButton->setText(texts.Text("zNfFamily"));
    FFileButton->setText(texts.Text("zNfFile"));
    for (int i = 0; i < FStyleBox->count(); ++i) {
        FStyleBox->setItemText(i, texts.Text(kStyleKeys[i]));
    }
    for (int i = 0; i < FCharsetBox->count(); ++i) {
        FCharsetBox->setItemText(i, texts.Text(kCharsetKeys[i]));
    }
    FTypeBox->setItemText(0, texts.Text("zVariable", QStringLiteral("Variable")));
    FTypeBox->setItemText(1, texts.Text("zFixed", QStringLiteral("Fixed")));
    FAntiAliasBox->setText(texts.Text("zNfAntiAlias"));
    FGradientBox->setText(texts.Text("zNfGradient"));
    FSpacingBox->setText(texts.Text("zNfSpacing"));
    // Shown in place of 0, the value that leaves the colour count to the generator.
    FColorsSpin->setSpecialValueText(texts.Text("zNfAuto"));
    FButtons->button(QDialogButtonBox::Ok)->setText(texts.Text("zOK", QStringLiteral("OK")));
    FButtons->button(QDialogButtonBox::Cancel)
        ->setText(texts.Text("zCancel", QStringLiteral("Cancel")));
    FPreview->Retranslate(texts);
}

void TNewFromFontDialog::SettingsChanged() {
    // Any change invalidates a font kept by accept.
    FAccepted.reset();
    UpdateEnabled();
    FPreviewTimer->start();
}

void TNewFromFontDialog::UpdateEnabled() {
    const bool family = FFamilyButton->isChecked();
    FFamilyBox->setEnabled(family);
    FStyleBox->setEnabled(family);
    FFontFileEdit->setEnabled(!family);
    const int charset = FCharsetBox->currentIndex();
    // Hidden rather than disabled, so only the field of the chosen set takes up space.
    FCharsEdit->setVisible(charset == kText);
    FFromFontEdit->setVisible(charset == kFromFont);
    FFromFontBrowse->setVisible(charset == kFromFont);
    // Each colour field is enabled only while its effect is on: an outline width above 0, any
    // nonzero shadow offset, or the gradient box set to match.
    FOutlineColourEdit->setEnabled(FOutlineSpin->value() > 0);
    FShadowColourEdit->setEnabled(FShadowXSpin->value() != 0 || FShadowYSpin->value() != 0);
    FColourEdit->setEnabled(!FGradientBox->isChecked());
    FGradientTopEdit->setEnabled(FGradientBox->isChecked());
    FGradientBottomEdit->setEnabled(FGradientBox->isChecked());
    FSpacingXSpin->setEnabled(FSpacingBox->isChecked());
    FSpacingYSpin->setEnabled(FSpacingBox->isChecked());
}

void TNewFromFontDialog::ShowMessage(const QString& text, bool error) {
    FMessage->setText(text);
    // Errors show in red; any other message uses the normal style.
    FMessage->setStyleSheet(error ? QStringLiteral("color: #b00000;") : QString());
}

void TNewFromFontDialog::UpdatePreview() noexcept {
    try {
        try {
            // Generate throws on an unreadable colour, a font file that fails to load, or a failed
            // generation; the inner catch turns these into the message line.
            const generate::TGeneratedFont made = Generate();
            auto font = std::make_unique<TFNT>();
            generate::StoreFont(made, *font);
            // The preview draws from the picture it is given: the old font goes after.
            FPreview->SetFont(font->FDefinition.Text(), &font->FPCX);
            // Kept alive because the preview draws from this font's picture; the font it replaces
            // is freed here.
            FPreviewFont = std::move(font);
            FPreview->setEnabled(true);
            FPreview->Canvas->show();
            // After a successful build this either lists the missing characters or clears the
            // message when none are missing.
            ShowMessage(MissingMessage(made), false);
        } catch (const std::exception& error) {
            // No drawing of settings that were: only why there is none.
            FPreview->setEnabled(false);
            FPreview->Canvas->hide();
            ShowMessage(ErrorText(error, *FTexts), true);
        }
    } catch (...) {
        // The preview stays as it was.
    }
}

generate::TRgb TNewFromFontDialog::Colour(const QString& text, const QString& what) const {
    // Surrounding spaces are ignored, so ' #ff0000' from the banks list parses like '#ff0000'.
    const std::optional<generate::TRgb> colour = generate::ParseColor(Utf8(text.trimmed()));
    if (!colour) {
        QString message = FTexts->Text("zNfBadColour");
        // %1 names the field and %2 gives the text that failed to parse.
        throw Exception(
            Utf8(message.replace(QStringLiteral("%1"), what).replace(QStringLiteral("%2"), text)));
    }
    return *colour;
}

std::vector<char32_t> TNewFromFontDialog::Characters() const {
    // Index 0 (ASCII), and any index not listed, falls to the default branch.
    switch (FCharsetBox->currentIndex()) {
        case kLatin1:
            return generate::CharsetCharacters(generate::TCharset::Latin1);
        case kText:
            return generate::CharactersOfText(Utf8(FCharsEdit->text()));
        case kFromFont: {
            const std::string path = QStringToFileName(FFromFontEdit->text());
            TFNT font;
            try {
                // Stream errors pass through unchanged; any other load error is rethrown with the
                // path added through FileError.
                font.LoadFromFile(path);
            } catch (const EFileStreamError&) {
                throw;
            } catch (const std::exception& error) {
                throw Exception(FileError(path, error.what()));
            }
            // The characters are taken from the loaded font's definition text.
            return generate::CharactersOfMap(font.FDefinition.Text());
        }
        default:
            return generate::CharsetCharacters(generate::TCharset::Ascii);
    }
}

generate::TFontFace& TNewFromFontDialog::Face() {
    QString key;
    // Keys are built like 'family:Sans:bold' or 'file:/path.ttf'. The face is reopened only when
    // the key changes, so edits to size or colour reuse the open face.
    if (FFileButton->isChecked()) {
        key = QStringLiteral("file:") + FFontFileEdit->text();
    } else {
        // max(0, …) guards against the -1 that an empty combo box would return.
        const QString style = QString::fromLatin1(kStyles[std::max(0, FStyleBox->currentIndex())]);
        key = QStringLiteral("family:") + FFamilyBox->currentText().trimmed() +
              (style.isEmpty() ? QString() : QLatin1Char(':') + style);
    }
    if (FFace == nullptr || key != FFaceKey) {
        // The old face is released first. If Open throws, FFace stays empty and FFaceKey
        // unchanged, so the next call tries again.
        FFace.reset();
        // Takes everything after the first colon: a path keeps its own colons, and a family keeps
        // its style suffix, as in 'Sans:bold'.
        const QString name = key.mid(key.indexOf(QLatin1Char(':')) + 1);
        const std::string file = FFileButton->isChecked() ? QStringToFileName(name)
                                                          : generate::FindInstalledFont(Utf8(name));
        FFace = std::make_unique<generate::TFontFace>(generate::TFontFace::Open(file));
        FFaceKey = key;
    }
    return *FFace;
}

generate::TGenerateOptions TNewFromFontDialog::Options() const {
    // Fields are read in order, and the first unreadable colour throws before the fields after it
    // are read.
    generate::TGenerateOptions options;
    options.PixelSize = FSizeSpin->value();
    options.Characters = Characters();
    options.Type = FTypeBox->currentIndex() == 1 ? TFontType::Fixed : TFontType::Variable;
    options.Mono = !FAntiAliasBox->isChecked();
    // Colour errors name the field by its label in the current language, with the mnemonic '&' and
    // any ':' removed.
    const auto plain = [this](TLabel label) {
        QString text = FLabels[label]->text();
        return text.remove(QLatin1Char('&')).remove(QLatin1Char(':')).trimmed();
    };
    if (FGradientBox->isChecked()) {
        // Both gradient colours are named after the gradient checkbox.
        options.Gradient =
            std::make_pair(Colour(FGradientTopEdit->text(), FGradientBox->text()),
                           Colour(FGradientBottomEdit->text(), FGradientBox->text()));
    } else {
        options.Color = Colour(FColourEdit->text(), plain(kColour));
    }
    options.Outline = FOutlineSpin->value();
    // Outline and shadow colours are parsed only when used, so a bad colour in a disabled field
    // never blocks generation.
    if (options.Outline > 0) {
        options.OutlineColor = Colour(FOutlineColourEdit->text(), plain(kOutline));
    }
    options.ShadowX = FShadowXSpin->value();
    options.ShadowY = FShadowYSpin->value();
    if (options.ShadowX != 0 || options.ShadowY != 0) {
        options.ShadowColor = Colour(FShadowColourEdit->text(), plain(kShadow));
    }
    options.Colors = FColorsSpin->value();
    // Empty pieces are skipped, so 'a,,b' gives two banks and an empty field gives none.
    for (const QString& bank : FBanksEdit->text().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        options.Banks.push_back(Colour(bank, plain(kBanks)));
    }
    if (FSpacingBox->isChecked()) {
        options.Spacing = std::make_pair(FSpacingXSpin->value(), FSpacingYSpin->value());
    }
    return options;
}

generate::TGeneratedFont TNewFromFontDialog::Generate() {
    // The options first: a colour or a character set that cannot be read is said before a
    // font is looked for.
    const generate::TGenerateOptions options = Options();
    return generate::GenerateFont(Face(), options);
}

generate::TGeneratedFont TNewFromFontDialog::TakeFont() {
    // A kept font is handed over once and then cleared, so a second call builds anew.
    if (FAccepted) {
        generate::TGeneratedFont made = std::move(*FAccepted);
        FAccepted.reset();
        return made;
    }
    return Generate();
}

QString TNewFromFontDialog::MissingMessage(const generate::TGeneratedFont& font) const {
    if (font.Missing.empty()) {
        return {};
    }
    QString message = FTexts->Text("zNfMissing");
    // Names the face last opened by Face(); right after a build, that is the face `font` came
    // from.
    const QString name = FFace != nullptr ? QString::fromStdString(FFace->Name()) : QString();
    // %1 gets the face name, %2 the count and %3 the list; two missing characters give '2' and a
    // list such as 'U+00E9 é, U+4E00 一'.
    return message.replace(QStringLiteral("%1"), name)
        .replace(QStringLiteral("%2"), QString::number(font.Missing.size()))
        .replace(QStringLiteral("%3"), CharacterList(font.Missing));
}

void TNewFromFontDialog::accept() {
    try {
        // Built here so TakeFont returns this font without building it again.
        FAccepted = Generate();
    } catch (const std::exception& error) {
        FAccepted.reset();
        ShowMessage(ErrorText(error, *FTexts), true);
        return;  // the dialog stays open on settings that make no font
    }
    QDialog::accept();
}

}  // namespace kalligon
