// Conformance of entity properties and of the dispatch from the public operations to the
// protected sub- operations that a custom class overrides.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DbTestClasses.h"

namespace {

TEST(DbEntityDispatch, PublicOperationsReachTheOverrides) {
    // The entity notes the name of each override as it runs. The public calls below follow the
    // order of the expected list, and a suffix tells the two overloads of the grip functions
    // apart.
    DbTestEntity ent;
    ent.p3.set(1, 2, 3);
    AcGeMatrix3d move = AcGeMatrix3d::translation(AcGeVector3d(10, 0, 0));
    AcDbExtents ext;
    AcDbVoidPtrArray pieces;
    AcGePoint3dArray points;
    AcDbIntArray modes, ids, indices;
    AcDbGripDataPtrArray grips;
    AcDbVoidPtrArray appData;
    EXPECT_EQ(Acad::eOk, ent.transformBy(move));
    EXPECT_EQ(Acad::eOk, ent.getGeomExtents(ext));
    EXPECT_EQ(Acad::eOk, ent.explode(pieces));
    EXPECT_FALSE(ent.worldDraw(nullptr));
    EXPECT_EQ(Acad::eOk, ent.getGripPoints(grips, 1.0, 5, AcGeVector3d(0, 0, 1), 0));
    EXPECT_EQ(Acad::eOk, ent.getGripPoints(points, modes, ids));
    EXPECT_EQ(Acad::eOk, ent.moveGripPointsAt(appData, AcGeVector3d(0, 1, 0), 0));
    EXPECT_EQ(Acad::eOk, ent.moveGripPointsAt(indices, AcGeVector3d(0, 1, 0)));
    const std::vector<std::string> expected = {"subTransformBy",
                                               "subGetGeomExtents",
                                               "subExplode",
                                               "subWorldDraw",
                                               "subGetGripPoints(grips)",
                                               "subGetGripPoints(points)",
                                               "subMoveGripPointsAt(appdata)",
                                               "subMoveGripPointsAt(indices)"};
    EXPECT_EQ(expected, ent.calls);
    // The translation takes (1, 2, 3) to (11, 2, 3), and the two grip moves by (0, 1, 0) add 2 to
    // y, which gives (11, 4, 3). A lost or doubled call would change the sum.
    EXPECT_EQ(AcGePoint3d(11, 4, 3), ent.p3);
    ASSERT_EQ(1, pieces.length());
    // explode hands its pieces to the caller as void pointers. The cast back to AcDbEntity is
    // needed so that delete runs the destructor.
    delete static_cast<AcDbEntity*>(pieces[0]);
}

TEST(DbEntityDispatch, OverrideHandingToTheBase_DoesNotReenterItself) {
    DbTestEntity ent;
    // The overrides now pass the call on to the base class. If the base version went through the
    // public operation again, it would land in the same override and never end, or at least be
    // noted more than once.
    ent.handToBase = true;
    AcDbExtents ext;
    AcDbVoidPtrArray pieces;
    AcGePoint3dArray points;
    AcDbIntArray modes, ids, indices;
    AcDbGripDataPtrArray grips;
    AcDbVoidPtrArray appData;
    // The calls run while the table is being built, from top to bottom, and not in the loop; the
    // loop just compares the stored results.
    struct Row {
        const char* name;
        Acad::ErrorStatus actual;
        Acad::ErrorStatus expected;
    } rows[] = {
        {"transformBy", ent.transformBy(AcGeMatrix3d()), Acad::eNotApplicable},
        {"getGeomExtents", ent.getGeomExtents(ext), Acad::eInvalidExtents},
        {"explode", ent.explode(pieces), Acad::eNotApplicable},
        {"getGripPoints grips", ent.getGripPoints(grips, 1.0, 5, AcGeVector3d(0, 0, 1), 0),
         Acad::eNotImplementedYet},
        {"getGripPoints points", ent.getGripPoints(points, modes, ids), Acad::eOk},
        {"moveGripPointsAt appdata", ent.moveGripPointsAt(appData, AcGeVector3d(), 0),
         Acad::eNotImplementedYet},
        {"moveGripPointsAt indices", ent.moveGripPointsAt(indices, AcGeVector3d()), Acad::eOk},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.expected, row.actual);
    }
    // The eighth call, after the seven in the table, so it must come before the count is checked.
    // The result is true here and was false from the override alone, which shows that the base's
    // answer gets through.
    EXPECT_TRUE(ent.worldDraw(nullptr));
    EXPECT_EQ(8u, ent.calls.size()) << "each override ran exactly once";
    EXPECT_EQ(0, pieces.length());
    // The base reports eOk for the point form of the grips without adding a point, so success does
    // not imply that there are any grips.
    EXPECT_EQ(0, points.length());
}

