/*
 * Shows the font doctor's findings in a list, and runs the doctor either in place or on a
 * one-thread pool. Diagnose checks in place when nothing is running and the text plus the pixels
 * fall below SetBackgroundFrom's size, or when the picture has more than kCopiedPixels pixels.
 * Otherwise the request goes to StartBackground, which keeps at most one request waiting and hands
 * the result to BackgroundDone on the panel's thread through a queued call. A generation count,
 * raised by Diagnose and SetFindings, lets BackgroundDone drop results a newer check has
 * overtaken. TFindingsModel reads the panel's findings directly, so FillList resets it after each
 * change.
 */
#include "ui/FindingsPanel.h"
#include "ui/LanguageTexts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <ctime>
#include <exception>
#include <utility>

namespace kalligon {

namespace {

// Errors first; otherwise in the order given.
void ErrorsFirst(std::vector<engine::TFinding>& findings) {
    // With two classes of severity this is a strict weak order. Warning, error, warning, error
    // becomes error, error, warning, warning, and each group keeps its order.
    std::stable_sort(
        findings.begin(), findings.end(), [](const engine::TFinding& a, const engine::TFinding& b) {
            return a.Severity == engine::TSeverity::Error && b.Severity != engine::TSeverity::Error;
        });
}

// The processor time of the calling thread.
std::int64_t ThreadCpuNs() {
    timespec now{};
    // POSIX clock for the processor time this thread has used, not wall time.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Seconds are widened before multiplying so the product is in 64 bits. 2 s and 500 ns gives
    // 2000000500.
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

}  // namespace

// The two icons are taken once from the application style and reused for every row.
TFindingsModel::TFindingsModel(const TFindingsPanel& panel, QObject* parent)
    : QAbstractListModel(parent),
      FPanel(panel),
      FError(QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical)),
      FWarning(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning)) {}

void TFindingsModel::Reset() {
    // Nothing is changed between begin and end: the rows live in the panel, which has already
    // replaced them, so the views only read rowCount and data again.
    beginResetModel();
    endResetModel();
}

int TFindingsModel::rowCount(const QModelIndex& parent) const {
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : static_cast<int>(FPanel.Findings().size());
}

QVariant TFindingsModel::data(const QModelIndex& index, int role) const {
    const std::vector<engine::TFinding>& findings = FPanel.Findings();
    // Rows past the end give no data, in case a view asks before the reset reaches it.
    if (!index.isValid() || index.row() >= static_cast<int>(findings.size())) {
        return {};
    }
    const engine::TFinding& f = findings[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            return FPanel.MessageOf(f);
        case Qt::DecorationRole:
            return f.Severity == engine::TSeverity::Error ? FError : FWarning;
        case Qt::ToolTipRole:
            // The whole sentence (a row shows what fits of it) and the finding's kind.
            return FPanel.MessageOf(f) + QStringLiteral("\n(") + QString::fromStdString(f.Kind) +
                   QLatin1Char(')');
        default:
            return {};
    }
}

TFindingsPanel::TFindingsPanel(QWidget* parent) : QWidget(parent) {
    Caption = new QLabel(this);
    List = new TFindingsList(this);
    // The row model is parented to the list, so it lives as long as the view that shows it.
    FRows = new TFindingsModel(*this, List);
    List->setModel(FRows);
    // One line a finding, all of one height: the list never measures its rows' texts, so that a
    // list of thousands shows at once. The current finding's whole sentence is shown under it.
    List->setUniformItemSizes(true);
    List->setWordWrap(false);
    List->setTextElideMode(Qt::ElideRight);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Details = new QLabel(this);
    Details->setObjectName(QStringLiteral("FindingDetails"));
    Details->setWordWrap(true);
    Details->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(Caption);
    layout->addWidget(List, 1);
    layout->addWidget(Details);
    // The details label follows the current row, whether it is moved by keyboard or by mouse.
    connect(List->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { ShowDetails(); });
    connect(List, &QListView::activated, this, [this](const QModelIndex& index) {
        const int row = index.row();
        // The row is checked against the findings before indexing, and the finding's line and
        // glyph go out with the signal.
        if (row >= 0 && row < static_cast<int>(FFindings.size())) {
            const engine::TFinding& f = FFindings[static_cast<std::size_t>(row)];
            emit FindingActivated(f.Line, f.Glyph);
        }
    });
    // One thread means background checks never overlap on FDoctor. A check in place first waits
    // for the running one.
    FThread.setMaxThreadCount(1);
    UpdateCaption();
}

TFindingsPanel::~TFindingsPanel() {
    // The waiting request is dropped before waiting, so only the check already running is waited
    // for.
    FWaiting.reset();
    FThread.waitForDone();
}

