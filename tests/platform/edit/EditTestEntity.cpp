// The test entity, its grip callbacks and the two-stage jig.
#include "EditTestEntity.h"

#include <cstdio>

#include "AcEdHost.h"

// Lets tests drive the editor with a recording entity and jig whose callbacks append text to the
// one list behind editLog, so the order of calls can be checked with compareSequences. An
// EditDrawing must be built first: it makes a database current and resets the log and the two
// adjustable answers, and its add then puts entities into model space. Grips from subGetGripPoints
// carry callbacks and a named app data pointer, and subMoveGripPointsAt uses that name to decide
// whether A moves. In the jig, sampler stores the input and update copies it to the entity
// according to stage, which the jig itself does not change.
ACRX_DXF_DEFINE_MEMBERS(EditTestEntity, AcDbEntity, 31, 125, 0, EDIT_TEST_ENTITY, EDITTEST)

namespace {
// The constructor of the file-scope object runs during static initialization, so the class is
// registered before a test body creates an entity.
struct Classes {
    Classes() { EditTestEntity::rxInit(); }
} classes;

// Z is dropped: (1, 2, 5) gives "1,2".
std::string pointText(const AcGePoint3d& p) { return editNumber(p.x) + "," + editNumber(p.y); }

const char* statusName(AcDbGripOperations::GripStatus s) {
    switch (s) {
        case AcDbGripOperations::kGripStart:
            return "kGripStart";
        case AcDbGripOperations::kGripEnd:
            return "kGripEnd";
        case AcDbGripOperations::kGripAbort:
            return "kGripAbort";
        default:
            return "other";
    }
}

// App data is an untyped pointer, so the cast holds only while grips store an EditGripApp there. A
// null grip or null app data gives "none".
std::string appName(AcDbGripData* g) {
    auto* app = static_cast<EditGripApp*>(g ? g->appData() : nullptr);
    return app ? app->name : "none";
}

// Opens the entity for write only to log whether that is possible at this moment, for example
// "status(gripA,kGripStart,opened)". It must be closed again, or later opens would find it in use.
void gripOpStatus(AcDbGripData* g, const AcDbObjectId& id, AcDbGripOperations::GripStatus s) {
    EditTestEntity* ent = nullptr;
    const Acad::ErrorStatus es = acdbOpenObject(ent, id, AcDb::kForWrite);
    editLog().push_back(std::string("status(") + appName(g) + "," + statusName(s) +
                        (es == Acad::eOk ? ",opened" : ",not opened") + ")");
    if (ent) ent->close();
}

AcDbGripOperations::ReturnValue hotGrip(AcDbGripData* g, const AcDbObjectId& id, int) {
    EditTestEntity* ent = nullptr;
    const Acad::ErrorStatus es = acdbOpenObject(ent, id, AcDb::kForWrite);
    editLog().push_back("hot(" + appName(g) + (es == Acad::eOk ? ",opened" : ",not opened") + ")");
    if (es == Acad::eOk) {
        // Comes before the change so that the old state can be recorded for undo.
        ent->assertWriteEnabled();
        ++ent->clicks;
        ent->recordGraphicsModified(true);
        ent->close();
    }
    // Read at the time of the click, and returned even when the open failed.
    return editHotAnswer();
}

bool gripDraw(AcDbGripData* g, AcGiWorldDraw* wd, const AcDbObjectId&,
              AcDbGripOperations::DrawType type, AcGePoint3d* image, double size) {
    editLog().push_back("draw(" + appName(g) + "," + std::to_string(static_cast<int>(type)) + "," +
                        (image ? pointText(*image) : std::string("null")) + "," + editNumber(size) +
                        ")");
    // The circle is centred on the grip's own point, not on the image point, which may be null and
    // is only logged.
    wd->geometry().circle(g->gripPoint(), size, AcGeVector3d(0, 0, 1));
    return type != AcDbGripOperations::kHoverGrip;  // hover: the editor's square as well
}
}  // namespace

// A function-local static is built on first use, so it does not depend on initialization order
// between files. The reference lets callers append to and clear the same list.
std::vector<std::string>& editLog() {
    static std::vector<std::string> log;
    return log;
}

