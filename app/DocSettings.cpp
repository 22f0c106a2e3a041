// Per-drawing settings over the drawing's named-object dictionary. Reads only read (a value
// found is kept per drawing until the dictionary changes); a missing key gets its default
// written once, and only where the drawing can take it.
#include "DocSettings.h"

#include <map>
#include <set>
#include <unordered_map>

#include "IniFile.h"
#include "SettingsStore.h"
#include "StdAfx.h"

namespace {
// The group codes of the one item that a key's Xrecord holds.
constexpr short kGroupText = 1;
constexpr short kGroupReal = 40;
constexpr short kGroupInt16 = 70;
constexpr short kGroupInt32 = 90;

enum class Stored { None, Int, Real, Text };

// kind tells which of i, r and s holds the value, so getDocInt() and its siblings may take their
// field directly once getDoc() has returned the kind they asked for.
struct DocValue {
    Stored kind = Stored::None;
    int i = 0;
    double r = 0.0;
    std::wstring s;
};

bool gCaching = true;
long long gDictionaryReads = 0;

// The values read from each drawing, dropped when the settings dictionary, one of its records
// or the named-object dictionary changes, and when the drawing goes.
class DocValueCache : public AcDbDatabaseReactor {
public:
    // values is filled together with data, and forget() clears both, so a kept value implies that
    // concerns() knows the dictionary it came from.
    struct Drawing {
        std::map<std::wstring, DocValue, std::less<>> values;
        // Keys already said to be unwritable, so that drawing many entities says it once.
        std::set<std::wstring, std::less<>> reported;
        AcDbObjectId data;  // the settings dictionary, once seen
    };

    // A closing drawing has left the map through goodbye(), so the ones still listed can be told
    // to stop calling a cache that is about to vanish.
    ~DocValueCache() override {
        for (auto& entry : m_drawings) entry.first->removeReactor(this);
    }

    // Registers the reactor when a drawing is first seen, so no value is kept whose changes would
    // go unheard. The reference survives the adding of other drawings, as an unordered_map does
    // not move its elements; goodbye() ends it.
    Drawing& of(AcDbDatabase* db) {
        auto it = m_drawings.find(db);
        if (it == m_drawings.end()) {
            db->addReactor(this);
            it = m_drawings.emplace(db, Drawing()).first;
        }
        return it->second;
    }

    // Clears the contents but leaves the entry and its reactor in place: getDoc() holds a
    // reference to the entry across storeValue(), which ends up here. A drawing not yet listed is
    // left alone.
    void forget(const AcDbDatabase* db) {
        auto it = m_drawings.find(db);
        if (it == m_drawings.end()) return;
        it->second.values.clear();
        it->second.reported.clear();
        it->second.data = AcDbObjectId();
    }

    void forgetAll() {
        for (auto& entry : m_drawings) forget(entry.first);
    }

    void objectAppended(const AcDbDatabase* db, const AcDbObject* obj) override {
        // A drawing read again brings its dictionaries anew.
        if (AcDbDictionary::cast(obj) != nullptr) forget(db);
    }
    void objectModified(const AcDbDatabase* db, const AcDbObject* obj) override {
        if (concerns(db, obj)) forget(db);
    }
    // The unnamed flag tells an erase from its undo; both change what a lookup would find, so both
    // drop the values.
    void objectErased(const AcDbDatabase* db, const AcDbObject* obj, Adesk::Boolean) override {
        if (concerns(db, obj)) forget(db);
    }
    void goodbye(const AcDbDatabase* db) override { m_drawings.erase(db); }

private:
    // The named-object dictionary, the settings dictionary or one of its entries.
    bool concerns(const AcDbDatabase* db, const AcDbObject* obj) const {
        auto it = m_drawings.find(db);
        if (it == m_drawings.end()) return false;
        const AcDbObjectId nod = db->namedObjectsDictionaryId(), data = it->second.data;
        const AcDbObjectId id = obj->objectId(), owner = obj->ownerId();
        // A record is recognised by its owner, the settings dictionary. Other entries directly
        // under the named-object dictionary match too, which costs another read but leaves no
        // stale value. A null data must not be compared: an object without an owner has a null
        // owner id and would match.
        return id == nod || owner == nod || (!data.isNull() && (id == data || owner == data));
    }

