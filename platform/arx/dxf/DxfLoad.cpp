// Reads a DXF file into a database: first every record is checked (structure, group codes,
// values, filed items of custom objects, handles), then the database is filled; objects keep
// the handles of the file, so references by handle stay valid across a save and a read.
#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <unordered_map>
#include <unordered_set>

#include "AcDbAnnotationScale.h"
#include "AcDbBlockTable.h"
#include "AcDbDatabase.h"
#include "AcDbDictionary.h"
#include "AcDbInternal.h"
#include "AcDbProxyEntity.h"
#include "AcDbSymbolTables.h"
#include "AcDbXrecord.h"
#include "AdsResbuf.h"
#include "DxfEntityMap.h"
#include "DxfFile.h"
#include "DxfItems.h"
#include "DxfResbuf.h"
#include "DxfTables.h"

namespace dxf {

namespace {

// Entries of the named-object dictionary that are not built: fillDictionary passes over these
// names at the root, and checkKeptHandles leaves what lies under them out of its limit. Both ask
// isMadeOnSave, so a name added here changes both. ACAD_SCALELIST is passed over only as a
// dictionary, since its scales are read into the database's own list. ACAD_GROUP is not here
// because it is dropped only when it is empty.
const wchar_t* const kMadeOnSave[] = {
    L"ACAD_LAYOUT",      L"ACAD_PLOTSTYLENAME", L"ACAD_SCALELIST",    L"ACAD_MATERIAL",
    L"ACAD_MLINESTYLE",  L"ACAD_MLEADERSTYLE",  L"ACAD_PLOTSETTINGS", L"ACAD_TABLESTYLE",
    L"ACAD_VISUALSTYLE", L"ACAD_COLOR",         L"EZDXF_META",        L"AcDbVariableDictionary"};

// What the drawing keeps has handles up to the first; saving gives what it makes the handles
// above the drawing's, which a file may hold up to the second; the reader's own objects go
// above those without wrapping round.
const uint64_t kHighestKeptHandle = 0x7FFFFFFFFFFFFFFFull;
// Above this value 0xFFFFFFFF handles are left, about 4.29 billion. placeTables counts spare
// handles upward from the highest one of the file, and build puts the seed above it, so a file
// handle at the very top would make those sums wrap to 0.
const uint64_t kHighestFileHandle = 0xFFFFFFFF00000000ull;
// Dictionaries are filled depth first, a few hundred bytes of stack a level; real drawings
// nest a handful deep.
const size_t kMaxDictionaryDepth = 256;

// Upper-case hexadecimal without a prefix, the way handles are written in the file. The longest
// value has 16 digits, so with its terminator it fits the 24 characters.
std::wstring hexText(uint64_t h) {
    wchar_t buf[24];
    swprintf(buf, 24, L"%llX", static_cast<unsigned long long>(h));
    return buf;
}

// The comparison is exact, case included: a name in another case counts as the drawing's own and
// is built.
bool isMadeOnSave(const std::wstring& name) {
    return std::find(std::begin(kMadeOnSave), std::end(kMadeOnSave), name) != std::end(kMadeOnSave);
}

// The handles a file gives: in a bitmap when they are dense (as every writer gives them), else
// sorted.
class HandleSet {
public:
    // Takes the handles in the order of the file; the index of the first that repeats an
    // earlier one, or npos.
    size_t fill(const std::vector<std::pair<uint64_t, int>>& handles, uint64_t highest) {
        // The bitmap takes highest / 8 bytes and the sorted list 8 bytes a handle, so this picks
        // the bitmap while it stays within half the list plus 8 KB. With 1000 handles the limit is
        // 3048 * 32 + 31 = 97567; a highest handle of 131072 goes to the sorted list. No handle
        // may exceed highest, or the writes below would go past the end of the vector; noteHandle
        // keeps m_maxHandle that way.
        if (highest / 32 <= handles.size() + 2048) {
            m_bits.assign(highest / 64 + 1, 0);
            for (size_t i = 0; i < handles.size(); ++i) {
                uint64_t h = handles[i].first, bit = uint64_t(1) << (h % 64);
                // The bit is tested before it is set, so the index returned is that of the later
                // of the two records. The set is then only partly filled, which is harmless to the
                // caller because it stops reading there.
                if (m_bits[h / 64] & bit) return i;
                m_bits[h / 64] |= bit;
            }
            return std::string::npos;
        }
        m_sorted.clear();
        for (const auto& h : handles) m_sorted.push_back(h.first);
        std::sort(m_sorted.begin(), m_sorted.end());
        auto twice = std::adjacent_find(m_sorted.begin(), m_sorted.end());
        if (twice == m_sorted.end()) return std::string::npos;
        // Sorting lost the order of the file, so the repeated value is looked up again in the
        // original list. Its first place only raises seen from 0 to 1 and its second one returns:
        // for 7, 3, 7 the result is 2, and the message points at the later record.
        size_t seen = 0;
        for (size_t i = 0; i < handles.size(); ++i)
            if (handles[i].first == *twice && seen++) return i;
        return std::string::npos;
    }
    bool has(uint64_t h) const {
        // The bound is needed because callers also ask about handles that the database gave its
        // own tables, and these can lie above the highest handle of the file.
        if (!m_bits.empty()) return h / 64 < m_bits.size() && (m_bits[h / 64] >> (h % 64) & 1);
        return std::binary_search(m_sorted.begin(), m_sorted.end(), h);
    }
    // The lowest handle above h, or 0.
    uint64_t firstAbove(uint64_t h) const {
        // An empty bitmap means that fill chose the sorted list: the bitmap has at least one word
        // even for a file without handles.
        if (m_bits.empty()) {
            auto it = std::upper_bound(m_sorted.begin(), m_sorted.end(), h);
            return it == m_sorted.end() ? 0 : *it;
        }
        // Goes through the bitmap a word at a time. With handles 10 and 70 and h = 3, x starts at
        // 4, the shifted word has bit 6 as its lowest, and the result is 4 + 6 = 10. With h = 10
        // the rest of the first word is empty, so x jumps to 63, the loop steps to 64, and bit 6
        // there gives 70.
        for (uint64_t x = h + 1; x / 64 < m_bits.size(); ++x) {
            uint64_t word = m_bits[x / 64] >> (x % 64);
            // The test also guards the builtin, whose result is undefined for a zero word.
            if (word) return x + static_cast<uint64_t>(__builtin_ctzll(word));
            x |= 63;  // the rest of this word is empty
        }
        return 0;
    }

private:
    // Handle h is bit h % 64 of word h / 64. Only one of the two vectors is in use after fill.
    std::vector<uint64_t> m_bits;
    std::vector<uint64_t> m_sorted;
};

// A record of a class registered with the runtime: its class and where its filed items are.
struct CustomRecord {
    AcRxClass* cls = nullptr;
    // A half-open range of pair indexes in the document. It is empty, both ends at the end of the
    // record, when the record has no subclass marker and its class came from CLASSES.
    size_t itemsBegin = 0, itemsEnd = 0;
    // Counted by checkItems and handed to ItemReader, which needs it to tell how many items are
    // left without going through the pairs again.
    size_t itemCount = 0;
    // An entity's common part as the check read it, taken again when it is built.
    EntityCommon common;
};

// Works in two passes that must run in this order, once each. check reads every record, refuses
// what it can before the database changes, and leaves behind the indexes that build relies on:
// custom records, handles, paper space flags and dictionary entries. build parses the same records
// again and mostly ignores the parser's result, because check has already passed them. The class
// keeps pointers to records of the document, so the document must outlive it.
class Loader {
public:
    // The two callbacks answer from m_records, so a style or block can be found only once it has
    // been noted there. That is why build adds tables and blocks before any entity. They capture
    // this, so they are tied to this very object.
    Loader(AcDbDatabase* db, const Document& doc, Error& err) : m_db(db), m_doc(doc), m_err(err) {
        m_ctx.db = db;
        m_ctx.styleNamed = [this](const std::wstring& n) {
            return lookup(m_db->textStyleTableId(), n);
        };
        m_ctx.blockNamed = [this](const std::wstring& n) {
            return lookup(m_db->blockTableId(), n);
        };
    }
    Acad::ErrorStatus check();
    Acad::ErrorStatus build();

private:
    const Pair& pair(size_t i) const { return m_doc.pair(i); }
    Acad::ErrorStatus fail(const Record& r, const std::wstring& what) {
        return m_err.set(Acad::eBadDxfSequence, pair(r.begin).line, what);
    }
    Acad::ErrorStatus noteHandle(uint64_t h, const Record& r);
    // Keeps the highest handle given to anything built. build puts the next free handle above it,
    // so each place that gives an object a handle of the file must report it here. A handle of 0,
    // from a record without one, changes nothing.
    void built(uint64_t h) { m_maxBuilt = std::max(m_maxBuilt, h); }
    bool customOf(const Record& r, bool entity, CustomRecord& out);
    Acad::ErrorStatus checkEntity(const Record& r, bool* paperSpace = nullptr);
    Acad::ErrorStatus checkDictionaryNesting();
    Acad::ErrorStatus checkKeptHandles();
    Acad::ErrorStatus checkXData(const std::vector<XDataItem>& xdata, const Record& r,
                                 const wchar_t* of);
    // Remembers the highest handle that the database will keep, and the line of its record for the
    // message in checkKeptHandles. The limit can only be tested at the end, once it is known which
    // objects the dictionaries reach.
    void keep(uint64_t h, const Record& r) {
        if (h <= m_keptMax) return;
        m_keptMax = h;
        m_keptLine = pair(r.begin).line;
    }

