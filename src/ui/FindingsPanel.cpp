#include "ui/FindingsPanel.h"
#include "ui/LanguageTexts.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace kalligon {

TFindingsModel::TFindingsModel(const TFindingsPanel& panel, QObject* parent)
    : QAbstractListModel(parent),
      FPanel(panel),
      FError(QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical)),
      FWarning(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning)) {}

void TFindingsModel::Reset() {
    beginResetModel();
    endResetModel();
}

int TFindingsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(FPanel.Findings().size());
}

QVariant TFindingsModel::data(const QModelIndex& index, int role) const {
    const std::vector<engine::TFinding>& findings = FPanel.Findings();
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
            return QString::fromStdString(f.Kind);
        default:
            return {};
    }
}

TFindingsPanel::TFindingsPanel(QWidget* parent) : QWidget(parent) {
    Caption = new QLabel(this);
    List = new TFindingsList(this);
    FRows = new TFindingsModel(*this, List);
    List->setModel(FRows);
    List->setWordWrap(true);
    // Rows laid out a batch at a time: a long list does not hold the window up.
    List->setLayoutMode(QListView::Batched);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(Caption);
    layout->addWidget(List, 1);
    connect(List, &QListView::activated, this, [this](const QModelIndex& index) {
        const int row = index.row();
        if (row >= 0 && row < static_cast<int>(FFindings.size())) {
            const engine::TFinding& f = FFindings[static_cast<std::size_t>(row)];
            emit FindingActivated(f.Line, f.Glyph);
        }
    });
    UpdateCaption();
}

void TFindingsPanel::Diagnose(const std::string& text,
                              const engine::TPictureFacts& picture) noexcept {
    try {
        SetFindings(FDoctor.Check(text, picture));
    } catch (const std::exception& e) {
        try {
            SetFindings({engine::MakeFinding("doctor-failed", 0, {}, {e.what()})});
        } catch (const std::exception&) {
            SetFindings({});
        }
    }
}

void TFindingsPanel::SetFindings(std::vector<engine::TFinding> findings) {
    // Errors first; otherwise in the doctor's order (by line within each kind).
    std::stable_sort(
        findings.begin(), findings.end(), [](const engine::TFinding& a, const engine::TFinding& b) {
            return a.Severity == engine::TSeverity::Error && b.Severity != engine::TSeverity::Error;
        });
    FFindings = std::move(findings);
    FillList();
}

void TFindingsPanel::FillList() {
    FRows->Reset();
    UpdateCaption();
}

void TFindingsPanel::SetMessageTexts(TMessageTexts texts) {
    FMessageTexts = std::move(texts);
    const int row = List->currentRow();
    FillList();
    List->setCurrentRow(row);
}

QString TFindingsPanel::MessageOf(const engine::TFinding& finding) const {
    const auto text = FMessageTexts.find(finding.Text);
    if (text == FMessageTexts.end() || text->second.isEmpty()) {
        return QString::fromStdString(finding.Message);
    }
    return QString::fromStdString(
        engine::FormatFinding(text->second.toStdString(), finding.Values));
}

std::string FindingTextKey(const engine::TFindingText& text) {
    return std::string("zFinding.") + text.Id;
}

void TFindingsPanel::SetTexts(const QString& caption, const QString& clean) {
    FCaption = caption;
    FClean = clean;
    UpdateCaption();
}

void TFindingsPanel::UpdateCaption() {
    if (FFindings.empty()) {
        Caption->setText(FCaption + QStringLiteral(": ") + FClean);
    } else {
        Caption->setText(FCaption + QStringLiteral(": ") + QString::number(FFindings.size()));
    }
}

void TFindingsPanel::Retranslate(const TLanguageTexts& texts) {
    TMessageTexts messages;
    for (const engine::TFindingText& text : engine::FindingTexts()) {
        messages[text.Id] = texts.Text(FindingTextKey(text));
    }
    SetMessageTexts(std::move(messages));
    SetTexts(texts.Text("zFindings"), texts.Text("zNoFindings"));
}

}  // namespace kalligon