TEST(DbEntityDispatch, TransformedCopy_IsACopyThroughTheOverride) {
    DbTestEntity ent;
    ent.p3.set(1, 1, 1);
    AcDbEntity* copy = nullptr;
    // The copy comes back through the reference and belongs to the caller, hence the unique_ptr
    // that follows.
    ASSERT_EQ(Acad::eOk,
              ent.getTransformedCopy(AcGeMatrix3d::translation(AcGeVector3d(0, 0, 5)), copy));
    std::unique_ptr<DbTestEntity> owned(DbTestEntity::cast(copy));
    ASSERT_NE(nullptr, owned);
    // Just z moves, from 1 to 1 + 5 = 6. The class must be kept as well, or the cast would give
    // null.
    EXPECT_EQ(AcGePoint3d(1, 1, 6), owned->p3);
    EXPECT_EQ(AcGePoint3d(1, 1, 1), ent.p3) << "the original stays";
}

class DbEntityProperties : public ::testing::Test {
protected:
    // The database is not made the working one here; a test that looks names up from an entity
    // outside any database has to do that itself.
    void SetUp() override {
        db.reset(new AcDbDatabase(true));
        AcDbLayerTable* layers = nullptr;
        EXPECT_EQ(Acad::eOk, db->getLayerTable(layers, AcDb::kForWrite));
        auto* rec = new AcDbLayerTableRecord;
        EXPECT_EQ(Acad::eOk, rec->setName(L"Táblák"));
        // add fills in the new layer's id, which stays usable after the record and the table are
        // closed.
        EXPECT_EQ(Acad::eOk, layers->add(tables, rec));
        rec->close();
        layers->close();
    }
    std::unique_ptr<AcDbDatabase> db;
    AcDbObjectId tables;
};

TEST_F(DbEntityProperties, ColourForms) {
    DbPlainEntity ent;
    EXPECT_TRUE(ent.color().isNone()) << "colour 257 until set or appended";
    EXPECT_EQ(257, ent.colorIndex());
    // The rows build on each other. The last one follows "by layer", so finding the colour still
    // by layer shows that the refused 300 left the 256 in place.
    struct Row {
        const char* name;
        Adesk::UInt16 index;
        Acad::ErrorStatus expected;
        bool byLayer, byBlock;
    } rows[] = {
        {"by block", 0, Acad::eOk, false, true},
        {"index", 3, Acad::eOk, false, false},
        {"by layer", 256, Acad::eOk, true, false},
        {"out of range", 300, Acad::eInvalidInput, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.expected, ent.setColorIndex(row.index));
        EXPECT_EQ(row.byLayer, ent.color().isByLayer());
        EXPECT_EQ(row.byBlock, ent.color().isByBlock());
    }
    AcCmColor rgb;
    EXPECT_EQ(Acad::eOk, rgb.setRGB(10, 20, 30));
    ASSERT_EQ(Acad::eOk, ent.setColor(rgb));
    EXPECT_TRUE(ent.color().isByColor());
    // The channels were set as 10, 20, 30, so green is the middle one; a swapped order would give
    // another number.
    EXPECT_EQ(20, ent.entityColor().green());
}

TEST_F(DbEntityProperties, LayerAndLinetypeByName) {
    acdbHostApplicationServices()->setWorkingDatabase(db.get());
    DbPlainEntity loose;  // in no database: names come from the working database
    // The layer was added as "Táblák", so the lookup by name has to ignore case.
    EXPECT_EQ(Acad::eOk, loose.setLayer(L"táblák"));
    EXPECT_EQ(tables, loose.layerId());
    EXPECT_EQ(Acad::eKeyNotFound, loose.setLayer(L"Nincs ilyen"));
    EXPECT_EQ(tables, loose.layerId()) << "unchanged on failure";
    EXPECT_EQ(Acad::eOk, loose.setLinetype(L"BYBLOCK"));
    EXPECT_EQ(db->byBlockLinetype(), loose.linetypeId());
    // linetype() returns an allocated string that the caller frees. It has the spelling of the
    // record, "ByBlock", and not the "BYBLOCK" used to set it.
    ACHAR* lt = loose.linetype();
    EXPECT_STREQ(L"ByBlock", lt);
    acutDelString(lt);
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    // Even the standard layer "0" cannot be found now: the entity has no database and there is no
    // working one to fall back on.
    EXPECT_EQ(Acad::eNoDatabase, loose.setLayer(L"0"));
}

TEST_F(DbEntityProperties, SetPropertiesFrom_CopiesEveryProperty) {
    // The values differ from those of a new entity, so a property that setPropertiesFrom left out
    // would show in dst.
    auto* src = new DbPlainEntity;
    src->setColorIndex(5);
    src->setLayer(tables);
    src->setLinetype(db->byBlockLinetype());
    src->setLinetypeScale(0.5);
    src->setLineWeight(AcDb::kLnWt035);
    src->setVisibility(AcDb::kInvisible);
    const AcDbObjectId srcId = appendToModelSpace(db.get(), src);
    AcDbEntity* s = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(s, srcId, AcDb::kForRead));
    DbPlainEntity dst;
    ASSERT_EQ(Acad::eOk, dst.setPropertiesFrom(s));
    // The source is closed before the checks, so they read what dst holds itself.
    s->close();
    EXPECT_EQ(5, dst.colorIndex());
    EXPECT_EQ(tables, dst.layerId());
    EXPECT_EQ(db->byBlockLinetype(), dst.linetypeId());
    EXPECT_EQ(0.5, dst.linetypeScale());
    EXPECT_EQ(AcDb::kLnWt035, dst.lineWeight());
    EXPECT_EQ(AcDb::kInvisible, dst.visibility());
}

