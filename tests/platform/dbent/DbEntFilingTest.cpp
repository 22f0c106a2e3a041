// Every standard entity files all of its data and reads it back into identical filed items;
// each has its own class descriptor and DXF name; a short or corrupt record is an error that
// changes nothing.
#include <cwchar>
#include <functional>

#include "DbEntTestSupport.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// One line of the table shared by the tests below. The class descriptor is kept as a function and
// called during the test, and make builds a fresh entity at each call.
struct Row {
    const char* name;
    AcRxClass* (*desc)();
    const wchar_t* dxfName;
    std::function<AcDbEntity*()> make;  // every field away from its default
};

// Sets properties that entities have in common, so that the shared part of a record is tested
// along with the class's own fields. It returns the pointer it was given, which lets a factory end
// with this call.
AcDbEntity* withProperties(AcDbEntity* e) {
    e->setColorIndex(3);
    e->setLinetypeScale(2.5);
    e->setLineWeight(AcDb::kLnWt050);
    return e;
}

// A new entity class gets its filing tests by adding a row here. The factories return raw pointers
// that the caller owns, and the entities must not need a database, since these tests have none.
std::vector<Row> rows() {
    return {
        {"line", &AcDbLine::desc, L"LINE",
         [] {
             auto* e = new AcDbLine(AcGePoint3d(1, 2, 3), AcGePoint3d(-4, 5.5, 6));
             EXPECT_EQ(Acad::eOk, e->setThickness(0.25));
             EXPECT_EQ(Acad::eOk, e->setNormal(AcGeVector3d(0, 1, 1)));
             return withProperties(e);
         }},
        {"circle", &AcDbCircle::desc, L"CIRCLE",
         [] {
             auto* e = new AcDbCircle(AcGePoint3d(1, 2, 0), AcGeVector3d(0, 0, -1), 3.5);
             EXPECT_EQ(Acad::eOk, e->setThickness(1.0));
             return withProperties(e);
         }},
        {"arc", &AcDbArc::desc, L"ARC",
         [] {
             auto* e = new AcDbArc(AcGePoint3d(7, 8, 9), AcGeVector3d(1, 0, 0), 2.0, 0.5, 4.0);
             // A negative thickness is a legal value, so its sign has to survive the filing.
             EXPECT_EQ(Acad::eOk, e->setThickness(-2.0));
             return withProperties(e);
         }},
        {"ellipse", &AcDbEllipse::desc, L"ELLIPSE",
         [] {
             // The major axis (3, 4) has length 5 and is not parallel to x or y, and the angles
             // 0.3 to 5.0 leave the ellipse open. The filing thus has to carry the direction and
             // both angles.
             return withProperties(new AcDbEllipse(AcGePoint3d(1, 1, 0), AcGeVector3d::kZAxis,
                                                   AcGeVector3d(3, 4, 0), 0.4, 0.3, 5.0));
         }},
        {"polyline", &AcDbPolyline::desc, L"LWPOLYLINE",
         [] {
             auto* e = new AcDbPolyline();
             // The three vertices differ in bulge and width, so values filed with the wrong vertex
             // would show. The negative bulge of -1.0 on the next one is a half circle running
             // clockwise.
             EXPECT_EQ(Acad::eOk, e->addVertexAt(0, AcGePoint2d(0, 0), 0.5, 0.1, 0.2));
             EXPECT_EQ(Acad::eOk, e->addVertexAt(1, AcGePoint2d(10, 0), -1.0));
             EXPECT_EQ(Acad::eOk, e->addVertexAt(2, AcGePoint2d(10, 5)));
             e->setClosed(true);
             e->setPlinegen(true);
             e->setElevation(2.0);
             EXPECT_EQ(Acad::eOk, e->setThickness(0.5));
             EXPECT_EQ(Acad::eOk, e->setNormal(AcGeVector3d(0, 0, -1)));
             return withProperties(e);
         }},
        {"hatch", &AcDbHatch::desc, L"HATCH",
         [] {
             auto* e = new AcDbHatch();
             AcGePoint2dArray pts;
             pts.append(AcGePoint2d(0, 0));
             pts.append(AcGePoint2d(4, 0));
             pts.append(AcGePoint2d(4, 3));
             // One bulge per vertex, in the order of the points. The value 0.25 curves the side
             // from (4, 0) to (4, 3), and the zeros keep the other two straight.
             AcGeDoubleArray bulges;
             bulges.append(0.0);
             bulges.append(0.25);
             bulges.append(0.0);
             EXPECT_EQ(Acad::eOk, e->appendLoop(AcDbHatch::kExternal, pts, bulges));
             // The second loop is made of edges instead of vertices. It mixes a line, a circular
             // arc and a full elliptic arc, because these edge types hold different data and so
             // take different branches of the filing.
             AcDbHatchEdge ell;
             ell.type = AcDbHatchEdge::kEllArc;
             ell.center.set(2, 1);
             ell.majorAxis.set(0.5, 0);
             ell.minorRatio = 0.5;
             ell.startAngle = 0;
             ell.endAngle = 2 * kPi;
             EXPECT_EQ(
                 Acad::eOk,
                 e->appendLoop(AcDbHatch::kDefault,
                               {AcDbHatchEdge::line(AcGePoint2d(1, 1), AcGePoint2d(2, 1)),
                                AcDbHatchEdge::arc(AcGePoint2d(1.5, 1), 0.5, 0, kPi, false), ell}));
             EXPECT_EQ(Acad::eOk, e->setPattern(AcDbHatch::kPreDefined, L"ANSI31"));
             EXPECT_EQ(Acad::eOk, e->setPatternAngle(0.3));
             EXPECT_EQ(Acad::eOk, e->setPatternScale(2.0));
             EXPECT_EQ(Acad::eOk, e->setPatternDouble(true));
             EXPECT_EQ(Acad::eOk, e->setHatchStyle(AcDbHatch::kOuter));
             // In a pattern line a positive length is a dash and a negative one a gap, so the
             // signs are part of the data.
             AcGeDoubleArray dashes;
             dashes.append(0.5);
             dashes.append(-0.25);
             EXPECT_EQ(Acad::eOk, e->appendPatternDefinition(0.785, 0, 0, -0.1, 0.1, dashes));
             EXPECT_EQ(Acad::eOk, e->appendSeedPoint(AcGePoint2d(1, 0.5)));
             EXPECT_EQ(Acad::eOk, e->setElevation(1.5));
             EXPECT_EQ(Acad::eOk, e->setAssociative(true));
             return withProperties(e);
         }},
        {"text", &AcDbText::desc, L"TEXT",
         [] {
             auto* e =
                 new AcDbText(AcGePoint3d(1, 2, 0), L"Fő utca 12", AcDbObjectId::kNull, 1.5, 0.25);
             EXPECT_EQ(Acad::eOk, e->setWidthFactor(0.8));
             EXPECT_EQ(Acad::eOk, e->setOblique(0.2));
             // Both modes are moved away from left and baseline before the alignment point is set,
             // since that point matters for a text that is justified in some other way.
             EXPECT_EQ(Acad::eOk, e->setHorizontalMode(AcDb::kTextRight));
             EXPECT_EQ(Acad::eOk, e->setVerticalMode(AcDb::kTextTop));
             EXPECT_EQ(Acad::eOk, e->setAlignmentPoint(AcGePoint3d(9, 9, 0)));
             EXPECT_EQ(Acad::eOk, e->mirrorInX(true));
             EXPECT_EQ(Acad::eOk, e->setThickness(0.1));
             return withProperties(e);
         }},
        {"mtext", &AcDbMText::desc, L"MTEXT",
         [] {
             auto* e = new AcDbMText();
             EXPECT_EQ(Acad::eOk, e->setLocation(AcGePoint3d(3, 4, 0)));
             // The accented letters test that wide characters are filed unharmed, and \P has to
             // come back as the two characters of the break code.
             e->setContents(L"Első sor\\PMásodik sor");
             EXPECT_EQ(Acad::eOk, e->setTextHeight(0.3));
             EXPECT_EQ(Acad::eOk, e->setWidth(5));
             EXPECT_EQ(Acad::eOk, e->setAttachment(AcDbMText::kMiddleCenter));
             EXPECT_EQ(Acad::eOk, e->setLineSpacingFactor(1.5));
             EXPECT_EQ(Acad::eOk, e->setRotation(0.5));
             return withProperties(e);
         }},
        {"attribute definition", &AcDbAttributeDefinition::desc, L"ATTDEF",
         [] {
             auto* e = new AcDbAttributeDefinition(AcGePoint3d(0, -0.1, 0), L"50", L"SZAM",
                                                   L"Sebesség (km/h)");
             EXPECT_EQ(Acad::eOk, e->setInvisible(true));
             EXPECT_EQ(Acad::eOk, e->setVerifiable(true));
             EXPECT_EQ(Acad::eOk, e->setFieldLength(12));
             EXPECT_EQ(Acad::eOk, e->setLockPositionInBlock(true));
             // This makes the definition hold multi-line text, so the record also covers that form
             // of it.
             EXPECT_EQ(Acad::eOk, e->convertIntoMTextAttributeDefinition(true));
             return withProperties(e);
         }},
        {"attribute", &AcDbAttribute::desc, L"ATTRIB",
         [] {
             auto* e = new AcDbAttribute(AcGePoint3d(5, 5, 0), L"árvíztűrő", L"MEGJEGYZÉS");
             EXPECT_EQ(Acad::eOk, e->setInvisible(true));
             EXPECT_EQ(Acad::eOk, e->setHorizontalMode(AcDb::kTextCenter));
             EXPECT_EQ(Acad::eOk, e->setFieldLength(3));
             return withProperties(e);
         }},
        {"block reference", &AcDbBlockReference::desc, L"INSERT",
         [] {
             // The block id is null so that the row works without a database. Filing copies the id
             // as it is and does not need the block itself.
             auto* e = new AcDbBlockReference(AcGePoint3d(1, 2, 3), AcDbObjectId::kNull);
             e->setRotation(1.25);
             // Three different factors, one of them negative, reveal swapped axes and a lost
             // mirror sign.
             e->setScaleFactors(AcGeScale3d(2, -3, 4));
             e->setNormal(AcGeVector3d(0, 1, 0));
             EXPECT_EQ(Acad::eOk,
                       e->appendAttribute(new AcDbAttribute(AcGePoint3d(1, 1, 0), L"x", L"TAG")));
             return withProperties(e);
         }},
    };
}