std::vector<int>& editUnfiledSeen() {
    static std::vector<int> seen;
    return seen;
}

// Returned by reference so that a test can assign to the call; the value stays until the next
// EditDrawing resets it.
AcDbGripOperations::ReturnValue& editHotAnswer() {
    static AcDbGripOperations::ReturnValue answer = AcDbGripOperations::eGripHotToWarm;
    return answer;
}

Acad::ErrorStatus& editMoveAnswer() {
    static Acad::ErrorStatus answer = Acad::eOk;
    return answer;
}

// %g keeps six significant digits and drops trailing zeros, so 3.0 logs as "3" and 1234567 as
// "1.23457e+06". Expected log text has to be written in that form.
std::string editNumber(double v) {
    char buf[32];
    snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

EditTestEntity::EditTestEntity() = default;
EditTestEntity::~EditTestEntity() = default;

// The base class data goes first, then a, b and clicks; dwgInFields must read the same types in
// the same order, or every later value shifts.
Acad::ErrorStatus EditTestEntity::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writePoint3d(a);
    filer->writePoint3d(b);
    filer->writeInt32(clicks);
    return filer->filerStatus();
}

Acad::ErrorStatus EditTestEntity::dwgInFields(AcDbDwgFiler* filer) {
    assertWriteEnabled();
    Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    // Starts at 0 so that clicks gets a defined value even if the read delivers nothing.
    Adesk::Int32 n = 0;
    filer->readPoint3d(&a);
    filer->readPoint3d(&b);
    filer->readInt32(&n);
    clicks = n;
    return filer->filerStatus();
}

Adesk::Boolean EditTestEntity::subWorldDraw(AcGiWorldDraw* wd) {
    AcGePoint3d pts[2] = {a, b};
    wd->geometry().polyline(2, pts);
    // At rest a mark at A as well, so that a drag image drawn as at rest shows.
    if (!wd->isDragging()) wd->geometry().circle(a, 0.5, AcGeVector3d(0, 0, 1));
    // True tells the graphics system that the drawing is complete, with no per-viewport pass
    // needed.
    return Adesk::kTrue;
}

Acad::ErrorStatus EditTestEntity::subGetGeomExtents(AcDbExtents& extents) const {
    // Resets to the invalid box first, so whatever the caller passed in is not merged with A and
    // B.
    extents = AcDbExtents();
    extents.addPoint(a);
    extents.addPoint(b);
    return Acad::eOk;
}

Acad::ErrorStatus EditTestEntity::subGetGripPoints(AcDbGripDataPtrArray& grips, const double,
                                                   const int, const AcGeVector3d&,
                                                   const int) const {
    assertReadEnabled();
    // Static because the grips keep only the address, which comes back in later callbacks after
    // this call has returned.
    static EditGripApp dragged{"gripA"}, clicked{"gripB"};
    auto* ga = new AcDbGripData();
    ga->setGripPoint(a);
    ga->setAppData(&dragged);
    ga->setGripOpStatFunc(gripOpStatus);
    ga->setWorldDraw(gripDraw);
    grips.append(ga);
    auto* gb = new AcDbGripData();
    gb->setGripPoint(b);
    gb->setAppData(&clicked);
    gb->setHotGripFunc(hotGrip);
    gb->disableRubberBandLine(true);
    gb->disableModeKeywords(true);
    grips.append(gb);
    return Acad::eOk;
}

// Only the first app data entry is consulted; an empty array logs "none" and moves nothing. A null
// object id marks a copy outside the database, which always answers eOk. The log is written before
// the move, so A at (1, 2) moved by (3, 0) logs "from 1,2,by 3,0" and ends at (4, 2).
Acad::ErrorStatus EditTestEntity::subMoveGripPointsAt(const AcDbVoidPtrArray& appData,
                                                      const AcGeVector3d& offset, const int) {
    assertWriteEnabled();
    auto* app = static_cast<EditGripApp*>(appData.length() > 0 ? appData[0] : nullptr);
    editLog().push_back(std::string("move(") + (objectId().isNull() ? "copy" : "entity") + "," +
                        (app ? app->name : "none") + ",from " + pointText(a) + ",by " +
                        editNumber(offset.x) + "," + editNumber(offset.y) + ")");
    editUnfiledSeen().push_back(unfiled);
    // Grip B is logged like grip A but leaves the geometry as it was.
    if (app && app->name == "gripA") a += offset;
    return objectId().isNull() ? Acad::eOk : editMoveAnswer();
}

