// Writes a database as R2018 DXF: header, classes of custom objects, tables, blocks, model
// space, the named-object dictionary with everything it holds, and the objects that peers
// require and the database does not keep (viewport, dimension style, layouts, scale objects).
#include <algorithm>
#include <map>
#include <unordered_map>

#include "AcDbAnnotationScale.h"
#include "AcDbBlockTable.h"
#include "AcDbDatabase.h"
#include "AcDbDictionary.h"
#include "AcDbInternal.h"
#include "AcDbProxyEntity.h"
#include "AcDbSymbolTables.h"
#include "AcDbXrecord.h"
#include "DxfEntityMap.h"
#include "DxfFile.h"
#include "DxfItems.h"
#include "DxfResbuf.h"
#include "DxfTables.h"

namespace dxf {

namespace {

// Objects the file must have and the database does not keep: their names in the root
// dictionary, which reading drops and writing makes again.
const wchar_t* const kMadeOnSave[] = {
    L"ACAD_LAYOUT",      L"ACAD_PLOTSTYLENAME", L"ACAD_SCALELIST",    L"ACAD_MATERIAL",
    L"ACAD_MLINESTYLE",  L"ACAD_MLEADERSTYLE",  L"ACAD_PLOTSETTINGS", L"ACAD_TABLESTYLE",
    L"ACAD_VISUALSTYLE", L"ACAD_COLOR",         L"EZDXF_META",        L"AcDbVariableDictionary"};

// Builds the file in six writers, one a section, so the order of work can differ from the order in
// the file. run() first collects the record names and the layout handles, then tables(), blocks()
// and objects() fill their writers. The header comes after them because it holds the next free
// handle, and the classes last because they are counted while entities and objects are written.
// New handles come from one counter. Extension dictionaries met on the way are queued for
// objects(), and the first error ends the run with its text in m_err.
class Saver {
public:
    // New handles start at the database's own seed, so they cannot meet a handle that the database
    // has given out. The lambda keeps this pointer, so a Saver must stay at its address while
    // m_ctx is in use.
    Saver(AcDbDatabase* db, Error& err) : m_db(db), m_err(err) {
        m_next = db->handseed().value();
        m_ctx.db = db;
        m_ctx.nameOf = [this](AcDbObjectId id) { return nameOf(id); };
    }

    // The file's text in parts, valid while the saver lives.
    Acad::ErrorStatus run(std::vector<std::string_view>& out);

private:
    // Gives a handle and steps the counter: with the counter at 80 the call returns 80 and leaves
    // 81. The count is kept in the saver, and the database's seed is not moved by it.
    uint64_t made() { return m_next++; }
    // A null id or an id of another database gives 0, which callers take as "no reference":
    // common() then queues no extension dictionary and drops the reactor.
    uint64_t handleOf(AcDbObjectId id) const {
        return (id.isNull() || id.database() != m_db) ? 0 : id.handle().value();
    }
    // Works from the map that run() fills before a section is written. An unknown id gives an
    // empty string, and callers put their own default in its place, such as layer "0". The result
    // is a reference into the map or to the static string, so it costs no copy.
    const std::wstring& nameOf(AcDbObjectId id) {
        static const std::wstring kNone;
        auto it = m_names.find(id);
        return it == m_names.end() ? kNone : it->second;
    }
    // After eOk the object is open for read and the caller has to close it. On failure the error
    // is already set, so callers just return m_err.status. The message gives the handle in decimal
    // while DXF has it in hexadecimal: handle 1F is reported as 31.
    Acad::ErrorStatus open(AcDbObject*& obj, AcDbObjectId id) {
        Acad::ErrorStatus es = acdbOpenObject(obj, id, AcDb::kForRead);
        if (es != Acad::eOk)
            return m_err.set(es, 0,
                             L"cannot read the object of handle " +
                                 std::to_wstring(id.handle().value()) +
                                 L" for saving (it may be open for write)");
        return Acad::eOk;
    }

    void common(const AcDbObject* obj, ObjectCommon& c);
    void entityCommon(const AcDbEntity* ent, EntityCommon& c);
    void xdata(const AcDbObject* obj, std::vector<XDataItem>& out);
    Acad::ErrorStatus header();
    Acad::ErrorStatus tables();
    template <class TableT, class RecordT>
    Acad::ErrorStatus table(AcDbObjectId tableId, const char* name, TableEntryData::Kind kind,
                            std::function<void(const RecordT*, TableEntryData&)> fill);
    Acad::ErrorStatus blocks();
    Acad::ErrorStatus entity(Writer& w, AcDbObjectId id);
    Acad::ErrorStatus custom(Writer& w, const AcDbObject* obj, bool isEntity);
    Acad::ErrorStatus objects();
    Acad::ErrorStatus object(AcDbObjectId id);
    Acad::ErrorStatus objectOnly(AcDbObjectId id, std::vector<AcDbObjectId>& children);
    // Depends on handles that objectOnly() makes while it writes the root dictionary, so it must
    // come after that.
    void madeObjects(uint64_t nod);
    void noteClass(const AcRxClass* c, bool isEntity);
    void noteProxyClass(const AcDbProxyRecord& r);

