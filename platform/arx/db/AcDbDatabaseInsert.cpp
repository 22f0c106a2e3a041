// Inserting another database's model space as a block (entities copied through the in-memory
// filer with their ids mapped into this database), and loading linetypes from .LIN files.
#include <windows.h>

#include <cwctype>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unordered_map>

#include "AcDbBlockTable.h"
#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcDbInternal.h"
#include "AcDbSymbolTables.h"
#include "AcRxClass.h"

namespace {

// Write access to a table of the target for as long as the copy runs.
class TableWrite {
public:
    // Holds write access for one scope: the value beginWrite returned goes back to endWrite in the
    // destructor, so an early return inside the scope still ends the access.
    explicit TableWrite(AcDbObject* obj) : m_obj(obj), m_was(AcDbInternal::beginWrite(obj)) {}
    ~TableWrite() { AcDbInternal::endWrite(m_obj, m_was); }

private:
    AcDbObject* m_obj;
    bool m_was;
};

// Copies objects from m_src to m_dst by filing each one out and reading it back into a newly
// created object of the same class. Between the two steps copyInto rewrites every filed id through
// mapOwned or mapId. Those may copy further objects, so one entity can pull in its layer, that
// layer's linetype, or a whole nested block with its entities. One Cloner serves one insert,
// because m_map has to last across all these recursive calls for a shared object to be copied
// once.
class Cloner {
public:
    Cloner(AcDbDatabase* dst, AcDbDatabase* src) : m_dst(dst), m_src(src) {}

    // Fixes a mapping before copying starts, so that mapId finds srcId in m_map and does not try
    // to copy the object behind it.
    void preset(AcDbObjectId srcId, AcDbObjectId dstId) { m_map[srcId] = dstId; }

    // Copies the entities of a block record of the source into one of the target, in order.
    Acad::ErrorStatus copyEntities(AcDbBlockTableRecord* from, AcDbBlockTableRecord* to) {
        // Two passes are needed. The first creates an empty copy of each entity and records its
        // new id, the second fills the copies. If entity 1 refers to entity 3, the id of the third
        // copy is already in m_map when the first is filled, and the reference survives.
        std::vector<std::pair<AcDbObject*, AcDbEntity*>> pairs;
        for (const AcDbObjectId& id : from->entityIds()) {
            AcDbObject* src = AcDbInternal::peek(id);
            // Erased entities are left out and get no entry in m_map.
            if (src == nullptr || src->isErased()) continue;
            const AcRxClass* c = src->isA();
            AcDbEntity* copy = c ? AcDbEntity::cast(c->create()) : nullptr;
            if (copy == nullptr) continue;  // a class without a factory cannot be copied
            AcDbObjectId newId;
            // The new id exists only once the database has accepted the copy. A refused copy still
            // belongs to this function, hence the delete.
            if (m_dst->addAcDbObject(newId, copy) != Acad::eOk) {
                delete copy;
                continue;
            }
            m_map[id] = newId;
            pairs.emplace_back(src, copy);
        }
        // The target block record stays writable during the whole second pass, which appends in
        // the order of the source.
        TableWrite access(to);
        Acad::ErrorStatus result = Acad::eOk;
        for (auto& p : pairs) {
            Acad::ErrorStatus es = copyInto(p.first, p.second);
            // The first error is kept and the loop goes on, so one bad entity does not stop those
            // after it.
            if (es != Acad::eOk && result == Acad::eOk) result = es;
            es = to->appendAcDbEntity(p.second);
            if (es != Acad::eOk && result == Acad::eOk) result = es;
            // Only the result of the append decides here, because es was overwritten. An entity
            // whose data failed to copy but which was appended is closed and stays in the block.
            if (es == Acad::eOk)
                p.second->close();
            else
                delete p.second;
        }
        return result;
    }

private:
    // Moves the state of src into dst as a list of filer items. The ids in that list still point
    // into the source database, so they must be translated before dwgIn sees them.
    Acad::ErrorStatus copyInto(AcDbObject* src, AcDbObject* dst) {
        AcDbDeepCloneFiler filer;
        // Reading access covers the filing only. It ends before the ids are mapped, since mapping
        // can come back to copyInto for other objects.
        AcDbInternal::beginRead(src);
        Acad::ErrorStatus es = src->dwgOut(&filer);
        AcDbInternal::endRead(src);
        if (es != Acad::eOk) return es;
        std::vector<AcDbFilerItem> items = filer.items();
        for (auto& item : items) {
            if (!item.isId()) continue;
            // Ownership and reference are treated differently: a hard-owned object is copied with
            // dst as its owner, while any other id is matched to a counterpart in the target or
            // becomes null.
            item.id = item.type == AcDbFilerItem::kHardOwnershipId
                          ? mapOwned(item.id, dst->objectId())
                          : mapId(item.id);
        }
        AcDbDeepCloneFiler in;
        in.setItems(std::move(items));
        const bool was = AcDbInternal::beginWrite(dst);
        es = dst->dwgIn(&in);
        AcDbInternal::endWrite(dst, was);
        // Extended data has just arrived with the other fields, and the application names it uses
        // may be unknown to the target.
        registerApps(dst);
        return es;
    }

