// Typed blocks, tables and lamps: the state's scale factor and overlay symbol, the sizes from
// the drawing's settings, drawing in the grey and white modes by state, and a picture of
// library tables in each state for a person to look at.
#include <cmath>
#include <memory>

#include "BlockLoader.h"
#include "DocSettings.h"
#include "SettingsKeys.h"
#include "SignsTestSupport.h"
#include "TrfcLamp.h"
#include "TrfcTable.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
const wchar_t* const kTables = L"T\u00e1blat\u00e1r";
const wchar_t* const kSpeedSign =
    L"Tilalmi t\u00e1bl\u00e1k\\T03 Sebess\u00e9gkorl\u00e1toz\u00e1s.dwg";

class SignsTypedTest : public SignsTest {
protected:
    // The definition that an overlay must refer to, looked up by the same index in the drawing's
    // system blocks.
    AcDbObjectId symbol(int index) { return getSystemBlock(index); }
};

::testing::AssertionResult overlayOnBlock(const TrfcTypedBlock& block) {
    // The overlay is a block reference of its own, so nothing ties it to the block except the code
    // that updates it. It must share position and turn, and its x and y scales are the block's
    // width and height.
    const AcDbBlockReference& o = block.overlayReference();
    const AcGeScale3d s = o.scaleFactors();
    if (!block.position().isEqualTo(o.position()) ||
        std::fabs(o.rotation() - block.rotation()) > 1e-9 ||
        std::fabs(s.sx - block.width()) > 1e-9 || std::fabs(s.sy - block.height()) > 1e-9 ||
        s.sz != 1.0)
        return ::testing::AssertionFailure()
               << "overlay at (" << o.position().x << ", " << o.position().y << ") turned "
               << o.rotation() << " scaled " << s.sx << " x " << s.sy;
    return ::testing::AssertionSuccess();
}
}  // namespace

