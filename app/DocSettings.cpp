// Per-drawing settings over the drawing's named-object dictionary.
#include "DocSettings.h"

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

struct DocValue {
    Stored kind = Stored::None;
    int i = 0;
    double r = 0.0;
    std::wstring s;
};

// The settings dictionary of the working drawing, open for write (made when missing); null
// when the drawing or its dictionaries cannot be had.
AcDbDictionary* openDocData() {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (db == nullptr) return nullptr;
    AcDbDictionary* nod = nullptr;
    if (db->getNamedObjectsDictionary(nod, AcDb::kForWrite) != Acad::eOk || nod == nullptr)
        return nullptr;
    AcDbDictionary* data = nullptr;
    AcDbObject* found = nullptr;
    if (nod->getAt(kDocDataDictionary, found, AcDb::kForWrite) == Acad::eOk) {
        data = AcDbDictionary::cast(found);
        if (data == nullptr) found->close();
    } else {
        AcDbObjectId id;
        data = new AcDbDictionary();
        if (nod->setAt(kDocDataDictionary, data, id) != Acad::eOk) {
            delete data;
            data = nullptr;
        }
    }
    nod->close();
    return data;
}

resbuf* valueChain(const DocValue& value) {
    switch (value.kind) {
        case Stored::Int:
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

// Stores the value under the key of the open dictionary, replacing an Xrecord's data.
void storeValue(AcDbDictionary* data, const wchar_t* key, const DocValue& value) {
    resbuf* chain = valueChain(value);
    if (chain == nullptr) return;
    AcDbObject* found = nullptr;
    AcDbXrecord* record = nullptr;
    if (data->getAt(key, found, AcDb::kForWrite) == Acad::eOk) {
        record = AcDbXrecord::cast(found);
        if (record == nullptr) found->close();
    } else {
        AcDbObjectId id;
        record = new AcDbXrecord();
        if (data->setAt(key, record, id) != Acad::eOk) {
            delete record;
            record = nullptr;
        }
    }
    if (record != nullptr) {
        record->setFromRbChain(*chain);
        record->close();
    }
    acutRelRb(chain);
}

// The first item of the key's Xrecord, of whichever type it was stored as.
bool readValue(AcDbDictionary* data, const wchar_t* key, DocValue* out) {
    AcDbObject* found = nullptr;
    if (data->getAt(key, found, AcDb::kForRead) != Acad::eOk) return false;
    AcDbXrecord* record = AcDbXrecord::cast(found);
    bool ok = false;
    resbuf* chain = nullptr;
    if (record != nullptr && record->rbChain(&chain) == Acad::eOk && chain != nullptr) {
        ok = true;
        switch (chain->restype) {
            case kGroupInt16:
                out->kind = Stored::Int;
                out->i = chain->resval.rint;
                break;
            case kGroupInt32:
                out->kind = Stored::Int;
                out->i = chain->resval.rlong;
                break;
            case kGroupReal:
                out->kind = Stored::Real;
                out->r = chain->resval.rreal;
                break;
            case kGroupText:
                out->kind = Stored::Text;
                out->s = chain->resval.rstring ? chain->resval.rstring : L"";
                break;
            default:
                ok = false;
        }
    }
    acutRelRb(chain);
    found->close();
    return ok;
}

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
    if (kind == Stored::Int)
        out.i = value.kind == Stored::Text ? parseLeadingInt(value.s) : static_cast<int>(number);
    if (kind == Stored::Real) out.r = number;
    if (kind == Stored::Text)
        out.s = value.kind == Stored::Int ? std::to_wstring(value.i) : std::to_wstring(value.r);
    return out;
}

DocValue getDoc(const wchar_t* key, Stored kind) {
    DocValue value;
    value.kind = kind;
    AcDbDictionary* data = openDocData();
    if (data == nullptr) return value;
    if (readValue(data, key, &value)) {
        value = asKind(value, kind);
    } else {
        value = defaultValue(key, kind);
        storeValue(data, key, value);
    }
    data->close();
    return value;
}

void setDoc(const wchar_t* key, const DocValue& value) {
    AcDbDictionary* data = openDocData();
    if (data == nullptr) return;
    storeValue(data, key, value);
    data->close();
}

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

void setDocInt(const wchar_t* key, int value) {
    DocValue v;
    v.kind = Stored::Int;
    v.i = value;
    setDoc(key, v);
}

void setDocReal(const wchar_t* key, double value) {
    DocValue v;
    v.kind = Stored::Real;
    v.r = value;
    setDoc(key, v);
}

void setDocString(const wchar_t* key, const CString& value) {
    DocValue v;
    v.kind = Stored::Text;
    v.s = value.str();
    setDoc(key, v);
}

int getDocInt(const wchar_t* key) { return getDoc(key, Stored::Int).i; }

double getDocReal(const wchar_t* key) { return getDoc(key, Stored::Real).r; }

CString getDocString(const wchar_t* key) { return CString(getDoc(key, Stored::Text).s); }

double getDocLength(const wchar_t* key, const wchar_t* unit) {
    return toDrawingUnits(getDocReal(key), unit);
}

double toDrawingUnits(double value, const wchar_t* unit) {
    bool known = false;
    const double factor = unitFactor(unit, &known);
    return known ? value * factor : value;
}

double fromDrawingUnits(double value, const wchar_t* unit) {
    bool known = false;
    const double factor = unitFactor(unit, &known);
    if (!known) return value;
    return factor == 0.0 ? 0.0 : value / factor;
}
