// The drawing and database helpers: grey colours by brightness, colours by entity kind, ByBlock
// handling, draw traits, filer copies, lookups, and the text, file and polygon functions.
#include <gtest/gtest.h>

#include "BlockTestSupport.h"
#include "DialogDriver.h"
#include "DrawingUtils.h"
#include "TestFolders.h"

// Checks the drawing helpers against real ObjectARX objects, mostly with tables of rows whose name
// or value is put in the failure trace. Entities that need no database live on the stack; tests
// that need layer, linetype or style ids build a WorkingDrawing first and take the ids from it.
// Records and entities added to a database are closed before a helper is called, since the helper
// opens them itself. Several tests fill an output variable with a known value beforehand, to prove
// that a failing call leaves it alone. The line subclass exists for the test of exact class
// matching.
class BlocksDerivedLine : public AcDbLine {
public:
    ACRX_DECLARE_MEMBERS(BlocksDerivedLine);
};
// Supplies the class description that the declaration macro promises and that rxInit registers;
// the class gets its own DXF name, apart from that of its parent.
ACRX_DXF_DEFINE_MEMBERS(BlocksDerivedLine, AcDbLine, 0, 0, 0, BLOCKS_DERIVED_LINE, BLOCKSTEST)

namespace {
// The constructor of this static object runs before main, so the class is known to the runtime
// before a test creates one. rxInit has to come first, because acrxBuildClassHierarchy links in
// only classes that are already registered.
struct Registration {
    Registration() {
        BlocksDerivedLine::rxInit();
        acrxBuildClassHierarchy();
    }
} registration;

// The expectation sits inside the helper, so an index that is refused fails the calling test,
// though a colour is still returned.
AcCmColor aci(Adesk::UInt16 index) {
    AcCmColor c;
    EXPECT_EQ(Acad::eOk, c.setColorIndex(index));
    return c;
}
AcCmColor method(AcCmEntityColor::ColorMethod m) {
    AcCmColor c;
    EXPECT_EQ(Acad::eOk, c.setColorMethod(m));
    return c;
}
AcCmColor rgb(int r, int g, int b) {
    AcCmColor c;
    EXPECT_EQ(Acad::eOk, c.setRGB(r, g, b));
    return c;
}
}  // namespace

// The expected values fit a brightness that is the plain mean of the three channels: yellow gives
// (255 + 255 + 0) / 3 = 170, hence 254, and the true colour (0, 0, 90) gives 30, hence 250.
// Colours by layer and by block have no channels of their own and count as white.
TEST(DrawingColors, GreyColorOf_MapsByBrightness) {
    struct Row {
        const char* name;
        AcCmColor color;
        Adesk::UInt16 grey;
    } rows[] = {
        {"red 1, brightness 85", aci(1), 252},
        {"white 7", aci(7), 255},
        {"grey 8, brightness 128", aci(8), 253},
        {"blue 5, brightness 85", aci(5), 252},
        {"yellow 2, brightness 170", aci(2), 254},
        {"light grey 9, brightness 192", aci(9), 255},
        {"green 3, brightness 85", aci(3), 252},
        {"dark red 18, brightness 25", aci(18), 250},
        // The editor's grey ramp (51, 80, 105, 130, 190, 255): every grey onto itself.
        {"grey 250 onto itself", aci(250), 250},
        {"grey 251 onto itself", aci(251), 251},
        {"grey 252 onto itself", aci(252), 252},
        {"grey 253 onto itself", aci(253), 253},
        {"grey 254 onto itself", aci(254), 254},
        {"grey 255 onto itself", aci(255), 255},
        {"by layer counts as white", method(AcCmEntityColor::kByLayer), 255},
        {"by block counts as white", method(AcCmEntityColor::kByBlock), 255},
        {"true colour by its own RGB", rgb(0, 0, 90), 250},
        {"light true colour", rgb(200, 200, 200), 255},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AcDbLine line;
        EXPECT_EQ(Acad::eOk, line.setColor(row.color));
        const AcCmColor grey = greyColorOf(&line);
        // The result must be an index colour even when the source is a true colour, so the method
        // is checked as well as the index.
        EXPECT_TRUE(grey.isByACI());
        EXPECT_EQ(grey.colorIndex(), row.grey);
    }
}

