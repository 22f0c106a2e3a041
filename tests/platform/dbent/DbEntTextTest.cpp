// Texts by the documented width model: character counting, extents, justification, the fit
// and aligned modes, transforms; multi-line texts; attributes fitted from their definitions.
#include <cmath>

#include "DbEntTestSupport.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A %% code counts as the sign it draws: "50%%d" is 5, 0 and the degree sign, so 3. The underline
// switch %%u draws nothing, so "%%uX%%u" is 1, while a lone "%%" with no letter behind it stays
// two plain characters. The character beyond the 16-bit range takes two wchar_t units on Windows
// and must still count once.
TEST(DbEntTextModel, CountsCharactersAndControlCodes) {
    const struct {
        const wchar_t* text;
        int count;
    } rows[] = {
        {L"", 0},      {L"ABC", 3},         {L"50%%d", 3}, {L"%%%", 1},   {L"%%uX%%u", 1},
        {L"árvíz", 5}, {L"\U0001F600x", 2}, {L"100%", 4},  {L"%%c12", 3}, {L"%%", 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.text)));
        EXPECT_EQ(row.count, acdbTextCharCount(row.text));
    }
    // A null text counts like an empty one instead of being read.
    EXPECT_EQ(0, acdbTextCharCount(nullptr));
    // Width is characters times 0.8 times height times width factor: 4 * 0.8 * 2.0 * 0.5 = 3.2.
    // The expected values of the later tests are worked out from the same 0.8.
    EXPECT_DOUBLE_EQ(4 * 0.8 * 2.0 * 0.5, acdbTextModelWidth(L"ABCD", 2.0, 0.5));
}

TEST(DbEntTextModel, ExtentsAreTheModelsBox) {
    AcDbText text(AcGePoint3d(1, 1, 0), L"ABCD", AcDbObjectId::kNull, 2.0);
    EXPECT_EQ(Acad::eOk, text.setWidthFactor(0.5));
    AcDbExtents ext;
    ASSERT_EQ(Acad::eOk, text.getGeomExtents(ext));
    // The box starts at the position, runs 3.2 along the baseline and one height of 2 upwards, so
    // y goes from 1 to 3.
    EXPECT_TRUE(extentsNear(AcGePoint3d(1, 1, 0), AcGePoint3d(1 + 3.2, 3, 0), ext));
    EXPECT_EQ(Acad::eOk, text.setRotation(kPi / 2));
    ASSERT_EQ(Acad::eOk, text.getGeomExtents(ext));
    // After a quarter turn about the position the 3.2 of width points up and the height of 2
    // points to the left: x goes from 1 - 2 = -1 to 1, y from 1 to 4.2.
    EXPECT_TRUE(extentsNear(AcGePoint3d(-1, 1, 0), AcGePoint3d(1, 1 + 3.2, 0), ext, 1e-12));
    // An empty text is its position.
    AcDbText empty(AcGePoint3d(4, 5, 0), L"");
    // The call must succeed with a box of no size. A failure here would make an empty text look
    // like an object without extents.
    ASSERT_EQ(Acad::eOk, empty.getGeomExtents(ext));
    EXPECT_TRUE(extentsNear(AcGePoint3d(4, 5, 0), AcGePoint3d(4, 5, 0), ext));
}

