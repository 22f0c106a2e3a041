// The parts every entity record shares (handle, owner, reactors, extension dictionary, the
// entity part, extended data), and reading and writing a record through the codec of its kind.
#include "DxfEntities.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "DxfEntityCodec.h"

namespace dxf {

// Reads and writes what entity records have in common and leaves the rest to a codec found by type
// or kind. In reading, a cursor walks one record's pairs, offering each code first to the common
// part and then to the codec's tables; the first code from 1000 up turns the remainder into
// extended data. Writing goes in the order head, codec, extended data. Failures are kept in one
// shared Error, whose status the parse functions return.
bool Cursor::point(P3& out, bool needZ) {
    int c = p().code;
    out.x = p().real;
    // The second coordinate must be the very next pair, ten codes up: group 11 needs 21, and its
    // optional third is 31.
    if (!has(c + 10, i + 1))
        return fail(L"the point of group " + std::to_wstring(c) + L" has no group " +
                    std::to_wstring(c + 10));
    out.y = at(i + 1).real;
    out.z = 0;
    // The cursor passes x and y here and z only when it is present, so callers must not advance it
    // again.
    i += 2;
    if (has(c + 20, i)) {
        out.z = p().real;
        ++i;
    } else if (needZ) {
        return fail(L"the point of group " + std::to_wstring(c) + L" has no group " +
                    std::to_wstring(c + 20));
    }
    return true;
}

bool Cursor::fail(const std::wstring& what) {
    // With the cursor past the record, the line of the record's last pair is reported. The false
    // result lets a reader return the call directly.
    err.set(Acad::eInvalidDxfCode, i < end ? p().line : at(end - 1).line, what);
    return false;
}

CodeTable::CodeTable(const char* marker, std::initializer_list<CodeRow> rows,
                     std::initializer_list<CodeRow> more)
    : m_marker(marker) {
    for (auto list : {rows, more})
        for (const CodeRow& r : list) {
            m_rows.push_back(r);
            // The row's position counted from 1 is stored in one byte, so a table can index at
            // most 255 rows. When a code occurs twice, the later row replaces the earlier one in
            // the index.
            m_index[r.code] = static_cast<uint8_t>(m_rows.size());
        }
}

ReadCode EntityCodec::find(std::string_view sub, int code) const {
    const char* named = nullptr;
    for (const CodeTable* t : parts) {
        if (!t) break;
        // Before any subclass marker each table is tried. After one, a table with a marker takes
        // only its own subclass, and a table without one is passed over only while the current
        // subclass is the nearest marker listed before it. The first table that knows the code
        // wins.
        const bool takes =
            sub.empty() || (t->marker() ? sub == t->marker() : !(named && sub == named));
        if (takes)
            if (ReadCode r = t->find(code)) return r;
        if (t->marker()) named = t->marker();
    }
    return nullptr;
}

void writeNormal(Writer& w, const P3& n) {
    // The default direction 0,0,1 is left out. The comparison is exact, so a normal that is only
    // nearly vertical is still written.
    if (n.x != 0 || n.y != 0 || n.z != 1) w.point(210, n.x, n.y, n.z);
}

namespace {

bool readXData(Cursor& c, std::vector<XDataItem>& out) {
    while (c.i < c.end) {
        const Pair& p = c.p();
        // Extended data runs to the end of the record, so an ordinary group after it is an error
        // rather than a return to the entity's own codes.
        if (p.code < 1000)
            return c.fail(L"group " + std::to_wstring(p.code) + L" inside extended data");
        XDataItem x;
        x.code = p.code;
        if (p.code >= 1010 && p.code <= 1013) {
            P3 pt;
            // point has already moved the cursor past all three coordinates, hence the continue
            // that skips the increment below.
            if (!c.point(pt, true)) return false;
            x.real[0] = pt.x, x.real[1] = pt.y, x.real[2] = pt.z;
            out.push_back(std::move(x));
            continue;
        }
        // The point branch takes these codes along with their first group, so meeting one here
        // means that group is missing: both 1021 and 1031 lack 1011.
        if (p.code >= 1020 && p.code <= 1039)
            return c.fail(L"group " + std::to_wstring(p.code) + L" without its group " +
                          std::to_wstring(p.code - (p.code >= 1030 ? 20 : 10)));
        if (p.code == 1004) {
            std::string_view hex = p.text();
            // Two digits make one byte: "4F" gives 4 * 16 + 15 = 79. A single digit left over at
            // the end is ignored.
            for (size_t k = 0; k + 1 < hex.size(); k += 2) {
                // Setting bit 0x20 turns capital letters into small ones, so both cases give the
                // same value.
                auto v = [](char ch) { return ch <= '9' ? ch - '0' : (ch | 0x20) - 'a' + 10; };
                x.bytes.push_back(static_cast<unsigned char>(v(hex[k]) * 16 + v(hex[k + 1])));
            }
        } else if (p.code == 1005) {
            // Handles in extended data are hexadecimal text.
            x.integer =
                static_cast<int64_t>(std::strtoull(std::string(p.text()).c_str(), nullptr, 16));
        } else if (valueKind(p.code) == ValueKind::Real) {
            x.real[0] = p.real;
        } else if (valueKind(p.code) == ValueKind::Integer) {
            x.integer = p.integer;
        } else {
            x.text = c.text();
        }
        out.push_back(std::move(x));
        ++c.i;
    }
    return true;
}

// Codes of the object and entity parts; returns false when the code is not one of them.
bool commonCode(Cursor& c, std::string_view sub, EntityCommon& e, bool isEntity, bool& ownerSeen) {
    const Pair& p = c.p();
    // These codes are taken under whatever subclass is current, for objects and entities alike.
    // When the result is false the cursor has not moved, so the caller can offer the same pair
    // elsewhere.
    switch (p.code) {
        case 5:
        case 105:
            e.handle = static_cast<uint64_t>(p.integer);
            ++c.i;
            return true;
        case 330:
            // Only the first 330 outside a 102 group is the owner; later ones are left to the
            // record's own class. Those of the reactors are used up inside the group below and do
            // not count.
            if (ownerSeen) return false;
            ownerSeen = true;
            e.owner = static_cast<uint64_t>(p.integer);
            ++c.i;
            return true;
        case 102: {
            std::string_view group = p.text();
            ++c.i;
            // Groups with other names are passed over as a whole, up to the closing brace.
            while (c.i < c.end && !(c.p().code == 102 && c.p().text() == "}")) {
                if (group == "{ACAD_REACTORS" && c.p().code == 330)
                    e.reactors.push_back(static_cast<uint64_t>(c.p().integer));
                if (group == "{ACAD_XDICTIONARY" && c.p().code == 360)
                    e.extensionDictionary = static_cast<uint64_t>(c.p().integer);
                ++c.i;
            }
            // Returns true even though it failed, so the code is not treated as unknown; callers
            // must look at err.status after a true result.
            if (c.i >= c.end) return c.fail(L"a 102 group without its closing \"}\""), true;
            ++c.i;
            return true;
        }
        default:
            break;
    }
    // The entity codes count only before the first marker or under AcDbEntity, since a later
    // subclass may use the same numbers for its own values.
    if (!isEntity || !(sub.empty() || sub == "AcDbEntity")) return false;
    switch (p.code) {
        case 8:
            e.layer = c.text();
            break;
        case 6:
            e.linetype = c.text();
            break;
        case 62:
            e.color = static_cast<int>(p.integer);
            break;
        case 420:
            e.trueColor = static_cast<int32_t>(p.integer);
            break;
        case 430:
            e.colorName = c.text();
            break;
        case 370:
            e.lineweight = static_cast<int>(p.integer);
            break;
        case 48:
            e.linetypeScale = p.real;
            break;
        case 60:
            e.invisible = p.integer != 0;
            break;
        case 67:
            e.paperSpace = p.integer != 0;
            break;
        case 440:
            e.transparency = static_cast<int32_t>(p.integer);
            break;
        // From here to 310 the codes are accepted but their values dropped. Otherwise they would
        // go to the codec, and a code it does not know fails the whole entity.
        case 410:
        case 347:
        case 348:
        case 390:
        case 284:
            break;  // layout, material, styles
        case 92:    // proxy graphics: its size, then the bytes
        case 160:
            break;
        case 310:
            break;
        default:
            return false;
    }
    ++c.i;
    return true;
}

}  // namespace

Acad::ErrorStatus parseCommon(const Document& doc, const Record& r, EntityCommon& e,
                              std::vector<size_t>* rest, bool isEntity, Error& err) {
    // Starts one past the "0 TYPE" pair. The indexes of pairs that are not common are collected in
    // rest, which may be null when the caller has no use for them.
    Cursor c{doc, r.begin + 1, r.end, err};
    std::string_view sub;
    bool ownerSeen = false;
    // Whether the entity part's codes are taken (before any subclass of the record's own).
    bool entityPart = isEntity;
    while (c.i < c.end) {
        const Pair& p = c.p();
        const int code = p.code;
        // Past the entity part only the object part's codes are common: a custom object's
        // items, which make most of a drawing, are passed over at once.
        if (!entityPart && code < 1000 && code != 100 && code != 5 && code != 105 && code != 330 &&
            code != 102) {
            if (rest) rest->push_back(c.i);
            ++c.i;
            continue;
        }
        if (code >= 1000) {
            if (!readXData(c, e.xdata)) return err.status;
            break;
        }
        if (code == 100) {
            sub = p.text();
            // Any other marker closes the entity part, which opens the quick path above; for
            // objects it is never open.
            entityPart = isEntity && sub == "AcDbEntity";
            // The marker is kept among the rest so that whoever reads those pairs can tell which
            // subclass they belong to.
            if (rest) rest->push_back(c.i);
            ++c.i;
            continue;
        }
        size_t before = c.i;
        if (commonCode(c, sub, e, isEntity, ownerSeen)) {
            if (err.status != Acad::eOk) return err.status;
            continue;
        }
        if (rest) rest->push_back(before);
        ++c.i;
    }
    return Acad::eOk;
}

Acad::ErrorStatus parseEntity(const Document& doc, const Record& r, EntityData& e, Error& err) {
    const EntityCodec* codec = codecOfType(r.type);
    // A type without a codec is read for its common parts only, and its other codes are ignored.
    // With a codec, a code that nobody takes is an error.
    if (!codec) {
        e.kind = EntityData::kOther;
        return parseCommon(doc, r, e.common, nullptr, true, err);
    }
    e.kind = codec->kind;
    void* data = codec->start(e);
    Cursor c{doc, r.begin + 1, r.end, err};
    std::string_view sub;
    bool ownerSeen = false;
    while (c.i < c.end) {
        const Pair& p = c.p();
        if (p.code >= 1000) {
            if (!readXData(c, e.common.xdata)) return err.status;
            break;
        }
        if (p.code == 100) {
            sub = p.text();
            ++c.i;
            continue;
        }
        // The common part is asked first, so a code it accepts never reaches the codec.
        bool taken = commonCode(c, sub, e.common, true, ownerSeen);
        if (!taken && err.status == Acad::eOk)
            if (ReadCode read = codec->find(sub, p.code)) taken = read(c, data);
        if (err.status != Acad::eOk) return err.status;
        // The loop does not advance by itself here, so a reader that returns true must have moved
        // the cursor or the same pair would come round forever.
        if (taken) continue;
        return err.set(Acad::eInvalidDxfCode, p.line,
                       L"unknown group code " + std::to_wstring(p.code) + L" in " +
                           decodeText(r.type) +
                           (sub.empty() ? std::wstring() : L" (" + decodeText(sub) + L")"));
    }
    // Runs once all pairs are used. A finish that returns false must have set the error, because
    // the status returned here would otherwise be eOk.
    if (codec->finish && !codec->finish(c, e)) return err.status;
    return Acad::eOk;
}

// ---------------------------------------------------------------------------------------------

void writeObjectHead(Writer& w, const char* type, const ObjectCommon& c, int handleCode) {
    // The handle's group is chosen by the caller; reading accepts it under 5 and 105 alike.
    w.raw(0, type);
    w.handle(handleCode, c.handle);
    if (!c.reactors.empty()) {
        w.raw(102, "{ACAD_REACTORS");
        for (uint64_t h : c.reactors) w.handle(330, h);
        w.raw(102, "}");
    }
    if (c.extensionDictionary) {
        w.raw(102, "{ACAD_XDICTIONARY");
        w.handle(360, c.extensionDictionary);
        w.raw(102, "}");
    }
    // Written whatever its value and outside the braces: commonCode takes the first bare 330 as
    // the owner, so without it a 330 of the class would be mistaken for one.
    w.handle(330, c.owner);
}

void writeEntityHead(Writer& w, const char* type, const EntityCommon& c) {
    writeObjectHead(w, type, c);
    // The marker must come before the properties, which commonCode does not accept under another
    // subclass.
    w.raw(100, "AcDbEntity");
    if (c.paperSpace) w.integer(67, 1);
    w.text(8, c.layer);
    if (!c.linetype.empty()) w.text(6, c.linetype);
    // Properties at their default are left out from here on. True color and transparency use a
    // negative number for none, because 0 is a value of its own.
    if (c.color != 256) w.integer(62, c.color);
    if (c.trueColor >= 0) w.integer(420, c.trueColor);
    if (!c.colorName.empty()) w.text(430, c.colorName);
    if (c.lineweight != -1) w.integer(370, c.lineweight);
    if (c.linetypeScale != 1.0) w.real(48, c.linetypeScale);
    if (c.invisible) w.integer(60, 1);
    if (c.transparency >= 0) w.integer(440, c.transparency);
}

void writeXData(Writer& w, const std::vector<XDataItem>& xdata) {
    for (const XDataItem& x : xdata) {
        // The tests follow the order in readXData: points, bytes and handles have forms of their
        // own and must be sorted out before the general value kinds.
        if (x.code >= 1010 && x.code <= 1013) {
            w.point(x.code, x.real[0], x.real[1], x.real[2]);
        } else if (x.code == 1004) {
            w.binary(1004, x.bytes.data(), x.bytes.size());
        } else if (x.code == 1005) {
            w.handle(1005, static_cast<uint64_t>(x.integer));
        } else if (valueKind(x.code) == ValueKind::Real) {
            w.real(x.code, x.real[0]);
        } else if (valueKind(x.code) == ValueKind::Integer) {
            w.integer(x.code, x.integer);
        } else {
            w.text(x.code, x.text);
        }
    }
}

void writeEntity(Writer& w, const EntityData& e) {
    const EntityCodec* codec = codecOfKind(e.kind);
    // A kind without a codec writes nothing at all, not even a head.
    if (!codec) return;
    // The type is passed on as a plain C string, so the text behind it must end with a zero.
    writeEntityHead(w, codec->type.data(), e.common);
    if (codec->write) codec->write(w, e);
    // Extended data has to come last, since readXData refuses any code below 1000 after it.
    writeXData(w, e.common.xdata);
}

}  // namespace dxf
