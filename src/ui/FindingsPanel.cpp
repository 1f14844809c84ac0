#include "ui/FindingsPanel.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace kalligon {

TFindingsPanel::TFindingsPanel(QWidget* parent) : QWidget(parent) {
    Caption = new QLabel(this);
    List = new QListWidget(this);
    List->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(Caption);
    layout->addWidget(List, 1);
    connect(List, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        const int row = List->row(item);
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
    List->clear();
    const QIcon error = QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical);
    const QIcon warning = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    for (const engine::TFinding& f : FFindings) {
        auto* item = new QListWidgetItem(f.Severity == engine::TSeverity::Error ? error : warning,
                                         MessageOf(f), List);
        item->setToolTip(QString::fromStdString(f.Kind));
    }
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

}  // namespace kalligon
