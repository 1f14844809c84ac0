#include "ui/StripSteps.h"

#include <QUndoStack>

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "strip/StripEdits.h"
#include "ui/FontDocument.h"
#include "ui/FontText.h"

namespace kalligon {

namespace {

QString Quoted(const std::string& glyph) {
    return QLatin1Char('\'') + FontTextToQString(glyph) + QLatin1Char('\'');
}

// The character `index` as a step's name shows it; nothing for an index that names none (the
// edit itself then raises).
QString SubjectOf(const TFontModel& model, int index) {
    return index >= 0 && index < model.FChars.Count() ? Quoted(model.FChars[index].Glyph)
                                                      : QString();
}

// The index in the map before an edit of the entry at `index` after it, for an edit that added
// the entry `added` or deleted the entry `deleted` (-1 for none).
int IndexBefore(int index, int added, int deleted) {
    if (added >= 0 && index > added) {
        return index - 1;
    }
    if (deleted >= 0 && index >= deleted) {
        return index + 1;
    }
    return index;
}

}  // namespace

TStripStep::TStripStep(TFontDocument& document, TStepKind kind, QString subject, int deleted,
                       int selected, const TEdit& edit)
    : TEditStep(kind, std::move(subject)),
      FDocument(document),
      FAside(std::make_unique<TPCX>()),
      FDeleted(deleted),
      FOldCurrent(document.Model().FCurrentChar) {
    const TFontModel& model = document.Model();
    const TPCX& current = document.Fnt().FPCX;
    if (current.Empty() && !current.PCXData().Bytes().empty()) {
        throw EStripError("the font's picture cannot be shown, so its columns cannot be edited");
    }
    // The edit works on what it needs of the model: the characters, the type and the size.
    TFontModel work;
    work.Parameters() = model.Parameters();
    work.FFontType = model.FFontType;
    work.FChars = model.FChars;
    TBitmap picture = current.Empty() ? TBitmap() : BitmapFromRaster(current);
    FAdded = edit(work, picture);
    if (FDeleted >= 0) {
        FEntry = model.FChars[FDeleted];
    }
    if (FAdded >= 0) {
        FEntry = work.FChars[FAdded];
    }
    for (int i = 0; i < work.FChars.Count(); ++i) {
        if (i == FAdded) {
            continue;
        }
        const TfntChar& before = model.FChars[IndexBefore(i, FAdded, FDeleted)];
        const TfntChar& after = work.FChars[i];
        if (before.StartX != after.StartX || before.Width != after.Width) {
            FMoved.push_back({i, before.StartX, before.Width, after.StartX, after.Width});
        }
    }
    if (selected >= 0) {
        FNewCurrent = selected;
    } else if (FAdded >= 0) {
        FNewCurrent = FAdded;
    } else {
        FNewCurrent = std::max(0, std::min(FDeleted, work.FChars.Count() - 1));
    }
    // The new picture in the font's palette. Its bytes are encoded when first asked for (a
    // save), not on the way to showing it.
    FAside->AssignPixels(picture);
    FPatch = TColumnPatch(current, *FAside);
}

std::size_t TStripStep::HeldBytes() const {
    return sizeof(*this) + FAside->HeldBytes() + FPatch.HeldBytes() +
           FMoved.capacity() * sizeof(TMoved) + FEntry.Glyph.capacity();
}

void TStripStep::ExchangePicture(bool toBefore) {
    TPCX& font = FDocument.Fnt().FPCX;
    if (FPatch.Valid()) {
        // The picture coming in is made from the one going: only the columns that differ are
        // held. Made before anything changes, so that a failure leaves the font as it was.
        if (FAside->Empty()) {
            if (!FPatch.CanMake(font, toBefore)) {
                throw EStripError("the font's picture is not the one this step was made on");
            }
            FAside->RestoreRasterFrom([&](std::uint8_t* rows, std::int32_t rowBytes) {
                FPatch.Make(font, toBefore, rows, rowBytes);
            });
        }
        font.Swap(*FAside);
        FAside->DropRaster();
        return;
    }
    try {
        FAside->RestoreRaster();
    } catch (const std::exception&) {
        // Too large to decode now: the font gets the picture's bytes without a raster, shown
        // as no picture, and saved as they are.
    }
    font.Swap(*FAside);
    FAside->ReleaseRaster();
}

void TStripStep::redo() {
    ExchangePicture(false);
    TFontModel& model = FDocument.Model();
    if (FDeleted >= 0) {
        model.FChars.Delete(FDeleted);
    }
    if (FAdded >= 0) {
        model.FChars.Insert(FAdded, FEntry);
    }
    std::vector<int> changed;
    changed.reserve(FMoved.size());
    for (const TMoved& moved : FMoved) {
        model.FChars[moved.Index].StartX = moved.NewStart;
        model.FChars[moved.Index].Width = moved.NewWidth;
        changed.push_back(moved.Index);
    }
    model.FCurrentChar = FNewCurrent;
    FDocument.NotifyStripEdit(FAdded, FDeleted, changed);
}

void TStripStep::undo() {
    ExchangePicture(true);
    TFontModel& model = FDocument.Model();
    for (const TMoved& moved : FMoved) {
        model.FChars[moved.Index].StartX = moved.OldStart;
        model.FChars[moved.Index].Width = moved.OldWidth;
    }
    if (FAdded >= 0) {
        model.FChars.Delete(FAdded);
    }
    if (FDeleted >= 0) {
        model.FChars.Insert(FDeleted, FEntry);
    }
    std::vector<int> changed;
    changed.reserve(FMoved.size());
    for (const TMoved& moved : FMoved) {
        changed.push_back(IndexBefore(moved.Index, FAdded, FDeleted));
    }
    model.FCurrentChar = FOldCurrent;
    // Backwards: the deleted character comes back, the added one goes.
    FDocument.NotifyStripEdit(FDeleted, FAdded, changed);
}

// --- The document's strip edits ---

void TFontDocument::NotifyStripEdit(int inserted, int deleted, const std::vector<int>& changed) {
    const bool modelChanged = inserted >= 0 || deleted >= 0 || !changed.empty();
    FModelChangeFollows = modelChanged;
    emit PictureChanged();
    FModelChangeFollows = false;
    if (!modelChanged) {
        return;
    }
    // Only the lines of the entries the edit concerns are written again, the moved ones in one
    // pass over the text however many they are.
    if (deleted >= 0) {
        FText.EntryDeleted(*FModel, deleted);
    }
    if (inserted >= 0) {
        FText.EntryInserted(*FModel, inserted);
    }
    FText.EntriesChanged(*FModel, changed);
    emit ModelChanged();
}

void TFontDocument::InsertColumns(std::int32_t at, std::int32_t count) {
    FHistory->push(new TStripStep(*this, TStepKind::InsertColumns, {}, -1, FModel->FCurrentChar,
                                  [&](TFontModel& model, TBitmap& picture) {
                                      kalligon::InsertColumns(model, picture, at, count);
                                      return -1;
                                  }));
}

void TFontDocument::DeleteColumns(std::int32_t at, std::int32_t count) {
    FHistory->push(new TStripStep(*this, TStepKind::DeleteColumns, {}, -1, FModel->FCurrentChar,
                                  [&](TFontModel& model, TBitmap& picture) {
                                      kalligon::DeleteColumns(model, picture, at, count);
                                      return -1;
                                  }));
}

int TFontDocument::AddCharWithCell(std::string glyph, std::int32_t width, int after,
                                   const TBitmap* pixels) {
    auto* step = new TStripStep(
        *this, TStepKind::AddWithCell, {}, -1, -1, [&](TFontModel& model, TBitmap& picture) {
            return kalligon::AddCharWithCell(model, picture, glyph, width, after, pixels);
        });
    FHistory->push(step);
    return FModel->FCurrentChar;
}

void TFontDocument::DeleteCharWithColumns(int index) {
    if (index < 0 || index >= FModel->FChars.Count()) {
        throw EStripError("there is no character " + std::to_string(index));
    }
    FHistory->push(new TStripStep(*this, TStepKind::DeleteWithCell,
                                  Quoted(FModel->FChars[index].Glyph), index, -1,
                                  [&](TFontModel& model, TBitmap& picture) {
                                      kalligon::DeleteCharWithColumns(model, picture, index);
                                      return -1;
                                  }));
}

void TFontDocument::ResizeCell(int index, TCellEdge edge, std::int32_t delta) {
    if (delta == 0) {
        return;
    }
    const QString subject = SubjectOf(*FModel, index);
    FHistory->push(new TStripStep(*this, TStepKind::ResizeCell, subject, -1, index,
                                  [&](TFontModel& model, TBitmap& picture) {
                                      kalligon::ResizeCell(model, picture, index, edge, delta);
                                      return -1;
                                  }));
}

void TFontDocument::ShiftGlyph(int index, std::int32_t dx, std::int32_t dy) {
    if (dx == 0 && dy == 0) {
        return;
    }
    const QString subject = SubjectOf(*FModel, index);
    FHistory->push(new TStripStep(*this, TStepKind::ShiftGlyph, subject, -1, index,
                                  [&](TFontModel& model, TBitmap& picture) {
                                      kalligon::ShiftGlyph(model, picture, index, dx, dy);
                                      return -1;
                                  }));
}

}  // namespace kalligon
