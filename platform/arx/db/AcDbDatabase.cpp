// The database: its id table, default content, header values, file hooks and host services.
#include "AcDbDatabase.h"

#include <windows.h>

#include <cstdio>

#include "AcDbAnnotationScale.h"
#include "AcDbBlockTable.h"
#include "AcDbDictionary.h"
#include "AcDbInternal.h"
#include "AcDbSymbolTables.h"
#include "AcRxClass.h"

// Keeps the objects of a drawing in a store of stubs, which pair a handle with an object, and
// finds a stub by its handle through an index; an object id wraps a pointer to a stub. The
// constructor adds the tables and the named-object dictionary, then fills them if asked, and the
// standard records are later found in those tables by name. Reading and writing go through two
// process-wide function pointers, which must be installed first. The host services hold the
// working database, and the destructor clears it there when it is the one going away.
ACRX_NO_CONS_DEFINE_MEMBERS(AcDbDatabase, AcRxObject)

namespace {
// Shared by all databases of the process. While one of these is null, the calls that need it
// answer eNotImplementedYet.
AcDbFileReadFn gReader = nullptr;
AcDbFileWriteFn gWriter = nullptr;

// The ratio of paper units to drawing units, kept as two numbers: "1:50" is paper 1, drawing 50,
// and "2:1" is paper 2, drawing 1.
struct ScaleRow {
    const wchar_t* name;
    double paper;
    double drawing;
};
// The scale list of a new drawing.
const ScaleRow kDefaultScales[] = {
    {L"1:1", 1, 1},   {L"1:2", 1, 2},     {L"1:4", 1, 4},   {L"1:5", 1, 5},   {L"1:8", 1, 8},
    {L"1:10", 1, 10}, {L"1:16", 1, 16},   {L"1:20", 1, 20}, {L"1:30", 1, 30}, {L"1:40", 1, 40},
    {L"1:50", 1, 50}, {L"1:100", 1, 100}, {L"2:1", 2, 1},   {L"4:1", 4, 1},   {L"8:1", 8, 1},
    {L"10:1", 10, 1}, {L"100:1", 100, 1},
};
}  // namespace

// Both hooks are replaced together, so passing null for one takes that direction out of service
// again.
void acdbSetDrawingFileIo(AcDbFileReadFn reader, AcDbFileWriteFn writer) {
    gReader = reader;
    gWriter = writer;
}

namespace {
// The fixed content of a new drawing cannot be refused; should it be, the drawing says so.
void built(Acad::ErrorStatus es, const wchar_t* what) {
    // A failure is only reported, and building goes on with the next step.
    if (es != Acad::eOk)
        fprintf(stderr, "a new drawing lacks %ls (status %d)\n", what, static_cast<int>(es));
}
}  // namespace

AcDbDatabase::AcDbDatabase(bool buildDefault, bool)
    : m_scales(new AcDbScaleList), m_contextManager(new AcDbObjectContextManager(this)) {
    // The tables and the named-object dictionary exist in every database; a reader fills them.
    AcDbObjectId id;
    // addAcDbObject leaves the new object open for write. It is closed here because
    // buildDefaultDrawing opens the same tables again.
    auto addClosed = [this](AcDbObject* obj, AcDbObjectId& out) {
        built(addAcDbObject(out, obj), L"its tables");
        obj->close();
    };
    // The handle seed starts at 1, so this order gives the block table handle 1, the layer table
    // 2, and so on up to 6 for the dictionary. A reader whose file has other handles for them uses
    // changeObjectHandle.
    addClosed(new AcDbBlockTable, m_blockTable);
    addClosed(new AcDbLayerTable, m_layerTable);
    addClosed(new AcDbTextStyleTable, m_textStyleTable);
    addClosed(new AcDbLinetypeTable, m_linetypeTable);
    addClosed(new AcDbRegAppTable, m_regAppTable);
    addClosed(new AcDbDictionary, m_nod);
    if (buildDefault) buildDefaultDrawing();
}

