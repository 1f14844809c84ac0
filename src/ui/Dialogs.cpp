/*
 * Implements TDialogs with Qt's own boxes: file dialogs, yes/no and save questions, error and
 * information boxes, a colour picker, and a background-choice form built on the spot. Each method
 * runs a modal dialog on the stack and turns its result into a plain value, with std::nullopt
 * standing for a cancel. QtNameFilter turns pipe-separated filter pairs into Qt's form.
 * WithDefaultExt adds an extension to a file name that has none.
 */
#include "ui/Dialogs.h"

#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QVBoxLayout>

namespace kalligon {

namespace {

std::optional<QString> RunFileDialog(QFileDialog& dialog) {
    // Overwrite confirmation is turned off for both file dialogs; the caller decides whether a
    // file may be replaced.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // A rejected dialog and an accepted one with no selection both give nothing. Otherwise the
    // first selected file is the answer.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

}  // namespace

std::optional<QString> TQtDialogs::OpenFile(QWidget* parent, const QString& title,
                                            const QString& filter, const QString& folder) {
    QFileDialog dialog(parent, title, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // AnyFile lets the open dialog accept a name that does not exist, which leaves the existence
    // check to the caller.
    dialog.setFileMode(QFileDialog::AnyFile);
    return RunFileDialog(dialog);
}

std::optional<QString> TQtDialogs::SaveFile(QWidget* parent, const QString& title,
                                            const QString& filter, const QString& defaultExt,
                                            const QString& folder) {
    QFileDialog dialog(parent, title, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt adds this suffix only when the typed name has none of its own.
    dialog.setDefaultSuffix(defaultExt);
    return RunFileDialog(dialog);
}

bool TQtDialogs::Question(QWidget* parent, const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                    parent);
    box.setDefaultButton(QMessageBox::Yes);
    // Any result other than Yes, such as closing the box, counts as No.
    return box.exec() == QMessageBox::Yes;
}

TSaveAnswer TQtDialogs::AskSave(QWidget* parent, const QString& text, const TSaveButtons& buttons) {
    QMessageBox box(QMessageBox::Warning, QString::fromLatin1(kApplicationTitle), text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Save);
    // Escape and closing the box both give Cancel, which lands in the default branch below.
    box.setEscapeButton(QMessageBox::Cancel);
    // Only the button texts are replaced. The buttons keep their Qt roles, so the answers returned
    // stay the same.
    box.button(QMessageBox::Save)->setText(buttons.Save);
    box.button(QMessageBox::Discard)->setText(buttons.Discard);
    box.button(QMessageBox::Cancel)->setText(buttons.Cancel);
    switch (box.exec()) {
        case QMessageBox::Save:
            return TSaveAnswer::Save;
        case QMessageBox::Discard:
            return TSaveAnswer::Discard;
        default:
            return TSaveAnswer::Cancel;
    }
}

void TQtDialogs::Error(QWidget* parent, const QString& message) {
    QMessageBox box(QMessageBox::Critical, QString::fromLatin1(kApplicationTitle), message,
                    QMessageBox::Ok, parent);
    box.exec();
}

void TQtDialogs::Inform(QWidget* parent, const QString& message) {
    QMessageBox box(QMessageBox::Information, QString::fromLatin1(kApplicationTitle), message,
                    QMessageBox::Ok, parent);
    box.exec();
}

int TQtDialogs::Exec(QDialog& dialog) {
    return dialog.exec();
}

std::optional<QRgb> TQtDialogs::PickColour(QWidget* parent, const QString& title, QRgb initial) {
    // getColor returns an invalid colour on cancel, which becomes nothing. rgb() gives the chosen
    // colour with full alpha.
    const QColor colour = QColorDialog::getColor(QColor(initial), parent, title);
    if (!colour.isValid()) {
        return std::nullopt;
    }
    return colour.rgb();
}

std::optional<TBackgroundChoice> TQtDialogs::ChooseBackground(QWidget* parent,
                                                              const TBackgroundTexts& texts,
                                                              QRgb topLeft) {
    QDialog dialog(parent);
    dialog.setWindowTitle(texts.Title);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(texts.Question, &dialog));
    auto* topLeftButton = new QRadioButton(texts.TopLeft, &dialog);
    auto* ownButton = new QRadioButton(texts.OwnTransparency, &dialog);
    auto* pickedButton = new QRadioButton(texts.Picked, &dialog);
    // Top-left is checked from the start, so accepting without touching anything returns the
    // default-constructed choice.
    topLeftButton->setChecked(true);
    layout->addWidget(topLeftButton);
    layout->addWidget(ownButton);
    // The row layout has no parent until addLayout adopts it into the dialog's layout.
    auto* pickedRow = new QHBoxLayout;
    pickedRow->addWidget(pickedButton);
    auto* colourButton = new QPushButton(texts.PickColour, &dialog);
    pickedRow->addWidget(colourButton);
    pickedRow->addStretch();
    layout->addLayout(pickedRow);
    // Setting the alpha byte makes the top-left colour opaque, so the swatch and the colour dialog
    // start from a visible colour even when that pixel is transparent.
    QColor picked = QColor::fromRgb(topLeft | 0xFF000000u);
    // The lambdas capture locals by reference. They run only inside exec, while those locals still
    // exist.
    const auto showColour = [&] {
        QPixmap swatch(16, 16);
        swatch.fill(picked);
        colourButton->setIcon(QIcon(swatch));
    };
    showColour();
    QObject::connect(colourButton, &QPushButton::clicked, &dialog, [&] {
        const QColor colour = QColorDialog::getColor(picked, &dialog, texts.Picked);
        if (colour.isValid()) {
            picked = colour;
            showColour();
            // Picking a colour also selects the picked-colour option, so the user does not have to
            // click it as well.
            pickedButton->setChecked(true);
        }
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(texts.Ok);
    buttons->button(QDialogButtonBox::Cancel)->setText(texts.Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    TBackgroundChoice choice;
    // With top-left still checked, neither branch runs and the choice keeps its
    // default-constructed rule.
    if (ownButton->isChecked()) {
        choice.Rule = TBackgroundRule::OwnTransparency;
    } else if (pickedButton->isChecked()) {
        choice.Rule = TBackgroundRule::PickedColour;
        // Only the picked rule carries a colour. It is the last valid pick, or the opaque top-left
        // colour when nothing was picked.
        choice.Colour = picked.rgb();
    }
    return choice;
}

QString QtNameFilter(const QString& pairs) {
    const QStringList parts = pairs.split(QLatin1Char('|'));
    QStringList filters;
    // Steps through the parts two at a time. "Fonts|*.fnt;*.FNT" gives "Fonts (*.fnt *.FNT)". An
    // unpaired last part has no patterns and is kept as a bare description.
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        const QString patterns = i + 1 < parts.size() ? parts[i + 1].trimmed().replace(
                                                            QLatin1Char(';'), QLatin1Char(' '))
                                                      : QString();
        if (!patterns.isEmpty() &&
            !description.endsWith(QLatin1Char('(') + patterns + QLatin1Char(')'))) {
            description += QStringLiteral(" (") + patterns + QLatin1Char(')');
        }
        filters << description;
    }
    // Qt separates the filters in a name-filter list with ";;".
    return filters.join(QStringLiteral(";;"));
}

QString WithDefaultExt(const QString& path, const QString& ext) {
    // Only '/' counts as a separator. With no slash, lastIndexOf gives -1, so mid(0) takes the
    // whole path.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString name = path.mid(slash + 1);
    // A dot anywhere in the name counts as an extension. With ext "fnt", "a.b/font" becomes
    // "a.b/font.fnt", but "font.v2" is left as it is. An empty ext leaves every path unchanged.
    if (name.contains(QLatin1Char('.')) || ext.isEmpty()) {
        return path;
    }
    return path + QLatin1Char('.') + ext;
}

}  // namespace kalligon