    // Adds a registered application record to the target for each application name in the object's
    // extended data that its table lacks. Names already present are left alone, so repeated calls
    // for many entities add each name once.
    void registerApps(AcDbObject* obj) {
        AcDbInternal::beginRead(obj);
        resbuf* xdata = obj->xData();
        AcDbInternal::endRead(obj);
        auto* apps = AcDbRegAppTable::cast(AcDbInternal::peek(m_dst->regAppTableId()));
        for (resbuf* rb = xdata; rb != nullptr && apps != nullptr; rb = rb->rbnext) {
            // Group code 1001 carries an application name in extended data; the other items belong
            // to the application named before them.
            if (rb->restype != 1001 || rb->resval.rstring == nullptr) continue;
            if (apps->has(rb->resval.rstring)) continue;
            TableWrite access(apps);
            auto* rec = new AcDbRegAppTableRecord;
            if (rec->setName(rb->resval.rstring) == Acad::eOk && apps->add(rec) == Acad::eOk)
                rec->close();
            else
                delete rec;
        }
        // The chain from xData is released here, after the loop, because the names passed to has
        // and setName point into it.
        acutRelRb(xdata);
    }

    // Translates an id that is referred to but not owned. The result is an id of the target or a
    // null id, so that the copy does not keep a pointer into the source database.
    AcDbObjectId mapId(AcDbObjectId id) {
        // An id that already belongs to the target is kept as it stands; null ids and ids of a
        // third database become null.
        if (id.isNull() || id.database() != m_src)
            return id.database() == m_dst ? id : AcDbObjectId();
        // The map is asked first, which keeps shared references shared and ends the recursion when
        // objects refer to each other.
        auto it = m_map.find(id);
        if (it != m_map.end()) return it->second;
        AcDbObject* obj = AcDbInternal::peek(id);
        // Block records must be tested before the general case: they are symbol table records too,
        // but mapRecord would not copy their entities.
        if (auto* btr = AcDbBlockTableRecord::cast(obj)) return mapBlock(id, btr);
        if (auto* rec = AcDbSymbolTableRecord::cast(obj)) return mapRecord(id, rec);
        // Any other object of the source (not copied along) is not referred to by the copy.
        return AcDbObjectId();
    }

    // An object that the copied object owns (attributes of a block reference, say) is copied
    // along and owned by the copy.
    AcDbObjectId mapOwned(AcDbObjectId id, AcDbObjectId newOwner) {
        // Ids that are not from the source need no copy, so the rules of mapId decide.
        if (id.isNull() || id.database() != m_src) return mapId(id);
        auto it = m_map.find(id);
        if (it != m_map.end()) return it->second;
        AcDbObject* obj = AcDbInternal::peek(id);
        // Tables and their records are not duplicated even when filed as owned. A record goes
        // through mapId and is matched by name, so the target does not end up with a second layer
        // of the same name.
        if (obj == nullptr || AcDbSymbolTableRecord::cast(obj) != nullptr ||
            AcDbSymbolTable::cast(obj) != nullptr)
            return mapId(id);
        const AcRxClass* c = obj->isA();
        AcDbObject* copy = c ? AcDbObject::cast(c->create()) : nullptr;
        if (copy == nullptr) return AcDbObjectId();
        AcDbObjectId newId;
        if (m_dst->addAcDbObject(newId, copy) != Acad::eOk) {
            delete copy;
            return AcDbObjectId();
        }
        // Recorded before copyInto, so that a reference from the owned object's own data back to
        // itself, or from its children to it, finds the new id instead of starting another copy.
        m_map[id] = newId;
        // The owner is set explicitly, as the copy is put straight into the database and not into
        // a container that would claim it.
        AcDbInternal::setOwner(copy, newOwner);
        copyInto(obj, copy);
        copy->close();
        return newId;
    }

