// Block references: the block transform, extents of the block's content (a hanging block
// below its insertion point, a turned circle), explode with nested transforms, attributes in
// and outside the database, and the same operations for a reference in no database.
#include <cmath>

#include "DbEntTestSupport.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Adds one lazily built block to the database that the base fixture supplies. googletest makes a
// new fixture object for each test, so the cached id starts out null and does not carry over from
// one test to the next.
class DbEntBlockReference : public DbEntDatabaseTest {
protected:
    // A lamp that hangs below its insertion point, with an attribute definition beside it.
    AcDbObjectId hangingLamp() {
        // The id is cached because a test may insert the lamp twice, as the transform test does,
        // and both references must then share one block rather than define LAMPA again.
        if (!lamp.isNull()) return lamp;
        // The definition stands at x = 5, well to the side of the lamp, so that counting it by
        // mistake would visibly widen the extents.
        auto* def = new AcDbAttributeDefinition(AcGePoint3d(5, -0.7, 0), L"L1", L"LAMPA", L"");
        // The cord runs from y = 0 down to -0.5. The bulb, centred at -0.7 with radius 0.2, takes
        // over there and ends at -0.9. The tests work from a box of x -0.2 to 0.2 and y -0.9 to 0.
        return lamp = makeBlock(
                   L"LAMPA",
                   {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(0, -0.5, 0)),
                    new AcDbCircle(AcGePoint3d(0, -0.7, 0), AcGeVector3d::kZAxis, 0.2), def});
    }
    AcDbObjectId lamp;
};

// The pointers in the result are borrowed. The array still holds the pieces, so freeAll on that
// array is what releases them, and the vector must not be used afterwards.
std::vector<AcDbEntity*> pieces(AcDbVoidPtrArray& a) {
    std::vector<AcDbEntity*> out;
    for (int i = 0; i < a.length(); ++i) out.push_back(static_cast<AcDbEntity*>(a[i]));
    return out;
}

// Meant for the output of explode, whose entities are in no database and so belong to the caller.
// Emptying the array afterwards leaves no dangling pointers behind. An entity that a database owns
// must not be passed here.
void freeAll(AcDbVoidPtrArray& a) {
    for (int i = 0; i < a.length(); ++i) delete static_cast<AcDbEntity*>(a[i]);
    a.removeAll();
}

TEST_F(DbEntBlockReference, HangingBlock_ExtentsLieBelowTheInsertionPoint) {
    // With the insertion point at (5, 5) the lamp's box moves to x 4.8 to 5.2 and y 5 - 0.9 = 4.1
    // to 5. The insertion point lies on the top edge of the box, not at its centre.
    AcDbBlockReference ref(AcGePoint3d(5, 5, 0), hangingLamp());
    AcDbExtents ext;
    ASSERT_EQ(Acad::eOk, ref.getGeomExtents(ext));
    // The attribute definition is not shown in an insert, so it does not widen the box.
    EXPECT_TRUE(extentsNear(AcGePoint3d(4.8, 4.1, 0), AcGePoint3d(5.2, 5, 0), ext, 1e-12));
    // Double size and a half turn together map a block point (x, y) to (5 - 2x, 5 - 2y). The
    // bottom at y = -0.9 becomes the top at 6.8, and the half width grows from 0.2 to 0.4.
    EXPECT_EQ(Acad::eOk, ref.setScaleFactors(AcGeScale3d(2, 2, 2)));
    EXPECT_EQ(Acad::eOk, ref.setRotation(kPi));
    ASSERT_EQ(Acad::eOk, ref.getGeomExtents(ext));
    EXPECT_TRUE(extentsNear(AcGePoint3d(4.6, 5, 0), AcGePoint3d(5.4, 6.8, 0), ext, 1e-12));
}

