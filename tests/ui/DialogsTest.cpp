/*
 * Checks two dialog helpers against tables of inputs: QtNameFilter, which turns
 * "description|pattern" pairs into Qt name filters, and WithDefaultExt, which appends a default
 * extension to a path.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "ui/Dialogs.h"

namespace kalligon::test {
namespace {

TEST(QtNameFilterTest, TurnsDescriptionPatternPairsIntoQtFilters) {
    struct Case {
        const char* pairs;
        const char* expected;
    };
    // A description that already shows its patterns stays as it is; one without them, like
    // "Pictures", gets them in parentheses with ";" turned into spaces, and pairs are joined by
    // ";;".
    const Case cases[] = {
        {"Mugen Font File (*.fnt)|*.fnt", "Mugen Font File (*.fnt)"},
        {"ZSoft PaintBrush (*.pcx)|*.pcx", "ZSoft PaintBrush (*.pcx)"},
        {"Pictures|*.png;*.bmp|All (*.*)|*.*", "Pictures (*.png *.bmp);;All (*.*)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QtNameFilter(QString::fromLatin1(c.pairs)), QString::fromLatin1(c.expected));
    }
}

TEST(WithDefaultExtTest, AddsTheExtensionOnlyToANameWithout) {
    struct Case {
        const char* path;
        const char* expected;
    };
    // Any existing extension is kept, in any case and of any kind, while a dot in a directory name
    // does not count as one.
    const Case cases[] = {
        {"/tmp/font", "/tmp/font.fnt"},         {"/tmp/font.fnt", "/tmp/font.fnt"},
        {"/tmp/font.FNT", "/tmp/font.FNT"},     {"/tmp/font.txt", "/tmp/font.txt"},
        {"/tmp/a.b/font", "/tmp/a.b/font.fnt"}, {"font", "font.fnt"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WithDefaultExt(QString::fromLatin1(c.path), QStringLiteral("fnt")),
                  QString::fromLatin1(c.expected));
    }
}

}  // namespace
}  // namespace kalligon::test
