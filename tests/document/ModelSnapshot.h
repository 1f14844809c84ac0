#pragma once
// A font model's parameters, type and entries as one comparable value.

#include <cstdint>
#include <vector>

#include "document/FontModel.h"

namespace kalligon::test {

struct Snapshot {
    std::int32_t charWidth, charHeight, spacingX, spacingY, offsetX, offsetY, colors;
    TFontType type;
    std::vector<TfntChar> chars;
    bool operator==(const Snapshot&) const = default;
};

inline Snapshot Snap(const TFontModel& m) {
    return {m.FCharWidth, m.FCharHeight, m.FSpacingX,
            m.FSpacingY,  m.FOffsetX,    m.FOffsetY,
            m.FColors,    m.FFontType,   {m.FChars.begin(), m.FChars.end()}};
}

}  // namespace kalligon::test