TEST_F(SignsTypedTest, SetType_ScaleAndOverlayFollowTheState) {
    struct Row {
        const char* name;
        // Both are set one after the other, because the overlay has to be added, kept, replaced or
        // dropped depending on the state before.
        int from, to;
        double scale;
        int symbol;  // -1: no overlay
    };
    // Only the planned state uses the second scale, 3.0; the other three use the existing scale of
    // 2.0. States 2 and 3 carry an overlay, each with its own symbol.
    const Row rows[] = {
        {"existing", 1, 0, 2.0, -1},
        {"planned from to be removed: the overlay goes", 2, 1, 3.0, -1},
        {"to be removed", 0, 2, 2.0, kSystemTableEliminate},
        {"to be removed again keeps the overlay", 2, 2, 2.0, kSystemTableEliminate},
        {"covered from to be removed replaces the symbol", 2, 3, 2.0, kSystemTableCovered},
        {"existing from covered", 3, 0, 2.0, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The place and the turn are not zero, so an overlay left at the origin or unturned would
        // be caught.
        TrfcTypedBlock block(descriptorOf(uprightBlock()), AcGePoint3d(1, 1, 0), 0.3, 2.0, 3.0);
        block.setType(static_cast<TRFC_BLOCK_TYPE>(row.from));
        block.setType(static_cast<TRFC_BLOCK_TYPE>(row.to));
        EXPECT_EQ(block.type(), row.to);
        EXPECT_NEAR(block.scaleFactor(), row.scale, 1e-12);
        // The test block is 4 units high in its definition: 8 at scale 2.0 and 12 at 3.0.
        EXPECT_NEAR(block.height(), 4.0 * row.scale, 1e-12);
        EXPECT_EQ(block.hasOverlay(), row.symbol >= 0);
        // The overlay reference is looked at only when the row expects one.
        if (row.symbol >= 0) {
            EXPECT_EQ(block.overlayReference().blockTableRecord(), symbol(row.symbol));
            EXPECT_TRUE(overlayOnBlock(block));
        }
    }
    TrfcTypedBlock odd(descriptorOf(uprightBlock()), 2.0, 3.0);
    // A state outside the known ones, such as a damaged record could hold, is kept as it is and
    // gets no overlay.
    odd.setType(static_cast<TRFC_BLOCK_TYPE>(9));
    EXPECT_EQ(odd.type(), 9);
    EXPECT_FALSE(odd.hasOverlay());
}

// Each change goes through a different setter, and the overlay is checked after every one, so a
// setter that forgets it is found at its own line.
TEST_F(SignsTypedTest, Overlay_FollowsMovesTurnsAndScales) {
    TrfcTypedBlock block(descriptorOf(uprightBlock()), AcGePoint3d(0, 0, 0), 0.0, 2.0, 3.0);
    block.setType(kTrfcBlockCovered);
    block.setPosition(AcGePoint3d(5, 6, 0));
    EXPECT_TRUE(overlayOnBlock(block));
    block.rotateBy(kPi / 3);
    EXPECT_TRUE(overlayOnBlock(block));
    block.setUniqueScaleFactor(1.5);
    EXPECT_TRUE(overlayOnBlock(block));
    block.offset(AcGeVector3d(-1, 0, 0));
    EXPECT_TRUE(overlayOnBlock(block));
    // The factor multiplies the scale of the covered state: 4 units of height * 2.0 * 1.5 = 12.
    EXPECT_NEAR(block.overlayReference().scaleFactors().sy, 12.0, 1e-12);
}

// Sizes and the default state are taken from the drawing's settings at construction, so the test
// changes a setting first and then builds a new object.
TEST_F(SignsTypedTest, NewTablesAndLamps_TakeTheirSizesAndTheDefaultState) {
    const S_BLOCK_DESCRIPTOR d = descriptorOf(uprightBlock());
    TrfcTable table(d);
    // Without a place given, a table stands unturned at the origin; its chain can move it
    // afterwards.
    EXPECT_TRUE(pointNear(AcGePoint3d::kOrigin, table.position()));
    EXPECT_DOUBLE_EQ(table.rotation(), 0.0);
    EXPECT_EQ(table.complementaryIndex(), kTrfcMainTable);
    EXPECT_NEAR(table.existingScale(), 4.0, 1e-9);
    EXPECT_NEAR(table.plannedScale(), 5.0, 1e-9);
    // Built at the existing size; the chain applies the state's factor when it takes it.
    EXPECT_NEAR(table.scaleFactor(), 4.0, 1e-9);
    // The default state is recorded but not yet applied: the table is planned and still has the
    // existing size of 4.0, not 5.0.
    EXPECT_EQ(table.type(), kTrfcBlockPlanned);
    EXPECT_FALSE(table.hasOverlay());

    TrfcLamp lamp(d, AcGePoint3d(2, 3, 0), kPi);
    // With these settings a planned lamp is smaller than an existing one, the reverse of the
    // tables, so swapped settings would show.
    EXPECT_NEAR(lamp.existingScale(), 3.0, 1e-9);
    EXPECT_NEAR(lamp.plannedScale(), 2.0, 1e-9);
    EXPECT_TRUE(pointNear(AcGePoint3d(2, 3, 0), lamp.position()));

    ASSERT_EQ(setDocInt(DOC_CURRENT_SCALE, 500), Acad::eOk);
    ASSERT_EQ(setDocInt(DOC_BLOCK_DEFAULT_TYPE, 2), Acad::eOk);
    TrfcTable half(d, AcGePoint3d(0, 0, 0), 0.0);
    // Sizes follow the current scale: 4.0 at 1000 becomes 4.0 * 500 / 1000 = 2.0 at 500.
    EXPECT_NEAR(half.existingScale(), 2.0, 1e-9);
    EXPECT_EQ(half.type(), kTrfcBlockEliminate);
    // Looks like a change to the same value, but it has an effect: the constructor merely noted
    // the state, and this call applies its scale and creates the overlay.
    half.setType(half.type());
    EXPECT_EQ(half.overlayReference().blockTableRecord(), symbol(kSystemTableEliminate));

    // A current scale of 0 makes the sizes 0; the reference keeps a drawable scale.
    ASSERT_EQ(setDocInt(DOC_CURRENT_SCALE, 0), Acad::eOk);
    TrfcTable none(d);
    EXPECT_DOUBLE_EQ(none.existingScale(), 0.0);
    none.setType(kTrfcBlockCovered);
    // A zero scale would make the block's transform impossible to invert, so the height is checked
    // to be finite and above 0 even though the stored size is 0.
    EXPECT_TRUE(std::isfinite(none.height()) && none.height() > 0.0);
    EXPECT_TRUE(std::isfinite(none.overlayReference().scaleFactors().sy));

    // Sizes passed in are used as they are. The current scale is still 0 here and would otherwise
    // have made them 0.
    TrfcTable given(d, 7.0, 8.0);
    EXPECT_NEAR(given.scaleFactor(), 7.0, 1e-12);
    EXPECT_EQ(given.complementaryIndex(), kTrfcMainTable);
}

// Draws a block and explodes it under the same settings; both must give the same colours, or a
// table would change its look when exploded.
TEST_F(SignsTypedTest, Draw_GreyAndWhiteOnlyWhereStateAndSettingsAllow) {
    // A red rectangle: grey 252, white 252 (a polyline), own colour 1.
    struct Row {
        const char* name;
        // The first switch gates the two others: grey and white have no effect while it is off, as
        // the first and the last row show.
        int other, grey, white;
        int state;
        Adesk::UInt16 rim;
        bool overlay;
    };
    // Existing and to-be-removed blocks turn grey, while planned and covered ones keep their red.
    // The overlay is independent of the colour: a covered block has one and stays red.
    const Row rows[] = {
        {"settings off", 0, 1, 1, 0, 1, false},
        {"grey existing", 1, 1, 0, 0, 252, false},
        {"grey planned stays red", 1, 1, 0, 1, 1, false},
        {"grey to be removed, with its overlay", 1, 1, 0, 2, 252, true},
        {"grey covered stays red", 1, 1, 0, 3, 1, true},
        {"white existing", 1, 0, 1, 0, 252, false},
        {"white without the other-colour switch", 0, 0, 1, 0, 1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(setDocInt(DOC_USE_OTHER_COLOR_TABLES, row.other), Acad::eOk);
        ASSERT_EQ(setDocInt(DOC_USE_GRAYSCALE_TABLES, row.grey), Acad::eOk);
        ASSERT_EQ(setDocInt(DOC_USE_WHITESCALE_TABLES, row.white), Acad::eOk);
        TrfcTypedBlock block(descriptorOf(uprightBlock()), AcGePoint3d(0, 0, 0), 0.0, 1.0, 1.0);
        block.setType(static_cast<TRFC_BLOCK_TYPE>(row.state));
        AcGiRecordingWorldDraw wd;
        block.worldDraw(&wd);
        ASSERT_FALSE(wd.records().empty());
        // The rim must be the first record, since the colour check below and the one on the
        // exploded pieces both rely on index 0.
        EXPECT_EQ(wd.records()[0].kind, AcGiRecord::kPolyline);
        EXPECT_EQ(wd.records()[0].traits.color.colorIndex(), row.rim);
        // The overlay symbols are drawn last, over the block and its attribute texts.
        const AcGiRecord& last = wd.records().back();
        // Without an overlay the last thing drawn is an attribute text, so the kind of the last
        // record tells whether a symbol follows.
        EXPECT_EQ(last.kind != AcGiRecord::kText, row.overlay);

        AcDbVoidPtrArray pieces;
        EXPECT_EQ(Acad::eOk, block.explode(pieces));
        ASSERT_GE(pieces.length(), 1);
        EXPECT_EQ(static_cast<AcDbEntity*>(pieces[0])->colorIndex(), row.rim);
        EXPECT_EQ(AcDbText::cast(static_cast<AcDbEntity*>(pieces[pieces.length() - 1])) == nullptr,
                  row.overlay);
        // Explode hands over new entities that belong to no database, so the caller has to delete
        // them.
        for (int i = 0; i < pieces.length(); ++i) delete static_cast<AcDbEntity*>(pieces[i]);
    }
}

// Compares the drawing with the exploded pieces corner by corner. Shared or remembered geometry
// would show up as a block at the other one's place or as an old picture of a changed definition.
TEST_F(SignsTypedTest, DrawGrey_ShowsItsOwnPlaceAndTheDefinitionAsItIsNow) {
    ASSERT_EQ(setDocInt(DOC_USE_OTHER_COLOR_TABLES, 1), Acad::eOk);
    ASSERT_EQ(setDocInt(DOC_USE_GRAYSCALE_TABLES, 1), Acad::eOk);
    ASSERT_EQ(setDocInt(DOC_USE_WHITESCALE_TABLES, 0), Acad::eOk);
    const AcDbObjectId definition = uprightBlock();
    // Two tables of one definition, each where its explode puts its rim.
    TrfcTypedBlock first(descriptorOf(definition), AcGePoint3d(5, 7, 0), kPi / 6, 2.0, 2.0);
    // Place, turn and scale all differ from the first block, so a picture reused from it cannot
    // match by chance.
    TrfcTypedBlock second(descriptorOf(definition), AcGePoint3d(-3, 1, 0), -kPi / 2, 0.5, 0.5);
    for (TrfcTypedBlock* block : {&first, &second}) {
        // The existing state is one that the grey setting applies to, so this goes through the
        // recoloured drawing and not the plain one.
        block->setType(kTrfcBlockExisting);
        AcGiRecordingWorldDraw wd;
        block->worldDraw(&wd);
        ASSERT_FALSE(wd.records().empty());
        AcDbVoidPtrArray pieces;
        ASSERT_EQ(Acad::eOk, block->explode(pieces));
        const auto* rim = AcDbPolyline::cast(static_cast<AcDbEntity*>(pieces[0]));
        ASSERT_NE(rim, nullptr);
        const AcGiRecord& drawn = wd.records()[0];
        // A closed outline is drawn with its first point repeated at the end, hence one point more
        // than the polyline has vertices.
        ASSERT_EQ(drawn.points.size(), rim->numVerts() + 1u);
        for (unsigned i = 0; i < drawn.points.size(); ++i) {
            AcGePoint3d corner;
            // The remainder takes the extra last point back to vertex 0: with 4 vertices, i = 4
            // gives 0.
            ASSERT_EQ(Acad::eOk, rim->getPointAt(i % rim->numVerts(), corner));
            EXPECT_TRUE(pointNear(corner, drawn.points[i])) << "corner " << i;
        }
        EXPECT_EQ(drawn.traits.color.colorIndex(), 252);
        for (int i = 0; i < pieces.length(); ++i) delete static_cast<AcDbEntity*>(pieces[i]);
    }

    // A definition that changes shows the change at the next draw: a green circle added.
    AcGiRecordingWorldDraw before;
    // Drawn once before the change, so that anything kept from this draw would be stale at the
    // next one.
    first.worldDraw(&before);
    AcDbBlockTableRecord* btr = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(btr, definition, AcDb::kForWrite));
    auto* circle = new AcDbCircle(AcGePoint3d(0, 2, 0), AcGeVector3d::kZAxis, 0.5);
    circle->setColorIndex(3);
    EXPECT_EQ(Acad::eOk, btr->appendAcDbEntity(circle));
    // Once appended, the circle belongs to the database and is closed, not deleted. The record is
    // closed too, before the block is drawn again.
    circle->close();
    btr->close();
    AcGiRecordingWorldDraw after;
    first.worldDraw(&after);
    ASSERT_EQ(after.records().size(), before.records().size() + 1);
    // The circle comes second, behind the rim and ahead of the attribute texts, as the
    // definition's own geometry is drawn first.
    const AcGiRecord& added = after.records()[1];
    EXPECT_EQ(added.kind, AcGiRecord::kCircle);
    EXPECT_EQ(added.traits.color.colorIndex(), 252);  // green's brightness, as red's
    AcDbVoidPtrArray pieces;
    ASSERT_EQ(Acad::eOk, first.explode(pieces));
    ASSERT_GE(pieces.length(), 2);
    const auto* exploded = AcDbCircle::cast(static_cast<AcDbEntity*>(pieces[1]));
    ASSERT_NE(exploded, nullptr);
    ASSERT_FALSE(added.points.empty());
    EXPECT_TRUE(pointNear(exploded->center(), added.points[0]));
    // The radius has to be scaled along with the centre: 0.5 in the definition at scale 2.0 gives
    // 1.0.
    EXPECT_NEAR(added.radius, exploded->radius(), 1e-9);
    for (int i = 0; i < pieces.length(); ++i) delete static_cast<AcDbEntity*>(pieces[i]);
}

// Checks little by itself: it makes one picture per colour setting, and faults of shape or colour
// are for the viewer to find.
TEST_F(SignsTypedTest, Picture_LibraryTablesAndALampInEachStateAndColourSetting) {
    // Columns: existing, planned, to be removed, covered; rows: three tables, a hanging lamp.
    struct Sign {
        const wchar_t* base;
        const wchar_t* path;
        bool lamp;
    };
    const Sign signs[] = {
        {kTables, kSpeedSign, false},
        {kTables, L"Tilalmi t\u00e1bl\u00e1k\\T01 Behajtani tilos.dwg", false},
        {kTables,
         L"Els\u0151bbs\u00e9gi t\u00e1bl\u00e1k\\E02 \u00c1llj! "
         L"Els\u0151bbs\u00e9gad\u00e1s k\u00f6telez\u0151.dwg",
         false},
        {L"L\u00e1mpat\u00e1r",
         L"L\u00e1mp\u00e1k\\H\u00e1romf\u00e9ny\u0171 "
         L"jelz\u0151l\u00e1mpa.dwg",
         true},
    };
    struct Setting {
        const wchar_t* file;
        int grey, white;
    };
    const Setting settings[] = {{L"signs_states_own_colours", 0, 0},
                                {L"signs_states_grey", 1, 0},
                                {L"signs_states_white", 0, 1}};
    // The shipped lamp sizes: planned lamps a size larger than existing ones, as tables.
    ASSERT_EQ(setDocReal(DOC_EXISTING_LAMP_D, 0.003), Acad::eOk);
    ASSERT_EQ(setDocReal(DOC_PLANNED_LAMP_D, 0.004), Acad::eOk);
    const std::wstring dir = winePath(MV_PICTURE_DIR);
    // The result is not looked at, because the call also fails when the folder is there from an
    // earlier run.
    CreateDirectoryW(dir.c_str(), nullptr);
    for (const Setting& setting : settings) {
        SCOPED_TRACE(testing::Message() << setting.grey << setting.white);
        // The common switch is turned on when either mode is wanted; without it both modes would
        // draw in the blocks' own colours.
        ASSERT_EQ(setDocInt(DOC_USE_OTHER_COLOR_TABLES, setting.grey || setting.white ? 1 : 0),
                  Acad::eOk);
        ASSERT_EQ(setDocInt(DOC_USE_GRAYSCALE_TABLES, setting.grey), Acad::eOk);
        ASSERT_EQ(setDocInt(DOC_USE_WHITESCALE_TABLES, setting.white), Acad::eOk);
        // One recorder per setting collects all sixteen signs, four kinds in four states, for a
        // single picture.
        AcGiRecordingWorldDraw wd;
        for (int s = 0; s < 4; ++s) {
            const S_BLOCK_DESCRIPTOR d = libraryBlock(signs[s].base, signs[s].path);
            for (int state = 0; state < 4; ++state) {
                // A grid with 7 units between places, growing to the right by state and downward
                // by sign: sign 2 in state 3 stands at (21, -14).
                const AcGePoint3d at(state * 7.0, -s * 7.0, 0);
                std::unique_ptr<TrfcTypedBlock> block;
                if (signs[s].lamp)
                    block.reset(new TrfcLamp(d, at, 0.0));
                else
                    block.reset(new TrfcTable(d, at, 0.0));
                // Needed even where the state equals the default, since the constructor does not
                // apply the state's size or overlay.
                block->setType(static_cast<TRFC_BLOCK_TYPE>(state));
                block->setAttributeText(L"SEBESSEG", L"60");
                wd.drawTopLevel(block.get());
            }
        }
        writePicture(wd.records(), setting.file);
    }
}
