/*
 * The palette commands and Recolour's question: the constructor docks the palette panel, builds
 * the Palette menu and the findings list's fix action, and runs every action and panel request
 * through FGuard so that what a command raises reaches the guard. The panel follows the engine
 * preview: each Redrawn calls ShowFont, which redraws the panel and enables the menu's commands
 * only while the preview has a picture. Palette edits read the document's palette with
 * CurrentPalette, which raises for a picture without one, build the new palette and hand it to
 * FDocument.SetPalette only when it differs. Recolour alone rewrites the picture's bytes, handing
 * a new TPCX to FDocument.Recolour; FixBankColours computes a map and passes it to Recolour.
 */
#include "ui/PaletteCommands.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <bitset>
#include <string>
#include <string_view>
#include <vector>

#include "document/Fnt.h"
#include "palette/BankColours.h"
#include "platform/Exceptions.h"
#include "platform/FileSystem.h"
#include "platform/Streams.h"
#include "ui/Dialogs.h"
#include "ui/EngineTabs.h"
#include "ui/FindingsPanel.h"
#include "ui/FontCommands.h"
#include "ui/FontDocument.h"
#include "ui/FontText.h"
#include "ui/LanguageTexts.h"
#include "ui/PalettePanel.h"
#include "ui/PaletteSteps.h"
#include "ui/PreviewPanel.h"

