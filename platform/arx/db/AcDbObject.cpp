// Identity, the open protocol, erasure, extended data and whole-object filing of AcDbObject.
#include "AcDbObject.h"

#include <windows.h>

#include <cstdio>
#include <cwctype>
#include <mutex>
#include <new>

#include "AcDbDatabase.h"
#include "AcDbDictionary.h"
#include "AcDbInternal.h"
#include "AcDbSymbolTables.h"
#include "AcRxClass.h"

namespace {

// Object sizes are rounded up to a multiple of kGrain and served from the pool up to kLargest
// bytes; larger ones go to the global heap. A chunk is 1 << 18 = 262144 bytes, so even the largest
// pooled block fits into it 256 times.
const size_t kGrain = 16, kLargest = 1024, kChunk = 1 << 18;
// The link lies inside the freed block itself, so a free list costs no memory of its own. The
// smallest block, 16 bytes, has room for the pointer.
struct FreeBlock {
    FreeBlock* next;
};
// The lock guards every other member; operator new and operator delete take it before they touch
// the lists or the chunk.
struct ObjectPool {
    std::mutex lock;
    // Indexed by the block size in grains: 1024 / 16 + 1 = 65 entries, so that the largest size
    // has index 64 and no subtraction is needed. Blocks within one list all have the same size.
    FreeBlock* free[kLargest / kGrain + 1] = {};
    char* chunk = nullptr;  // where the next new block is cut off
    size_t left = 0;
};
// Never destroyed: objects may still be deleted while the process ends.
ObjectPool& objectPool() {
    // A local static is initialised once even when several threads make their first object
    // together, so the lock exists before anyone needs it.
    static ObjectPool* pool = new ObjectPool;
    return *pool;
}

}  // namespace

// Takes a block from the free list of its size, or else cuts a new one off the current chunk. A
// size of 200 gives (200 + 15) / 16 = 13 grains, so 208 bytes from list 13. As each block is a
// whole number of grains, the next cut keeps the alignment to 16 that the chunk started with.
void* AcDbObject::operator new(size_t size) {
    if (size > kLargest) return ::operator new(size);
    const size_t grains = (size + kGrain - 1) / kGrain, bytes = grains * kGrain;
    ObjectPool& pool = objectPool();
    std::lock_guard<std::mutex> guard(pool.lock);
    // The block freed last is handed out first. Its first bytes still hold the link, which must be
    // read before the caller overwrites them.
    if (FreeBlock* b = pool.free[grains]) {
        pool.free[grains] = b->next;
        return b;
    }
    // If the heap throws here, chunk and left still describe the old chunk, and the guard releases
    // the lock.
    if (pool.left < bytes) {
        pool.chunk = static_cast<char*>(::operator new(kChunk));  // the rest of the last is lost
        pool.left = kChunk;
    }
    void* p = pool.chunk;
    pool.chunk += bytes;
    pool.left -= bytes;
    return p;
}

// The size must give the same grain count as it did in operator new: a block filed in the list of
// a larger size would later be handed out too short. Pooled memory goes back to its list and not
// to the heap, so it can be reused only for objects of that size class.
void AcDbObject::operator delete(void* p, size_t size) {
    if (p == nullptr) return;
    if (size > kLargest) {
        ::operator delete(p);
        return;
    }
    const size_t grains = (size + kGrain - 1) / kGrain;
    ObjectPool& pool = objectPool();
    std::lock_guard<std::mutex> guard(pool.lock);
    auto* b = static_cast<FreeBlock*>(p);
    b->next = pool.free[grains];
    pool.free[grains] = b;
}

ACRX_NO_CONS_DEFINE_MEMBERS(AcDbObject, AcGiDrawable)

namespace {
int gAssertViolations = 0;
constexpr unsigned short kMaxReaders = 256;

// Counts and prints a violation and then returns, so the calling method carries on; the assert
// functions are diagnostics and do not block access. Only objects with a stub get here, because
// the enabled tests accept any object without one.
void reportViolation(const AcDbObject* obj, const char* what) {
    ++gAssertViolations;
    const AcRxClass* c = obj->isA();
    fprintf(stderr, "%s: %ls %llX is not open as required\n", what, c ? c->name() : L"object",
            static_cast<unsigned long long>(obj->handle().value()));
}
}  // namespace

int acdbAssertViolations() { return gAssertViolations; }