TEST_F(DbEntBlockReference, ExtentsAreTheContentsOwn_NotATransformedBox) {
    const AcDbObjectId disc =
        makeBlock(L"DISC", {new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 1.0)});
    AcDbBlockReference ref(AcGePoint3d(10, 0, 0), disc);
    // A circle looks the same after a turn, so the box must stay at 10 ± 1. Turning the corners of
    // the circle's own box by 45 degrees instead would give 10 ± 1.414, which is the mistake this
    // angle brings out.
    EXPECT_EQ(Acad::eOk, ref.setRotation(kPi / 4));
    AcDbExtents ext;
    ASSERT_EQ(Acad::eOk, ref.getGeomExtents(ext));
    EXPECT_TRUE(extentsNear(AcGePoint3d(9, -1, 0), AcGePoint3d(11, 1, 0), ext, 1e-12));
    // Under a stretch the circle's image is an ellipse, measured as such.
    EXPECT_EQ(Acad::eOk, ref.setRotation(0));
    // Stretching by 3 along x gives half axes of 3 and 1, hence x from 7 to 13 while y stays
    // within ± 1.
    EXPECT_EQ(Acad::eOk, ref.setScaleFactors(AcGeScale3d(3, 1, 1)));
    ASSERT_EQ(Acad::eOk, ref.geomExtentsBestFit(ext));
    EXPECT_TRUE(extentsNear(AcGePoint3d(7, -1, 0), AcGePoint3d(13, 1, 0), ext, 1e-12));
    // The parent transform goes first.
    ASSERT_EQ(Acad::eOk,
              ref.geomExtentsBestFit(ext, AcGeMatrix3d::translation(AcGeVector3d(0, 5, 0))));
    EXPECT_TRUE(extentsNear(AcGePoint3d(7, 4, 0), AcGePoint3d(13, 6, 0), ext, 1e-12));
}

TEST_F(DbEntBlockReference, BlockBasePointIsTakenOff) {
    // The last argument is the block's base point, which is subtracted before the reference places
    // the content. The line from (1, 1) to (2, 1) therefore starts exactly at the insertion point
    // and ends at (1, 0).
    const AcDbObjectId id = makeBlock(
        L"BASED", {new AcDbLine(AcGePoint3d(1, 1, 0), AcGePoint3d(2, 1, 0))}, AcGePoint3d(1, 1, 0));
    AcDbBlockReference ref(AcGePoint3d(0, 0, 0), id);
    AcDbExtents ext;
    ASSERT_EQ(Acad::eOk, ref.getGeomExtents(ext));
    EXPECT_TRUE(extentsNear(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), ext));
}

TEST_F(DbEntBlockReference, EmptyOrMissingBlock_HasNoExtents) {
    AcDbBlockReference missing(AcGePoint3d(0, 0, 0), AcDbObjectId::kNull);
    // The box is filled with known corners beforehand, so that the check after both failing calls
    // can show that an error leaves the caller's extents as they were.
    AcDbExtents ext(AcGePoint3d(1, 1, 1), AcGePoint3d(2, 2, 2));
    EXPECT_EQ(Acad::eInvalidExtents, missing.getGeomExtents(ext));
    AcDbBlockReference empty(AcGePoint3d(0, 0, 0), makeBlock(L"EMPTY", {}));
    EXPECT_EQ(Acad::eInvalidExtents, empty.getGeomExtents(ext));
    EXPECT_TRUE(extentsNear(AcGePoint3d(1, 1, 1), AcGePoint3d(2, 2, 2), ext));
    AcDbVoidPtrArray out;
    // Just the failure is required here, not a particular error code. The output array has to stay
    // empty, so a caller has nothing to free after a failed explode.
    EXPECT_NE(Acad::eOk, missing.explode(out));
    EXPECT_EQ(0, out.length());
}

