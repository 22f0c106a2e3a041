// The recording world drawing: every primitive with the traits in force, nested drawables,
// model transforms, the dragging flag, and the comparison table that tests use.
#include <gtest/gtest.h>

#include <functional>

#include "AcRxClass.h"
#include "gi.h"

namespace {
constexpr double kPi = 3.14159265358979323846;

// A drawable whose attributes and drawing are given by the test.
class TestDrawable : public AcGiDrawable {
public:
    // Either callback may be left empty. Calling an empty std::function throws, so the overrides
    // test it first.
    std::function<void(AcGiDrawableTraits*)> attributes;
    std::function<void(AcGiWorldDraw*)> drawing;
    // Counts the calls, with or without a drawing callback, so a test can tell that the drawing
    // really went through this object.
    int worldDrawCalls = 0;

protected:
    Adesk::UInt32 subSetAttributes(AcGiDrawableTraits* traits) override {
        if (attributes) attributes(traits);
        return kDrawableIsAnEntity;
    }
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* wd) override {
        ++worldDrawCalls;
        if (drawing) drawing(wd);
        return true;
    }
};

// Builds an expected row from the kind and the points and leaves the other fields at their
// defaults. A field left unset is not compared, and neither are empty points, so a test names only
// what it is about.
AcGiExpected row(AcGiRecord::Kind kind, std::vector<AcGePoint3d> pts = {}) {
    AcGiExpected e;
    e.kind = kind;
    e.points = std::move(pts);
    return e;
}

// Takes variable arguments because the preprocessor splits a braced list at its commas;
// __VA_ARGS__ puts it together again. The do-while makes the macro a single statement, and the
// report is printed only on failure.
#define EXPECT_RECORDS(wd, ...)                                                            \
    do {                                                                                   \
        std::string report_;                                                               \
        EXPECT_TRUE(acgiCompareRecords((wd).records(), __VA_ARGS__, &report_)) << report_; \
    } while (0)

}  // namespace