// Two names are the same when their keys are equal. A null name gives the empty key, and the
// conversion works in place, character by character, so the key is as long as the name.
std::wstring acdbNameKey(const ACHAR* name) {
    std::wstring key = name ? name : L"";
    // The C runtime's towupper knows only ASCII in the "C" locale; names are Hungarian too.
    if (!key.empty()) CharUpperBuffW(&key[0], static_cast<DWORD>(key.size()));
    return key;
}

AcDbObject::AcDbObject() = default;

// The stub itself stays, because ids are stub addresses. With its object pointer cleared, opening
// such an id returns eUnknownHandle. The pointer is left alone if the stub already refers to
// another object.
AcDbObject::~AcDbObject() {
    // A resident object deleted by hand leaves an id without object rather than a dangling one.
    if (m_stub != nullptr && m_stub->object == this) m_stub->object = nullptr;
    freeXData();
}

// Each entry of m_xdata owns its chain, so the chains must be released before the entries that
// hold the only pointers to them are cleared.
void AcDbObject::freeXData() {
    for (auto& app : m_xdata) acutRelRb(app.chain);
    m_xdata.clear();
}

AcDbObjectId AcDbObject::objectId() const { return AcDbObjectId(m_stub); }
AcDbObjectId AcDbObject::id() const { return objectId(); }
bool AcDbObject::isPersistent() const { return m_stub != nullptr; }

// AcDbInternal::canAdopt accepts an object that already has a stub only while this id is null, so
// setting an owner also ends its availability to other containers.
Acad::ErrorStatus AcDbObject::setOwnerId(AcDbObjectId ownerId) {
    m_ownerId = ownerId;
    return Acad::eOk;
}

void AcDbObject::getAcDbHandle(AcDbHandle& handle) const { handle = this->handle(); }
AcDbHandle AcDbObject::handle() const { return m_stub ? AcDbHandle(m_stub->handle) : AcDbHandle(); }
AcDbDatabase* AcDbObject::database() const { return m_stub ? m_stub->database : nullptr; }
// An object that is in no database yet falls back to the working database of the host application.
AcDbDatabase* AcDbObject::databaseToUse() const {
    AcDbDatabase* db = database();
    return db ? db : acdbHostApplicationServices()->workingDatabase();
}

// An object without a stub cannot be opened, so it counts as accessible for everything. Otherwise
// any kind of opening allows reading, also one for write or for notify.
bool AcDbObject::isReadEnabled() const {
    return m_stub == nullptr || m_readers > 0 || m_writer || m_notifiers > 0;
}
// Unlike reading, writing is not granted by an opening for notify.
bool AcDbObject::isWriteEnabled() const { return m_stub == nullptr || m_writer; }
bool AcDbObject::isNotifyEnabled() const { return m_stub == nullptr || m_notifiers > 0; }

void AcDbObject::assertReadEnabled() const {
    if (!isReadEnabled()) reportViolation(this, "assertReadEnabled");
}

// The two flags differ in lifetime: m_modified outlasts the opening, while m_changedInOpening is
// reset by close or downgradeOpen, which then tell the reactors. Passing false for recordModified
// checks access without setting either.
void AcDbObject::assertWriteEnabled(bool, bool recordModified) {
    if (!isWriteEnabled()) {
        reportViolation(this, "assertWriteEnabled");
        return;
    }
    if (recordModified) {
        m_modified = true;
        m_changedInOpening = true;
    }
}

// Read access is accepted as well, so this reports only an object that is not open at all.
void AcDbObject::assertNotifyEnabled() const {
    if (!isNotifyEnabled() && !isReadEnabled()) reportViolation(this, "assertNotifyEnabled");
}

Acad::ErrorStatus AcDbObject::subClose() { return Acad::eOk; }
// Any status but eOk from an override stops the erasure before its flags change, in both erase and
// eraseOwned.
Acad::ErrorStatus AcDbObject::subErase(bool) { return Acad::eOk; }
Adesk::Boolean AcDbObject::subWorldDraw(AcGiWorldDraw*) { return true; }

