#include "ui/EngineTabs.h"

#include <QTimer>

#include <utility>

#include "doctor/FontDoctor.h"
#include "platform/IniFile.h"
#include "ui/FindingsPanel.h"
#include "ui/FontDocument.h"
#include "ui/PreviewPanel.h"

namespace kalligon {

namespace {

// Where the settings file keeps the preview's sample text.
constexpr const char* kPreviewSection = "Preview";
constexpr const char* kPreviewTextKey = "Text";

// The settings file holds a value on one line: the sample's line breaks are kept as "\n" and a
// backslash as "\\". A backslash before anything else stands for itself.
std::string StoredSample(const QString& sample) {
    std::string stored;
    for (const char c : sample.toStdString()) {
        if (c == '\\') {
            stored += "\\\\";
        } else if (c == '\n') {
            stored += "\\n";
        } else {
            stored += c;
        }
    }
    return stored;
}

QString SampleFromStore(const std::string& stored) {
    std::string sample;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const char next = i + 1 < stored.size() ? stored[i + 1] : '\0';
        if (stored[i] == '\\' && (next == 'n' || next == '\\')) {
            sample += next == 'n' ? '\n' : '\\';
            ++i;
        } else {
            sample += stored[i];
        }
    }
    return QString::fromUtf8(sample);
}

}  // namespace

TEngineTabs::TEngineTabs(TFontDocument& document, const TLanguageTexts& texts, TGuard guard,
                         QWidget* parent)
    : QTabWidget(parent), FDocument(document), FTexts(texts), FGuard(std::move(guard)) {
    setObjectName(QStringLiteral("EngineTabs"));
    FPreview = new TPreviewPanel(this);
    FPreview->setObjectName(QStringLiteral("Preview"));
    FFindings = new TFindingsPanel(this);
    FFindings->setObjectName(QStringLiteral("Findings"));
    addTab(FPreview, QStringLiteral("Preview"));
    addTab(FFindings, QStringLiteral("Findings"));
    FSettleTimer = new QTimer(this);
    FSettleTimer->setObjectName(QStringLiteral("SettleTimer"));
    FSettleTimer->setSingleShot(true);
    FSettleTimer->setInterval(kSettleMs);
    connect(FSettleTimer, &QTimer::timeout, this, &TEngineTabs::Update);
    connect(&FDocument, &TFontDocument::ModelChanged, this, &TEngineTabs::ModelChanged);
    connect(&FDocument, &TFontDocument::PictureChanged, this, &TEngineTabs::PictureChanged);
    connect(this, &QTabWidget::currentChanged, this, [this] { UpdateFindings(); });
    connect(FFindings, &TFindingsPanel::FindingsChanged, this, &TEngineTabs::ShowFindingsCount);
}

void TEngineTabs::Typed(const std::function<void()>& edit) {
    FTyping = true;
    try {
        edit();
    } catch (...) {
        FTyping = false;
        throw;
    }
    FTyping = false;
}

void TEngineTabs::ModelChanged() {
    if (FTyping) {
        FSettleTimer->start();
    } else {
        Update();
    }
}

void TEngineTabs::PictureChanged() {
    // The preview takes the picture with the definition text, in one drawing.
    FPreviewPictureStale = true;
    FFindings->PictureChanged();
    if (FDocument.PictureSetAside()) {
        FPreview->LetGoOfPicture();  // the next font's open draws it
    } else if (!FDocument.ModelChangeFollows()) {
        Update();
    }
}

void TEngineTabs::Update() noexcept {
    FSettleTimer->stop();  // whatever was waiting is shown now
    FGuard([this] {
        const TDefinitionText& text = FDocument.DefinitionText();
        const TPCX& picture = FDocument.Fnt().FPCX;
        if (FPreviewPictureStale) {
            FPreviewPictureStale = false;
            FPreview->SetFont(text, picture.Empty() ? nullptr : &picture);
        } else {
            FPreview->FollowDefinition(text);
        }
    });
    FFindingsStale = true;
    UpdateFindings();
}

void TEngineTabs::UpdateFindings() noexcept {
    if (!FFindingsStale) {
        return;
    }
    if (currentWidget() != FFindings) {
        // The doctor works for a tab in view only: no count until it looked again.
        setTabText(1, FTexts.Text("zFindings"));
        return;
    }
    FFindingsStale = false;
    FGuard([this] {
        // The picture as it would be saved: a new font's none, a picture of another depth
        // than the game's as it is.
        engine::TPictureFacts facts = engine::PictureFactsOf(FDocument.Fnt().FPCX);
        if (FPreview->Picture().Width > 0) {
            facts.Pixels = &FPreview->Picture();
        }
        FFindings->Diagnose(FDocument.DefinitionLines().Text(), facts);
    });
}

void TEngineTabs::ShowFindingsCount() {
    const std::size_t count = FFindings->Findings().size();
    setTabText(1, count == 0 ? FTexts.Text("zFindings")
                             : FTexts.Text("zFindings") + QStringLiteral(" (%1)").arg(count));
}

bool TEngineTabs::ShowPendingPosition(int index, std::int32_t start, std::int32_t width) {
    TTextChange change;
    TStringList lines;
    return FDocument.PendingPosition(index, start, width, change, lines) &&
           FPreview->ShowPending(FDocument.DefinitionText(), change, lines);
}

void TEngineTabs::ShowPreviewOf(const TFontModel& model) {
    TStringList lines;
    model.ComposeDefinition(lines);
    FPreview->SetDefinition(lines.Text());
}

void TEngineTabs::LoadSample(const std::string& settingsFile) {
    const std::string sample =
        TIniFile(settingsFile)
            .ReadString(kPreviewSection, kPreviewTextKey, TPreviewPanel::kDefaultSample);
    FPreview->SetSampleText(SampleFromStore(sample));
}

void TEngineTabs::SaveSample(const std::string& settingsFile) {
    const std::string sample = StoredSample(FPreview->SampleText());
    TIniFile settings(settingsFile);
    if (settings.ReadString(kPreviewSection, kPreviewTextKey, TPreviewPanel::kDefaultSample) !=
        sample) {
        settings.WriteString(kPreviewSection, kPreviewTextKey, sample);
    }
}

void TEngineTabs::Retranslate(const TLanguageTexts& texts) {
    setTabText(0, texts.Text("zPreview"));
    FFindings->Retranslate(texts);
    FPreview->Retranslate(texts);
    Update();  // the findings tab takes the new word
}

}  // namespace kalligon
