// The font file type as the desktop sees it: Qt reads the shared-mime-info package installed
// with the editor (the build tree's copy, XDG_DATA_DIRS set by the test's environment).

#include <gtest/gtest.h>

#include <QByteArray>
#include <QMimeDatabase>
#include <QString>

#include <filesystem>

#include "TestFiles.h"

namespace kalligon::test {
namespace {

TEST(MugenFontMimeType, FoundByNameAndByContent) {
    // Only the package installed with the editor, and Qt's own database beneath it.
    qputenv("XDG_DATA_DIRS", KALLIGON_DESKTOP_SHARE);
    qputenv("XDG_DATA_HOME", KALLIGON_DESKTOP_SHARE);
    TempFolder temp{"kalligon-mime"};
    const std::string font = ReadAll(KALLIGON_TEST_DATA "/fixtures/fonts/name1.fnt");
    ASSERT_EQ(font.substr(0, 11), "ElecbyteFnt");
    WriteAll(temp.Path() / "font.bin", font);  // the content alone names it

    QMimeDatabase db;
    const QMimeType type = db.mimeTypeForName(QStringLiteral("application/x-mugen-font"));
    ASSERT_TRUE(type.isValid());
    EXPECT_TRUE(type.globPatterns().contains(QStringLiteral("*.fnt")));
    EXPECT_FALSE(type.comment().isEmpty());

    struct Case {
        const char* label;
        QString path;
        bool isFont;
    };
    const Case cases[] = {
        {"a font", QStringLiteral(KALLIGON_TEST_DATA "/fixtures/fonts/name1.fnt"), true},
        {"font bytes, another name", QString::fromStdString((temp.Path() / "font.bin").string()),
         true},
        {"a PCX picture", QStringLiteral(KALLIGON_TEST_DATA "/fixtures/pcx/icon-8x1.pcx"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(db.mimeTypeForFile(c.path).name() == type.name(), c.isFont)
            << db.mimeTypeForFile(c.path).name().toStdString();
    }
    EXPECT_EQ(db.mimeTypeForFile(QStringLiteral("/nowhere/name.fnt"), QMimeDatabase::MatchExtension)
                  .name(),
              type.name());
}

}  // namespace
}  // namespace kalligon::test
