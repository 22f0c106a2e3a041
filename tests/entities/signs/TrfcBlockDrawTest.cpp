// Drawing and explode of library blocks in the three colour modes and while dragging, checked
// against the recorded world drawing; transform, extents, the bounding box and grip drags.
#include <cmath>

#include "GripAppData.h"
#include "SignsTestSupport.h"
#include "TrfcBlock.h"

namespace {
// Used for the quarter turns, which keep the expected coordinates whole numbers.
constexpr double kPi = 3.14159265358979323846;

// Builds the sample sign and records its drawing. The sample holds one entity of each sort that
// the colour modes treat differently, so a single block serves the drawing and the explode tests.
class SignsDrawTest : public SignsTest {
protected:
    // A red circle holding a yellow solid hatch, a line by layer, a blue text, a visible
    // attribute NAME and an invisible one.
    AcDbObjectId signBlock() {
        // The circle stands for the coloured outlines, which stay in every mode and change colour
        // only in grey and white.
        auto* circle = new AcDbCircle(AcGePoint3d(0, 1, 0), AcGeVector3d::kZAxis, 1.0);
        circle->setColorIndex(1);
        auto* hatch = new AcDbHatch();
        // The function returns a value, so it can only use EXPECT; the ASSERT macros need a void
        // function.
        EXPECT_EQ(Acad::eOk, hatch->setPattern(AcDbHatch::kPreDefined, L"SOLID"));
        AcGePoint2dArray loop;
        // The loop lists the four corners of a square around the centre of the circle, without
        // repeating the first one.
        loop.append(AcGePoint2d(-0.5, 0.5));
        loop.append(AcGePoint2d(0.5, 0.5));
        loop.append(AcGePoint2d(0.5, 1.5));
        loop.append(AcGePoint2d(-0.5, 1.5));
        EXPECT_EQ(Acad::eOk, hatch->appendLoop(AcDbHatch::kExternal, loop, AcGeDoubleArray()));
        hatch->setColorIndex(2);
        auto* line = new AcDbLine(AcGePoint3d(-1, 0, 0), AcGePoint3d(1, 0, 0));
        // 256 is the index for a colour taken from the layer. It has no brightness of its own, so
        // the grey mode needs a separate case for it.
        line->setColorIndex(256);
        auto* text = new AcDbText(AcGePoint3d(-0.5, 2.2, 0), L"T", AcDbObjectId::kNull, 0.3);
        text->setColorIndex(5);
        // The definition carries the text 50. The drawing test sets 60, which shows that the value
        // of the attribute is drawn and not the default.
        auto* name = new AcDbAttributeDefinition(AcGePoint3d(-0.4, 0.8, 0), L"50", L"NAME", L"?");
        EXPECT_EQ(Acad::eOk, name->setHeight(0.4));
        name->setColorIndex(3);
        // T03 is in none of the expected lists, so an invisible attribute that gets drawn or
        // exploded fails the rows.
        auto* code = new AcDbAttributeDefinition(AcGePoint3d(0, 0.2, 0), L"T03", L"CODE", L"?");
        EXPECT_EQ(Acad::eOk, code->setInvisible(true));
        // The order given here is the order in which the records and the exploded pieces are
        // expected.
        return makeBlock(L"SIGN", {circle, hatch, line, text, name, code});
    }

    // Dragging is a property of the drawing context, while the three colour modes are arguments of
    // subWorldDraw. The recorder is new for each call, so records of different modes never mix.
    std::vector<AcGiRecord> draw(TrfcBlock& block, bool grey, bool white, bool other,
                                 bool dragging) {
        AcGiRecordingWorldDraw wd;
        wd.setDragging(dragging);
        block.subWorldDraw(&wd, grey, white, other);
        return wd.records();
    }
};

// Fills in kind and colour only; the tests that care about place and height set those fields
// themselves.
AcGiExpected shape(AcGiRecord::Kind kind, Adesk::UInt16 color) {
    AcGiExpected e;
    e.kind = kind;
    e.colorIndex = color;
    return e;
}
AcGiExpected text(const wchar_t* value, Adesk::UInt16 color) {
    AcGiExpected e = shape(AcGiRecord::kText, color);
    e.text = value;
    return e;
}

// The array holds untyped pointers and the cast is unchecked, so every element must be an entity.
std::vector<std::wstring> classesOf(const AcDbVoidPtrArray& entities) {
    std::vector<std::wstring> names;
    for (int i = 0; i < entities.length(); ++i)
        names.push_back(static_cast<AcDbEntity*>(entities[i])->isA()->name());
    return names;
}
std::vector<int> coloursOf(const AcDbVoidPtrArray& entities) {
    std::vector<int> colours;
    for (int i = 0; i < entities.length(); ++i)
        colours.push_back(static_cast<AcDbEntity*>(entities[i])->colorIndex());
    return colours;
}
// The pieces of an explode belong to the caller. The array still holds the old pointers afterwards
// and must not be read again.
void deleteAll(AcDbVoidPtrArray& entities) {
    for (int i = 0; i < entities.length(); ++i) delete static_cast<AcDbEntity*>(entities[i]);
}
}  // namespace