// Compares lists of filed items instead of asking the entities for their values, so one loop
// serves the whole table. A field that is not written would be missing from both lists, so a new
// field must be filed and also be set in its row.
TEST(DbEntFiling, RoundTrip_FiledItemsAreIdentical) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<AcDbEntity> original(row.make());
        const std::vector<AcDbFilerItem> before = filedItems(original.get());
        Acad::ErrorStatus es = Acad::eOk;
        std::unique_ptr<AcDbObject> copy(copyByFiling(original.get(), &es));
        ASSERT_EQ(Acad::eOk, es);
        ASSERT_NE(nullptr, copy);
        EXPECT_EQ("", compareItems(before, filedItems(copy.get())));
    }
}

TEST(DbEntFiling, EveryEntityHasItsOwnClassAndDxfName) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<AcDbEntity> e(row.make());
        ASSERT_NE(nullptr, row.desc());
        // The comparison is with the exact class. An entity that forgot its own descriptor would
        // report that of its parent and fail here, although it would still pass the isKindOf check
        // below.
        EXPECT_EQ(row.desc(), e->isA());
        EXPECT_STREQ(row.dxfName, row.desc()->dxfName());
        EXPECT_TRUE(e->isKindOf(AcDbEntity::desc()));
        // The factory makes the exact class.
        std::unique_ptr<AcRxObject> made(row.desc()->create());
        EXPECT_EQ(row.desc(), made->isA());
    }
}

