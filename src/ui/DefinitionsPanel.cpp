/*
 * Builds the definitions panel: a font-type combo box, then a caption row with one or two number
 * edits for each definition key that has numbers, laid out top to bottom in the order of
 * kParameterInfos. Edits are kept in FEdits by TFontParameter and captions in FCaptions by key.
 * The named members are looked up from these after building. ShowModel writes a model into the
 * controls with FShowing set, so the textChanged and currentIndexChanged handlers stay silent;
 * only the user's own changes emit ParameterEdited or FontTypeChosen. Follow keeps the display in
 * step with a document, and Retranslate replaces the built-in starting captions with the chosen
 * language's texts.
 */
#include "ui/DefinitionsPanel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <iterator>
#include <span>
#include <string>

#include "platform/Convert.h"
#include "ui/Controls.h"
#include "ui/FontDocument.h"
#include "ui/LanguageTexts.h"

namespace kalligon {

namespace {

// The caption a key's row shows before the language files are read; a key without one of
// its own shows its name.
QString FirstCaption(const TDefKeyInfo& info) {
    switch (info.Key) {
        case TDefKey::Size:
            return QStringLiteral("Tamanho da letra:");
        case TDefKey::Spacing:
            return QString::fromUtf8(u8"Espaço entre as letras:");
        case TDefKey::Offset:
            return QStringLiteral("Offset:");
        case TDefKey::Colors:
            return QString::fromUtf8(u8"Número de cores:");
        case TDefKey::Type:
            return QStringLiteral("Tipo de tamanho:");
        default:
            break;
    }
    // Any other key shows its name followed by a colon; a key named Foo shows "Foo:".
    return QString::fromLatin1(info.Name) + QLatin1Char(':');
}

}  // namespace

TDefinitionsPanel::TDefinitionsPanel(QWidget* parent)
    : TGradientPanel(QString::fromUtf8(u8"Definições:"), parent) {
    setObjectName(QStringLiteral("BasePanel"));
    QWidget* body = Body();
    // The type caption sits at y 8 with the combo box under it at y 24, so the numeric rows start
    // at y 48.
    Label1 = MakeLabel(FirstCaption(DefKeyInfo(TDefKey::Type)), body, 8, 8, "Label1");
    ComboBox1 = new QComboBox(body);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(8, 24, 153, 21);
    ComboBox1->addItem(QStringLiteral("Fixo"));
    // The item order matters: ShowModel and the currentIndexChanged handler both treat index 0 as
    // Fixed and index 1 as Variable.
    ComboBox1->addItem(QString::fromUtf8(u8"Variável"));

    // One row per key with numbers, in the order of the parameters: its caption, then its edits
    // (a pair's two side by side, a single number across the row).
    static const char* const captionNames[] = {"Label5", "Label3", "Label4", "Label6"};
    // An edit's name is picked by its parameter's numeric value. A parameter past the end of this
    // list is named "Edit<n>".
    static const char* const editNames[] = {"CharWidth", "CharHeight", "Space1", "Space2",
                                            "Off1",      "Off2",       "Cores"};
    int top = 48;
    QWidget* previous = ComboBox1;
    for (const TParameterInfo& parameterInfo : kParameterInfos) {
        const TFontParameter parameter = parameterInfo.Parameter;
        const TDefKeyInfo& info = DefKeyInfo(ParameterKey(parameter));
        const std::span<const TFontParameter> parameters = KeyParameters(info);
        // A key with two parameters appears twice in kParameterInfos. Its row is built when the
        // first of them comes up, and the inner loop makes both edits then, so the second entry is
        // skipped here.
        if (parameter != parameters.front()) {
            continue;  // made with the first number of its key
        }
        const std::size_t row = FCaptions.size();
        // Captions are named by row number: the first four rows get the fixed names, and later
        // rows get "Caption<n>".
        const std::string captionName =
            row < std::size(captionNames) ? captionNames[row] : "Caption" + std::to_string(row);
        QLabel* caption = MakeLabel(FirstCaption(info), body, 8, top, captionName.c_str());
        FCaptions.push_back({info.Key, caption});
        top += 16;
        // Only the size row gets the extra width and height sub-captions, which push its edits
        // down another 16 pixels.
        if (info.Key == TDefKey::Size) {
            Label12 = MakeLabel(QStringLiteral("Largura:"), body, 8, top, "Label12");
            Label13 = MakeLabel(QStringLiteral("Altura:"), body, 88, top, "Label13");
            top += 16;
        }
        // A single number spans 153 pixels, the same width as the combo box. A pair gets 73 pixels
        // each, at x 8 and x 88, because left advances by 80.
        const int width = parameters.size() == 1 ? 153 : 73;
        int left = 8;
        for (const TFontParameter field : parameters) {
            const auto index = static_cast<std::size_t>(field);
            const std::string editName =
                index < std::size(editNames) ? editNames[index] : "Edit" + std::to_string(index);
            QLineEdit* edit = MakeNumberEdit(body, left, top, width, editName.c_str());
            FEdits[index] = edit;
            // The tab order follows the order of building, starting from the combo box.
            setTabOrder(previous, edit);
            previous = edit;
            left += 80;
        }
        // A row takes 16 pixels for its caption and 24 for its edits. A size row starting at 48
        // ends at 48 + 16 + 16 + 24 = 104.
        top += 24;
    }
    // These lookups depend on the loop having made a row for each key. A key without a row leaves
    // its member as nullptr, because Caption returns nullptr and FEdits starts out empty.
    Label5 = Caption(TDefKey::Size);
    Label3 = Caption(TDefKey::Spacing);
    Label4 = Caption(TDefKey::Offset);
    Label6 = Caption(TDefKey::Colors);
    CharWidth = Edit(TFontParameter::CharWidth);
    CharHeight = Edit(TFontParameter::CharHeight);
    Space1 = Edit(TFontParameter::SpacingX);
    Space2 = Edit(TFontParameter::SpacingY);
    Off1 = Edit(TFontParameter::OffsetX);
    Off2 = Edit(TFontParameter::OffsetY);
    Cores = Edit(TFontParameter::Colors);

    for (const TParameterInfo& info : kParameterInfos) {
        const TFontParameter parameter = info.Parameter;
        QLineEdit* edit = Edit(parameter);
        // FTyping marks the edit whose change is being reported. If a ShowModel runs during that
        // emit, it leaves this edit's text alone as long as the text still means the same number.
        connect(edit, &QLineEdit::textChanged, this, [this, parameter, edit] {
            if (!FShowing) {
                FTyping = edit;
                emit ParameterEdited(parameter, EditNumber(edit));
                FTyping = nullptr;
            }
        });
    }
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!FShowing) {
            // Any index other than 0, including -1 when the combo box is emptied, counts as
            // Variable.
            emit FontTypeChosen(index == 0 ? TFontType::Fixed : TFontType::Variable);
        }
    });
}

