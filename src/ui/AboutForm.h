#pragma once
// TAboutForm: the modal About box: product line with version and three credit lines.

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace kalligon {

class TLanguageTexts;

class TAboutForm : public QDialog {
    Q_OBJECT
public:
    static inline const QString kAuthorCredit = QStringLiteral("Kalligon Team");

    explicit TAboutForm(QWidget* parent = nullptr);

    // The credit line: `madeBy`, one space, the author credit.
    void SetMadeBy(const QString& madeBy);
    // Takes its title, button and credit from `texts`.
    void Retranslate(const TLanguageTexts& texts);

    QLabel* Label1;        // product line
    QLabel* Label2;        // credit line
    QLabel* Label3;        // maker line
    QLabel* Label4;        // web address (plain text)
    QPushButton* Button1;  // OK

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace kalligon