TEST(DbEntFiling, DerivedClass_IsNotTheStandardClass) {
    DbEntDerivedLine derived;
    // isA names the exact class, while isKindOf and cast also accept derived ones. Code that must
    // treat a custom line differently from a standard one has to compare isA.
    EXPECT_NE(AcDbLine::desc(), derived.isA());
    EXPECT_EQ(DbEntDerivedLine::desc(), derived.isA());
    EXPECT_TRUE(derived.isKindOf(AcDbLine::desc()));
    EXPECT_NE(nullptr, AcDbLine::cast(&derived));
    // Attribute classes are texts by kind, not by exact class.
    AcDbAttribute attr;
    EXPECT_TRUE(attr.isKindOf(AcDbText::desc()));
    EXPECT_NE(AcDbText::desc(), attr.isA());
    // The parent links are checked directly as well, because isKindOf climbs through them and
    // would also pass with an extra class in between.
    EXPECT_EQ(AcDbCurve::desc(), AcDbLine::desc()->myParent());
    EXPECT_EQ(AcDbText::desc(), AcDbAttributeDefinition::desc()->myParent());
}

TEST(DbEntFiling, TruncatedRecord_IsAnErrorAndChangesNothing) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<AcDbEntity> source(row.make());
        std::vector<AcDbFilerItem> items = filedItems(source.get());
        ASSERT_GT(items.size(), 2u);
        // Dropping just the last item is the hardest case: the reader gets through the other
        // fields before it fails. One that stored values as it went along would already have
        // changed the target by then.
        items.pop_back();
        // The target has the same entity part but other geometry, so that a change of its
        // own fields would show.
        std::unique_ptr<AcDbEntity> target(row.make());
        ASSERT_EQ(Acad::eOk, target->transformBy(AcGeMatrix3d::translation(AcGeVector3d(5, 6, 7))));
        // Taken after the move, so it describes the state the failed read has to preserve.
        const std::vector<AcDbFilerItem> untouched = filedItems(target.get());
        AcDbMemoryFiler filer(items, AcDb::kCopyFiler);
        // Which error comes back may depend on the class, so any code but eOk is accepted.
        EXPECT_NE(Acad::eOk, target->dwgInFields(&filer));
        EXPECT_EQ("", compareItems(untouched, filedItems(target.get())));
    }
}

