// Helpers of the sign-entity tests.
#include "SignsTestSupport.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "AcEdHost.h"
#include "BlockLoader.h"
#include "ClassTable.h"
#include "EditDriver.h"
#include "GripRecord.h"
#include "SettingsKeys.h"
#include "SettingsStore.h"

namespace {
// Gives the sign tests a drawing to work in and turns objects into lists of filer items that can
// be compared, damaged or read back. A namespace-scope object registers the custom classes at
// program start, before a test body runs. SetUp makes a new database the working one and loads the
// document defaults; makeBlock and appendToModelSpace hand entities over to a database, and
// TearDown puts the previous one back. filedItems and handBlockRecord produce item lists,
// readItems feeds them to an object, and compareItems finds the first difference. Outside SetUp a
// failed check is reported without ending the test.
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
    // Four vertices give only three sides; closing the polyline adds the one from (x0, y1) back to
    // (x0, y0).
    p->setClosed(true);
    return p;
}
}  // namespace

std::wstring winePath(const char* unixPath) {
    std::wstring path = L"Z:";
    // "/tmp/a" becomes "Z:\tmp\a". The cast through unsigned char keeps a byte of 0x80 or more in
    // the range 0x80 to 0xFF, where a signed char would widen to a negative value.
    for (const char* c = unixPath; *c; ++c)
        path += *c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(*c));
    return path;
}

std::wstring libraryFolder(const wchar_t* sub) {
    // The slash that ends the literal comes out as a backslash, so sub is joined without a
    // separator. sub itself is not converted and has to use backslashes already.
    return winePath(MV_SOURCE_DIR "/examples/library/") + sub;
}

