#pragma once
// TFindingsPanel: what the font doctor finds in the font as it stands in the editor, one line a
// finding, errors first. Activating a finding (double click or Enter) reports its definition
// line and character so that the window can select the character or show the line.

#include <QAbstractListModel>
#include <QIcon>
#include <QListView>
#include <QThreadPool>
#include <QWidget>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "doctor/FontDoctor.h"

class QLabel;

namespace kalligon {

class TLanguageTexts;
class TFindingsPanel;

// The findings as rows, each made when a view asks for it, so that a long list costs nothing
// per finding until it is shown.
class TFindingsModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit TFindingsModel(const TFindingsPanel& panel, QObject* parent = nullptr);
    // The panel's findings or their texts changed: every row is made again when shown.
    void Reset();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    const TFindingsPanel& FPanel;
    QIcon FError;
    QIcon FWarning;
};

// The view of the findings, with the few words of a list of items its users speak.
class TFindingsList : public QListView {
    Q_OBJECT
public:
    explicit TFindingsList(QWidget* parent = nullptr) : QListView(parent) {}
    int count() const { return model()->rowCount(); }
    int currentRow() const { return currentIndex().row(); }
    void setCurrentRow(int row) { setCurrentIndex(model()->index(row, 0)); }
    // What row `row` shows.
    QString ItemText(int row) const { return model()->index(row, 0).data().toString(); }
};

class TFindingsPanel : public QWidget {
    Q_OBJECT
public:
    explicit TFindingsPanel(QWidget* parent = nullptr);
    ~TFindingsPanel() override;

    // Runs the doctor on the definition text (bytes as they would be saved) and the picture
    // facts. Linear in the text, the picture's pixels read only at the first check after the
    // picture changed; never raises. A short text is checked at once; a long one on a thread
    // of the panel's own, with a copy of the picture, so that the window goes on meanwhile: its
    // findings replace the shown ones when the check ends (FindingsChanged), and a check asked
    // for while one runs starts when it ends, with the latest text only. A picture too large to
    // copy (kCopiedPixels) is always checked at once.
    void Diagnose(std::string text, const engine::TPictureFacts& picture) noexcept;
    // The font's picture changed: the next Diagnose reads its pixels again.
    void PictureChanged() noexcept { FForgetPicture = true; }
    void SetFindings(std::vector<engine::TFinding> findings);
    // Whether a check runs on the panel's thread.
    bool Checking() const { return FRunning; }
    // Waits until no check runs, the findings shown (for tests and tools).
    void WaitForFindings();
    // The size from which a check runs on the panel's thread: its text's bytes and its
    // picture's pixels together; 0 for every check (of a picture it copies).
    void SetBackgroundFrom(std::size_t size);
    // The largest picture a check on the panel's thread takes a copy of, in pixels.
    static constexpr std::int64_t kCopiedPixels = std::int64_t{16} << 20;
    // The processor time the checks on the panel's thread took so far, in nanoseconds (for the
    // benchmarks: what the window's actions did not wait for).
    std::int64_t BackgroundCpuNs() const { return FBackgroundCpuNs.load(); }

    const std::vector<engine::TFinding>& Findings() const { return FFindings; }
    // Whether a finding of kind `text` (a doctor's message Id) is shown.
    bool HasFinding(std::string_view text) const;
    // Caption: "%d findings" style text and the one for a clean font.
    void SetTexts(const QString& caption, const QString& clean);
    // The doctor's messages in the user's language by their Id (engine::FindingTexts), their
    // values as %1, %2 ...; a message missing here is shown in English.
    using TMessageTexts = std::unordered_map<std::string, QString>;
    void SetMessageTexts(TMessageTexts texts);
    // The caption and the doctor's messages from `texts`.
    void Retranslate(const TLanguageTexts& texts);
    // A finding's message as the list shows it.
    QString MessageOf(const engine::TFinding& finding) const;

    TFindingsList* List;  // one row per finding
    QLabel* Caption;      // "Findings:" and the count
    QLabel* Details;      // the current finding's whole message

signals:
    // A finding was activated: its 1-based line (0 when none) and character (8-bit, may be
    // empty).
    void FindingActivated(int line, const std::string& glyph);
    // Other findings are shown.
    void FindingsChanged();

private:
    // What one check reads: the text and the picture, held by the check for as long as it runs
    // (the picture's rows are shared, never copied).
    struct TRequest {
        std::string Text;
        engine::TPictureFacts Facts;
        std::shared_ptr<const engine::TEnginePicture> Pixels;  // the copy the check reads
        bool ForgetPicture = false;
        std::uint64_t Generation = 0;  // of the Diagnose that asked for it
    };
    // The doctor's findings in the order the list shows them; never raises.
    // What one check found: the findings in the order the list shows them, and their kinds.
    struct TChecked {
        std::vector<engine::TFinding> Findings;
        std::vector<std::string> Kinds;  // sorted, each once
    };
    // The doctor's findings of a check; never raises.
    static TChecked Run(engine::TFontDoctor& doctor, std::string_view text,
                        const engine::TPictureFacts& picture, bool forgetPicture);
    // The findings of `checked` shown in the list.
    void Show(TChecked checked);
    void StartBackground(std::unique_ptr<TRequest> request);
    void BackgroundDone(std::uint64_t generation, TChecked checked);
    void UpdateCaption();
    void FillList();
    void ShowDetails();

    TFindingsModel* FRows;
    engine::TFontDoctor FDoctor;  // used by one check at a time, on whichever thread
    bool FForgetPicture = false;
    std::vector<engine::TFinding> FFindings;
    std::vector<std::string> FKinds;  // of FFindings, sorted, each once
    QString FCaption = QStringLiteral("Findings");
    QString FClean = QStringLiteral("no findings: the game shows this font as the editor does");
    TMessageTexts FMessageTexts;
    std::size_t FBackgroundSize = std::size_t{1} << 20;
    // The last copy of the picture a check on the thread read, kept while the picture stays as
    // it is: the next check reads the same rows, and the doctor keeps what it learnt of them.
    std::shared_ptr<const engine::TEnginePicture> FCopy;
    QThreadPool FThread;            // one thread: checks run one after another
    bool FRunning = false;          // a check runs on it, or its findings are on their way
    std::uint64_t FGeneration = 0;  // Diagnose and SetFindings calls so far
    std::atomic<std::int64_t> FBackgroundCpuNs{0};  // the time its checks took
    std::unique_ptr<TRequest> FWaiting;             // the check to run when it ends
};

// The language files' key of a doctor's message: "zFinding." and its Id.
std::string FindingTextKey(const engine::TFindingText& text);

}  // namespace kalligon
