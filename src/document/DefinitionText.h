#pragma once
// The definition text of a model, kept up to date edit by edit: after an edit of one entry or
// one parameter only the lines the edit concerns are written again, so that an edit of a font
// with a map of a million lines costs about what the lines it changes cost. The text is always
// the one TFontModel::ComposeDefinition writes for the model; where an edit cannot be followed
// line by line (a type switch, a whole table replaced, an entry whose line would move others),
// the whole text is written again.
//
// The model is handed in after each edit; the text keeps no reference to it.

#include <cstdint>
#include <memory>
#include <vector>

#include "document/DefinitionKeys.h"
#include "document/FontModel.h"
#include "platform/StringList.h"

namespace kalligon {

class TDefinitionText {
public:
    TDefinitionText();
    ~TDefinitionText();
    TDefinitionText(const TDefinitionText&) = delete;
    TDefinitionText& operator=(const TDefinitionText&) = delete;

    const TStringList& Lines() const { return FLines; }

    // The whole text of `model`, written anew.
    void Compose(const TFontModel& model);

    // After one edit of `model` (the model as it is after the edit):
    // the glyph, start or width of entry `index` changed;
    void EntryChanged(const TFontModel& model, int index);
    // an entry was put in at `index`;
    void EntryInserted(const TFontModel& model, int index);
    // the entry at `index` was removed;
    void EntryDeleted(const TFontModel& model, int index);
    // `parameter` changed.
    void ParameterChanged(const TFontModel& model, TFontParameter parameter);

    // How many times the whole text was written (Compose, and the edits that needed it).
    int WholeWrites() const { return FWholeWrites; }

private:
    struct TTrack;
    bool TryEntryLine(const TFontModel& model, int index);
    bool TryInsert(const TFontModel& model, int index);
    bool TryDelete(const TFontModel& model, int index);
    bool TryParameter(const TFontModel& model, TFontParameter parameter);

    TStringList FLines;
    std::unique_ptr<TTrack> FTrack;
    int FWholeWrites = 0;
};

}  // namespace kalligon
