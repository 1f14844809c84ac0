#include "ui/DefinitionsPanel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "platform/Convert.h"
#include "ui/Controls.h"
#include "ui/LanguageTexts.h"

namespace kalligon {

namespace {

constexpr TFontParameter kParameters[] = {TFontParameter::CharWidth, TFontParameter::CharHeight,
                                          TFontParameter::SpacingX,  TFontParameter::SpacingY,
                                          TFontParameter::OffsetX,   TFontParameter::OffsetY,
                                          TFontParameter::Colors};

}  // namespace

TDefinitionsPanel::TDefinitionsPanel(QWidget* parent)
    : TGradientPanel(QString::fromUtf8(u8"Definições:"), parent) {
    setObjectName(QStringLiteral("BasePanel"));
    QWidget* body = Body();
    Label1 = MakeLabel(QStringLiteral("Tipo de tamanho:"), body, 8, 8, "Label1");
    ComboBox1 = new QComboBox(body);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(8, 24, 153, 21);
    ComboBox1->addItem(QStringLiteral("Fixo"));
    ComboBox1->addItem(QString::fromUtf8(u8"Variável"));
    Label5 = MakeLabel(QStringLiteral("Tamanho da letra:"), body, 8, 48, "Label5");
    Label12 = MakeLabel(QStringLiteral("Largura:"), body, 8, 64, "Label12");
    Label13 = MakeLabel(QStringLiteral("Altura:"), body, 88, 64, "Label13");
    CharWidth = MakeNumberEdit(body, 8, 80, 73, "CharWidth");
    CharHeight = MakeNumberEdit(body, 88, 80, 73, "CharHeight");
    Label3 = MakeLabel(QString::fromUtf8(u8"Espaço entre as letras:"), body, 8, 104, "Label3");
    Space1 = MakeNumberEdit(body, 8, 120, 73, "Space1");
    Space2 = MakeNumberEdit(body, 88, 120, 73, "Space2");
    Label4 = MakeLabel(QStringLiteral("Offset:"), body, 8, 144, "Label4");
    Off1 = MakeNumberEdit(body, 8, 160, 73, "Off1");
    Off2 = MakeNumberEdit(body, 88, 160, 73, "Off2");
    Label6 = MakeLabel(QString::fromUtf8(u8"Número de cores:"), body, 8, 184, "Label6");
    Cores = MakeNumberEdit(body, 8, 200, 153, "Cores");
    setTabOrder(ComboBox1, CharWidth);
    setTabOrder(CharWidth, CharHeight);
    setTabOrder(CharHeight, Space1);
    setTabOrder(Space1, Space2);
    setTabOrder(Space2, Off1);
    setTabOrder(Off1, Off2);
    setTabOrder(Off2, Cores);

    for (TFontParameter parameter : kParameters) {
        QLineEdit* edit = Edit(parameter);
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
            emit FontTypeChosen(index == 0 ? TFontType::Fixed : TFontType::Variable);
        }
    });
}

QLineEdit* TDefinitionsPanel::Edit(TFontParameter parameter) const {
    switch (parameter) {
        case TFontParameter::CharWidth:
            return CharWidth;
        case TFontParameter::CharHeight:
            return CharHeight;
        case TFontParameter::SpacingX:
            return Space1;
        case TFontParameter::SpacingY:
            return Space2;
        case TFontParameter::OffsetX:
            return Off1;
        case TFontParameter::OffsetY:
            return Off2;
        case TFontParameter::Colors:
            break;
    }
    return Cores;
}

void TDefinitionsPanel::ShowModel(const TFontModel& model) {
    FShowing = true;
    ComboBox1->setCurrentIndex(model.FFontType == TFontType::Fixed ? 0 : 1);
    for (TFontParameter parameter : kParameters) {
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
    const std::pair<QLabel*, const char*> captions[] = {
        {Label1, "zSizeType"},   {Label5, "zCharSize"},  {Label12, "zWidth"},
        {Label13, "zHeight"},    {Label3, "zCharSpace"}, {Label4, "zOffset"},
        {Label6, "zColorDepth"},
    };
    for (const auto& [label, key] : captions) {
        SetLabelText(label, texts.Text(key));
    }
    ComboBox1->setItemText(0, texts.Text("zFixed"));
    ComboBox1->setItemText(1, texts.Text("zVariable"));
}

}  // namespace kalligon
