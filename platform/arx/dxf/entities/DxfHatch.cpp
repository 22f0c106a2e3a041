// HATCH records and AcDbHatch: boundary loops (polylines or edges), the pattern and its lines,
// seed points. Gradient fills are read and not kept.
#include "AcDbDatabase.h"
#include "AcDbHatch.h"
#include "DxfEntityCodec.h"

namespace dxf {

namespace {

// Carries hatches between DXF pairs, HatchData and AcDbHatch. On reading, the code table fills the
// simple fields, while groups 91, 78 and 98 hand the cursor to loops, pattern and seeds. Each of
// these starts on its count and has to consume the pairs that belong to it, because a code such as
// 10 means something else to the table. write puts out the same nesting in the same order; toData
// and fromData convert between HatchData and the entity. Angles are radians in HatchData and
// degrees in the file.
bool loops(Cursor& c, void* data) {
    HatchData& e = *static_cast<HatchData*>(data);
    size_t count = static_cast<size_t>(c.p().integer);
    ++c.i;
    // The count is only a promise: nothing is reserved from it, and a count larger than the loops
    // present ends in a failure at the first missing 92.
    for (size_t n = 0; n < count; ++n) {
        HatchData::Loop loop;
        if (!c.has(92, c.i)) return c.fail(L"a hatch loop without its group 92");
        loop.flags = static_cast<int>(c.p().integer);
        // Bit 2 of the flags chooses the layout of what follows, a vertex list or an edge list.
        // The bit also stays in loop.flags here, while toData strips it, so users of the flags
        // must cope with both.
        loop.polyline = (loop.flags & 2) != 0;
        ++c.i;
        if (loop.polyline) {
            bool bulges = false;
            // Groups 72 and 73 are optional here; the cursor moves past each only when it is
            // there.
            if (c.has(72, c.i)) bulges = c.p().integer != 0, ++c.i;
            if (c.has(73, c.i)) loop.closed = c.p().integer != 0, ++c.i;
            if (!c.has(93, c.i)) return c.fail(L"a hatch polyline without its vertex count");
            size_t nv = static_cast<size_t>(c.p().integer);
            ++c.i;
            for (size_t v = 0; v < nv; ++v) {
                Vertex vx;
                P3 pt;
                if (!c.has(10, c.i)) return c.fail(L"a hatch polyline with too few vertices");
                // No step of c.i follows, as c.point moves the cursor past the coordinates itself.
                if (!c.point(pt)) return false;
                vx.x = pt.x, vx.y = pt.y;
                // The bulge belongs to the segment that starts at this vertex and is the tangent
                // of a quarter of its arc's angle: 0 is straight, 1 a half circle. It is taken
                // wherever a 42 stands.
                if (c.has(42, c.i)) vx.bulge = c.p().real, ++c.i;
                (void)bulges;
                loop.vertices.push_back(vx);
            }
        } else {
            if (!c.has(93, c.i)) return c.fail(L"a hatch loop without its edge count");
            size_t ne = static_cast<size_t>(c.p().integer);
            ++c.i;
            for (size_t k = 0; k < ne; ++k) {
                HatchData::Edge ed;
                if (!c.has(72, c.i)) return c.fail(L"a hatch edge without its type");
                ed.type = static_cast<int>(c.p().integer);
                ++c.i;
                P3 a, b;
                // The type decides which groups follow, so an edge of another type could not even
                // be stepped over; the whole hatch fails instead.
                if (ed.type < 1 || ed.type > 3)
                    return c.fail(L"a hatch edge of type " + std::to_wstring(ed.type) +
                                  L" (only lines, arcs and ellipses are read)");
                if (!c.has(10, c.i) || !c.point(a)) return c.fail(L"a hatch edge without a point");
                ed.x1 = a.x, ed.y1 = a.y;
                // Lines (1) and ellipses (3) have a second point: the line's end, or the ellipse's
                // major axis as a vector from its centre. Circular arcs (2) go straight on to
                // their radius.
                if (ed.type != 2) {
                    if (!c.has(11, c.i) || !c.point(b))
                        return c.fail(L"a hatch edge without its second point");
                    ed.x2 = b.x, ed.y2 = b.y;
                }
                if (ed.type != 1) {
                    // All three codes are checked before any is read. Group 40 is the radius of a
                    // circular arc but the minor to major ratio of an ellipse; both share
                    // ed.radius.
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
        // The source objects are kept as plain handles, since turning them into object ids needs
        // the database, which only fromData has at hand.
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

// Reads the pattern's line families, starting on the count in group 78. Each family is an angle
// (53), a base point (43, 44), an offset to the next parallel line (45, 46) and a dash count (79)
// with that many 49s. The order is fixed, and a missing code fails the hatch. A dash count of 0 is
// valid and leaves a continuous line.
bool pattern(Cursor& c, void* data) {
    HatchData& e = *static_cast<HatchData*>(data);
    size_t count = static_cast<size_t>(c.p().integer);
    ++c.i;
    for (size_t n = 0; n < count; ++n) {
        HatchData::PatternLine pl;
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

// Reads as many seed points as group 98 says. Their group 10 is the code that the table takes for
// the hatch's position, so a seed left unread here would overwrite the elevation.
bool seeds(Cursor& c, void* data) {
    HatchData& e = *static_cast<HatchData*>(data);
    size_t ns = static_cast<size_t>(c.p().integer);
    ++c.i;
    for (size_t s = 0; s < ns; ++s) {
        P3 pt;
        if (!c.has(10, c.i) || !c.point(pt)) return c.fail(L"a hatch with too few seeds");
        e.seeds.push_back({pt.x, pt.y});
    }
    return true;
}

// Only the codes outside the counted lists are looked up here. Group 10 is the elevation point,
// and groups 91, 78 and 98 start the handlers above, which take the vertices, edges, dashes and
// seeds themselves. A new code inside one of those lists belongs in its handler, not in this
// table.
const CodeTable kCodes(nullptr, {{10, readPoint<&HatchData::position>},
                                 {210, readPoint<&HatchData::normal>},
                                 {2, readText<&HatchData::patternName>},
                                 {70, readFlag<&HatchData::solid>},
                                 {71, readFlag<&HatchData::associative>},
                                 {91, loops},
                                 {75, readInt<&HatchData::hatchStyle>},
                                 {76, readInt<&HatchData::patternType>},
                                 {52, readAngle<&HatchData::patternAngle>},
                                 {41, readReal<&HatchData::patternScale>},
                                 {77, readFlag<&HatchData::patternDouble>},
                                 {78, pattern},
                                 {47, skip},
                                 {98, seeds},
                                 // Gradient and pattern fill colour: not kept.
                                 {450, skip},
                                 {451, skip},
                                 {452, skip},
                                 {453, skip},
                                 {460, skip},
                                 {461, skip},
                                 {462, skip},
                                 {463, skip},
                                 {470, skip},
                                 {421, skip},
                                 {63, skip},
                                 {73, skip}});

// The order of the pairs is part of the format: loops, pattern and seeds read by position, so a
// group moved within a list makes the record unreadable for them. Each count comes from the size
// of the vector written after it, which keeps the two in step.
void write(Writer& w, const EntityData& entity) {
    const HatchData& e = entity.as<HatchData>();
    w.raw(100, "AcDbHatch");
    // Only the elevation of the position means anything; x and y are written as zero whatever was
    // read.
    w.point(10, 0, 0, e.position.z);
    w.point(210, e.normal.x, e.normal.y, e.normal.z);
    w.text(2, e.patternName);
    w.integer(70, e.solid ? 1 : 0);
    w.integer(71, e.associative ? 1 : 0);
    w.integer(91, static_cast<int64_t>(e.loops.size()));
    for (const HatchData::Loop& l : e.loops) {
        // The polyline bit is put back for loops that come from toData, where it was stripped:
        // flags 1 of a polyline are written as 3. Flags read from a file have it already, and
        // setting it again changes nothing.
        w.integer(92, l.flags | (l.polyline ? 2 : 0));
        if (l.polyline) {
            bool bulges = false;
            // One curved segment is enough to give every vertex a 42, as group 72 speaks for the
            // whole loop. Bulges 0, 0, 1, 0 write 72 as 1 and four 42s; all zeros write 72 as 0
            // and none.
            for (const Vertex& v : l.vertices) bulges = bulges || v.bulge != 0;
            w.integer(72, bulges ? 1 : 0);
            w.integer(73, l.closed ? 1 : 0);
            w.integer(93, static_cast<int64_t>(l.vertices.size()));
            for (const Vertex& v : l.vertices) {
                w.point2d(10, v.x, v.y);
                if (bulges) w.real(42, v.bulge);
            }
        } else {
            w.integer(93, static_cast<int64_t>(l.edges.size()));
            for (const HatchData::Edge& ed : l.edges) {
                w.integer(72, ed.type);
                w.point2d(10, ed.x1, ed.y1);
                // The same type tests as in loops: a line writes 10 and 11, a circular arc 10, 40,
                // 50, 51 and 73, an ellipse all of them. Change both sides together.
                if (ed.type != 2) w.point2d(11, ed.x2, ed.y2);
                if (ed.type != 1) {
                    w.real(40, ed.radius);
                    w.angle(50, ed.startAngle);
                    w.angle(51, ed.endAngle);
                    w.integer(73, ed.ccw ? 1 : 0);
                }
            }
        }
        // Written even when it is 0.
        w.integer(97, static_cast<int64_t>(l.sources.size()));
        for (uint64_t h : l.sources) w.handle(330, h);
    }
    w.integer(75, e.hatchStyle);
    w.integer(76, e.patternType);
    // A solid fill has no angle, scale or line families in its record, so any that HatchData holds
    // are dropped here.
    if (!e.solid) {
        w.angle(52, e.patternAngle);
        w.real(41, e.patternScale);
        w.integer(77, e.patternDouble ? 1 : 0);
        w.integer(78, static_cast<int64_t>(e.patternLines.size()));
        for (const HatchData::PatternLine& pl : e.patternLines) {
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

// Gives 0 for a null id and for an object of another database, whose handle would name some
// unrelated object in this one. toData leaves zeros out.
uint64_t handleOf(AcDbObjectId id, const MapContext& ctx) {
    return (id.isNull() || id.database() != ctx.db) ? 0 : id.handle().value();
}

// Pattern scale and spacing share group 41: spacing for a user-defined pattern, the scale for
// the others; the one that the file does not carry keeps its default.
bool toData(const AcDbEntity* ent, EntityData& entity, const MapContext& ctx) {
    const AcDbHatch* h = static_cast<const AcDbHatch*>(ent);
    HatchData& e = entity.make<HatchData>(EntityData::kHatch);
    e.position = {0, 0, h->elevation()};
    e.normal = p3(h->normal());
    // A null name becomes an empty one, as a wide string cannot be made from a null pointer.
    e.patternName = h->patternName() ? h->patternName() : L"";
    e.solid = h->isSolidFill();
    e.associative = h->associative();
    e.hatchStyle = h->hatchStyle();
    e.patternType = h->patternType();
    e.patternAngle = h->patternAngle();
    e.patternScale =
        h->patternType() == AcDbHatch::kUserDefined ? h->patternSpace() : h->patternScale();
    e.patternDouble = h->patternDouble();
    for (int i = 0; i < h->numPatternDefinitions(); ++i) {
        HatchData::PatternLine pl;
        AcGeDoubleArray dashes;
        // Indices below the counts always answer.
        if (h->getPatternDefinitionAt(i, pl.angle, pl.baseX, pl.baseY, pl.offsetX, pl.offsetY,
                                      dashes) != Acad::eOk)
            return false;
        for (int k = 0; k < dashes.length(); ++k) pl.dashes.push_back(dashes[k]);
        e.patternLines.push_back(std::move(pl));
    }
    for (int i = 0; i < h->numSeedPoints(); ++i)
        e.seeds.push_back({h->getSeedPointAt(i).x, h->getSeedPointAt(i).y});
    for (int i = 0; i < h->numLoops(); ++i) {
        HatchData::Loop loop;
        Adesk::Int32 type = h->loopTypeAt(i);
        // The polyline bit is moved out of the flags into its own field; write and fromData join
        // them again.
        loop.flags = type & ~AcDbHatch::kPolyline;
        loop.polyline = (type & AcDbHatch::kPolyline) != 0;
        if (loop.polyline) {
            AcGePoint2dArray vertices;
            AcGeDoubleArray bulges;
            // A loop that cannot be read gives up the whole hatch, so that no hatch is saved with
            // part of its boundary missing.
            if (h->getLoopAt(i, type, vertices, bulges) != Acad::eOk) return false;
            for (int k = 0; k < vertices.length(); ++k) {
                Vertex v;
                v.x = vertices[k].x, v.y = vertices[k].y;
                // The bulge array may be shorter than the vertex array, even empty; vertices
                // beyond its end start straight segments.
                v.bulge = k < bulges.length() ? bulges[k] : 0.0;
                loop.vertices.push_back(v);
            }
        } else {
            std::vector<AcDbHatchEdge> edges;
            if (h->getLoopAt(i, type, edges) != Acad::eOk) return false;
            for (const AcDbHatchEdge& he : edges) {
                HatchData::Edge ed;
                ed.type = he.type;
                ed.ccw = he.isCounterClockwise;
                ed.startAngle = he.startAngle;
                ed.endAngle = he.endAngle;
                // Edge has one set of fields for all types: x1, y1 is a line's start or a centre,
                // x2, y2 a line's end or a major axis, and radius a true radius or an ellipse's
                // axis ratio. fromData undoes exactly this mapping, so the two must agree.
                if (he.type == AcDbHatchEdge::kLine) {
                    ed.x1 = he.start.x, ed.y1 = he.start.y, ed.x2 = he.end.x, ed.y2 = he.end.y;
                } else if (he.type == AcDbHatchEdge::kCirArc) {
                    ed.x1 = he.center.x, ed.y1 = he.center.y, ed.radius = he.radius;
                } else {
                    ed.x1 = he.center.x, ed.y1 = he.center.y;
                    ed.x2 = he.majorAxis.x, ed.y2 = he.majorAxis.y;
                    ed.radius = he.minorRatio;
                }
                loop.edges.push_back(ed);
            }
        }
        AcDbObjectIdArray sources;
        if (h->getAssocObjIdsAt(i, sources) != Acad::eOk) return false;
        for (int k = 0; k < sources.length(); ++k)
            if (uint64_t hd = handleOf(sources[k], ctx)) loop.sources.push_back(hd);
        e.loops.push_back(std::move(loop));
    }
    return true;
}

AcDbEntity* fromData(const EntityData& entity, const MapContext& ctx) {
    const HatchData& e = entity.as<HatchData>();
    auto* h = new AcDbHatch;
    FirstFailure f;
    f << h->setNormal(vector3d(e.normal));
    f << h->setElevation(e.position.z);
    // An empty name falls back to SOLID, so setPattern is not handed an empty one.
    f << h->setPattern(static_cast<AcDbHatch::HatchPatternType>(e.patternType),
                       e.patternName.empty() ? L"SOLID" : e.patternName.c_str());
    f << h->setHatchStyle(static_cast<AcDbHatch::HatchStyle>(e.hatchStyle));
    if (!e.solid) {
        f << h->setPatternAngle(e.patternAngle);
        if (e.patternType == AcDbHatch::kUserDefined)
            f << h->setPatternSpace(e.patternScale);
        else
            f << h->setPatternScale(e.patternScale);
        f << h->setPatternDouble(e.patternDouble);
    }
    for (const HatchData::PatternLine& pl : e.patternLines) {
        AcGeDoubleArray dashes;
        for (double d : pl.dashes) dashes.append(d);
        f << h->appendPatternDefinition(pl.angle, pl.baseX, pl.baseY, pl.offsetX, pl.offsetY,
                                        dashes);
    }
    for (const auto& s : e.seeds) f << h->appendSeedPoint(AcGePoint2d(s.first, s.second));
    for (const HatchData::Loop& l : e.loops) {
        // The type handed to appendLoop has to carry the polyline bit whether the data came from a
        // file or from toData.
        Adesk::Int32 type = l.flags | (l.polyline ? AcDbHatch::kPolyline : 0);
        if (l.polyline) {
            AcGePoint2dArray vertices;
            AcGeDoubleArray bulges;
            for (const Vertex& v : l.vertices) {
                vertices.append(AcGePoint2d(v.x, v.y));
                // Added for every vertex, zeros too, so that both arrays have the same length and
                // index.
                bulges.append(v.bulge);
            }
            f << h->appendLoop(type, vertices, bulges);
        } else {
            std::vector<AcDbHatchEdge> edges;
            for (const HatchData::Edge& ed : l.edges) {
                AcDbHatchEdge he;
                he.type = static_cast<AcDbHatchEdge::Type>(ed.type);
                he.isCounterClockwise = ed.ccw;
                he.startAngle = ed.startAngle;
                he.endAngle = ed.endAngle;
                if (ed.type == 1) {
                    he.start = AcGePoint2d(ed.x1, ed.y1);
                    he.end = AcGePoint2d(ed.x2, ed.y2);
                } else if (ed.type == 2) {
                    he.center = AcGePoint2d(ed.x1, ed.y1);
                    he.radius = ed.radius;
                } else {
                    he.center = AcGePoint2d(ed.x1, ed.y1);
                    he.majorAxis = AcGeVector2d(ed.x2, ed.y2);
                    he.minorRatio = ed.radius;
                }
                edges.push_back(he);
            }
            f << h->appendLoop(type, edges);
        }
        // A loop refused would give its sources to the loop before it.
        if (f.status != Acad::eOk) break;
        if (!l.sources.empty()) {
            AcDbObjectIdArray ids;
            for (uint64_t s : l.sources) {
                AcDbObjectId id;
                // The argument true asks for an id even when the handle has no object yet, so a
                // hatch can name a boundary that is read after it. Handles that still give no id
                // are left out without failing the hatch.
                if (ctx.db->getAcDbObjectId(id, true, AcDbHandle(s)) == Acad::eOk) ids.append(id);
            }
            // The ids go to the loop just appended, which is the last one, so this has to run
            // before the next loop is added.
            f << h->setAssocObjIdsAt(h->numLoops() - 1, ids);
        }
    }
    f << h->setAssociative(e.associative);
    return madeIf(h, f);
}

}  // namespace

extern const EntityCodec kHatchCodec{
    "HATCH", EntityData::kHatch, {&kCodes, nullptr}, startAs<HatchData>, write, classOf<AcDbHatch>,
    toData,  fromData,
};

}  // namespace dxf
