// Conformance of colours: the editor's colour-index palette, colour methods, index and RGB.
#include <gtest/gtest.h>

#include "gi.h"

namespace {
// Packs the channels as 0xRRGGBB, so rgb(204, 102, 102) is 0xCC6666. Nothing is masked, so each
// channel must be in 0..255 or it would spill into its neighbours.
constexpr Adesk::UInt32 rgb(int r, int g, int b) { return (r << 16) | (g << 8) | b; }
}  // namespace

// From 10 to 249 the tens give the hue in steps of 15 degrees and the units the shade. Index 43 is
// hue (4 - 1) * 15 = 45. Its unit 3 means the second brightness, 204, at half saturation, so the
// lowest channel is 102. Green lies three quarters of the way between them, 178.5, which is cut to
// 178.
TEST(CmPalette, KnownEntries) {
    struct Row {
        int index;
        Adesk::UInt32 rgb;
        const char* rule;
    } rows[] = {
        {1, rgb(255, 0, 0), "standard red"},
        {2, rgb(255, 255, 0), "standard yellow"},
        {3, rgb(0, 255, 0), "standard green"},
        {4, rgb(0, 255, 255), "standard cyan"},
        {5, rgb(0, 0, 255), "standard blue"},
        {6, rgb(255, 0, 255), "standard magenta"},
        {7, rgb(255, 255, 255), "white"},
        {8, rgb(128, 128, 128), "dark grey"},
        {9, rgb(192, 192, 192), "light grey"},
        {10, rgb(255, 0, 0), "hue 0, full"},
        {11, rgb(255, 127, 127), "hue 0, half saturation"},
        {12, rgb(204, 0, 0), "second brightness"},
        {13, rgb(204, 102, 102), "second brightness, half saturation"},
        {14, rgb(153, 0, 0), "third brightness"},
        {16, rgb(127, 0, 0), "fourth brightness"},
        {18, rgb(76, 0, 0), "fifth brightness"},
        {19, rgb(76, 38, 38), "fifth brightness, half saturation"},
        {20, rgb(255, 63, 0), "hue 15"},
        {21, rgb(255, 159, 127), "hue 15, half saturation"},
        {26, rgb(127, 31, 0), "hue 15, rounded down"},
        {30, rgb(255, 127, 0), "hue 30"},
        {40, rgb(255, 191, 0), "hue 45"},
        {43, rgb(204, 178, 102), "hue 45, second, half saturation"},
        {50, rgb(255, 255, 0), "hue 60"},
        {60, rgb(191, 255, 0), "hue 75"},
        {90, rgb(0, 255, 0), "hue 120"},
        {130, rgb(0, 255, 255), "hue 180"},
        {170, rgb(0, 0, 255), "hue 240"},
        {210, rgb(255, 0, 255), "hue 300"},
        {249, rgb(76, 38, 47), "hue 345, last shade"},
        {250, rgb(51, 51, 51), "grey ramp"},
        {251, rgb(80, 80, 80), "grey ramp"},
        {252, rgb(105, 105, 105), "grey ramp"},
        {253, rgb(130, 130, 130), "grey ramp"},
        {254, rgb(190, 190, 190), "grey ramp"},
        {255, rgb(255, 255, 255), "grey ramp"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.index) + " " + r.rule);
        // The static lookup and a colour object set to the same index must give the same RGB. The
        // cast is lossless because the rows stay within 1..255.
        EXPECT_EQ(AcCmEntityColor::lookUpRGB(static_cast<Adesk::UInt8>(r.index)), r.rgb);
        AcCmEntityColor c;
        // Stops the test on a refusal, because the comparison after it would then read the default
        // colour.
        ASSERT_EQ(c.setColorIndex(static_cast<Adesk::Int16>(r.index)), Acad::eOk);
        EXPECT_EQ(c.trueColor(), r.rgb);
    }
}

// Checks the rule on all 240 hue entries, where the table above only samples them. It looks at the
// highest and lowest channel, which depend on the units digit and not on the hue.
TEST(CmPalette, ShadesOfEachHue) {
    // The brightness steps, picked by half the units digit: units 0 and 1 give 255, 8 and 9 give
    // 76.
    const int values[5] = {255, 204, 153, 127, 76};
    for (int i = 10; i < 250; ++i) {
        SCOPED_TRACE(i);
        const Adesk::UInt32 c = AcCmEntityColor::lookUpRGB(static_cast<Adesk::UInt8>(i));
        const int ch[3] = {int(c >> 16) & 255, int(c >> 8) & 255, int(c) & 255};
        const int hi = std::max({ch[0], ch[1], ch[2]}), lo = std::min({ch[0], ch[1], ch[2]});
        const int v = values[(i % 10) / 2];
        EXPECT_EQ(hi, v);
        // Even indexes are fully saturated, with one channel at 0. Odd ones have half the
        // brightness as their lowest channel, rounded down: index 11 has 255 / 2 = 127.
        EXPECT_EQ(lo, (i % 2) ? v / 2 : 0);
    }
}