// "AB" at height 1 is 2 * 0.8 = 1.6 wide. From the alignment point (10, 0) a centred text
// therefore starts at 10 - 0.8 = 9.2 and a right-justified one at 10 - 1.6 = 8.4. Top lowers the
// baseline by the full height and the middle by half of it. Bottom raises it by 0.2, a fifth of
// the height, for the descenders.
TEST(DbEntTextModel, JustificationPlacesThePositionFromTheAlignmentPoint) {
    const struct {
        const char* name;
        AcDb::TextHorzMode h;
        AcDb::TextVertMode v;
        AcGePoint3d position;  // "AB", height 1: width 1.6
    } rows[] = {
        {"left base keeps the position", AcDb::kTextLeft, AcDb::kTextBase, AcGePoint3d(0, 0, 0)},
        {"center base", AcDb::kTextCenter, AcDb::kTextBase, AcGePoint3d(9.2, 0, 0)},
        {"right top", AcDb::kTextRight, AcDb::kTextTop, AcGePoint3d(8.4, -1, 0)},
        {"middle", AcDb::kTextMid, AcDb::kTextBase, AcGePoint3d(9.2, -0.5, 0)},
        {"left bottom sits on the descender line", AcDb::kTextLeft, AcDb::kTextBottom,
         AcGePoint3d(10, 0.2, 0)},
        {"center vertical middle", AcDb::kTextCenter, AcDb::kTextVertMid,
         AcGePoint3d(9.2, -0.5, 0)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        AcDbText text(AcGePoint3d(0, 0, 0), L"AB", AcDbObjectId::kNull, 1.0);
        EXPECT_EQ(Acad::eOk, text.setHorizontalMode(row.h));
        EXPECT_EQ(Acad::eOk, text.setVerticalMode(row.v));
        // The left base row gets the same point as the others and must ignore it: its position
        // stays at the origin, where the text was made.
        EXPECT_EQ(Acad::eOk, text.setAlignmentPoint(AcGePoint3d(10, 0, 0)));
        ASSERT_EQ(Acad::eOk, text.adjustAlignment());
        EXPECT_TRUE(pointNear(row.position, text.position(), 1e-12));
    }
}

TEST(DbEntTextModel, FitAndAlignedModesFillTheBaseline) {
    AcDbText fit(AcGePoint3d(0, 0, 0), L"ABCD", AcDbObjectId::kNull, 1.0);
    EXPECT_EQ(Acad::eOk, fit.setHorizontalMode(AcDb::kTextFit));
    EXPECT_EQ(Acad::eOk, fit.setAlignmentPoint(AcGePoint3d(0, 8, 0)));
    ASSERT_EQ(Acad::eOk, fit.adjustAlignment());
    // Fit changes the width factor and leaves the height alone. The natural width is 4 * 0.8 = 3.2
    // and the baseline from the position to the alignment point is 8 long, so the factor is 8 /
    // 3.2 = 2.5.
    EXPECT_NEAR(2.5, fit.widthFactor(), 1e-12);
    EXPECT_NEAR(1.0, fit.height(), 1e-12);
    // The rotation comes from the direction between the two points, here straight up from (0, 0)
    // to (0, 8). The test never sets it.
    EXPECT_NEAR(kPi / 2, fit.rotation(), 1e-12);

    AcDbText aligned(AcGePoint3d(0, 0, 0), L"ABCD", AcDbObjectId::kNull, 1.0);
    EXPECT_EQ(Acad::eOk, aligned.setHorizontalMode(AcDb::kTextAlign));
    EXPECT_EQ(Acad::eOk, aligned.setAlignmentPoint(AcGePoint3d(8, 0, 0)));
    ASSERT_EQ(Acad::eOk, aligned.adjustAlignment());
    // Aligned keeps the width factor and scales the height instead, so the letters keep their
    // proportions: 4 * 0.8 * 2.5 fills the same length of 8.
    EXPECT_NEAR(2.5, aligned.height(), 1e-12);
    EXPECT_NEAR(1.0, aligned.widthFactor(), 1e-12);
    AcDbExtents ext;
    EXPECT_EQ(Acad::eOk, aligned.getGeomExtents(ext));
    EXPECT_NEAR(8.0, ext.maxPoint().x, 1e-12);

    // Nothing to fit in an empty text: no division by zero.
    AcDbText empty(AcGePoint3d(0, 0, 0), L"", AcDbObjectId::kNull, 1.0);
    EXPECT_EQ(Acad::eOk, empty.setHorizontalMode(AcDb::kTextFit));
    EXPECT_EQ(Acad::eOk, empty.setAlignmentPoint(AcGePoint3d(8, 0, 0)));
    EXPECT_EQ(Acad::eOk, empty.adjustAlignment());
    // An exact comparison, since the factor must be left untouched and not be computed again.
    EXPECT_EQ(1.0, empty.widthFactor());
}

// A refused value must also leave the old one in place, so the last two checks read back the
// height and width factor a new text starts with.
TEST(DbEntTextModel, RefusesValuesThatWouldBreakTheModel) {
    AcDbText text;
    EXPECT_EQ(Acad::eInvalidInput, text.setHeight(0));
    EXPECT_EQ(Acad::eInvalidInput, text.setHeight(-1));
    EXPECT_EQ(Acad::eInvalidInput, text.setWidthFactor(0));
    // NaN compares false with everything, so a test of the form "height <= 0" alone would let it
    // through and every width computed from it would be NaN.
    EXPECT_EQ(Acad::eInvalidInput, text.setHeight(NAN));
    // The angle is in radians: 1.6 is just above a right angle (about 1.5708), where the tangent
    // of the slant has already changed sign.
    EXPECT_EQ(Acad::eInvalidInput, text.setOblique(1.6));
    EXPECT_EQ(Acad::eInvalidInput, text.setHorizontalMode(static_cast<AcDb::TextHorzMode>(9)));
    EXPECT_EQ(2.5, text.height());
    EXPECT_EQ(1.0, text.widthFactor());
}

TEST(DbEntTextTransform, StretchGoesIntoHeightAndWidthFactor) {
    const struct {
        const char* name;
        AcGeScale3d scale;
        double height, widthFactor;
    } rows[] = {
        {"wider", AcGeScale3d(2, 1, 1), 1.0, 2.0},
        {"taller", AcGeScale3d(1, 3, 1), 3.0, 1.0 / 3.0},
        {"uniform", AcGeScale3d(2, 2, 2), 2.0, 1.0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        AcDbText text(AcGePoint3d(1, 1, 0), L"ABC", AcDbObjectId::kNull, 1.0);
        AcDbExtents before;
        EXPECT_EQ(Acad::eOk, text.getGeomExtents(before));
        const AcGeMatrix3d m = AcGeMatrix3d::scaling(row.scale);
        ASSERT_EQ(Acad::eOk, text.transformBy(m));
        EXPECT_NEAR(row.height, text.height(), 1e-12);
        EXPECT_NEAR(row.widthFactor, text.widthFactor(), 1e-12);
        // Under an axis-aligned transform the new box is the transformed old box.
        AcDbExtents after;
        EXPECT_EQ(Acad::eOk, text.getGeomExtents(after));
        // The old box from (1, 1) to (3.4, 2) becomes (2, 1) to (6.8, 2) in the "wider" row.
        // Comparing boxes also checks that the position was moved along with the size.
        before.transformBy(m);
        EXPECT_TRUE(extentsNear(before.minPoint(), before.maxPoint(), after, 1e-12));
    }
}

TEST(DbEntTextTransform, MirrorKeepsTheBoxInPlace) {
    AcDbText text(AcGePoint3d(1, 1, 0), L"ABC", AcDbObjectId::kNull, 1.0);
    AcDbExtents before;
    EXPECT_EQ(Acad::eOk, text.getGeomExtents(before));
    const AcGeMatrix3d mirror = AcGeMatrix3d::scaling(AcGeScale3d(-1, 1, 1));
    // The mirror turns the x range 1 to 3.4 into -3.4 to -1. Moving just the position to x = -1
    // and drawing on to the right would give a box outside that range.
    ASSERT_EQ(Acad::eOk, text.transformBy(mirror));
    AcDbExtents after;
    EXPECT_EQ(Acad::eOk, text.getGeomExtents(after));
    before.transformBy(mirror);
    EXPECT_TRUE(extentsNear(before.minPoint(), before.maxPoint(), after, 1e-12));
}

TEST(DbEntMText, LinesAndLayout) {
    AcDbMText m;
    EXPECT_EQ(Acad::eOk, m.setLocation(AcGePoint3d(0, 0, 0)));
    EXPECT_EQ(Acad::eOk, m.setTextHeight(1.0));
    // The braces and the font code are formatting and leave no characters in the lines. \P breaks
    // the line, and a doubled backslash in the contents stands for one real backslash.
    m.setContents(L"{\\fArial|b1;Első} sor\\PMásodik \\\\ sor");
    const std::vector<std::wstring> lines = m.lines();
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(L"Első sor", lines[0]);
    EXPECT_EQ(L"Második \\ sor", lines[1]);
    AcDbExtents ext;
    // The second line is the longer one with 13 characters, spaces and the backslash included, so
    // the box is 13 * 0.8 = 10.4 wide. Its lower edge is the second baseline, 1 + 5/3 below the
    // location.
    ASSERT_EQ(Acad::eOk, m.getGeomExtents(ext));
    // Top-left attachment: the first line's top on the location, the second baseline 5/3 of
    // a height below the first.
    EXPECT_TRUE(
        extentsNear(AcGePoint3d(0, -1 - 5.0 / 3.0, 0), AcGePoint3d(13 * 0.8, 0, 0), ext, 1e-12));
    EXPECT_EQ(Acad::eOk, m.setAttachment(AcDbMText::kBottomRight));
    ASSERT_EQ(Acad::eOk, m.getGeomExtents(ext));
    // Bottom-right: the last baseline ends on the location.
    EXPECT_TRUE(pointNear(AcGePoint3d(0, 1 + 5.0 / 3.0, 0), ext.maxPoint(), 1e-12));
    // The location is now the right end of the text, so the same width of 10.4 extends to the left
    // of it.
    EXPECT_NEAR(-13 * 0.8, ext.minPoint().x, 1e-12);
}

TEST(DbEntAttribute, FittedFromItsDefinitionUnderTheBlockTransform) {
    AcDbAttributeDefinition def(AcGePoint3d(0.3, -0.7, 0), L"L1", L"LAMPA", L"Lámpa");
    EXPECT_EQ(Acad::eOk, def.setHeight(0.08));
    EXPECT_EQ(Acad::eOk, def.setHorizontalMode(AcDb::kTextCenter));
    EXPECT_EQ(Acad::eOk, def.setAlignmentPoint(AcGePoint3d(0.3, -0.7, 0)));
    EXPECT_EQ(Acad::eOk, def.setInvisible(true));
    EXPECT_EQ(Acad::eOk, def.setFieldLength(4));
    // The product applies from right to left: scale, turn, then move. The anchor (0.3, -0.7)
    // becomes (0.6, -1.4), then (1.4, 0.6), then (11.4, 20.6), and the height 0.08 doubles to
    // 0.16. Another order of the factors would put the anchor elsewhere.
    const AcGeMatrix3d xf = AcGeMatrix3d::translation(AcGeVector3d(10, 20, 0)) *
                            AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis) *
                            AcGeMatrix3d::scaling(2.0);
    AcDbAttribute attr;
    ASSERT_EQ(Acad::eOk, attr.setAttributeFromBlock(&def, xf));
    EXPECT_STREQ(L"LAMPA", attr.tagConst());
    EXPECT_STREQ(L"L1", attr.textStringConst());
    EXPECT_TRUE(attr.isInvisible());
    EXPECT_EQ(4, attr.fieldLength());
    EXPECT_EQ(AcDb::kTextCenter, attr.horizontalMode());
    EXPECT_NEAR(0.16, attr.height(), 1e-12);
    EXPECT_NEAR(kPi / 2, attr.rotation(), 1e-12);
    EXPECT_TRUE(pointNear(AcGePoint3d(11.4, 20.6, 0), attr.alignmentPoint(), 1e-12));
    // Re-aligned, the position lies half the text's width before the anchor along the
    // rotated baseline.
    EXPECT_EQ(Acad::eOk, attr.setTextString(L"L12"));
    ASSERT_EQ(Acad::eOk, attr.adjustAlignment());
    // "L12" is 3 * 0.8 * 0.16 = 0.384 long. The baseline runs upwards, so half of that, 0.192,
    // comes off y and x stays at 11.4.
    EXPECT_TRUE(pointNear(AcGePoint3d(11.4, 20.6 - 1.5 * 0.8 * 0.16, 0), attr.position(), 1e-12));
    // An invisible attribute draws nothing and the definition is left as it was.
    EXPECT_STREQ(L"L1", def.textStringConst());
    EXPECT_EQ(Acad::eNullObjectPointer, AcDbAttribute().setAttributeFromBlock(nullptr, xf));
}

TEST(DbEntAttribute, MultiLineDefinitionGivesAMultiLineAttribute) {
    AcDbAttributeDefinition def(AcGePoint3d(0.05, 0.35, 0), L"Első sor", L"FELIRAT", L"Felirat");
    EXPECT_EQ(Acad::eOk, def.setHeight(0.1));
    EXPECT_FALSE(def.isMTextAttributeDefinition());
    AcDbMText mt;
    EXPECT_EQ(Acad::eOk, mt.setLocation(AcGePoint3d(0.05, 0.35, 0)));
    EXPECT_EQ(Acad::eOk, mt.setTextHeight(0.1));
    mt.setContents(L"Első sor\\PMásodik sor");
    // The text passed in lives on the stack, so the definition must not take ownership of it.
    ASSERT_EQ(Acad::eOk, def.setMTextAttributeDefinition(&mt));
    EXPECT_TRUE(def.isMTextAttributeDefinition());
    AcDbAttribute attr;
    ASSERT_EQ(Acad::eOk,
              attr.setAttributeFromBlock(&def, AcGeMatrix3d::translation(AcGeVector3d(1, 0, 0))));
    ASSERT_TRUE(attr.isMTextAttribute());
    // The caller owns the returned object and has to delete it, hence the unique_ptr.
    std::unique_ptr<AcDbMText> copy(attr.getMTextAttribute());
    ASSERT_NE(nullptr, copy);
    EXPECT_STREQ(L"Első sor\\PMásodik sor", copy->contentsConst());
    // The block transform reaches the multi-line text too: the location moves from x = 0.05 to
    // 1.05.
    EXPECT_TRUE(pointNear(AcGePoint3d(1.05, 0.35, 0), copy->location(), 1e-12));
    // The copy is the caller's: changing it changes nothing in the attribute.
    copy->setContents(L"x");
    std::unique_ptr<AcDbMText> again(attr.getMTextAttribute());
    EXPECT_STREQ(L"Első sor\\PMásodik sor", again->contentsConst());
    EXPECT_EQ(Acad::eNullObjectPointer, attr.setMTextAttribute(nullptr));
}

TEST(DbEntAttribute, TagsMayNotBeEmptyOrHoldBlanks) {
    AcDbAttributeDefinition def;
    EXPECT_EQ(Acad::eInvalidInput, def.setTag(L""));
    EXPECT_EQ(Acad::eInvalidInput, def.setTag(L"TWO WORDS"));
    EXPECT_EQ(Acad::eInvalidInput, def.setTag(nullptr));
    EXPECT_EQ(Acad::eOk, def.setTag(L"MEGJEGYZÉS"));
    // tag() hands out a string the caller must release with acutDelString, unlike tagConst(),
    // whose result is compared above without being released.
    ACHAR* tag = def.tag();
    EXPECT_STREQ(L"MEGJEGYZÉS", tag);
    acutDelString(tag);
}

}  // namespace
