// Standard entities and their DXF records.
#include "DxfEntityMap.h"

#include <memory>

#include "AcDbDatabase.h"
#include "dbent.h"

namespace dxf {

namespace {

P3 p3(const AcGePoint3d& p) { return {p.x, p.y, p.z}; }
P3 p3(const AcGeVector3d& v) { return {v.x, v.y, v.z}; }
// A point and a vector share the one type P3, so the way back has to say which is meant: point()
// for locations and centres, vector() for normals, axes and directions.
AcGePoint3d point(const P3& p) { return AcGePoint3d(p.x, p.y, p.z); }
AcGeVector3d vector(const P3& p) { return AcGeVector3d(p.x, p.y, p.z); }

// Both a null id and an id for which the context has no name end as "Standard", so the result is
// never empty.
std::wstring styleName(AcDbObjectId id, const MapContext& ctx) {
    std::wstring n = id.isNull() ? std::wstring() : ctx.nameOf(id);
    return n.empty() ? L"Standard" : n;
}

// Fills the multi-line part of an attribute or attribute definition. Each value assigned here has
// its setter in mtextFromData, so a property added to one of the two needs its counterpart in the
// other.
void mtextToData(const AcDbMText* m, MTextData& d, const MapContext& ctx) {
    d.position = p3(m->location());
    d.normal = p3(m->normal());
    d.xDirection = p3(m->direction());
    d.width = m->width();
    d.height = m->textHeight();
    d.attachment = m->attachment();
    d.direction = m->flowDirection();
    d.lineSpacing = m->lineSpacingFactor();
    // contentsConst() may be null, and building a std::wstring from a null pointer is undefined,
    // so null becomes an empty string. The other strings taken from entities in this file are
    // guarded in the same way.
    d.contents = m->contentsConst() ? m->contentsConst() : L"";
    d.style = styleName(m->textStyle(), ctx);
}

// Makes a new text that the caller owns; both callers hold it in a unique_ptr. Values out of range
// are passed over, so the text keeps what its constructor or the owner gave it.
AcDbMText* mtextFromData(const MTextData& d, const AcDbEntity* owner, const MapContext& ctx) {
    auto* m = new AcDbMText;
    // Comes first, so that the values of the record set below win over anything taken from the
    // owner.
    m->setPropertiesFrom(owner, false);
    m->setNormal(vector(d.normal));
    m->setLocation(point(d.position));
    m->setDirection(vector(d.xDirection));
    m->setWidth(d.width);
    // A record without a height leaves d.height at 0, which is no usable text height; the new text
    // then keeps the height it has.
    if (d.height > 0) m->setTextHeight(d.height);
    // The nine attachment points run from 1 (top left) to 9 (bottom right). The range is checked
    // before the cast, so a value such as 0 or 12 never becomes an enumerator that does not exist.
    if (d.attachment >= 1 && d.attachment <= 9)
        m->setAttachment(static_cast<AcDbMText::AttachmentPoint>(d.attachment));
    if (d.direction >= 1 && d.direction <= 5)
        m->setFlowDirection(static_cast<AcDbMText::FlowDirection>(d.direction));
    if (d.lineSpacing > 0) m->setLineSpacingFactor(d.lineSpacing);
    m->setContents(d.contents.c_str());
    // A name that the context cannot resolve gives a null id, and the text stays with the style it
    // already has.
    AcDbObjectId style = ctx.styleNamed(d.style);
    if (!style.isNull()) m->setTextStyle(style);
    return m;
}

// Gives 0, which is no valid handle, for a null id and for an object of another database, since a
// handle has a meaning only within its own database. Callers can therefore test the result as a
// condition.
uint64_t handleOf(AcDbObjectId id, const MapContext& ctx) {
    return (id.isNull() || id.database() != ctx.db) ? 0 : id.handle().value();
}

// Pattern scale and spacing share group 41: spacing for a user-defined pattern, the scale for
// the others; the one that the file does not carry keeps its default.
void hatchToData(const AcDbHatch* h, EntityData& e, const MapContext& ctx) {
    e.kind = EntityData::kHatch;
    // A hatch lies in a plane, so only its height above the origin is kept: an elevation of 3
    // gives {0, 0, 3}, and hatchFromData reads back z alone.
    e.position = {0, 0, h->elevation()};
    e.normal = p3(h->normal());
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
        EntityData::PatternLine pl;
        AcGeDoubleArray dashes;
        h->getPatternDefinitionAt(i, pl.angle, pl.baseX, pl.baseY, pl.offsetX, pl.offsetY, dashes);
        for (int k = 0; k < dashes.length(); ++k) pl.dashes.push_back(dashes[k]);
        e.patternLines.push_back(std::move(pl));
    }
    for (int i = 0; i < h->numSeedPoints(); ++i)
        e.seeds.push_back({h->getSeedPointAt(i).x, h->getSeedPointAt(i).y});
    for (int i = 0; i < h->numLoops(); ++i) {
        EntityData::Loop loop;
        Adesk::Int32 type = h->loopTypeAt(i);
        // The polyline bit is split off into its own member and put back by hatchFromData. With
        // kPolyline being 2, a type of 7 gives flags 5 and polyline true, and 5 | 2 makes 7 again.
        // This is done before getLoopAt, which receives type as an argument too.
        loop.flags = type & ~AcDbHatch::kPolyline;
        loop.polyline = (type & AcDbHatch::kPolyline) != 0;
        // The two forms of boundary have separate overloads of getLoopAt: vertices with bulges for
        // a polyline, a list of edges for the rest. The bit decides which one fits the loop.
        if (loop.polyline) {
            AcGePoint2dArray vertices;
            AcGeDoubleArray bulges;
            h->getLoopAt(i, type, vertices, bulges);
            for (int k = 0; k < vertices.length(); ++k) {
                EntityData::Vertex v;
                v.x = vertices[k].x, v.y = vertices[k].y;
                // The bulge array may be shorter than the vertex array; a vertex without an entry
                // gets 0, a straight segment.
                v.bulge = k < bulges.length() ? bulges[k] : 0.0;
                loop.vertices.push_back(v);
            }
        } else {
            std::vector<AcDbHatchEdge> edges;
            h->getLoopAt(i, type, edges);
            for (const AcDbHatchEdge& he : edges) {
                EntityData::Edge ed;
                ed.type = he.type;
                ed.ccw = he.isCounterClockwise;
                ed.startAngle = he.startAngle;
                ed.endAngle = he.endAngle;
                if (he.type == AcDbHatchEdge::kLine) {
                    ed.x1 = he.start.x, ed.y1 = he.start.y, ed.x2 = he.end.x, ed.y2 = he.end.y;
                } else if (he.type == AcDbHatchEdge::kCirArc) {
                    ed.x1 = he.center.x, ed.y1 = he.center.y, ed.radius = he.radius;
                } else {
                    // For an ellipse, x2 and y2 hold the major axis as a vector from the centre,
                    // not as a point, and radius holds the ratio of the minor axis to the major. A
                    // centre of (10, 0) with an axis of (4, 0) and ratio 0.5 gives x1 = 10, x2 = 4
                    // and radius = 0.5.
                    ed.x1 = he.center.x, ed.y1 = he.center.y;
                    ed.x2 = he.majorAxis.x, ed.y2 = he.majorAxis.y;
                    ed.radius = he.minorRatio;
                }
                loop.edges.push_back(ed);
            }
        }
        AcDbObjectIdArray sources;
        h->getAssocObjIdsAt(i, sources);
        // Sources that are null or belong to another database have handle 0 and are dropped, so
        // the list can be shorter than the hatch's own.
        for (int k = 0; k < sources.length(); ++k)
            if (uint64_t hd = handleOf(sources[k], ctx)) loop.sources.push_back(hd);
        e.loops.push_back(std::move(loop));
    }
}

// Builds the hatch in the reverse of hatchToData: plane, pattern, seeds, then the loops with their
// source objects. The caller owns the result.
AcDbHatch* hatchFromData(const EntityData& e, const MapContext& ctx) {
    auto* h = new AcDbHatch;
    h->setNormal(vector(e.normal));
    h->setElevation(e.position.z);
    h->setPattern(static_cast<AcDbHatch::HatchPatternType>(e.patternType),
                  e.patternName.empty() ? L"SOLID" : e.patternName.c_str());
    h->setHatchStyle(static_cast<AcDbHatch::HatchStyle>(e.hatchStyle));
    // Angle, scale and doubling describe pattern lines, so a solid fill leaves them at their
    // defaults.
    if (!e.solid) {
        h->setPatternAngle(e.patternAngle);
        // Must test the same type as hatchToData, or a spacing would be applied as a scale factor.
        if (e.patternType == AcDbHatch::kUserDefined)
            h->setPatternSpace(e.patternScale);
        else
            h->setPatternScale(e.patternScale);
        h->setPatternDouble(e.patternDouble);
    }
    for (const EntityData::PatternLine& pl : e.patternLines) {
        AcGeDoubleArray dashes;
        for (double d : pl.dashes) dashes.append(d);
        h->appendPatternDefinition(pl.angle, pl.baseX, pl.baseY, pl.offsetX, pl.offsetY, dashes);
    }
    for (const auto& s : e.seeds) h->appendSeedPoint(AcGePoint2d(s.first, s.second));
    for (const EntityData::Loop& l : e.loops) {
        // Puts the polyline bit back among the flags, so the type given to appendLoop agrees with
        // the overload chosen below.
        Adesk::Int32 type = l.flags | (l.polyline ? AcDbHatch::kPolyline : 0);
        if (l.polyline) {
            AcGePoint2dArray vertices;
            AcGeDoubleArray bulges;
            for (const EntityData::Vertex& v : l.vertices) {
                vertices.append(AcGePoint2d(v.x, v.y));
                // Appended once for each vertex, so both arrays have the same length and a bulge
                // belongs to the segment that starts at its vertex.
                bulges.append(v.bulge);
            }
            h->appendLoop(type, vertices, bulges);
        } else {
            std::vector<AcDbHatchEdge> edges;
            for (const EntityData::Edge& ed : l.edges) {
                AcDbHatchEdge he;
                he.type = static_cast<AcDbHatchEdge::Type>(ed.type);
                he.isCounterClockwise = ed.ccw;
                he.startAngle = ed.startAngle;
                he.endAngle = ed.endAngle;
                // The type decides how the shared numbers are read: x2 and y2 are an end point for
                // a line and an axis vector for an ellipse, while an arc does not use them.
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
            h->appendLoop(type, edges);
        }
        if (!l.sources.empty()) {
            AcDbObjectIdArray ids;
            for (uint64_t s : l.sources) {
                AcDbObjectId id;
                // The second argument asks for an id even when the handle has no object yet. A
                // hatch can thus refer to a boundary entity that is read after it; without this,
                // such sources would be lost.
                if (ctx.db->getAcDbObjectId(id, true, AcDbHandle(s)) == Acad::eOk) ids.append(id);
            }
            // The loop just appended is the last one, hence numLoops() - 1. This has to stay after
            // appendLoop and inside the loop, or the sources would go to another boundary.
            h->setAssocObjIdsAt(h->numLoops() - 1, ids);
        }
    }
    h->setAssociative(e.associative);
    return h;
}

// The part that TEXT, ATTDEF and ATTRIB have in common; entityToData adds the tag, flags and
// multi-line text of the attribute kinds afterwards.
void textToData(const AcDbText* t, EntityData& e, const MapContext& ctx) {
    e.position = p3(t->position());
    e.alignment = p3(t->alignmentPoint());
    // Set for left-aligned text as well, so data that comes from an entity always carries an
    // alignment point. A false value can only come from elsewhere, and textFromData then leaves
    // the point alone.
    e.hasAlignment = true;
    e.normal = p3(t->normal());
    e.thickness = t->thickness();
    e.height = t->height();
    e.text = t->textStringConst() ? t->textStringConst() : L"";
    e.rotation = t->rotation();
    e.widthFactor = t->widthFactor();
    e.oblique = t->oblique();
    e.style = styleName(t->textStyle(), ctx);
    // Bit 2 is mirrored in X (backward) and bit 4 mirrored in Y (upside down); text that is both
    // gives 6. textFromData tests the same two bits.
    e.generation = (t->isMirroredInX() ? 2 : 0) | (t->isMirroredInY() ? 4 : 0);
    e.hAlign = t->horizontalMode();
    e.vAlign = t->verticalMode();
}

// Sets the common text part on an entity that the caller has made, an AcDbText or one of the
// attribute classes derived from it. The order matters at the end: realigning needs the string,
// height, width factor, style and rotation in place, as they determine the extent of the text.
void textFromData(AcDbText* t, const EntityData& e, const MapContext& ctx) {
    t->setNormal(vector(e.normal));
    // Horizontal modes run from 0 (left) to 5 (fit) and vertical ones from 0 (baseline) to 3
    // (top). A number outside its range is not cast, and the text keeps its default mode.
    if (e.hAlign >= 0 && e.hAlign <= 5)
        t->setHorizontalMode(static_cast<AcDb::TextHorzMode>(e.hAlign));
    if (e.vAlign >= 0 && e.vAlign <= 3)
        t->setVerticalMode(static_cast<AcDb::TextVertMode>(e.vAlign));
    t->setPosition(point(e.position));
    if (e.hasAlignment) t->setAlignmentPoint(point(e.alignment));
    t->setThickness(e.thickness);
    // Zero or less is not a usable height or width factor, so such a value leaves the default in
    // place.
    if (e.height > 0) t->setHeight(e.height);
    t->setTextString(e.text.c_str());
    t->setRotation(e.rotation);
    if (e.widthFactor > 0) t->setWidthFactor(e.widthFactor);
    t->setOblique(e.oblique);
    // An empty style name stands for Standard. If the lookup finds no style, the text keeps the
    // one it has.
    AcDbObjectId style = ctx.styleNamed(e.style.empty() ? std::wstring(L"Standard") : e.style);
    if (!style.isNull()) t->setTextStyle(style);
    t->mirrorInX((e.generation & 2) != 0);
    t->mirrorInY((e.generation & 4) != 0);
    // The editor places a justified text by its alignment point; writers such as ezdxf put the
    // alignment point into the position as well. Aligned and fitted texts keep the file's
    // height and width factor, which our width model must not overrule.
    const AcDb::TextHorzMode h = t->horizontalMode();
    // The mode is read back from the text and not from e.hAlign, because a number out of range was
    // never applied. Default alignment, left on the baseline, is placed by its position and needs
    // no adjusting.
    if (e.hasAlignment && !t->isDefaultAlignment() && h != AcDb::kTextAlign && h != AcDb::kTextFit)
        t->adjustAlignment();
}

}  // namespace

// Compares the exact class, so an entity of a class derived from one of these gives false, with e
// untouched. For the same reason the order of the branches does not matter, although attributes
// and their definitions derive from AcDbText.
bool entityToData(const AcDbEntity* ent, EntityData& e, const MapContext& ctx) {
    AcRxClass* c = ent->isA();
    if (c == AcDbLine::desc()) {
        const AcDbLine* l = static_cast<const AcDbLine*>(ent);
        e.kind = EntityData::kLine;
        e.start = p3(l->startPoint());
        e.end = p3(l->endPoint());
        e.thickness = l->thickness();
        e.normal = p3(l->normal());
    } else if (c == AcDbCircle::desc()) {
        const AcDbCircle* l = static_cast<const AcDbCircle*>(ent);
        e.kind = EntityData::kCircle;
        // The centre goes into start, which holds the main point of lines, circles, arcs and
        // ellipses alike; entityFromData reads it back from there.
        e.start = p3(l->center());
        e.radius = l->radius();
        e.thickness = l->thickness();
        e.normal = p3(l->normal());
    } else if (c == AcDbArc::desc()) {
        const AcDbArc* l = static_cast<const AcDbArc*>(ent);
        e.kind = EntityData::kArc;
        e.start = p3(l->center());
        e.radius = l->radius();
        e.startAngle = l->startAngle();
        e.endAngle = l->endAngle();
        e.thickness = l->thickness();
        e.normal = p3(l->normal());
    } else if (c == AcDbEllipse::desc()) {
        const AcDbEllipse* l = static_cast<const AcDbEllipse*>(ent);
        e.kind = EntityData::kEllipse;
        e.start = p3(l->center());
        e.majorAxis = p3(l->majorAxis());
        e.normal = p3(l->normal());
        e.ratio = l->radiusRatio();
        // These are parameters of the ellipse, not angles measured at its centre; the two agree at
        // the ends of the axes but differ between them unless the ratio is 1. They must go back
        // through setStartParam and setEndParam.
        e.startAngle = l->startParam();
        e.endAngle = l->endParam();
    } else if (c == AcDbPolyline::desc()) {
        const AcDbPolyline* l = static_cast<const AcDbPolyline*>(ent);
        e.kind = EntityData::kLwPolyline;
        // Bit 1 is closed and bit 128 runs the linetype on through the vertices; a closed polyline
        // with both gives 129.
        e.flags = (l->isClosed() ? 1 : 0) | (l->hasPlinegen() ? 128 : 0);
        double width = 0;
        // The call succeeds only when all segments share one width. Otherwise constWidth is left
        // alone, and the widths of the single vertices, read below, carry the information.
        if (l->getConstantWidth(width) == Acad::eOk) e.constWidth = width;
        e.elevation = l->elevation();
        e.thickness = l->thickness();
        e.normal = p3(l->normal());
        for (unsigned i = 0; i < l->numVerts(); ++i) {
            EntityData::Vertex v;
            AcGePoint2d pt;
            l->getPointAt(i, pt);
            v.x = pt.x, v.y = pt.y;
            l->getBulgeAt(i, v.bulge);
            l->getWidthsAt(i, v.startWidth, v.endWidth);
            e.vertices.push_back(v);
        }
    } else if (c == AcDbText::desc()) {
        e.kind = EntityData::kText;
        textToData(static_cast<const AcDbText*>(ent), e, ctx);
    } else if (c == AcDbAttributeDefinition::desc()) {
        const AcDbAttributeDefinition* a = static_cast<const AcDbAttributeDefinition*>(ent);
        e.kind = EntityData::kAttDef;
        textToData(a, e, ctx);
        e.tag = a->tagConst() ? a->tagConst() : L"";
        e.prompt = a->promptConst() ? a->promptConst() : L"";
        // Packs the attribute flags: 1 invisible, 2 constant, 4 verifiable, 8 preset. An invisible
        // preset attribute gives 9.
        e.flags = (a->isInvisible() ? 1 : 0) | (a->isConstant() ? 2 : 0) |
                  (a->isVerifiable() ? 4 : 0) | (a->isPreset() ? 8 : 0);
        e.fieldLength = a->fieldLength();
        e.lockPosition = a->lockPositionInBlock();
        // The text returned belongs to the caller, so the unique_ptr deletes it once its values
        // are copied out. A null result means the attribute has a single line, and e.mtext is then
        // not filled.
        std::unique_ptr<AcDbMText> m(a->getMTextAttributeDefinition());
        e.hasMText = m != nullptr;
        if (m) mtextToData(m.get(), e.mtext, ctx);
    } else if (c == AcDbAttribute::desc()) {
        const AcDbAttribute* a = static_cast<const AcDbAttribute*>(ent);
        e.kind = EntityData::kAttrib;
        textToData(a, e, ctx);
        e.tag = a->tagConst() ? a->tagConst() : L"";
        e.flags = (a->isInvisible() ? 1 : 0) | (a->isConstant() ? 2 : 0) |
                  (a->isVerifiable() ? 4 : 0) | (a->isPreset() ? 8 : 0);
        e.fieldLength = a->fieldLength();
        e.lockPosition = a->lockPositionInBlock();
        std::unique_ptr<AcDbMText> m(a->getMTextAttribute());
        e.hasMText = m != nullptr;
        if (m) mtextToData(m.get(), e.mtext, ctx);
    } else if (c == AcDbBlockReference::desc()) {
        const AcDbBlockReference* r = static_cast<const AcDbBlockReference*>(ent);
        e.kind = EntityData::kInsert;
        e.name = ctx.nameOf(r->blockTableRecord());
        e.position = p3(r->position());
        AcGeScale3d s = r->scaleFactors();
        e.scale = {s.sx, s.sy, s.sz};
        e.rotation = r->rotation();
        e.normal = p3(r->normal());
    } else if (c == AcDbHatch::desc()) {
        hatchToData(static_cast<const AcDbHatch*>(ent), e, ctx);
    } else {
        return false;
    }
    return true;
}

// Adds the ids of a block reference's attributes to those already in ids, in the order of the
// iterator. An entity of another class adds nothing. Attributes are separate entities, so
// entityToData does not include them in the reference's data.
void attributesOf(const AcDbEntity* ent, std::vector<AcDbObjectId>& ids) {
    const AcDbBlockReference* r = AcDbBlockReference::cast(ent);
    if (!r) return;
    std::unique_ptr<AcDbObjectIterator> it(r->attributeIterator());
    for (it->start(); !it->done(); it->step())
        if (!it->objectId().isNull()) ids.push_back(it->objectId());
}

// Returns a new entity that belongs to the caller, or null for a kind without a case here or an
// ellipse whose geometry is refused. Properties outside the geometry, such as the handle and
// owner, are not set here.
AcDbEntity* entityFromData(const EntityData& e, const MapContext& ctx) {
    switch (e.kind) {
        case EntityData::kLine: {
            auto* l = new AcDbLine(point(e.start), point(e.end));
            l->setThickness(e.thickness);
            l->setNormal(vector(e.normal));
            return l;
        }
        case EntityData::kCircle: {
            auto* l = new AcDbCircle;
            l->setCenter(point(e.start));
            l->setRadius(e.radius);
            l->setThickness(e.thickness);
            l->setNormal(vector(e.normal));
            return l;
        }
        case EntityData::kArc: {
            auto* l = new AcDbArc;
            l->setNormal(vector(e.normal));
            l->setCenter(point(e.start));
            l->setRadius(e.radius);
            l->setStartAngle(e.startAngle);
            l->setEndAngle(e.endAngle);
            l->setThickness(e.thickness);
            return l;
        }
        case EntityData::kEllipse: {
            auto* l = new AcDbEllipse;
            // The only geometry whose refusal is checked, for example when the major axis has no
            // length. The entity is deleted before returning, since nobody else holds it yet.
            if (l->set(point(e.start), vector(e.normal), vector(e.majorAxis), e.ratio) !=
                Acad::eOk) {
                delete l;
                return nullptr;
            }
            // Must follow set(), which without range arguments makes a full ellipse and would
            // overwrite the parameters.
            l->setStartParam(e.startAngle);
            l->setEndParam(e.endAngle);
            return l;
        }
        case EntityData::kLwPolyline: {
            auto* l = new AcDbPolyline;
            unsigned i = 0;
            for (const EntityData::Vertex& v : e.vertices)
                l->addVertexAt(i++, AcGePoint2d(v.x, v.y), v.bulge, v.startWidth, v.endWidth);
            l->setClosed((e.flags & 1) != 0);
            l->setPlinegen((e.flags & 128) != 0);
            // Only a width other than 0 is applied, and only once the vertices exist, because it
            // replaces the widths of all segments. Calling it with 0 would wipe out the tapered
            // widths given to addVertexAt.
            if (e.constWidth != 0) l->setConstantWidth(e.constWidth);
            l->setElevation(e.elevation);
            l->setThickness(e.thickness);
            l->setNormal(vector(e.normal));
            return l;
        }
        case EntityData::kText: {
            auto* t = new AcDbText;
            textFromData(t, e, ctx);
            return t;
        }
        case EntityData::kAttDef: {
            auto* a = new AcDbAttributeDefinition;
            textFromData(a, e, ctx);
            a->setTag(e.tag.c_str());
            a->setPrompt(e.prompt.c_str());
            a->setInvisible((e.flags & 1) != 0);
            a->setConstant((e.flags & 2) != 0);
            a->setVerifiable((e.flags & 4) != 0);
            a->setPreset((e.flags & 8) != 0);
            a->setFieldLength(static_cast<Adesk::UInt16>(e.fieldLength));
            a->setLockPositionInBlock(e.lockPosition);
            if (e.hasMText) {
                // The text is made from the attribute, so this comes after the attribute's own
                // values are set. The unique_ptr keeps ownership and deletes the text at the end
                // of the block.
                std::unique_ptr<AcDbMText> m(mtextFromData(e.mtext, a, ctx));
                a->setMTextAttributeDefinition(m.get());
            }
            return a;
        }
        case EntityData::kAttrib: {
            auto* a = new AcDbAttribute;
            textFromData(a, e, ctx);
            a->setTag(e.tag.c_str());
            // Of the bits that entityToData packs for an attribute, only the invisible one is
            // applied here.
            a->setInvisible((e.flags & 1) != 0);
            a->setFieldLength(static_cast<Adesk::UInt16>(e.fieldLength));
            a->setLockPositionInBlock(e.lockPosition);
            if (e.hasMText) {
                std::unique_ptr<AcDbMText> m(mtextFromData(e.mtext, a, ctx));
                a->setMTextAttribute(m.get());
            }
            return a;
        }
        case EntityData::kInsert: {
            auto* r = new AcDbBlockReference;
            AcDbObjectId block = ctx.blockNamed(e.name);
            // A block name that cannot be resolved still gives a reference, with its placement set
            // but no block assigned.
            if (!block.isNull()) r->setBlockTableRecord(block);
            r->setNormal(vector(e.normal));
            r->setPosition(point(e.position));
            r->setScaleFactors(AcGeScale3d(e.scale.x, e.scale.y, e.scale.z));
            r->setRotation(e.rotation);
            return r;
        }
        case EntityData::kHatch:
            return hatchFromData(e, ctx);
        default:
            return nullptr;
    }
}

// Attributes are attached after both entities are made, as entityFromData builds each alone. If
// either pointer is null or of the wrong class, nothing is attached and id is not written.
Acad::ErrorStatus appendAttribute(AcDbEntity* reference, AcDbEntity* attribute, AcDbObjectId& id) {
    AcDbBlockReference* r = AcDbBlockReference::cast(reference);
    AcDbAttribute* a = AcDbAttribute::cast(attribute);
    if (!r || !a) return Acad::eWrongObjectType;
    return r->appendAttribute(id, a);
}

}  // namespace dxf
