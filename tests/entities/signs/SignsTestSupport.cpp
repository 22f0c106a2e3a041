// Helpers of the sign-entity tests.
#include "SignsTestSupport.h"

#include <cmath>
#include <sstream>

#include "BlockLoader.h"
#include "ClassTable.h"
#include "SettingsKeys.h"
#include "SettingsStore.h"

namespace {
struct Registration {
    Registration() { registerCustomClasses(); }
} registration;

// Document defaults as the shipped file has them, for plans at 1 : 1000.
const char kDefaults[] =
    "VERSION_NUMBER=7\r\nDOC_CURRENT_SCALE=1000\r\nDOC_EXISTING_TABLE_D=0.004\r\n"
    "DOC_PLANNED_TABLE_D=0.005\r\nDOC_EXISTING_LAMP_D=0.003\r\nDOC_PLANNED_LAMP_D=0.002\r\n"
    "DOC_BLOCK_DEFAULT_TYPE=1\r\nDOC_USE_OTHER_COLOR_TABLES=0\r\n"
    "DOC_USE_GRAYSCALE_TABLES=0\r\nDOC_USE_WHITESCALE_TABLES=0\r\n";

AcDbPolyline* rectangle(double x0, double y0, double x1, double y1) {
    auto* p = new AcDbPolyline();
    EXPECT_EQ(Acad::eOk, p->addVertexAt(0, AcGePoint2d(x0, y0)));
    EXPECT_EQ(Acad::eOk, p->addVertexAt(1, AcGePoint2d(x1, y0)));
    EXPECT_EQ(Acad::eOk, p->addVertexAt(2, AcGePoint2d(x1, y1)));
    EXPECT_EQ(Acad::eOk, p->addVertexAt(3, AcGePoint2d(x0, y1)));
    p->setClosed(true);
    return p;
}
}  // namespace

std::wstring winePath(const char* unixPath) {
    std::wstring path = L"Z:";
    for (const char* c = unixPath; *c; ++c)
        path += *c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(*c));
    return path;
}

std::wstring libraryFolder(const wchar_t* sub) {
    return winePath(MV_SOURCE_DIR "/examples/library/") + sub;
}

::testing::AssertionResult pointNear(const AcGePoint3d& e, const AcGePoint3d& a, double tol) {
    if (std::fabs(e.x - a.x) <= tol && std::fabs(e.y - a.y) <= tol && std::fabs(e.z - a.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "expected (" << e.x << ", " << e.y << ", " << e.z << ") but got (" << a.x << ", "
           << a.y << ", " << a.z << ")";
}

::testing::AssertionResult vectorNear(const AcGeVector3d& e, const AcGeVector3d& a, double tol) {
    return pointNear(AcGePoint3d(e.x, e.y, e.z), AcGePoint3d(a.x, a.y, a.z), tol);
}

std::vector<AcDbFilerItem> filedItems(const AcDbObject* object, AcDb::FilerType type) {
    AcDbMemoryFiler filer(type);
    EXPECT_EQ(Acad::eOk, object->dwgOutFields(&filer));
    return filer.items();
}

Acad::ErrorStatus readItems(AcDbObject* object, std::vector<AcDbFilerItem> items,
                            AcDb::FilerType type, size_t* consumed) {
    AcDbMemoryFiler filer(std::move(items), type);
    const Acad::ErrorStatus es = object->dwgInFields(&filer);
    if (consumed) *consumed = filer.position();
    return es;
}

std::string compareItems(const std::vector<AcDbFilerItem>& a, const std::vector<AcDbFilerItem>& b,
                         CompareIds ids) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const AcDbFilerItem& x = a[i];
        const AcDbFilerItem& y = b[i];
        const bool same =
            x.type == y.type && x.integer == y.integer && std::fabs(x.real[0] - y.real[0]) < 1e-9 &&
            std::fabs(x.real[1] - y.real[1]) < 1e-9 && std::fabs(x.real[2] - y.real[2]) < 1e-9 &&
            x.text == y.text && x.bytes == y.bytes &&
            (ids == kIdsByHandle ? x.id.handle() == y.id.handle() : x.id == y.id);
        if (!same) {
            std::ostringstream s;
            s << "item " << i << " differs (type " << AcDbFilerItem::typeName(x.type) << " / "
              << AcDbFilerItem::typeName(y.type) << ")";
            return s.str();
        }
    }
    if (a.size() != b.size()) {
        std::ostringstream s;
        s << "item counts differ: " << a.size() << " and " << b.size();
        return s.str();
    }
    return "";
}