// Traits stay in force until changed, and each record holds them as they were when its primitive
// was drawn. The setters between the two polygons must therefore not reach back into the first
// record.
TEST(GiRecording, EachPrimitiveCarriesTheTraitsInForce) {
    AcGiRecordingWorldDraw wd;
    // A reference to the drawing's own traits: each setter acts on what is drawn next.
    AcGiSubEntityTraits& t = wd.subEntityTraits();
    const AcGePoint3d tri[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    t.setColor(1);
    t.setFillType(kAcGiFillAlways);
    wd.geometry().polygon(3, tri);
    t.setColor(8);
    t.setFillType(kAcGiFillNever);
    t.setLineWeight(AcDb::kLnWt050);
    t.setLineTypeScale(0.02);
    t.setThickness(3.0);
    wd.geometry().polygon(3, tri);
    AcCmEntityColor orange(255, 128, 0);
    t.setTrueColor(orange);
    wd.geometry().circle(AcGePoint3d(5, 5, 0), 2.0, AcGeVector3d::kZAxis);

    // The values the test did not set are written out here to check the starting traits: weight by
    // layer, linetype scale 1, thickness 0.
    AcGiExpected red = row(AcGiRecord::kPolygon, {tri[0], tri[1], tri[2]});
    red.colorIndex = 1;
    red.fill = kAcGiFillAlways;
    red.lineWeight = AcDb::kLnWtByLayer;
    red.lineTypeScale = 1.0;
    red.thickness = 0.0;
    AcGiExpected grey = row(AcGiRecord::kPolygon, {tri[0], tri[1], tri[2]});
    grey.colorIndex = 8;
    grey.fill = kAcGiFillNever;
    grey.lineWeight = AcDb::kLnWt050;
    grey.lineTypeScale = 0.02;
    grey.thickness = 3.0;
    AcGiExpected circle = row(AcGiRecord::kCircle, {AcGePoint3d(5, 5, 0)});
    circle.trueColor = 0xFF8000;
    circle.radius = 2.0;
    // The thickness was set before the second polygon and still holds for the circle, since only
    // the colour changed in between.
    circle.thickness = 3.0;
    EXPECT_RECORDS(wd, {red, grey, circle});
    // The shown colour is the index resolved through the palette: 1 is pure red, 8 the dark grey
    // with 128 in each channel.
    EXPECT_EQ(wd.records()[0].traits.shownRgb, 0xFF0000u);
    EXPECT_EQ(wd.records()[1].traits.shownRgb, 0x808080u);
    // Asking for an index while a true colour is set gives the nearest palette entry.
    EXPECT_EQ(t.color(), AcCmEntityColor::lookUpACI(255, 128, 0));
}

// A mismatch must name the row and show both sides, because this text is all a failing test
// prints. The colour is wrong on purpose: 4 expected, 3 drawn.
TEST(GiRecording, CompareReportsExpectedBesideActual) {
    AcGiRecordingWorldDraw wd;
    wd.subEntityTraits().setColor(3);
    const AcGePoint3d line[2] = {{0, 0, 0}, {2, 0, 0}};
    wd.geometry().polyline(2, line);
    AcGiExpected wrong = row(AcGiRecord::kPolyline, {line[0], line[1]});
    wrong.colorIndex = 4;
    std::string report;
    EXPECT_FALSE(acgiCompareRecords(wd.records(), {wrong}, &report));
    EXPECT_NE(report.find("!! 0"), std::string::npos) << report;
    EXPECT_NE(report.find("expected: polyline (0,0)(2,0) color=4"), std::string::npos) << report;
    EXPECT_NE(report.find("actual:   polyline (0,0)(2,0) color=3"), std::string::npos) << report;
    // Empties the text so that the next search cannot match what the first comparison wrote.
    report.clear();
    // A record that nobody expected is a failure too; without this, extra drawing would pass
    // unnoticed.
    EXPECT_FALSE(acgiCompareRecords(wd.records(), {}, &report));
    EXPECT_NE(report.find("expected: (nothing)"), std::string::npos) << report;
    // Points are compared within a tolerance, here 1e-12 off in Z, and the report may be null when
    // only the answer matters.
    AcGiExpected right = row(AcGiRecord::kPolyline, {AcGePoint3d(0, 0, 1e-12), line[1]});
    right.colorIndex = 3;
    EXPECT_TRUE(acgiCompareRecords(wd.records(), {right}, nullptr));
}

// The outer drawable draws the inner one and then a line of its own. The inner one runs with its
// own attributes, one level deeper, and afterwards the outer traits must be back.
TEST(GiRecording, NestedDrawGoesThroughTheDrawablesWorldDraw) {
    TestDrawable inner;
    inner.attributes = [](AcGiDrawableTraits* t) { t->setColor(0); };
    inner.drawing = [](AcGiWorldDraw* wd) {
        wd->geometry().circle(AcGePoint3d(1, 1, 0), 0.5, AcGeVector3d::kZAxis);
        wd->subEntityTraits().setColor(5);
        wd->subEntityTraits().setFillType(kAcGiFillAlways);
        const AcGePoint3d sq[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        wd->geometry().polygon(4, sq);
    };
    TestDrawable outer;
    outer.attributes = [](AcGiDrawableTraits* t) { t->setColor(3); };
    // Keeps only a reference to the inner drawable, so that one must live until the drawing is
    // done.
    outer.drawing = [&inner](AcGiWorldDraw* wd) {
        wd->geometry().draw(&inner);
        const AcGePoint3d line[2] = {{0, 0, 0}, {5, 0, 0}};
        wd->geometry().polyline(2, line);
    };

    AcGiRecordingWorldDraw wd;
    EXPECT_TRUE(wd.drawTopLevel(&outer));
    // The container calls draw once, which must reach the drawable's own method exactly once.
    EXPECT_EQ(inner.worldDrawCalls, 1);

    AcGiExpected byBlock = row(AcGiRecord::kCircle, {AcGePoint3d(1, 1, 0)});
    // Index 0 is recorded as by block and not replaced by the colour it shows; that colour is
    // checked separately below.
    byBlock.colorIndex = 0;
    byBlock.depth = 1;
    AcGiExpected blue = row(AcGiRecord::kPolygon);
    blue.colorIndex = 5;
    blue.fill = kAcGiFillAlways;
    blue.depth = 1;
    AcGiExpected after = row(AcGiRecord::kPolyline);
    after.colorIndex = 3;  // the inner drawing's colour and fill do not leak out
    after.fill = kAcGiFillNever;
    after.depth = 0;
    EXPECT_RECORDS(wd, {byBlock, blue, after});
    // By block shows the colour its container drew with.
    EXPECT_EQ(wd.records()[0].traits.shownRgb, 0x00FF00u);
}

// A null drawable, no points, a count without an array and a null text are each refused with false
// and leave no record, even though the remaining arguments are usable.
TEST(GiRecording, DrawOfNullDrawsNothing) {
    AcGiRecordingWorldDraw wd;
    EXPECT_FALSE(wd.geometry().draw(nullptr));
    EXPECT_FALSE(wd.geometry().polyline(0, nullptr));
    EXPECT_FALSE(wd.geometry().polygon(3, nullptr));
    EXPECT_FALSE(wd.geometry().text(AcGePoint3d(), AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 1.0,
                                    1.0, 0.0, nullptr));
    EXPECT_TRUE(wd.records().empty());
}

// The host decides whether a drag is on, and the drawable reads it to leave out costly parts. The
// same object gives a line and a text normally, but the line alone while dragging.
TEST(GiRecording, IsDraggingIsSetByTheHost) {
    TestDrawable d;
    d.drawing = [](AcGiWorldDraw* wd) {
        const AcGePoint3d line[2] = {{0, 0, 0}, {1, 0, 0}};
        wd->geometry().polyline(2, line);
        if (!wd->isDragging())
            wd->geometry().text(AcGePoint3d(), AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 1.0, 1.0,
                                0.0, L"felirat");
    };
    AcGiRecordingWorldDraw wd;
    EXPECT_FALSE(wd.isDragging());
    wd.drawTopLevel(&d);
    EXPECT_EQ(wd.records().size(), 2u);
    // Drops the two records of the first drawing, so the comparison sees the dragged drawing
    // alone.
    wd.clear();
    wd.setDragging(true);
    EXPECT_TRUE(wd.isDragging());
    wd.drawTopLevel(&d);
    EXPECT_RECORDS(wd, {row(AcGiRecord::kPolyline)});
}

// The transform pushed last acts first. (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 2, 0) and
// moved to (10, 2, 0). The circle's radius is scaled with it, from 1 to 2.
TEST(GiRecording, PrimitivesInWorldCoordinatesUnderModelTransforms) {
    AcGiRecordingWorldDraw wd;
    AcGiWorldGeometry& g = wd.geometry();
    g.pushModelTransform(AcGeMatrix3d::translation(AcGeVector3d(10, 0, 0)));
    g.pushModelTransform(AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis) *
                         AcGeMatrix3d::scaling(2.0));
    const AcGePoint3d line[2] = {{0, 0, 0}, {1, 0, 0}};
    g.polyline(2, line);
    g.circle(AcGePoint3d(1, 0, 0), 1.0, AcGeVector3d::kZAxis);
    // Takes off the turn and the scaling only. The line drawn next is still moved by 10, to (10,
    // 0, 0)-(11, 0, 0).
    EXPECT_FALSE(g.popModelTransform());
    g.polyline(2, line);
    EXPECT_FALSE(g.popModelTransform());
    // Both transforms are gone by now. True means there was nothing left to take off, so a
    // drawable that pops too often can be noticed.
    EXPECT_TRUE(g.popModelTransform());
    AcGiExpected circle = row(AcGiRecord::kCircle, {AcGePoint3d(10, 2, 0)});
    circle.radius = 2.0;
    EXPECT_RECORDS(
        wd, {row(AcGiRecord::kPolyline, {AcGePoint3d(10, 0, 0), AcGePoint3d(10, 2, 0)}), circle,
             row(AcGiRecord::kPolyline, {AcGePoint3d(10, 0, 0), AcGePoint3d(11, 0, 0)})});
}

// Three points are turned into a centre, a radius and a sweep. The first two arcs cover the same
// half circle from opposite ends, so both have radius 1 and a sweep of pi and differ only in the
// normal.
TEST(GiRecording, ArcsAndCirclesThroughThreePoints) {
    AcGiRecordingWorldDraw wd;
    AcGiWorldGeometry& g = wd.geometry();
    g.circularArc(AcGePoint3d(1, 0, 0), AcGePoint3d(0, 1, 0), AcGePoint3d(-1, 0, 0));
    g.circularArc(AcGePoint3d(-1, 0, 0), AcGePoint3d(0, 1, 0), AcGePoint3d(1, 0, 0));
    g.circle(AcGePoint3d(2, 0, 0), AcGePoint3d(0, 2, 0), AcGePoint3d(-2, 0, 0));
    // These points lie on one line and have no circle through them, so a straight line from the
    // first to the last is recorded instead.
    g.circularArc(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0), AcGePoint3d(2, 2, 0));
    g.circularArc(AcGePoint3d(3, 4, 0), 2.0, AcGeVector3d::kZAxis, AcGeVector3d(0, 5, 0), kPi / 4,
                  kAcGiArcSector);
    AcGiExpected upper = row(AcGiRecord::kCircularArc, {AcGePoint3d(0, 0, 0)});
    upper.radius = 1.0;
    upper.sweepAngle = kPi;
    AcGiExpected circle = row(AcGiRecord::kCircle, {AcGePoint3d(0, 0, 0)});
    circle.radius = 2.0;
    AcGiExpected given = row(AcGiRecord::kCircularArc, {AcGePoint3d(3, 4, 0)});
    given.radius = 2.0;
    given.sweepAngle = kPi / 4;
    // The same expected row serves both arcs because it leaves the normal unset; the normal of the
    // second one is checked by itself afterwards.
    EXPECT_RECORDS(
        wd, {upper, upper, circle,
             row(AcGiRecord::kPolyline, {AcGePoint3d(0, 0, 0), AcGePoint3d(2, 2, 0)}), given});
    // Drawn clockwise seen from +Z: the normal points down.
    EXPECT_TRUE(wd.records()[1].normal == -AcGeVector3d::kZAxis);
    // The start vector was given with length 5 and is recorded as a unit vector.
    EXPECT_TRUE(wd.records()[4].startVector == AcGeVector3d::kYAxis);
    EXPECT_EQ(wd.records()[4].arcType, kAcGiArcSector);
}