TEST(DbEntFiling, HugeVertexCount_EndsTheReadWithAnError) {
    AcDbPolyline pl;
    EXPECT_EQ(Acad::eOk, pl.addVertexAt(0, AcGePoint2d(1, 1)));
    std::vector<AcDbFilerItem> items = filedItems(&pl);
    // The count follows the entity part: find the Int32 that says 1 and make it huge.
    bool patched = false;
    for (AcDbFilerItem& it : items)
        if (it.type == AcDbFilerItem::kInt32 && it.integer == 1) {
            // This is the largest value a signed 32-bit integer holds. A reader that reserved
            // memory for that many vertices before checking the data could exhaust it, while here
            // just one vertex follows.
            it.integer = 0x7fffffff;
            patched = true;
            break;
        }
    // Guards the test itself: if no matching count were found, the record would be valid and the
    // checks below would say nothing about large counts.
    ASSERT_TRUE(patched);
    AcDbPolyline target;
    AcDbMemoryFiler filer(items, AcDb::kCopyFiler);
    EXPECT_NE(Acad::eOk, target.dwgInFields(&filer));
    // The target began empty and must still be so, even though the record does contain one good
    // vertex before the data runs out.
    EXPECT_EQ(0u, target.numVerts());
}

TEST(DbEntFiling, ValuesOutsideTheirRange_AreRefusedOnRead) {
    // A circle record whose radius is negative.
    AcDbCircle circle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 2.0);
    // The radius of 2.0 differs from the zeros of the centre and the 1 of the normal, so the
    // search by value finds the radius and leaves those alone.
    std::vector<AcDbFilerItem> items = filedItems(&circle);
    for (AcDbFilerItem& it : items)
        if (it.type == AcDbFilerItem::kDouble && it.real[0] == 2.0) it.real[0] = -2.0;
    AcDbCircle target;
    AcDbMemoryFiler filer(items, AcDb::kCopyFiler);
    EXPECT_EQ(Acad::eDwgObjectImproperlyRead, target.dwgInFields(&filer));
    // 1.0 is the radius of a circle built without arguments. Seeing it again shows that the
    // refused value was not stored.
    EXPECT_EQ(1.0, target.radius());
}

TEST(DbEntFiling, BlockReferenceOutsideADatabase_FilesItsAttributesWhole) {
    AcDbBlockReference ref(AcGePoint3d(0, 0, 0), AcDbObjectId::kNull);
    // Without a database an attribute has no object id by which a reference could find it again,
    // so its whole data must travel inside the reference's record.
    EXPECT_EQ(Acad::eOk,
              ref.appendAttribute(new AcDbAttribute(AcGePoint3d(1, 2, 0), L"első", L"A")));
    EXPECT_EQ(Acad::eOk,
              ref.appendAttribute(new AcDbAttribute(AcGePoint3d(3, 4, 0), L"második", L"B")));
    // The source reference lives on the stack and keeps its own two attributes. The copy owns
    // separate ones, which are freed together with it.
    std::unique_ptr<AcDbObject> copyObj(copyByFiling(&ref));
    auto* copy = AcDbBlockReference::cast(copyObj.get());
    ASSERT_NE(nullptr, copy);
    ASSERT_EQ(2, copy->attributeCount());
    std::unique_ptr<AcDbObjectIterator> it(copy->attributeIterator());
    std::vector<std::wstring> texts;
    for (; !it->done(); it->step()) {
        auto* attr = AcDbAttribute::cast(it->entity());
        ASSERT_NE(nullptr, attr);
        texts.push_back(std::wstring(attr->tagConst()) + L"=" + attr->textStringConst());
    }
    // Tag and text are joined into one string, so that a mix-up between the two attributes fails
    // as surely as a lost one. The order has to match that of appending.
    EXPECT_EQ((std::vector<std::wstring>{L"A=első", L"B=második"}), texts);
}

}  // namespace