TEST_F(DbEntBlockReference, Explode_GivesTransformedCopiesThroughNestedBlocks) {
    const AcDbObjectId inner =
        makeBlock(L"INNER", {new AcDbLine(AcGePoint3d(1, 0, 0), AcGePoint3d(2, 0, 0))});
    // The nested reference turns the inner line upwards: its points (1, 0) and (2, 0) come to (10,
    // 1) and (10, 2) in the outer block. The quarter turn makes a wrong order of the two
    // transforms visible in the end points.
    auto* nested = new AcDbBlockReference(AcGePoint3d(10, 0, 0), inner);
    nested->setRotation(kPi / 2);
    auto* def = new AcDbAttributeDefinition(AcGePoint3d(0, 2, 0), L"50", L"SZAM", L"Szám");
    // The order in this list matters, because explode is expected to return its pieces in block
    // order and the casts below rely on the positions 0, 1 and 2.
    const AcDbObjectId outer = makeBlock(
        L"OUTER", {nested, new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 1.0), def});

    // The outer transform takes (x, y) to (100 + 2x, 2y). A uniform scale is used so that the
    // circle stays a circle and the nested reference can absorb the scale into its own factors.
    AcDbBlockReference ref(AcGePoint3d(100, 0, 0), outer);
    EXPECT_EQ(Acad::eOk, ref.setScaleFactors(AcGeScale3d(2, 2, 2)));
    // The reference's own attributes are not part of the explode, as in the editor.
    EXPECT_EQ(Acad::eOk,
              ref.appendAttribute(new AcDbAttribute(AcGePoint3d(100, 4, 0), L"70", L"SZAM")));
    AcDbVoidPtrArray out;
    ASSERT_EQ(Acad::eOk, ref.explode(out));
    const std::vector<AcDbEntity*> got = pieces(out);
    // Three pieces come from the three block entities. A fourth would mean that the attribute
    // appended to the reference had been exploded as well.
    ASSERT_EQ(3u, got.size());
    auto* nestedCopy = AcDbBlockReference::cast(got[0]);
    auto* circle = AcDbCircle::cast(got[1]);
    auto* defCopy = AcDbAttributeDefinition::cast(got[2]);
    ASSERT_NE(nullptr, nestedCopy);
    ASSERT_NE(nullptr, circle);
    ASSERT_NE(nullptr, defCopy);
    // The pieces have joined no database, which is why this test has to delete them itself at the
    // end.
    EXPECT_EQ(nullptr, got[0]->database());
    // The nested insertion point goes from 10 to 100 + 2 * 10 = 120. The copy stays a block
    // reference that keeps its quarter turn and takes on the scale of 2, rather than being
    // flattened into lines.
    EXPECT_TRUE(pointNear(AcGePoint3d(120, 0, 0), nestedCopy->position()));
    EXPECT_NEAR(kPi / 2, nestedCopy->rotation(), 1e-12);
    EXPECT_NEAR(2.0, nestedCopy->scaleFactors().sx, 1e-12);
    EXPECT_NEAR(2.0, circle->radius(), 1e-12);
    EXPECT_TRUE(pointNear(AcGePoint3d(100, 4, 0), defCopy->position(), 1e-12));
    // 2.5 is the text height the definition has when none is given, so the scale of 2 must bring
    // it to 5.
    EXPECT_NEAR(defCopy->height(), 2 * 2.5, 1e-12);

    // Exploding the nested copy in turn gives the inner line under both transforms.
    AcDbVoidPtrArray inside;
    ASSERT_EQ(Acad::eOk, nestedCopy->explode(inside));
    ASSERT_EQ(1, inside.length());
    auto* line = AcDbLine::cast(static_cast<AcDbEntity*>(inside[0]));
    ASSERT_NE(nullptr, line);
    // The inner point (1, 0) is doubled and turned to (0, 2), then moved by 120 along x. The end
    // point (2, 0) comes to (120, 4) in the same way.
    EXPECT_TRUE(pointNear(AcGePoint3d(120, 2, 0), line->startPoint(), 1e-12));
    EXPECT_TRUE(pointNear(AcGePoint3d(120, 4, 0), line->endPoint(), 1e-12));
    // The nested copy is itself one of the pieces in the outer array, so that array is released
    // last, after the work on the copy is over.
    freeAll(inside);
    freeAll(out);
}