// Ends one opening, the innermost first. A notifier may open an object that is already open for
// read or write, but not the other way round, so notifiers go first. With a writer and then a
// notifier, the first close ends the notify opening and the second the write opening.
Acad::ErrorStatus AcDbObject::close() {
    if (m_stub == nullptr) return Acad::eOk;
    if (m_notifiers > 0) {
        --m_notifiers;
        return Acad::eOk;
    }
    if (m_writer) {
        // Runs while m_writer is still set, so that an override may still write; a change it
        // records is covered by the notification below.
        subClose();
        m_writer = false;
        if (m_changedInOpening) {
            // The flag and m_writer are cleared before the reactors run, so a reactor finds the
            // object closed, can open it again, and its own close does not repeat this
            // notification.
            m_changedInOpening = false;
            AcDbInternal::notifyModified(this);
        }
        return Acad::eOk;
    }
    if (m_readers > 0) {
        --m_readers;
        return Acad::eOk;
    }
    return Acad::eNotOpenForRead;
}

// Turns the only reader into the writer. With two or more readers it fails, since the others would
// see the object change under them. An object that is already open for write, or has no stub,
// needs nothing.
Acad::ErrorStatus AcDbObject::upgradeOpen() {
    if (m_stub == nullptr || m_writer) return Acad::eOk;
    if (m_readers == 0) return Acad::eNotOpenForRead;
    if (m_readers > 1) return Acad::eHadMultipleReaders;
    m_readers = 0;
    m_writer = true;
    // Starts a new write opening, just as acdbOpenAcDbObject does: only changes made from here on
    // count for the notification.
    m_changedInOpening = false;
    return Acad::eOk;
}

// Ends the write opening but keeps the object open with one reader, so a close is still due.
// Unlike close it does not call subClose.
Acad::ErrorStatus AcDbObject::downgradeOpen() {
    if (m_stub == nullptr) return Acad::eOk;
    if (!m_writer) return Acad::eNotOpenForWrite;
    m_writer = false;
    // Set before the reactors are told, so they meet an object open for read.
    m_readers = 1;
    if (m_changedInOpening) {
        m_changedInOpening = false;
        AcDbInternal::notifyModified(this);
    }
    return Acad::eOk;
}

// Erases or, with false, restores an object that is open for write. Asking for the state it
// already has is an error here, whereas eraseOwned accepts it.
Acad::ErrorStatus AcDbObject::erase(bool erasing) {
    if (m_stub == nullptr) return Acad::eNotInDatabase;
    if (!m_writer) return Acad::eNotOpenForWrite;
    if (erasing && m_erased) return Acad::eWasErased;
    if (!erasing && !m_erased) return Acad::eWasNotErased;
    Acad::ErrorStatus es = subErase(erasing);
    if (es != Acad::eOk) return es;
    // The new state is in place before the owner and the reactors are told, so they see the object
    // as it now is. The object stays open, and its later close also sends the modified
    // notification.
    m_erased = erasing;
    m_modified = true;
    m_changedInOpening = true;
    // Only erasing concerns the owner: restoring an object does not put its dictionary entry back.
    if (erasing) AcDbInternal::erased(this);
    AcDbInternal::notifyErased(this, erasing);
    return Acad::eOk;
}

// The owner is reached without opening it, so this works whatever its open state. Only a
// dictionary is told; other kinds of owner are left as they are.
void AcDbInternal::erased(AcDbObject* obj) {
    if (auto* dict = AcDbDictionary::cast(peek(obj->m_ownerId))) dict->forget(obj->objectId());
}

// Does the work of erase without asking for a write opening. A missing object or one already in
// the wanted state is a success, so an owner can run over its contents without checking each.
// m_changedInOpening is left alone, so this alone causes no modified notification at a later
// close.
Acad::ErrorStatus AcDbInternal::eraseOwned(AcDbObjectId id, bool erasing) {
    AcDbObject* obj = peek(id);
    if (obj == nullptr || obj->m_erased == erasing) return Acad::eOk;
    Acad::ErrorStatus es = obj->subErase(erasing);
    if (es != Acad::eOk) return es;
    obj->m_erased = erasing;
    obj->m_modified = true;
    if (erasing) erased(obj);
    notifyErased(obj, erasing);
    return Acad::eOk;
}