    AcDbObjectId lookup(AcDbObjectId tableId, const std::wstring& name);
    void noteRecord(AcDbObjectId tableId, const wchar_t* name, AcDbObjectId id);
    AcDbObjectId idOf(uint64_t handle);
    Acad::ErrorStatus done(Acad::ErrorStatus es, const Record& r, const wchar_t* what);
    Acad::ErrorStatus placeTables();
    Acad::ErrorStatus tables();
    Acad::ErrorStatus addRecord(AcDbObjectId tableId, AcDbSymbolTableRecord* rec,
                                const TableEntryData& t, const Record& r);
    Acad::ErrorStatus ensureStandardRecords();
    Acad::ErrorStatus blocks();
    Acad::ErrorStatus entities(AcDbObjectId btrId, const std::vector<const EntityRecord*>& list);
    Acad::ErrorStatus entity(AcDbBlockTableRecord* btr, const EntityRecord& er);
    AcDbEntity* makeEntity(const Record& r, EntityData& e, bool& isProxy,
                           const RecordSpan* followers = nullptr);
    void applyCommon(AcDbEntity* ent, const EntityCommon& c);
    Acad::ErrorStatus applyXData(AcDbObject* obj, const std::vector<XDataItem>& xdata);
    AcDbObject* makeCustom(const Record& r, const CustomRecord& c);
    AcDbProxyRecord proxyRecord(const Record& r);
    Acad::ErrorStatus objects();
    Acad::ErrorStatus fillDictionary(AcDbDictionary* dict, const ObjectData& data, bool root);
    bool isEmptyDictionary(uint64_t handle);
    Acad::ErrorStatus child(AcDbDictionary* parent, const ObjectData::Entry& entry);
    Acad::ErrorStatus extensionDictionaries();
    void scales(const ObjectData& scaleDict);
    Acad::ErrorStatus headerValues();

