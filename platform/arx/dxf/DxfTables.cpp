// Reading and writing of table records, dictionaries, xrecords and scales.
#include "DxfTables.h"

namespace dxf {

namespace {

// Turns records of the document into TableEntryData and ObjectData and writes these back as
// groups. A record's type picks its kind, parseCommon() takes the shared part, and walkRest()
// hands the remaining pairs to a function for that kind. A group that this function does not know
// is an error, while a record of unknown type has just its common part read and is not written.
// Xrecords go their own way, since their data may hold any code.
TableEntryData::Kind tableKind(std::string_view type) {
    if (type == "LAYER") return TableEntryData::kLayer;
    if (type == "LTYPE") return TableEntryData::kLinetype;
    if (type == "STYLE") return TableEntryData::kTextStyle;
    if (type == "APPID") return TableEntryData::kRegApp;
    if (type == "BLOCK_RECORD") return TableEntryData::kBlockRecord;
    return TableEntryData::kOther;
}

std::wstring unknownCode(const Pair& p, std::string_view type) {
    return L"unknown group code " + std::to_wstring(p.code) + L" in " + decodeText(type);
}

// Walks the pairs that the common part did not take.
template <class Fn>
Acad::ErrorStatus walkRest(const Document& doc, const Record& r, EntityCommon& c, bool isEntity,
                           Error& err, Fn fn) {
    // Holds the indexes of the pairs that parseCommon() left over, in the document's numbering, so
    // fn can look at the pair after i.
    std::vector<size_t> rest;
    if (parseCommon(doc, r, c, &rest, isEntity, err) != Acad::eOk) return err.status;
    for (size_t k = 0; k < rest.size(); ++k) {
        size_t i = rest[k];
        const Pair& p = doc.pair(i);
        // Subclass markers carry no value for the kinds read here, so they are passed over before
        // fn could refuse them.
        if (p.code == 100) continue;
        // fn returns how many pairs it used, with 0 for a code it does not know. An error of its
        // own is set in err and tested first, so the count returned with it does not matter.
        int used = fn(i, p);
        if (err.status != Acad::eOk) return err.status;
        if (used == 0) return err.set(Acad::eInvalidDxfCode, p.line, unknownCode(p, r.type));
        // The loop adds one itself, so just the further pairs are skipped. A dictionary entry uses
        // groups 3 and 350 and returns 2: k moves by 1 here and by 1 in the loop, past the handle.
        k += used - 1;
    }
    return Acad::eOk;
}

}  // namespace

// Reads one table record into t. Codes that are accepted but not kept return 1, as a 0 would make
// the whole read fail.
Acad::ErrorStatus parseTableEntry(const Document& doc, const Record& r, TableEntryData& t,
                                  Error& err) {
    t.kind = tableKind(r.type);
    if (t.kind == TableEntryData::kOther) return parseCommon(doc, r, t.common, nullptr, false, err);
    // Set before the walk, so a layer without group 6 has a linetype and a group 6 in the record
    // replaces it.
    if (t.kind == TableEntryData::kLayer) t.common.linetype = L"Continuous";
    return walkRest(doc, r, t.common, false, err, [&](size_t i, const Pair& p) -> int {
        switch (p.code) {
            case 2:
                t.name = decodeText(p.text());
                return 1;
            case 70:
                t.flags = static_cast<int>(p.integer);
                return 1;
        }
        switch (t.kind) {
            case TableEntryData::kLayer:
                switch (p.code) {
                    case 62:
                        // The sign is kept as read, because a negative color is how DXF marks a
                        // layer that is off.
                        t.common.color = static_cast<int>(p.integer);
                        return 1;
                    case 420:
                        t.common.trueColor = static_cast<int32_t>(p.integer);
                        return 1;
                    case 6:
                        t.common.linetype = decodeText(p.text());
                        return 1;
                    case 290:
                        t.plottable = p.integer != 0;
                        return 1;
                    case 370:
                        t.common.lineweight = static_cast<int>(p.integer);
                        return 1;
                    // Known layer groups with no field here: they are taken and dropped, so a
                    // later save does not write them.
                    case 390:
                    case 347:
                    case 348:
                    case 440:
                    case 430:
                        return 1;
                }
                return 0;
            case TableEntryData::kLinetype:
                switch (p.code) {
                    case 3:
                        t.description = decodeText(p.text());
                        return 1;
                    // The alignment is written as a fixed value and the number of dashes comes
                    // from the list itself, so neither is stored.
                    case 72:
                    case 73:
                        return 1;
                    case 40:
                        t.patternLength = p.real;
                        return 1;
                    case 49:
                        t.dashes.push_back(p.real);
                        return 1;
                    // These groups describe shapes and text within a linetype. They are dropped
                    // and the dash lengths alone are kept, so such a linetype comes back as plain
                    // dashes.
                    case 74:
                    case 75:
                    case 340:
                    case 46:
                    case 50:
                    case 44:
                    case 45:
                    case 9:
                        return 1;
                }
                return 0;
            case TableEntryData::kTextStyle:
                switch (p.code) {
                    case 40:
                        t.fixedHeight = p.real;
                        return 1;
                    case 41:
                        t.widthFactor = p.real;
                        return 1;
                    case 50:
                        // Goes through angleOf() where the other reals are taken as they are;
                        // writeTableEntry() uses w.angle() as its counterpart.
                        t.oblique = angleOf(p);
                        return 1;
                    case 71:
                        t.generation = static_cast<int>(p.integer);
                        return 1;
                    case 42:
                        t.lastHeight = p.real;
                        return 1;
                    case 3:
                        t.font = decodeText(p.text());
                        return 1;
                    case 4:
                        t.bigFont = decodeText(p.text());
                        return 1;
                }
                return 0;
            case TableEntryData::kBlockRecord:
                switch (p.code) {
                    case 340:
                        t.layout = static_cast<uint64_t>(p.integer);
                        return 1;
                    case 280:
                        t.explodable = p.integer != 0;
                        return 1;
                    case 281:
                        t.scalable = p.integer != 0;
                        return 1;
                    case 310:
                        return 1;  // preview image
                }
                return 0;
            default:
                return 0;
        }
        (void)i;
    });
}

// Writes the start of a table and no more. The caller has to follow with exactly count records and
// an ENDTAB. The owner is 0 because a table belongs to no other object.
void writeTableHead(Writer& w, const char* name, uint64_t handle, size_t count) {
    w.raw(0, "TABLE");
    w.raw(2, name);
    w.handle(5, handle);
    w.raw(330, "0");
    w.raw(100, "AcDbSymbolTable");
    w.integer(70, static_cast<int64_t>(count));
}

// Both name lists are indexed by the kind, so their order must be that of the enum values. A new
// kind needs an entry in each, and kOther has to return before the lookup because it has none.
void writeTableEntry(Writer& w, const TableEntryData& t) {
    static const char* const kTypes[] = {"LAYER", "LTYPE", "STYLE", "APPID", "BLOCK_RECORD"};
    static const char* const kMarkers[] = {"AcDbLayerTableRecord", "AcDbLinetypeTableRecord",
                                           "AcDbTextStyleTableRecord", "AcDbRegAppTableRecord",
                                           "AcDbBlockTableRecord"};
    if (t.kind == TableEntryData::kOther) return;
    writeObjectHead(w, kTypes[t.kind], t.common);
    w.raw(100, "AcDbSymbolTableRecord");
    w.raw(100, kMarkers[t.kind]);
    w.text(2, t.name);
    switch (t.kind) {
        case TableEntryData::kLayer:
            w.integer(70, t.flags);
            w.integer(62, t.common.color);
            // A negative value means that there is no true color. 0 is a real one, black, and is
            // written.
            if (t.common.trueColor >= 0) w.integer(420, t.common.trueColor);
            w.text(6, t.common.linetype);
            // Group 290 is written just for layers that do not plot, as a layer without it counts
            // as plottable in DXF.
            if (!t.plottable) w.integer(290, 0);
            w.integer(370, t.common.lineweight);
            break;
        case TableEntryData::kLinetype:
            w.integer(70, t.flags);
            w.text(3, t.description);
            // 65 is the character code of A, the one alignment that DXF has for linetypes.
            w.integer(72, 65);
            w.integer(73, static_cast<int64_t>(t.dashes.size()));
            w.real(40, t.patternLength);
            // Each length is followed by its own group 74, with 0 for a plain dash without shape
            // or text. A linetype with two dashes thus has 49, 74, 49, 74.
            for (double d : t.dashes) {
                w.real(49, d);
                w.integer(74, 0);
            }
            break;
        case TableEntryData::kTextStyle:
            w.integer(70, t.flags);
            w.real(40, t.fixedHeight);
            w.real(41, t.widthFactor);
            w.angle(50, t.oblique);
            w.integer(71, t.generation);
            w.real(42, t.lastHeight);
            w.text(3, t.font);
            w.text(4, t.bigFont);
            break;
        case TableEntryData::kRegApp:
            w.integer(70, t.flags);
            break;
        case TableEntryData::kBlockRecord:
            w.handle(340, t.layout);
            w.integer(70, t.units);
            w.integer(280, t.explodable ? 1 : 0);
            w.integer(281, t.scalable ? 1 : 0);
            break;
        case TableEntryData::kOther:
            break;
    }
    // Extended data has to end the record, after the groups of the kind.
    writeXData(w, t.common.xdata);
}

namespace {

// A dictionary with a default is read as a plain dictionary. Its default entry is dropped in
// parseObject(), so it is also written as a plain one.
ObjectData::Kind objectKind(std::string_view type) {
    if (type == "DICTIONARY" || type == "ACDBDICTIONARYWDFLT") return ObjectData::kDictionary;
    if (type == "XRECORD") return ObjectData::kXrecord;
    if (type == "SCALE") return ObjectData::kScale;
    return ObjectData::kOther;
}

// An xrecord's data: everything after its 280 group, points joined over their codes.
Acad::ErrorStatus xrecordData(const Document& doc, size_t i, size_t end, ObjectData& o,
                              Error& err) {
    while (i < end) {
        const Pair& p = doc.pair(i);
        GroupValue g;
        g.code = p.code;
        // These codes start a point whose y and z follow under the code plus 10 and plus 20. They
        // are joined into one value so that the parts cannot be separated later.
        bool pointStart = (p.code >= 10 && p.code <= 17) || (p.code >= 1010 && p.code <= 1013);
        if (pointStart) {
            // A point must have at least its y. Groups 10 and 20 are enough, but a 10 at the end
            // of the record or before a 40 is an error.
            if (i + 1 >= end || doc.pair(i + 1).code != p.code + 10)
                return err.set(Acad::eInvalidDxfCode, p.line,
                               L"the point of group " + std::to_wstring(p.code) +
                                   L" has no group " + std::to_wstring(p.code + 10));
            g.real[0] = p.real;
            g.real[1] = doc.pair(i + 1).real;
            i += 2;
            // z is optional. With 11, 21, 31 all three are taken; with 11, 21, 40 the z keeps its
            // initial value and the 40 is read as the next value.
            if (i < end && doc.pair(i).code == p.code + 20) g.real[2] = doc.pair(i++).real;
            o.data.push_back(std::move(g));
            continue;
        }
        switch (valueKind(p.code)) {
            case ValueKind::Real:
                g.real[0] = p.real;
                break;
            case ValueKind::Integer:
            case ValueKind::Bool:
            case ValueKind::Handle:
                g.integer = p.integer;
                break;
            case ValueKind::Binary:
                // Two hexadecimal digits make a byte, and the bound leaves out a single digit at
                // the end.
                for (size_t k = 0; k + 1 < p.text().size(); k += 2) {
                    // Gives the value of one digit, with 0x20 turning capitals into small letters.
                    // For "4F" it gives 4 and 15, so the byte is 4 * 16 + 15 = 79. It does not
                    // check its input, so the text must consist of hexadecimal digits.
                    auto v = [](char ch) { return ch <= '9' ? ch - '0' : (ch | 0x20) - 'a' + 10; };
                    g.bytes.push_back(
                        static_cast<unsigned char>(v(p.text()[k]) * 16 + v(p.text()[k + 1])));
                }
                break;
            default:
                g.text = decodeText(p.text());
                break;
        }
        o.data.push_back(std::move(g));
        ++i;
    }
    return Acad::eOk;
}

}  // namespace

// Reads a dictionary, xrecord or scale. The xrecord is split at its marker first and handled in
// two parts; the other two kinds go through walkRest() as a whole.
Acad::ErrorStatus parseObject(const Document& doc, const Record& r, ObjectData& o, Error& err) {
    o.kind = objectKind(r.type);
    if (o.kind == ObjectData::kOther) return parseCommon(doc, r, o.common, nullptr, false, err);
    if (o.kind == ObjectData::kXrecord) {
        // The object part, then "100 AcDbXrecord", 280 and data of any codes to the end.
        size_t i = r.begin + 1;
        while (i < r.end && !(doc.pair(i).code == 100 && doc.pair(i).text() == "AcDbXrecord")) ++i;
        if (i == r.end)
            return err.set(Acad::eInvalidDxfCode, doc.pair(r.begin).line,
                           L"an XRECORD without its AcDbXrecord part");
        // A shortened record that ends before the marker. Data of an xrecord may use codes such as
        // 5 or 330, which parseCommon() would otherwise take for the handle or owner of the
        // object.
        Record head{r.begin, i, r.type};
        // The function refuses every code, so nothing but the common part and markers may stand
        // before the data.
        if (walkRest(doc, head, o.common, false, err, [](size_t, const Pair&) { return 0; }) !=
            Acad::eOk)
            return err.status;
        ++i;
        // Just a 280 directly after the marker is the cloning value. Any later 280 belongs to the
        // data and is kept there.
        if (i < r.end && doc.pair(i).code == 280)
            o.cloning = static_cast<int>(doc.pair(i++).integer);
        return xrecordData(doc, i, r.end, o, err);
    }
    return walkRest(doc, r, o.common, false, err, [&](size_t i, const Pair& p) -> int {
        if (o.kind == ObjectData::kDictionary) {
            switch (p.code) {
                case 280:
                    o.hardOwner = p.integer != 0;
                    return 1;
                case 281:
                    o.mergeStyle = static_cast<int>(p.integer);
                    return 1;
                case 3: {
                    ObjectData::Entry e;
                    e.name = decodeText(p.text());
                    // The handle has to be the very next pair. The error is set here and
                    // walkRest() stops on it, so the 1 returned is not used as a count.
                    if (i + 1 >= r.end ||
                        (doc.pair(i + 1).code != 350 && doc.pair(i + 1).code != 360)) {
                        err.set(Acad::eInvalidDxfCode, p.line,
                                L"the dictionary entry \"" + e.name + L"\" has no object");
                        return 1;
                    }
                    // 360 marks an entry as hard owned and 350 as soft. writeObject() makes the
                    // same choice from this flag.
                    e.hard = doc.pair(i + 1).code == 360;
                    e.handle = static_cast<uint64_t>(doc.pair(i + 1).integer);
                    o.entries.push_back(std::move(e));
                    // The name and its handle were both used. With 1, the handle would come up
                    // next as an unknown code.
                    return 2;
                }
                case 340:
                    return 1;  // the default entry of a dictionary with default
            }
            return 0;
        }
        switch (p.code) {  // SCALE
            case 70:
                return 1;
            case 300:
                o.name = decodeText(p.text());
                return 1;
            case 140:
                o.paperUnits = p.real;
                return 1;
            case 141:
                o.drawingUnits = p.real;
                return 1;
            case 290:
                o.unitScale = p.integer != 0;
                return 1;
        }
        return 0;
    });
}

// The counterpart of xrecordData(), with the same ranges for points. They are tested before the
// value kind, which would write just the first coordinate. A point read without z is passed on
// with the z that it holds.
void writeGroups(Writer& w, const std::vector<GroupValue>& groups) {
    for (const GroupValue& g : groups) {
        if ((g.code >= 10 && g.code <= 17) || (g.code >= 1010 && g.code <= 1013)) {
            w.point(g.code, g.real[0], g.real[1], g.real[2]);
            continue;
        }
        switch (valueKind(g.code)) {
            case ValueKind::Real:
                w.real(g.code, g.real[0]);
                break;
            case ValueKind::Integer:
            case ValueKind::Bool:
                w.integer(g.code, g.integer);
                break;
            case ValueKind::Handle:
                w.handle(g.code, static_cast<uint64_t>(g.integer));
                break;
            case ValueKind::Binary:
                w.binary(g.code, g.bytes.data(), g.bytes.size());
                break;
            default:
                w.text(g.code, g.text);
                break;
        }
    }
}

// Writes the head, the groups of the kind and then the extended data. An object of kind kOther
// leaves before that last step, so no extended data is written without a record to belong to.
void writeObject(Writer& w, const ObjectData& o) {
    switch (o.kind) {
        case ObjectData::kDictionary:
            writeObjectHead(w, "DICTIONARY", o.common);
            w.raw(100, "AcDbDictionary");
            if (o.hardOwner) w.integer(280, 1);
            w.integer(281, o.mergeStyle);
            for (const ObjectData::Entry& e : o.entries) {
                w.text(3, e.name);
                w.handle(e.hard ? 360 : 350, e.handle);
            }
            break;
        case ObjectData::kXrecord:
            writeObjectHead(w, "XRECORD", o.common);
            w.raw(100, "AcDbXrecord");
            // Must stand directly before the data and be written whatever its value. Without it,
            // data that starts with a 280 of its own would lose that group to the cloning value on
            // reading.
            w.integer(280, o.cloning);
            writeGroups(w, o.data);
            break;
        case ObjectData::kScale:
            writeObjectHead(w, "SCALE", o.common);
            w.raw(100, "AcDbScale");
            w.integer(70, 0);
            w.text(300, o.name);
            w.real(140, o.paperUnits);
            w.real(141, o.drawingUnits);
            w.integer(290, o.unitScale ? 1 : 0);
            break;
        case ObjectData::kOther:
            return;
    }
    writeXData(w, o.common.xdata);
}

}  // namespace dxf