// On success the opening is counted and must be ended by one close; on failure pObj and the
// object's state are unchanged. An erased object is refused unless openErased is set.
Acad::ErrorStatus acdbOpenAcDbObject(AcDbObject*& pObj, AcDbObjectId id, AcDb::OpenMode mode,
                                     bool openErased) {
    AcDbStub* stub = id.stub();
    if (stub == nullptr) return Acad::eNullObjectId;
    AcDbObject* obj = stub->object;
    if (obj == nullptr) return Acad::eUnknownHandle;
    if (obj->isErased() && !openErased) return Acad::eWasErased;
    // The documented modes: up to 256 readers while not open for write or notify; one writer
    // while not open at all; one notifier in any state but open for notify.
    switch (mode) {
        case AcDb::kForRead:
            if (obj->m_writer) return Acad::eWasOpenForWrite;
            if (obj->m_notifiers > 0) return Acad::eWasOpenForNotify;
            // With 256 readers present, the next one is refused.
            if (obj->m_readers >= kMaxReaders) return Acad::eAtMaxReaders;
            ++obj->m_readers;
            break;
        case AcDb::kForWrite:
            if (obj->m_writer) return Acad::eWasOpenForWrite;
            if (obj->m_notifiers > 0) return Acad::eWasOpenForNotify;
            if (obj->m_readers > 0) return Acad::eWasOpenForRead;
            obj->m_writer = true;
            // A change left over from an earlier time must not make this opening's close report a
            // modification.
            obj->m_changedInOpening = false;
            break;
        case AcDb::kForNotify:
            // Readers and a writer are no obstacle, which lets a reactor look at an object that
            // its caller still holds open.
            if (obj->m_notifiers > 0) return Acad::eWasOpenForNotify;
            ++obj->m_notifiers;
            break;
        default:
            return Acad::eInvalidOpenState;
    }
    pObj = obj;
    return Acad::eOk;
}

Acad::ErrorStatus acdbOpenObject(AcDbObject*& pObj, AcDbObjectId id, AcDb::OpenMode mode,
                                 bool openErased) {
    return acdbOpenAcDbObject(pObj, id, mode, openErased);
}

// The name carries the id's integer form in its first element and zero in the second;
// acdbGetObjectId reads only the first. A null id fails and leaves the name unset.
Acad::ErrorStatus acdbGetAdsName(ads_name& name, AcDbObjectId id) {
    if (id.isNull()) return Acad::eNullObjectId;
    name[0] = static_cast<Adesk::LongPtr>(id.asOldId());
    name[1] = 0;
    return Acad::eOk;
}

Acad::ErrorStatus acdbGetObjectId(AcDbObjectId& id, const ads_name name) {
    if (name == nullptr || name[0] == 0) return Acad::eInvalidAdsName;
    id.setFromOldId(name[0]);
    return Acad::eOk;
}

// A null id, or one whose object is gone, counts as not erased; it does not say that the object
// can be opened.
bool AcDbObjectId::isErased() const {
    return m_stub != nullptr && m_stub->object != nullptr && m_stub->object->isErased();
}

AcRxClass* AcDbObjectId::objectClass() const {
    return (m_stub && m_stub->object) ? m_stub->object->isA() : nullptr;
}

const AcDbObjectId AcDbObjectId::kNull;

// ---- filing ------------------------------------------------------------------------------