    AcDbDatabase* m_db;
    const Document& m_doc;
    Error& m_err;
    MapContext m_ctx;
    // Every handle of the file with the line of its record, in the order of the file.
    std::vector<std::pair<uint64_t, int>> m_handles;
    // Filled at the end of check, once all sections have given their handles. placeTables asks it
    // which handles are taken, and build asks it for the first one above what was built.
    HandleSet m_handleSet;
    uint64_t m_maxHandle = 0;
    // The highest handle of what the database keeps (not what saving makes again).
    uint64_t m_keptMax = 0;
    int m_keptLine = 0;
    std::vector<uint64_t> m_extensionRoots;                    // of kept entities
    std::unordered_map<uint64_t, uint64_t> m_objectExtension;  // object to its own
    std::unordered_set<uint64_t> m_scaleHandles;
    std::vector<ObjectData::Entry> m_rootEntries;
    // Leads from a handle to its record in OBJECTS. Records without a handle are left out, and a
    // handle that is not found here is a reference to nothing, which the builder drops.
    std::unordered_map<uint64_t, const Record*> m_objectByHandle;
    // The entries of every dictionary, by its handle.
    std::unordered_map<uint64_t, std::vector<uint64_t>> m_dictionaryEntries;
    // A record is here only if its class was found and its items passed checkItems. An unknown
    // record that is not here becomes a proxy.
    std::unordered_map<size_t, CustomRecord> m_custom;              // by the record's first pair
    // A name that two different classes claim is kept with an empty class name instead of being
    // removed, so that a third CLASS record cannot claim it again.
    std::unordered_map<std::string, std::string> m_classOfDxfName;  // from CLASSES
    // CLASS records by class name, and by "\x01" and DXF name.
    std::unordered_map<std::string, const Record*> m_classRecordOf;
    uint64_t m_maxBuilt = 0;
    std::vector<std::pair<std::wstring, size_t>> m_inserts;  // block name key, record start
    std::unordered_set<std::wstring> m_blockNames;
    // Owners with the handle of their extension dictionary, collected while entities and objects
    // are built. extensionDictionaries works through the list afterwards, and it can grow while
    // that runs.
    std::vector<std::pair<AcDbObjectId, uint64_t>> m_extensionDictionaries;
    struct RecordXData {
        AcDbObjectId id;
        const Record* record;
        std::vector<XDataItem> xdata;
    };
    // Filled by addRecord and applied at the end of tables, when the applications of the file are
    // in place.
    std::vector<RecordXData> m_recordXData;
    std::vector<bool> m_paperSpace;  // of the ENTITIES section's records, in their order
    std::vector<ObjectData> m_scaleDicts;
    // By table, then by name key as acdbNameKey makes it, so names that differ only in what the
    // key evens out find the same record.
    std::unordered_map<AcDbObjectId, std::unordered_map<std::wstring, AcDbObjectId>> m_records;
    // The starting text differs from an empty name, so the first entity is looked up even if it
    // names no layer or linetype.
    std::wstring m_lastLayerName = L"\x01", m_lastLinetypeName = L"\x01";
    AcDbObjectId m_lastLayer, m_lastLinetype;
};

// Handle 0 stands for a record without a handle; it is not noted, so any number of records may
// lack one without counting as repeats. Repeats are not looked for here but in one go by
// HandleSet::fill, which is why the line is stored with each handle.
Acad::ErrorStatus Loader::noteHandle(uint64_t h, const Record& r) {
    if (h == 0) return Acad::eOk;
    if (h > kHighestFileHandle)
        return m_err.set(Acad::eBadDxfSequence, pair(r.begin).line,
                         L"the handle " + hexText(h) +
                             L" leaves no room for new objects (the highest read is " +
                             hexText(kHighestFileHandle) + L")");
    m_handles.emplace_back(h, pair(r.begin).line);
    m_maxHandle = std::max(m_maxHandle, h);
    return Acad::eOk;
}

// Finds the runtime class of an unknown record and where its filed items lie. False means that the
// record cannot become an object of a registered class; the caller then leaves it out of m_custom
// and it is built as a proxy.
bool Loader::customOf(const Record& r, bool entity, CustomRecord& out) {
    // The class is named by the last subclass marker (two classes may share a DXF name),
    // or by the CLASSES entry of the record's type.
    size_t marker = 0, xdata = r.end;  // the last marker, and where extended data begins
    // Starts after the pair that names the record's type, so marker can never be 0 for a real
    // marker and 0 can mean that there is none. The search ends at the first code of 1000 or more,
    // since a 100 after extended data has begun does not name the class.
    for (size_t i = r.begin + 1; i < r.end; ++i) {
        if (pair(i).code >= 1000) {
            xdata = i;
            break;
        }
        if (pair(i).code == 100) marker = i;
    }
    std::string name;
    // A last marker of AcDbEntity names only the common part of an entity and not its class, so
    // the class is then taken from CLASSES by the record's type.
    if (marker && pair(marker).text() != "AcDbEntity") {
        name = std::string(pair(marker).text());
    } else {
        auto it = m_classOfDxfName.find(std::string(r.type));
        if (it == m_classOfDxfName.end()) return false;
        name = it->second;
    }
    std::wstring wname = decodeText(name);
    AcRxClass* cls = acrxFindClass(wname.c_str());
    // A class without a constructor cannot be created from a file. The base is tested next, so
    // that an entity class found in OBJECTS or the other way round is judged by where the record
    // stands.
    if (!cls || !cls->constructor()) return false;
    AcRxClass* base = entity ? AcDbEntity::desc() : AcDbObject::desc();
    if (!cls->isDerivedFrom(base)) return false;
    out.cls = cls;
    // With the last marker at pair 110 and extended data from pair 130, the items are the pairs
    // from 111 up to but not including 130. Without extended data they run to the end of the
    // record.
    out.itemsBegin = marker ? marker + 1 : r.end;
    out.itemsEnd = marker ? xdata : r.end;
    return true;
}

// Parses the record in full to find its errors, then keeps only what later steps need: its handle,
// the block names it defines or uses, its extension dictionary and, for a custom entity, its class
// and common part. Everything else is parsed again by build, which spares holding the whole
// drawing in memory twice.
Acad::ErrorStatus Loader::checkEntity(const Record& r, bool* paperSpace) {
    EntityData e;
    if (parseEntity(m_doc, r, e, m_err) != Acad::eOk) return m_err.status;
    if (paperSpace) *paperSpace = e.common.paperSpace;
    if (noteHandle(e.common.handle, r) != Acad::eOk) return m_err.status;
    // These records hold no object that the database keeps, so their handles count for repeats but
    // not for the limit on kept handles. Their extended data is not checked either, as building
    // does not apply it.
    const bool madeOnSave = e.kind == EntityData::kBlockBegin || e.kind == EntityData::kBlockEnd ||
                            e.kind == EntityData::kSeqEnd || e.kind == EntityData::kVertex;
    if (!madeOnSave) {
        keep(e.common.handle, r);
        if (e.common.extensionDictionary) m_extensionRoots.push_back(e.common.extensionDictionary);
    }
    // Only noted for now: the block may be defined later in the file. check compares the names
    // once every block has been seen, and both sides go through acdbNameKey so that they match the
    // way the block table matches them.
    if (e.kind == EntityData::kInsert)
        m_inserts.emplace_back(acdbNameKey(e.as<InsertData>().name.c_str()), r.begin);
    if (e.kind == EntityData::kBlockBegin) {
        const std::wstring& name = e.as<BlockData>().name;
        if (!AcDbSymbolTable::isValidName(name.c_str()))
            return fail(r, L"a block without a name it can have (\"" + name + L"\")");
        m_blockNames.insert(acdbNameKey(name.c_str()));
    }
    if (e.kind != EntityData::kOther)
        return madeOnSave ? Acad::eOk : checkXData(e.common.xdata, r, L"an entity");
    CustomRecord c;
    if (customOf(r, true, c)) {
        if (checkItems(m_doc, c.itemsBegin, c.itemsEnd, m_err, &c.itemCount) != Acad::eOk)
            return m_err.status;
        if (checkXData(e.common.xdata, r, L"an entity") != Acad::eOk) return m_err.status;
        // Moved only after the last use of the extended data above. makeEntity takes it from here
        // later, so a custom entity's common part is not parsed a second time.
        c.common = std::move(e.common);
        m_custom[r.begin] = std::move(c);
        return Acad::eOk;
    }
    return Acad::eOk;  // a proxy keeps its extended data as it was read
}

Acad::ErrorStatus Loader::checkXData(const std::vector<XDataItem>& xdata, const Record& r,
                                     const wchar_t* of) {
    // What the database would refuse, refused (with its status) before it changes.
    if (xdata.empty()) return Acad::eOk;
    auto refuse = [&](const std::wstring& what) {
        return m_err.set(Acad::eInvalidResBuf, pair(r.begin).line, what + L", on " + of);
    };
    if (xdata.front().code != 1001)
        return refuse(L"extended data that does not begin with its application (group 1001)");
    // Each application name must be one that a table record can have, because applyXData registers
    // the applications that the APPID table lacks under these names.
    for (const XDataItem& x : xdata) {
        if (acutValueKind(x.code) == AdsValueKind::kNone)
            return refuse(L"group " + std::to_wstring(x.code) + L" in extended data");
        if (x.code == 1001 && !AcDbSymbolTable::isValidName(x.text.c_str()))
            return refuse(L"extended data of the application \"" + x.text +
                          L"\", which none can be");
    }
    return Acad::eOk;
}

Acad::ErrorStatus Loader::check() {
    m_handles.reserve(m_doc.recordCount());
    // Comes before the other sections because customOf needs the class names to judge unknown
    // records in BLOCKS, ENTITIES and OBJECTS.
    for (const Record& r : m_doc.classes) {
        std::string dxfName, className;
        for (size_t i = r.begin + 1; i < r.end; ++i) {
            if (pair(i).code == 1) dxfName = std::string(pair(i).text());
            if (pair(i).code == 2) className = std::string(pair(i).text());
        }
        m_classRecordOf[className] = &r;
        // The prefix keeps DXF names apart from class names in the same map. proxyRecord looks a
        // record up by its class name first and by this key second.
        m_classRecordOf["\x01" + dxfName] = &r;
        // A DXF name of two classes names neither: their records carry the class marker.
        auto it = m_classOfDxfName.find(dxfName);
        // With two CLASS records of one DXF name and different classes, the second one empties the
        // entry. A third finds the empty name, which differs from its own, and leaves it empty.
        if (it == m_classOfDxfName.end())
            m_classOfDxfName[dxfName] = className;
        else if (it->second != className)
            it->second.clear();
    }
    for (const TableRecords& t : m_doc.tables) {
        EntityCommon head;
        if (parseCommon(m_doc, t.head, head, nullptr, false, m_err) != Acad::eOk ||
            noteHandle(head.handle, t.head) != Acad::eOk)
            return m_err.status;
        // These five tables have a counterpart in the database that takes over their handle in
        // placeTables. Handles of other tables are noted but not kept.
        if (t.name == "BLOCK_RECORD" || t.name == "LAYER" || t.name == "LTYPE" ||
            t.name == "STYLE" || t.name == "APPID")
            keep(head.handle, t.head);
        // One set a table: a layer and a linetype may share a name, but two records of one table
        // may not, compared by name key.
        std::unordered_set<std::wstring> names;
        for (const Record& r : t.entries) {
            TableEntryData e;
            if (parseTableEntry(m_doc, r, e, m_err) != Acad::eOk ||
                noteHandle(e.common.handle, r) != Acad::eOk)
                return m_err.status;
            // The handle has been noted by now, so it still counts for repeats. Nothing else of
            // such an entry is built, so its name and extended data are not judged.
            if (e.kind == TableEntryData::kOther) continue;
            keep(e.common.handle, r);
            if (checkXData(e.common.xdata, r, L"a table record") != Acad::eOk) return m_err.status;
            if (e.name.empty()) return fail(r, L"a table record without its name");
            if (!AcDbSymbolTable::isValidName(e.name.c_str()))
                return fail(r, L"a table record named \"" + e.name + L"\", which no record can be");
            if (!names.insert(acdbNameKey(e.name.c_str())).second)
                return fail(r, L"a second table record named \"" + e.name + L"\"");
        }
    }
    for (const BlockRecords& b : m_doc.blocks) {
        if (checkEntity(b.begin) != Acad::eOk || checkEntity(b.end) != Acad::eOk)
            return m_err.status;
        for (const EntityRecord& er : b.entities) {
            if (checkEntity(er.main) != Acad::eOk) return m_err.status;
            for (const Record& f : er.followers)
                if (checkEntity(f) != Acad::eOk) return m_err.status;
            if (er.seqEnd.end > er.seqEnd.begin && checkEntity(er.seqEnd) != Acad::eOk)
                return m_err.status;
        }
    }
    m_paperSpace.reserve(m_doc.entities.size());
    // m_paperSpace gets one value for each entity of the section and none for its followers.
    // blocks reads it by the same index, so the two must stay in step.
    for (const EntityRecord& er : m_doc.entities) {
        bool paper = false;
        if (checkEntity(er.main, &paper) != Acad::eOk) return m_err.status;
        m_paperSpace.push_back(paper);
        for (const Record& f : er.followers)
            if (checkEntity(f) != Acad::eOk) return m_err.status;
        if (er.seqEnd.end > er.seqEnd.begin && checkEntity(er.seqEnd) != Acad::eOk)
            return m_err.status;
    }
    for (const Record& r : m_doc.objects) {
        ObjectData o;
        if (parseObject(m_doc, r, o, m_err) != Acad::eOk ||
            noteHandle(o.common.handle, r) != Acad::eOk)
            return m_err.status;
        if (o.common.handle) m_objectByHandle[o.common.handle] = &r;
        // The first object is the named-object dictionary. Its entries are the roots from which
        // checkKeptHandles and fillDictionary reach the other objects; an object that nothing
        // leads to is checked here but not built.
        if (&r == &m_doc.objects.front()) {
            keep(o.common.handle, r);
            m_rootEntries = o.entries;
        }
        if (o.common.extensionDictionary)
            m_objectExtension[o.common.handle] = o.common.extensionDictionary;
        if (o.kind == ObjectData::kScale) m_scaleHandles.insert(o.common.handle);
        if (o.kind == ObjectData::kDictionary && o.common.handle) {
            std::vector<uint64_t>& entries = m_dictionaryEntries[o.common.handle];
            for (const ObjectData::Entry& e : o.entries) entries.push_back(e.handle);
        }
        CustomRecord c;
        if (o.kind == ObjectData::kOther && customOf(r, false, c)) {
            if (checkItems(m_doc, c.itemsBegin, c.itemsEnd, m_err, &c.itemCount) != Acad::eOk)
                return m_err.status;
            m_custom[r.begin] = c;
        }
        // A proxy keeps its extended data as text and never passes it to setXData, so data that
        // the database would refuse does not fail the read there.
        const bool proxy = o.kind == ObjectData::kOther && !m_custom.count(r.begin);
        if (!proxy && checkXData(o.common.xdata, r, L"an object") != Acad::eOk) return m_err.status;
    }
    if (checkDictionaryNesting() != Acad::eOk || checkKeptHandles() != Acad::eOk)
        return m_err.status;
    // A reference to a block that the file does not define would draw nothing and be lost.
    for (const auto& [name, at] : m_inserts)
        if (!m_blockNames.count(name))
            return m_err.set(
                Acad::eBadDxfSequence, pair(at).line,
                L"an INSERT of the block \"" + name + L"\", which the file does not define");
    // The bitmap or list is built once all handles are known, because its form depends on how many
    // there are and on the highest. It stays in use while the database is filled.
    size_t twice = m_handleSet.fill(m_handles, m_maxHandle);
    if (twice != std::string::npos)
        return m_err.set(Acad::eBadDxfSequence, m_handles[twice].second,
                         L"the handle " + std::to_wstring(m_handles[twice].first) +
                             L" is given to a second object");
    if (m_doc.objects.empty() || m_doc.objects.front().type != "DICTIONARY")
        if (!m_doc.objects.empty())
            return fail(m_doc.objects.front(),
                        L"the OBJECTS section does not begin with the "
                        L"named-object dictionary");
    return Acad::eOk;
}

// Refuses loops and too deep chains before anything is built, which is what lets child and
// fillDictionary call each other without a depth check. A dictionary missing from height has not
// been visited, 0 means it is on the current path, and any other value is its finished height, so
// each one is walked only once however many others hold it.
Acad::ErrorStatus Loader::checkDictionaryNesting() {
    // Without recursion: the depth-first walk keeps its path in a vector. The height of a
    // dictionary is the longest chain of dictionaries below it, itself included.
    std::unordered_map<uint64_t, size_t> height;  // 0 while on the path
    struct Step {
        uint64_t handle;
        size_t next;
        size_t height;
    };
    std::vector<Step> path;
    auto refuse = [&](uint64_t h, const std::wstring& what) {
        return m_err.set(Acad::eBadDxfSequence, pair(m_objectByHandle[h]->begin).line, what);
    };
    for (const auto& start : m_dictionaryEntries) {
        if (height.count(start.first)) continue;
        height[start.first] = 0;
        path.push_back({start.first, 0, 1});
        while (!path.empty()) {
            // This reference is good only until the path grows or shrinks, as both can move or
            // destroy the step. Nothing uses it after the push or pop in its round.
            Step& s = path.back();
            const std::vector<uint64_t>& entries = m_dictionaryEntries[s.handle];
            // All entries are done, so the height is final and is passed to the dictionary above.
            // If A holds B and B holds C, C finishes with 1, B with 2 and A with 3.
            if (s.next == entries.size()) {
                const size_t done = s.height;
                height[s.handle] = done;
                path.pop_back();
                if (!path.empty()) path.back().height = std::max(path.back().height, done + 1);
                continue;
            }
            // The counter moves on before the walk goes deeper, so that on return the loop
            // continues with the following entry.
            uint64_t h = entries[s.next++];
            if (!m_dictionaryEntries.count(h)) continue;
            auto known = height.find(h);
            if (known != height.end() && known->second == 0)
                return refuse(h, L"the dictionary " + hexText(h) + L" contains itself");
            size_t below = known != height.end() ? known->second : 1;
            // The path reaches from the start to the current dictionary and below is what the
            // entry adds. A path of 200 with an entry of known height 56 gives 256 and passes;
            // with 57 it is refused. An unvisited entry counts as 1 here, and its own entries are
            // tested when the walk gets to them.
            if (path.size() + below > kMaxDictionaryDepth)
                return refuse(h, L"dictionaries nested more than " +
                                     std::to_wstring(kMaxDictionaryDepth) + L" deep");
            if (known != height.end()) {
                // A finished entry is not walked again, so its height is added here. An unvisited
                // one adds its height when it leaves the path.
                s.height = std::max(s.height, below + 1);
            } else {
                height[h] = 0;
                path.push_back({h, 0, 1});
            }
        }
    }
    return Acad::eOk;
}

Acad::ErrorStatus Loader::checkKeptHandles() {
    // The objects that building reaches: entries of the named-object dictionary but those
    // that saving makes again, whatever lies in them, and extension dictionaries.
    std::vector<uint64_t> todo = m_extensionRoots;
    // Chooses the same root entries that fillDictionary builds. If one of the two changes its
    // rule, the other must follow, or an object could be built whose handle was never held to the
    // limit.
    for (const ObjectData::Entry& e : m_rootEntries) {
        auto entries = m_dictionaryEntries.find(e.handle);
        const bool emptyGroups = e.name == L"ACAD_GROUP" && entries != m_dictionaryEntries.end() &&
                                 entries->second.empty();
        if (!isMadeOnSave(e.name) && !emptyGroups) todo.push_back(e.handle);
    }
    std::unordered_set<uint64_t> seen;
    while (!todo.empty()) {
        const uint64_t h = todo.back();
        todo.pop_back();
        auto r = m_objectByHandle.find(h);
        // Each object is taken once, so shared entries and references that lead back do not repeat
        // the work. Handles without an object are dropped by the builder too, and scales go into
        // the scale list without their handle.
        if (!seen.insert(h).second || r == m_objectByHandle.end() || m_scaleHandles.count(h))
            continue;
        keep(h, *r->second);
        auto entries = m_dictionaryEntries.find(h);
        if (entries != m_dictionaryEntries.end())
            todo.insert(todo.end(), entries->second.begin(), entries->second.end());
        // Extension dictionaries can hang on objects that lie in other extension dictionaries, so
        // they join the same list and are followed to the end.
        auto extension = m_objectExtension.find(h);
        if (extension != m_objectExtension.end()) todo.push_back(extension->second);
    }
    // By now the highest kept handle covers tables, their records, entities and the objects
    // reached above. An object that nothing reaches may lie higher, up to the limit for the whole
    // file.
    if (m_keptMax > kHighestKeptHandle)
        return m_err.set(Acad::eBadDxfSequence, m_keptLine,
                         L"the handle " + hexText(m_keptMax) +
                             L" leaves no room for new objects (the highest kept is " +
                             hexText(kHighestKeptHandle) + L")");
    return Acad::eOk;
}

// ---- building -------------------------------------------------------------------------------

AcDbObjectId Loader::lookup(AcDbObjectId tableId, const std::wstring& name) {
    // The reader adds every record itself, so its own index answers without opening tables.
    auto t = m_records.find(tableId);
    // An unknown table, an empty name and a name without a record all give a null id, and callers
    // choose their own fallback for it.
    if (t == m_records.end() || name.empty()) return AcDbObjectId();
    auto r = t->second.find(acdbNameKey(name.c_str()));
    return r == t->second.end() ? AcDbObjectId() : r->second;
}

// Must be called wherever the reader adds a table record. A record that is not noted cannot be
// found by lookup, so references to it would stay null and ensureStandardRecords would try to add
// it once more.
void Loader::noteRecord(AcDbObjectId tableId, const wchar_t* name, AcDbObjectId id) {
    m_records[tableId][acdbNameKey(name)] = id;
}

// The true asks for an id to be made when the handle has none yet, so a record can refer to an
// object that comes later in the file.
AcDbObjectId Loader::idOf(uint64_t handle) {
    AcDbObjectId id;
    // A handle that cannot have an id leaves the reference null.
    if (handle && m_db->getAcDbObjectId(id, true, AcDbHandle(handle)) != Acad::eOk)
        id = AcDbObjectId();
    return id;
}

// Lets success through, and otherwise stores the status with the line of the record and the number
// of the status in the text, so that callers can report and return in one step.
Acad::ErrorStatus Loader::done(Acad::ErrorStatus es, const Record& r, const wchar_t* what) {
    if (es == Acad::eOk) return es;
    return m_err.set(
        es, pair(r.begin).line,
        std::wstring(what) + L" (status " + std::to_wstring(static_cast<int>(es)) + L")");
}

Acad::ErrorStatus Loader::placeTables() {
    // The database's own tables and dictionary take the handles of the file's; they first make
    // way through handles that nothing in the file uses, so no two of them collide.
    struct Place {
        AcDbObjectId id;
        uint64_t handle;
    };
    // If the database has its layers at 2 and its linetypes at 5 while the file has them the other
    // way round, giving the handles directly would fail at the first one. All tables therefore
    // move to spare handles first and take the file's handles in a second pass.
    std::vector<Place> places;
    auto want = [&](AcDbObjectId id, uint64_t h) { places.push_back({id, h}); };
    for (const TableRecords& t : m_doc.tables) {
        EntityCommon head;
        parseCommon(m_doc, t.head, head, nullptr, false, m_err);
        if (t.name == "BLOCK_RECORD") want(m_db->blockTableId(), head.handle);
        if (t.name == "LAYER") want(m_db->layerTableId(), head.handle);
        if (t.name == "LTYPE") want(m_db->linetypeTableId(), head.handle);
        if (t.name == "STYLE") want(m_db->textStyleTableId(), head.handle);
        if (t.name == "APPID") want(m_db->regAppTableId(), head.handle);
    }
    if (!m_doc.objects.empty()) {
        EntityCommon nod;
        parseCommon(m_doc, m_doc.objects.front(), nod, nullptr, false, m_err);
        want(m_db->namedObjectsDictionaryId(), nod.handle);
    }
    // Above both the file's highest handle and the database's seed, so a spare handle meets
    // neither a record of the file nor an object that already exists.
    uint64_t spare = std::max(m_maxHandle, m_db->handseed().value()) + 1;
    Acad::ErrorStatus es = Acad::eOk;
    for (Place& p : places)
        if (p.handle && es == Acad::eOk) es = m_db->changeObjectHandle(p.id, AcDbHandle(spare++));
    // Tables the file does not give keep a handle of their own above the file's.
    for (AcDbObjectId id :
         {m_db->blockTableId(), m_db->layerTableId(), m_db->linetypeTableId(),
          m_db->textStyleTableId(), m_db->regAppTableId(), m_db->namedObjectsDictionaryId()})
        if (m_handleSet.has(id.handle().value()) && es == Acad::eOk)
            es = m_db->changeObjectHandle(id, AcDbHandle(spare++));
    if (es != Acad::eOk)
        return m_err.set(es, 0, L"the tables cannot make way for the file's handles");
    for (Place& p : places) {
        if (!p.handle) continue;
        es = m_db->changeObjectHandle(p.id, AcDbHandle(p.handle));
        if (es != Acad::eOk)
            return m_err.set(es, 0,
                             L"the table handle " + std::to_wstring(p.handle) +
                                 L" cannot be given to the drawing's table");
        built(p.handle);
    }
    return Acad::eOk;
}

// Takes over rec in every case. A record with a handle joins the database first, so that it has
// the file's handle before the table takes it; one without a handle gets its id from the table.
Acad::ErrorStatus Loader::addRecord(AcDbObjectId tableId, AcDbSymbolTableRecord* rec,
                                    const TableEntryData& t, const Record& r) {
    AcDbObjectId id;
    Acad::ErrorStatus es = Acad::eOk;
    if (t.common.handle) es = m_db->addAcDbObject(id, rec, AcDbHandle(t.common.handle));
    // The database did not take the record, so it is still the reader's to delete.
    if (es != Acad::eOk) {
        delete rec;
        return done(es, r, L"a table record cannot take its handle");
    }
    AcDbSymbolTable* table = nullptr;
    es = acdbOpenObject(table, tableId, AcDb::kForWrite);
    if (es == Acad::eOk) {
        es = rec->setName(t.name.c_str());
        if (es == Acad::eOk) es = table->add(id, rec);
        table->close();
    }
    if (es == Acad::eOk) noteRecord(tableId, rec->name(), id);
    if (es != Acad::eOk) {
        // Whether the record has a database decides who owns it: without one it is deleted here,
        // with one it belongs to the database and may only be closed.
        if (rec->database() == nullptr)
            delete rec;
        else
            rec->close();
        return m_err.set(es, pair(r.begin).line,
                         L"the table record \"" + t.name + L"\" cannot be added (status " +
                             std::to_wstring(static_cast<int>(es)) + L")");
    }
    built(t.common.handle);
    // Extended data names applications of the APPID table, which may come later in the file.
    if (!t.common.xdata.empty()) m_recordXData.push_back({id, &r, t.common.xdata});
    rec->close();
    return Acad::eOk;
}

Acad::ErrorStatus Loader::tables() {
    // Linetypes first: layers refer to them by name.
    static const char* const kOrder[] = {"LTYPE", "LAYER", "STYLE", "APPID", "BLOCK_RECORD"};
    // The tables are taken in this fixed order whatever their order in the file, at the price of
    // going through the list five times.
    for (const char* name : kOrder) {
        for (const TableRecords& t : m_doc.tables) {
            if (t.name != name) continue;
            for (const Record& r : t.entries) {
                TableEntryData e;
                parseTableEntry(m_doc, r, e, m_err);
                Acad::ErrorStatus es = Acad::eOk;
                // A value of the file that the record refuses fails the read, as a record that
                // cannot be added does.
                auto keep = [&es](Acad::ErrorStatus s) {
                    // Holds on to the first refusal. The setters after it still run, but add then
                    // deletes the record instead of adding it.
                    if (es == Acad::eOk) es = s;
                };
                auto add = [&](AcDbObjectId tableId, AcDbSymbolTableRecord* rec) {
                    if (es == Acad::eOk) return addRecord(tableId, rec, e, r);
                    delete rec;
                    return done(es, r, L"a table record refuses a value of the file");
                };
                switch (e.kind) {
                    case TableEntryData::kLinetype: {
                        auto* rec = new AcDbLinetypeTableRecord;
                        keep(rec->setComments(e.description.c_str()));
                        keep(rec->setPatternLength(e.patternLength));
                        // The number of dashes comes before their lengths, because the lengths are
                        // set by index.
                        keep(rec->setNumDashes(static_cast<int>(e.dashes.size())));
                        for (size_t i = 0; i < e.dashes.size(); ++i)
                            keep(rec->setDashLengthAt(static_cast<int>(i), e.dashes[i]));
                        es = add(m_db->linetypeTableId(), rec);
                        break;
                    }
                    case TableEntryData::kLayer: {
                        auto* rec = new AcDbLayerTableRecord;
                        AcCmColor c;
                        // A negative colour means that the layer is off, and its size is the
                        // colour: -3 gives an off layer of colour 3. Values outside 1 to 255
                        // become 7.
                        int aci = std::abs(e.common.color);
                        // A true colour wins over the index when the file gives one. It is packed
                        // as red, green and blue from the high byte down: 0xFF8000 gives 255, 128
                        // and 0.
                        if (e.common.trueColor >= 0)
                            keep(c.setRGB((e.common.trueColor >> 16) & 255,
                                          (e.common.trueColor >> 8) & 255,
                                          e.common.trueColor & 255));
                        else
                            keep(c.setColorIndex(
                                static_cast<Adesk::UInt16>(aci >= 1 && aci <= 255 ? aci : 7)));
                        rec->setColor(c);
                        rec->setIsOff(e.common.color < 0);
                        // Bit 1 is frozen and bit 4 is locked, so a flag value of 5 sets both.
                        keep(rec->setIsFrozen((e.flags & 1) != 0));
                        rec->setIsLocked((e.flags & 4) != 0);
                        keep(rec->setIsPlottable(e.plottable));
                        // All linetypes are in place by now. A name that is not found leaves the
                        // layer with the linetype that a new record has.
                        AcDbObjectId lt = lookup(m_db->linetypeTableId(), e.common.linetype);
                        if (!lt.isNull()) keep(rec->setLinetypeObjectId(lt));
                        keep(
                            rec->setLineWeight(static_cast<AcDb::LineWeight>(e.common.lineweight)));
                        es = add(m_db->layerTableId(), rec);
                        break;
                    }
                    case TableEntryData::kTextStyle: {
                        auto* rec = new AcDbTextStyleTableRecord;
                        rec->setIsShapeFile((e.flags & 1) != 0);
                        rec->setIsVertical((e.flags & 4) != 0);
                        keep(rec->setTextSize(e.fixedHeight));
                        // A width factor of 0 or less is not passed on, so the record keeps its
                        // own value and the read does not fail over it. The last height is treated
                        // alike.
                        if (e.widthFactor > 0) keep(rec->setXScale(e.widthFactor));
                        keep(rec->setObliquingAngle(e.oblique));
                        rec->setFlagBits(static_cast<Adesk::UInt8>(e.generation));
                        if (e.lastHeight > 0) keep(rec->setPriorSize(e.lastHeight));
                        keep(rec->setFileName(e.font.c_str()));
                        keep(rec->setBigFontFileName(e.bigFont.c_str()));
                        es = add(m_db->textStyleTableId(), rec);
                        break;
                    }
                    case TableEntryData::kRegApp:
                        es = addRecord(m_db->regAppTableId(), new AcDbRegAppTableRecord, e, r);
                        break;
                    case TableEntryData::kBlockRecord:
                        es = addRecord(m_db->blockTableId(), new AcDbBlockTableRecord, e, r);
                        break;
                    case TableEntryData::kOther:
                        break;  // viewports, views, UCSs, dimension styles: made again on save
                }
                if (es != Acad::eOk) return es;
            }
        }
    }
    // Comes after the loop over all tables, so applyXData finds the applications that the file
    // gives and registers only those it lacks. addRecord closed the records, so each one is opened
    // again.
    for (const RecordXData& x : m_recordXData) {
        AcDbObject* rec = nullptr;
        Acad::ErrorStatus es = acdbOpenObject(rec, x.id, AcDb::kForWrite);
        if (es == Acad::eOk) {
            es = applyXData(rec, x.xdata);
            rec->close();
        }
        if (es != Acad::eOk) return done(es, *x.record, L"the extended data of a table record");
    }
    return Acad::eOk;
}

Acad::ErrorStatus Loader::ensureStandardRecords() {
    // What every drawing has, for files that lack some of it.
    auto ensure = [&](AcDbObjectId tableId, const wchar_t* name, AcDbSymbolTableRecord* rec) {
        // The caller makes the record before it is known whether one is needed, so ensure takes it
        // over: it is deleted when the name exists or adding fails, and left to the database
        // otherwise.
        if (!lookup(tableId, name).isNull()) {
            delete rec;
            return Acad::eOk;
        }
        AcDbSymbolTable* t = nullptr;
        Acad::ErrorStatus es = acdbOpenObject(t, tableId, AcDb::kForWrite);
        if (es != Acad::eOk) {
            delete rec;
            return es;
        }
        es = rec->setName(name);
        AcDbObjectId id;
        if (es == Acad::eOk) es = t->add(id, rec);
        if (es == Acad::eOk) {
            noteRecord(tableId, rec->name(), id);
            rec->close();
        } else {
            delete rec;
        }
        t->close();
        return es;
    };
    for (const wchar_t* lt : {L"ByBlock", L"ByLayer", L"Continuous"})
        if (ensure(m_db->linetypeTableId(), lt, new AcDbLinetypeTableRecord) != Acad::eOk)
            return m_err.set(Acad::eBadDxfSequence, 0, L"the standard linetypes cannot be added");
    auto* zero = new AcDbLayerTableRecord;
    AcDbObjectId cont = lookup(m_db->linetypeTableId(), L"Continuous");
    // Continuous exists by now, either from the file or from the loop above, so layer 0 has a
    // linetype before it is added.
    if (zero->setLinetypeObjectId(cont) != Acad::eOk ||
        ensure(m_db->layerTableId(), L"0", zero) != Acad::eOk ||
        ensure(m_db->textStyleTableId(), L"Standard", new AcDbTextStyleTableRecord) != Acad::eOk ||
        ensure(m_db->regAppTableId(), L"ACAD", new AcDbRegAppTableRecord) != Acad::eOk ||
        ensure(m_db->blockTableId(), ACDB_MODEL_SPACE, new AcDbBlockTableRecord) != Acad::eOk ||
        ensure(m_db->blockTableId(), ACDB_PAPER_SPACE, new AcDbBlockTableRecord) != Acad::eOk)
        return m_err.set(Acad::eBadDxfSequence, 0, L"the standard table records cannot be added");
    return Acad::eOk;
}

void Loader::applyCommon(AcDbEntity* ent, const EntityCommon& c) {
    // Entities in a row mostly share their layer and linetype.
    if (c.layer != m_lastLayerName) {
        // The name and its id are stored together, so a run of entities on one layer costs one
        // lookup. A layer the file does not define becomes layer 0, which ensureStandardRecords
        // has seen to.
        m_lastLayerName = c.layer;
        m_lastLayer = lookup(m_db->layerTableId(), c.layer);
        if (m_lastLayer.isNull()) m_lastLayer = lookup(m_db->layerTableId(), L"0");
    }
    ent->setLayer(m_lastLayer, false);
    // An empty name means ByLayer. A null result is not relied on for the next entity but looked
    // up again; as long as it is null, the entity keeps the linetype it has.
    if (c.linetype != m_lastLinetypeName || m_lastLinetype.isNull()) {
        m_lastLinetypeName = c.linetype;
        m_lastLinetype =
            lookup(m_db->linetypeTableId(), c.linetype.empty() ? L"ByLayer" : c.linetype);
    }
    AcDbObjectId ltId = m_lastLinetype;
    if (!ltId.isNull()) ent->setLinetype(ltId, false);
    // A new entity has no colour yet; a file without group 62 means by layer, which is what a
    // new AcCmColor holds.
    AcCmColor color;
    // Every red, green and blue and every index 0 to 255 is a colour.
    if (c.trueColor >= 0)
        (void)color.setRGB((c.trueColor >> 16) & 255, (c.trueColor >> 8) & 255, c.trueColor & 255);
    else if (c.color >= 0 && c.color < 256)
        (void)color.setColorIndex(static_cast<Adesk::UInt16>(c.color));
    ent->setColor(color, false);
    ent->setLineWeight(static_cast<AcDb::LineWeight>(c.lineweight), false);
    if (c.linetypeScale > 0) ent->setLinetypeScale(c.linetypeScale, false);
    ent->setVisibility(c.invisible ? AcDb::kInvisible : AcDb::kVisible, false);
}

Acad::ErrorStatus Loader::applyXData(AcDbObject* obj, const std::vector<XDataItem>& xdata) {
    if (xdata.empty()) return Acad::eOk;
    // Registration comes first, in a pass of its own, so that the applications are in the table
    // when setXData gets the whole chain. One that cannot be registered is passed over here, and
    // the status of setXData decides.
    for (const XDataItem& x : xdata) {
        if (x.code != 1001 || !lookup(m_db->regAppTableId(), x.text).isNull()) continue;
        // Applications that the file's APPID table lacks are registered with their data.
        AcDbRegAppTable* apps = nullptr;
        if (acdbOpenObject(apps, m_db->regAppTableId(), AcDb::kForWrite) != Acad::eOk) continue;
        auto* app = new AcDbRegAppTableRecord;
        AcDbObjectId appId;
        if (app->setName(x.text.c_str()) == Acad::eOk && apps->add(appId, app) == Acad::eOk) {
            noteRecord(m_db->regAppTableId(), app->name(), appId);
            app->close();
        } else {
            delete app;
        }
        apps->close();
    }
    // The chain belongs to this method and is released whether or not the object accepted the
    // data; the status is kept across the release.
    resbuf* head = chainFromGroups(xdata, m_db);
    Acad::ErrorStatus es = obj->setXData(head);
    acutRelRb(head);
    return es;
}

// Copies the record as text for an object whose class is not available. The handle is left out
// because the object gets it from the database, and the owner pair is left out with only its place
// remembered; the rest stays in order, extended data included.
AcDbProxyRecord Loader::proxyRecord(const Record& r) {
    AcDbProxyRecord p;
    p.type = std::string(r.type);
    bool ownerSeen = false;
    int depth = 0;
    for (size_t i = r.begin + 1; i < r.end; ++i) {
        const Pair& q = pair(i);
        if (q.code == 5 || q.code == 105) continue;
        // A 102 whose text begins with a brace opens a group and any other one closes it. A 330
        // inside a group is not the owner. For 102, 330, 102, 330 the first three pairs are kept,
        // the last 330 is taken as the owner, and ownerAt becomes 3.
        if (q.code == 102) depth += q.text().size() > 0 && q.text()[0] == '{' ? 1 : -1;
        if (q.code == 330 && !ownerSeen && depth == 0) {
            ownerSeen = true;
            p.ownerAt = p.pairs.size();
            continue;
        }
        // Each marker replaces the one before, so the last one names the class, as in customOf.
        if (q.code == 100) p.className = std::string(q.text());
        p.pairs.emplace_back(q.code, std::string(q.text()));
    }
    if (!ownerSeen) p.ownerAt = 0;
    const Record* cls = nullptr;
    // The class name is tried before the DXF name because several classes can share a DXF name.
    // Without a match classPairs stays empty.
    auto byClass = m_classRecordOf.find(p.className);
    if (byClass != m_classRecordOf.end()) cls = byClass->second;
    auto byType = m_classRecordOf.find("\x01" + p.type);
    if (!cls && byType != m_classRecordOf.end()) cls = byType->second;
    if (cls)
        for (size_t i = cls->begin + 1; i < cls->end; ++i)
            p.classPairs.emplace_back(pair(i).code, std::string(pair(i).text()));
    return p;
}

// Creates the object and lets it read its own items. Null means that it cannot be made or that it
// refused the record; both callers then keep the record as a proxy, so the read goes on.
AcDbObject* Loader::makeCustom(const Record& r, const CustomRecord& c) {
    AcRxObject* made = c.cls->create();
    AcDbObject* obj = AcDbObject::cast(made);
    if (!obj) {
        delete made;
        return nullptr;
    }
    // Every id of the record is made before the object reads any, in the order of the items,
    // whatever the object reads of them.
    for (size_t i = c.itemsBegin; i < c.itemsEnd; ++i)
        if (isIdItemCode(pair(i).code)) idOf(static_cast<uint64_t>(pair(i).integer));
    ItemReader filer(m_doc, c.itemsBegin, c.itemsEnd, c.itemCount, m_db);
    Acad::ErrorStatus es = obj->dwgInFields(&filer);
    // Both are tested because a class can return success although one of its reads failed; the
    // filer still holds that failure.
    if (es != Acad::eOk || filer.filerStatus() != Acad::eOk) {
        // A record its class refuses (a newer version, say) is kept as it was read.
        delete obj;
        return nullptr;
    }
    return obj;
}

// Always returns an entity, which the caller owns until the database takes it. isProxy tells the
// caller to leave extended data alone, since a proxy carries it among its pairs.
AcDbEntity* Loader::makeEntity(const Record& r, EntityData& e, bool& isProxy,
                               const RecordSpan* followers) {
    isProxy = false;
    // A custom entity's record was read whole by the check: its common part is kept from it.
    auto custom = m_custom.empty() ? m_custom.end() : m_custom.find(r.begin);
    // The common part is moved out, so this may run only once for a custom record.
    if (custom != m_custom.end()) {
        e.kind = EntityData::kOther;
        e.common = std::move(custom->second.common);
    } else {
        parseEntity(m_doc, r, e, m_err);
    }
    if (e.kind == EntityData::kPolyline && followers) {
        // The vertices are records of their own.
        std::vector<VertexData>& vertices = e.as<PolylineData>().vertices;
        // Only the vertices are taken into the polyline; other followers, if any, are left out.
        // entity passes the followers here and does not add them again for a polyline.
        for (const Record& f : *followers) {
            EntityData v;
            parseEntity(m_doc, f, v, m_err);
            if (v.kind == EntityData::kVertex) vertices.push_back(v.as<VertexData>());
        }
    }
    AcDbEntity* ent = nullptr;
    if (e.kind != EntityData::kOther) {
        // No entity from a known kind is not an error: the record falls through to the proxy below
        // and is kept as text.
        ent = entityFromData(e, m_ctx);
        if (ent) applyCommon(ent, e.common);
    } else if (custom != m_custom.end()) {
        AcDbObject* obj = makeCustom(r, custom->second);
        ent = AcDbEntity::cast(obj);
        if (obj && !ent) delete obj;
    }
    if (!ent) {
        ent = new AcDbProxyEntity(proxyRecord(r));
        applyCommon(ent, e.common);
        isProxy = true;
    }
    return ent;
}

// The entity gets its handle first, then its place in the block, then extended data, and last its
// attributes. It stays open throughout, so each way out after the first step has to close it.
Acad::ErrorStatus Loader::entity(AcDbBlockTableRecord* btr, const EntityRecord& er) {
    EntityData e;
    bool proxy = false;
    AcDbEntity* ent = makeEntity(er.main, e, proxy, &er.followers);
    AcDbObjectId id;
    // Without a handle the database picks one from its seed, which build set above all handles of
    // the file, so it cannot take one that a later record needs.
    Acad::ErrorStatus es = e.common.handle
                               ? m_db->addAcDbObject(id, ent, AcDbHandle(e.common.handle))
                               : m_db->addAcDbObject(id, ent);
    if (es != Acad::eOk) {
        delete ent;
        return done(es, er.main, L"an entity cannot take its handle");
    }
    es = btr->appendAcDbEntity(ent);
    // The entity belongs to the database now, so it is closed and not deleted.
    if (es != Acad::eOk) {
        ent->close();
        return done(es, er.main, L"an entity cannot be appended to its block");
    }
    built(e.common.handle);
    if (!proxy) es = applyXData(ent, e.common.xdata);
    if (es != Acad::eOk) {
        ent->close();
        return done(es, er.main, L"the extended data of an entity is refused");
    }
    if (e.common.extensionDictionary)
        m_extensionDictionaries.emplace_back(id, e.common.extensionDictionary);
    // Attributes of a block reference; a polyline took its vertices already.
    const bool attributes = e.kind != EntityData::kPolyline;
    for (const Record& f : er.followers) {
        if (!attributes) break;
        EntityData fe;
        bool fproxy = false;
        AcDbEntity* att = makeEntity(f, fe, fproxy);
        AcDbObjectId aid;
        // The attribute takes the file's handle before its reference takes it: an id made for
        // a reference to it from an earlier record leads to it then.
        if (fe.common.handle) es = m_db->addAcDbObject(aid, att, AcDbHandle(fe.common.handle));
        if (es == Acad::eOk) es = appendAttribute(ent, att, aid);
        if (es != Acad::eOk) {
            // If taking the handle or the append failed before a database owned the attribute, it
            // is deleted here; otherwise it may only be closed.
            if (att->database() == nullptr)
                delete att;
            else
                att->close();
            ent->close();
            return done(es, f, L"an attribute cannot be added to its block reference");
        }
        built(fe.common.handle);
        if (!fproxy) es = applyXData(att, fe.common.xdata);
        att->close();
        if (es != Acad::eOk) {
            ent->close();
            return done(es, f, L"the extended data of an attribute is refused");
        }
    }
    ent->close();
    return Acad::eOk;
}

// Opens the block record once for the whole list. The first entity that fails ends the loop, but
// the block is still closed before the status goes back.
Acad::ErrorStatus Loader::entities(AcDbObjectId btrId,
                                   const std::vector<const EntityRecord*>& list) {
    if (list.empty()) return Acad::eOk;
    AcDbBlockTableRecord* btr = nullptr;
    Acad::ErrorStatus es = acdbOpenObject(btr, btrId, AcDb::kForWrite);
    if (es != Acad::eOk) return m_err.set(es, 0, L"a block cannot be opened to fill it");
    for (const EntityRecord* er : list)
        if ((es = entity(btr, *er)) != Acad::eOk) break;
    btr->close();
    return es;
}

Acad::ErrorStatus Loader::blocks() {
    // Every block first, then their content: a block may insert one that comes after it.
    std::vector<AcDbObjectId> ids;
    for (const BlockRecords& b : m_doc.blocks) {
        EntityData record;
        parseEntity(m_doc, b.begin, record, m_err);
        const BlockData& begin = record.as<BlockData>();
        // The record normally exists already, added by tables from BLOCK_RECORD or by
        // ensureStandardRecords. Only its origin and comments come from the BLOCK record.
        AcDbObjectId btrId = lookup(m_db->blockTableId(), begin.name);
        if (btrId.isNull()) {
            // A block without its BLOCK_RECORD entry: the record is made here.
            AcDbBlockTable* t = nullptr;
            Acad::ErrorStatus es = acdbOpenObject(t, m_db->blockTableId(), AcDb::kForWrite);
            if (es != Acad::eOk) return m_err.set(es, 0, L"the block table cannot be opened");
            auto* rec = new AcDbBlockTableRecord;
            es = rec->setName(begin.name.c_str());
            if (es == Acad::eOk) es = t->add(btrId, rec);
            t->close();
            if (es != Acad::eOk) {
                delete rec;
                return done(es, b.begin, L"the block cannot be added");
            }
            noteRecord(m_db->blockTableId(), rec->name(), btrId);
            rec->close();
        }
        AcDbBlockTableRecord* btr = nullptr;
        if (acdbOpenObject(btr, btrId, AcDb::kForWrite) == Acad::eOk) {
            Acad::ErrorStatus es =
                btr->setOrigin(AcGePoint3d(begin.position.x, begin.position.y, begin.position.z));
            if (es == Acad::eOk && !begin.description.empty())
                es = btr->setComments(begin.description.c_str());
            btr->close();
            if (es != Acad::eOk) return done(es, b.begin, L"the block refuses a value of the file");
        }
        // One id for each block in the order of the document; the second pass uses the same index
        // to find where the content goes.
        ids.push_back(btrId);
    }
    std::vector<const EntityRecord*> list;
    for (size_t i = 0; i < m_doc.blocks.size(); ++i) {
        list.clear();
        for (const EntityRecord& er : m_doc.blocks[i].entities) list.push_back(&er);
        if (entities(ids[i], list) != Acad::eOk) return m_err.status;
    }
    // The ENTITIES section holds both spaces mixed together. Splitting it first keeps the order
    // within each space and opens each of the two blocks only once.
    std::vector<const EntityRecord*> model, paper;
    model.reserve(m_doc.entities.size());
    for (size_t i = 0; i < m_doc.entities.size(); ++i)
        (m_paperSpace[i] ? paper : model).push_back(&m_doc.entities[i]);
    if (entities(m_db->modelSpaceId(), model) != Acad::eOk) return m_err.status;
    return entities(m_db->paperSpaceId(), paper);
}

// Builds one entry with everything below it. The object joins the database under the file's handle
// before the dictionary takes it, and it stays open until its own entries are in.
Acad::ErrorStatus Loader::child(AcDbDictionary* parent, const ObjectData::Entry& entry) {
    auto it = m_objectByHandle.find(entry.handle);
    if (it == m_objectByHandle.end()) return Acad::eOk;  // an entry of nothing: dropped
    const Record& r = *it->second;
    ObjectData o;
    parseObject(m_doc, r, o, m_err);
    AcDbObject* obj = nullptr;
    switch (o.kind) {
        case ObjectData::kDictionary:
            obj = new AcDbDictionary;
            break;
        case ObjectData::kXrecord:
            obj = new AcDbXrecord;
            break;
        case ObjectData::kScale:
            return Acad::eOk;  // scales live in the scale list
        case ObjectData::kOther: {
            auto c = m_custom.find(r.begin);
            // The record passed the check, but its class may still refuse it while reading, so the
            // proxy is the fallback for both cases.
            if (c != m_custom.end()) obj = makeCustom(r, c->second);
            if (!obj) obj = new AcDbProxyObject(proxyRecord(r));
            break;
        }
    }
    AcDbObjectId id;
    Acad::ErrorStatus es = m_db->addAcDbObject(id, obj, AcDbHandle(o.common.handle));
    if (es == Acad::eOk) es = parent->setAt(entry.name.c_str(), obj, id);
    if (es != Acad::eOk) {
        // The same rule as for table records: the object is deleted only while no database owns
        // it.
        if (obj->database() == nullptr)
            delete obj;
        else
            obj->close();
        return done(es, r, L"a dictionary entry cannot be added");
    }
    built(o.common.handle);
    if (!AcDbProxyObject::cast(obj)) es = applyXData(obj, o.common.xdata);
    if (es != Acad::eOk) {
        obj->close();
        return done(es, r, L"the extended data of an object is refused");
    }
    if (o.common.extensionDictionary)
        m_extensionDictionaries.emplace_back(id, o.common.extensionDictionary);
    // An xrecord without data is left as it was made. A missing chain for data that is there
    // counts as out of memory.
    if (o.kind == ObjectData::kXrecord && !o.data.empty()) {
        resbuf* head = chainFromGroups(o.data, m_db);
        es = head ? AcDbXrecord::cast(obj)->setFromRbChain(*head) : Acad::eOutOfMemory;
        acutRelRb(head);
        if (es != Acad::eOk) {
            obj->close();
            return done(es, r, L"the data of an xrecord is refused");
        }
    }
    // Calls back into this method for each entry. check has limited the nesting to 256 and ruled
    // out loops, which bounds the stack used here.
    if (o.kind == ObjectData::kDictionary) es = fillDictionary(AcDbDictionary::cast(obj), o, false);
    obj->close();
    return es;
}

bool Loader::isEmptyDictionary(uint64_t handle) {
    // An empty group dictionary is one that saving makes when the drawing has none.
    auto it = m_objectByHandle.find(handle);
    if (it == m_objectByHandle.end()) return false;
    ObjectData o;
    parseObject(m_doc, *it->second, o, m_err);
    return o.kind == ObjectData::kDictionary && o.entries.empty();
}

Acad::ErrorStatus Loader::fillDictionary(AcDbDictionary* dict, const ObjectData& data, bool root) {
    for (const ObjectData::Entry& e : data.entries) {
        bool emptyGroups = root && e.name == L"ACAD_GROUP" && isEmptyDictionary(e.handle);
        // Applies only to the named-object dictionary itself. An entry with one of these names
        // further down is the drawing's own data and is built.
        if (root && (isMadeOnSave(e.name) || emptyGroups)) {
            if (e.name == L"ACAD_SCALELIST") {
                auto it = m_objectByHandle.find(e.handle);
                if (it != m_objectByHandle.end()) {
                    ObjectData sd;
                    parseObject(m_doc, *it->second, sd, m_err);
                    scales(sd);
                }
            }
            continue;
        }
        if (child(dict, e) != Acad::eOk) return m_err.status;
    }
    return Acad::eOk;
}

void Loader::scales(const ObjectData& scaleDict) {
    AcDbScaleList& list = m_db->scaleList();
    for (const ObjectData::Entry& e : scaleDict.entries) {
        auto it = m_objectByHandle.find(e.handle);
        if (it == m_objectByHandle.end()) continue;
        ObjectData s;
        parseObject(m_doc, *it->second, s, m_err);
        // Written as a negated comparison so that a value that is not a number is refused along
        // with 0 and negative ones.
        if (s.kind != ObjectData::kScale || s.name.empty() || !(s.paperUnits > 0) ||
            !(s.drawingUnits > 0))
            continue;
        bool known = false;
        // A name that is already in the list keeps its first values. New scales go to the end,
        // each with the next id of the list.
        for (const AcDbScaleList::Entry& x : list.entries) known = known || x.name == s.name;
        if (!known) list.entries.push_back({s.name, s.paperUnits, s.drawingUnits, list.nextId++});
    }
}

Acad::ErrorStatus Loader::extensionDictionaries() {
    // Goes by index and copies the pair, because fillDictionary can add to this list and move its
    // storage. Extension dictionaries found that way are handled later in the same loop.
    for (size_t i = 0; i < m_extensionDictionaries.size(); ++i) {
        auto [ownerId, handle] = m_extensionDictionaries[i];
        auto it = m_objectByHandle.find(handle);
        if (it == m_objectByHandle.end()) continue;
        AcDbObject* owner = nullptr;
        if (acdbOpenObject(owner, ownerId, AcDb::kForWrite) != Acad::eOk) continue;
        // The owner makes its dictionary itself, so the two are linked; only then does the
        // dictionary exchange its new handle for the file's. The owner is closed before that, and
        // the entries follow last.
        Acad::ErrorStatus es = owner->createExtensionDictionary();
        AcDbObjectId dictId = owner->extensionDictionary();
        owner->close();
        if (es != Acad::eOk || dictId.isNull())
            return done(es, *it->second, L"an extension dictionary cannot be made");
        es = m_db->changeObjectHandle(dictId, AcDbHandle(handle));
        if (es != Acad::eOk) return done(es, *it->second, L"an extension dictionary's handle");
        built(handle);
        ObjectData o;
        parseObject(m_doc, *it->second, o, m_err);
        AcDbDictionary* dict = nullptr;
        if (acdbOpenObject(dict, dictId, AcDb::kForWrite) != Acad::eOk) continue;
        es = fillDictionary(dict, o, false);
        dict->close();
        if (es != Acad::eOk) return es;
    }
    return Acad::eOk;
}

Acad::ErrorStatus Loader::objects() {
    if (m_doc.objects.empty()) return Acad::eOk;
    ObjectData root;
    parseObject(m_doc, m_doc.objects.front(), root, m_err);
    AcDbDictionary* nod = nullptr;
    Acad::ErrorStatus es = acdbOpenObject(nod, m_db->namedObjectsDictionaryId(), AcDb::kForWrite);
    if (es != Acad::eOk) return m_err.set(es, 0, L"the named-object dictionary cannot be opened");
    es = fillDictionary(nod, root, true);
    nod->close();
    return es;
}

// Runs after tables and objects because the current layer, linetype, text style and scale are
// names that must already have their records. A name that is not found leaves the database's own
// setting.
Acad::ErrorStatus Loader::headerValues() {
    auto text = [&](const HeaderVariable& v) {
        return v.end > v.begin ? decodeText(pair(v.begin).text()) : std::wstring();
    };
    std::wstring canno;
    for (const HeaderVariable& v : m_doc.header) {
        if (v.end <= v.begin) continue;
        const Pair& p = pair(v.begin);
        Acad::ErrorStatus es = Acad::eOk;
        if (v.name == "$CLAYER") {
            AcDbObjectId id = lookup(m_db->layerTableId(), text(v));
            if (!id.isNull()) es = m_db->setClayer(id);
        } else if (v.name == "$CELTYPE") {
            AcDbObjectId id = lookup(m_db->linetypeTableId(), text(v));
            if (!id.isNull()) es = m_db->setCeltype(id);
        } else if (v.name == "$TEXTSTYLE") {
            AcDbObjectId id = lookup(m_db->textStyleTableId(), text(v));
            if (!id.isNull()) es = m_db->setTextstyle(id);
        } else if (v.name == "$LTSCALE" && valueKind(p.code) == ValueKind::Real && p.real > 0) {
            // Reached only if the group code holds a real number and the value is above 0;
            // otherwise the variable is ignored and the scale stays as it was.
            es = m_db->setLtscale(p.real);
        } else if (v.name == "$CELTSCALE" && valueKind(p.code) == ValueKind::Real && p.real > 0) {
            es = m_db->setCeltscale(p.real);
        } else if (v.name == "$CELWEIGHT" && valueKind(p.code) == ValueKind::Integer) {
            es = m_db->setCelweight(static_cast<int>(p.integer));
        } else if (v.name == "$MEASUREMENT" && valueKind(p.code) == ValueKind::Integer) {
            es = m_db->setMeasurement(p.integer == 1 ? AcDb::kMetric : AcDb::kEnglish);
        } else if (v.name == "$CANNOSCALE") {
            canno = text(v);
        }
        if (es != Acad::eOk)
            return m_err.set(es, p.line,
                             L"the drawing refuses the header value " +
                                 std::wstring(v.name.begin(), v.name.end()));
    }
    // Done after the loop, as the scale is an index into the list and not a header value of its
    // own. Without a match the current scale is unchanged.
    AcDbScaleList& list = m_db->scaleList();
    for (size_t i = 0; i < list.entries.size(); ++i)
        if (list.entries[i].name == canno) list.current = static_cast<long long>(i);
    return Acad::eOk;
}

// The order matters: tables make way for the file's handles, records come before the entities that
// name them, objects before the extension dictionaries they collect, and header values last. A
// failure stops at once and leaves in the database what was built so far.
Acad::ErrorStatus Loader::build() {
    if (placeTables() != Acad::eOk) return m_err.status;
    // Objects that get a handle of their own on the way (records without one) take it above all of
    // the file's, so that none takes a handle the file gives to a later object.
    if (m_db->setHandseed(AcDbHandle(std::max(m_maxHandle + 1, m_db->handseed().value()))) !=
        Acad::eOk)
        return m_err.set(Acad::eHandleInUse, 0, L"the drawing cannot take the file's handles");
    // Room for the objects already there and one for each handle of the file.
    AcDbInternal::reserveHandles(m_db, m_db->numberOfObjects() + m_handles.size());
    if (tables() != Acad::eOk || ensureStandardRecords() != Acad::eOk) return m_err.status;
    if (blocks() != Acad::eOk) return m_err.status;
    if (objects() != Acad::eOk || extensionDictionaries() != Acad::eOk) return m_err.status;
    if (headerValues() != Acad::eOk) return m_err.status;
    // The next handle: above everything built; where the file's own made-on-save objects lie
    // above that, at the first of them, so that saving again gives the same handles.
    uint64_t next = m_maxBuilt + 1;
    // If the highest built handle is 0x50 and the file's next one is 0x60, an object that saving
    // makes again, the seed becomes 0x60. Without a handle above, it is 0x51. A handle too far up
    // is not followed, so the seed does not leave the range for kept handles.
    uint64_t above = m_handleSet.firstAbove(m_maxBuilt);
    if (above && above <= kHighestKeptHandle + 1) next = above;
    // A seed below a handle in use is refused, and the drawing keeps its own, which lies above
    // every handle it holds: no object can be given a handle twice either way.
    (void)m_db->setHandseed(AcDbHandle(next));
    return Acad::eOk;
}

}  // namespace

Acad::ErrorStatus readDatabase(AcDbDatabase* db, const wchar_t* path, Error& err) {
    if (db == nullptr || path == nullptr || *path == 0)
        return err.set(Acad::eInvalidInput, 0, L"no drawing or no file name to read");
    // Looks at the block table without opening it. A table that already has entries means a
    // drawing with content, whose records and handles could clash with those of the file.
    AcDbBlockTable* blocks = AcDbBlockTable::cast(AcDbInternal::peek(db->blockTableId()));
    if (blocks && !blocks->entryIds().empty())
        return err.set(Acad::eInvalidInput, 0,
                       L"a drawing file is read only into a database made without a default "
                       L"drawing");
    Document doc;
    if (doc.readFile(path, err) != Acad::eOk) return err.status;
    // The document lives in this function and the loader only refers to it. Nothing in the
    // database has changed until check succeeds, so a file that it refuses leaves the database as
    // it was.
    Loader loader(db, doc, err);
    if (loader.check() != Acad::eOk) return err.status;
    if (loader.build() != Acad::eOk) return err.status;
    // Set only after everything was read, so a failed read does not tie the database to the file.
    db->setFilename(path);
    return Acad::eOk;
}

}  // namespace dxf