    // Picks the table of the target by the class of the source record. A kind of record without a
    // branch here leaves tableId null, and mapRecord gives a null id when no table comes back.
    AcDbSymbolTable* targetTableOf(const AcDbSymbolTableRecord* rec) const {
        AcDbObjectId tableId;
        if (AcDbLayerTableRecord::cast(rec))
            tableId = m_dst->layerTableId();
        else if (AcDbLinetypeTableRecord::cast(rec))
            tableId = m_dst->linetypeTableId();
        else if (AcDbTextStyleTableRecord::cast(rec))
            tableId = m_dst->textStyleTableId();
        else if (AcDbRegAppTableRecord::cast(rec))
            tableId = m_dst->regAppTableId();
        else if (AcDbBlockTableRecord::cast(rec))
            tableId = m_dst->blockTableId();
        return AcDbSymbolTable::cast(AcDbInternal::peek(tableId));
    }

    // Maps a layer, linetype, text style or application record by name. A record of the same name
    // in the target wins and its properties stay as they are; otherwise the source record is
    // copied into the table.
    AcDbObjectId mapRecord(AcDbObjectId id, AcDbSymbolTableRecord* rec) {
        AcDbSymbolTable* table = targetTableOf(rec);
        if (table == nullptr) return AcDbObjectId();
        AcDbObjectId existing = AcDbInternal::findRecord(table, rec->name());
        if (!existing.isNull()) {
            // Remembering the match spares the name lookup for later entities with the same
            // record.
            m_map[id] = existing;
            return existing;
        }
        const AcRxClass* c = rec->isA();
        auto* copy = c ? AcDbSymbolTableRecord::cast(c->create()) : nullptr;
        if (copy == nullptr) return AcDbObjectId();
        // The name is set before the record is added, because the table files it under that name.
        if (copy->setName(rec->name()) != Acad::eOk) {
            delete copy;
            return AcDbObjectId();
        }
        AcDbObjectId newId;
        {
            TableWrite access(table);
            if (table->add(newId, copy) != Acad::eOk) {
                delete copy;
                return AcDbObjectId();
            }
        }
        // The mapping comes before copyInto for the same reason as in mapOwned: filling the record
        // may map further ids, possibly this one.
        m_map[id] = newId;
        copyInto(rec, copy);
        copy->close();
        return newId;
    }

    // Maps a block definition together with its contents. A named block already in the target is
    // used in place of the source's definition, even if the two differ.
    AcDbObjectId mapBlock(AcDbObjectId id, AcDbBlockTableRecord* src) {
        auto* table = AcDbBlockTable::cast(AcDbInternal::peek(m_dst->blockTableId()));
        if (table == nullptr) return AcDbObjectId();
        // Anonymous blocks are not matched by name, since the same generated name in two drawings
        // can stand for unrelated blocks. They are added under "*U", which asks the table for a
        // new anonymous name.
        if (!src->isAnonymous()) {
            AcDbObjectId existing = AcDbInternal::findRecord(table, src->name());
            if (!existing.isNull()) {
                m_map[id] = existing;
                return existing;
            }
        }
        auto* copy = new AcDbBlockTableRecord;
        if (copy->setName(src->isAnonymous() ? L"*U" : src->name()) != Acad::eOk) {
            delete copy;
            return AcDbObjectId();
        }
        AcDbObjectId newId;
        {
            TableWrite access(table);
            if (table->add(newId, copy) != Acad::eOk) {
                delete copy;
                return AcDbObjectId();
            }
        }
        // The block is mapped before its entities are copied, so a reference to it from inside its
        // own contents ends at the map and not in endless recursion.
        m_map[id] = newId;
        AcDbInternal::beginRead(src);
        (void)copy->setOrigin(src->origin());  // any point is an origin
        AcDbInternal::endRead(src);
        // Runs the two passes again for the nested block, and so on down to blocks that hold no
        // further references.
        copyEntities(src, copy);
        copy->close();
        return newId;
    }