Acad::ErrorStatus AcDbObject::dwgOutFields(AcDbDwgFiler* filer) const {
    // The base adds no data here and only passes on the state of the filer; the extended data is
    // handled by dwgOut, before this call.
    assertReadEnabled();
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbObject::dwgInFields(AcDbDwgFiler* filer) {
    assertWriteEnabled();
    return filer->filerStatus();
}

// Result-buffer chains travel as a count, then per buffer an Int16 code and its typed value;
// ids (the ads-name groups) as pointer items, so that copies between databases can map them.
void acdbFileOutRbChain(AcDbDwgFiler* f, const resbuf* chain) {
    // The chain is walked twice, because the reader needs the count before the first buffer.
    Adesk::Int32 count = 0;
    for (const resbuf* rb = chain; rb; rb = rb->rbnext) ++count;
    f->writeInt32(count);
    for (const resbuf* rb = chain; rb != nullptr; rb = rb->rbnext) {
        // The code goes first, since the reader derives the value's type from it alone. Each case
        // below must therefore write exactly the items that the same case of acdbFileInRbChain
        // reads, or everything after it is misread.
        f->writeInt16(rb->restype);
        switch (acutValueKind(rb->restype)) {
            case AdsValueKind::kString:
                f->writeString(rb->resval.rstring);
                break;
            case AdsValueKind::kReal:
                f->writeDouble(rb->resval.rreal);
                break;
            case AdsValueKind::kShort:
                f->writeInt16(rb->resval.rint);
                break;
            case AdsValueKind::kLong:
                f->writeInt32(rb->resval.rlong);
                break;
            case AdsValueKind::kInt64:
                f->writeInt64(rb->resval.mnInt64);
                break;
            case AdsValueKind::kPoint:
                f->writeDouble(rb->resval.rpoint[0]);
                f->writeDouble(rb->resval.rpoint[1]);
                f->writeDouble(rb->resval.rpoint[2]);
                break;
            case AdsValueKind::kBinary:
                f->writeBChunk(rb->resval.rbinary);
                break;
            case AdsValueKind::kName: {
                AcDbObjectId id;
                // A name that is no entity files as a null id.
                if (acdbGetObjectId(id, rb->resval.rlname) != Acad::eOk) id = AcDbObjectId();
                // The code range picks the kind of reference: 340 is a hard pointer, 350 a soft
                // ownership, 360 a hard ownership, and any other name code, such as 330, a soft
                // pointer.
                if (rb->restype >= 340 && rb->restype <= 349)
                    f->writeHardPointerId(id);
                else if (rb->restype >= 360 && rb->restype <= 369)
                    f->writeHardOwnershipId(id);
                else if (rb->restype >= 350 && rb->restype <= 359)
                    f->writeSoftOwnershipId(id);
                else
                    f->writeSoftPointerId(id);
                break;
            }
            default:
                // Kinds without a case of their own still file one item, so the stream stays in
                // step with the reader.
                f->writeInt64(rb->resval.mnInt64);
                break;
        }
    }
}

// On success the caller owns the chain, which is null for a count of 0. On any failure chain is
// left untouched and the filer's status is returned.
Acad::ErrorStatus acdbFileInRbChain(AcDbDwgFiler* f, resbuf*& chain) {
    // Starts negative, so a count that was not filled in is rejected below like a corrupt one.
    Adesk::Int32 count = -1;
    f->readInt32(&count);
    if (f->filerStatus() != Acad::eOk) return f->filerStatus();
    if (count < 0) {
        f->setFilerStatus(Acad::eDwgObjectImproperlyRead);
        return f->filerStatus();
    }
    resbuf* head = nullptr;
    // Points at the link to fill next, at first head itself, so the first buffer needs no special
    // case.
    resbuf** tail = &head;
    // Buffers are made one at a time and the loop ends at the first filer error, so a count larger
    // than the data does not allocate for all of it up front.
    for (Adesk::Int32 i = 0; i < count && f->filerStatus() == Acad::eOk; ++i) {
        Adesk::Int16 code = 0;
        if (f->readInt16(&code) != Acad::eOk) break;
        resbuf* rb = acutNewRb(code);
        if (rb == nullptr) {
            f->setFilerStatus(Acad::eOutOfMemory);
            break;
        }
        *tail = rb;
        // The buffer is linked before its value is read, so a failed read still releases it with
        // the rest of the chain.
        tail = &rb->rbnext;
        switch (acutValueKind(code)) {
            case AdsValueKind::kString:
                f->readString(&rb->resval.rstring);
                break;
            case AdsValueKind::kReal:
                f->readDouble(&rb->resval.rreal);
                break;
            case AdsValueKind::kShort:
                f->readInt16(&rb->resval.rint);
                break;
            case AdsValueKind::kLong:
                f->readInt32(&rb->resval.rlong);
                break;
            case AdsValueKind::kInt64:
                f->readInt64(&rb->resval.mnInt64);
                break;
            case AdsValueKind::kPoint:
                for (int k = 0; k < 3; ++k) f->readDouble(&rb->resval.rpoint[k]);
                break;
            case AdsValueKind::kBinary:
                f->readBChunk(&rb->resval.rbinary);
                break;
            case AdsValueKind::kName: {
                AcDbObjectId id;
                if (code >= 340 && code <= 349) {
                    AcDbHardPointerId h;
                    f->readHardPointerId(&h);
                    id = h;
                } else if (code >= 360 && code <= 369) {
                    AcDbHardOwnershipId h;
                    f->readHardOwnershipId(&h);
                    id = h;
                } else if (code >= 350 && code <= 359) {
                    AcDbSoftOwnershipId h;
                    f->readSoftOwnershipId(&h);
                    id = h;
                } else {
                    AcDbSoftPointerId h;
                    f->readSoftPointerId(&h);
                    id = h;
                }
                // Same layout as acdbGetAdsName, written directly because a null id is allowed
                // here and must still set both elements.
                rb->resval.rlname[0] = static_cast<Adesk::LongPtr>(id.asOldId());
                rb->resval.rlname[1] = 0;
                break;
            }
            default:
                f->readInt64(&rb->resval.mnInt64);
                break;
        }
    }
    if (f->filerStatus() != Acad::eOk) {
        acutRelRb(head);
        return f->filerStatus();
    }
    chain = head;
    return Acad::eOk;
}

// Files the extended data of all applications as one chain, then the fields of the class. dwgIn
// relies on this order.
Acad::ErrorStatus AcDbObject::dwgOut(AcDbDwgFiler* filer) const {
    if (filer == nullptr) return Acad::eNullObjectPointer;
    assertReadEnabled();
    resbuf* all = xData();
    acdbFileOutRbChain(filer, all);
    // xData returned a copy, which is released before the status is looked at, so an error does
    // not leak it.
    acutRelRb(all);
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    return dwgOutFields(filer);
}

Acad::ErrorStatus AcDbObject::dwgIn(AcDbDwgFiler* filer) {
    if (filer == nullptr) return Acad::eNullObjectPointer;
    assertWriteEnabled();
    resbuf* head = nullptr;
    if (acdbFileInRbChain(filer, head) != Acad::eOk) return filer->filerStatus();
    // Code 1001 names the application that the following buffers belong to, so a chain starting
    // with anything else has data without an owner. An empty chain is fine and simply clears the
    // extended data.
    if (head != nullptr && head->restype != 1001) {
        acutRelRb(head);
        filer->setFilerStatus(Acad::eInvalidResBuf);
        return filer->filerStatus();
    }
    // Registration is not checked here: the data was valid where it came from.
    freeXData();
    // Cuts the chain before every 1001. The codes 1001, 1000, 1070, 1001, 1040 become two entries,
    // one of three buffers and one of two.
    for (resbuf* rb = head; rb != nullptr;) {
        resbuf* start = rb;
        resbuf* last = rb;
        while (last->rbnext != nullptr && last->rbnext->restype != 1001) last = last->rbnext;
        rb = last->rbnext;
        // Without this cut, the entry would still reach the buffers of the next application, and
        // freeXData would release those twice.
        last->rbnext = nullptr;
        XDataApp app;
        app.name = start->resval.rstring ? start->resval.rstring : L"";
        app.chain = start;
        m_xdata.push_back(std::move(app));
    }
    // By now the old extended data has been replaced, so a failure in the fields leaves the object
    // partly read.
    return dwgInFields(filer);
}

// ---- extended data -------------------------------------------------------------------------

resbuf* AcDbObject::xData(const ACHAR* regappName) const {
    assertReadEnabled();
    resbuf* head = nullptr;
    resbuf** tail = &head;
    // A null name selects every application; otherwise names are compared by key, without regard
    // to case.
    const std::wstring key = regappName ? acdbNameKey(regappName) : std::wstring();
    for (const auto& app : m_xdata) {
        if (regappName != nullptr && acdbNameKey(app.name.c_str()) != key) continue;
        // The caller gets copies and releases them with acutRelRb; the object's own chains are not
        // exposed. Without a match the result is null.
        resbuf* copy = acutDuplicateRb(app.chain);
        if (copy == nullptr) continue;
        *tail = copy;
        while (*tail != nullptr) tail = &(*tail)->rbnext;
    }
    return head;
}

// Replaces the data of the applications named in the chain and keeps that of all others. The
// caller keeps its chain, since a copy is stored.
Acad::ErrorStatus AcDbObject::setXData(const resbuf* xdata) {
    if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
    if (xdata == nullptr) return Acad::eOk;
    if (xdata->restype != 1001) return Acad::eInvalidResBuf;
    // Check the whole chain before changing anything.
    AcDbRegAppTable* table = nullptr;
    AcDbDatabase* db = database();
    for (const resbuf* rb = xdata; rb != nullptr; rb = rb->rbnext) {
        if (rb->restype < 1000 || rb->restype > 1071 ||
            acutValueKind(rb->restype) == AdsValueKind::kNone)
            return Acad::eInvalidResBuf;
        if (rb->restype == 1001) {
            if (rb->resval.rstring == nullptr || *rb->resval.rstring == 0)
                return Acad::eInvalidResBuf;
            // An object outside a database has no table of registered applications to check
            // against, so its names are accepted unchecked.
            if (db != nullptr) {
                table = AcDbRegAppTable::cast(AcDbInternal::peek(db->regAppTableId()));
                if (table == nullptr || !table->has(rb->resval.rstring))
                    return Acad::eRegappIdNotFound;
            }
        }
    }
    // Copied before the first change, so running out of memory leaves the object as it was.
    resbuf* copy = acutDuplicateRb(xdata);
    if (copy == nullptr) return Acad::eOutOfMemory;
    // Access was checked at the top; this call is here to record the modification.
    assertWriteEnabled();
    for (resbuf* rb = copy; rb != nullptr;) {
        resbuf* start = rb;
        resbuf* last = rb;
        while (last->rbnext != nullptr && last->rbnext->restype != 1001) last = last->rbnext;
        rb = last->rbnext;
        last->rbnext = nullptr;
        const std::wstring key = acdbNameKey(start->resval.rstring);
        auto it = m_xdata.begin();
        while (it != m_xdata.end() && acdbNameKey(it->name.c_str()) != key) ++it;
        // A 1001 with nothing after it removes that application's data; if there was none, only
        // the copied buffer is released.
        if (start->rbnext == nullptr) {
            if (it != m_xdata.end()) {
                acutRelRb(it->chain);
                m_xdata.erase(it);
            }
            acutRelRb(start);
            continue;
        }
        if (it != m_xdata.end()) {
            acutRelRb(it->chain);
            // The entry keeps its place and the spelling of its name; only the chain changes
            // hands.
            it->chain = start;
        } else {
            XDataApp app;
            app.name = start->resval.rstring;
            app.chain = start;
            m_xdata.push_back(std::move(app));
        }
    }
    m_modifiedXData = true;
    return Acad::eOk;
}

// ---- reactors and extension dictionary -----------------------------------------------------

void AcDbObject::addPersistentReactor(AcDbObjectId reactorId) {
    // Returning before the assert means a null or repeated id neither needs write access nor marks
    // the object modified.
    if (reactorId.isNull() || hasPersistentReactor(reactorId)) return;
    assertWriteEnabled();
    m_reactors.push_back(reactorId);
}

Acad::ErrorStatus AcDbObject::removePersistentReactor(AcDbObjectId reactorId) {
    for (auto it = m_reactors.begin(); it != m_reactors.end(); ++it) {
        if (*it == reactorId) {
            // Asserted only once the id is found, so a failed search does not mark the object
            // modified.
            assertWriteEnabled();
            m_reactors.erase(it);
            return Acad::eOk;
        }
    }
    return Acad::eKeyNotFound;
}

bool AcDbObject::hasPersistentReactor(AcDbObjectId reactorId) const {
    for (const auto& id : m_reactors)
        if (id == reactorId) return true;
    return false;
}

Acad::ErrorStatus AcDbObject::setExtensionDictionaryId(AcDbObjectId dictionaryId) {
    if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
    assertWriteEnabled();
    m_extDict = dictionaryId;
    return Acad::eOk;
}

// ---- copies ------------------------------------------------------------------------------

AcRxObject* AcDbObject::clone() const {
    const AcRxClass* c = isA();
    // The class description makes an object of the same runtime class, which copyFrom requires.
    // The caller owns the result.
    AcDbObject* copy = c ? AcDbObject::cast(c->create()) : nullptr;
    if (copy == nullptr) return nullptr;
    if (copy->copyFrom(this) != Acad::eOk) {
        delete copy;
        return nullptr;
    }
    return copy;
}

// Copies by filing the source into memory and reading it back, so it carries over just what dwgOut
// writes: extended data and the fields of the class. The stub and handle of the target stay its
// own.
Acad::ErrorStatus AcDbObject::copyFrom(const AcRxObject* other) {
    const AcDbObject* src = AcDbObject::cast(other);
    // The classes must be identical, not merely related, because dwgInFields expects exactly the
    // items that the same class wrote.
    if (src == nullptr || src->isA() != isA()) return Acad::eWrongObjectType;
    if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
    AcDbMemoryFiler filer(AcDb::kCopyFiler);
    Acad::ErrorStatus es = src->dwgOut(&filer);
    if (es != Acad::eOk) return es;
    // Writing left the position at the end, so reading has to start over from the beginning.
    filer.seek(0, AcDb::kSeekFromStart);
    return dwgIn(&filer);
}
