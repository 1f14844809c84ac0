// The colours made for the banks' blocks: ramps, a new bank shaded as the first, and the map that
// moves colours into the banks' block.

#include <gtest/gtest.h>

#include <bitset>
#include <string>
#include <vector>

#include "palette/BankColours.h"
#include "palette/PcxPalette.h"

namespace kalligon {
namespace {

using Colours = std::vector<TPaletteEntry>;

TEST(ColourRamp, RunsFromOneColourToTheOtherEvenlyRounded) {
    struct Case {
        TPaletteEntry From, To;
        std::size_t Count;
        Colours Expected;
    };
    const Case cases[] = {
        {{0, 0, 0}, {255, 255, 255}, 0, {}},
        {{10, 20, 30}, {200, 200, 200}, 1, {{10, 20, 30}}},
        {{0, 0, 0}, {255, 100, 3}, 2, {{0, 0, 0}, {255, 100, 3}}},
        // 255/4 = 63.75 per step: each channel rounds to the nearest value.
        {{0, 0, 0}, {255, 0, 0}, 5, {{0, 0, 0}, {64, 0, 0}, {128, 0, 0}, {191, 0, 0}, {255, 0, 0}}},
        // Down as well as up, channels on their own.
        {{255, 0, 90}, {0, 255, 90}, 3, {{255, 0, 90}, {128, 128, 90}, {0, 255, 90}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColourRamp(c.From, c.To, c.Count), c.Expected) << c.Count;
    }
}

TEST(BankBlocks, StartWhereTheEngineTakesEachBanksColours) {
    EXPECT_EQ(BankBlockStart(16, 0), 240);
    EXPECT_EQ(BankBlockStart(16, 14), 16);
    EXPECT_EQ(BankBlockStart(32, 1), 192);
    EXPECT_EQ(BankBlockStart(255, 0), 1);
}

TPalette GreyPalette() {
    TPalette palette{};
    for (int i = 0; i < 256; ++i) {
        const auto v = static_cast<std::uint8_t>(i);
        palette[static_cast<std::size_t>(i)] = {v, v, v};
    }
    return palette;
}

TEST(BankLike, ShadesTheBaseColourAsTheFirstBankIsShaded) {
    TPalette palette = GreyPalette();
    // A first bank of four colours: white, half grey, black and white again (block 4: 252-255).
    palette[252] = {255, 255, 255};
    palette[253] = {128, 128, 128};
    palette[254] = {0, 0, 0};
    palette[255] = {255, 255, 255};
    EXPECT_EQ(BankLike(palette, 4, {200, 100, 40}),
              (Colours{{200, 100, 40}, {100, 50, 20}, {0, 0, 0}, {200, 100, 40}}));
    // The shading follows brightness, not one channel: a pure green entry (587/1000 as bright as
    // white) keeps that share of the base.
    palette[253] = {0, 255, 0};
    EXPECT_EQ(BankLike(palette, 4, {100, 100, 100})[1], (TPaletteEntry{59, 59, 59}));
}

TEST(BankLike, AnAllBlackFirstBankGivesTheBaseThroughout) {
    TPalette palette{};
    EXPECT_EQ(BankLike(palette, 3, {9, 8, 7}), (Colours(3, TPaletteEntry{9, 8, 7})));
}

TEST(BankIsBlank, OnlyABlockOfOneColourIsBlank) {
    TPalette palette{};
    EXPECT_TRUE(BankIsBlank(palette, 16, 3));
    palette[BankBlockStart(16, 3) + 15] = {0, 0, 1};  // its last entry
    EXPECT_FALSE(BankIsBlank(palette, 16, 3));
    EXPECT_TRUE(BankIsBlank(palette, 16, 2));  // the blocks on either side are not concerned
    EXPECT_TRUE(BankIsBlank(palette, 16, 4));
}

TEST(IntoBanksMap, MovesEachUsedColourOutsideTheBlockToItsNearestInside) {
    TPalette palette{};
    palette[240] = {255, 255, 255};
    palette[241] = {250, 0, 0};
    palette[242] = {250, 0, 0};  // a tie: the lower index wins
    palette[5] = {200, 10, 10};
    palette[6] = {240, 240, 240};
    palette[7] = {1, 2, 3};  // not used: stays
    std::bitset<256> used;
    used.set(0).set(5).set(6).set(245);
    const TColourMap map = IntoBanksMap(palette, used, 16);
    EXPECT_EQ(map[0], 0);  // transparent stays
    EXPECT_EQ(map[5], 241);
    EXPECT_EQ(map[6], 240);
    EXPECT_EQ(map[7], 7);
    EXPECT_EQ(map[245], 245);  // already inside
}

TEST(ColourMapText, WritesWhatParseColourMapReadsBack) {
    struct Case {
        const char* Text;  // read, then written again
        const char* Written;
    };
    const Case cases[] = {
        {"5=9", "5=9"},
        {"5-9=241-245", "5-9=241-245"},
        {"5-7=0", "5-7=0"},
        {"5-7=0,8-9=1-2", "5-7=0,8-9=1-2"},
        {"4=4,5=6,6=6", "5=6"},  // 6 stays where it is: no part of the run
        {"1=2,2=1", "1=2,2=1"},
        {"3=3", ""},  // the identity
        {"250-255=0-5,7=8", "7=8,250-255=0-5"},
    };
    for (const Case& c : cases) {
        const TColourMap map = ParseColourMap(c.Text);
        const std::string written = ColourMapText(map);
        if (c.Written != nullptr) {
            EXPECT_EQ(written, c.Written) << c.Text;
        }
        if (!written.empty()) {
            EXPECT_EQ(ParseColourMap(written), map) << c.Text;
        }
    }
}

}  // namespace
}  // namespace kalligon
