/*
 * Records how two 8-bit pictures of one height differ, as the columns every row shares at its
 * start and its end, and keeps for each picture only the band between those columns plus each
 * row's fill bytes. The constructor finds the shared prefix across all rows, then the shared
 * suffix within what the prefix leaves, then copies both sides' bands and fills. Make rebuilds one
 * picture by taking prefix and suffix from the other picture and the band and fills from what was
 * kept. Make relies on the geometry that CanMake checks.
 */
#include "strip/ColumnPatch.h"

#include <algorithm>
#include <cstring>

namespace kalligon {

namespace {

// Bytes compared per memcmp call; when a block differs, the byte loop that follows finds the exact
// first difference inside it.
constexpr std::int32_t kBlock = 256;

// memcpy of `count` bytes, nothing for none: an empty band's storage may be null.
void Copy(std::uint8_t* to, const std::uint8_t* from, std::int32_t count) {
    if (count > 0) {
        std::memcpy(to, from, static_cast<std::size_t>(count));
    }
}

// How many of the first `count` bytes of `a` and `b` are equal before the first that differs.
std::int32_t SameFromStart(const std::uint8_t* a, const std::uint8_t* b, std::int32_t count) {
    std::int32_t at = 0;
    while (at + kBlock <= count && std::memcmp(a + at, b + at, kBlock) == 0) {
        at += kBlock;
    }
    while (at < count && a[at] == b[at]) {
        ++at;
    }
    return at;
}

// How many of the last `count` bytes before `aEnd` and `bEnd` are equal, counted from the end.
std::int32_t SameFromEnd(const std::uint8_t* aEnd, const std::uint8_t* bEnd, std::int32_t count) {
    std::int32_t at = 0;
    while (at + kBlock <= count &&
           std::memcmp(aEnd - at - kBlock, bEnd - at - kBlock, kBlock) == 0) {
        at += kBlock;
    }
    while (at < count && aEnd[-at - 1] == bEnd[-at - 1]) {
        ++at;
    }
    return at;
}

}  // namespace

TColumnPatch::TColumnPatch(const TImage& before, const TImage& after) {
    if (before.Empty() || after.Empty() || before.BitCount() != 8 || after.BitCount() != 8 ||
        before.Height() != after.Height()) {
        return;
    }
    FHeight = before.Height();
    const std::int32_t narrower = std::min(before.Width(), after.Width());
    // The common start and end of every row, the end within what the start leaves.
    FPrefix = narrower;
    // A row can only lower the shared prefix, so the loop stops early once it reaches 0.
    for (std::int32_t y = 0; y < FHeight && FPrefix > 0; ++y) {
        const std::uint8_t* a = before.Data() + static_cast<std::ptrdiff_t>(y) * before.RowBytes();
        const std::uint8_t* b = after.Data() + static_cast<std::ptrdiff_t>(y) * after.RowBytes();
        FPrefix = SameFromStart(a, b, FPrefix);
    }
    // The suffix is sought only in the columns the prefix leaves of the narrower row, so prefix
    // and suffix never overlap and no band width goes negative. Example: widths 10 and 12, with a
    // prefix of 4, leave a suffix of at most 6; if it is 6, the bands are 0 and 2 columns wide.
    FSuffix = narrower - FPrefix;
    for (std::int32_t y = 0; y < FHeight && FSuffix > 0; ++y) {
        const std::uint8_t* a = before.Data() + static_cast<std::ptrdiff_t>(y) * before.RowBytes();
        const std::uint8_t* b = after.Data() + static_cast<std::ptrdiff_t>(y) * after.RowBytes();
        // Each row's end is taken at its pixel width, not at RowBytes, so fill bytes play no part
        // in the comparison.
        FSuffix = SameFromEnd(a + before.Width(), b + after.Width(), FSuffix);
    }
    const auto keep = [this](const TImage& image, TSide& side) {
        side.Width = image.Width();
        side.RowBytes = image.RowBytes();
        const std::int32_t band = side.Width - FSuffix - FPrefix;
        // Fill bytes past Width are kept per side, since each picture's row padding is its own.
        const std::int32_t fill = side.RowBytes - side.Width;
        side.Band.resize(static_cast<std::size_t>(band) * static_cast<std::size_t>(FHeight));
        side.Fills.resize(static_cast<std::size_t>(fill) * static_cast<std::size_t>(FHeight));
        for (std::int32_t y = 0; y < FHeight; ++y) {
            const std::uint8_t* row = image.Data() + static_cast<std::ptrdiff_t>(y) * side.RowBytes;
            Copy(side.Band.data() + static_cast<std::ptrdiff_t>(y) * band, row + FPrefix, band);
            Copy(side.Fills.data() + static_cast<std::ptrdiff_t>(y) * fill, row + side.Width, fill);
        }
    };
    keep(before, FBefore);
    keep(after, FAfter);
    // Only here does the patch become usable; an early return above leaves FValid false and both
    // sides empty.
    FValid = true;
}

bool TColumnPatch::CanMake(const TImage& from, bool toBefore) const {
    const TSide& source = toBefore ? FAfter : FBefore;
    // The size check keeps Make's reads of `from`, RowBytes apart for FHeight rows, within its
    // data.
    return FValid && from.BitCount() == 8 && from.Width() == source.Width &&
           from.RowBytes() == source.RowBytes && from.Height() == FHeight &&
           static_cast<std::int64_t>(from.DataSize()) ==
               static_cast<std::int64_t>(source.RowBytes) * FHeight;
}

void TColumnPatch::Make(const TImage& from, bool toBefore, std::uint8_t* rows,
                        std::int32_t rowBytes) const {
    const TSide& source = toBefore ? FAfter : FBefore;
    const TSide& target = toBefore ? FBefore : FAfter;
    const std::int32_t band = target.Width - FSuffix - FPrefix;
    const std::int32_t fill = target.RowBytes - target.Width;
    for (std::int32_t y = 0; y < FHeight; ++y) {
        const std::uint8_t* in = from.Data() + static_cast<std::ptrdiff_t>(y) * source.RowBytes;
        std::uint8_t* out = rows + static_cast<std::ptrdiff_t>(y) * rowBytes;
        // Prefix and suffix come from `from`, each placed at its own picture's width; band and
        // fill come from what was kept for the target, so every byte up to the target's RowBytes
        // is written.
        Copy(out, in, FPrefix);
        Copy(out + FPrefix, target.Band.data() + static_cast<std::ptrdiff_t>(y) * band, band);
        Copy(out + target.Width - FSuffix, in + source.Width - FSuffix, FSuffix);
        Copy(out + target.Width, target.Fills.data() + static_cast<std::ptrdiff_t>(y) * fill, fill);
    }
}

std::size_t TColumnPatch::HeldBytes() const {
    // The shared prefix and suffix are held by neither side; they are the saving over keeping two
    // whole pictures.
    return FBefore.Band.size() + FBefore.Fills.size() + FAfter.Band.size() + FAfter.Fills.size();
}

}  // namespace kalligon
