// Standard entities through a drawing file: every filed item of each survives save and read.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <tuple>

#include "AcDbArc.h"
#include "AcDbAttributeDefinition.h"
#include "AcDbCircle.h"
#include "AcDbEllipse.h"
#include "AcDbLine.h"
#include "AcDbMText.h"
#include "AcDbPolyline.h"
#include "AcDbText.h"
#include "DxfFile.h"
#include "DxfTestEntity.h"
#include "db.h"
#include "dbent.h"
#include "dxf.h"

namespace {

// Checks that standard entities come back from a drawing file with the values they were saved
// with. A table of rows builds one entity per kind, and the test appends them to model space, adds
// two attributes to the block reference and saves. A second database reads the file, and objects
// are matched by handle, since object ids belong to one database. What is compared is the list of
// items an object files, taken by dxfTestItemsOf() on both sides. The block must exist before the
// rows run, because the reference looks it up by name.
std::wstring tempFile(const wchar_t* name) {
    wchar_t buf[MAX_PATH];
    GetTempPathW(MAX_PATH, buf);
    return std::wstring(buf) + name;
}

// Gives a null id when the table cannot be opened. A name that is not in the table also marks the
// test as failed, but the caller goes on.
AcDbObjectId blockNamed(AcDbDatabase& db, const wchar_t* name) {
    AcDbBlockTable* t = nullptr;
    AcDbObjectId id;
    if (db.getBlockTable(t, AcDb::kForRead) != Acad::eOk) return id;
    EXPECT_EQ(Acad::eOk, t->getAt(name, id));
    t->close();
    return id;
}

// A library-like block: a circle and an attribute definition.
void makeBlock(AcDbDatabase& db, const wchar_t* name) {
    AcDbBlockTable* t = nullptr;
    ASSERT_EQ(db.getBlockTable(t, AcDb::kForWrite), Acad::eOk);
    auto* btr = new AcDbBlockTableRecord;
    EXPECT_EQ(Acad::eOk, btr->setName(name));
    // The record stays open after it joins the table, so the table can be closed at once while the
    // entities are still being appended.
    ASSERT_EQ(t->add(btr), Acad::eOk);
    t->close();
    auto* c = new AcDbCircle(AcGePoint3d(0, 0.3, 0), AcGeVector3d::kZAxis, 0.3);
    EXPECT_EQ(Acad::eOk, btr->appendAcDbEntity(c));
    c->close();
    auto* d = new AcDbAttributeDefinition(AcGePoint3d(0, -0.1, 0), L"50", L"SZAM", L"Szám",
                                          db.textstyle());
    EXPECT_EQ(Acad::eOk, btr->appendAcDbEntity(d));
    d->close();
    btr->close();
}

// One kind of entity. The name labels failures, and make returns a new entity that is in no
// database yet; the test appends and closes it. The database is passed in because some kinds need
// its text style or its block.
struct Row {
    const char* name;
    std::function<AcDbEntity*(AcDbDatabase&)> make;
};

TEST(DxfStandardEntities, EveryKind_FiledItemsSurviveSaveAndRead) {
    // The functions are only stored here and run in the loop further down, once the database and
    // the block exist. The block reference has to remain the last row, because the attributes are
    // added to the last id.
    const Row rows[] = {
        {"line",
         [](AcDbDatabase&) {
             auto* l = new AcDbLine(AcGePoint3d(1.25, -2, 0.5), AcGePoint3d(1e6, 0.1, 0));
             EXPECT_EQ(Acad::eOk, l->setThickness(0.3));
             return l;
         }},
        {"circle",
         [](AcDbDatabase&) {
             auto* c = new AcDbCircle(AcGePoint3d(3, 4, 0), AcGeVector3d::kZAxis, 0.7);
             c->setColorIndex(1);
             return c;
         }},
        {"arc", [](AcDbDatabase&) { return new AcDbArc(AcGePoint3d(0, 0, 0), 2.5, 0.1, 4.2); }},
        {"ellipse",
         [](AcDbDatabase&) {
             auto* e = new AcDbEllipse;
             // The major axis is (2, 1), about 2.236 long, so the ratio 0.4 gives a minor axis of
             // about 0.894. The angles 0.3 and 5.0 leave the ellipse open, so both ends have to be
             // filed.
             EXPECT_EQ(Acad::eOk, e->set(AcGePoint3d(1, 1, 0), AcGeVector3d::kZAxis,
                                         AcGeVector3d(2, 1, 0), 0.4, 0.3, 5.0));
             return e;
         }},
        {"polyline",
         [](AcDbDatabase&) {
             auto* p = new AcDbPolyline;
             // Bulge 0.5, then start width 0.1 and end width 0.2. The bulge is the tangent of a
             // quarter of the arc's angle, so this segment turns by about 106 degrees.
             EXPECT_EQ(Acad::eOk, p->addVertexAt(0, AcGePoint2d(0, 0), 0.5, 0.1, 0.2));
             // Bulge -1 is a half circle, and the minus sign makes it run clockwise.
             EXPECT_EQ(Acad::eOk, p->addVertexAt(1, AcGePoint2d(2, 0), -1, 0, 0));
             EXPECT_EQ(Acad::eOk, p->addVertexAt(2, AcGePoint2d(2, 3)));
             p->setClosed(true);
             p->setElevation(1.5);
             return p;
         }},
        {"text",
         [](AcDbDatabase& db) {
             // DXF writes a caret as a caret and a space, so this text holds the very sequence
             // that stands for one and must still come back unchanged. The ő lies outside Latin-1.
             auto* t =
                 new AcDbText(AcGePoint3d(5, 5, 0), L"Fő utca ^ 12", db.textstyle(), 2.5, 0.5);
             // The modes come before the alignment point, because ObjectARX refuses such a point
             // for a text that is still left and baseline justified.
             EXPECT_EQ(Acad::eOk, t->setHorizontalMode(AcDb::kTextCenter));
             EXPECT_EQ(Acad::eOk, t->setVerticalMode(AcDb::kTextVertMid));
             EXPECT_EQ(Acad::eOk, t->setAlignmentPoint(AcGePoint3d(6, 6, 0)));
             EXPECT_EQ(Acad::eOk, t->setWidthFactor(0.8));
             EXPECT_EQ(Acad::eOk, t->setOblique(0.2));
             EXPECT_EQ(
                 Acad::eOk,
                 t->adjustAlignment());  // a justified text's position follows its alignment point
             return t;
         }},
        {"attribute definition",
         [](AcDbDatabase& db) {
             auto* a = new AcDbAttributeDefinition(AcGePoint3d(0, -1, 0), L"50", L"SZAM",
                                                   L"Sebesség", db.textstyle());
             EXPECT_EQ(Acad::eOk, a->setInvisible(true));
             EXPECT_EQ(Acad::eOk, a->setFieldLength(3));
             EXPECT_EQ(Acad::eOk, a->setHeight(0.25));
             return a;
         }},
        {"multi-line attribute definition",
         [](AcDbDatabase& db) {
             auto* a = new AcDbAttributeDefinition(AcGePoint3d(0, -2, 0), L"Első sor", L"FELIRAT",
                                                   L"Felirat", db.textstyle());
             // A local MText that never enters the database. It carries the two-paragraph content
             // into the definition and is gone when the function returns.
             AcDbMText m;
             EXPECT_EQ(Acad::eOk, m.setPropertiesFrom(a));
             EXPECT_EQ(Acad::eOk, m.setLocation(AcGePoint3d(0, -2, 0)));
             EXPECT_EQ(Acad::eOk, m.setTextHeight(0.1));
             m.setContents(L"Első sor\\PMásodik sor");
             EXPECT_EQ(Acad::eOk, m.setTextStyle(db.textstyle()));
             EXPECT_EQ(Acad::eOk, a->setMTextAttributeDefinition(&m));
             return a;
         }},
        {"solid hatch with polyline and edge loops",
         [](AcDbDatabase&) {
             auto* h = new AcDbHatch;
             EXPECT_EQ(Acad::eOk, h->setPattern(AcDbHatch::kPreDefined, L"SOLID"));
             AcGePoint2dArray v;
             AcGeDoubleArray b;
             // Only the first element names its type; the brace lists after it are converted to
             // the same tuple.
             for (auto [x, y, bulge] :
                  {std::tuple{0.0, 0.0, 0.0}, {3.0, 0.0, 0.5}, {3.0, 2.0, 0.0}}) {
                 // Vertices and bulges are added in step, one bulge for each vertex. The 0.5 on
                 // the second vertex bends the edge from (3, 0) to (3, 2).
                 v.append(AcGePoint2d(x, y));
                 b.append(bulge);
             }
             EXPECT_EQ(Acad::eOk, h->appendLoop(AcDbHatch::kExternal | AcDbHatch::kPolyline, v, b));
             AcDbHatchEdge ell;
             // Half an ellipse around (5, 5) with half axes 2 and 1. From 0 to pi it runs between
             // (7, 5) and (3, 5), the two ends of the line edge below.
             ell.type = AcDbHatchEdge::kEllArc;
             ell.center = AcGePoint2d(5, 5);
             ell.majorAxis = AcGeVector2d(2, 0);
             ell.minorRatio = 0.5;
             ell.startAngle = 0;
             ell.endAngle = 3.141592653589793;
             EXPECT_EQ(
                 Acad::eOk,
                 h->appendLoop(AcDbHatch::kDefault,
                               std::vector<AcDbHatchEdge>{
                                   AcDbHatchEdge::line(AcGePoint2d(3, 5), AcGePoint2d(7, 5)), ell,
                                   AcDbHatchEdge::arc(AcGePoint2d(5, 5), 2, 0.25, 2.5, false)}));
             h->setColorIndex(3);
             return h;
         }},
        {"pattern hatch",
         [](AcDbDatabase&) {
             auto* h = new AcDbHatch;
             EXPECT_EQ(Acad::eOk, h->setPattern(AcDbHatch::kPreDefined, L"ANSI31"));
             EXPECT_EQ(Acad::eOk, h->setPatternAngle(0.5));
             EXPECT_EQ(Acad::eOk, h->setPatternScale(2.0));
             AcGeDoubleArray dashes;
             dashes.append(0.5);
             dashes.append(-0.25);
             // One family of lines at pi / 4, or 45 degrees, through the origin. The offset (-0.1,
             // 0.1) is at right angles to them, so they lie about 0.141 apart. A positive dash is
             // drawn and a negative one is a gap: 0.5 on, 0.25 off.
             EXPECT_EQ(Acad::eOk,
                       h->appendPatternDefinition(0.7853981633974483, 0, 0, -0.1, 0.1, dashes));
             AcGePoint2dArray v;
             AcGeDoubleArray b;
             for (auto [x, y] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}})
                 v.append(AcGePoint2d(x, y));
             EXPECT_EQ(Acad::eOk, h->appendLoop(AcDbHatch::kPolyline, v, b));
             // The seed lies inside the triangle, below its slanted edge y = x.
             EXPECT_EQ(Acad::eOk, h->appendSeedPoint(AcGePoint2d(0.5, 0.25)));
             return h;
         }},
        {"block reference",
         [](AcDbDatabase& db) {
             // The lookup opens the block table for reading, which works here because makeBlock()
             // has closed it.
             auto* r = new AcDbBlockReference(AcGePoint3d(10, 20, 0), blockNamed(db, L"TABLA"));
             r->setRotation(0.3);
             r->setScaleFactors(AcGeScale3d(2, 2, 1));
             return r;
         }},
    };
    // Built with the default contents, which supply the model space and the text style used below.
    AcDbDatabase db;
    makeBlock(db, L"TABLA");
    std::vector<std::pair<const char*, AcDbObjectId>> ids;
    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    for (const Row& r : rows) {
        AcDbEntity* e = r.make(db);
        AcDbObjectId id;
        ASSERT_EQ(ms->appendAcDbEntity(id, e), Acad::eOk) << r.name;
        // The entity belongs to the database after the append, so it is closed and not deleted.
        // Its id is kept to find the counterpart by handle later.
        e->close();
        ids.emplace_back(r.name, id);
    }
    ms->close();
    // The attributes of the reference: one single-line, one multi-line.
    AcDbBlockReference* ref = nullptr;
    // Attributes belong to the reference and not to model space, so it is opened again for writing
    // after the loop has closed it.
    ASSERT_EQ(acdbOpenObject(ref, ids.back().second, AcDb::kForWrite), Acad::eOk);
    auto* a1 = new AcDbAttribute(AcGePoint3d(10, 19, 0), L"30", L"SZAM", db.textstyle());
    a1->setDatabaseDefaults(&db);
    AcDbObjectId a1Id, a2Id;
    ASSERT_EQ(ref->appendAttribute(a1Id, a1), Acad::eOk);
    a1->close();
    auto* a2 = new AcDbAttribute(AcGePoint3d(10, 18, 0), L"Első", L"FELIRAT", db.textstyle());
    a2->setDatabaseDefaults(&db);
    AcDbMText m;
    EXPECT_EQ(Acad::eOk, m.setLocation(AcGePoint3d(10, 18, 0)));
    EXPECT_EQ(Acad::eOk, m.setTextHeight(0.2));
    m.setContents(L"Első\\PMásodik");
    EXPECT_EQ(
        Acad::eOk,
        m.setTextStyle(db.textstyle()));  // a file names a style; "none" reads back as Standard
    EXPECT_EQ(Acad::eOk, a2->setMTextAttribute(&m));
    EXPECT_EQ(Acad::eOk, a2->setInvisible(true));
    ASSERT_EQ(ref->appendAttribute(a2Id, a2), Acad::eOk);
    a2->close();
    ref->close();
    // Attributes are compared as objects of their own, next to the reference that owns them.
    ids.emplace_back("attribute", a1Id);
    ids.emplace_back("multi-line attribute", a2Id);
    std::wstring file = tempFile(L"dxf_standard_entities.dxf");
    ASSERT_EQ(db.saveAs(file.c_str()), Acad::eOk) << acdbDrawingFileErrorMessage();
    // Created without default contents, so what is looked up below comes from the file.
    AcDbDatabase back(false, true);
    ASSERT_EQ(back.readDwgFile(file.c_str()), Acad::eOk) << acdbDrawingFileErrorMessage();
    for (const auto& [name, id] : ids) {
        SCOPED_TRACE(name);
        AcDbObjectId other;
        // The handle is what the file keeps. With false, a handle that was not read is an error
        // and no empty entry is made for it.
        ASSERT_EQ(back.getAcDbObjectId(other, false, id.handle()), Acad::eOk);
        // An object could file equal items under another class, so the class is compared as well.
        EXPECT_EQ(other.objectClass(), id.objectClass());
        std::vector<DxfTestItem> a = dxfTestItemsOf(id), b = dxfTestItemsOf(other);
        EXPECT_TRUE(a == b) << "saved " << dxfTestDescribe(a) << "\nread  " << dxfTestDescribe(b);
    }
}

}  // namespace
