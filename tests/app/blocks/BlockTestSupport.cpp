// Shared helpers of the block tests.
#include "BlockTestSupport.h"

#include "DxfFile.h"

// Finds the example drawings on disk, watches which drawing files get read, and copies facts out
// of a database for the tests to compare. CountingReader swaps in a pair of file functions that
// feed one function-static log, so there is a single log however many readers exist, and creating
// a reader empties it. The inspection helpers open objects for read, copy what is asked for into
// plain structs and close everything before returning. WorkingDrawing replaces the host's working
// database and later puts the earlier one back, so nested ones must end in reverse order.
std::wstring exampleLibrary() {
    std::wstring path = MV_EXAMPLE_LIBRARY;
    for (wchar_t& c : path)
        if (c == L'/') c = L'\\';
    return path;
}

std::wstring exampleFolder(const wchar_t* sub) { return exampleLibrary() + L"\\" + sub; }

namespace {
// The root stays fixed while relative grows with each level: for root C:\lib and relative a, the
// search is C:\lib\a\* and a hit is stored as a\x.dwg.
void collectDrawings(const std::wstring& root, const std::wstring& relative,
                     std::vector<std::wstring>* out) {
    WIN32_FIND_DATAW data;
    const std::wstring folder = relative.empty() ? root : root + L"\\" + relative;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    // A folder that cannot be listed adds nothing and does not stop the search elsewhere.
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring path = relative.empty() ? name : relative + L"\\" + name;
        // The folder test comes first, so a folder named x.dwg is entered, not listed. The length
        // test keeps out a file named just .dwg.
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            collectDrawings(root, path, out);
        else if (name.size() > 4 && _wcsicmp(name.c_str() + name.size() - 4, L".dwg") == 0)
            out->push_back(path);
    } while (FindNextFileW(find, &data));
    FindClose(find);
}
}  // namespace

std::vector<std::wstring> libraryDrawings(const std::wstring& root) {
    std::vector<std::wstring> out;
    collectDrawings(root, L"", &out);
    return out;
}

namespace {
std::vector<std::wstring>& readLog() {
    static std::vector<std::wstring> log;
    return log;
}
Acad::ErrorStatus countedRead(AcDbDatabase* db, const ACHAR* path) {
    // Noted before the read, so a read that fails counts too.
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
// Installs the plain pair, not whatever was set before, so the end of an inner reader also stops
// the counting for an outer one.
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
            // What cannot be read shows as an entry without its items.
            AcDbXrecord* x = AcDbXrecord::cast(rec);
            if (x != nullptr && x->rbChain(&chain) != Acad::eOk) chain = nullptr;
            out.present = true;
            int texts = 0;
            for (resbuf* rb = chain; rb; rb = rb->rbnext) {
                out.groups.push_back(rb->restype);
                // The entry stores a handle, which must resolve to an id; if it does not, block
                // stays null while present remains true.
                if (rb->restype == 340 &&
                    acdbGetObjectId(out.block, rb->resval.rlname) != Acad::eOk)
                    out.block = AcDbObjectId();
                // The first text goes to path, and each later one overwrites stamp.
                if (rb->restype == 1) (texts++ == 0 ? out.path : out.stamp) = rb->resval.rstring;
            }
            // The chain was allocated by rbChain and belongs to the caller.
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
    // -1 keeps a failure apart from a drawing with no anonymous blocks.
    if (db->getBlockTable(table, AcDb::kForRead) != Acad::eOk) return -1;
    AcDbBlockTableIterator* it = nullptr;
    if (table->newIterator(it) != Acad::eOk) {
        table->close();
        return -1;
    }
    int count = 0;
    for (; !it->done(); it->step()) {
        AcDbBlockTableRecord* record = nullptr;
        if (it->getRecord(record, AcDb::kForRead) != Acad::eOk) continue;
        // Counts names such as *U12, but not *D3 or *Model_Space.
        if (wcsncmp(record->name(), L"*U", 2) == 0) ++count;
        record->close();
    }
    delete it;
    table->close();
    return count;
}

BlockContent blockContent(AcDbObjectId block) {
    BlockContent out;
    AcDbBlockTableRecord* record = nullptr;
    if (acdbOpenObject(record, block, AcDb::kForRead) != Acad::eOk) return out;
    // Tells an empty block from one that could not be opened.
    out.opened = true;
    AcDbBlockTableRecordIterator* it = nullptr;
    if (record->newIterator(it) == Acad::eOk) {
        for (; !it->done(); it->step()) {
            AcDbEntity* entity = nullptr;
            if (it->getEntity(entity, AcDb::kForRead) != Acad::eOk) continue;
            ++out.entities;
            AcString linetype;
            if (entity->linetype(linetype) != Acad::eOk) linetype = L"";
            if (entity->color().isByLayer() || entity->lineWeight() == AcDb::kLnWtByLayer ||
                _wcsicmp(linetype.kACharPtr(), L"ByLayer") == 0)
                out.anythingByLayer = true;
            if (const AcDbAttributeDefinition* def = AcDbAttributeDefinition::cast(entity))
                out.tags.push_back(def->tagConst());
            entity->close();
        }
        delete it;
    }
    record->close();
    return out;
}

// An erased or null id fails to open here, because erased objects are not asked for.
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
    // The host must let go of the drawing before it is deleted.
    acdbHostApplicationServices()->setWorkingDatabase(m_previous);
    delete m_db;
}