namespace kalligon {

namespace {

// A view over `bytes`, valid only while they live; View(ReadWhole(path)) is only passed to a call
// that ends within the same full expression, so the temporary vector outlives the read.
std::string_view View(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Copies the whole file into a vector; nothing here catches what LoadFromFile raises, so it
// reaches the caller as it is.
std::vector<std::uint8_t> ReadWhole(const std::string& path) {
    TMemoryStream file;
    file.LoadFromFile(path);
    const auto* first = static_cast<const std::uint8_t*>(file.Memory());
    return {first, first + file.Size()};
}

// The extension without its dot, lowercased: "Title.FNT" gives "fnt", and a name with no dot gives
// an empty string.
QString Lower(const QString& path) {
    return QFileInfo(path).suffix().toLower();
}

// The colours of the document's picture; raises, naming the reason, for a picture that has
// none the game reads.
TPalette CurrentPalette(TFontDocument& document) {
    return DocumentPalette(document);
}

// An opaque colour; qRgb sets the alpha to 255.
QRgb Rgb(const TPaletteEntry& entry) {
    return qRgb(entry.Red, entry.Green, entry.Blue);
}

// The alpha of `rgb` is dropped; palette entries hold only red, green and blue.
TPaletteEntry Entry(QRgb rgb) {
    return {static_cast<std::uint8_t>(qRed(rgb)), static_cast<std::uint8_t>(qGreen(rgb)),
            static_cast<std::uint8_t>(qBlue(rgb))};
}

// The findings the fix answers: glyph colours outside the banks' colours.
constexpr std::string_view kBankColours = "engine-bank-colours";
constexpr std::string_view kBankColoursOne = "engine-bank-colours-one";

}  // namespace

// --- Recolour's question ---

TRecolourDialog::TRecolourDialog(QWidget* parent, const TLanguageTexts& texts,
                                 const QString& character)
    : QDialog(parent) {
    setObjectName(QStringLiteral("RecolourDialog"));
    setWindowTitle(texts.Text("zRecolourTitle"));
    auto* column = new QVBoxLayout(this);
    auto* label = new QLabel(texts.Text("zRecolourMapping"), this);
    column->addWidget(label);
    Mapping = new QLineEdit(this);
    Mapping->setObjectName(QStringLiteral("RecolourMapping"));
    // The label's mnemonic moves the focus to the mapping field.
    label->setBuddy(Mapping);
    column->addWidget(Mapping);
    auto* hint = new QLabel(texts.Text("zRecolourHint"), this);
    hint->setWordWrap(true);
    column->addWidget(hint);
    WholePicture = new QRadioButton(texts.Text("zRecolourWhole"), this);
    WholePicture->setObjectName(QStringLiteral("RecolourWhole"));
    SelectedCharacter = new QRadioButton(texts.Text("zRecolourChar").arg(character), this);
    SelectedCharacter->setObjectName(QStringLiteral("RecolourCharacter"));
    // With no character to recolour alone, its choice is disabled and the next line checks the
    // whole picture instead.
    SelectedCharacter->setEnabled(!character.isEmpty());
    (character.isEmpty() ? WholePicture : SelectedCharacter)->setChecked(true);
    column->addWidget(WholePicture);
    column->addWidget(SelectedCharacter);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(texts.Text("zOK", QStringLiteral("OK")), QDialogButtonBox::AcceptRole);
    buttons->addButton(texts.Text("zCancel", QStringLiteral("Cancel")),
                       QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    // 420 pixels wide and as tall as the laid-out controls need.
    resize(420, sizeHint().height());
}

// --- The commands ---

TPaletteCommands::TPaletteCommands(TFontDocument& document, TDialogs& dialogs, TFontCommands& files,
                                   QMainWindow& window, TEngineTabs& engine,
                                   const TLanguageTexts& texts, TGuard guard, QMenu* before)
    : QObject(&window),
      FDocument(document),
      FDialogs(dialogs),
      FFiles(files),
      FWindow(window),
      FEngine(engine),
      FTexts(texts),
      FGuard(std::move(guard)) {
    setObjectName(QStringLiteral("PaletteCommands"));
    FDock = new QDockWidget(&window);
    FDock->setObjectName(QStringLiteral("PaletteDock"));
    FDock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                       QDockWidget::DockWidgetFloatable);
    FPanel = new TPalettePanel(FDock);
    FDock->setWidget(FPanel);
    window.addDockWidget(Qt::RightDockWidgetArea, FDock);

    FMenu = new QMenu(&window);
    FMenu->setObjectName(QStringLiteral("PaletteMenu"));
    // Each action made here runs its command inside FGuard, so an error raised by the command ends
    // in the guard rather than escaping the slot.
    const auto action = [this](const char* name, void (TPaletteCommands::*command)()) {
        auto* made = FMenu->addAction(QString());
        made->setObjectName(QString::fromLatin1(name));
        connect(made, &QAction::triggered, this,
                [this, command] { FGuard([&] { (this->*command)(); }); });
        return made;
    };
    FLoadAction = action("LoadPaletteAction", &TPaletteCommands::LoadPalette);
    FSaveAction = action("SavePaletteAction", &TPaletteCommands::SavePalette);
    FFromAction = action("PaletteFromAction", &TPaletteCommands::PaletteFrom);
    FMenu->addSeparator();
    // Connected by hand: Recolour takes a mapping and a flag, so it cannot be passed as the
    // no-argument member pointer the helper takes.
    FRecolourAction = FMenu->addAction(QString());
    FRecolourAction->setObjectName(QStringLiteral("RecolourAction"));
    connect(FRecolourAction, &QAction::triggered, this, [this] { FGuard([this] { Recolour(); }); });
    FAddBankAction = action("AddBankAction", &TPaletteCommands::AddBank);
    FMenu->addSeparator();
    // The dock's own toggle action, which shows or hides the dock and stays checked with its
    // visibility.
    QAction* show = FDock->toggleViewAction();
    show->setObjectName(QStringLiteral("ShowPaletteAction"));
    FMenu->addAction(show);
    // With no `before`, a null action makes insertMenu append the menu at the end of the menu bar.
    window.menuBar()->insertMenu(before != nullptr ? before->menuAction() : nullptr, FMenu);

    // The findings list offers the fix on its finding.
    TFindingsList& list = *FEngine.Findings().List;
    FFixAction = new QAction(&list);
    FFixAction->setObjectName(QStringLiteral("FixBankColoursAction"));
    // ActionsContextMenu makes a right-click on the list show its actions, the fix among them.
    list.setContextMenuPolicy(Qt::ActionsContextMenu);
    list.addAction(FFixAction);
    connect(FFixAction, &QAction::triggered, this,
            [this] { FGuard([this] { FixBankColours(); }); });
    // The fix's enabled state is checked again whenever the current row changes or the model is
    // reset, and once now.
    connect(list.selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TPaletteCommands::UpdateFixAction);
    connect(list.model(), &QAbstractItemModel::modelReset, this,
            &TPaletteCommands::UpdateFixAction);
    UpdateFixAction();

    TPreviewPanel& preview = FEngine.Preview();
    connect(&preview, &TPreviewPanel::Redrawn, this, &TPaletteCommands::ShowFont);
    // The panel shows the bank the preview's spin box holds; a bank chosen in the panel sets that
    // spin box, which shows the bank in the panel through this connection, and brings the preview
    // tab forward.
    connect(preview.Bank, &QSpinBox::valueChanged, FPanel, &TPalettePanel::ShowBank);
    connect(FPanel, &TPalettePanel::BankChosen, this, [this](int bank) {
        FEngine.Preview().Bank->setValue(bank);
        FEngine.setCurrentWidget(&FEngine.Preview());
    });
    connect(FPanel, &TPalettePanel::EditColourRequested, this,
            [this](int index) { FGuard([&] { EditColour(index); }); });
    connect(FPanel, &TPalettePanel::RampRequested, this,
            [this](int first, int last) { FGuard([&] { Ramp(first, last); }); });
    connect(FPanel, &TPalettePanel::CopyRequested, this,
            [this](int first, int last) { FGuard([&] { CopyColours(first, last); }); });
    connect(FPanel, &TPalettePanel::PasteRequested, this,
            [this](int first) { FGuard([&] { PasteColours(first); }); });
    connect(FPanel, &TPalettePanel::AddBankRequested, this,
            [this] { FGuard([this] { AddBank(); }); });
    // Texts come first so the actions have their names; ShowFont then enables them to match the
    // preview.
    Retranslate(texts);
    ShowFont();
}

void TPaletteCommands::ShowFont() {
    const TPreviewPanel& preview = FEngine.Preview();
    FPanel->Show(preview.Font(), preview.Picture(), preview.SampleText().toStdString());
    FPanel->ShowBank(preview.Bank->value());
    // A picture of width zero means the preview has nothing to draw, so every palette command is
    // disabled.
    const bool hasPalette = preview.Picture().Width > 0;
    FSaveAction->setEnabled(hasPalette);
    FLoadAction->setEnabled(hasPalette);
    FFromAction->setEnabled(hasPalette);
    FRecolourAction->setEnabled(hasPalette);
    FAddBankAction->setEnabled(hasPalette);
    UpdateFixAction();
}

// Writes `colours` from index `first` on, dropping those past the end: with 256 entries, first 250
// and ten colours write 250 to 255 and drop four.
void TPaletteCommands::SetColours(int first, const std::vector<TPaletteEntry>& colours) {
    const TPalette before = CurrentPalette(FDocument);
    TPalette after = before;
    for (std::size_t i = 0; i < colours.size() && first + i < after.size(); ++i) {
        after[first + i] = colours[i];
    }
    // Only a real change goes to SetPalette, so writing colours that are already there adds no
    // history step.
    if (after != before) {
        FDocument.SetPalette(after);
    }
}

void TPaletteCommands::LoadPalette() {
    const QString patterns = QStringLiteral(" (*.act *.pal *.gpl)");
    const std::optional<QString> path = FFiles.AskOpenFile(FTexts.Text("zLoadPaletteTitle"),
                                                           FTexts.Text("zPaletteFiles") + patterns);
    // Cancelling the file question leaves everything as it was.
    if (!path) {
        return;
    }
    const std::string local = QStringToFileName(*path);
    std::vector<TPaletteEntry> colours;
    try {
        // Only EPaletteError is given the file's name here; other errors while reading the file
        // pass through unchanged.
        const TPaletteFormat format = PaletteFormatOf(local);
        colours = ReadPaletteFile(View(ReadWhole(local)), format);
    } catch (const EPaletteError& error) {
        throw Exception(FileError(local, error.what()));
    }
    const TPalette before = CurrentPalette(FDocument);
    // PaletteWith builds the new palette from the current one and the file's colours; an unchanged
    // result is not applied.
    const TPalette after = PaletteWith(before, colours);
    if (after != before) {
        FDocument.SetPalette(after);
    }
}

void TPaletteCommands::SavePalette() {
    // Read before any file question, so a picture without a palette raises before the user is
    // asked for a name.
    const TPalette palette = CurrentPalette(FDocument);
    const QString filter = FTexts.Text("zActFiles") + QStringLiteral(" (*.act);;") +
                           FTexts.Text("zJascFiles") + QStringLiteral(" (*.pal);;") +
                           FTexts.Text("zGimpFiles") + QStringLiteral(" (*.gpl)");
    const std::optional<QString> chosen =
        FFiles.AskSaveFile(FTexts.Text("zSavePaletteTitle"), filter, QStringLiteral("act"));
    if (!chosen) {
        return;
    }
    const QString fileName = WithDefaultExt(*chosen, QStringLiteral("act"));
    const std::string local = QStringToFileName(fileName);
    TPaletteFormat format{};
    // The format is checked before the overwrite question, so a name with an unknown extension
    // raises without asking.
    try {
        format = PaletteFormatOf(local);
    } catch (const EPaletteError& error) {
        throw Exception(FileError(local, error.what()));
    }
    if (!FFiles.ConfirmOverwrite(fileName)) {
        return;
    }
    // The palette's name is the document's file name without its last extension ("Title.v2.fnt"
    // gives "Title.v2"), or "Kalligon" for a document never saved.
    const std::string name = FDocument.Model().FFileName.empty()
                                 ? std::string("Kalligon")
                                 : QFileInfo(FileNameToQString(FDocument.Model().FFileName))
                                       .completeBaseName()
                                       .toStdString();
    const std::string bytes = WritePaletteFile(palette, format, name);
    // The bytes are written in one piece through SaveFileAtomically.
    SaveFileAtomically(local, [&](TStream& stream) { stream.Write(bytes.data(), bytes.size()); });
}

void TPaletteCommands::PaletteFrom() {
    const std::optional<QString> path =
        FFiles.AskOpenFile(FTexts.Text("zPaletteFromTitle"),
                           FTexts.Text("zFontsAndPcx") + QStringLiteral(" (*.fnt *.pcx)"));
    if (!path) {
        return;
    }
    const std::string local = QStringToFileName(*path);
    TPalette palette{};
    try {
        // A ".fnt" of any case is opened as a font and its embedded PCX's palette taken; any other
        // file is read as a PCX.
        if (Lower(*path) == QLatin1String("fnt")) {
            TFNT font;
            font.LoadFromFile(local);
            palette = PcxPalette(View(font.FPCX.PCXData().Bytes()));
        } else {
            palette = PcxPalette(View(ReadWhole(local)));
        }
    } catch (const EPaletteError& error) {
        throw Exception(FileError(local, error.what()));
    }
    if (palette != CurrentPalette(FDocument)) {
        FDocument.SetPalette(palette);
    }
}

void TPaletteCommands::Recolour(const QString& mapping, bool wholePicture) {
    // Called only for its check: a picture the game reads no palette from raises here, before the
    // question.
    CurrentPalette(FDocument);  // an 8-bit picture, else the reason
    const TFontModel& model = FDocument.Model();
    const std::int32_t current = model.FCurrentChar;
    // The selected character's cell, as the picture shows it (a fixed font's from its place).
    TCharCell cell;
    // With no valid current character (such as -1), the cell stays as TCharCell's default.
    if (current >= 0 && current < model.FChars.Count()) {
        cell = model.CharCell(current);
    }
    const std::int64_t width = FDocument.Fnt().FPCX.Width();
    // Clamped to the picture: with width 100, a cell at 95 of width 10 gives columns 95 to 100,
    // while a cell wholly past 100 gives first equal to end, so there is no character to offer.
    const std::int64_t first = std::clamp<std::int64_t>(cell.Start, 0, width);
    const std::int64_t end = std::clamp<std::int64_t>(cell.Start + cell.Width, 0, width);
    const bool hasCharacter = end > first;
    const QString character =
        hasCharacter ? QLatin1Char('\'') +
                           GlyphShown(model.FChars[current].Glyph, FDocument.GlyphEncoding()) +
                           QLatin1Char('\'')
                     : QString();
    TRecolourDialog dialog(&FWindow, FTexts, character);
    dialog.Mapping->setText(mapping);
    // Forces the whole-picture choice even when a character could be chosen alone.
    if (wholePicture) {
        dialog.WholePicture->setChecked(true);
    }
    if (FDialogs.Exec(dialog) != QDialog::Accepted) {
        return;
    }
    const TColourMap map = ParseColourMap(dialog.Mapping->text().trimmed().toStdString());
    std::optional<TColumnRange> columns;
    // The range's last column is inclusive: first 95 and end 100 give columns 95 to 99.
    if (dialog.SelectedCharacter->isChecked() && hasCharacter) {
        columns =
            TColumnRange{static_cast<std::int32_t>(first), static_cast<std::int32_t>(end - 1)};
    }
    const std::vector<std::uint8_t>& bytes = FDocument.Fnt().FPCX.PCXData().Bytes();
    std::vector<std::uint8_t> changed = RecolourPcx(View(bytes), map, columns);
    // When no pixel changed, no picture is built and no step is recorded.
    if (changed == bytes) {
        return;  // no pixel moved: no step
    }
    // The bytes go through a stream because TPCX takes its data with TakeBytes; clearing `changed`
    // frees that copy before the picture is built.
    TMemoryStream stream;
    stream.Write(changed.data(), changed.size());
    changed = {};
    TPCX recoloured;
    recoloured.TakeBytes(stream);
    FDocument.Recolour(std::move(recoloured));
}

void TPaletteCommands::FixBankColours() {
    const TPreviewPanel& preview = FEngine.Preview();
    const engine::TEngineFont& font = preview.Font();
    const engine::TEnginePicture& picture = preview.Picture();
    // Nothing to fix without a definition, without a picture, or with fewer than two banks.
    if (!font.HasDef || picture.Width == 0 || font.BankCount() < 2) {
        throw Exception(FTexts.Text("zNothingToFix").toStdString());
    }
    // The colours of every glyph's cell, as the doctor looks at them.
    std::vector<bool> column(static_cast<std::size_t>(picture.Width), false);
    for (const auto& [code, glyph] : font.Glyphs()) {
        const std::int32_t end = std::min<std::int32_t>(glyph.Start + glyph.Width, picture.Width);
        for (std::int32_t x = glyph.Start; x < end; ++x) {
            column[static_cast<std::size_t>(x)] = true;
        }
    }
    // One bit per palette index, since each pixel is one byte; the set collects every index found
    // in glyph columns across all rows.
    std::bitset<256> used;
    for (std::int32_t y = 0; y < picture.Height; ++y) {
        const std::uint8_t* row = picture.Row(y);
        for (std::int32_t x = 0; x < picture.Width; ++x) {
            if (column[static_cast<std::size_t>(x)]) {
                used.set(row[x]);
            }
        }
    }
    const TColourMap map = IntoBanksMap(picture.Palette, used, font.BankColors());
    const std::string text = ColourMapText(map);
    // An empty map text means no glyph colour lies outside the banks' colours.
    if (text.empty()) {
        throw Exception(FTexts.Text("zNothingToFix").toStdString());
    }
    // The whole picture is chosen, because the map covers the colours of every glyph.
    Recolour(QString::fromStdString(text), true);
}

void TPaletteCommands::EditColour(int index) {
    const TPalette palette = CurrentPalette(FDocument);
    // The colour question opens on the current colour, and the title names the index; cancelling
    // changes nothing.
    const std::optional<QRgb> colour =
        FDialogs.PickColour(&FWindow, FTexts.Text("zEditColourTitle").arg(index),
                            Rgb(palette[static_cast<std::size_t>(index)]));
    if (colour) {
        SetColours(index, {Entry(*colour)});
    }
}

void TPaletteCommands::Ramp(int first, int last) {
    // A ramp needs at least one colour between its ends: 10 to 12 makes three colours, while 10 to
    // 11 raises.
    if (last - first < 2) {
        throw Exception(FTexts.Text("zRampTooShort").toStdString());
    }
    const TPalette palette = CurrentPalette(FDocument);
    // The ramp runs from the colour at `first` to the colour at `last`, last - first + 1 entries
    // written from `first` on.
    SetColours(first, ColourRamp(palette[static_cast<std::size_t>(first)],
                                 palette[static_cast<std::size_t>(last)],
                                 static_cast<std::size_t>(last - first + 1)));
}

void TPaletteCommands::CopyColours(int first, int last) {
    const TPalette palette = CurrentPalette(FDocument);
    QStringList lines;
    for (int i = first; i <= last; ++i) {
        // QColor::name gives "#rrggbb", one line per colour; the text ends with a newline.
        lines << QColor(Rgb(palette[static_cast<std::size_t>(i)])).name();
    }
    QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

void TPaletteCommands::PasteColours(int first) {
    std::vector<TPaletteEntry> colours;
    // Empty lines are skipped and each line is trimmed, so "\r\n" text pastes too; lines QColor
    // cannot read are dropped silently, so "#ff0000", "foo", "#00ff00" paste two colours.
    for (const QString& line :
         QApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QColor colour = QColor::fromString(line.trimmed());
        if (colour.isValid()) {
            colours.push_back(Entry(colour.rgb()));
        }
    }
    if (colours.empty()) {
        throw Exception(FTexts.Text("zNoClipboardColours").toStdString());
    }
    SetColours(first, colours);
}

void TPaletteCommands::AddBank() {
    const engine::TEngineFont& font = FEngine.Preview().Font();
    // Read before the bank checks, so a picture without a palette raises for that reason first.
    const TPalette palette = CurrentPalette(FDocument);
    if (!font.HasDef || font.BankCount() < 2) {
        throw Exception(FTexts.Text("zOneBank").arg(font.Colors).toStdString());
    }
    const int block = font.BankColors();
    // Bank 0 is never chosen; the search takes the first blank bank from 1 on.
    int bank = 1;
    while (bank < font.BankCount() && !BankIsBlank(palette, block, bank)) {
        ++bank;
    }
    // Every bank from 1 on already has colours, so there is no room for a new one.
    if (bank == font.BankCount()) {
        throw Exception(FTexts.Text("zNoFreeBank").toStdString());
    }
    const std::optional<QRgb> base =
        FDialogs.PickColour(&FWindow, FTexts.Text("zBaseColourTitle").arg(bank), Rgb(palette[255]));
    if (!base) {
        return;
    }
    // The bank's block of colours is filled from the chosen base, then the preview shows the new
    // bank.
    SetColours(BankBlockStart(block, bank), BankLike(palette, block, Entry(*base)));
    FEngine.Preview().Bank->setValue(bank);
}

void TPaletteCommands::UpdateFixAction() {
    // Offered while the list holds the finding; the one in view need not be it.
    const TFindingsPanel& findings = FEngine.Findings();
    // Either finding, for several colours or for one, offers the fix.
    FFixAction->setEnabled(findings.HasFinding(kBankColours) ||
                           findings.HasFinding(kBankColoursOne));
}

void TPaletteCommands::Retranslate(const TLanguageTexts& texts) {
    FPanel->Retranslate(texts);
    FDock->setWindowTitle(texts.Text("zPaletteDock"));
    FMenu->setTitle(texts.Text("zMenuPalette"));
    FLoadAction->setText(texts.Text("zMenuLoadPalette"));
    FSaveAction->setText(texts.Text("zMenuSavePalette"));
    FFromAction->setText(texts.Text("zMenuPaletteFrom"));
    FRecolourAction->setText(texts.Text("zMenuRecolour"));
    FAddBankAction->setText(texts.Text("zMenuAddBank"));
    // Set after the dock's title, since a title change also renames the dock's toggle action.
    FDock->toggleViewAction()->setText(texts.Text("zMenuShowPalette"));
    FFixAction->setText(texts.Text("zFixBankColours"));
}

}  // namespace kalligon
