// Shared helpers of the block tests.
#include "BlockTestSupport.h"

#include "DxfFile.h"

std::wstring exampleLibrary() {
    std::wstring path = MV_EXAMPLE_LIBRARY;
    for (wchar_t& c : path)
        if (c == L'/') c = L'\\';
    return path;
}

std::wstring exampleFolder(const wchar_t* sub) { return exampleLibrary() + L"\\" + sub; }

namespace {
std::vector<std::wstring>& readLog() {
    static std::vector<std::wstring> log;
    return log;
}
Acad::ErrorStatus countedRead(AcDbDatabase* db, const ACHAR* path) {
    readLog().push_back(path ? path : L"");
    dxf::Error err;
    return dxf::readDatabase(db, path, err);
}
Acad::ErrorStatus plainRead(AcDbDatabase* db, const ACHAR* path) {
    dxf::Error err;
    return dxf::readDatabase(db, path, err);
}
Acad::ErrorStatus plainWrite(const AcDbDatabase* db, const ACHAR* path) {
    dxf::Error err;
    return dxf::saveDatabase(db, path, err);
}
}  // namespace

CountingReader::CountingReader() {
    readLog().clear();
    acdbSetDrawingFileIo(&countedRead, &plainWrite);
}
CountingReader::~CountingReader() { acdbSetDrawingFileIo(&plainRead, &plainWrite); }
const std::vector<std::wstring>& CountingReader::reads() const { return readLog(); }

CachedBlock cachedBlock(AcDbDatabase* db, const wchar_t* key) {
    CachedBlock out;
    AcDbDictionary* nod = nullptr;
    if (db->getNamedObjectsDictionary(nod, AcDb::kForRead) != Acad::eOk) return out;
    AcDbObject* obj = nullptr;
    if (nod->getAt(kBlockCacheDictionary, obj, AcDb::kForRead) == Acad::eOk) {
        AcDbObject* rec = nullptr;
        AcDbDictionary* cache = AcDbDictionary::cast(obj);
        if (cache && cache->getAt(key, rec, AcDb::kForRead) == Acad::eOk) {
            resbuf* chain = nullptr;
            if (AcDbXrecord* x = AcDbXrecord::cast(rec)) x->rbChain(&chain);
            out.present = true;
            int texts = 0;
            for (resbuf* rb = chain; rb; rb = rb->rbnext) {
                out.groups.push_back(rb->restype);
                if (rb->restype == 340) acdbGetObjectId(out.block, rb->resval.rlname);
                if (rb->restype == 1) (texts++ == 0 ? out.path : out.stamp) = rb->resval.rstring;
            }
            acutRelRb(chain);
            rec->close();
        }
        obj->close();
    }
    nod->close();
    return out;
}

int anonymousBlockCount(AcDbDatabase* db) {
    AcDbBlockTable* table = nullptr;
    if (db->getBlockTable(table, AcDb::kForRead) != Acad::eOk) return -1;
    AcDbBlockTableIterator* it = nullptr;
    table->newIterator(it);
    int count = 0;
    for (; !it->done(); it->step()) {
        AcDbBlockTableRecord* record = nullptr;
        if (it->getRecord(record, AcDb::kForRead) != Acad::eOk) continue;
        if (wcsncmp(record->name(), L"*U", 2) == 0) ++count;
        record->close();
    }
    delete it;
    table->close();
    return count;
}

bool blockIsLive(AcDbObjectId id) {
    AcDbBlockTableRecord* record = nullptr;
    if (acdbOpenObject(record, id, AcDb::kForRead) != Acad::eOk) return false;
    record->close();
    return true;
}

WorkingDrawing::WorkingDrawing()
    : m_db(new AcDbDatabase(true, false)),
      m_previous(acdbHostApplicationServices()->workingDatabase()) {
    acdbHostApplicationServices()->setWorkingDatabase(m_db);
}
WorkingDrawing::~WorkingDrawing() {
    acdbHostApplicationServices()->setWorkingDatabase(m_previous);
    delete m_db;
}