namespace {

// The kinds (message Ids) of `findings`, sorted, each once; none when they cannot be had.
std::vector<std::string> KindsOf(const std::vector<engine::TFinding>& findings) noexcept {
    try {
        std::vector<std::string> kinds;
        for (const engine::TFinding& f : findings) {
            // Findings of one kind mostly follow each other.
            if ((kinds.empty() || kinds.back() != f.Text) &&
                std::find(kinds.begin(), kinds.end(), f.Text) == kinds.end()) {
                kinds.push_back(f.Text);
            }
        }
        // Sorted so that HasFinding can use a binary search.
        std::sort(kinds.begin(), kinds.end());
        return kinds;
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

// Lets no exception out. A doctor failure becomes one "doctor-failed" finding carrying e.what(),
// and if even that cannot be built, the list is empty.
TFindingsPanel::TChecked TFindingsPanel::Run(engine::TFontDoctor& doctor, std::string_view text,
                                             const engine::TPictureFacts& picture,
                                             bool forgetPicture) {
    TChecked checked;
    std::vector<engine::TFinding>& findings = checked.Findings;
    try {
        if (forgetPicture) {
            // Tells the doctor to read the picture afresh before this check rather than reuse what
            // it learned earlier.
            doctor.ForgetPicture();
        }
        findings = doctor.Check(text, picture);
    } catch (const std::exception& e) {
        try {
            findings = {engine::MakeFinding("doctor-failed", 0, {}, {e.what()})};
        } catch (const std::exception&) {
            findings.clear();
        }
    }
    ErrorsFirst(findings);  // otherwise in the doctor's order (by line within each kind)
    checked.Kinds = KindsOf(findings);
    return checked;
}

void TFindingsPanel::Show(TChecked checked) {
    FFindings = std::move(checked.Findings);
    FKinds = std::move(checked.Kinds);
    FillList();
}

bool TFindingsPanel::HasFinding(std::string_view text) const {
    // The comparison works on string_views, so the kinds can be searched with a view without
    // building a string.
    return std::binary_search(FKinds.begin(), FKinds.end(), text,
                              [](std::string_view a, std::string_view b) { return a < b; });
}

void TFindingsPanel::Diagnose(std::string text, const engine::TPictureFacts& picture) noexcept {
    try {
        // Raised first, so any check already running is treated as outdated when it finishes.
        ++FGeneration;
        const std::int64_t pixels =
            picture.Pixels == nullptr
                ? 0
                : std::int64_t{picture.Pixels->Width} * std::int64_t{picture.Pixels->Height};
        // With FBackgroundSize 10000, a 4000-character text and a 100x80 picture give 12000, so
        // the check goes to the thread, as long as 8000 is within kCopiedPixels.
        const bool background =
            pixels <= kCopiedPixels &&
            (FRunning || text.size() + static_cast<std::size_t>(pixels) >= FBackgroundSize);
        const bool forget = FForgetPicture;
        // The forget request is used up by this check, whichever way it runs.
        FForgetPicture = false;
        // Dropping the copy makes the next picture get a fresh copy and the doctor reread it.
        if (forget || picture.Pixels == nullptr) {
            FCopy.reset();
        }
        if (!background) {
            if (FRunning) {
                // The doctor is free again; what the running check finds comes too late.
                FThread.waitForDone();
                FWaiting.reset();
            }
            Show(Run(FDoctor, text, picture, forget));
            return;
        }
        auto request = std::make_unique<TRequest>();
        request->Generation = FGeneration;
        request->Text = std::move(text);
        request->Facts = picture;
        bool copied = false;
        // A copy is made only when none is kept, so later background checks reuse the same copy.
        if (picture.Pixels != nullptr && FCopy == nullptr) {
            // A copy of its own: the window may draw on the picture while the check reads it.
            const engine::TEnginePicture& from = *picture.Pixels;
            auto copy = std::make_shared<engine::TEnginePicture>();
            copy->Width = from.Width;
            copy->Height = from.Height;
            copy->Palette = from.Palette;
            copy->Pixels.resize(static_cast<std::size_t>(pixels));
            // Copied row by row through Row(y) into a buffer packed at Width pixels per row.
            for (std::int32_t y = 0; y < from.Height; ++y) {
                std::copy_n(from.Row(y), from.Width,
                            copy->Pixels.begin() + static_cast<std::ptrdiff_t>(y) * from.Width);
            }
            FCopy = std::move(copy);
            copied = true;
        }
        if (picture.Pixels != nullptr) {
            request->Pixels = FCopy;
            request->Facts.Pixels = FCopy.get();
        }
        // A new copy's rows are new, wherever they lie: the doctor reads them afresh.
        request->ForgetPicture = forget || copied;
        StartBackground(std::move(request));
    } catch (const std::exception&) {
        // On failure the list shows no findings; SetFindings also raises the generation.
        SetFindings({});
    }
}

void TFindingsPanel::StartBackground(std::unique_ptr<TRequest> request) {
    if (FRunning) {
        if (FWaiting != nullptr) {
            // At most one request waits, and the newest replaces it. The replaced request's forget
            // flag carries over, so fresh rows are still read again.
            request->ForgetPicture = request->ForgetPicture || FWaiting->ForgetPicture;
        }
        FWaiting = std::move(request);
        return;
    }
    FRunning = true;
    UpdateCaption();
    std::shared_ptr<TRequest> running(std::move(request));
    // The task holds the request through a shared pointer, so the text and the copy outlive the
    // caller's scope.
    FThread.start([this, running] {
        const std::int64_t before = ThreadCpuNs();
        TChecked checked = Run(FDoctor, running->Text, running->Facts, running->ForgetPicture);
        FBackgroundCpuNs += ThreadCpuNs() - before;
        // The result goes back through the event loop, so BackgroundDone and Show run on the
        // panel's thread.
        QMetaObject::invokeMethod(
            this,
            [this, generation = running->Generation, found = std::move(checked)]() mutable {
                BackgroundDone(generation, std::move(found));
            },
            Qt::QueuedConnection);
    });
}

void TFindingsPanel::BackgroundDone(std::uint64_t generation, TChecked checked) {
    FRunning = false;
    // A waiting request means a newer text exists, so the result just found is dropped and that
    // request starts instead.
    if (FWaiting != nullptr) {
        StartBackground(std::move(FWaiting));  // the findings of an older text are not shown
        return;
    }
    // A check in place, or SetFindings, ran since this one started; only the caption needs to drop
    // its running mark.
    if (generation != FGeneration) {
        UpdateCaption();  // shown since by a check in place
        return;
    }
    Show(std::move(checked));
}

void TFindingsPanel::WaitForFindings() {
    // Loops because the posted BackgroundDone may start the waiting request, which must finish
    // too.
    while (FRunning) {
        FThread.waitForDone();
        QCoreApplication::sendPostedEvents(this);
    }
}

void TFindingsPanel::SetBackgroundFrom(std::size_t size) {
    FBackgroundSize = size;
}

void TFindingsPanel::SetFindings(std::vector<engine::TFinding> findings) {
    ++FGeneration;  // what a running check finds is not shown
    ErrorsFirst(findings);
    TChecked checked;
    checked.Kinds = KindsOf(findings);
    checked.Findings = std::move(findings);
    Show(std::move(checked));
}

void TFindingsPanel::FillList() {
    // The model is reset first so that the caption and the details read the new findings.
    FRows->Reset();
    UpdateCaption();
    ShowDetails();
    emit FindingsChanged();
}

void TFindingsPanel::ShowDetails() {
    const int row = List->currentRow();
    Details->setText(row >= 0 && row < static_cast<int>(FFindings.size())
                         ? MessageOf(FFindings[static_cast<std::size_t>(row)])
                         : QString());
}

void TFindingsPanel::SetMessageTexts(TMessageTexts texts) {
    FMessageTexts = std::move(texts);
    // The current row is kept across the reset that new texts cause.
    const int row = List->currentRow();
    FillList();
    List->setCurrentRow(row);
}

QString TFindingsPanel::MessageOf(const engine::TFinding& finding) const {
    const auto text = FMessageTexts.find(finding.Text);
    // Falls back to the doctor's own message when there is no translation or it is empty.
    if (text == FMessageTexts.end() || text->second.isEmpty()) {
        return QString::fromStdString(finding.Message);
    }
    return QString::fromStdString(
        engine::FormatFinding(text->second.toStdString(), finding.Values));
}

std::string FindingTextKey(const engine::TFindingText& text) {
    // A text with Id abc is looked up under the key "zFinding.abc".
    return std::string("zFinding.") + text.Id;
}

void TFindingsPanel::SetTexts(const QString& caption, const QString& clean) {
    FCaption = caption;
    FClean = clean;
    UpdateCaption();
}

void TFindingsPanel::UpdateCaption() {
    // While a check runs, the caption shows an ellipsis in place of a count.
    if (FRunning) {
        Caption->setText(FCaption + QStringLiteral(": \u2026"));  // the doctor is looking
    } else if (FFindings.empty()) {
        Caption->setText(FCaption + QStringLiteral(": ") + FClean);
    } else {
        Caption->setText(FCaption + QStringLiteral(": ") + QString::number(FFindings.size()));
    }
}

void TFindingsPanel::Retranslate(const TLanguageTexts& texts) {
    TMessageTexts messages;
    // Builds the translated message for every finding text the engine lists, and then the caption
    // words.
    for (const engine::TFindingText& text : engine::FindingTexts()) {
        messages[text.Id] = texts.Text(FindingTextKey(text));
    }
    SetMessageTexts(std::move(messages));
    SetTexts(texts.Text("zFindings"), texts.Text("zNoFindings"));
}

}  // namespace kalligon