QLineEdit* TDefinitionsPanel::Edit(TFontParameter parameter) const {
    return FEdits[static_cast<std::size_t>(parameter)];
}

QLabel* TDefinitionsPanel::Caption(TDefKey key) const {
    if (key == TDefKey::Type) {
        return Label1;
    }
    for (const auto& [captionKey, caption] : FCaptions) {
        if (captionKey == key) {
            return caption;
        }
    }
    return nullptr;
}

void TDefinitionsPanel::Follow(const TFontDocument& document) {
    ShowModel(document.Model());
    // The current model is shown first, so the panel is correct before any change arrives.
    connect(&document, &TFontDocument::ModelChanged, this,
            [this, &document] { ShowModel(document.Model()); });
}

void TDefinitionsPanel::ShowModel(const TFontModel& model) {
    // FShowing silences the change handlers while the controls are filled, so setting the texts is
    // not reported back as a user edit.
    FShowing = true;
    ComboBox1->setCurrentIndex(model.FFontType == TFontType::Fixed ? 0 : 1);
    for (const TParameterInfo& info : kParameterInfos) {
        const TFontParameter parameter = info.Parameter;
        QLineEdit* edit = Edit(parameter);
        const std::int32_t value = ParameterValue(model, parameter);
        // The edit being typed in keeps its text while it means the number shown ("" and "-"
        // mean 0).
        if (!((edit == FTyping || edit->hasFocus()) && EditNumber(edit) == value)) {
            edit->setText(QString::fromStdString(IntToStr(value)));
        }
    }
    FShowing = false;
}

void TDefinitionsPanel::Retranslate(const TLanguageTexts& texts) {
    SetTitle(texts.Text("zDef"));
    for (const TDefKeyInfo& info : kDefKeys) {
        // Keys without a caption row are skipped. The type key reaches Label1 through Caption.
        if (QLabel* caption = Caption(info.Key); caption != nullptr) {
            SetLabelText(caption, texts.Text(info.LabelKey));
        }
    }
    SetLabelText(Label12, texts.Text("zWidth"));
    SetLabelText(Label13, texts.Text("zHeight"));
    // Only the item texts change, so the selected index, and with it the font type, stays the
    // same.
    ComboBox1->setItemText(0, texts.Text("zFixed"));
    ComboBox1->setItemText(1, texts.Text("zVariable"));
}

}  // namespace kalligon