    AcDbDatabase* m_db;
    Error& m_err;
    // The next free handle. Its value after the last made() becomes $HANDSEED.
    uint64_t m_next;
    MapContext m_ctx;
    // Names of the symbol table records by id, since DXF refers to layers, linetypes and styles by
    // name.
    std::unordered_map<AcDbObjectId, std::wstring> m_names;
    Writer m_header, m_classes, m_tables, m_blocks, m_entities, m_objects;
    // One CLASS record to be written. Either cls is set, for a class filed by custom(), or proxy
    // is set and cls is null; run() chooses by proxy.
    struct ClassUse {
        const AcRxClass* cls;
        bool entity;
        int count;
        const AcDbProxyRecord* proxy;  // a proxy's class: its CLASS record as read
    };
    std::vector<ClassUse> m_classUse;
    struct ClassTexts {
        std::string type, marker;
    };
    // The encoded type and marker of each custom class, kept so that many objects of one class do
    // not encode the same names again.
    std::unordered_map<const AcRxClass*, ClassTexts> m_classTexts;
    std::vector<AcDbObjectId> m_pendingObjects;  // extension dictionaries met on the way
    // Handles that are written as references before their objects exist in the text. The same
    // value has to be used in both places, hence the fields.
    uint64_t m_modelLayout = 0, m_paperLayout = 0, m_layoutDict = 0, m_nod = 0;
    AcDbObjectId m_byLayer;
    // m_madeGroup stays 0 when the drawing has its own ACAD_GROUP, and madeObjects() then writes
    // no group dictionary.
    uint64_t m_madeGroup = 0, m_plotStyles = 0, m_scaleDict = 0;
    uint64_t m_modelRecord = 0, m_paperRecord = 0;
};

// The first object of a class adds an entry and later ones raise its count, so three objects of
// one class give one CLASS record with 3 in group 91. Entries of proxies have a null cls and so
// never match here.
void Saver::noteClass(const AcRxClass* c, bool isEntity) {
    for (ClassUse& u : m_classUse)
        if (u.cls == c) {
            ++u.count;
            return;
        }
    m_classUse.push_back({c, isEntity, 1, nullptr});
}

// Proxies have no class of their own to compare, so two are of one class when their CLASS pairs
// are equal. A record without pairs adds nothing. The address of r is kept until run() writes the
// classes, so the proxy's record has to stay in place until then.
void Saver::noteProxyClass(const AcDbProxyRecord& r) {
    if (r.classPairs.empty()) return;
    for (const ClassUse& u : m_classUse)
        if (u.proxy && u.proxy->classPairs == r.classPairs) return;
    m_classUse.push_back({nullptr, false, 0, &r});
}

// The chain belongs to this method and is released once its groups are copied to out. Values that
// name objects of another database become handle 0.
void Saver::xdata(const AcDbObject* obj, std::vector<XDataItem>& out) {
    resbuf* chain = obj->xData();
    groupsFromChain(chain, m_db, out);
    acutRelRb(chain);
}

// Fills what entities, table records and other objects share. It has a side effect: it queues the
// extension dictionary, so it should be called once for each object that is written.
void Saver::common(const AcDbObject* obj, ObjectCommon& c) {
    c.handle = obj->handle().value();
    c.owner = handleOf(obj->ownerId());
    c.extensionDictionary = handleOf(obj->extensionDictionary());
    // The dictionary cannot be written here, as the caller is about to write the object itself.
    // objects() takes the queue later. Testing the handle and not the id keeps out dictionaries of
    // another database.
    if (c.extensionDictionary) m_pendingObjects.push_back(obj->extensionDictionary());
    for (AcDbObjectId r : obj->persistentReactorIds())
        if (uint64_t h = handleOf(r)) c.reactors.push_back(h);
    xdata(obj, c.xdata);
}

// Adds the layer, linetype, color and display values to the common part. An id without a known
// name must not leave the layer empty, so it falls back to "0".
void Saver::entityCommon(const AcDbEntity* ent, EntityCommon& c) {
    common(ent, c);
    c.layer = nameOf(ent->layerId());
    if (c.layer.empty()) c.layer = L"0";
    AcDbObjectId lt = ent->linetypeId();
    // A null linetype and ByLayer both leave the field as it was, because ByLayer is what an
    // entity has when the file names no linetype.
    if (!lt.isNull() && lt != m_byLayer) c.linetype = nameOf(lt);
    // DXF has 256 for ByLayer and 0 for ByBlock. An RGB color gets two values: the nearest index
    // for readers that know only indexes, and the exact 24-bit color beside it.
    AcCmColor color = ent->color();
    if (color.isByLayer()) {
        c.color = 256;
    } else if (color.isByBlock()) {
        c.color = 0;
    } else if (color.isByColor()) {
        c.color = AcCmEntityColor::lookUpACI(color.red(), color.green(), color.blue());
        c.trueColor = static_cast<int32_t>(color.entityColor().trueColor());
    } else {
        c.color = color.colorIndex();
    }
    c.lineweight = ent->lineWeight();
    c.linetypeScale = ent->linetypeScale();
    c.invisible = ent->visibility() == AcDb::kInvisible;
}

// Must run after all other sections have made their handles, because $HANDSEED is taken from the
// counter here. Current layer, linetype and style are written by name, each with a default for an
// id that has no name.
Acad::ErrorStatus Saver::header() {
    Writer& w = m_header;
    w.raw(0, "SECTION");
    w.raw(2, "HEADER");
    w.raw(9, "$ACADVER");
    w.raw(1, "AC1032");
    w.raw(9, "$ACADMAINTVER");
    w.integer(70, 105);
    w.raw(9, "$DWGCODEPAGE");
    w.raw(3, "ANSI_1252");
    w.raw(9, "$INSBASE");
    w.point(10, 0, 0, 0);
    w.raw(9, "$LTSCALE");
    w.real(40, m_db->ltscale());
    w.raw(9, "$CELTSCALE");
    w.real(40, m_db->celtscale());
    w.raw(9, "$CELWEIGHT");
    w.integer(370, m_db->celweight());
    std::wstring clayer = nameOf(m_db->clayer());
    w.raw(9, "$CLAYER");
    w.text(8, clayer.empty() ? L"0" : clayer);
    std::wstring celtype = nameOf(m_db->celtype());
    w.raw(9, "$CELTYPE");
    w.text(6, celtype.empty() ? L"ByLayer" : celtype);
    std::wstring style = nameOf(m_db->textstyle());
    w.raw(9, "$TEXTSTYLE");
    w.text(7, style.empty() ? L"Standard" : style);
    w.raw(9, "$INSUNITS");
    w.integer(70, m_db->measurement() == AcDb::kMetric ? 6 : 0);
    w.raw(9, "$MEASUREMENT");
    w.integer(70, m_db->measurement() == AcDb::kMetric ? 1 : 0);
    const AcDbScaleList& scales = m_db->scaleList();
    // The index is checked at both ends before use. With three scales, 0 to 2 are written by name,
    // while -1 or 3 leaves $CANNOSCALE out of the header.
    if (scales.current >= 0 && static_cast<size_t>(scales.current) < scales.entries.size()) {
        w.raw(9, "$CANNOSCALE");
        w.text(2, scales.entries[static_cast<size_t>(scales.current)].name);
    }
    w.raw(9, "$HANDSEED");
    w.handle(5, m_next);
    w.raw(0, "ENDSEC");
    return Acad::eOk;
}

// Writes one symbol table from its records. common() and the name come before fill, so fill may
// rely on e.name, as the block one does, and may set further fields of e.common, as the layer one
// does.
template <class TableT, class RecordT>
Acad::ErrorStatus Saver::table(AcDbObjectId tableId, const char* name, TableEntryData::Kind kind,
                               std::function<void(const RecordT*, TableEntryData&)> fill) {
    AcDbObject* obj = nullptr;
    if (open(obj, tableId) != Acad::eOk) return m_err.status;
    TableT* t = TableT::cast(obj);
    // Erased records are sorted out first because the head states the count before the records
    // follow. Five ids with one erased give a count of 4 and four records.
    std::vector<AcDbObjectId> live;
    for (AcDbObjectId id : t->entryIds())
        if (!id.isErased()) live.push_back(id);
    writeTableHead(m_tables, name, t->handle().value(), live.size());
    obj->close();
    for (AcDbObjectId id : live) {
        AcDbObject* r = nullptr;
        if (open(r, id) != Acad::eOk) return m_err.status;
        TableEntryData e;
        e.kind = kind;
        common(r, e.common);
        const RecordT* rec = RecordT::cast(r);
        e.name = rec->name();
        fill(rec, e);
        writeTableEntry(m_tables, e);
        r->close();
    }
    m_tables.raw(0, "ENDTAB");
    return Acad::eOk;
}

// Mixes tables of the database with ones made here for VPORT, VIEW, UCS and DIMSTYLE. The two
// layout handles must be made before this call, since the block records refer to them.
Acad::ErrorStatus Saver::tables() {
    Writer& w = m_tables;
    w.raw(0, "SECTION");
    w.raw(2, "TABLES");
    uint64_t vportTable = made(), vport = made();
    writeTableHead(w, "VPORT", vportTable, 1);
    // The active viewport as a new drawing has it; the view is not part of the database.
    w.raw(0, "VPORT");
    w.handle(5, vport);
    w.handle(330, vportTable);
    w.raw(100, "AcDbSymbolTableRecord");
    w.raw(100, "AcDbViewportTableRecord");
    w.raw(2, "*Active");
    w.integer(70, 0);
    w.point2d(10, 0, 0);
    w.point2d(11, 1, 1);
    w.point2d(12, 0, 0);
    w.real(40, 100.0);
    w.real(41, 1.5);
    w.real(42, 50.0);
    w.raw(0, "ENDTAB");

    auto linetype = [](const AcDbLinetypeTableRecord* r, TableEntryData& e) {
        const ACHAR* c = nullptr;
        (void)r->comments(c);  // what a record cannot give stays null
        e.description = c ? c : L"";
        e.patternLength = r->patternLength();
        for (int i = 0; i < r->numDashes(); ++i) e.dashes.push_back(r->dashLengthAt(i));
    };
    if (table<AcDbLinetypeTable, AcDbLinetypeTableRecord>(
            m_db->linetypeTableId(), "LTYPE", TableEntryData::kLinetype, linetype) != Acad::eOk)
        return m_err.status;
    auto layer = [this](const AcDbLayerTableRecord* r, TableEntryData& e) {
        // Frozen is bit 1 and locked is bit 4, so a layer that is both gets 5. Being off is not a
        // flag here; the sign of the color carries it.
        e.flags = (r->isFrozen() ? 1 : 0) | (r->isLocked() ? 4 : 0);
        AcCmColor c = r->color();
        int aci = c.isByColor() ? AcCmEntityColor::lookUpACI(c.red(), c.green(), c.blue())
                                : c.colorIndex();
        // A layer needs a color index of its own, so 0 and 256, which mean ByBlock and ByLayer,
        // become 7. This also keeps 0 away from the next line, where it could not carry a minus
        // sign.
        if (aci < 1 || aci > 255) aci = 7;
        // A layer of color 1 is written as 1 when on and as -1 when off.
        e.common.color = r->isOff() ? -aci : aci;
        if (c.isByColor()) e.common.trueColor = static_cast<int32_t>(c.entityColor().trueColor());
        e.common.linetype = nameOf(r->linetypeObjectId());
        if (e.common.linetype.empty()) e.common.linetype = L"Continuous";
        e.common.lineweight = r->lineWeight();
        e.plottable = r->isPlottable();
    };
    if (table<AcDbLayerTable, AcDbLayerTableRecord>(m_db->layerTableId(), "LAYER",
                                                    TableEntryData::kLayer, layer) != Acad::eOk)
        return m_err.status;
    auto style = [](const AcDbTextStyleTableRecord* r, TableEntryData& e) {
        // A shape file is bit 1 and vertical text bit 4, as in the STYLE record of DXF.
        e.flags = (r->isShapeFile() ? 1 : 0) | (r->isVertical() ? 4 : 0);
        e.fixedHeight = r->textSize();
        e.widthFactor = r->xScale();
        e.oblique = r->obliquingAngle();
        e.generation = r->flagBits();
        e.lastHeight = r->priorSize();
        const ACHAR* f = nullptr;
        (void)r->fileName(f);  // what a record cannot give stays null
        e.font = f ? f : L"";
        const ACHAR* b = nullptr;
        (void)r->bigFontFileName(b);
        e.bigFont = b ? b : L"";
    };
    if (table<AcDbTextStyleTable, AcDbTextStyleTableRecord>(
            m_db->textStyleTableId(), "STYLE", TableEntryData::kTextStyle, style) != Acad::eOk)
        return m_err.status;
    // VIEW and UCS are written with a handle and a count of 0, since no records follow.
    writeTableHead(w, "VIEW", made(), 0);
    w.raw(0, "ENDTAB");
    writeTableHead(w, "UCS", made(), 0);
    w.raw(0, "ENDTAB");
    // An application name has nothing beyond its common part and name, so its fill does nothing.
    if (table<AcDbRegAppTable, AcDbRegAppTableRecord>(
            m_db->regAppTableId(), "APPID", TableEntryData::kRegApp,
            [](const AcDbRegAppTableRecord*, TableEntryData&) {}) != Acad::eOk)
        return m_err.status;
    uint64_t dimTable = made(), dimStandard = made();
    w.raw(0, "TABLE");
    w.raw(2, "DIMSTYLE");
    w.handle(5, dimTable);
    w.raw(330, "0");
    w.raw(100, "AcDbSymbolTable");
    w.integer(70, 1);
    w.raw(100, "AcDbDimStyleTable");
    w.integer(71, 0);
    w.raw(0, "DIMSTYLE");
    // A DIMSTYLE record has its handle in group 105, where the other table records use group 5.
    // That is why this one is written by hand and not through writeTableEntry().
    w.handle(105, dimStandard);
    w.handle(330, dimTable);
    w.raw(100, "AcDbSymbolTableRecord");
    w.raw(100, "AcDbDimStyleTableRecord");
    w.raw(2, "Standard");
    w.integer(70, 0);
    w.raw(0, "ENDTAB");
    // Ties the two space blocks to layouts that madeObjects() writes later under these same
    // handles. Other blocks keep the default layout value.
    auto block = [this](const AcDbBlockTableRecord* r, TableEntryData& e) {
        if (e.name == ACDB_MODEL_SPACE) e.layout = m_modelLayout;
        if (e.name == ACDB_PAPER_SPACE) e.layout = m_paperLayout;
    };
    if (table<AcDbBlockTable, AcDbBlockTableRecord>(
            m_db->blockTableId(), "BLOCK_RECORD", TableEntryData::kBlockRecord, block) != Acad::eOk)
        return m_err.status;
    w.raw(0, "ENDSEC");
    return Acad::eOk;
}

// Writes an object whose class files its own fields: head, class marker, the fields through an
// ItemWriter, then extended data. The class is counted first, so that run() can write a CLASS
// record for it.
Acad::ErrorStatus Saver::custom(Writer& w, const AcDbObject* obj, bool isEntity) {
    const AcRxClass* cls = obj->isA();
    noteClass(cls, isEntity);
    // The record's type and its class marker, encoded once a class.
    auto named = m_classTexts.find(cls);
    if (named == m_classTexts.end()) {
        // A class may have no DXF name; its class name then serves as the record type. run() makes
        // the same choice for the CLASS record, and the two have to agree for a reader to match
        // them.
        const ACHAR* dxfName = cls->dxfName();
        std::wstring type = dxfName ? dxfName : cls->name();
        std::wstring className = cls->name();
        ClassTexts texts;
        appendEncodedText(texts.type, type.c_str(), type.size());
        appendEncodedText(texts.marker, className.c_str(), className.size());
        named = m_classTexts.emplace(cls, std::move(texts)).first;
    }
    const std::string& typeText = named->second.type;
    // One variable serves both cases. For an object that is no entity, only the common part is
    // filled.
    EntityCommon c;
    if (isEntity) {
        entityCommon(AcDbEntity::cast(obj), c);
        writeEntityHead(w, typeText.c_str(), c);
    } else {
        common(obj, c);
        writeObjectHead(w, typeText.c_str(), c);
    }
    // The class name as the last subclass marker: two classes may share a DXF name.
    w.raw(100, named->second.marker);
    // The fields go straight into the text; a failure fails the whole save, so a record left
    // half written is never kept.
    ItemWriter filer(w, m_db);
    Acad::ErrorStatus es = obj->dwgOutFields(&filer);
    // An object may pass over a failed write and still return eOk, so the state of the filer is
    // asked as well.
    if (es == Acad::eOk) es = filer.filerStatus();
    if (es != Acad::eOk)
        return m_err.set(es, 0,
                         std::wstring(L"the object of class ") + cls->name() +
                             L" did not file its fields (handle " +
                             std::to_wstring(obj->handle().value()) + L")");
    writeXData(w, c.xdata);
    return Acad::eOk;
}

// Writes one entity by one of three ways: as a standard class through EntityData, as a proxy from
// its stored record, or as a custom class. An insert calls this method again for each attribute
// while it stays open for read itself.
Acad::ErrorStatus Saver::entity(Writer& w, AcDbObjectId id) {
    AcDbObject* obj = nullptr;
    if (open(obj, id) != Acad::eOk) return m_err.status;
    const AcDbEntity* ent = AcDbEntity::cast(obj);
    Acad::ErrorStatus es = Acad::eOk;
    EntityData e;
    // The standard classes first, by their exact class: most entities are of one.
    if (ent && entityToData(ent, e, m_ctx)) {
        entityCommon(ent, e.common);
        std::vector<AcDbObjectId> attributes;
        if (e.kind == EntityData::kInsert) {
            attributesOf(ent, attributes);
            // The flag goes into the INSERT record, so the attributes have to be gathered before
            // writeEntity(). It tests the same list as the SEQEND below, so the two agree even
            // when each attribute in the list is erased.
            e.as<InsertData>().attributesFollow = !attributes.empty();
        }
        writeEntity(w, e);
        for (AcDbObjectId a : attributes)
            if (!a.isErased() && (es = entity(w, a)) != Acad::eOk) break;
        // Attributes are closed by a SEQEND that the database does not keep. It gets a new handle,
        // the insert as owner and the insert's layer.
        if (es == Acad::eOk && !attributes.empty()) {
            EntityData seq;
            seq.kind = EntityData::kSeqEnd;
            seq.common.handle = made();
            seq.common.owner = e.common.handle;
            seq.common.layer = e.common.layer;
            writeEntity(w, seq);
        }
    } else if (const AcDbProxyEntity* u = AcDbProxyEntity::cast(obj)) {
        // The stored record goes back with just the present handle and owner put in. This test has
        // to stand before custom(), because a proxy is an entity too and would be taken for a
        // custom class.
        u->record().write(w, u->handle().value(), handleOf(u->ownerId()));
        noteProxyClass(u->record());
    } else if (ent) {
        es = custom(w, obj, true);
    }
    obj->close();
    return es;
}

// Writes a BLOCK and ENDBLK pair for each block that is not erased, with its entities between them
// except for model space. Begin and end get new handles and are owned by the block record.
Acad::ErrorStatus Saver::blocks() {
    m_blocks.raw(0, "SECTION");
    m_blocks.raw(2, "BLOCKS");
    AcDbObject* tobj = nullptr;
    if (open(tobj, m_db->blockTableId()) != Acad::eOk) return m_err.status;
    std::vector<AcDbObjectId> records = AcDbBlockTable::cast(tobj)->entryIds();
    tobj->close();
    for (AcDbObjectId rid : records) {
        if (rid.isErased()) continue;
        AcDbObject* obj = nullptr;
        if (open(obj, rid) != Acad::eOk) return m_err.status;
        const AcDbBlockTableRecord* btr = AcDbBlockTableRecord::cast(obj);
        EntityData begin;
        BlockData& b = begin.make<BlockData>(EntityData::kBlockBegin);
        begin.common.handle = made();
        begin.common.owner = btr->handle().value();
        b.name = btr->name();
        b.flags = btr->isAnonymous() ? 1 : 0;
        AcGePoint3d o = btr->origin();
        b.position = {o.x, o.y, o.z};
        ACHAR* comments = nullptr;
        // The block hands out a copy of its comments, which has to be freed here with
        // acutDelString().
        if (btr->comments(comments) == Acad::eOk && comments) {
            b.description = comments;
            acutDelString(comments);
        }
        writeEntity(m_blocks, begin);
        bool model = b.name == ACDB_MODEL_SPACE;
        // Entities of model space belong in the ENTITIES section, so its pair in BLOCKS stays
        // empty. Both writers are filled in the same loop, which works because they are separate
        // buffers.
        Writer& target = model ? m_entities : m_blocks;
        // The ids are copied and the block is closed before its entities are written, so it is not
        // held open through the loop.
        std::vector<AcDbObjectId> ents = btr->entityIds();
        obj->close();
        for (AcDbObjectId eid : ents)
            if (!eid.isErased() && entity(target, eid) != Acad::eOk) return m_err.status;
        EntityData end;
        end.kind = EntityData::kBlockEnd;
        end.common.handle = made();
        end.common.owner = rid.handle().value();
        writeEntity(m_blocks, end);
    }
    m_blocks.raw(0, "ENDSEC");
    return Acad::eOk;
}

Acad::ErrorStatus Saver::object(AcDbObjectId id) {
    // Each object, then its dictionary's entries in order; without recursion, however deep
    // the dictionaries nest.
    std::vector<AcDbObjectId> stack{id}, children;
    while (!stack.empty()) {
        AcDbObjectId next = stack.back();
        stack.pop_back();
        children.clear();
        Acad::ErrorStatus es = objectOnly(next, children);
        if (es != Acad::eOk) return es;
        // The stack gives back the last one pushed, so the children go on in reverse. If the root
        // holds A and B, and A holds A1, then B and A are pushed, A is taken, and A1 lands above
        // B: the file has root, A, A1, B.
        for (auto c = children.rbegin(); c != children.rend(); ++c)
            if (!c->isErased()) stack.push_back(*c);
    }
    return Acad::eOk;
}

// Writes one object and returns a dictionary's entries in children, leaving it to object() to
// write them. Dictionaries, xrecords and proxies have their own forms; what remains goes to
// custom().
Acad::ErrorStatus Saver::objectOnly(AcDbObjectId id, std::vector<AcDbObjectId>& children) {
    AcDbObject* obj = nullptr;
    if (open(obj, id) != Acad::eOk) return m_err.status;
    Acad::ErrorStatus es = Acad::eOk;
    if (const AcDbDictionary* d = AcDbDictionary::cast(obj)) {
        ObjectData o;
        o.kind = ObjectData::kDictionary;
        common(obj, o.common);
        bool root = id == m_db->namedObjectsDictionaryId();
        // The map puts the entries in order of name and lets the made ones below be added by name
        // without doubles. children keeps the order of the iterator.
        std::map<std::wstring, ObjectData::Entry> entries;
        AcDbDictionaryIterator* it = d->newIterator();
        for (; !it->done(); it->next()) {
            std::wstring name = it->name();
            // A skipped name enters neither entries nor children, so the old object is not written
            // beside the new one. The names count in the root alone; a dictionary further down may
            // use them freely.
            if (root && std::find(std::begin(kMadeOnSave), std::end(kMadeOnSave), name) !=
                            std::end(kMadeOnSave))
                continue;
            entries[name] = {name, handleOf(it->objectId()), false};
            children.push_back(it->objectId());
        }
        delete it;
        if (root) {
            o.common.owner = 0;
            // The handle is taken even when the drawing has an ACAD_GROUP of its own. It then
            // stays unused, which just leaves a gap in the numbers.
            uint64_t group = made();
            if (entries.find(L"ACAD_GROUP") == entries.end()) {
                entries[L"ACAD_GROUP"] = {L"ACAD_GROUP", group, false};
                m_madeGroup = group;
            }
            // The entries need handles now, while the dictionaries behind them are written at the
            // end by madeObjects(), which reads these same fields.
            m_layoutDict = made();
            entries[L"ACAD_LAYOUT"] = {L"ACAD_LAYOUT", m_layoutDict, false};
            m_plotStyles = made();
            entries[L"ACAD_PLOTSTYLENAME"] = {L"ACAD_PLOTSTYLENAME", m_plotStyles, false};
            m_scaleDict = made();
            entries[L"ACAD_SCALELIST"] = {L"ACAD_SCALELIST", m_scaleDict, false};
        }
        for (auto& kv : entries) o.entries.push_back(kv.second);
        writeObject(m_objects, o);
    } else if (const AcDbXrecord* x = AcDbXrecord::cast(obj)) {
        ObjectData o;
        o.kind = ObjectData::kXrecord;
        common(obj, o.common);
        resbuf* chain = nullptr;
        const Acad::ErrorStatus es = x->rbChain(&chain);
        // Saved without its data, the xrecord would be lost with the next read.
        if (es != Acad::eOk) return m_err.set(es, 0, L"the data of an xrecord cannot be had");
        // The groups are copied out of the chain before it is released, so o.data does not depend
        // on it.
        groupsFromChain(chain, m_db, o.data);
        acutRelRb(chain);
        writeObject(m_objects, o);
    } else if (const AcDbProxyObject* u = AcDbProxyObject::cast(obj)) {
        u->record().write(m_objects, u->handle().value(), handleOf(u->ownerId()));
        noteProxyClass(u->record());
    } else {
        es = custom(m_objects, obj, false);
    }
    obj->close();
    return es;
}

// Writes the objects that the root dictionary and the block records already refer to by handle. If
// one were left out, its reference would point to nothing. nod is the root's handle and the owner
// of the dictionaries made here.
void Saver::madeObjects(uint64_t nod) {
    Writer& w = m_objects;
    auto dict = [&](uint64_t h, uint64_t owner, std::vector<ObjectData::Entry> entries) {
        ObjectData o;
        o.kind = ObjectData::kDictionary;
        o.common.handle = h;
        o.common.owner = owner;
        o.entries = std::move(entries);
        writeObject(w, o);
    };
    if (m_madeGroup) dict(m_madeGroup, nod, {});
    dict(m_layoutDict, nod, {{L"Layout1", m_paperLayout, false}, {L"Model", m_modelLayout, false}});
    // Made ahead of both records, because the dictionary names its placeholder twice, as the entry
    // "Normal" and as the default, before the placeholder itself follows.
    uint64_t normal = made();
    w.raw(0, "ACDBDICTIONARYWDFLT");
    w.handle(5, m_plotStyles);
    w.handle(330, nod);
    w.raw(100, "AcDbDictionary");
    w.integer(281, 1);
    w.raw(3, "Normal");
    w.handle(350, normal);
    w.raw(100, "AcDbDictionaryWithDefault");
    w.handle(340, normal);
    w.raw(0, "ACDBPLACEHOLDER");
    w.handle(5, normal);
    w.handle(330, m_plotStyles);
    const AcDbScaleList& scales = m_db->scaleList();
    std::vector<ObjectData::Entry> scaleEntries;
    // The dictionary comes before its scales in the text, so their handles are made in a first
    // pass and used again by index in the second.
    std::vector<uint64_t> scaleHandles;
    for (size_t i = 0; i < scales.entries.size(); ++i) {
        scaleHandles.push_back(made());
        // The keys are A0, A1 and so on. The longest one, A with ten digits, takes 12 characters
        // with its end mark and fits into 16.
        wchar_t key[16];
        swprintf(key, 16, L"A%u", static_cast<unsigned>(i));
        scaleEntries.push_back({key, scaleHandles.back(), false});
    }
    dict(m_scaleDict, nod, scaleEntries);
    for (size_t i = 0; i < scales.entries.size(); ++i) {
        ObjectData s;
        s.kind = ObjectData::kScale;
        s.common.handle = scaleHandles[i];
        s.common.owner = m_scaleDict;
        s.name = scales.entries[i].name;
        s.paperUnits = scales.entries[i].paper;
        s.drawingUnits = scales.entries[i].drawing;
        // Equal units are not enough: a 1 to 1 scale under another name is not marked as the unit
        // scale.
        s.unitScale = s.paperUnits == s.drawingUnits && s.name == L"1:1";
        writeObject(w, s);
    }
    // tab 0 is the Model layout and alone gets 1024 in its plot settings. The paper name A3 and
    // the limits of 420 by 297 belong together and should be changed together.
    auto layout = [&](uint64_t h, const wchar_t* name, int tab, uint64_t record) {
        w.raw(0, "LAYOUT");
        w.handle(5, h);
        w.handle(330, m_layoutDict);
        w.raw(100, "AcDbPlotSettings");
        w.raw(1, "");
        w.raw(4, "A3");
        w.raw(6, "");
        w.integer(70, tab == 0 ? 1024 : 0);
        w.integer(72, 1);
        w.integer(73, 0);
        w.integer(74, 5);
        w.raw(7, "");
        w.integer(75, 16);
        w.real(147, 1.0);
        w.raw(100, "AcDbLayout");
        w.text(1, name);
        w.integer(70, 1);
        w.integer(71, tab);
        w.point2d(10, 0, 0);
        w.point2d(11, 420, 297);
        w.point(12, 0, 0, 0);
        w.point(14, 0, 0, 0);
        w.point(15, 0, 0, 0);
        w.real(146, 0.0);
        w.point(13, 0, 0, 0);
        w.point(16, 1, 0, 0);
        w.point(17, 0, 1, 0);
        w.integer(76, 1);
        // The second group 330 is not an owner but the block record of the layout. The block
        // record points back with group 340, set in tables(), so both sides must use the same pair
        // of handles.
        w.handle(330, record);
    };
    layout(m_modelLayout, L"Model", 0, m_modelRecord);
    layout(m_paperLayout, L"Layout1", 1, m_paperRecord);
}

// Writes the root dictionary and what hangs on it, then the queued extension dictionaries, then
// the made objects. Writing a queued one can add to the queue through common(), so the loop goes
// by index and asks the size anew each time; an iterator could be left invalid.
Acad::ErrorStatus Saver::objects() {
    m_objects.raw(0, "SECTION");
    m_objects.raw(2, "OBJECTS");
    m_nod = handleOf(m_db->namedObjectsDictionaryId());
    if (object(m_db->namedObjectsDictionaryId()) != Acad::eOk) return m_err.status;
    // Extension dictionaries (and theirs in turn) of everything written so far.
    for (size_t i = 0; i < m_pendingObjects.size(); ++i)
        if (!m_pendingObjects[i].isErased() && object(m_pendingObjects[i]) != Acad::eOk)
            return m_err.status;
    madeObjects(m_nod);
    m_objects.raw(0, "ENDSEC");
    return Acad::eOk;
}

Acad::ErrorStatus Saver::run(std::vector<std::string_view>& out) {
    // Names of every table record, for the references by name of the file.
    for (AcDbObjectId tableId :
         {m_db->blockTableId(), m_db->layerTableId(), m_db->linetypeTableId(),
          m_db->textStyleTableId(), m_db->regAppTableId()}) {
        AcDbObject* obj = nullptr;
        if (open(obj, tableId) != Acad::eOk) return m_err.status;
        std::vector<AcDbObjectId> ids = AcDbSymbolTable::cast(obj)->entryIds();
        obj->close();
        for (AcDbObjectId id : ids) {
            // A record that peek() does not give is left without a name, and references to it then
            // take the defaults of their callers.
            if (const AcDbSymbolTableRecord* r =
                    AcDbSymbolTableRecord::cast(AcDbInternal::peek(id)))
                m_names[id] = r->name();
        }
    }
    m_byLayer = m_db->byLayerLinetype();
    m_modelRecord = handleOf(m_db->modelSpaceId());
    m_paperRecord = handleOf(m_db->paperSpaceId());
    // The two layouts made on saving need a block record each, so a drawing without either space
    // is refused before any text is written.
    if (!m_modelRecord || !m_paperRecord)
        return m_err.set(Acad::eInvalidInput, 0,
                         L"the drawing has no *Model_Space or *Paper_Space block");
    // Made before tables(), because the block records written there already name the layouts.
    m_modelLayout = made();
    m_paperLayout = made();
    // blocks() adds the entities of model space to this writer, so the section has to be opened
    // before it runs and closed after.
    m_entities.raw(0, "SECTION");
    m_entities.raw(2, "ENTITIES");
    if (tables() != Acad::eOk) return m_err.status;
    if (blocks() != Acad::eOk) return m_err.status;
    if (objects() != Acad::eOk) return m_err.status;
    m_entities.raw(0, "ENDSEC");
    // No handle may be made after this call, or it would lie at or above the seed that the header
    // has stated.
    header();

    Writer& c = m_classes;
    c.raw(0, "SECTION");
    c.raw(2, "CLASSES");
    for (const ClassUse& u : m_classUse) {
        c.raw(0, "CLASS");
        if (u.proxy) {
            // The class of a proxy is written back pair by pair as it was read, so neither its
            // count nor its flags are worked out again.
            for (const auto& p : u.proxy->classPairs) c.raw(p.first, p.second);
            continue;
        }
        const ACHAR* dxfName = u.cls->dxfName();
        c.text(1, dxfName ? dxfName : u.cls->name());
        c.text(2, u.cls->name());
        const ACHAR* app = u.cls->appName();
        c.text(3, app ? app : L"");
        c.integer(90, u.cls->proxyFlags());
        c.integer(91, u.count);
        c.integer(280, 0);
        c.integer(281, u.entity ? 1 : 0);
    }
    c.raw(0, "ENDSEC");

    // Here the sections get their order in the file, whatever the order they were filled in.
    // pieces() adds views of the writers' text, so the writers must not change afterwards.
    for (Writer* w : {&m_header, &m_classes, &m_tables, &m_blocks, &m_entities, &m_objects})
        w->pieces(out);
    out.push_back("0\nEOF\n");
    return Acad::eOk;
}

}  // namespace

// The whole text is built in memory before the path is touched, so a failed run leaves an existing
// file as it was. The views in text point into saver, which therefore has to live until
// replaceFileAtomically() returns.
Acad::ErrorStatus saveDatabase(const AcDbDatabase* db, const wchar_t* path, Error& err) {
    if (db == nullptr || path == nullptr || *path == 0)
        return err.set(Acad::eInvalidInput, 0, L"no drawing or no file name to save to");
    std::vector<std::string_view> text;
    Saver saver(const_cast<AcDbDatabase*>(db), err);
    if (saver.run(text) != Acad::eOk) return err.status;
    return replaceFileAtomically(path, text, err);
}

}  // namespace dxf
