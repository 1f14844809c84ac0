/*
 * Builds the fixed-size About dialog from labels and a button placed at fixed spots, with OK
 * accepting the dialog. The credit line is rebuilt through SetMadeBy, both at construction and
 * when Retranslate supplies a new lead-in. Each time the dialog is shown it is centred.
 */
#include "ui/AboutForm.h"

#include <QLabel>
#include <QPushButton>

#include "ui/LanguageTexts.h"
#include "ui/TextForm.h"

namespace kalligon {

TAboutForm::TAboutForm(QWidget* parent)
    : QDialog(parent),
      Label1(new QLabel(QStringLiteral("Kalligon 1.1.0.2005"), this)),
      Label2(new QLabel(this)),
      Label3(new QLabel(QStringLiteral("Kalligon font tools for MUGEN"), this)),
      Label4(new QLabel(QStringLiteral("www.kalligon.example"), this)),
      Button1(new QPushButton(QStringLiteral("OK"), this)) {
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("AboutForm"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QFont dialogFont = font();
    dialogFont.setPixelSize(11);
    setFont(dialogFont);
    setFixedSize(234, 131);

    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 8, 217, 13);
    Label1->setAlignment(Qt::AlignCenter);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);

    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->move(8, 32);
    // Sets the text and then sizes the label; Label2 was only moved, never given a size.
    SetMadeBy(QStringLiteral("Made by"));
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->move(8, 56);
    Label3->adjustSize();
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->move(8, 72);
    // Plain text, so the address is shown as typed and never read as markup.
    Label4->setTextFormat(Qt::PlainText);
    Label4->adjustSize();

    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(80, 96, 75, 25);
    // OK ends the dialog with Accepted.
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutForm::SetMadeBy(const QString& madeBy) {
    Label2->setText(madeBy + QLatin1Char(' ') + kAuthorCredit);
    // The width follows the text, which differs from one language to another.
    Label2->adjustSize();
}

void TAboutForm::showEvent(QShowEvent* event) {
    // The base handler runs first, then the dialog is placed on each show.
    QDialog::showEvent(event);
    CenterOnScreen(*this);
}

void TAboutForm::Retranslate(const TLanguageTexts& texts) {
    setWindowTitle(texts.Text("zAbout"));
    Button1->setText(texts.Text("zOK"));
    // The credit's lead-in is translated; the author credit itself stays as it is.
    SetMadeBy(texts.Text("zMadeBy"));
}

}  // namespace kalligon