// Each pair of rows sits on both sides of a limit, and a limit belongs to the darker grey: 51
// still gives 250, while 52 already gives 251. The last band runs from 191 to 255.
TEST(DrawingColors, GreyIndexOfBrightness_Bounds) {
    struct Row {
        int brightness;
        Adesk::UInt16 grey;
    } rows[] = {{0, 250},   {51, 250},  {52, 251},  {80, 251},  {81, 252},  {105, 252},
                {106, 253}, {130, 253}, {131, 254}, {190, 254}, {191, 255}, {255, 255}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.brightness);
        EXPECT_EQ(greyIndexOfBrightness(row.brightness), row.grey);
    }
}

// The derived line is the deciding row: a check that accepted subclasses would give it 252 like
// its parent, but 255 is expected, the value for kinds not singled out.
TEST(DrawingColors, ColorByEntityKind_ExactClassesOnly) {
    AcDbLine line;
    AcDbCircle circle;
    AcDbArc arc;
    AcDbEllipse ellipse;
    AcDbPolyline polyline;
    AcDbText text;
    AcDbHatch hatch;
    AcDbAttributeDefinition definition;  // derived from a text
    AcDbMText mtext;
    BlocksDerivedLine derived;
    struct Row {
        const char* name;
        const AcDbEntity* entity;
        Adesk::UInt16 index;
    } rows[] = {{"line", &line, 252},         {"circle", &circle, 252},
                {"arc", &arc, 252},           {"ellipse", &ellipse, 252},
                {"polyline", &polyline, 252}, {"text", &text, 255},
                {"hatch", &hatch, 255},       {"attribute definition", &definition, 255},
                {"mtext", &mtext, 255},       {"a class derived from a line", &derived, 255}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const AcCmColor c = colorByEntityKind(row.entity);
        EXPECT_TRUE(c.isByACI());
        EXPECT_EQ(c.colorIndex(), row.index);
    }
    // The given index wins over the kind: by kind this line would get 252.
    EXPECT_EQ(colorWithIndex(&line, 92).colorIndex(), 92);
}