    AcDbDatabase* m_dst;
    AcDbDatabase* m_src;
    // Source id to target id for everything copied, matched or preset so far. An entry can exist
    // before its copy has been filled.
    std::unordered_map<AcDbObjectId, AcDbObjectId> m_map;
};

}  // namespace

// Makes a new block in this database from the model space of pDb. All checks on arguments and name
// come before anything is created, and blockId is written only on success. A null or empty name
// gives an anonymous block.
Acad::ErrorStatus AcDbDatabase::insert(AcDbObjectId& blockId, const ACHAR* pBlockName,
                                       AcDbDatabase* pDb, bool) {
    if (pDb == nullptr) return Acad::eNullObjectPointer;
    if (pDb == this) return Acad::eSelfReference;
    const std::wstring name = (pBlockName == nullptr || *pBlockName == 0) ? L"*U" : pBlockName;
    auto* table = AcDbBlockTable::cast(AcDbInternal::peek(m_blockTable));
    auto* srcSpace = AcDbBlockTableRecord::cast(AcDbInternal::peek(pDb->modelSpaceId()));
    if (table == nullptr) return Acad::eNoDatabase;
    if (srcSpace == nullptr) return Acad::eKeyNotFound;
    // The exact name "*U" skips both checks, since it is a request for a generated name. Any other
    // name starting with an asterisk is refused, as is a name already in the table: unlike a
    // nested block, the inserted one is never merged with an existing definition.
    if (_wcsicmp(name.c_str(), L"*U") != 0) {
        if (!AcDbSymbolTable::isValidName(name.c_str()) || name[0] == L'*')
            return Acad::eInvalidBlockName;
        if (!AcDbInternal::findRecord(table, name.c_str()).isNull())
            return Acad::eDuplicateRecordName;
    }
    auto* block = new AcDbBlockTableRecord;
    Acad::ErrorStatus named = block->setName(name.c_str());
    if (named != Acad::eOk) {
        delete block;
        return named;
    }
    AcDbObjectId newId;
    {
        // The scope ends the table's write access before the copy starts, because mapBlock takes
        // its own access to the same table for nested blocks.
        TableWrite access(table);
        Acad::ErrorStatus es = table->add(newId, block);
        if (es != Acad::eOk) {
            delete block;
            return es;
        }
    }
    Cloner cloner(this, pDb);
    // Ids of the source's model space now lead to the new block. Without this, mapId would treat
    // model space as one more block and match it by name to this database's own model space.
    cloner.preset(pDb->modelSpaceId(), newId);
    cloner.copyEntities(srcSpace, block);
    block->close();
    blockId = newId;
    return Acad::eOk;
}

// ---- purge ---------------------------------------------------------------------------------

Acad::ErrorStatus AcDbDatabase::purge(AcDbObjectIdArray& ids) {
    // Narrows ids to the objects that may be erased. All of them start as candidates, and each
    // hard reference found in a live object strikes one out. With layers A and B passed in and a
    // line filing a hard pointer to A, only B is returned.
    std::unordered_map<AcDbObjectId, bool> candidates;
    for (int i = 0; i < ids.length(); ++i) candidates[ids[i]] = true;
    if (candidates.empty()) return Acad::eOk;
    // These records are needed by the database itself or are its current settings, so they stay
    // even when no object refers to them.
    for (const AcDbObjectId& fixed :
         {layerZero(), continuousLinetype(), byLayerLinetype(), byBlockLinetype(), modelSpaceId(),
          paperSpaceId(), clayer(), celtype(), textstyle(), currentSpaceId()})
        candidates.erase(fixed);
    // Every live object's filed references, found through the same filing that copies use.
    for (const auto& stub : m_stubs) {
        AcDbObject* obj = stub.object;
        if (obj == nullptr || obj->isErased()) continue;
        AcDbMemoryFiler filer(AcDb::kPurgeFiler);
        AcDbInternal::beginRead(obj);
        const Acad::ErrorStatus filed = obj->dwgOut(&filer);
        AcDbInternal::endRead(obj);
        // Unknown references make nothing safe to purge.
        if (filed != Acad::eOk) {
            // The list is emptied on failure, so a caller that ignores the status erases nothing.
            ids.setLogicalLength(0);
            return filed;
        }
        const AcDbObjectId self(const_cast<AcDbStub*>(&stub));
        // Only hard pointers count, and an object's pointer to itself does not keep it. A pointer
        // from another candidate does: if candidate C refers to candidate B, only C is returned,
        // and B can follow in a later call once C is erased.
        for (const auto& item : filer.items())
            if (item.type == AcDbFilerItem::kHardPointerId && item.id != self)
                candidates.erase(item.id);
    }
    AcDbObjectIdArray kept;
    // Walking the caller's array instead of the map keeps its order.
    for (int i = 0; i < ids.length(); ++i)
        if (candidates.count(ids[i]) != 0) kept.append(ids[i]);
    ids = kept;
    return Acad::eOk;
}