TEST_F(DbEntBlockReference, StretchedExplode_TurnsCirclesIntoEllipses) {
    const AcDbObjectId disc =
        makeBlock(L"DISC", {new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 1.0),
                            new AcDbArc(AcGePoint3d(0, 0, 0), 1.0, 0, kPi / 2)});
    AcDbBlockReference ref(AcGePoint3d(0, 0, 0), disc);
    // Doubling y alone turns the unit circle into an ellipse with half axes 1 and 2. The longer
    // one becomes the major axis, so its length is 2 and the ratio of minor to major is 0.5.
    EXPECT_EQ(Acad::eOk, ref.setScaleFactors(AcGeScale3d(1, 2, 1)));
    AcDbVoidPtrArray out;
    ASSERT_EQ(Acad::eOk, ref.explode(out));
    ASSERT_EQ(2, out.length());
    auto* full = AcDbEllipse::cast(static_cast<AcDbEntity*>(out[0]));
    auto* part = AcDbEllipse::cast(static_cast<AcDbEntity*>(out[1]));
    ASSERT_NE(nullptr, full);
    ASSERT_NE(nullptr, part);
    EXPECT_NEAR(2.0, full->majorAxis().length(), 1e-12);
    EXPECT_NEAR(0.5, full->radiusRatio(), 1e-12);
    EXPECT_TRUE(full->isClosed());
    // The ends are compared as points, not as parameters. An ellipse measures its angles from the
    // major axis, which here lies along y, so the arc's original 0 and 90 degrees would not be
    // found in the result.
    AcGePoint3d s, e;
    part->getStartPoint(s);
    part->getEndPoint(e);
    EXPECT_TRUE(pointNear(AcGePoint3d(1, 0, 0), s, 1e-12));
    EXPECT_TRUE(pointNear(AcGePoint3d(0, 2, 0), e, 1e-12));
    freeAll(out);
}

TEST_F(DbEntBlockReference, Transform_MovesTurnsMirrorsAndRefusesSkew) {
    AcDbBlockReference ref(AcGePoint3d(1, 0, 0), hangingLamp());
    EXPECT_EQ(Acad::eOk,
              ref.appendAttribute(new AcDbAttribute(AcGePoint3d(1, -0.7, 0), L"L1", L"LAMPA")));
    // A quarter turn about the origin takes (x, y) to (-y, x). The reference goes from (1, 0) to
    // (0, 1) and its attribute from (1, -0.7) to (0.7, 1), which shows that attributes move along
    // with the reference.
    ASSERT_EQ(Acad::eOk, ref.transformBy(AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis)));
    EXPECT_TRUE(pointNear(AcGePoint3d(0, 1, 0), ref.position(), 1e-12));
    EXPECT_NEAR(kPi / 2, ref.rotation(), 1e-12);
    // The iterator is handed over to the caller, hence the unique_ptr. The attribute it yields
    // still belongs to the reference and is read directly, as it is in no database to be opened
    // from.
    std::unique_ptr<AcDbObjectIterator> it(ref.attributeIterator());
    auto* attr = AcDbAttribute::cast(it->entity());
    ASSERT_NE(nullptr, attr);
    EXPECT_TRUE(pointNear(AcGePoint3d(0.7, 1, 0), attr->position(), 1e-12));

    // The mirror has to appear as a negative x factor while the normal stays at +Z. Turning the
    // normal over instead would be another way to describe a mirrored block, and the checks below
    // rule it out.
    ASSERT_EQ(Acad::eOk, ref.transformBy(AcGeMatrix3d::scaling(AcGeScale3d(-1, 1, 1))));
    EXPECT_NEAR(-1.0, ref.scaleFactors().sx, 1e-12);
    EXPECT_NEAR(1.0, ref.scaleFactors().sy, 1e-12);
    EXPECT_TRUE(pointNear(AcGePoint3d(0, 0, 1), AcGePoint3d::kOrigin + ref.normal()));
    // The mirrored lamp still hangs along the same line: its block transform maps the lamp's
    // lowest point as the mirror would.
    const AcGePoint3d low = ref.blockTransform() * AcGePoint3d(0, -0.9, 0);
    // Before the mirror the turned lamp's bottom lay at (0.9, 1), so its mirror image is (-0.9,
    // 1).
    EXPECT_TRUE(pointNear(AcGePoint3d(-0.9, 1, 0), low, 1e-12));

    // A stretch across a turned block would skew it.
    AcDbBlockReference turned(AcGePoint3d(0, 0, 0), hangingLamp());
    EXPECT_EQ(Acad::eOk, turned.setRotation(kPi / 4));
    // Stretching x by 2 takes the block's axes, turned by 45 degrees, out of their right angle.
    // Rotation and three scale factors cannot express that, so the call is refused and the
    // rotation and scale must stay as they were.
    EXPECT_EQ(Acad::eCannotScaleNonUniformly,
              turned.transformBy(AcGeMatrix3d::scaling(AcGeScale3d(2, 1, 1))));
    EXPECT_NEAR(kPi / 4, turned.rotation(), 1e-12);
    EXPECT_NEAR(1.0, turned.scaleFactors().sx, 1e-12);
}

