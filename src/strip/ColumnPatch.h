#pragma once
// Two 8-bit pictures of one height that differ only within a band of columns, as after an edit
// of the strip (columns put in or taken out, a cell widened, a glyph moved): the band of each,
// so that either picture is made again from the other without holding either whole. The
// columns before the band and those after it are the same in both.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "raster/Image.h"

namespace kalligon {

class TColumnPatch {
public:
    TColumnPatch() = default;
    // How `after` differs from `before`. Not Valid when the two are not both 8-bit rasters of one
    // height.
    TColumnPatch(const TImage& before, const TImage& after);

    bool Valid() const { return FValid; }
    // Whether `from` has the geometry of the other picture of the two, so that Make can make
    // `before` (`toBefore`) or `after` from it.
    bool CanMake(const TImage& from, bool toBefore) const;
    // Writes the raster rows of `before` (`toBefore`) or of `after`, made from `from`, which is
    // the other one, into `rows`: bottom-up, `rowBytes` apart, every byte written, fill bytes
    // after the pixels included.
    void Make(const TImage& from, bool toBefore, std::uint8_t* rows, std::int32_t rowBytes) const;
    // The bytes held: the two bands and the rows' fill bytes.
    std::size_t HeldBytes() const;

private:
    struct TSide {
        std::int32_t Width = 0;
        std::int32_t RowBytes = 0;
        std::vector<std::uint8_t> Band;   // each row's columns [Prefix, Width - Suffix)
        std::vector<std::uint8_t> Fills;  // each row's bytes from Width to RowBytes
    };
    bool FValid = false;
    std::int32_t FHeight = 0;
    std::int32_t FPrefix = 0;  // columns the same at the start of every row
    std::int32_t FSuffix = 0;  // and at the end
    TSide FBefore;
    TSide FAfter;
};

}  // namespace kalligon