TEST_F(SignsDrawTest, Draw_ColourModesAndDragging) {
    TrfcBlock block(descriptorOf(signBlock()), AcGePoint3d(0, 0, 0), 0.0, 1.0);
    block.setAttributeText(L"NAME", L"60");
    using R = AcGiRecord;
    struct Row {
        const char* name;
        bool grey, white, other, dragging;
        std::vector<AcGiExpected> expected;
    };
    // Grey starts from the mean of the colour parts: pure red gives 255 / 3 = 85 and index 252,
    // yellow gives 510 / 3 = 170 and index 254. The hatch is recorded as a polygon and the line as
    // a polyline. Where only outlines are drawn, the hatch and the fixed text T drop out, but the
    // attribute text 60 remains.
    const Row rows[] = {
        {"plain: the reference draws itself, then the visible attribute",
         false,
         false,
         false,
         false,
         {shape(R::kCircle, 1), shape(R::kPolygon, 2), shape(R::kPolyline, 256), text(L"T", 5),
          text(L"60", 3)}},
        {"grey: brightness 85 (red, blue, green) gives 252, 170 gives 254, by layer 255",
         true,
         false,
         false,
         false,
         {shape(R::kCircle, 252), shape(R::kPolygon, 254), shape(R::kPolyline, 255),
          text(L"T", 252), text(L"60", 252)}},
        {"white: outlines 252, everything else 255",
         false,
         true,
         false,
         false,
         {shape(R::kCircle, 252), shape(R::kPolygon, 255), shape(R::kPolyline, 252),
          text(L"T", 255), text(L"60", 255)}},
        {"grey then white: white wins",
         true,
         true,
         false,
         false,
         {shape(R::kCircle, 252), shape(R::kPolygon, 255), shape(R::kPolyline, 252),
          text(L"T", 255), text(L"60", 255)}},
        {"other: outlines only, in their own colours; attribute texts stay",
         false,
         false,
         true,
         false,
         {shape(R::kCircle, 1), shape(R::kPolyline, 256), text(L"60", 3)}},
        {"dragging: outlines only, attribute texts too",
         false,
         false,
         false,
         true,
         {shape(R::kCircle, 1), shape(R::kPolyline, 256), text(L"60", 3)}},
        {"dragging grey",
         true,
         false,
         false,
         true,
         {shape(R::kCircle, 252), shape(R::kPolyline, 255), text(L"60", 252)}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Receives the differences, which are printed only when the comparison fails.
        std::string report;
        EXPECT_TRUE(acgiCompareRecords(draw(block, row.grey, row.white, row.other, row.dragging),
                                       row.expected, &report))
            << report;
    }
}

TEST_F(SignsDrawTest, Draw_TheHostEntryDrawsPlain) {
    TrfcBlock block(descriptorOf(signBlock()), AcGePoint3d(0, 0, 0), 0.0, 1.0);
    AcGiRecordingWorldDraw host, plain;
    // The call made by the host carries no mode arguments, so it has to match a drawing with all
    // three switched off.
    block.worldDraw(&host);
    block.subWorldDraw(&plain, false, false, false);
    // Must stop the test on a difference, because the loop uses one index for both lists.
    ASSERT_EQ(host.records().size(), plain.records().size());
    for (size_t i = 0; i < host.records().size(); ++i)
        EXPECT_EQ(acgiDescribeRecord(host.records()[i]), acgiDescribeRecord(plain.records()[i]));
}

TEST_F(SignsDrawTest, Explode_ColourModes) {
    TrfcBlock block(descriptorOf(signBlock()), AcGePoint3d(0, 0, 0), 0.0, 1.0);
    struct Row {
        const char* name;
        bool grey, white, other;
        std::vector<std::wstring> classes;
        std::vector<int> colours;
    };
    // The visible attribute comes out as a plain text at the end, and the invisible one has no
    // piece.
    const std::vector<std::wstring> all = {L"AcDbCircle", L"AcDbHatch", L"AcDbLine", L"AcDbText",
                                           L"AcDbText"};
    const Row rows[] = {
        {"plain", false, false, false, all, {1, 2, 256, 5, 3}},
        {"grey", true, false, false, all, {252, 254, 255, 252, 252}},
        {"white", false, true, false, all, {252, 255, 252, 255, 255}},
        {"other: outlines and attribute texts",
         false,
         false,
         true,
         {L"AcDbCircle", L"AcDbLine", L"AcDbText"},
         {1, 256, 3}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row needs an empty array, because the lists compared below cover everything in it.
        AcDbVoidPtrArray entities;
        EXPECT_EQ(Acad::eOk, block.PlusExplode(entities, row.grey, row.white, row.other));
        EXPECT_EQ(classesOf(entities), row.classes);
        EXPECT_EQ(coloursOf(entities), row.colours);
        for (int i = 0; i < entities.length(); ++i) {
            auto* ent = static_cast<AcDbEntity*>(entities[i]);
            // A piece outside any database is owned by the caller, which is why the test may
            // delete it.
            EXPECT_EQ(ent->database(), nullptr);
            if (auto* hatch = AcDbHatch::cast(ent)) {
                // An associative hatch refers to the objects of its boundary. The pieces include
                // no such boundary, so the copy must stand alone.
                EXPECT_FALSE(hatch->associative());
            }
        }
        deleteAll(entities);
    }
    // The host's own entry gives the plain colours. It runs after the grey and white rows, so it
    // also shows that those left the block's own colours unchanged.
    AcDbVoidPtrArray host;
    EXPECT_EQ(Acad::eOk, block.explode(host));
    EXPECT_EQ(coloursOf(host), (std::vector<int>{1, 2, 256, 5, 3}));
    deleteAll(host);
}

TEST_F(SignsDrawTest, Transform_MovesTurnsAndScalesWithTheAttributes) {
    TrfcBlock block(descriptorOf(uprightBlock()), AcGePoint3d(0, 0, 0), 0.0, 1.0);
    // The rightmost matrix acts first: scale by 2, then a quarter turn, then the shift by 10. The
    // top (0, 4) goes to (0, 8), then (-8, 0), then (2, 0).
    AcGeMatrix3d xform =
        AcGeMatrix3d::translation(AcGeVector3d(10, 0, 0)) *
        AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis, AcGePoint3d::kOrigin) *
        AcGeMatrix3d::scaling(2.0, AcGePoint3d::kOrigin);
    ASSERT_EQ(Acad::eOk, block.transformBy(xform));
    EXPECT_TRUE(pointNear(AcGePoint3d(10, 0, 0), block.position()));
    EXPECT_NEAR(block.rotation(), kPi / 2, 1e-12);
    EXPECT_NEAR(block.scaleFactor(), 2.0, 1e-12);
    EXPECT_TRUE(pointNear(AcGePoint3d(2, 0, 0), block.topPoint()));
    EXPECT_TRUE(vectorNear(AcGeVector3d(-1, 0, 0), block.upVector()));
    EXPECT_NEAR(block.height(), 8.0, 1e-12);
    EXPECT_NEAR(block.width(), 4.0, 1e-12);
    // The attribute has to take the same path as the block: (0, 1) becomes (0, 2), then (-2, 0),
    // then (8, 0).
    EXPECT_TRUE(pointNear(AcGePoint3d(8, 0, 0), block.attributeAt(0)->position()));
    // A later setScaleFactor sees the transformed size.
    block.setScaleFactor(1.0);
    EXPECT_NEAR(block.height(), 4.0, 1e-12);
    EXPECT_TRUE(pointNear(AcGePoint3d(6, 0, 0), block.topPoint()));
}

TEST_F(SignsDrawTest, ExtentsAndBoundingBox_OfUprightAndHangingBlocks) {
    struct Row {
        const char* name;
        bool hanging;
        AcGePoint3d min, max;
        // The corners start on the side of the insertion point and run counter-clockwise. A
        // hanging block keeps this order turned by half a turn, so its first corner is at the
        // upper right.
        std::vector<AcGePoint3d> box;
    };
    // Both at (1, 1), scale 2: upright 4 x 8 above, hanging 2 x 4 below.
    const Row rows[] = {
        {"upright", false, {-1, 1, 0}, {3, 9, 0}, {{-1, 1, 0}, {3, 1, 0}, {3, 9, 0}, {-1, 9, 0}}},
        {"hanging", true, {0, -3, 0}, {2, 1, 0}, {{2, 1, 0}, {0, 1, 0}, {0, -3, 0}, {2, -3, 0}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TrfcBlock block(descriptorOf(row.hanging ? hangingBlock() : uprightBlock()),
                        AcGePoint3d(1, 1, 0), 0.0, 2.0);
        AcDbExtents extents;
        ASSERT_EQ(Acad::eOk, block.getGeomExtents(extents));
        EXPECT_TRUE(pointNear(row.min, extents.minPoint()));
        EXPECT_TRUE(pointNear(row.max, extents.maxPoint()));
        // The order of the corners is checked as well as their places, which the extents above
        // cannot show.
        AcGePoint3dArray box;
        ASSERT_EQ(Acad::eOk, block.getBoundingBox(box));
        ASSERT_EQ(box.length(), 4);
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(pointNear(row.box[i], box[i])) << "corner " << i;
    }
}

// grip1 moves the block and grip2 turns it so that its top points at the dragged grip. Other names
// leave it as it was, yet still return eOk.
TEST_F(SignsDrawTest, GripDrags_MoveAndTurnAboutTheInsertionPoint) {
    struct Row {
        const char* name;
        bool hanging;
        const wchar_t* grip;
        AcGeVector3d offset;
        AcGePoint3d position;
        double rotation;
    };
    // Upright: top at (0, 4); hanging: top at (0, -2).
    const Row rows[] = {
        {"grip1 moves", false, L"grip1", {2, 3, 0}, {2, 3, 0}, 0.0},
        {"grip2 a quarter turn to the left", false, L"grip2", {-4, -4, 0}, {0, 0, 0}, kPi / 2},
        {"grip2 onto the insertion point turns nothing",
         false,
         L"grip2",
         {0, -4, 0},
         {0, 0, 0},
         0.0},
        {"grip2 of a hanging block to the right of it",
         true,
         L"grip2",
         {2, 2, 0},
         {0, 0, 0},
         kPi / 2},
        {"grip3 changes nothing", false, L"grip3", {5, 5, 0}, {0, 0, 0}, 0.0},
        {"an unknown name changes nothing", false, L"gripX", {5, 5, 0}, {0, 0, 0}, 0.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TrfcBlock block(descriptorOf(row.hanging ? hangingBlock() : uprightBlock()),
                        AcGePoint3d(0, 0, 0), 0.0, 1.0);
        // Cleared first, so the flag seen afterwards comes from the grip call. It is expected in
        // every row, even where nothing moves.
        block.setModifiedFlag(false);
        // The array stores only the address of this object, so it has to live until the call
        // returns.
        GripAppData data(row.grip);
        AcDbVoidPtrArray appData;
        appData.append(&data);
        ASSERT_EQ(Acad::eOk, block.moveGripPointsAt(appData, row.offset, 0));
        EXPECT_TRUE(block.modifiedFlag());
        EXPECT_TRUE(pointNear(row.position, block.position()));
        EXPECT_NEAR(block.rotation(), row.rotation, 1e-12);
        // At rotation 0 a hanging block points down. Turning this vector by the expected rotation
        // gives the side on which the top must lie, one height away from the position.
        AcGeVector3d up(0, row.hanging ? -1 : 1, 0);
        up.rotateBy(row.rotation, AcGeVector3d::kZAxis);
        EXPECT_TRUE(pointNear(row.position + up * block.height(), block.topPoint()));
    }
}

TEST_F(SignsDrawTest, ConstantAttribute_StandsOnceInEveryMode) {
    // A constant attribute is shown by the block reference itself and is also in the attribute
    // list. Drawing both would double the text, and skipping both in the modes that draw the
    // pieces singly would lose it.
    auto* value = new AcDbAttributeDefinition(AcGePoint3d(-0.5, 0.5, 0), L"STOP", L"FELIRAT", L"");
    EXPECT_EQ(Acad::eOk, value->setConstant(true));
    EXPECT_EQ(Acad::eOk, value->setHeight(0.3));
    auto* rim = new AcDbCircle(AcGePoint3d(0, 1, 0), AcGeVector3d::kZAxis, 1.0);
    TrfcBlock block(descriptorOf(makeBlock(L"CONST", {rim, value})), AcGePoint3d(0, 0, 0), 0.0,
                    1.0);
    ASSERT_EQ(block.attributeCount(), 1) << "kept in the attribute list all the same";
    struct Row {
        const char* name;
        bool grey, white, other, dragging;
    };
    const Row rows[] = {
        {"plain: the reference shows it", false, false, false, false},
        {"grey", true, false, false, false},
        {"white", false, true, false, false},
        {"other", false, false, true, false},
        {"dragging", false, false, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Counts the text instead of comparing whole record lists, since only its number matters
        // here.
        int texts = 0;
        for (const AcGiRecord& r : draw(block, row.grey, row.white, row.other, row.dragging))
            if (r.kind == AcGiRecord::kText && r.text == L"STOP") ++texts;
        EXPECT_EQ(texts, 1);
    }
    AcDbVoidPtrArray pieces;
    ASSERT_EQ(Acad::eOk, block.PlusExplode(pieces, false, false, false));
    int texts = 0;
    // The cast also accepts classes derived from AcDbText, so an attribute definition left among
    // the pieces would be counted too.
    for (int i = 0; i < pieces.length(); ++i)
        if (auto* t = AcDbText::cast(static_cast<AcDbEntity*>(pieces[i])))
            texts += wcscmp(t->textStringConst(), L"STOP") == 0 ? 1 : 0;
    EXPECT_EQ(texts, 1);
    deleteAll(pieces);
}

// A multi-line attribute shows its lines where its multi-line text lays them out, in every
// mode; its single-line string ("BUSZ SÁV" or the joined codes) never stands in the drawing.
TEST_F(SignsDrawTest, MultiLineAttribute_DrawnAndExplodedAsItsLines) {
    auto* rim = new AcDbCircle(AcGePoint3d(0, 1, 0), AcGeVector3d::kZAxis, 1.0);
    rim->setColorIndex(1);
    // Turned into a multi-line text at its place: top left one height above (-1, 2).
    auto* label =
        new AcDbAttributeDefinition(AcGePoint3d(-1, 2, 0), L"BUSZ\\PS\u00c1V", L"FELIRAT", L"?");
    // The height is given before the conversion, and the exploded text is later expected to have
    // it.
    ASSERT_EQ(Acad::eOk, label->setHeight(0.5));
    ASSERT_EQ(Acad::eOk, label->convertIntoMTextAttributeDefinition());
    label->setColorIndex(1);
    // Turned a quarter to the left about (5, 5): block x runs along world y.
    TrfcBlock block(descriptorOf(makeBlock(L"MLINE", {rim, label})), AcGePoint3d(5, 5, 0), kPi / 2,
                    1.0);
    ASSERT_TRUE(block.hasMTextAttribute());
    // Takes block coordinates to the drawing: a quarter turn makes (x, y) into (-y, x), and the
    // insertion point adds (5, 5). The first line at (-1, 2) is thus drawn at (3, 4).
    const auto world = [](double x, double y) { return AcGePoint3d(5 - y, 5 + x, 0); };
    // Single-spaced lines of multi-line text stand 5/3 of the text height apart, here about 0.833.
    // The second line is therefore at block y 1.167.
    const double pitch = 5.0 / 3.0 * 0.5;
    // Adds place and height to the expected text, because this test is about the layout of the
    // lines and not only their words.
    const auto line = [](const wchar_t* value, Adesk::UInt16 color, const AcGePoint3d& at) {
        AcGiExpected e = text(value, color);
        e.points = {at};
        e.height = 0.5;
        return e;
    };

    struct Row {
        const char* name;
        bool grey, white, other, dragging;
        Adesk::UInt16 rimColour, textColour;
        std::vector<std::wstring> lines;
        const wchar_t* edit;  // set before drawing when not null
    };
    // The dragging row keeps the label, as attribute texts stay while dragging. The last row sets
    // no text and must still show the three lines of the row before it.
    const Row rows[] = {
        {"plain", false, false, false, false, 1, 1, {L"BUSZ", L"S\u00c1V"}, nullptr},
        {"grey: red is 252", true, false, false, false, 252, 252, {L"BUSZ", L"S\u00c1V"}, nullptr},
        {"white: texts 255", false, true, false, false, 252, 255, {L"BUSZ", L"S\u00c1V"}, nullptr},
        {"other: own colours", false, false, true, false, 1, 1, {L"BUSZ", L"S\u00c1V"}, nullptr},
        {"dragging", false, false, false, true, 1, 1, {L"BUSZ", L"S\u00c1V"}, nullptr},
        {"edited to three lines",
         false,
         false,
         false,
         false,
         1,
         1,
         {L"TAXI", L"\u00c9S", L"BUSZ"},
         L"TAXI\\P\u00c9S\\PBUSZ"},
        {"edited, grey",
         true,
         false,
         false,
         false,
         252,
         252,
         {L"TAXI", L"\u00c9S", L"BUSZ"},
         nullptr},
    };
    // Follows the unsplit contents of the attribute from row to row, for comparison with the
    // exploded text, which keeps its line breaks as codes.
    const wchar_t* contents = L"BUSZ\\PS\u00c1V";
    for (const Row& row : rows) {  // in order: the edit stays for the rows after it
        SCOPED_TRACE(row.name);
        if (row.edit != nullptr) {
            block.setAttributeText(L"FELIRAT", row.edit);
            contents = row.edit;
        }
        std::vector<AcGiExpected> expected = {shape(AcGiRecord::kCircle, row.rimColour)};
        // Each line stands one pitch lower in block coordinates, which after the quarter turn
        // means further along world x.
        for (size_t i = 0; i < row.lines.size(); ++i)
            expected.push_back(line(row.lines[i].c_str(), row.textColour,
                                    world(-1, 2 - pitch * static_cast<double>(i))));
        const std::vector<AcGiRecord> records =
            draw(block, row.grey, row.white, row.other, row.dragging);
        std::string report;
        EXPECT_TRUE(acgiCompareRecords(records, expected, &report)) << report;
        // The lines must run along world y like the turned block. The comparison above is given no
        // direction, so it is checked here.
        for (const AcGiRecord& r : records)
            if (r.kind == AcGiRecord::kText)
                EXPECT_TRUE(vectorNear(AcGeVector3d::kYAxis, r.direction));

        AcDbVoidPtrArray pieces;
        // Dragging has no counterpart in an explode. The row for it therefore expects the pieces
        // and colours of the plain mode.
        ASSERT_EQ(Acad::eOk, block.PlusExplode(pieces, row.grey, row.white, row.other));
        // The drawing shows separate lines, but the explode keeps them together as one multi-line
        // text that can still be edited as a whole.
        EXPECT_EQ(classesOf(pieces), (std::vector<std::wstring>{L"AcDbCircle", L"AcDbMText"}));
        EXPECT_EQ(coloursOf(pieces), (std::vector<int>{row.rimColour, row.textColour}));
        if (const AcDbMText* copy = AcDbMText::cast(static_cast<AcDbEntity*>(pieces[1]))) {
            EXPECT_STREQ(copy->contentsConst(), contents);
            EXPECT_EQ(copy->database(), nullptr);
            // The location is the top left corner of the text, one height of 0.5 above the first
            // line at y 2. Block point (-1, 2.5) becomes (2.5, 4) in the drawing.
            EXPECT_TRUE(pointNear(world(-1, 2.5), copy->location()));
            EXPECT_NEAR(copy->rotation(), kPi / 2, 1e-12);
            EXPECT_DOUBLE_EQ(copy->textHeight(), 0.5);
        }
        deleteAll(pieces);
    }
}
