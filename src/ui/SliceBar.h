#pragma once
// TSliceBar: the bar above the picture while a slicing proposal is shown. It says how many
// glyphs were found for how many characters, offers the gap (fully transparent columns that
// separate two glyphs) and the Apply and Cancel buttons. It only reports what the user does.

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QSpinBox;

namespace kalligon {

class TLanguageTexts;

class TSliceBar : public QWidget {
    Q_OBJECT
public:
    explicit TSliceBar(QWidget* parent = nullptr);

    // Shows the count of glyphs found and of characters; Apply is offered only when at least
    // one glyph was found.
    void ShowCounts(int glyphs, int characters);
    int Gap() const;

    // `found` holds %1 (glyphs) and %2 (characters).
    void SetTexts(const QString& found, const QString& gap, const QString& apply,
                  const QString& cancel);
    void Retranslate(const TLanguageTexts& texts);

    QLabel* Summary;
    QSpinBox* GapBox;
    QPushButton* ApplyButton;
    QPushButton* CancelButton;

signals:
    void GapChanged(int gap);
    void ApplyRequested();
    void CancelRequested();

private:
    QString FFound = QStringLiteral("Slicing: %1 glyphs found for %2 characters.");
    QLabel* FGapLabel;
    int FGlyphs = 0;
    int FCharacters = 0;
};

}  // namespace kalligon