TEST_F(DbEntBlockReference, OutsideADatabase_FilesAndCopiesLikeAnyEntity) {
    // As a custom entity embeds one: never opened, changed and read all the same.
    const int violations = acdbAssertViolations();
    AcDbBlockReference ref(AcGePoint3d(3, 4, 0), hangingLamp());
    EXPECT_EQ(Acad::eOk, ref.setRotation(0.5));
    ASSERT_EQ(Acad::eOk,
              ref.appendAttribute(new AcDbAttribute(AcGePoint3d(3, 3.3, 0), L"L1", L"LAMPA")));
    std::unique_ptr<AcDbObjectIterator> attributes(ref.attributeIterator());
    EXPECT_FALSE(attributes->done());
    // A move by nothing still goes through the modifying path for the reference and its attribute,
    // but keeps the geometry unchanged for the comparisons that follow.
    EXPECT_EQ(Acad::eOk, ref.transformBy(AcGeMatrix3d::translation(AcGeVector3d(0, 0, 0))));
    EXPECT_EQ(violations, acdbAssertViolations());
    std::unique_ptr<AcDbObject> copyObj(copyByFiling(&ref));
    auto* copy = AcDbBlockReference::cast(copyObj.get());
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(ref.blockTableRecord(), copy->blockTableRecord());
    AcDbExtents a, b;
    ASSERT_EQ(Acad::eOk, ref.getGeomExtents(a));
    ASSERT_EQ(Acad::eOk, copy->getGeomExtents(b));
    // Equal boxes show that position, rotation and block id came through the filing together,
    // since the extents depend on those three.
    EXPECT_TRUE(extentsNear(a.minPoint(), a.maxPoint(), b));
    AcDbEntity* moved = nullptr;
    ASSERT_EQ(Acad::eOk,
              ref.getTransformedCopy(AcGeMatrix3d::translation(AcGeVector3d(1, 0, 0)), moved));
    // The transformed copy is a new entity that the caller owns. It is put in a unique_ptr before
    // the check so that it is freed in either outcome.
    std::unique_ptr<AcDbEntity> keep(moved);
    EXPECT_TRUE(pointNear(AcGePoint3d(4, 4, 0), AcDbBlockReference::cast(moved)->position()));
}

