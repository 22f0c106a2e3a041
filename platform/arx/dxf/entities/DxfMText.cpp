// MTEXT records and AcDbMText, and the same text embedded in attribute records.
#include <cmath>

#include "AcDbMText.h"
#include "DxfEntityCodec.h"

namespace dxf {

namespace {

// Carries MTEXT records to and from multi-line texts through an MTextData, whose contents are
// joined from text pieces in the order they come. The body writer, the two conversions and the
// embedded code table are visible outside this file, because attribute records hold the same text
// inside them. The codec's own functions are thin wrappers that add the record's subclass marker
// or pass no owner.
bool contents(Cursor& c, void* d) {
    static_cast<MTextData*>(d)->contents += c.text();
    return c.next();
}

// After "101 Embedded Object" an MTEXT record holds its columns, whose codes repeat the
// text's own: this layer does not keep them.
bool columns(Cursor& c, void*) {
    while (c.i < c.end && c.p().code < 1000) ++c.i;
    // Codes from 1000 up are extended data. The cursor is left on the first of them, or at the
    // end, for the record's reader to go on from.
    return true;
}

// Shared by both tables, which differ only in group 101. It must stand above them, since objects
// in one file are initialized from top to bottom.
const std::initializer_list<CodeRow> kRows = {
    {10, readPoint<&MTextData::position>},
    {11, readPoint<&MTextData::xDirection>},
    {210, readPoint<&MTextData::normal>},
    {40, readReal<&MTextData::height>},
    {41, readReal<&MTextData::width>},
    {44, readReal<&MTextData::lineSpacing>},
    {50, readAngle<&MTextData::rotation>},
    {71, readInt<&MTextData::attachment>},
    {72, readInt<&MTextData::direction>},
    {1, contents},
    {3, contents},
    {7, readText<&MTextData::style>},
    // Sizes, background and columns that this layer does not keep.
    {42, skip},
    {43, skip},
    {45, skip},
    {46, skip},
    {48, skip},
    {49, skip},
    {63, skip},
    {73, skip},
    {75, skip},
    {76, skip},
    {78, skip},
    {79, skip},
    {90, skip},
    {420, skip},
    {421, skip},
    {441, skip}};
const CodeTable kMTextCodes(nullptr, kRows, {{101, columns}});

void write(Writer& w, const EntityData& e) {
    w.raw(100, "AcDbMText");
    writeMTextBody(w, e.as<MTextData>());
}

bool toData(const AcDbEntity* ent, EntityData& e, const MapContext& ctx) {
    mtextToData(static_cast<const AcDbMText*>(ent), e.make<MTextData>(EntityData::kMText), ctx);
    return true;
}

AcDbEntity* fromData(const EntityData& e, const MapContext& ctx) {
    return mtextFromData(e.as<MTextData>(), nullptr, ctx);
}

}  // namespace

// Inside an attribute the embedded text has already begun, so a further 101 is passed over and
// does not end the reading as columns does.
const CodeTable kEmbeddedMTextCodes(nullptr, kRows, {{101, skip}});

// Writes no subclass marker, so that it can follow either the AcDbMText marker or an attribute's
// group 101.
void writeMTextBody(Writer& w, const MTextData& m) {
    w.point(10, m.position.x, m.position.y, m.position.z);
    w.real(40, m.height);
    w.real(41, m.width);
    w.real(46, 0.0);
    w.integer(71, m.attachment);
    w.integer(72, m.direction);
    // DXF keeps at most 250 characters a line: group 3 pieces, then the last in group 1.
    const std::wstring& t = m.contents;
    size_t at = 0;
    // 600 characters give pieces of 250 and 250 in group 3 and 100 in group 1. Exactly 250 go into
    // group 1 alone, and an empty text still writes an empty group 1.
    while (t.size() - at > 250) {
        w.textN(3, t.data() + at, 250);
        at += 250;
    }
    w.textN(1, t.data() + at, t.size() - at);
    if (!m.style.empty()) w.text(7, m.style);
    writeNormal(w, m.normal);
    w.point(11, m.xDirection.x, m.xDirection.y, m.xDirection.z);
    if (m.rotation != 0) w.angle(50, m.rotation);
    w.real(44, m.lineSpacing);
}

void mtextToData(const AcDbMText* m, MTextData& d, const MapContext& ctx) {
    d.position = p3(m->location());
    d.normal = p3(m->normal());
    d.xDirection = p3(m->direction());
    d.width = m->width();
    d.height = m->textHeight();
    d.attachment = m->attachment();
    d.direction = m->flowDirection();
    d.lineSpacing = m->lineSpacingFactor();
    // A wstring must not be built from a null pointer.
    d.contents = m->contentsConst() ? m->contentsConst() : L"";
    d.style = styleName(m->textStyle(), ctx);
}

// The owner is the attribute that will hold the text, or null for a text of its own.
AcDbMText* mtextFromData(const MTextData& d, const AcDbEntity* owner, const MapContext& ctx) {
    auto* m = new AcDbMText;
    FirstFailure f;
    // Comes first, so that the text's own values below are set over whatever the owner gives.
    if (owner) f << m->setPropertiesFrom(owner, false);
    f << m->setNormal(vector3d(d.normal));
    f << m->setLocation(point3d(d.position));
    // A file may give the direction as a rotation alone.
    const bool plain = d.xDirection.x == 1 && d.xDirection.y == 0 && d.xDirection.z == 0;
    // The rotation counts only when the direction is the plain x axis: (1, 0, 0) with a quarter
    // turn gives about (0, 1, 0), while a direction of (0, 1, 0) stands and its rotation is
    // ignored.
    if (plain && d.rotation != 0)
        f << m->setDirection(AcGeVector3d(std::cos(d.rotation), std::sin(d.rotation), 0));
    else
        f << m->setDirection(vector3d(d.xDirection));
    f << m->setWidth(d.width);
    // A height of zero or less is not applied and the new object keeps its own.
    if (d.height > 0) f << m->setTextHeight(d.height);
    // The range is checked before the cast, so no number outside the enum reaches the setter; the
    // flow direction is treated alike.
    if (d.attachment >= 1 && d.attachment <= 9)
        f << m->setAttachment(static_cast<AcDbMText::AttachmentPoint>(d.attachment));
    if (d.direction >= 1 && d.direction <= 5)
        f << m->setFlowDirection(static_cast<AcDbMText::FlowDirection>(d.direction));
    if (d.lineSpacing > 0) f << m->setLineSpacingFactor(d.lineSpacing);
    m->setContents(d.contents.c_str());
    AcDbObjectId style = ctx.styleNamed(d.style);
    // With a null style id the text keeps the style it was created with.
    if (!style.isNull()) f << m->setTextStyle(style);
    return madeIf(m, f);
}

extern const EntityCodec kMTextCodec{
    "MTEXT",
    EntityData::kMText,
    {&kMTextCodes, nullptr},
    startAs<MTextData>,
    write,
    classOf<AcDbMText>,
    toData,
    fromData,
};

}  // namespace dxf