AcDbFilerItem item(AcDbFilerItem::Type type) {
    AcDbFilerItem it;
    it.type = type;
    return it;
}
AcDbFilerItem uint32Item(Adesk::UInt32 v) {
    AcDbFilerItem it = item(AcDbFilerItem::kUInt32);
    it.integer = v;
    return it;
}
AcDbFilerItem int16Item(Adesk::Int16 v) {
    AcDbFilerItem it = item(AcDbFilerItem::kInt16);
    it.integer = v;
    return it;
}
AcDbFilerItem int32Item(Adesk::Int32 v) {
    AcDbFilerItem it = item(AcDbFilerItem::kInt32);
    it.integer = v;
    return it;
}
AcDbFilerItem uint16Item(Adesk::UInt16 v) {
    AcDbFilerItem it = item(AcDbFilerItem::kUInt16);
    it.integer = v;
    return it;
}
AcDbFilerItem boolItem(bool v) {
    AcDbFilerItem it = item(AcDbFilerItem::kBool);
    it.integer = v ? 1 : 0;
    return it;
}
AcDbFilerItem doubleItem(double v) {
    AcDbFilerItem it = item(AcDbFilerItem::kDouble);
    it.real[0] = v;
    return it;
}
AcDbFilerItem stringItem(const wchar_t* v) {
    AcDbFilerItem it = item(AcDbFilerItem::kString);
    it.text = v;
    return it;
}
AcDbFilerItem pointItem(AcDbFilerItem::Type type, const AcGePoint3d& v) {
    AcDbFilerItem it = item(type);
    it.real[0] = v.x;
    it.real[1] = v.y;
    it.real[2] = v.z;
    return it;
}
AcDbFilerItem idItem(AcDbObjectId id) {
    AcDbFilerItem it = item(AcDbFilerItem::kHardPointerId);
    it.id = id;
    return it;
}

std::vector<AcDbFilerItem> handBlockRecord(const HandBlockRecord& r) {
    AcDbBlockReference reference(r.position, r.block);
    EXPECT_EQ(Acad::eOk, reference.setRotation(r.rotation));
    // A hand-made record may hold a scale that the reference refuses: it files its own then.
    (void)reference.setScaleFactors(AcGeScale3d(r.scale, r.scale, r.scale));
    AcGeVector3d up = AcGeVector3d::kYAxis;
    up.rotateBy(r.rotation, AcGeVector3d::kZAxis);
    up *= r.direction;
    const AcGePoint3d top = r.position + up * r.height;

    std::vector<AcDbFilerItem> out;
    for (int i = 0; i < kTrfcBlockRecordCount; ++i) {
        const TrfcRecordField& f = kTrfcBlockRecord[i];
        if (f.since > r.version || (r.version == 0 && i > 0)) continue;
        const std::wstring name = f.name;
        if (f.repeated) continue;  // written with their count below
        if (name == L"version") out.push_back(uint32Item(r.version));
        if (name == L"block reference") {
            const std::vector<AcDbFilerItem> own = filedItems(&reference);
            out.insert(out.end(), own.begin(), own.end());
        }
        if (name == L"position") out.push_back(pointItem(f.type, r.position));
        if (name == L"rotation") out.push_back(doubleItem(r.rotation));
        if (name == L"scale factors")
            out.push_back(pointItem(f.type, AcGePoint3d(r.scale, r.scale, r.scale)));
        if (name == L"block key") out.push_back(stringItem(L"Test_B.dwg"));
        if (name == L"library path") out.push_back(stringItem(L"Test\\B.dwg"));
        if (name == L"stamp") out.push_back(stringItem(L"1234 26/12/27 10:00:00"));
        if (name == L"width") out.push_back(doubleItem(r.width));
        if (name == L"height") out.push_back(doubleItem(r.height));
        if (name == L"unique scale") out.push_back(doubleItem(r.uniqueScale));
        if (name == L"direction") out.push_back(int16Item(r.direction));
        if (name == L"up vector") out.push_back(pointItem(f.type, AcGePoint3d(up.x, up.y, up.z)));
        if (name == L"top point") out.push_back(pointItem(f.type, top));
        if (name == L"user parameter count") {
            out.push_back(int32Item(static_cast<Adesk::Int32>(r.params.size())));
            for (const auto& p : r.params) {
                out.push_back(stringItem(p.first.c_str()));
                out.push_back(stringItem(p.second.c_str()));
            }
        }
        if (name == L"attribute count") {
            out.push_back(int32Item(static_cast<Adesk::Int32>(r.attributes.size())));
            for (const auto& a : r.attributes) {
                out.push_back(idItem(a.first));
                out.push_back(stringItem(a.second.c_str()));
            }
        }
        if (name == L"external id") out.push_back(uint32Item(r.externalId));
    }
    return out;
}