    std::unordered_map<const AcDbDatabase*, Drawing> m_drawings;
};

DocValueCache& cache() {
    static DocValueCache instance;
    return instance;
}

// Read access even while someone else holds the object open for write: a notify opening may
// read it.
template <class T>
Acad::ErrorStatus openToRead(AcDbObjectId id, T*& out) {
    Acad::ErrorStatus es = acdbOpenObject(out, id, AcDb::kForRead);
    if (es == Acad::eWasOpenForWrite) es = acdbOpenObject(out, id, AcDb::kForNotify);
    return es;
}

resbuf* valueChain(const DocValue& value) {
    switch (value.kind) {
        case Stored::Int:
            // 32767 goes out as group 70 and 32768 as group 90; a cast to short would turn 32768
            // into -32768.
            if (value.i >= -32768 && value.i <= 32767)
                return acutBuildList(kGroupInt16, static_cast<short>(value.i), RTNONE);
            return acutBuildList(kGroupInt32, static_cast<Adesk::Int32>(value.i), RTNONE);
        case Stored::Real:
            return acutBuildList(kGroupReal, value.r, RTNONE);
        case Stored::Text:
            return acutBuildList(kGroupText, value.s.c_str(), RTNONE);
        case Stored::None:
            break;
    }
    return nullptr;
}

// The first item of an Xrecord's data, of whichever type it was stored as.
bool parseChain(const resbuf* chain, DocValue* out) {
    if (chain == nullptr) return false;
    switch (chain->restype) {
        case kGroupInt16:
            out->kind = Stored::Int;
            out->i = chain->resval.rint;
            return true;
        case kGroupInt32:
            out->kind = Stored::Int;
            out->i = chain->resval.rlong;
            return true;
        case kGroupReal:
            out->kind = Stored::Real;
            out->r = chain->resval.rreal;
            return true;
        case kGroupText:
            out->kind = Stored::Text;
            // The text is copied, since readStored() frees the chain right after.
            out->s = chain->resval.rstring ? chain->resval.rstring : L"";
            return true;
        default:
            return false;
    }
}

// Missing lets getDoc() write the default into the drawing; Unreadable does not, because a value
// may be there that could not be reached.
enum class Found { Value, Missing, Unreadable };

// The stored value of the key without opening anything for write. Missing: no settings
// dictionary, no entry, or an Xrecord without a usable first item.
Found readStored(AcDbDatabase* db, const wchar_t* key, DocValue* out, AcDbObjectId* dataId,
                 Acad::ErrorStatus* why) {
    // Counted before the first open, so a failed attempt counts too, while a value served from the
    // cache does not.
    ++gDictionaryReads;
    AcDbDictionary* nod = nullptr;
    *why = openToRead(db->namedObjectsDictionaryId(), nod);
    if (*why != Acad::eOk) return Found::Unreadable;
    *why = nod->getAt(kDocDataDictionary, *dataId);
    // Closed before the lookup's status is examined, here and for the settings dictionary below,
    // so the early returns leave nothing open.
    nod->close();
    if (*why == Acad::eKeyNotFound) return Found::Missing;
    if (*why != Acad::eOk) return Found::Unreadable;

    AcDbDictionary* data = nullptr;
    *why = openToRead(*dataId, data);
    if (*why != Acad::eOk) return Found::Unreadable;
    AcDbObjectId recordId;
    *why = data->getAt(key, recordId);
    data->close();
    if (*why == Acad::eKeyNotFound) return Found::Missing;
    if (*why != Acad::eOk) return Found::Unreadable;

    AcDbXrecord* record = nullptr;
    *why = openToRead(recordId, record);
    if (*why != Acad::eOk) return Found::Unreadable;
    resbuf* chain = nullptr;
    // A first item with another group code ends as Missing, and getDoc() then replaces the
    // record's data with the default.
    const bool ok = record->rbChain(&chain) == Acad::eOk && parseChain(chain, out);
    acutRelRb(chain);
    record->close();
    return ok ? Found::Value : Found::Missing;
}

// The settings dictionary open for write; made (with the named-object dictionary open for
// write only then) when the drawing has none.
Acad::ErrorStatus openDataForWrite(AcDbDatabase* db, AcDbDictionary*& data, AcDbObjectId& dataId) {
    AcDbDictionary* nod = nullptr;
    Acad::ErrorStatus es = openToRead(db->namedObjectsDictionaryId(), nod);
    if (es != Acad::eOk) return es;
    const Acad::ErrorStatus lookup = nod->getAt(kDocDataDictionary, dataId);
    nod->close();
    if (lookup == Acad::eOk) return acdbOpenObject(data, dataId, AcDb::kForWrite);
    if (lookup != Acad::eKeyNotFound) return lookup;

    es = db->getNamedObjectsDictionary(nod, AcDb::kForWrite);
    if (es != Acad::eOk) return es;
    auto* made = new AcDbDictionary();
    // Success hands the new dictionary to the database and leaves it open for write, for the
    // caller to close; after a failure it still belongs to this function, which deletes it.
    es = nod->setAt(kDocDataDictionary, made, dataId);
    nod->close();
    if (es != Acad::eOk) {
        delete made;
        return es;
    }
    data = made;
    return Acad::eOk;
}

// Stores the value under the key, replacing an Xrecord's data.
Acad::ErrorStatus storeValue(AcDbDatabase* db, const wchar_t* key, const DocValue& value,
                             AcDbObjectId* dataId) {
    // Built before anything is opened, so a value of kind None is refused with the drawing
    // untouched.
    resbuf* chain = valueChain(value);
    if (chain == nullptr) return Acad::eInvalidInput;
    AcDbDictionary* data = nullptr;
    Acad::ErrorStatus es = openDataForWrite(db, data, *dataId);
    if (es == Acad::eOk) {
        AcDbObjectId recordId;
        if (data->getAt(key, recordId) == Acad::eOk) {
            AcDbXrecord* record = nullptr;
            es = acdbOpenObject(record, recordId, AcDb::kForWrite);
            if (es == Acad::eOk) {
                es = record->setFromRbChain(*chain);
                record->close();
            }
        } else {
            // Filled before it enters the dictionary, so data the record refuses leaves no empty
            // entry behind. After setAt() the dictionary owns the record and it is closed; until
            // then it is private and can be deleted.
            auto* record = new AcDbXrecord();
            es = record->setFromRbChain(*chain);
            if (es == Acad::eOk) es = data->setAt(key, record, recordId);
            if (es == Acad::eOk)
                record->close();
            else
                delete record;
        }
        data->close();
    }
    acutRelRb(chain);
    // Drops the kept values without waiting for a notification; a caller that wants to keep the
    // new value must do so after this.
    if (es == Acad::eOk) cache().forget(db);
    return es;
}

// The kind asked for decides the form of the stored default: a first getDocInt() of a missing key
// stores an integer, a first getDocReal() a real. Later readers of another kind go through
// asKind().
DocValue defaultValue(const wchar_t* key, Stored kind) {
    const std::wstring text = getDefault(key).str();
    DocValue value;
    value.kind = kind;
    if (kind == Stored::Int) value.i = parseLeadingInt(text);
    if (kind == Stored::Real) value.r = parseLeadingReal(text);
    if (kind == Stored::Text) value.s = text;
    return value;
}

// A value stored in another form than asked for is converted, never misread.
DocValue asKind(const DocValue& value, Stored kind) {
    if (value.kind == kind) return value;
    DocValue out;
    out.kind = kind;
    const double number = value.kind == Stored::Int    ? value.i
                          : value.kind == Stored::Real ? value.r
                                                       : parseLeadingReal(value.s);
    // A real loses its fraction toward zero: 2.7 gives 2 and -2.7 gives -2.
    if (kind == Stored::Int)
        out.i = value.kind == Stored::Text ? parseLeadingInt(value.s) : static_cast<int>(number);
    if (kind == Stored::Real) out.r = number;
    // A real becomes text with six decimals, so 2.5 reads as "2.500000".
    if (kind == Stored::Text)
        out.s = value.kind == Stored::Int ? std::to_wstring(value.i) : std::to_wstring(value.r);
    return out;
}

void reportOnce(DocValueCache::Drawing& drawing, const wchar_t* key, const wchar_t* what,
                Acad::ErrorStatus es) {
    // insert() tells whether the key is new. forget() empties the set, so after a change to the
    // settings the message can come again.
    if (!drawing.reported.insert(key).second) return;
    acutPrintf(
        L"A rajzbe\u00e1ll\u00edt\u00e1s %ls: %ls (%ls); az alap\u00e9rt\u00e9k "
        L"\u00e9rv\u00e9nyes.\n",
        what, key, acadErrorStatusText(es));
}

DocValue getDoc(const wchar_t* key, Stored kind) {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (db == nullptr || key == nullptr) {
        DocValue none;
        none.kind = kind;
        return none;
    }
    DocValueCache::Drawing& drawing = cache().of(db);
    if (gCaching) {
        auto it = drawing.values.find(key);
        // The cache holds the value as it was stored, so one entry serves all three kinds: a
        // stored integer 100 is 100, 100.0 or "100".
        if (it != drawing.values.end()) return asKind(it->second, kind);
    }
    DocValue stored;
    AcDbObjectId dataId;
    Acad::ErrorStatus why = Acad::eOk;
    const Found found = readStored(db, key, &stored, &dataId, &why);
    if (found == Found::Value) {
        drawing.data = dataId;
        drawing.values.emplace(key, stored);
        return asKind(stored, kind);
    }
    const DocValue value = defaultValue(key, kind);
    if (found == Found::Missing) {
        why = storeValue(db, key, value, &dataId);
        if (why == Acad::eOk) {
            // These two must follow storeValue(), whose forget() has just cleared data and values
            // of this same entry.
            drawing.data = dataId;
            drawing.values.emplace(key, value);
            return value;
        }
        reportOnce(drawing, key, L"nem \u00edrhat\u00f3 a rajzba", why);
    } else {
        reportOnce(drawing, key, L"nem olvashat\u00f3", why);
    }
    // A default that could not be stored is not kept, so the next read tries the drawing again.
    return value;
}

Acad::ErrorStatus setDoc(const wchar_t* key, const DocValue& value) {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (db == nullptr) return Acad::eNoDatabase;
    if (key == nullptr || *key == 0) return Acad::eInvalidKey;
    AcDbObjectId dataId;
    return storeValue(db, key, value, &dataId);
}

// The scale is itself a setting, so converting a "wcs" length can lead to a dictionary read and to
// the scale's default being stored.
double unitFactor(const wchar_t* unit, bool* known) {
    *known = true;
    if (unit != nullptr &&
        (std::wcscmp(unit, kUnitWcs) == 0 || std::wcscmp(unit, kUnitWcsUpper) == 0))
        return getDocInt(DOC_CURRENT_SCALE);
    if (unit != nullptr &&
        (std::wcscmp(unit, kUnitMm) == 0 || std::wcscmp(unit, kUnitMmUpper) == 0))
        return 1000.0;
    *known = false;
    return 1.0;
}
}  // namespace