// ---- linetype files --------------------------------------------------------------------------

namespace {
// Turns the bytes of a linetype file into wide text. A leading UTF-8 byte order mark is skipped,
// then UTF-8 is tried, then the system's ANSI code page.
std::wstring decodeText(const std::string& bytes) {
    size_t start = (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
                    static_cast<unsigned char>(bytes[1]) == 0xBB &&
                    static_cast<unsigned char>(bytes[2]) == 0xBF)
                       ? 3
                       : 0;
    const char* p = bytes.data() + start;
    const int n = static_cast<int>(bytes.size() - start);
    if (n == 0) return std::wstring();
    UINT cp = CP_UTF8;
    // With MB_ERR_INVALID_CHARS a malformed sequence gives length 0 and not replacement
    // characters, and that is what triggers the fallback to ANSI.
    int len = MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, p, n, nullptr, 0);
    if (len == 0) {
        cp = CP_ACP;
        len = MultiByteToWideChar(cp, 0, p, n, nullptr, 0);
    }
    std::wstring text(static_cast<size_t>(len), L'\0');
    MultiByteToWideChar(cp, cp == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0, p, n, &text[0], len);
    return text;
}

std::wstring trim(const std::wstring& s) {
    size_t a = 0, b = s.size();
    while (a < b && iswspace(s[a])) ++a;
    while (b > a && iswspace(s[b - 1])) --b;
    return s.substr(a, b - a);
}

// One linetype as read from the text. In dashes a positive number is a drawn length, zero a dot
// and a negative number a gap.
struct LinDef {
    std::wstring name;
    std::wstring description;
    std::vector<double> dashes;
};

