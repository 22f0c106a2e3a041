// The entity of the editor interaction tests: a segment A-B (with a mark at A unless dragged)
// with two grips (a dragged one with status and drawing callbacks, a clicked one whose
// callback opens the entity for write), and a two-stage jig that places it; both log their
// calls into one sequence.
#pragma once
#include <string>
#include <vector>

#include "arx.h"

// The calls made so far, as "name(details)".
std::vector<std::string>& editLog();
// The `unfiled` value of every entity or copy told to move a grip, in order.
std::vector<int>& editUnfiledSeen();
// What the click action of the second grip answers (eGripHotToWarm unless a test says).
AcDbGripOperations::ReturnValue& editHotAnswer();
// What the entity's grip move answers (eOk unless a test says); a refusing move changes A
// before it answers.
Acad::ErrorStatus& editMoveAnswer();
std::string editNumber(double v);

struct EditGripApp {
    std::string name;
};

class EditTestEntity : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(EditTestEntity);
    EditTestEntity();
    ~EditTestEntity() override;

    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;

    AcGePoint3d a, b;
    int clicks = 0;   // filed, so that a click's change shows on the entity in the drawing
    int unfiled = 0;  // not filed: a copy made through a filer starts without it

protected:
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* wd) override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus subGetGripPoints(AcDbGripDataPtrArray& grips, const double curViewUnitSize,
                                       const int gripSize, const AcGeVector3d& curViewDir,
                                       const int bitflags) const override;
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbVoidPtrArray& gripAppData,
                                          const AcGeVector3d& offset, const int bitflags) override;
    void subGripStatus(const AcDb::GripStat status) override;
};

// Stage 0 acquires A (a point), stage 1 the length of A-B (a distance from A, along +X).
class EditTestJig : public AcEdJig {
public:
    explicit EditTestJig(EditTestEntity* ent) : m_ent(ent) {}
    int stage = 0;
    AcGePoint3d point;
    double dist = 0;

    DragStatus sampler() override;
    Adesk::Boolean update() override;
    AcDbEntity* entity() const override { return m_ent; }
    AcDbDimDataPtrArray* dimData(const double dimScale) override;

private:
    EditTestEntity* m_ent;
};

// A drawing made current for one test, with the entity class registered and output kept
// out of the test log.
class EditDrawing {
public:
    EditDrawing();
    ~EditDrawing();
    AcDbDatabase* db() const { return m_db; }
    // Appends an entity A-B to model space (closed again).
    AcDbObjectId add(const AcGePoint3d& a, const AcGePoint3d& b);

private:
    AcDbDatabase* m_db;
};

// Prints expected beside actual when two sequences differ.
std::string compareSequences(const std::vector<std::string>& expected,
                             const std::vector<std::string>& actual);
#define EXPECT_SEQUENCE(expected, actual)                                  \
    do {                                                                   \
        const std::string diff__ = compareSequences((expected), (actual)); \
        EXPECT_TRUE(diff__.empty()) << diff__;                             \
    } while (0)
