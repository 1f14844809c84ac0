#pragma once
// BasePanel, the definitions panel: the font type and the seven numeric parameters of the font.
// It shows the model it is handed and reports what the user types; it never changes the model.

#include <QString>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "document/DefinitionKeys.h"
#include "document/FontModel.h"
#include "ui/FontDocument.h"
#include "ui/GradientPanel.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace kalligon {

class TFontDocument;
class TLanguageTexts;

class TDefinitionsPanel : public TGradientPanel {
    Q_OBJECT
public:
    explicit TDefinitionsPanel(QWidget* parent = nullptr);

    // Shows the type and every parameter of `model`; reports nothing.
    void ShowModel(const TFontModel& model);
    // Shows `document`'s model now and after each of its changes.
    void Follow(const TFontDocument& document);
    QLineEdit* Edit(TFontParameter parameter) const;
    // Takes its captions and the font type names from `texts`; the selected type stays.
    void Retranslate(const TLanguageTexts& texts);
    // The caption of `key`'s row (Label1 for the type); nullptr for a key without one.
    QLabel* Caption(TDefKey key) const;

    QLabel* Label1;        // "Tipo de tamanho:"
    QComboBox* ComboBox1;  // font type: item 0 Fixed, item 1 Variable
    QLabel* Label5;        // "Tamanho da letra:"
    QLabel* Label12;       // width caption
    QLabel* Label13;       // height caption
    QLineEdit* CharWidth;
    QLineEdit* CharHeight;
    QLabel* Label3;     // spacing caption
    QLineEdit* Space1;  // spacing x
    QLineEdit* Space2;  // spacing y
    QLabel* Label4;     // offset caption
    QLineEdit* Off1;    // offset x
    QLineEdit* Off2;    // offset y
    QLabel* Label6;     // colours caption
    QLineEdit* Cores;   // number of colours

signals:
    // The user changed an edit's text: its number (0 for any other text).
    void ParameterEdited(kalligon::TFontParameter parameter, std::int32_t value);
    // The user picked a font type (index 0 Fixed, any other selection Variable).
    void FontTypeChosen(kalligon::TFontType type);

private:
    std::array<QLineEdit*, kParameterCount> FEdits{};    // by TFontParameter
    std::vector<std::pair<TDefKey, QLabel*>> FCaptions;  // the rows of keys with numbers
    bool FShowing = false;                               // the panel is filling its controls
    QLineEdit* FTyping = nullptr;                        // the edit whose text is being reported
};

}  // namespace kalligon
