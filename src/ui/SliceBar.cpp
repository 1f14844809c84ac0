/*
 * Builds the slicing bar as one tinted row: a summary label, a gap spin box and the Apply and
 * Cancel buttons, whose signals it passes on as its own. ShowCounts keeps the two counts and fills
 * the summary from the FFound template. SetTexts and Retranslate replace the template and
 * captions, then redraw with the kept counts, so a change of language keeps the numbers shown.
 */
#include "ui/SliceBar.h"
#include "ui/LanguageTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace kalligon {

TSliceBar::TSliceBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SliceBar"));
    // Without auto-fill a child widget paints no background, and the Window colour set below would
    // not show.
    setAutoFillBackground(true);
    QPalette shade = palette();
    shade.setColor(QPalette::Window, QColor(0xFF, 0xE8, 0xC8));
    shade.setColor(QPalette::WindowText, Qt::black);
    setPalette(shade);

    Summary = new QLabel(this);
    FGapLabel = new QLabel(QStringLiteral("Gap:"), this);
    GapBox = new QSpinBox(this);
    GapBox->setRange(1, 999);
    GapBox->setValue(1);
    ApplyButton = new QPushButton(QStringLiteral("Apply"), this);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    ApplyButton->setDefault(true);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 3, 6, 3);
    // Stretch 1 lets the summary take the spare width, which keeps the gap box and the buttons at
    // the right.
    row->addWidget(Summary, 1);
    row->addWidget(FGapLabel);
    row->addWidget(GapBox);
    row->addSpacing(8);
    row->addWidget(ApplyButton);
    row->addWidget(CancelButton);

    connect(GapBox, &QSpinBox::valueChanged, this, &TSliceBar::GapChanged);
    connect(ApplyButton, &QPushButton::clicked, this, &TSliceBar::ApplyRequested);
    connect(CancelButton, &QPushButton::clicked, this, &TSliceBar::CancelRequested);
    // Fills the summary with zeros and leaves Apply disabled until the first proposal reports its
    // counts.
    ShowCounts(0, 0);
}

void TSliceBar::ShowCounts(int glyphs, int characters) {
    FGlyphs = glyphs;
    FCharacters = characters;
    QString text = FFound;
    // Plain replacement rather than arg(): with 5 glyphs and 7 characters the default template
    // reads "Slicing: 5 glyphs found for 7 characters."
    text.replace(QStringLiteral("%1"), QString::number(glyphs))
        .replace(QStringLiteral("%2"), QString::number(characters));
    Summary->setText(text);
    ApplyButton->setEnabled(glyphs > 0);
}

int TSliceBar::Gap() const {
    return GapBox->value();
}

void TSliceBar::SetTexts(const QString& found, const QString& gap, const QString& apply,
                         const QString& cancel) {
    FFound = found;
    FGapLabel->setText(gap);
    ApplyButton->setText(apply);
    CancelButton->setText(cancel);
    // Redraws with the remembered counts, so the new template shows the current numbers at once.
    ShowCounts(FGlyphs, FCharacters);
}

void TSliceBar::Retranslate(const TLanguageTexts& texts) {
    SetTexts(texts.Text("zSliceFound"), texts.Text("zSliceGap"), texts.Text("zApply"),
             texts.Text("zCancel", QStringLiteral("Cancel")));
}

}  // namespace kalligon
