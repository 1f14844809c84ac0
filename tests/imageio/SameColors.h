#pragma once
// Comparing pictures by the colour of every pixel, whatever their depth and palette.

#include <QImage>

#include <gtest/gtest.h>

#include "imageio/BitmapConvert.h"
#include "raster/Bitmap.h"

namespace kalligon::testing {

inline void ExpectSameColors(const TBitmap& actual, const TBitmap& expected) {
    const QImage a = QImageFromBitmap(actual).convertToFormat(QImage::Format_RGB32);
    const QImage e = QImageFromBitmap(expected).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(a.size(), e.size());
    for (int y = 0; y < e.height(); ++y) {
        for (int x = 0; x < e.width(); ++x) {
            ASSERT_EQ(a.pixel(x, y), e.pixel(x, y)) << x << "," << y;
        }
    }
}

}  // namespace kalligon::testing