TEST_F(DbEntityProperties, RefusedValuesLeaveThePropertyAlone) {
    DbPlainEntity ent;
    // A valid value goes in first; without it, an untouched 2.0 could not be told from a reset to
    // the default.
    EXPECT_EQ(Acad::eOk, ent.setLinetypeScale(2.0));
    EXPECT_EQ(Acad::eInvalidInput, ent.setLinetypeScale(0.0));
    EXPECT_EQ(2.0, ent.linetypeScale());
    // The id is valid but belongs to a linetype record, so the refusal rests on the class of the
    // object and not on a missing one.
    EXPECT_EQ(Acad::eWrongObjectType, ent.setLayer(db->byLayerLinetype()));
    EXPECT_TRUE(ent.layerId().isNull());
    EXPECT_EQ(Acad::eInvalidInput, ent.setLineWeight(static_cast<AcDb::LineWeight>(999)));
    EXPECT_EQ(AcDb::kLnWtByLayer, ent.lineWeight());
}

TEST_F(DbEntityProperties, HighlightAndGraphicsChanges_AreRecorded) {
    const AcDbObjectId id = appendToModelSpace(db.get(), new DbPlainEntity);
    // The highlight records are kept outside the entity and the fixture, so they are cleared
    // before the test, to drop what others left, and again at its end.
    acdbClearHighlightRecords();
    AcDbEntity* ent = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(ent, id, AcDb::kForWrite));
    EXPECT_FALSE(ent->isModifiedGraphics());
    EXPECT_EQ(Acad::eOk, ent->highlight());
    EXPECT_EQ(Acad::eOk, ent->unhighlight());
    ent->recordGraphicsModified();
    EXPECT_TRUE(ent->isModifiedGraphics());
    ent->close();
    const auto& records = acdbHighlightRecords();
    // One record for each call in call order, both still there after the entity is closed. The
    // graphics change adds none; it shows through isModifiedGraphics().
    ASSERT_EQ(2u, records.size());
    EXPECT_EQ(id, records[0].id);
    EXPECT_TRUE(records[0].highlighted);
    EXPECT_FALSE(records[1].highlighted);
    acdbClearHighlightRecords();
}

TEST_F(DbEntityProperties, SetAttributes_PutsThePropertiesIntoTheTraits) {
    AcGiRecordingWorldDraw wd;
    DbPlainEntity ent;
    EXPECT_EQ(Acad::eOk, ent.setColorIndex(4));
    EXPECT_EQ(Acad::eOk, ent.setLayer(tables));
    EXPECT_EQ(Acad::eOk, ent.setLineWeight(AcDb::kLnWt025));
    EXPECT_EQ(Acad::eOk, ent.setLinetypeScale(3.0));
    EXPECT_EQ(Acad::eOk, ent.setVisibility(AcDb::kInvisible));
    AcGiDrawableTraits* traits = AcGiDrawableTraits::cast(&wd.subEntityTraits());
    ASSERT_NE(nullptr, traits);
    // Colour, layer, weight and linetype scale are written into the traits, while invisibility
    // comes back in the returned flags, so a caller has to use both.
    const Adesk::UInt32 flags = ent.setAttributes(traits);
    EXPECT_TRUE(flags & AcGiDrawable::kDrawableIsAnEntity);
    EXPECT_TRUE(flags & AcGiDrawable::kDrawableIsInvisible);
    EXPECT_EQ(4, traits->trueColor().colorIndex());
    EXPECT_EQ(tables, traits->layerId());
    EXPECT_EQ(AcDb::kLnWt025, traits->lineWeight());
    EXPECT_EQ(3.0, traits->lineTypeScale());
}

TEST_F(DbEntityProperties, Clone_IsAnUnownedCopyOfTheFiledFields) {
    DbTestEntity ent;
    ent.p3.set(4, 5, 6);
    EXPECT_EQ(Acad::eOk, ent.setColorIndex(2));
    // clone() gives a new object that the caller owns and that has no database, so the unique_ptr
    // may delete it.
    std::unique_ptr<DbTestEntity> copy(DbTestEntity::cast(ent.clone()));
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(AcGePoint3d(4, 5, 6), copy->p3);
    EXPECT_EQ(2, copy->colorIndex());
    DbPlainEntity other;
    // copyFrom takes a source of the same class; the two test classes differ, so the call is
    // refused.
    EXPECT_EQ(Acad::eWrongObjectType, other.copyFrom(&ent));
}

}  // namespace