// Fills the tables one at a time: open for write, add records, close. Linetypes come first because
// layer "0" needs the id of Continuous and the current linetype needs ByLayer; both are looked up
// by name in the filled table.
void AcDbDatabase::buildDefaultDrawing() {
    auto* blocks = AcDbBlockTable::cast(AcDbInternal::peek(m_blockTable));
    auto* layers = AcDbLayerTable::cast(AcDbInternal::peek(m_layerTable));
    auto* linetypes = AcDbLinetypeTable::cast(AcDbInternal::peek(m_linetypeTable));
    auto* styles = AcDbTextStyleTable::cast(AcDbInternal::peek(m_textStyleTable));
    auto* apps = AcDbRegAppTable::cast(AcDbInternal::peek(m_regAppTable));
    AcDbObject* opened = nullptr;
    // Opens the table through the shared pointer opened. The typed pointers fetched above lead to
    // the same objects, and each table is closed through its typed pointer.
    auto openTable = [&](AcDbObjectId id) {
        built(acdbOpenObject(opened, id, AcDb::kForWrite), L"its tables");
    };

    openTable(m_linetypeTable);
    AcDbObjectId byBlock, byLayer, continuous;
    for (const wchar_t* name : {L"ByBlock", L"ByLayer", L"Continuous"}) {
        auto* rec = new AcDbLinetypeTableRecord;
        built(rec->setName(name), L"its standard records");
        if (wcscmp(name, L"Continuous") == 0)
            built(rec->setComments(L"Solid line"), L"its standard records");
        AcDbObjectId id;
        built(linetypes->add(id, rec), L"its standard records");
        rec->close();
    }
    linetypes->close();

    openTable(m_layerTable);
    auto* zero = new AcDbLayerTableRecord;
    built(zero->setName(L"0"), L"its standard records");
    // Finds Continuous by name, so the linetype loop above must have run.
    built(zero->setLinetypeObjectId(continuousLinetype()), L"its standard records");
    // The id of the new record is written straight into m_clayer, which makes layer "0" the
    // current layer. The text style below becomes current in the same way.
    built(layers->add(m_clayer, zero), L"its standard records");
    zero->close();
    layers->close();

    openTable(m_textStyleTable);
    auto* standard = new AcDbTextStyleTableRecord;
    built(standard->setName(L"Standard"), L"its standard records");
    built(standard->setFileName(L"txt"), L"its standard records");
    built(styles->add(m_textstyle, standard), L"its standard records");
    standard->close();
    styles->close();

    openTable(m_regAppTable);
    auto* acad = new AcDbRegAppTableRecord;
    built(acad->setName(L"ACAD"), L"its standard records");
    built(apps->add(acad), L"its standard records");
    acad->close();
    apps->close();

    openTable(m_blockTable);
    for (const wchar_t* name : {ACDB_MODEL_SPACE, ACDB_PAPER_SPACE}) {
        auto* rec = new AcDbBlockTableRecord;
        built(rec->setName(name), L"its standard records");
        built(blocks->add(rec), L"its standard records");
        rec->close();
    }
    blocks->close();

    // New entities take their linetype from their layer until setCeltype says otherwise.
    m_celtype = byLayerLinetype();
    for (const auto& row : kDefaultScales)
        m_scales->entries.push_back({row.name, row.paper, row.drawing, m_scales->nextId++});
    // An index into the entries: row 0 of the default table is "1:1", so moving that row would
    // change the current scale of a new drawing.
    m_scales->current = 0;
}

AcDbDatabase::~AcDbDatabase() {
    // Listeners are told first, while every object and id still works.
    AcDbInternal::notifyGoodbye(this);
    m_destroying = true;
    // The host keeps a bare pointer, which would dangle after this destructor.
    if (acdbHostApplicationServices()->workingDatabase() == this)
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    for (auto& stub : m_stubs) {
        AcDbObject* obj = stub.object;
        // Both sides of the link are cut before the delete, so the destructor of the object finds
        // no stub and an id used meanwhile finds no object.
        stub.object = nullptr;
        stub.database = nullptr;
        if (obj == nullptr) continue;
        obj->m_stub = nullptr;
        delete obj;
    }
    // Ids outlive their database in callers' hands; their stubs stay, empty, so that a stale id
    // opens to an error instead of reading freed memory. Moving the store keeps its stubs.
    static auto* graveyard = new std::vector<AcDbStubStore>;
    // The graveyard is never freed, so ids held by static objects still point to live stubs while
    // the process shuts down.
    graveyard->push_back(std::move(m_stubs));
}

// ---- the id table --------------------------------------------------------------------------

AcDbStub* AcDbDatabase::newStub(Adesk::UInt64 handle) {
    // Makes a stub without an object. The index entry for the handle is overwritten, so callers
    // first make sure that the handle is not taken.
    AcDbStub* stub = &m_stubs.add();
    stub->database = this;
    stub->handle = handle;
    bool isNew = false;
    m_byHandle.place(handle, isNew) = stub;
    // Keeps the seed above every handle given out: with the seed at 7, handle 32 moves it to 33,
    // while handle 5 leaves it at 7.
    if (handle >= m_handseed) m_handseed = handle + 1;
    return stub;
}