::testing::AssertionResult pointNear(const AcGePoint3d& e, const AcGePoint3d& a, double tol) {
    // The tolerance holds for each axis by itself, limit included, and is not a distance. A NaN
    // coordinate fails every comparison and so ends in the failure below.
    if (std::fabs(e.x - a.x) <= tol && std::fabs(e.y - a.y) <= tol && std::fabs(e.z - a.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "expected (" << e.x << ", " << e.y << ", " << e.z << ") but got (" << a.x << ", "
           << a.y << ", " << a.z << ")";
}

::testing::AssertionResult vectorNear(const AcGeVector3d& e, const AcGeVector3d& a, double tol) {
    // The components are compared as they are, so two parallel vectors of different length are not
    // near each other.
    return pointNear(AcGePoint3d(e.x, e.y, e.z), AcGePoint3d(a.x, a.y, a.z), tol);
}

std::vector<AcDbFilerItem> filedItems(const AcDbObject* object, AcDb::FilerType type) {
    AcDbMemoryFiler filer(type);
    // A failed write is reported, yet the items written up to then are still returned.
    EXPECT_EQ(Acad::eOk, object->dwgOutFields(&filer));
    return filer.items();
}

Acad::ErrorStatus readItems(AcDbObject* object, std::vector<AcDbFilerItem> items,
                            AcDb::FilerType type, size_t* consumed) {
    AcDbMemoryFiler filer(std::move(items), type);
    const Acad::ErrorStatus es = object->dwgInFields(&filer);
    // The position is taken whatever the status, so a test can see how far a refused record was
    // read.
    if (consumed) *consumed = filer.position();
    return es;
}

std::string compareItems(const std::vector<AcDbFilerItem>& a, const std::vector<AcDbFilerItem>& b,
                         CompareIds ids) {
    // Only the common length is walked at first, so a differing item is reported ahead of a
    // differing count. Lists of 5 and 7 items that part at item 2 give "item 2 differs"; the
    // counts are named only when the first 5 agree.
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const AcDbFilerItem& x = a[i];
        const AcDbFilerItem& y = b[i];
        // Every value field is compared whatever the item's type, so fields that the type does not
        // use must agree too. Reals may differ by less than 1e-9, an absolute limit. Ids belong to
        // one database, while handles are kept in the file, hence the choice for drawings that
        // were saved and reread.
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

std::string itemsText(const std::vector<AcDbFilerItem>& items) {
    std::ostringstream s;
    for (const AcDbFilerItem& it : items) {
        char reals[128];
        // 17 significant digits are enough to tell any two finite doubles apart. A number takes at
        // most 24 characters, so three with their spaces need 74 and fit the buffer.
        std::snprintf(reals, sizeof reals, "%.17g %.17g %.17g", it.real[0], it.real[1], it.real[2]);
        s << static_cast<int>(it.type) << " " << it.integer << " " << reals << " [";
        for (wchar_t c : it.text) {
            if (c >= 32 && c < 127) {
                s << static_cast<char>(c);
            } else {
                char code[16];
                std::snprintf(code, sizeof code, "\\u%04X", static_cast<unsigned>(c));
                s << code;
            }
        }
        // Binary data counts by its size only, not by its content. std::dec has to follow the
        // handle because std::hex stays set on the stream; without it an integer of 16 in the next
        // item would be printed as 10.
        s << "] " << it.bytes.size() << " #" << std::hex << it.id.handle().value() << std::dec
          << "\n";
    }
    return s.str();
}

std::string fixtureText(const char* name) {
    // Binary mode keeps line ends as they are in the file; text mode would turn \r\n into \n on
    // Windows and upset a comparison byte by byte.
    std::FILE* f =
        std::fopen((std::string(MV_SOURCE_DIR "/tests/entities/signs/") + name).c_str(), "rb");
    if (f == nullptr) return "";
    std::string text;
    char buffer[4096];
    // The last block is usually shorter than the buffer, so only the n bytes read are appended.
    // Zero ends the loop, at the end of the file as well as on a read error.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    std::fclose(f);
    return text;
}

// The typed builders below start from this and fill the one field their type uses; integers of
// every width and bools share the integer field.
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
// The type is a parameter because points and vectors are filed in the same three reals and differ
// in nothing but their type.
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

namespace {
// A block holding exactly the values of a hand-made record, however they fit together.
class HandBlock : public TrfcBlock {
public:
    // The derived class can set the protected members directly, so width, height and scale are
    // stored as given and need not agree with each other or with the block.
    explicit HandBlock(const HandBlockRecord& r) {
        EXPECT_EQ(Acad::eOk, m_blockRef.setBlockTableRecord(r.block));
        EXPECT_EQ(Acad::eOk, m_blockRef.setPosition(r.position));
        EXPECT_EQ(Acad::eOk, m_blockRef.setRotation(r.rotation));
        EXPECT_EQ(Acad::eOk, m_blockRef.setScaleFactors(AcGeScale3d(r.scale, r.scale, r.scale)));
        m_descriptor.blockKey = L"Test_B.dwg";
        m_descriptor.libraryPath = L"Test\\B.dwg";
        m_descriptor.sourceStamp = L"1234 26/12/27 10:00:00";
        m_width = r.width;
        m_height = r.height;
        m_uniqueScale = r.uniqueScale;
        m_direction = r.direction;
        // The Y axis is turned by the rotation and then flipped by the direction. With the
        // record's defaults, 0.5 and -1, it is about (0.479, -0.878), and the top point is (1, 2)
        // + 6 times that, about (3.877, -3.265).
        m_upVector = AcGeVector3d::kYAxis;
        m_upVector.rotateBy(r.rotation, AcGeVector3d::kZAxis);
        m_upVector *= r.direction;
        m_topPoint = r.position + m_upVector * r.height;
        for (const auto& p : r.params) m_userParams[CString(p.first.c_str())] = p.second.c_str();
        // The two lists run in parallel: entry i of the definition ids belongs to attribute i, so
        // both have to grow in the same pass.
        for (const auto& a : r.attributes) {
            auto* attribute = new AcDbAttribute();
            EXPECT_EQ(Acad::eOk, attribute->setTextString(a.second.c_str()));
            m_attributes.push_back(attribute);
            m_attributeDefIds.push_back(a.first);
        }
        m_externalId = r.externalId;
    }
};
}  // namespace

std::vector<AcDbFilerItem> handBlockRecord(const HandBlockRecord& r) {
    const HandBlock block(r);
    AcDbMemoryFiler filer(AcDb::kFileFiler);
    // Only the TrfcBlock part is written, straight from its declaration, so the items start
    // without the entity fields that dwgOutFields of an entity would put first.
    EXPECT_EQ(Acad::eOk,
              trfcWritePart<TrfcBlock>(TrfcBlock::recordPart(), block, &filer, r.version));
    return filer.items();
}

void SignsTest::SetUp() {
    // The previous database and the new one are both stored before the first ASSERT. When an
    // ASSERT fails here, the test body is skipped but TearDown still runs and needs both.
    m_previous = acdbHostApplicationServices()->workingDatabase();
    db = new AcDbDatabase(true, false);
    acdbHostApplicationServices()->setWorkingDatabase(db);
    ASSERT_TRUE(writeBytes(folder.file(L"defaults.ini"), kDefaults));
    ASSERT_TRUE(loadDefaults(folder.file(L"defaults.ini")));
    setSetting(APP_SYMBOL_BASE_PATH, libraryFolder(L"Szimb\u00f3lumok").c_str());
}

void SignsTest::TearDown() {
    // The working database is switched back before the delete, so that the host is not left
    // pointing at a deleted drawing.
    acdbHostApplicationServices()->setWorkingDatabase(m_previous);
    delete db;
}

AcDbObjectId SignsTest::makeBlock(const ACHAR* name, const std::vector<AcDbEntity*>& entities) {
    AcDbBlockTable* table = nullptr;
    EXPECT_EQ(Acad::eOk, db->getBlockTable(table, AcDb::kForWrite));
    auto* record = new AcDbBlockTableRecord();
    // A test may build the same block more than once.
    static int serial = 0;
    // The counter is shared by all tests of the process, so names depend on what ran before:
    // UPRIGHT_1, then HANGING_2. Find a block by the returned id, not by its name.
    EXPECT_EQ(Acad::eOk,
              record->setName((std::wstring(name) + L"_" + std::to_wstring(++serial)).c_str()));
    AcDbObjectId id;
    // The record must be in the table before entities are appended to it, since they become part
    // of the drawing through their owner.
    EXPECT_EQ(Acad::eOk, table->add(id, record));
    table->close();
    for (AcDbEntity* ent : entities) {
        EXPECT_EQ(Acad::eOk, record->appendAcDbEntity(ent));
        // The database owns the entity from here on; the caller must neither delete it nor use the
        // pointer again without opening it.
        ent->close();
    }
    record->close();
    return id;
}

S_BLOCK_DESCRIPTOR SignsTest::descriptorOf(AcDbObjectId block, const wchar_t* path) {
    S_BLOCK_DESCRIPTOR d;
    d.libraryPath = path;
    d.blockKey = path;
    // The key is the path with its backslashes replaced: Test\B.dwg gives Test_B.dwg, the same
    // pair that HandBlock uses.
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
    // This tag differs from NAME in case alone, so a lookup that ignores case finds two candidates
    // in this block.
    auto* lower = new AcDbAttributeDefinition(AcGePoint3d(0, 3, 0), L"beta", L"name", L"n?");
    EXPECT_EQ(Acad::eOk, lower->setHeight(0.5));
    auto* rim = rectangle(-1, 0, 1, 4);
    rim->setColorIndex(1);
    return makeBlock(L"UPRIGHT", {rim, name, code, lower});
}

AcDbObjectId SignsTest::hangingBlock() {
    return makeBlock(L"HANGING", {rectangle(-0.5, -2, 0.5, 0)});
}

std::vector<AcDbObjectId> SignsTest::saveAndReopen(const wchar_t* name, AcDbDatabase& into) {
    const std::wstring path = folder.file(name);
    EXPECT_EQ(Acad::eOk, db->saveAs(path.c_str()));
    // The target must have been constructed without a default drawing, as readDwgFile fills an
    // empty database.
    EXPECT_EQ(Acad::eOk, into.readDwgFile(path.c_str()));
    AcDbBlockTableRecord* space = nullptr;
    if (acdbOpenObject(space, into.modelSpaceId(), AcDb::kForRead) != Acad::eOk) {
        ADD_FAILURE() << "model space of the drawing read back does not open";
        return {};
    }
    // The ids are a copy and outlive the closed record, but they are good only as long as the
    // database they point into.
    const std::vector<AcDbObjectId> ids = space->entityIds();
    space->close();
    return ids;
}

void SignsTest::writePicture(const std::vector<AcGiRecord>& records, const wchar_t* name) {
    const std::wstring dir = winePath(MV_PICTURE_DIR);
    // The result is ignored because the folder may exist already. Only the last level is created,
    // so its parent has to be there.
    CreateDirectoryW(dir.c_str(), nullptr);
    const std::wstring path = dir + L"\\" + name;
    AcGiSvgOptions options;
    options.background = 0x303030;
    EXPECT_EQ(Acad::eOk, acgiWriteSvgFile(records, (path + L".svg").c_str(), options));
    // The PNG needs the machine's converter; without it the SVG is the picture.
    const Acad::ErrorStatus png = acgiWritePngFile(records, (path + L".png").c_str(), options);
    EXPECT_TRUE(png == Acad::eOk || png == Acad::eNotAvailable);
}

S_BLOCK_DESCRIPTOR SignsTest::libraryBlock(const wchar_t* base, const wchar_t* path) {
    S_BLOCK_DESCRIPTOR d = loadBlockDefinition(libraryFolder(base).c_str(), path);
    EXPECT_FALSE(d.blockId.isNull()) << "library block not loaded";
    return d;
}

AcDbObjectId SignsTest::appendEntity(AcDbEntity* entity) { return appendToModelSpace(db, entity); }

AcDbObjectId appendToModelSpace(AcDbDatabase* db, AcDbEntity* entity) {
    AcDbBlockTableRecord* ms = nullptr;
    AcDbObjectId id;
    EXPECT_EQ(Acad::eOk, acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForWrite));
    EXPECT_EQ(Acad::eOk, ms->appendAcDbEntity(id, entity));
    ms->close();
    // Only the id is handed back, because the entity now belongs to the drawing and has to be
    // opened again for use.
    entity->close();
    return id;
}

void SignsTest::openHostDocument(const wchar_t* name, const AcGePoint3d& low,
                                 const AcGePoint3d& high) {
    acedHostSetOutputSink([](const std::string&) {});
    acedHostActivateDocument(db, name);
    acedHostSetView(low, high);
}

void SignsTest::closeHostDocument() { acedHostCloseDocument(db); }

int gripIndexOf(AcDbObjectId id, const wchar_t* name, int chain) {
    AcDbGripDataPtrArray grips;
    std::wstring error;
    EXPECT_TRUE(hostGetGrips(id, grips, error)) << error;
    int found = -1;
    for (int i = 0; i < grips.length() && found < 0; ++i) {
        // Grips without this application data are passed over. A negative chain matches every
        // chain number, and the loop ends at the first hit.
        const GripAppData* d = gripAppDataOf(grips[i]);
        if (d != nullptr && d->m_name == name && (chain < 0 || d->m_index == chain)) found = i;
    }
    // The grips are released after the last look at their data; the result is a plain index into
    // the order in which the driver delivers them.
    hostReleaseGrips(id, grips);
    return found;
}
