#pragma once
// The window's road to the user's answers: file dialogs, the overwrite question, the error box and
// modal forms. TMainForm asks only through TDialogs, so tests can script the answers
// (TScriptedDialogs in tests/ui) while the program uses TQtDialogs.

#include <QRgb>
#include <QString>

#include <optional>

#include "imageio/EightBit.h"

class QDialog;
class QWidget;

namespace kalligon {

inline constexpr const char* kApplicationTitle = "Kalligon";

// The answers to "Save changes to NAME.fnt?".
enum class TSaveAnswer { Save, Discard, Cancel };

// The texts of that question's three buttons.
struct TSaveButtons {
    QString Save;
    QString Discard;
    QString Cancel;
};

// The texts of the question which colour becomes the transparent one.
struct TBackgroundTexts {
    QString Title;
    QString Question;
    QString TopLeft;
    QString OwnTransparency;
    QString Picked;
    QString PickColour;  // the button that opens the colour dialog
    QString Ok;
    QString Cancel;
};

class TDialogs {
public:
    virtual ~TDialogs() = default;

    // The chosen path, or nothing when the user cancelled. `filter` is in the Qt form
    // ("Mugen Font File (*.fnt)"); the dialog starts in `folder` (empty: wherever it likes).
    // The dialogs never insist that a file exists and never ask before a file is replaced; the
    // caller does that.
    virtual std::optional<QString> OpenFile(QWidget* parent, const QString& title,
                                            const QString& filter, const QString& folder) = 0;
    // `defaultExt` without the dot ("fnt").
    virtual std::optional<QString> SaveFile(QWidget* parent, const QString& title,
                                            const QString& filter, const QString& defaultExt,
                                            const QString& folder) = 0;
    // A Yes/No question with a question icon, Yes the default; true for Yes.
    virtual bool Question(QWidget* parent, const QString& caption, const QString& text) = 0;
    // Save, Discard or Cancel for unsaved changes, Save the default; closing the box is Cancel.
    virtual TSaveAnswer AskSave(QWidget* parent, const QString& text,
                                const TSaveButtons& buttons) = 0;
    // The application's standard error box: captioned kApplicationTitle, showing `message`.
    virtual void Error(QWidget* parent, const QString& message) = 0;
    // Shows a modal form and returns its result (QDialog::Accepted or Rejected).
    virtual int Exec(QDialog& dialog) = 0;
    // Which colour of a picture being made 8-bit becomes index 0, the transparent one: the
    // top-left pixel's (the default), the picture's own transparency or a picked colour,
    // `topLeft` offered first. Nothing when the user cancelled.
    virtual std::optional<TBackgroundChoice> ChooseBackground(QWidget* parent,
                                                              const TBackgroundTexts& texts,
                                                              QRgb topLeft) = 0;
    // The platform's colour dialog, titled `title`, starting at `initial`: the chosen colour,
    // or nothing when the user cancelled.
    virtual std::optional<QRgb> PickColour(QWidget* parent, const QString& title, QRgb initial) = 0;
    // A message the user should read once (what a conversion could not keep, characters left
    // out): an information box captioned kApplicationTitle. By default the error box shows it.
    virtual void Inform(QWidget* parent, const QString& message) { Error(parent, message); }
};

class TQtDialogs : public TDialogs {
public:
    std::optional<QString> OpenFile(QWidget* parent, const QString& title, const QString& filter,
                                    const QString& folder) override;
    std::optional<QString> SaveFile(QWidget* parent, const QString& title, const QString& filter,
                                    const QString& defaultExt, const QString& folder) override;
    bool Question(QWidget* parent, const QString& caption, const QString& text) override;
    TSaveAnswer AskSave(QWidget* parent, const QString& text, const TSaveButtons& buttons) override;
    void Error(QWidget* parent, const QString& message) override;
    int Exec(QDialog& dialog) override;
    std::optional<TBackgroundChoice> ChooseBackground(QWidget* parent,
                                                      const TBackgroundTexts& texts,
                                                      QRgb topLeft) override;
    std::optional<QRgb> PickColour(QWidget* parent, const QString& title, QRgb initial) override;
    void Inform(QWidget* parent, const QString& message) override;
};

// "Mugen Font File (*.fnt)|*.fnt" (description|patterns pairs) as a Qt name filter list:
// "Mugen Font File (*.fnt)". A description that does not already end with its patterns in
// parentheses gets them appended.
QString QtNameFilter(const QString& pairs);

// `path` with ".<ext>" appended when its file name part has no extension.
QString WithDefaultExt(const QString& path, const QString& ext);

}  // namespace kalligon