void EditTestEntity::subGripStatus(const AcDb::GripStat status) {
    editLog().push_back("gripStatus(" + std::to_string(static_cast<int>(status)) + ")");
}

AcEdJig::DragStatus EditTestJig::sampler() {
    DragStatus st;
    if (stage == 0) {
        // Works on a local so that a cancelled or otherwise unsuccessful sample leaves the stored
        // point unchanged, although the log shows p.
        AcGePoint3d p = point;
        st = acquirePoint(p);
        if (st == kNormal || st == kNoChange) point = p;
        editLog().push_back("sampler(point " + pointText(p) + ")=" + std::to_string(st));
    } else {
        // The distance is measured from point, so stage 0 has to have set it.
        st = acquireDist(dist, point);
        editLog().push_back("sampler(dist " + editNumber(dist) + ")=" + std::to_string(st));
    }
    return st;
}

// Stage 0 puts both ends on the point, since no length is known yet. Stage 1 moves only B: point
// (2, 3) and dist 5 give B (7, 3).
Adesk::Boolean EditTestJig::update() {
    if (stage == 0) {
        m_ent->a = point;
        m_ent->b = point;
    } else {
        m_ent->b = point + AcGeVector3d(dist, 0, 0);
    }
    editLog().push_back("update(" + std::to_string(stage) + ")");
    return Adesk::kTrue;
}

AcDbDimDataPtrArray* EditTestJig::dimData(const double) {
    editLog().push_back("dimData");
    return nullptr;
}

EditDrawing::EditDrawing() : m_db(new AcDbDatabase(true, true)) {
    acedHostSetOutputSink([](const std::string&) {});
    acedHostActivateDocument(m_db, L"Edit.dwg");
    acedHostSetPickFirst({});
    acedHostSetView(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 1000, 0));
    // Cleared after the activation above, so entries made during setup do not reach the test's
    // sequence.
    editLog().clear();
    editUnfiledSeen().clear();
    editHotAnswer() = AcDbGripOperations::eGripHotToWarm;
    editMoveAnswer() = Acad::eOk;
}

EditDrawing::~EditDrawing() {
    // The selection and the document go first, because both refer to the database deleted last.
    acedHostSetPickFirst({});
    acedHostCloseDocument(m_db);
    delete m_db;
}

AcDbObjectId EditDrawing::add(const AcGePoint3d& a, const AcGePoint3d& b) {
    auto* e = new EditTestEntity;
    e->a = a;
    e->b = b;
    AcDbBlockTableRecord* ms = nullptr;
    AcDbObjectId id;
    if (acdbOpenObject(ms, m_db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) return id;
    // From success on, the database owns the entity, so it is closed below; after a refusal it
    // still belongs to this function and is deleted.
    const Acad::ErrorStatus es = ms->appendAcDbEntity(id, e);
    ms->close();
    if (es != Acad::eOk) {
        delete e;
        return AcDbObjectId();
    }
    e->close();
    return id;
}

// An empty result means equal. Rows are paired by index without realignment, so one missing call
// marks the rows after it too wherever neighbours differ; "-" fills the shorter side.
std::string compareSequences(const std::vector<std::string>& expected,
                             const std::vector<std::string>& actual) {
    if (expected == actual) return {};
    std::string out = "sequences differ (expected | actual):\n";
    const size_t n = std::max(expected.size(), actual.size());
    for (size_t i = 0; i < n; ++i) {
        const std::string e = i < expected.size() ? expected[i] : "-";
        const std::string a = i < actual.size() ? actual[i] : "-";
        // Pads expected text to 40 columns, so 12 characters get 28 spaces; longer text still gets
        // one.
        out += (e == a ? "   " : "** ") + e + std::string(e.size() < 40 ? 40 - e.size() : 1, ' ') +
               "| " + a + "\n";
    }
    return out;
}