// The special indexes select a method instead of a palette entry: 0 is by block, 256 by layer, 257
// none. Values outside 0..257 are refused.
TEST(CmEntityColor, SetColorIndex_MethodsAndRefusals) {
    struct Row {
        int index;
        Acad::ErrorStatus es;
        AcCmEntityColor::ColorMethod method;
        int readBack;
    } rows[] = {
        {0, Acad::eOk, AcCmEntityColor::kByBlock, 0},
        {256, Acad::eOk, AcCmEntityColor::kByLayer, 256},
        {1, Acad::eOk, AcCmEntityColor::kByACI, 1},
        {7, Acad::eOk, AcCmEntityColor::kByACI, 7},
        {255, Acad::eOk, AcCmEntityColor::kByACI, 255},
        {257, Acad::eOk, AcCmEntityColor::kNone, 257},
        {258, Acad::eInvalidInput, AcCmEntityColor::kByACI, 5},
        {-1, Acad::eInvalidInput, AcCmEntityColor::kByACI, 5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.index);
        AcCmEntityColor c;
        // Gives the object a known colour first. The refused rows expect this 5 back, which shows
        // that a failed call leaves the colour alone.
        EXPECT_EQ(Acad::eOk, c.setColorIndex(5));
        EXPECT_EQ(c.setColorIndex(static_cast<Adesk::Int16>(r.index)), r.es);
        EXPECT_EQ(c.colorMethod(), r.method);
        EXPECT_EQ(c.colorIndex(), r.readBack);
    }
}

TEST(CmEntityColor, DefaultIsByLayerAndPacking) {
    AcCmEntityColor c;
    EXPECT_TRUE(c.isByLayer());
    EXPECT_EQ(c.colorIndex(), 256);
    EXPECT_EQ(Acad::eOk, c.setColorIndex(3));
    // The packed form keeps the method in the top byte and the index in the low bits: index 3 is
    // 0xC3000003.
    EXPECT_EQ(c.color(), (0xC3u << 24) | 3u);
    AcCmEntityColor copy;
    EXPECT_EQ(copy.setColor(c.color()), Acad::eOk);
    EXPECT_TRUE(copy == c);
    // 0x12 is not a known method byte, so the value is refused and the copy keeps its former
    // colour.
    EXPECT_EQ(copy.setColor(0x12000000), Acad::eInvalidInput);
    EXPECT_TRUE(copy == c);
}

TEST(CmEntityColor, TrueColorAndNearestIndex) {
    AcCmEntityColor c;
    EXPECT_EQ(Acad::eOk, c.setRGB(10, 20, 30));
    EXPECT_TRUE(c.isByColor());
    EXPECT_EQ(c.red(), 10);
    EXPECT_EQ(c.green(), 20);
    EXPECT_EQ(c.blue(), 30);
    EXPECT_EQ(c.trueColor(), rgb(10, 20, 30));
    // An RGB colour has no index of its own, so the nearest palette entry is given. Pure red is
    // both entry 1 and entry 10; the lower index wins.
    EXPECT_EQ(Acad::eOk, c.setRGB(255, 0, 0));
    EXPECT_EQ(c.colorIndex(), 1);
    EXPECT_EQ(AcCmEntityColor::lookUpACI(51, 51, 51), 250);
    // The match need not be exact: (104, 107, 105) is off by 1, 2 and 0 from the grey (105, 105,
    // 105) of entry 252.
    EXPECT_EQ(AcCmEntityColor::lookUpACI(104, 107, 105), 252);
    // Entries 5 and 170 are the same blue and so equally near; again the lower index is given.
    EXPECT_EQ(AcCmEntityColor::lookUpACI(0, 0, 250), 5);
}

TEST(CmColor, IndexMethodsAndNames) {
    AcCmColor c;
    EXPECT_TRUE(c.isByLayer());
    EXPECT_EQ(c.colorIndex(), 256);
    EXPECT_EQ(c.setColorIndex(0), Acad::eOk);
    EXPECT_TRUE(c.isByBlock());
    EXPECT_EQ(c.getDescription(), L"BYBLOCK");
    EXPECT_EQ(c.setColorIndex(252), Acad::eOk);
    EXPECT_TRUE(c.isByACI());
    EXPECT_EQ(c.colorIndex(), 252);
    EXPECT_EQ(c.red(), 105);
    EXPECT_EQ(c.getDescription(), L"252");
    // A refused index leaves the earlier 252 in force.
    EXPECT_EQ(c.setColorIndex(300), Acad::eInvalidInput);
    EXPECT_EQ(c.colorIndex(), 252);
    EXPECT_EQ(Acad::eOk, c.setRGB(1, 2, 3));
    EXPECT_EQ(c.getDescription(), L"1,2,3");
    // Names come on top of the RGB value and take over the description, as book, dollar sign,
    // colour name.
    EXPECT_TRUE(c.setNames(L"Piros", L"Könyv"));
    EXPECT_STREQ(c.colorName(), L"Piros");
    EXPECT_EQ(c.getDescription(), L"Könyv$Piros");
    AcCmColor plain;
    EXPECT_EQ(Acad::eOk, plain.setRGB(1, 2, 3));
    // The two colours have the same RGB and differ only in their names. The colour with names
    // compares them, while the entity colour inside knows nothing of them.
    EXPECT_TRUE(plain != c);
    EXPECT_TRUE(plain.entityColor() == c.entityColor());
}