// The common end of both ways to add an object. It links object and stub in both directions and
// marks the object as new and open for one writer, so the caller has to close it.
Acad::ErrorStatus AcDbDatabase::addWithStub(AcDbObjectId& objId, AcDbObject* pObj, AcDbStub* stub) {
    stub->object = pObj;
    pObj->m_stub = stub;
    pObj->m_writer = true;
    pObj->m_readers = 0;
    pObj->m_notifiers = 0;
    pObj->m_newObject = true;
    ++m_objectCount;
    objId = AcDbObjectId(stub);
    // Comes last, so that whoever is told finds the object with its id, handle and database in
    // place.
    AcDbInternal::notifyAppended(pObj);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::addAcDbObject(AcDbObject* pObj) {
    AcDbObjectId id;
    return addAcDbObject(id, pObj);
}

Acad::ErrorStatus AcDbDatabase::addAcDbObject(AcDbObjectId& objId, AcDbObject* pObj) {
    if (pObj == nullptr) return Acad::eNullObjectPointer;
    if (pObj->m_stub != nullptr) return Acad::eAlreadyInDb;
    while (m_byHandle.contains(m_handseed)) ++m_handseed;
    // The loop above steps over handles the index already knows, including those reserved for
    // objects still to come.
    return addWithStub(objId, pObj, newStub(m_handseed));
}

Acad::ErrorStatus AcDbDatabase::addAcDbObject(AcDbObjectId& objId, AcDbObject* pObj,
                                              const AcDbHandle& handle) {
    if (pObj == nullptr) return Acad::eNullObjectPointer;
    if (handle.isNull()) return Acad::eNullHandle;
    if (pObj->m_stub != nullptr) return Acad::eAlreadyInDb;
    // One lookup: a reader adds every object of a file this way.
    bool isNew = false;
    // The reference points into the index. Nothing else may be placed there until the new stub is
    // stored through it below; until then the entry has no stub.
    AcDbStub*& place = m_byHandle.place(handle.value(), isNew);
    if (!isNew) {
        // A stub without an object was reserved by getAcDbObjectId. It is reused below, so ids
        // handed out for the forward reference now lead to this object.
        if (place->object != nullptr) return Acad::eHandleInUse;
        if (handle.value() >= m_handseed) m_handseed = handle.value() + 1;
        return addWithStub(objId, pObj, place);
    }
    AcDbStub* stub = &m_stubs.add();
    stub->database = this;
    stub->handle = handle.value();
    place = stub;
    if (handle.value() >= m_handseed) m_handseed = handle.value() + 1;
    return addWithStub(objId, pObj, stub);
}

// Ids hold the stub and not the number, so ids already handed out still lead to the object
// afterwards. Moving an object from handle 5 to 48 drops 5 from the index and lifts a lower seed
// to 49.
Acad::ErrorStatus AcDbDatabase::changeObjectHandle(AcDbObjectId id, const AcDbHandle& handle) {
    AcDbStub* stub = id.stub();
    if (stub == nullptr || stub->database != this) return Acad::eWrongDatabase;
    if (handle.isNull()) return Acad::eNullHandle;
    // Without this early return the lookup below would find the object itself and answer
    // eHandleInUse.
    if (stub->handle == handle.value()) return Acad::eOk;
    AcDbStub* there = m_byHandle.find(handle.value());
    if (there != nullptr && there->object != nullptr) return Acad::eHandleInUse;
    // A handle only referred to so far: the reference now leads to this object's stub.
    m_byHandle.erase(stub->handle);
    stub->handle = handle.value();
    bool isNew = false;
    m_byHandle.place(handle.value(), isNew) = stub;
    if (handle.value() >= m_handseed) m_handseed = handle.value() + 1;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::getAcDbObjectId(AcDbObjectId& retId, bool createIfNotFound,
                                                const AcDbHandle& objHandle, Adesk::UInt32) {
    if (objHandle.isNull()) return Acad::eNullHandle;
    if (AcDbStub* stub = m_byHandle.find(objHandle.value())) {
        // The stub may still have no object, so eOk means that the handle is known, not that its
        // object can be opened.
        retId = AcDbObjectId(stub);
        return Acad::eOk;
    }
    if (!createIfNotFound) return Acad::eUnknownHandle;
    // Reserving a handle also moves the seed past it, so objects added without a handle cannot
    // take it. The object count does not change.
    retId = AcDbObjectId(newStub(objHandle.value()));
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::setHandseed(const AcDbHandle& handle) {
    // Every handle in use lies below the next free handle, so only lowering it needs a look at
    // them (the stubs hold the same handles as the index, in a faster order to walk).
    if (handle.value() < m_handseed) {
        Adesk::UInt64 highest = 0;
        for (const AcDbStub& stub : m_stubs)
            if (stub.handle > highest) highest = stub.handle;
        // With 40 as the highest handle and the seed at 100, 41 is accepted and 40 refused.
        // Handles that are only reserved count too.
        if (handle.value() <= highest) return Acad::eInvalidInput;
    }
    m_handseed = handle.value();
    return Acad::eOk;
}

void AcDbDatabase::getObjectIds(std::vector<AcDbObjectId>& ids) const {
    ids.clear();
    ids.reserve(m_objectCount);
    // Reserved stubs are skipped. They are not in m_objectCount either, so the space reserved
    // above fits the result.
    for (const auto& stub : m_stubs)
        if (stub.object != nullptr) ids.push_back(AcDbObjectId(const_cast<AcDbStub*>(&stub)));
}

// ---- tables --------------------------------------------------------------------------------

template <class T>
Acad::ErrorStatus AcDbDatabase::openTable(AcDbObjectId id, T*& pTable, AcDb::OpenMode mode) {
    if (id.isNull()) return Acad::eNullObjectId;
    return acdbOpenObject(pTable, id, mode);
}

// This and the getters below differ only in the id they pass to openTable. On success the caller
// has an open table and must close it.
Acad::ErrorStatus AcDbDatabase::getBlockTable(AcDbBlockTable*& pTable, AcDb::OpenMode mode) {
    return openTable(m_blockTable, pTable, mode);
}
Acad::ErrorStatus AcDbDatabase::getLayerTable(AcDbLayerTable*& pTable, AcDb::OpenMode mode) {
    return openTable(m_layerTable, pTable, mode);
}
Acad::ErrorStatus AcDbDatabase::getLinetypeTable(AcDbLinetypeTable*& pTable, AcDb::OpenMode mode) {
    return openTable(m_linetypeTable, pTable, mode);
}
Acad::ErrorStatus AcDbDatabase::getTextStyleTable(AcDbTextStyleTable*& pTable,
                                                  AcDb::OpenMode mode) {
    return openTable(m_textStyleTable, pTable, mode);
}
Acad::ErrorStatus AcDbDatabase::getRegAppTable(AcDbRegAppTable*& pTable, AcDb::OpenMode mode) {
    return openTable(m_regAppTable, pTable, mode);
}
Acad::ErrorStatus AcDbDatabase::getNamedObjectsDictionary(AcDbDictionary*& pDict,
                                                          AcDb::OpenMode mode) {
    return openTable(m_nod, pDict, mode);
}

// The name is looked up at each call and nothing is cached, so the answer follows whatever a
// reader has put in the table.
static AcDbObjectId recordOf(AcDbObjectId tableId, const ACHAR* name) {
    return AcDbInternal::findRecord(AcDbSymbolTable::cast(AcDbInternal::peek(tableId)), name);
}

AcDbObjectId AcDbDatabase::modelSpaceId() const { return recordOf(m_blockTable, ACDB_MODEL_SPACE); }
AcDbObjectId AcDbDatabase::paperSpaceId() const { return recordOf(m_blockTable, ACDB_PAPER_SPACE); }
AcDbObjectId AcDbDatabase::currentSpaceId() const {
    // An erased space is passed over but not forgotten: if that block is unerased, it is current
    // again.
    if (m_currentSpace.isValid() && !m_currentSpace.isErased()) return m_currentSpace;
    return modelSpaceId();
}
Acad::ErrorStatus AcDbDatabase::setCurrentSpaceId(AcDbObjectId blockId) {
    // Any block table record is accepted, not just the model and paper spaces.
    if (AcDbBlockTableRecord::cast(AcDbInternal::peek(blockId)) == nullptr)
        return Acad::eWrongObjectType;
    if (blockId.database() != this) return Acad::eWrongDatabase;
    m_currentSpace = blockId;
    return Acad::eOk;
}
AcDbObjectId AcDbDatabase::byLayerLinetype() const { return recordOf(m_linetypeTable, L"ByLayer"); }
AcDbObjectId AcDbDatabase::byBlockLinetype() const { return recordOf(m_linetypeTable, L"ByBlock"); }
AcDbObjectId AcDbDatabase::continuousLinetype() const {
    return recordOf(m_linetypeTable, L"Continuous");
}
AcDbObjectId AcDbDatabase::layerZero() const { return recordOf(m_layerTable, L"0"); }

// Shared test of the setters for the current layer, linetype and text style: the id must lead to
// an unerased record of the right type in this database. When it fails, the setter keeps its old
// value.
template <class RecordT>
static Acad::ErrorStatus checkRecord(const AcDbDatabase* db, AcDbObjectId id) {
    if (id.isNull()) return Acad::eNullObjectId;
    if (id.database() != db) return Acad::eWrongDatabase;
    AcDbObject* obj = AcDbInternal::peek(id);
    // Must stay ahead of isErased, because a reserved id has no object to ask.
    if (RecordT::cast(obj) == nullptr) return Acad::eWrongObjectType;
    if (obj->isErased()) return Acad::eWasErased;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::setClayer(AcDbObjectId layerId) {
    Acad::ErrorStatus es = checkRecord<AcDbLayerTableRecord>(this, layerId);
    if (es == Acad::eOk) m_clayer = layerId;
    return es;
}
Acad::ErrorStatus AcDbDatabase::setCeltype(AcDbObjectId linetypeId) {
    Acad::ErrorStatus es = checkRecord<AcDbLinetypeTableRecord>(this, linetypeId);
    if (es == Acad::eOk) m_celtype = linetypeId;
    return es;
}
Acad::ErrorStatus AcDbDatabase::setTextstyle(AcDbObjectId styleId) {
    Acad::ErrorStatus es = checkRecord<AcDbTextStyleTableRecord>(this, styleId);
    if (es == Acad::eOk) m_textstyle = styleId;
    return es;
}
Acad::ErrorStatus AcDbDatabase::setCecolor(const AcCmColor& color) {
    if (color.isNone()) return Acad::eInvalidInput;
    m_cecolor = color;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::setMeasurement(AcDb::MeasurementValue value) {
    // An enum can carry other numbers through a cast, so both valid values are named.
    if (value != AcDb::kEnglish && value != AcDb::kMetric) return Acad::eInvalidInput;
    m_measurement = value;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbDatabase::setLtscale(double scale) {
    // Written as a negation so that NaN is refused as well; a test for scale <= 0 would let it
    // through.
    if (!(scale > 0)) return Acad::eInvalidInput;
    m_ltscale = scale;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbDatabase::setCeltscale(double scale) {
    if (!(scale > 0)) return Acad::eInvalidInput;
    m_celtscale = scale;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbDatabase::setCelweight(int lineweight) {
    if (lineweight < AcDb::kLnWtByLwDefault || lineweight > AcDb::kLnWt211)
        return Acad::eInvalidInput;
    m_celweight = lineweight;
    return Acad::eOk;
}

// ---- annotation scales ---------------------------------------------------------------------

AcDbObjectContextManager* AcDbDatabase::objectContextManager() const {
    return m_contextManager.get();
}

AcDbAnnotationScale* AcDbDatabase::cannoscale() const {
    AcDbObjectContextCollection* c =
        m_contextManager->contextCollection(ACDB_ANNOTATIONSCALES_COLLECTION);
    return AcDbAnnotationScale::cast(c->currentContext(nullptr));
}

// Goes through the same collection that cannoscale reads, instead of writing the index in the
// scale list directly.
Acad::ErrorStatus AcDbDatabase::setCannoscale(AcDbAnnotationScale* scale) {
    if (scale == nullptr) return Acad::eNullObjectPointer;
    return m_contextManager->contextCollection(ACDB_ANNOTATIONSCALES_COLLECTION)
        ->setCurrentContext(scale);
}

// ---- files ---------------------------------------------------------------------------------

Acad::ErrorStatus AcDbDatabase::readDwgFile(const ACHAR* fileName, int, bool, const wchar_t*) {
    if (fileName == nullptr) return Acad::eInvalidInput;
    if (gReader == nullptr) return Acad::eNotImplementedYet;
    Acad::ErrorStatus es = gReader(this, fileName);
    // The name is taken over only on success, so a failed read leaves the drawing with its former
    // name.
    if (es == Acad::eOk) m_fileName = fileName;
    return es;
}

Acad::ErrorStatus AcDbDatabase::dxfIn(const ACHAR* dxfFilename, const ACHAR*) {
    // Both formats share one hook, which receives just the database and the name; telling the
    // formats apart is left to the reader.
    return readDwgFile(dxfFilename);
}

Acad::ErrorStatus AcDbDatabase::saveAs(const ACHAR* fileName, const void*) {
    if (fileName == nullptr) return Acad::eInvalidInput;
    if (gWriter == nullptr) return Acad::eNotImplementedYet;
    Acad::ErrorStatus es = gWriter(this, fileName);
    // A saved drawing takes the new name, which findFile then uses to search next to it.
    if (es == Acad::eOk) m_fileName = fileName;
    return es;
}

Acad::ErrorStatus AcDbDatabase::dxfOut(const ACHAR* fileName, int, int, bool) {
    if (fileName == nullptr) return Acad::eInvalidInput;
    if (gWriter == nullptr) return Acad::eNotImplementedYet;
    // Unlike saveAs, an export leaves the name of the drawing as it was.
    return gWriter(this, fileName);
}

Acad::ErrorStatus AcDbDatabase::getFilename(const ACHAR*& pOutput) const {
    // Points into the database's own string, so it holds only until the name changes or the
    // database goes. An unnamed drawing gives an empty string, not null.
    pOutput = m_fileName.c_str();
    return Acad::eOk;
}

// ---- host services -------------------------------------------------------------------------

AcDbHostApplicationServices::~AcDbHostApplicationServices() = default;

// Collects candidate paths in order of preference and returns the first that is an existing file:
// the name as given, then the folder of the drawing, then the support folders.
Acad::ErrorStatus AcDbHostApplicationServices::findFile(ACHAR* out, int length, const ACHAR* name,
                                                        AcDbDatabase* db, FindFileHint) {
    if (out == nullptr || name == nullptr || *name == 0 || length <= 0) return Acad::eInvalidInput;
    std::vector<std::wstring> candidates{name};
    // A leading slash or a colon in second place rules out the folder search, so "C:x.lin" is
    // tried only as it stands.
    const bool relative = !(name[0] == L'\\' || name[0] == L'/' || (name[0] && name[1] == L':'));
    if (relative) {
        const ACHAR* dbFile = nullptr;
        if (db != nullptr && db->getFilename(dbFile) == Acad::eOk && dbFile && *dbFile) {
            std::wstring folder = dbFile;
            const size_t slash = folder.find_last_of(L"\\/");
            if (slash != std::wstring::npos)
                candidates.push_back(folder.substr(0, slash + 1) + name);
        }
        for (const auto& dir : m_support) {
            // An empty folder has no last character to look at below.
            if (dir.empty()) continue;
            const wchar_t last = dir.back();
            candidates.push_back(dir + ((last == L'\\' || last == L'/') ? L"" : L"\\") + name);
        }
    }
    for (const auto& path : candidates) {
        const DWORD attrs = GetFileAttributesW(path.c_str());
        // A folder that happens to have the name does not count as a file.
        if (attrs == INVALID_FILE_ATTRIBUTES || (attrs & FILE_ATTRIBUTE_DIRECTORY)) continue;
        wchar_t full[MAX_PATH * 4];
        DWORD n = GetFullPathNameW(path.c_str(), MAX_PATH * 4, full, nullptr);
        if (n == 0 || n >= MAX_PATH * 4) continue;
        // The length n leaves out the ending zero, so a path of 20 characters needs a buffer of
        // 21. The search stops here without trying later candidates, and the buffer is untouched.
        if (static_cast<int>(n) >= length) return Acad::eBufferTooSmall;
        wcscpy(out, full);
        return Acad::eOk;
    }
    return Acad::eFileNotFound;
}

namespace {
AcDbHostApplicationServices& ownServices() {
    // Created at first use and never deleted, so a database destroyed late in shutdown can still
    // reach it.
    static AcDbHostApplicationServices* s = new AcDbHostApplicationServices;
    return *s;
}
AcDbHostApplicationServices* gServices = nullptr;
}  // namespace

AcDbHostApplicationServices* acdbHostApplicationServices() {
    // Never null, which the destructor of the database relies on.
    return gServices ? gServices : &ownServices();
}

Acad::ErrorStatus acdbSetHostApplicationServices(AcDbHostApplicationServices* services) {
    // The pointer is not owned: the previous services are not deleted, and the new ones must live
    // as long as they are installed. Working database and support path belong to the services
    // object, so they do not carry over to the new one.
    gServices = services;
    return Acad::eOk;
}