// "*NAME,description" then "A,dash,gap,..."; complex elements in brackets are dropped.
std::vector<LinDef> parseLin(const std::wstring& text) {
    // Reads a header line, then the one pattern line that belongs to it. Blank lines and lines
    // starting with a semicolon may stand anywhere, also between the two.
    std::vector<LinDef> defs;
    std::wistringstream in(text);
    std::wstring line;
    LinDef* current = nullptr;
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == L';') continue;
        if (line[0] == L'*') {
            LinDef def;
            // For "*DASHED,Dashed __" the comma is at index 7, so six characters from index 1 give
            // the name. Without a comma the whole rest is the name and the description stays
            // empty. Later commas belong to the description.
            const size_t comma = line.find(L',');
            def.name =
                trim(line.substr(1, comma == std::wstring::npos ? std::wstring::npos : comma - 1));
            if (comma != std::wstring::npos) def.description = trim(line.substr(comma + 1));
            defs.push_back(def);
            // Points into defs, which is valid only until the next push_back; each header line
            // sets it again.
            current = &defs.back();
            continue;
        }
        if (current == nullptr) continue;
        std::wstring body = line;
        // Brackets are removed before splitting, since they may contain commas.
        // "A,.5,-.2,[X,Y],-.25" becomes "A,.5,-.2,,-.25", and the empty field left behind is
        // skipped below, giving .5, -.2, -.25.
        std::wstring cleaned;
        int depth = 0;
        for (wchar_t c : body) {
            if (c == L'[')
                ++depth;
            else if (c == L']')
                --depth;
            else if (depth == 0)
                cleaned += c;
        }
        std::wistringstream fields(cleaned);
        std::wstring field;
        bool first = true;
        while (std::getline(fields, field, L',')) {
            field = trim(field);
            if (first) {
                first = false;
                // The alignment letter is dropped only as the first field. A first field that is
                // anything else is read as a length.
                if (field == L"A" || field == L"a") continue;
            }
            if (field.empty()) continue;
            current->dashes.push_back(_wtof(field.c_str()));
        }
        // Only one pattern line is taken per header, so further data lines are ignored until the
        // next "*".
        current = nullptr;
    }
    return defs;
}
// The standard linetypes, used when the host's support path has no ACAD.LIN or ACADISO.LIN: the
// same names and patterns, in inches for ACAD.LIN and millimetres for ACADISO.LIN.
std::wstring builtInLinetypes(bool metric) {
    // Lengths in these rows are in inches and are scaled for the metric file, while the ISO rows
    // below are already in millimetres and go out unscaled in both cases.
    struct Row {
        const wchar_t* name;
        const wchar_t* description;
        std::vector<double> inches;
    };
    static const Row rows[] = {
        {L"BORDER",
         L"Border __ __ . __ __ . __ __ . __ __ . __ __ .",
         {.5, -.25, .5, -.25, 0, -.25}},
        {L"CENTER", L"Center ____ _ ____ _ ____ _ ____ _ ____ _ ____", {1.25, -.25, .25, -.25}},
        {L"DASHDOT", L"Dash dot __ . __ . __ . __ . __ . __ . __ . __", {.5, -.25, 0, -.25}},
        {L"DASHED", L"Dashed __ __ __ __ __ __ __ __ __ __ __ __ __ _", {.5, -.25}},
        {L"DIVIDE",
         L"Divide ____ . . ____ . . ____ . . ____ . . ____",
         {.5, -.25, 0, -.25, 0, -.25}},
        {L"DOT", L"Dot . . . . . . . . . . . . . . . . . . . . . . . .", {0, -.25}},
        {L"HIDDEN", L"Hidden __ __ __ __ __ __ __ __ __ __ __ __ __ __", {.25, -.125}},
        {L"PHANTOM",
         L"Phantom ______  __  __  ______  __  __  ______",
         {1.25, -.25, .25, -.25, .25, -.25}},
    };
    struct IsoRow {
        const wchar_t* name;
        const wchar_t* description;
        std::vector<double> mm;
    };
    static const IsoRow iso[] = {
        {L"ACAD_ISO02W100", L"ISO dash __ __ __ __ __ __ __ __ __ __ __ __ __", {12, -3}},
        {L"ACAD_ISO03W100", L"ISO dash space __    __    __    __    __    __", {12, -18}},
        {L"ACAD_ISO04W100", L"ISO long-dash dot ____ . ____ . ____ . ____ . _", {24, -3, .5, -3}},
        {L"ACAD_ISO05W100",
         L"ISO long-dash double-dot ____ .. ____ .. ____ . ",
         {24, -3, .5, -3, .5, -3}},
        {L"ACAD_ISO07W100", L"ISO dot . . . . . . . . . . . . . . . . . . . . ", {.5, -3}},
        {L"ACAD_ISO08W100", L"ISO long-dash short-dash ____ __ ____ __ ____ _", {24, -3, 6, -3}},
        {L"ACAD_ISO10W100", L"ISO dash dot __ . __ . __ . __ . __ . __ . __ . ", {12, -3, .5, -3}},
    };
    std::wstring text = L";; built-in standard linetypes\n";
    // Writes one definition in the syntax parseLin reads, so built-in and file linetypes share one
    // path. DASHED in metric form ends in "A,12.7,-6.35", from .5 and -.25 times 25.4.
    auto add = [&text](const wchar_t* name, const wchar_t* description,
                       const std::vector<double>& dashes, double factor) {
        text += L"*";
        text += name;
        text += L",";
        text += description;
        text += L"\nA";
        for (double d : dashes) {
            wchar_t buf[32];
            swprintf(buf, 32, L",%.6g", d * factor);
            text += buf;
        }
        text += L"\n";
    };
    for (const auto& r : rows) add(r.name, r.description, r.inches, metric ? 25.4 : 1.0);
    for (const auto& r : iso) add(r.name, r.description, r.mm, 1.0);
    return text;
}