Acad::ErrorStatus setDocInt(const wchar_t* key, int value) {
    DocValue v;
    v.kind = Stored::Int;
    v.i = value;
    return setDoc(key, v);
}

Acad::ErrorStatus setDocReal(const wchar_t* key, double value) {
    DocValue v;
    v.kind = Stored::Real;
    v.r = value;
    return setDoc(key, v);
}

Acad::ErrorStatus setDocString(const wchar_t* key, const CString& value) {
    DocValue v;
    v.kind = Stored::Text;
    v.s = value.str();
    return setDoc(key, v);
}

int getDocInt(const wchar_t* key) { return getDoc(key, Stored::Int).i; }

double getDocReal(const wchar_t* key) { return getDoc(key, Stored::Real).r; }

CString getDocString(const wchar_t* key) { return CString(getDoc(key, Stored::Text).s); }

double getDocLength(const wchar_t* key, const wchar_t* unit) {
    return toDrawingUnits(getDocReal(key), unit);
}

double toDrawingUnits(double value, const wchar_t* unit) {
    bool known = false;
    // With a scale of 50, 3.5 in "wcs" becomes 175; in "mm" it becomes 3500 whatever the scale.
    const double factor = unitFactor(unit, &known);
    return known ? value * factor : value;
}

double fromDrawingUnits(double value, const wchar_t* unit) {
    bool known = false;
    const double factor = unitFactor(unit, &known);
    if (!known) return value;
    // Reverses toDrawingUnits(): 175 at a scale of 50 gives 3.5. A factor of 0 is caught before
    // the division, which would give infinity or NaN.
    return factor == 0.0 ? 0.0 : value / factor;
}

void DocSettingsWriter::keep(const wchar_t* key, Acad::ErrorStatus es) {
    // Values after a failed one are still stored by their setters; their status is ignored, so the
    // message names the first key that failed.
    if (es == Acad::eOk || m_status != Acad::eOk) return;
    m_status = es;
    m_key = key ? key : L"";
}

DocSettingsWriter::~DocSettingsWriter() {
    if (m_status == Acad::eOk) return;
    acutPrintf(L"A rajzbe\u00e1ll\u00edt\u00e1sok nem menthet\u0151k a rajzba: %ls (%ls).\n",
               m_key.c_str(), acadErrorStatusText(m_status));
}

void setDocSettingsCaching(bool enabled) {
    gCaching = enabled;
    // Emptied at the switch, since getDoc() goes on filling the cache while caching is off.
    cache().forgetAll();
}

long long docSettingsDictionaryReads() { return gDictionaryReads; }
