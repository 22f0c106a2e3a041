// Reading and writing of the standard entity records.
#include "DxfEntities.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace dxf {

namespace {

struct Cursor {
    const Document& doc;
    size_t i;
    size_t end;
    Error& err;

    const Pair& p() const { return doc.pair(i); }
    const Pair& at(size_t k) const { return doc.pair(k); }
    bool has(int code, size_t k) const { return k < end && doc.pair(k).code == code; }
    std::wstring text() const { return decodeText(p().text); }
    // A point of codes c, c+10 and (when present) c+20 at the cursor; the cursor moves past it.
    bool point(P3& out, bool needZ = false) {
        int c = p().code;
        out.x = p().real;
        if (!has(c + 10, i + 1))
            return fail(L"the point of group " + std::to_wstring(c) + L" has no group " +
                        std::to_wstring(c + 10));
        out.y = at(i + 1).real;
        out.z = 0;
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
    bool fail(const std::wstring& what) {
        err.set(Acad::eInvalidDxfCode, i < end ? p().line : at(end - 1).line, what);
        return false;
    }
};

EntityData::Kind kindOf(std::string_view type) {
    static const struct {
        const char* name;
        EntityData::Kind kind;
    } kKinds[] = {{"LINE", EntityData::kLine},
                  {"CIRCLE", EntityData::kCircle},
                  {"ARC", EntityData::kArc},
                  {"ELLIPSE", EntityData::kEllipse},
                  {"LWPOLYLINE", EntityData::kLwPolyline},
                  {"TEXT", EntityData::kText},
                  {"ATTDEF", EntityData::kAttDef},
                  {"ATTRIB", EntityData::kAttrib},
                  {"INSERT", EntityData::kInsert},
                  {"HATCH", EntityData::kHatch},
                  {"BLOCK", EntityData::kBlockBegin},
                  {"ENDBLK", EntityData::kBlockEnd},
                  {"SEQEND", EntityData::kSeqEnd}};
    for (const auto& k : kKinds)
        if (type == k.name) return k.kind;
    return EntityData::kOther;
}

bool readXData(Cursor& c, std::vector<XDataItem>& out) {
    while (c.i < c.end) {
        const Pair& p = c.p();
        if (p.code < 1000)
            return c.fail(L"group " + std::to_wstring(p.code) + L" inside extended data");
        XDataItem x;
        x.code = p.code;
        if (p.code >= 1010 && p.code <= 1013) {
            P3 pt;
            if (!c.point(pt, true)) return false;
            x.real[0] = pt.x, x.real[1] = pt.y, x.real[2] = pt.z;
            out.push_back(std::move(x));
            continue;
        }
        if (p.code >= 1020 && p.code <= 1039)
            return c.fail(L"group " + std::to_wstring(p.code) + L" without its group " +
                          std::to_wstring(p.code - (p.code >= 1030 ? 20 : 10)));
        if (p.code == 1004) {
            std::string_view hex = p.text;
            for (size_t k = 0; k + 1 < hex.size(); k += 2) {
                auto v = [](char ch) { return ch <= '9' ? ch - '0' : (ch | 0x20) - 'a' + 10; };
                x.bytes.push_back(static_cast<unsigned char>(v(hex[k]) * 16 + v(hex[k + 1])));
            }
        } else if (p.code == 1005) {
            // Handles in extended data are hexadecimal text.
            x.integer =
                static_cast<int64_t>(std::strtoull(std::string(p.text).c_str(), nullptr, 16));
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
    switch (p.code) {
        case 5:
        case 105:
            e.handle = static_cast<uint64_t>(p.integer);
            ++c.i;
            return true;
        case 330:
            if (ownerSeen) return false;
            ownerSeen = true;
            e.owner = static_cast<uint64_t>(p.integer);
            ++c.i;
            return true;
        case 102: {
            std::string_view group = p.text;
            ++c.i;
            while (c.i < c.end && !(c.p().code == 102 && c.p().text == "}")) {
                if (group == "{ACAD_REACTORS" && c.p().code == 330)
                    e.reactors.push_back(static_cast<uint64_t>(c.p().integer));
                if (group == "{ACAD_XDICTIONARY" && c.p().code == 360)
                    e.extensionDictionary = static_cast<uint64_t>(c.p().integer);
                ++c.i;
            }
            if (c.i >= c.end) return c.fail(L"a 102 group without its closing \"}\""), true;
            ++c.i;
            return true;
        }
        default:
            break;
    }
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

bool isTextSub(std::string_view sub) { return sub.empty() || sub == "AcDbText"; }

bool readMText(Cursor& c, MTextData& m) {
    // An embedded MTEXT runs to the end of the record.
    while (c.i < c.end) {
        const Pair& p = c.p();
        switch (p.code) {
            case 10:
                if (!c.point(m.position)) return false;
                continue;
            case 11:
                if (!c.point(m.xDirection)) return false;
                continue;
            case 210:
                if (!c.point(m.normal)) return false;
                continue;
            case 40:
                m.height = p.real;
                break;
            case 41:
                m.width = p.real;
                break;
            case 44:
                m.lineSpacing = p.real;
                break;
            case 50:
                m.rotation = angleOf(p);
                break;
            case 71:
                m.attachment = static_cast<int>(p.integer);
                break;
            case 72:
                m.direction = static_cast<int>(p.integer);
                break;
            case 1:
            case 3:
                m.contents += c.text();
                break;
            case 7:
                m.style = c.text();
                break;
            case 42:
            case 43:
            case 45:
            case 46:
            case 48:
            case 49:
            case 63:
            case 73:
            case 75:
            case 76:
            case 78:
            case 79:
            case 90:
            case 420:
            case 421:
            case 441:
            case 101:
                break;  // sizes, background and columns that this layer does not keep
            default:
                if (p.code >= 1000) return true;
                return c.fail(L"unknown group code " + std::to_wstring(p.code) +
                              L" in an embedded multi-line text");
        }
        ++c.i;
    }
    return true;
}

// Codes of the text part (TEXT, ATTDEF, ATTRIB).
bool textCode(Cursor& c, std::string_view sub, EntityData& e) {
    const Pair& p = c.p();
    if (isTextSub(sub)) {
        switch (p.code) {
            case 10:
                return c.point(e.position);
            case 11:
                e.hasAlignment = true;
                return c.point(e.alignment);
            case 210:
                return c.point(e.normal);
            case 39:
                e.thickness = p.real;
                break;
            case 40:
                e.height = p.real;
                break;
            case 1:
                e.text = c.text();
                break;
            case 50:
                e.rotation = angleOf(p);
                break;
            case 41:
                e.widthFactor = p.real;
                break;
            case 51:
                e.oblique = angleOf(p);
                break;
            case 7:
                e.style = c.text();
                break;
            case 71:
                e.generation = static_cast<int>(p.integer);
                break;
            case 72:
                e.hAlign = static_cast<int>(p.integer);
                break;
            case 73:
                e.vAlign = static_cast<int>(p.integer);
                break;
            default:
                // R12 files have no markers: the attribute codes come in the same part.
                if (!sub.empty()) return false;
                goto attribute;
        }
        ++c.i;
        return true;
    }
attribute:
    if (e.kind == EntityData::kText) return false;
    switch (p.code) {
        case 280:
            // The first 280 is the record version, the one after group 2 the position lock.
            if (!e.tag.empty()) e.lockPosition = p.integer != 0;
            break;
        case 2:
            e.tag = c.text();
            break;
        case 3:
            if (e.kind != EntityData::kAttDef) return false;
            e.prompt = c.text();
            break;
        case 70:
            e.flags = static_cast<int>(p.integer);
            break;
        case 73:
            e.fieldLength = static_cast<int>(p.integer);
            break;
        case 74:
            e.vAlign = static_cast<int>(p.integer);
            break;
        case 71:
        case 72:
            break;  // the R2018 kind of attribute; the MText part tells it
        case 11:
            if (!e.hasMText) {
                P3 ignored;
                return c.point(ignored);
            }
            return false;
        case 101:
            ++c.i;
            e.hasMText = true;
            return readMText(c, e.mtext);
        default:
            return false;
    }
    ++c.i;
    return true;
}

bool hatchLoops(Cursor& c, EntityData& e) {
    size_t count = static_cast<size_t>(c.p().integer);
    ++c.i;
    for (size_t n = 0; n < count; ++n) {
        EntityData::Loop loop;
        if (!c.has(92, c.i)) return c.fail(L"a hatch loop without its group 92");
        loop.flags = static_cast<int>(c.p().integer);
        loop.polyline = (loop.flags & 2) != 0;
        ++c.i;
        if (loop.polyline) {
            bool bulges = false;
            if (c.has(72, c.i)) bulges = c.p().integer != 0, ++c.i;
            if (c.has(73, c.i)) loop.closed = c.p().integer != 0, ++c.i;
            if (!c.has(93, c.i)) return c.fail(L"a hatch polyline without its vertex count");
            size_t nv = static_cast<size_t>(c.p().integer);
            ++c.i;
            for (size_t v = 0; v < nv; ++v) {
                EntityData::Vertex vx;
                P3 pt;
                if (!c.has(10, c.i)) return c.fail(L"a hatch polyline with too few vertices");
                if (!c.point(pt)) return false;
                vx.x = pt.x, vx.y = pt.y;
                if (c.has(42, c.i)) vx.bulge = c.p().real, ++c.i;
                (void)bulges;
                loop.vertices.push_back(vx);
            }
        } else {
            if (!c.has(93, c.i)) return c.fail(L"a hatch loop without its edge count");
            size_t ne = static_cast<size_t>(c.p().integer);
            ++c.i;
            for (size_t k = 0; k < ne; ++k) {
                EntityData::Edge ed;
                if (!c.has(72, c.i)) return c.fail(L"a hatch edge without its type");
                ed.type = static_cast<int>(c.p().integer);
                ++c.i;
                P3 a, b;
                if (ed.type < 1 || ed.type > 3)
                    return c.fail(L"a hatch edge of type " + std::to_wstring(ed.type) +
                                  L" (only lines, arcs and ellipses are read)");
                if (!c.has(10, c.i) || !c.point(a)) return c.fail(L"a hatch edge without a point");
                ed.x1 = a.x, ed.y1 = a.y;
                if (ed.type != 2) {
                    if (!c.has(11, c.i) || !c.point(b))
                        return c.fail(L"a hatch edge without its second point");
                    ed.x2 = b.x, ed.y2 = b.y;
                }
                if (ed.type != 1) {
                    if (!c.has(40, c.i) || !c.has(50, c.i + 1) || !c.has(51, c.i + 2))
                        return c.fail(L"a hatch arc without its radius and angles");
                    ed.radius = c.at(c.i).real;
                    ed.startAngle = angleOf(c.at(c.i + 1));
                    ed.endAngle = angleOf(c.at(c.i + 2));
                    c.i += 3;
                    if (c.has(73, c.i)) ed.ccw = c.p().integer != 0, ++c.i;
                }
                loop.edges.push_back(ed);
            }
        }
        if (c.has(97, c.i)) {
            size_t ns = static_cast<size_t>(c.p().integer);
            ++c.i;
            for (size_t s = 0; s < ns; ++s) {
                if (!c.has(330, c.i)) return c.fail(L"a hatch loop with too few source objects");
                loop.sources.push_back(static_cast<uint64_t>(c.p().integer));
                ++c.i;
            }
        }
        e.loops.push_back(std::move(loop));
    }
    return true;
}

bool hatchPattern(Cursor& c, EntityData& e) {
    size_t count = static_cast<size_t>(c.p().integer);
    ++c.i;
    for (size_t n = 0; n < count; ++n) {
        EntityData::PatternLine pl;
        if (!c.has(53, c.i)) return c.fail(L"a hatch pattern line without its angle");
        pl.angle = angleOf(c.p());
        ++c.i;
        if (!c.has(43, c.i) || !c.has(44, c.i + 1) || !c.has(45, c.i + 2) || !c.has(46, c.i + 3))
            return c.fail(L"a hatch pattern line without its base point and offset");
        pl.baseX = c.at(c.i).real, pl.baseY = c.at(c.i + 1).real;
        pl.offsetX = c.at(c.i + 2).real, pl.offsetY = c.at(c.i + 3).real;
        c.i += 4;
        if (!c.has(79, c.i)) return c.fail(L"a hatch pattern line without its dash count");
        size_t nd = static_cast<size_t>(c.p().integer);
        ++c.i;
        for (size_t d = 0; d < nd; ++d) {
            if (!c.has(49, c.i)) return c.fail(L"a hatch pattern line with too few dashes");
            pl.dashes.push_back(c.p().real);
            ++c.i;
        }
        e.patternLines.push_back(std::move(pl));
    }
    return true;
}

// Codes of the entity's own part; false for a code it does not define (or with err set).
bool ownCode(Cursor& c, std::string_view sub, EntityData& e) {
    const Pair& p = c.p();
    auto next = [&] {
        ++c.i;
        return true;
    };
    switch (e.kind) {
        case EntityData::kLine:
            switch (p.code) {
                case 10:
                    return c.point(e.start);
                case 11:
                    return c.point(e.end);
                case 210:
                    return c.point(e.normal);
                case 39:
                    e.thickness = p.real;
                    return next();
            }
            return false;
        case EntityData::kCircle:
        case EntityData::kArc:
            switch (p.code) {
                case 10:
                    return c.point(e.start);
                case 210:
                    return c.point(e.normal);
                case 39:
                    e.thickness = p.real;
                    return next();
                case 40:
                    e.radius = p.real;
                    return next();
            }
            if (e.kind == EntityData::kArc && p.code == 50)
                return e.startAngle = angleOf(p), next();
            if (e.kind == EntityData::kArc && p.code == 51) return e.endAngle = angleOf(p), next();
            return false;
        case EntityData::kEllipse:
            switch (p.code) {
                case 10:
                    return c.point(e.start);
                case 11:
                    return c.point(e.majorAxis);
                case 210:
                    return c.point(e.normal);
                case 40:
                    e.ratio = p.real;
                    return next();
                case 41:
                    e.startAngle = p.real;
                    return next();
                case 42:
                    e.endAngle = p.real;
                    return next();
            }
            return false;
        case EntityData::kLwPolyline:
            switch (p.code) {
                case 90:
                    e.vertices.reserve(static_cast<size_t>(
                        std::max<int64_t>(0, std::min<int64_t>(p.integer, 1 << 20))));
                    return next();
                case 70:
                    e.flags = static_cast<int>(p.integer);
                    return next();
                case 43:
                    e.constWidth = p.real;
                    return next();
                case 38:
                    e.elevation = p.real;
                    return next();
                case 39:
                    e.thickness = p.real;
                    return next();
                case 210:
                    return c.point(e.normal);
                case 10: {
                    P3 pt;
                    if (!c.point(pt)) return false;
                    EntityData::Vertex v;
                    v.x = pt.x, v.y = pt.y;
                    e.vertices.push_back(v);
                    return true;
                }
                case 40:
                case 41:
                case 42:
                case 91:
                    if (e.vertices.empty())
                        return c.fail(L"a polyline vertex value before any vertex");
                    if (p.code == 40) e.vertices.back().startWidth = p.real;
                    if (p.code == 41) e.vertices.back().endWidth = p.real;
                    if (p.code == 42) e.vertices.back().bulge = p.real;
                    return next();
            }
            return false;
        case EntityData::kText:
        case EntityData::kAttDef:
        case EntityData::kAttrib:
            return textCode(c, sub, e);
        case EntityData::kInsert:
            switch (p.code) {
                case 66:
                    e.attributesFollow = p.integer != 0;
                    return next();
                case 2:
                    e.name = c.text();
                    return next();
                case 10:
                    return c.point(e.position);
                case 210:
                    return c.point(e.normal);
                case 41:
                    e.scale.x = p.real;
                    return next();
                case 42:
                    e.scale.y = p.real;
                    return next();
                case 43:
                    e.scale.z = p.real;
                    return next();
                case 50:
                    e.rotation = angleOf(p);
                    return next();
                case 70:
                    e.columns = static_cast<int>(p.integer);
                    return next();
                case 71:
                    e.rows = static_cast<int>(p.integer);
                    return next();
                case 44:
                    e.columnSpacing = p.real;
                    return next();
                case 45:
                    e.rowSpacing = p.real;
                    return next();
                case 39:
                    e.thickness = p.real;
                    return next();
            }
            return false;
        case EntityData::kHatch:
            switch (p.code) {
                case 10:
                    return c.point(e.position);
                case 210:
                    return c.point(e.normal);
                case 2:
                    e.patternName = c.text();
                    return next();
                case 70:
                    e.solid = p.integer != 0;
                    return next();
                case 71:
                    e.associative = p.integer != 0;
                    return next();
                case 91:
                    return hatchLoops(c, e);
                case 75:
                    e.hatchStyle = static_cast<int>(p.integer);
                    return next();
                case 76:
                    e.patternType = static_cast<int>(p.integer);
                    return next();
                case 52:
                    e.patternAngle = angleOf(p);
                    return next();
                case 41:
                    e.patternScale = p.real;
                    return next();
                case 77:
                    e.patternDouble = p.integer != 0;
                    return next();
                case 78:
                    return hatchPattern(c, e);
                case 47:
                    return next();
                case 98: {
                    size_t ns = static_cast<size_t>(p.integer);
                    ++c.i;
                    for (size_t s = 0; s < ns; ++s) {
                        P3 pt;
                        if (!c.has(10, c.i) || !c.point(pt))
                            return c.fail(L"a hatch with too few seeds");
                        e.seeds.push_back({pt.x, pt.y});
                    }
                    return true;
                }
                case 450:
                case 451:
                case 452:
                case 453:
                case 460:
                case 461:
                case 462:
                case 463:
                case 470:
                case 421:
                case 63:
                case 73:
                    return next();  // gradient and pattern fill colour: not kept
            }
            return false;
        case EntityData::kBlockBegin:
            switch (p.code) {
                case 2:
                    e.name = c.text();
                    return next();
                case 3:
                    return next();  // the name again
                case 70:
                    e.flags = static_cast<int>(p.integer);
                    return next();
                case 10:
                    return c.point(e.position);
                case 1:
                    return next();  // an external reference path: not kept
                case 4:
                    e.description = c.text();
                    return next();
            }
            return false;
        case EntityData::kBlockEnd:
        case EntityData::kSeqEnd:
        case EntityData::kOther:
            return false;
    }
    return false;
}

}  // namespace

Acad::ErrorStatus parseCommon(const Document& doc, const Record& r, EntityCommon& e,
                              std::vector<size_t>* rest, bool isEntity, Error& err) {
    Cursor c{doc, r.begin + 1, r.end, err};
    std::string_view sub;
    bool ownerSeen = false;
    while (c.i < c.end) {
        const Pair& p = c.p();
        if (p.code >= 1000) {
            if (!readXData(c, e.xdata)) return err.status;
            break;
        }
        if (p.code == 100) {
            sub = p.text;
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
    e.kind = kindOf(r.type);
    if (e.kind == EntityData::kOther) return parseCommon(doc, r, e.common, nullptr, true, err);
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
            sub = p.text;
            ++c.i;
            continue;
        }
        if (commonCode(c, sub, e.common, true, ownerSeen) || ownCode(c, sub, e)) {
            if (err.status != Acad::eOk) return err.status;
            continue;
        }
        if (err.status != Acad::eOk) return err.status;
        return err.set(Acad::eInvalidDxfCode, p.line,
                       L"unknown group code " + std::to_wstring(p.code) + L" in " +
                           decodeText(r.type) +
                           (sub.empty() ? std::wstring() : L" (" + decodeText(sub) + L")"));
    }
    return Acad::eOk;
}

// ---------------------------------------------------------------------------------------------

void writeObjectHead(Writer& w, const char* type, const ObjectCommon& c, int handleCode) {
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
    w.handle(330, c.owner);
}

void writeEntityHead(Writer& w, const char* type, const EntityCommon& c) {
    writeObjectHead(w, type, c);
    w.raw(100, "AcDbEntity");
    if (c.paperSpace) w.integer(67, 1);
    w.text(8, c.layer);
    if (!c.linetype.empty()) w.text(6, c.linetype);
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

namespace {

void normal(Writer& w, const P3& n) {
    if (n.x != 0 || n.y != 0 || n.z != 1) w.point(210, n.x, n.y, n.z);
}

void textPart(Writer& w, const EntityData& e) {
    w.raw(100, "AcDbText");
    if (e.thickness != 0) w.real(39, e.thickness);
    w.point(10, e.position.x, e.position.y, e.position.z);
    w.real(40, e.height);
    w.text(1, e.text);
    if (e.rotation != 0) w.angle(50, e.rotation);
    if (e.widthFactor != 1) w.real(41, e.widthFactor);
    if (e.oblique != 0) w.angle(51, e.oblique);
    if (e.style.empty())
        w.raw(7, "Standard");
    else
        w.text(7, e.style);
    if (e.generation != 0) w.integer(71, e.generation);
    if (e.hAlign != 0) w.integer(72, e.hAlign);
    if (e.hasAlignment) w.point(11, e.alignment.x, e.alignment.y, e.alignment.z);
    normal(w, e.normal);
}

void mtextPart(Writer& w, const MTextData& m) {
    w.raw(101, "Embedded Object");
    w.point(10, m.position.x, m.position.y, m.position.z);
    w.real(40, m.height);
    w.real(41, m.width);
    w.real(46, 0.0);
    w.integer(71, m.attachment);
    w.integer(72, m.direction);
    // DXF keeps at most 250 characters a line: group 3 pieces, then the last in group 1.
    const std::wstring& t = m.contents;
    size_t at = 0;
    while (t.size() - at > 250) {
        w.textN(3, t.data() + at, 250);
        at += 250;
    }
    w.textN(1, t.data() + at, t.size() - at);
    if (!m.style.empty()) w.text(7, m.style);
    if (m.normal.x != 0 || m.normal.y != 0 || m.normal.z != 1)
        w.point(210, m.normal.x, m.normal.y, m.normal.z);
    w.point(11, m.xDirection.x, m.xDirection.y, m.xDirection.z);
    if (m.rotation != 0) w.angle(50, m.rotation);
    w.real(44, m.lineSpacing);
}

void attributePart(Writer& w, const EntityData& e) {
    bool def = e.kind == EntityData::kAttDef;
    w.raw(100, def ? "AcDbAttributeDefinition" : "AcDbAttribute");
    w.integer(280, 0);
    if (def) {
        w.text(3, e.prompt);
        w.text(2, e.tag);
    } else {
        w.text(2, e.tag);
    }
    w.integer(70, e.flags);
    if (e.fieldLength != 0) w.integer(73, e.fieldLength);
    if (e.vAlign != 0) w.integer(74, e.vAlign);
    if (e.lockPosition) w.integer(280, 1);
    if (e.hasMText) {
        w.integer(71, def ? 4 : 2);
        w.integer(72, 0);
        w.point(11, e.position.x, e.position.y, e.position.z);
        mtextPart(w, e.mtext);
    }
}

void hatchPart(Writer& w, const EntityData& e) {
    w.raw(100, "AcDbHatch");
    w.point(10, 0, 0, e.position.z);
    w.point(210, e.normal.x, e.normal.y, e.normal.z);
    w.text(2, e.patternName);
    w.integer(70, e.solid ? 1 : 0);
    w.integer(71, e.associative ? 1 : 0);
    w.integer(91, static_cast<int64_t>(e.loops.size()));
    for (const EntityData::Loop& l : e.loops) {
        w.integer(92, l.flags | (l.polyline ? 2 : 0));
        if (l.polyline) {
            bool bulges = false;
            for (const EntityData::Vertex& v : l.vertices) bulges = bulges || v.bulge != 0;
            w.integer(72, bulges ? 1 : 0);
            w.integer(73, l.closed ? 1 : 0);
            w.integer(93, static_cast<int64_t>(l.vertices.size()));
            for (const EntityData::Vertex& v : l.vertices) {
                w.point2d(10, v.x, v.y);
                if (bulges) w.real(42, v.bulge);
            }
        } else {
            w.integer(93, static_cast<int64_t>(l.edges.size()));
            for (const EntityData::Edge& ed : l.edges) {
                w.integer(72, ed.type);
                w.point2d(10, ed.x1, ed.y1);
                if (ed.type != 2) w.point2d(11, ed.x2, ed.y2);
                if (ed.type != 1) {
                    w.real(40, ed.radius);
                    w.angle(50, ed.startAngle);
                    w.angle(51, ed.endAngle);
                    w.integer(73, ed.ccw ? 1 : 0);
                }
            }
        }
        w.integer(97, static_cast<int64_t>(l.sources.size()));
        for (uint64_t h : l.sources) w.handle(330, h);
    }
    w.integer(75, e.hatchStyle);
    w.integer(76, e.patternType);
    if (!e.solid) {
        w.angle(52, e.patternAngle);
        w.real(41, e.patternScale);
        w.integer(77, e.patternDouble ? 1 : 0);
        w.integer(78, static_cast<int64_t>(e.patternLines.size()));
        for (const EntityData::PatternLine& pl : e.patternLines) {
            w.angle(53, pl.angle);
            w.real(43, pl.baseX);
            w.real(44, pl.baseY);
            w.real(45, pl.offsetX);
            w.real(46, pl.offsetY);
            w.integer(79, static_cast<int64_t>(pl.dashes.size()));
            for (double d : pl.dashes) w.real(49, d);
        }
    }
    w.integer(98, static_cast<int64_t>(e.seeds.size()));
    for (const auto& s : e.seeds) w.point2d(10, s.first, s.second);
}

}  // namespace

void writeEntity(Writer& w, const EntityData& e) {
    static const char* const kTypes[] = {"LINE",  "CIRCLE", "ARC",    "ELLIPSE", "LWPOLYLINE",
                                         "TEXT",  "ATTDEF", "ATTRIB", "INSERT",  "HATCH",
                                         "BLOCK", "ENDBLK", "SEQEND", nullptr};
    const char* type = kTypes[e.kind];
    if (!type) return;
    writeEntityHead(w, type, e.common);
    switch (e.kind) {
        case EntityData::kLine:
            w.raw(100, "AcDbLine");
            if (e.thickness != 0) w.real(39, e.thickness);
            w.point(10, e.start.x, e.start.y, e.start.z);
            w.point(11, e.end.x, e.end.y, e.end.z);
            normal(w, e.normal);
            break;
        case EntityData::kCircle:
        case EntityData::kArc:
            w.raw(100, "AcDbCircle");
            if (e.thickness != 0) w.real(39, e.thickness);
            w.point(10, e.start.x, e.start.y, e.start.z);
            w.real(40, e.radius);
            normal(w, e.normal);
            if (e.kind == EntityData::kArc) {
                w.raw(100, "AcDbArc");
                w.angle(50, e.startAngle);
                w.angle(51, e.endAngle);
            }
            break;
        case EntityData::kEllipse:
            w.raw(100, "AcDbEllipse");
            w.point(10, e.start.x, e.start.y, e.start.z);
            w.point(11, e.majorAxis.x, e.majorAxis.y, e.majorAxis.z);
            normal(w, e.normal);
            w.real(40, e.ratio);
            w.real(41, e.startAngle);
            w.real(42, e.endAngle);
            break;
        case EntityData::kLwPolyline:
            w.raw(100, "AcDbPolyline");
            w.integer(90, static_cast<int64_t>(e.vertices.size()));
            w.integer(70, e.flags);
            if (e.constWidth != 0) w.real(43, e.constWidth);
            if (e.elevation != 0) w.real(38, e.elevation);
            if (e.thickness != 0) w.real(39, e.thickness);
            for (const EntityData::Vertex& v : e.vertices) {
                w.point2d(10, v.x, v.y);
                if (v.startWidth != 0) w.real(40, v.startWidth);
                if (v.endWidth != 0) w.real(41, v.endWidth);
                if (v.bulge != 0) w.real(42, v.bulge);
            }
            normal(w, e.normal);
            break;
        case EntityData::kText:
            textPart(w, e);
            w.raw(100, "AcDbText");
            if (e.vAlign != 0) w.integer(73, e.vAlign);
            break;
        case EntityData::kAttDef:
        case EntityData::kAttrib:
            textPart(w, e);
            attributePart(w, e);
            break;
        case EntityData::kInsert:
            w.raw(100, "AcDbBlockReference");
            if (e.attributesFollow) w.integer(66, 1);
            w.text(2, e.name);
            w.point(10, e.position.x, e.position.y, e.position.z);
            if (e.scale.x != 1) w.real(41, e.scale.x);
            if (e.scale.y != 1) w.real(42, e.scale.y);
            if (e.scale.z != 1) w.real(43, e.scale.z);
            if (e.rotation != 0) w.angle(50, e.rotation);
            normal(w, e.normal);
            break;
        case EntityData::kHatch:
            hatchPart(w, e);
            break;
        case EntityData::kBlockBegin:
            w.raw(100, "AcDbBlockBegin");
            w.text(2, e.name);
            w.integer(70, e.flags);
            w.point(10, e.position.x, e.position.y, e.position.z);
            w.text(3, e.name);
            w.raw(1, "");
            if (!e.description.empty()) w.text(4, e.description);
            break;
        case EntityData::kBlockEnd:
            w.raw(100, "AcDbBlockEnd");
            break;
        case EntityData::kSeqEnd:
        case EntityData::kOther:
            break;
    }
    writeXData(w, e.common.xdata);
}

}  // namespace dxf
