#pragma once
// EngineTabs, below the picture: the sample text as the game draws it (Preview) and what the
// font doctor finds (Findings). Both show the font of the document as it would be saved now and
// follow its changes themselves; while a number is typed they wait until the typing settles.

#include <QTabWidget>

#include <cstdint>
#include <functional>
#include <string>

#include "ui/CommandTexts.h"

class QTimer;

namespace kalligon {

class TFindingsPanel;
class TFontDocument;
class TFontModel;
class TLanguageTexts;
class TPreviewPanel;

class TEngineTabs : public QTabWidget {
    Q_OBJECT
public:
    // A number typed changes the model at once; the views follow once no key came for
    // kSettleMs (the timer "SettleTimer"), not at every key.
    static constexpr int kSettleMs = 150;

    TEngineTabs(TFontDocument& document, const TLanguageTexts& texts, TGuard guard,
                QWidget* parent = nullptr);

    // Runs `edit`, a change typed into a number edit: the views follow when the typing settles.
    void Typed(const std::function<void()>& edit);
    // Both views show the document now. Never raises.
    void Update() noexcept;
    // The preview shows `model`, a model not yet in the history (such as during a drag).
    void ShowPreviewOf(const TFontModel& model);
    // The preview shows the font with entry `index` at `start` and `width` (a drag under way)
    // from the few lines that would change; false when only the whole text could say.
    bool ShowPendingPosition(int index, std::int32_t start, std::int32_t width);
    // The preview's sample text as the settings file keeps it, and keeping it there.
    void LoadSample(const std::string& settingsFile);
    void SaveSample(const std::string& settingsFile);
    // The tabs' titles and both views take `texts`.
    void Retranslate(const TLanguageTexts& texts);

    TFindingsPanel& Findings() const { return *FFindings; }
    TPreviewPanel& Preview() const { return *FPreview; }

private:
    void ModelChanged();
    void PictureChanged();
    // The findings follow the font while their tab is in view, and when it comes into view.
    void UpdateFindings() noexcept;
    // The Findings tab names how many there are.
    void ShowFindingsCount();

    TFontDocument& FDocument;
    const TLanguageTexts& FTexts;
    TGuard FGuard;
    TPreviewPanel* FPreview;
    TFindingsPanel* FFindings;
    QTimer* FSettleTimer;
    bool FTyping = false;               // the change being made comes from a number edit
    bool FPreviewPictureStale = false;  // the preview takes the picture at its next drawing
    bool FFindingsStale = true;         // the font changed since the doctor last looked at it
};

}  // namespace kalligon