TEST(DrawingProperties, NormalizeToByBlock_OnlyByLayerChanges) {
    // The first flag builds the default drawing, so model space and the standard linetypes exist;
    // the second leaves the database without a document.
    AcDbDatabase side(true, true);
    AcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(getBlockTableRecord(&side, ACDB_MODEL_SPACE, space, AcDb::kForWrite), Acad::eOk);
    auto* byLayer = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    // Colour index 256 means by layer, and index 0 means by block.
    byLayer->setColorIndex(256);
    byLayer->setLineWeight(AcDb::kLnWtByLayer);
    auto* own = new AcDbLine(AcGePoint3d(0, 1, 0), AcGePoint3d(1, 1, 0));
    own->setColorIndex(3);
    own->setLineWeight(AcDb::kLnWt025);
    AcDbObjectId byLayerId, ownId;
    EXPECT_EQ(Acad::eOk, space->appendAcDbEntity(byLayerId, byLayer));
    // The linetype id belongs to the side database, so the line is appended there before it gets
    // the linetype.
    byLayer->setLinetype(side.byLayerLinetype());
    EXPECT_EQ(Acad::eOk, space->appendAcDbEntity(ownId, own));
    own->setLinetype(side.continuousLinetype());
    // This one is by layer too, so only its being erased can explain why it keeps its colour.
    auto* erased = new AcDbLine(AcGePoint3d(0, 2, 0), AcGePoint3d(1, 2, 0));
    erased->setColorIndex(256);
    AcDbObjectId erasedId;
    EXPECT_EQ(Acad::eOk, space->appendAcDbEntity(erasedId, erased));
    EXPECT_EQ(Acad::eOk, erased->erase());
    // All of these are still open for write after appending. They must be closed here, or the call
    // under test could not open them.
    erased->close();
    byLayer->close();
    own->close();
    space->close();

    ASSERT_EQ(normalizeToByBlock(&side), Acad::eOk);
    AcDbEntity* skipped = nullptr;
    // The last argument allows an erased object to be opened; without it this open would fail.
    ASSERT_EQ(acdbOpenObject(skipped, erasedId, AcDb::kForRead, true), Acad::eOk);
    EXPECT_TRUE(skipped->color().isByLayer());
    skipped->close();
    AcDbEntity* e = nullptr;
    ASSERT_EQ(acdbOpenObject(e, byLayerId, AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(e->color().isByBlock());
    EXPECT_EQ(e->lineWeight(), AcDb::kLnWtByBlock);
    EXPECT_EQ(e->linetypeId(), side.byBlockLinetype());
    e->close();
    // The second line has its own colour, lineweight and linetype, and all three must come through
    // unchanged.
    ASSERT_EQ(acdbOpenObject(e, ownId, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(e->colorIndex(), 3);
    EXPECT_EQ(e->lineWeight(), AcDb::kLnWt025);
    EXPECT_EQ(e->linetypeId(), side.continuousLinetype());
    e->close();

    // Built without the default drawing, this database must produce an error. A null pointer has
    // its own code, eNoDatabase.
    AcDbDatabase empty(false, true);
    EXPECT_NE(normalizeToByBlock(&empty), Acad::eOk);
    EXPECT_EQ(normalizeToByBlock(nullptr), Acad::eNoDatabase);
}

TEST(DrawingProperties, ApplyByBlockProperties_ToByBlockPiecesOnly) {
    WorkingDrawing drawing;
    AcDbDatabase* db = drawing.db();
    AcDbLine byBlock, own;
    EXPECT_EQ(Acad::eOk, byBlock.setColorIndex(0));
    EXPECT_EQ(Acad::eOk, byBlock.setLineWeight(AcDb::kLnWtByBlock));
    EXPECT_EQ(Acad::eOk, byBlock.setLinetype(db->byBlockLinetype()));
    EXPECT_EQ(Acad::eOk, own.setColorIndex(5));
    EXPECT_EQ(Acad::eOk, own.setLineWeight(AcDb::kLnWt013));
    EXPECT_EQ(Acad::eOk, own.setLinetype(db->continuousLinetype()));
    // The array holds bare pointers to the two lines on the stack, so nothing may delete the
    // pieces through it.
    AcDbVoidPtrArray pieces;
    pieces.append(&byBlock);
    pieces.append(&own);

    // The by-block piece goes from index 0 to 4 and takes the 0.50 lineweight; the other keeps
    // index 5 and 0.13. The linetype is passed by name but shows up on the piece as an id, and the
    // layer is checked on both.
    applyByBlockProperties(pieces, db->layerZero(), aci(4), AcDb::kLnWt050, L"Continuous");
    EXPECT_EQ(byBlock.colorIndex(), 4);
    EXPECT_EQ(byBlock.lineWeight(), AcDb::kLnWt050);
    EXPECT_EQ(byBlock.linetypeId(), db->continuousLinetype());
    EXPECT_EQ(byBlock.layerId(), db->layerZero());
    EXPECT_EQ(own.colorIndex(), 5);
    EXPECT_EQ(own.lineWeight(), AcDb::kLnWt013);
    EXPECT_EQ(own.linetypeId(), db->continuousLinetype());
    EXPECT_EQ(own.layerId(), db->layerZero());
}

TEST(DrawingProperties, CopyDisplayProperties_TextsTakeTheWidthFactor) {
    // Must exist before the setters below, which take linetype and layer ids from it.
    WorkingDrawing drawing;
    AcDbText source, target;
    EXPECT_EQ(Acad::eOk, source.setColor(rgb(10, 20, 30)));
    EXPECT_EQ(Acad::eOk, source.setLinetypeScale(2.5));
    EXPECT_EQ(Acad::eOk, source.setLineWeight(AcDb::kLnWt035));
    EXPECT_EQ(Acad::eOk, source.setLinetype(drawing.db()->continuousLinetype()));
    EXPECT_EQ(Acad::eOk, source.setLayer(drawing.db()->layerZero()));
    EXPECT_EQ(Acad::eOk, source.setWidthFactor(0.8));
    copyDisplayProperties(&source, &target);
    // A true colour has to arrive as a true colour, not as the nearest index.
    EXPECT_TRUE(target.color().isByColor());
    EXPECT_EQ(target.color().red(), 10);
    EXPECT_DOUBLE_EQ(target.linetypeScale(), 2.5);
    EXPECT_EQ(target.lineWeight(), AcDb::kLnWt035);
    EXPECT_EQ(target.linetypeId(), drawing.db()->continuousLinetype());
    EXPECT_EQ(target.layerId(), drawing.db()->layerZero());
    EXPECT_DOUBLE_EQ(target.widthFactor(), 0.8);

    AcDbLine line;
    EXPECT_EQ(Acad::eOk, source.setColorIndex(6));
    // A line has no width factor, so copying from a text must still work when the target is
    // another class. The source now has an index colour, which must stay one.
    copyDisplayProperties(&source, &line);
    EXPECT_TRUE(line.color().isByACI());
    EXPECT_EQ(line.colorIndex(), 6);
}

TEST(DrawingTraits, SaveRestoreAndFromEntity) {
    WorkingDrawing drawing;
    // Keeps the traits it is given, so the test can read back what a helper has set.
    AcGiRecordingWorldDraw draw;
    AcGiSubEntityTraits& traits = draw.subEntityTraits();
    AcCmEntityColor green;
    EXPECT_EQ(Acad::eOk, green.setColorIndex(3));
    traits.setTrueColor(green);
    traits.setLineType(drawing.db()->continuousLinetype());
    traits.setLineTypeScale(3.0);
    traits.setLineWeight(AcDb::kLnWt030);
    traits.setLayer(drawing.db()->layerZero());
    // Must come after the starting values are set and before an entity changes them, because this
    // is the state the restore below is checked against.
    saveTraits(&draw);

    AcDbLine byLayer;
    EXPECT_EQ(Acad::eOk, byLayer.setColorIndex(256));
    EXPECT_EQ(Acad::eOk, byLayer.setLinetype(drawing.db()->byBlockLinetype()));
    EXPECT_EQ(Acad::eOk, byLayer.setLinetypeScale(0.5));
    EXPECT_EQ(Acad::eOk, byLayer.setLineWeight(AcDb::kLnWt018));
    // Only the colour is held back: green 3 stays, while linetype, scale and lineweight change to
    // those of the line.
    setTraitsFromEntity(&byLayer, &draw);
    EXPECT_EQ(traits.trueColor().colorIndex(), 3);  // by layer leaves the colour
    EXPECT_EQ(traits.lineTypeId(), drawing.db()->byBlockLinetype());
    EXPECT_DOUBLE_EQ(traits.lineTypeScale(), 0.5);
    EXPECT_EQ(traits.lineWeight(), AcDb::kLnWt018);
    AcDbLine red;
    EXPECT_EQ(Acad::eOk, red.setColorIndex(1));
    // An index colour of the entity's own does replace the current one, so 3 becomes 1.
    setTraitsFromEntity(&red, &draw);
    EXPECT_EQ(traits.trueColor().colorIndex(), 1);

    // Goes back to the saved state, not to the step before: the scale is 3.0 again, not the 0.5
    // set from the first line.
    restoreTraits(&draw);
    EXPECT_EQ(traits.trueColor().colorIndex(), 3);
    EXPECT_EQ(traits.lineTypeId(), drawing.db()->continuousLinetype());
    EXPECT_DOUBLE_EQ(traits.lineTypeScale(), 3.0);
    EXPECT_EQ(traits.lineWeight(), AcDb::kLnWt030);
    EXPECT_EQ(traits.layerId(), drawing.db()->layerZero());
}

TEST(DrawingFiler, CloneAndCopyViaFiler) {
    AcDbLine line(AcGePoint3d(1, 2, 0), AcGePoint3d(3, 4, 0));
    EXPECT_EQ(Acad::eOk, line.setColorIndex(5));
    AcDbObject* clone = cloneViaFiler(&line);
    ASSERT_NE(clone, nullptr);
    AcDbLine* copy = AcDbLine::cast(clone);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->endPoint(), AcGePoint3d(3, 4, 0));
    EXPECT_EQ(copy->colorIndex(), 5);
    // The copy belongs to no database, so whoever asked for it owns it.
    EXPECT_EQ(copy->database(), nullptr);

    AcDbLine target(AcGePoint3d(9, 9, 0), AcGePoint3d(8, 8, 0));
    // A missing source is reported as an error and the target keeps its points.
    EXPECT_NE(copyViaFiler(&target, nullptr), Acad::eOk);
    EXPECT_EQ(target.startPoint(), AcGePoint3d(9, 9, 0));
    // Moves the source after the clone was made, so the target must show the current start (7, 7,
    // 0) together with the old end (3, 4, 0).
    EXPECT_EQ(Acad::eOk, line.setStartPoint(AcGePoint3d(7, 7, 0)));
    EXPECT_EQ(copyViaFiler(&target, &line), Acad::eOk);
    EXPECT_EQ(target.startPoint(), AcGePoint3d(7, 7, 0));

    // Another class's fields do not read back: the target stays as it was.
    AcDbCircle circle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 2.0);
    EXPECT_NE(copyViaFiler(&target, &circle), Acad::eOk);
    EXPECT_EQ(target.startPoint(), AcGePoint3d(7, 7, 0));
    EXPECT_EQ(target.endPoint(), AcGePoint3d(3, 4, 0));
    EXPECT_EQ(cloneViaFiler(nullptr), nullptr);
    // No database owns the clone, so it is deleted here; copy is the same object under another
    // type.
    delete clone;
}

// The two files define DASHED in different units, so the pattern length shows which one was read:
// 0.75 * 25.4 = 19.05 for metric and 0.75 for English.
TEST(DrawingLookups, LoadLinetype_FromTheFileOfTheMeasurement) {
    struct Row {
        const char* name;
        AcDb::MeasurementValue measurement;
        double dashedLength;
    } rows[] = {{"metric reads ACADISO.LIN", AcDb::kMetric, 0.75 * 25.4},
                {"English reads ACAD.LIN", AcDb::kEnglish, 0.75}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row needs a fresh drawing, because a linetype that is already loaded is found again
        // rather than read from the file.
        WorkingDrawing drawing;
        // loadLinetype is given no database and works on the current drawing, so the measurement
        // has to be set there before the first load.
        EXPECT_EQ(Acad::eOk, drawing.db()->setMeasurement(row.measurement));
        AcDbObjectId id;
        ASSERT_EQ(loadLinetype(L"DASHED", id), Acad::eOk);
        AcDbLinetypeTableRecord* record = nullptr;
        ASSERT_EQ(acdbOpenObject(record, id, AcDb::kForRead), Acad::eOk);
        EXPECT_NEAR(record->patternLength(), row.dashedLength, 1e-9);
        record->close();
        AcDbObjectId again;
        // Lower case finds the same record, so a second load adds no duplicate.
        EXPECT_EQ(loadLinetype(L"dashed", again), Acad::eOk);
        EXPECT_EQ(again, id);

        // Starts with a valid id, so any write by the failing call would show.
        AcDbObjectId untouched = drawing.db()->continuousLinetype();
        EXPECT_NE(loadLinetype(L"NINCS_ILYEN", untouched), Acad::eOk);
        EXPECT_EQ(untouched, drawing.db()->continuousLinetype());
    }
}

TEST(DrawingLookups, TextStyleAndBlockRecord) {
    WorkingDrawing drawing;
    AcDbObjectId id;
    EXPECT_EQ(getTextStyleId(L"Standard", id), Acad::eOk);
    EXPECT_EQ(id, drawing.db()->textstyle());
    // A layer id can never be a text style, so if it is still there after the call, nothing was
    // written.
    AcDbObjectId untouched = drawing.db()->layerZero();
    EXPECT_EQ(getTextStyleId(L"Nincs", untouched), Acad::eKeyNotFound);
    EXPECT_EQ(untouched, drawing.db()->layerZero());

    AcDbBlockTableRecord* record = nullptr;
    ASSERT_EQ(getBlockTableRecord(drawing.db(), ACDB_MODEL_SPACE, record, AcDb::kForRead),
              Acad::eOk);
    EXPECT_EQ(record->objectId(), drawing.db()->modelSpaceId());
    record->close();
    // A marker address that is only compared and must never be dereferenced; it shows that a
    // failed lookup leaves the pointer alone.
    AcDbBlockTableRecord* sentinel = reinterpret_cast<AcDbBlockTableRecord*>(0x1);
    EXPECT_EQ(getBlockTableRecord(drawing.db(), L"Nincs", sentinel, AcDb::kForRead),
              Acad::eKeyNotFound);
    EXPECT_EQ(sentinel, reinterpret_cast<AcDbBlockTableRecord*>(0x1));

    // An erased block record is not opened; an erased text style is still found.
    AcDbBlockTable* blocks = nullptr;
    // Adding a record needs the table open for write, and the table is closed again before the
    // lookup opens it.
    ASSERT_EQ(drawing.db()->getBlockTable(blocks, AcDb::kForWrite), Acad::eOk);
    auto* gone = new AcDbBlockTableRecord();
    EXPECT_EQ(Acad::eOk, gone->setName(L"T\u00f6r\u00f6lt"));
    AcDbObjectId goneId;
    ASSERT_EQ(blocks->add(goneId, gone), Acad::eOk);
    blocks->close();
    // The record is still open for write after being added, so it can be erased directly, and it
    // must then be closed.
    ASSERT_EQ(gone->erase(), Acad::eOk);
    gone->close();
    EXPECT_EQ(getBlockTableRecord(drawing.db(), L"T\u00f6r\u00f6lt", sentinel, AcDb::kForRead),
              Acad::eKeyNotFound);
    EXPECT_EQ(sentinel, reinterpret_cast<AcDbBlockTableRecord*>(0x1));

    AcDbTextStyleTable* styles = nullptr;
    ASSERT_EQ(drawing.db()->getTextStyleTable(styles, AcDb::kForWrite), Acad::eOk);
    auto* style = new AcDbTextStyleTableRecord();
    EXPECT_EQ(Acad::eOk, style->setName(L"R\u00e9gi"));
    AcDbObjectId styleId;
    ASSERT_EQ(styles->add(styleId, style), Acad::eOk);
    styles->close();
    ASSERT_EQ(style->erase(), Acad::eOk);
    style->close();
    // Starts as a null id, so the comparison with styleId below proves that the lookup filled it.
    AcDbObjectId found;
    EXPECT_EQ(getTextStyleId(L"R\u00e9gi", found), Acad::eOk);
    EXPECT_EQ(found, styleId);
}

// Zeros are dropped only after a decimal point, so 1200 stays whole. For 100.0 the last zero goes,
// then the point, and trimming stops there, leaving 100. With nothing before the point, .000 ends
// up empty.
TEST(DrawingText, TrimNumberText) {
    struct Row {
        const wchar_t* in;
        const wchar_t* out;
    } rows[] = {{L"12.500", L"12.5"}, {L"12.000", L"12"}, {L"0.0", L"0"}, {L"1200", L"1200"},
                {L"12.", L"12"},      {L"100.0", L"100"}, {L"", L""},     {L".000", L""}};
    for (const Row& row : rows) {
        // The trace gives the length of the input, for example 6 chars for 12.500.
        SCOPED_TRACE(testing::Message() << CString(row.in).str().size() << " chars");
        EXPECT_EQ(trimNumberText(row.in).str(), row.out);
    }
}

TEST(DrawingGeometry, PointInPolygon_EitherWinding) {
    AcGePoint3dArray ccw;
    for (auto p :
         {AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(1, 1, 0), AcGePoint3d(0, 1, 0)})
        ccw.append(p);
    AcGePoint3dArray cw;
    // The same corners in reverse order, so each row is tested with both windings and must give
    // the same answer.
    for (int i = ccw.length() - 1; i >= 0; --i) cw.append(ccw[i]);
    struct Row {
        const char* name;
        AcGePoint3d point;
        bool inside;
    } rows[] = {{"centre", AcGePoint3d(0.5, 0.5, 0), true},
                {"right of it", AcGePoint3d(1.5, 0.5, 0), false},
                {"z is ignored", AcGePoint3d(0.5, 0.5, 7), true},
                {"far away", AcGePoint3d(-30, 40, 0), false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(isPointInPolygon(row.point, ccw), row.inside);
        EXPECT_EQ(isPointInPolygon(row.point, cw), row.inside);
    }
    // A polygon without corners contains nothing, not even the origin.
    EXPECT_FALSE(isPointInPolygon(AcGePoint3d(0, 0, 0), AcGePoint3dArray()));

    // An L: the notch lies inside its bounding box but outside the polygon.
    AcGePoint3dArray ell;
    for (auto p : {AcGePoint3d(0, 0, 0), AcGePoint3d(2, 0, 0), AcGePoint3d(2, 1, 0),
                   AcGePoint3d(1, 1, 0), AcGePoint3d(1, 2, 0), AcGePoint3d(0, 2, 0)})
        ell.append(p);
    // The first point lies in the upper arm, where x runs from 0 to 1 and y from 1 to 2. The
    // second has the same height but x = 1.5, which puts it in the notch.
    EXPECT_TRUE(isPointInPolygon(AcGePoint3d(0.5, 1.5, 0), ell));
    EXPECT_FALSE(isPointInPolygon(AcGePoint3d(1.5, 1.5, 0), ell));
}

TEST(DrawingFiles, FileExistsAndWindowText) {
    ScratchFolder folder(L"mv_utils");
    // The accented name checks that the path stays in wide characters all the way.
    ASSERT_TRUE(writeBytes(folder.file(L"\u00e1rv\u00edzt\u0171r\u0151.txt"), "x"));
    EXPECT_TRUE(fileExists(folder.file(L"\u00e1rv\u00edzt\u0171r\u0151.txt").c_str()));
    EXPECT_FALSE(fileExists(folder.file(L"nincs.txt").c_str()));
    // An existing folder does not count as a file, and a null path is answered with false.
    EXPECT_FALSE(fileExists(folder.path().c_str()));
    EXPECT_FALSE(fileExists(nullptr));

    // A popup without a parent and without the visible style, so nothing appears on the screen.
    HWND edit = CreateWindowW(L"EDIT", L"  12.5abc", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                              nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    CWnd window;
    window.Attach(edit);
    // Leading blanks are skipped and reading stops at the first character that cannot belong to
    // the number, so the text gives 12.5.
    EXPECT_DOUBLE_EQ(windowTextToDouble(&window), 12.5);
    window.SetWindowText(L"abc");
    // Text that does not start with a number gives zero, as does a null window below.
    EXPECT_DOUBLE_EQ(windowTextToDouble(&window), 0.0);
    // Takes the handle back from the CWnd, whose destructor would otherwise destroy the window as
    // well.
    window.Detach();
    DestroyWindow(edit);
    EXPECT_DOUBLE_EQ(windowTextToDouble(nullptr), 0.0);
}

TEST(DrawingMessages, ShowErrorStatus_OnlyForAFailure) {
    DialogDriver::reset();
    DialogDriver::setScripted(true);
    showErrorStatus(Acad::eOk, L"open");
    // Success must stay silent, so the log is checked before the failing call adds to it.
    EXPECT_TRUE(DialogDriver::takeLog().empty());
    // The answer has to be waiting before the call that shows the message.
    DialogDriver::queueMessageBoxAnswer(IDOK);
    showErrorStatus(Acad::eWasErased, L"open");
    const std::vector<CString> log = DialogDriver::takeLog();
    // Switched off before the assertion, which may leave the test early and would otherwise keep
    // scripting on for later tests. The assertion in turn protects the access to the first entry.
    DialogDriver::setScripted(false);
    ASSERT_FALSE(log.empty());
    // The message must carry both the caller's label and the name of the status, not its number.
    EXPECT_NE(log[0].Find(L"\"ERROR (open): eWasErased \n\""), -1) << log[0].GetString();
}