// Text comes in two forms. One gives height, width factor and oblique angle directly; the other
// takes them from a style, here height 4 and width factor 0.5.
TEST(GiRecording, TextWithHeightOrStyle) {
    AcGiRecordingWorldDraw wd;
    AcGiWorldGeometry& g = wd.geometry();
    g.text(AcGePoint3d(1, 2, 0), AcGeVector3d::kZAxis, AcGeVector3d::kYAxis, 2.5, 0.8, 0.1,
           L"Árvíztűrő");
    AcGiTextStyle style;
    style.setTextSize(4.0);
    style.setXScale(0.5);
    style.setStyleName(L"Standard");
    // The length limits the text to its first three characters, so ABC is recorded.
    g.text(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, L"ABCDEF", 3, false,
           style);
    // A length of -1 means the whole string up to its end.
    g.text(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, L"AB", -1, false,
           style);
    AcGiExpected hu = row(AcGiRecord::kText, {AcGePoint3d(1, 2, 0)});
    hu.text = L"Árvíztűrő";
    hu.height = 2.5;
    AcGiExpected cut = row(AcGiRecord::kText);
    cut.text = L"ABC";
    cut.height = 4.0;
    AcGiExpected whole = row(AcGiRecord::kText);
    whole.text = L"AB";
    EXPECT_RECORDS(wd, {hu, cut, whole});
    const AcGiRecord& r = wd.records()[0];
    EXPECT_TRUE(r.direction == AcGeVector3d::kYAxis);
    EXPECT_DOUBLE_EQ(r.widthFactor, 0.8);
    EXPECT_DOUBLE_EQ(r.oblique, 0.1);
    EXPECT_DOUBLE_EQ(wd.records()[1].widthFactor, 0.5);
    EXPECT_EQ(wd.records()[1].textStyle, L"Standard");
}