// Compares only the part after the last slash, backslash or colon, ignoring case. The argument
// metric is set only when the answer is true.
bool isStandardLinFile(const ACHAR* filename, bool& metric) {
    const ACHAR* base = filename;
    for (const ACHAR* p = filename; *p; ++p)
        if (*p == L'\\' || *p == L'/' || *p == L':') base = p + 1;
    if (_wcsicmp(base, L"acadiso.lin") == 0) {
        metric = true;
        return true;
    }
    if (_wcsicmp(base, L"acad.lin") == 0) {
        metric = false;
        return true;
    }
    return false;
}
}  // namespace

// Loads one linetype by name, or all of the file if ltname contains an asterisk. The definitions
// are parsed completely before the table is opened, so a missing or unreadable file leaves the
// table untouched.
Acad::ErrorStatus AcDbDatabase::loadLineTypeFile(const ACHAR* ltname, const ACHAR* filename) {
    if (ltname == nullptr || *ltname == 0 || filename == nullptr || *filename == 0)
        return Acad::eInvalidInput;
    ACHAR path[MAX_PATH * 4];
    Acad::ErrorStatus es = acdbHostApplicationServices()->findFile(
        path, MAX_PATH * 4, filename, this, AcDbHostApplicationServices::kLinetypeFile);
    std::vector<LinDef> defs;
    bool metric = false;
    if (es == Acad::eOk) {
        std::ifstream file(path, std::ios::binary);
        if (!file) return Acad::eFileAccessErr;
        std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        defs = parseLin(decodeText(bytes));
    } else if (isStandardLinFile(filename, metric)) {
        defs = parseLin(builtInLinetypes(metric));
    } else {
        return Acad::eFileNotFound;
    }

    const bool all = wcschr(ltname, L'*') != nullptr;
    const std::wstring key = acdbNameKey(ltname);
    AcDbLinetypeTable* table = nullptr;
    es = getLinetypeTable(table, AcDb::kForWrite);
    if (es != Acad::eOk) return es;
    bool found = false;
    Acad::ErrorStatus result = Acad::eOk;
    for (const auto& def : defs) {
        // Both names go through acdbNameKey, so they match by the same key and not by exact
        // spelling.
        if (!all && acdbNameKey(def.name.c_str()) != key) continue;
        found = true;
        if (table->has(def.name.c_str())) {
            // An existing linetype is not overwritten. That is an error when it was asked for by
            // name, but when loading everything it is passed over silently.
            if (!all) result = Acad::eDuplicateRecordName;
            continue;
        }
        auto* rec = new AcDbLinetypeTableRecord;
        double length = 0;
        if (rec->setName(def.name.c_str()) != Acad::eOk ||
            rec->setNumDashes(static_cast<int>(def.dashes.size())) != Acad::eOk) {
            delete rec;
            result = Acad::eInvalidInput;
            continue;
        }
        Acad::ErrorStatus es = Acad::eOk;
        for (size_t i = 0; i < def.dashes.size() && es == Acad::eOk; ++i) {
            es = rec->setDashLengthAt(static_cast<int>(i), def.dashes[i]);
            // The pattern length is the sum of absolute values, gaps included: .5, -.25, 0, -.25
            // gives 1.0.
            length += def.dashes[i] < 0 ? -def.dashes[i] : def.dashes[i];
        }
        if (es == Acad::eOk) es = rec->setPatternLength(length);
        if (es == Acad::eOk) es = rec->setComments(def.description.c_str());
        if (es != Acad::eOk) {
            delete rec;
            result = es;
            continue;
        }
        if (table->add(rec) == Acad::eOk)
            rec->close();
        else
            delete rec;
        // A single name is served by the first definition added under it.
        if (!all) break;
    }
    // The table was opened for writing by getLinetypeTable, so the loop must not return early;
    // errors are gathered in result and the close is reached on every path.
    table->close();
    if (!found) return Acad::eKeyNotFound;
    return result;
}