void SignsTest::SetUp() {
    m_previous = acdbHostApplicationServices()->workingDatabase();
    db = new AcDbDatabase(true, false);
    acdbHostApplicationServices()->setWorkingDatabase(db);
    ASSERT_TRUE(writeBytes(folder.file(L"defaults.ini"), kDefaults));
    ASSERT_TRUE(loadDefaults(folder.file(L"defaults.ini")));
    setSetting(APP_SYMBOL_BASE_PATH, libraryFolder(L"Szimb\u00f3lumok").c_str());
}

void SignsTest::TearDown() {
    acdbHostApplicationServices()->setWorkingDatabase(m_previous);
    delete db;
}

AcDbObjectId SignsTest::makeBlock(const ACHAR* name, const std::vector<AcDbEntity*>& entities) {
    AcDbBlockTable* table = nullptr;
    EXPECT_EQ(Acad::eOk, db->getBlockTable(table, AcDb::kForWrite));
    auto* record = new AcDbBlockTableRecord();
    // A test may build the same block more than once.
    static int serial = 0;
    EXPECT_EQ(Acad::eOk,
              record->setName((std::wstring(name) + L"_" + std::to_wstring(++serial)).c_str()));
    AcDbObjectId id;
    EXPECT_EQ(Acad::eOk, table->add(id, record));
    table->close();
    for (AcDbEntity* ent : entities) {
        EXPECT_EQ(Acad::eOk, record->appendAcDbEntity(ent));
        ent->close();
    }
    record->close();
    return id;
}

S_BLOCK_DESCRIPTOR SignsTest::descriptorOf(AcDbObjectId block, const wchar_t* path) {
    S_BLOCK_DESCRIPTOR d;
    d.libraryPath = path;
    d.blockKey = path;
    d.blockKey.Replace(L'\\', L'_');
    d.sourceStamp = L"1234 26/12/27 10:00:00";
    d.blockId = block;
    return d;
}

AcDbObjectId SignsTest::uprightBlock() {
    auto* name = new AcDbAttributeDefinition(AcGePoint3d(0, 1, 0), L"Alpha", L"NAME", L"N?");
    EXPECT_EQ(Acad::eOk, name->setHeight(0.5));
    auto* code = new AcDbAttributeDefinition(AcGePoint3d(0, 2, 0), L"T03", L"CODE", L"C?");
    EXPECT_EQ(Acad::eOk, code->setInvisible(true));
    auto* lower = new AcDbAttributeDefinition(AcGePoint3d(0, 3, 0), L"beta", L"name", L"n?");
    EXPECT_EQ(Acad::eOk, lower->setHeight(0.5));
    auto* rim = rectangle(-1, 0, 1, 4);
    rim->setColorIndex(1);
    return makeBlock(L"UPRIGHT", {rim, name, code, lower});
}

AcDbObjectId SignsTest::hangingBlock() {
    return makeBlock(L"HANGING", {rectangle(-0.5, -2, 0.5, 0)});
}

S_BLOCK_DESCRIPTOR SignsTest::libraryBlock(const wchar_t* base, const wchar_t* path) {
    S_BLOCK_DESCRIPTOR d = loadBlockDefinition(libraryFolder(base).c_str(), path);
    EXPECT_FALSE(d.blockId.isNull()) << "library block not loaded";
    return d;
}