// Stands in for the database: an "id" is the address of one of these.
struct FakeSymbol {
    // Zero marks the null id; the fake bridge refuses to describe it.
    Adesk::IntDbId key;
    std::wstring name;
    int colorIndex;
};

// The id bridge is shared by the whole process. The fixture puts in a fake one before each test
// and brings back the former state after it, so tests with and without ids can run in either
// order.
class GiRecordingIds : public ::testing::Test {
protected:
    void SetUp() override {
        // Both assignments hang on the condition through the comma. Without a former bridge the
        // flag stays false, and TearDown then resets instead of restoring.
        if (const AcGiIdBridge* b = acgiIdBridge()) m_saved = *b, m_hadBridge = true;
        AcGiIdBridge fake;
        // Copies the symbol itself to the heap, so what is kept does not depend on the test's own
        // object. Each kept copy is owned by the caller and has to go back through release.
        fake.keep = [](const AcDbObjectId& id) -> void* {
            return new FakeSymbol(*reinterpret_cast<const FakeSymbol*>(&id));
        };
        fake.release = [](void* kept) { delete static_cast<FakeSymbol*>(kept); };
        // A null pointer stands for no id and yields a symbol with key 0. It is static because a
        // reference to it is returned and must outlive the call.
        fake.get = [](const void* kept) -> const AcDbObjectId& {
            static const FakeSymbol null{0, L"", 0};
            return *reinterpret_cast<const AcDbObjectId*>(kept ? kept : &null);
        };
        // Answers false for the null id and leaves the info untouched; otherwise it fills in the
        // key, the name and the colour from the symbol behind the address.
        fake.describe = [](const AcDbObjectId& id, AcGiSymbolInfo* info) {
            const FakeSymbol& s = *reinterpret_cast<const FakeSymbol*>(&id);
            if (s.key == 0) return false;
            info->key = s.key;
            info->name = s.name;
            EXPECT_EQ(Acad::eOk,
                      info->color.setColorIndex(static_cast<Adesk::Int16>(s.colorIndex)));
            return true;
        };
        ASSERT_TRUE(acgiSetIdBridge(fake));
    }
    void TearDown() override {
        if (m_hadBridge)
            acgiSetIdBridge(m_saved);
        else
            acgiResetIdBridge();
    }
    // Passes the symbol's address off as an id. Hand the result on by reference only: the address
    // is the identity, and a copied id would no longer lead to the symbol.
    static const AcDbObjectId& id(const FakeSymbol& s) {
        return *reinterpret_cast<const AcDbObjectId*>(&s);
    }
    // The way back from an id to its symbol; it works only for ids made by this fixture or its
    // bridge.
    static const FakeSymbol& symbol(const AcDbObjectId& id) {
        return *reinterpret_cast<const FakeSymbol*>(&id);
    }