TEST_F(DbEntBlockReference, AttributesJoinTheDatabaseWithTheirReference) {
    // Appended while the reference is outside: the attribute joins when the reference, once in
    // model space, is closed.
    auto* ref = new AcDbBlockReference(AcGePoint3d(0, 0, 0), hangingLamp());
    auto* attr = new AcDbAttribute(AcGePoint3d(0, -0.7, 0), L"L1", L"LAMPA");
    ASSERT_EQ(Acad::eOk, ref->appendAttribute(attr));
    EXPECT_EQ(nullptr, attr->database());
    const AcDbObjectId refId = addToModelSpace(ref);
    EXPECT_EQ(db.get(), attr->database());
    // The owner is the reference, not the model space record, even though both objects were added
    // by the same step.
    EXPECT_EQ(refId, attr->ownerId());
    const AcDbObjectId firstAttr = attr->objectId();
    {
        // Like any appended entity, it takes the drawing's defaults where it had none.
        AcDbAttribute* joined = nullptr;
        ASSERT_EQ(Acad::eOk, acdbOpenObject(joined, firstAttr, AcDb::kForRead));
        EXPECT_FALSE(joined->color().isNone());
        EXPECT_EQ(db->clayer(), joined->layerId());
        joined->close();
    }

    // Appended while the reference is open for write in the database: at once.
    AcDbBlockReference* open = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(open, refId, AcDb::kForWrite));
    auto* second = new AcDbAttribute(AcGePoint3d(0, -1, 0), L"L2", L"MASIK");
    AcDbObjectId secondId;
    ASSERT_EQ(Acad::eOk, open->appendAttribute(secondId, second));
    EXPECT_FALSE(secondId.isNull());
    EXPECT_EQ(refId, second->ownerId());
    // The attribute is open after being appended to a resident reference, so it has to be closed
    // before the reference can reach it again when it is moved and erased.
    second->close();
    // The attribute already has an owner, which is what makes this call fail. The list of ids
    // further down also shows that the refused call did not enter it a second time.
    EXPECT_EQ(Acad::eAlreadyInDb, open->appendAttribute(second));
    // One that a reader has added with the file's handle and no owner yet keeps that handle.
    auto* third = new AcDbAttribute(AcGePoint3d(0, -2, 0), L"L3", L"HARMADIK");
    AcDbObjectId thirdId;
    // This gives the attribute an id and a fixed handle but no owner. That is the difference from
    // the refused case above: appendAttribute has to adopt it and return the existing id instead
    // of reporting an error.
    ASSERT_EQ(Acad::eOk, db->addAcDbObject(thirdId, third, AcDbHandle(0x7000)));
    AcDbObjectId appended;
    ASSERT_EQ(Acad::eOk, open->appendAttribute(appended, third));
    EXPECT_EQ(thirdId, appended);
    EXPECT_EQ(0x7000ull, appended.handle().value());
    EXPECT_EQ(refId, third->ownerId());
    third->close();
    std::unique_ptr<AcDbObjectIterator> it(open->attributeIterator());
    std::vector<AcDbObjectId> ids;
    for (; !it->done(); it->step()) ids.push_back(it->objectId());
    // Iteration follows the order of appending, whichever of the three ways an attribute came into
    // the database.
    EXPECT_EQ((std::vector<AcDbObjectId>{firstAttr, secondId, thirdId}), ids);

    // Moving the reference moves its attributes; erasing it erases them.
    ASSERT_EQ(Acad::eOk, open->transformBy(AcGeMatrix3d::translation(AcGeVector3d(0, 10, 0))));
    ASSERT_EQ(Acad::eOk, open->erase());
    open->close();
    AcDbAttribute* check = nullptr;
    // The last argument asks for erased objects too. Without it the open would fail, and neither
    // the new position, -1 + 10 = 9, nor the erased flag could be read.
    ASSERT_EQ(Acad::eOk, acdbOpenObject(check, secondId, AcDb::kForRead, true));
    EXPECT_TRUE(pointNear(AcGePoint3d(0, 9, 0), check->position()));
    EXPECT_TRUE(check->isErased());
    check->close();
}

TEST_F(DbEntBlockReference, SelfInsertingBlock_EndsInsteadOfRecursingForever) {
    const AcDbObjectId loopId =
        makeBlock(L"LOOP", {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0))});
    // A block cannot insert itself until it exists, so the self reference is added in a second
    // step. The record is closed again before the extents and the drawing need to read it.
    AcDbBlockTableRecord* rec = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(rec, loopId, AcDb::kForWrite));
    auto* self = new AcDbBlockReference(AcGePoint3d(1, 0, 0), loopId);
    ASSERT_EQ(Acad::eOk, rec->appendAcDbEntity(self));
    self->close();
    rec->close();
    AcDbBlockReference ref(AcGePoint3d(0, 0, 0), loopId);
    AcDbExtents ext;
    // The loop must end with a usable result, not an error, because the block also holds an
    // ordinary line. How many nested copies are measured or drawn is left open.
    EXPECT_EQ(Acad::eOk, ref.getGeomExtents(ext));
    AcGiRecordingWorldDraw wd;
    wd.drawTopLevel(&ref);
    EXPECT_FALSE(wd.records().empty());
}

}  // namespace