    AcGiIdBridge m_saved;
    // Tells a saved bridge from a default one, since m_saved exists in either case.
    bool m_hadBridge = false;
};

TEST_F(GiRecordingIds, LayerAndLinetypeRecordedByNameAndByLayerColourShown) {
    const FakeSymbol layer{0x2A, L"Táblák", 2};
    const FakeSymbol dashed{0x2B, L"ACAD_ISO03W100", 0};
    AcGiRecordingWorldDraw wd;
    AcGiSubEntityTraits& t = wd.subEntityTraits();
    // By layer: the record keeps 256, while the colour shown comes from the layer, index 2, which
    // is yellow.
    t.setColor(256);
    t.setLayer(id(layer));
    t.setLineType(id(dashed));
    const AcGePoint3d line[2] = {{0, 0, 0}, {1, 0, 0}};
    wd.geometry().polyline(2, line);
    AcGiExpected e = row(AcGiRecord::kPolyline);
    e.colorIndex = 256;
    e.layer = L"Táblák";
    e.lineType = L"ACAD_ISO03W100";
    EXPECT_RECORDS(wd, {e});
    EXPECT_EQ(wd.records()[0].traits.layerKey, 0x2A);
    EXPECT_EQ(wd.records()[0].traits.shownRgb, 0xFFFF00u);
    // Read back by key and name and not by address, because keep makes a new copy of the symbol.
    EXPECT_EQ(symbol(t.layerId()).key, 0x2A);
    EXPECT_EQ(symbol(t.lineTypeId()).name, L"ACAD_ISO03W100");
}

// The inner drawable sets its layer and draws nothing, so the test looks at the traits themselves:
// after the nested call the outer layer, key 1, must be in force again.
TEST_F(GiRecordingIds, NestedLayerIsRestoredAfterTheNestedDrawing) {
    const FakeSymbol outerLayer{1, L"0", 7};
    const FakeSymbol innerLayer{2, L"belső", 1};
    TestDrawable inner;
    inner.attributes = [&](AcGiDrawableTraits* t) { t->setLayer(id(innerLayer)); };
    AcGiRecordingWorldDraw wd;
    wd.subEntityTraits().setLayer(id(outerLayer));
    wd.geometry().draw(&inner);
    EXPECT_EQ(symbol(wd.subEntityTraits().layerId()).key, 1);
}

TEST(GiRecording, StandInLayerByNameWithoutDatabase) {
    AcGiRecordingWorldDraw wd;
    // Gives the layer's name and colour directly, with no id and so no bridge. The colour trait is
    // left at its default, and the line still shows the layer's blue, so that default is by layer.
    wd.traits().setLayerName(L"Jelek", AcCmEntityColor(0, 0, 255));
    const AcGePoint3d line[2] = {{0, 0, 0}, {1, 0, 0}};
    wd.geometry().polyline(2, line);
    EXPECT_EQ(wd.records()[0].traits.layer, L"Jelek");
    EXPECT_EQ(wd.records()[0].traits.shownRgb, 0x0000FFu);
}

TEST(GiDrawable, RuntimeClassesAreRegistered) {
    // Stops here if the class is not registered, since the next line goes through this pointer.
    ASSERT_NE(AcGiDrawable::desc(), nullptr);
    EXPECT_TRUE(AcGiDrawable::desc()->isDerivedFrom(AcRxObject::desc()));
    AcGiRecordingWorldDraw wd;
    EXPECT_TRUE(wd.isKindOf(AcGiWorldDraw::desc()));
    // The cast goes by the runtime class, so a recording drawing must be accepted wherever a world
    // drawing is asked for.
    EXPECT_NE(AcGiWorldDraw::cast(&wd), nullptr);
    TestDrawable d;
    EXPECT_TRUE(d.isKindOf(AcGiDrawable::desc()));
}
