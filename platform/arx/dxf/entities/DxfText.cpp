// TEXT, ATTDEF and ATTRIB records: a text part, and for attributes an attribute part that may
// embed a multi-line text. AcDbText, AcDbAttributeDefinition and AcDbAttribute.
#include <memory>

#include "AcDbAttribute.h"
#include "AcDbAttributeDefinition.h"
#include "AcDbMText.h"
#include "AcDbText.h"
#include "DxfEntityCodec.h"

namespace dxf {

namespace {

// Carries TEXT, ATTDEF and ATTRIB records through one TextData. The text part is shared: one code
// table, writeTextPart, textToData and textFromData serve all three, and the attribute functions
// add tag, flags and the embedded multi-line text around them. Templates and overloads cover the
// differences between definitions and attributes. Each fromData function passes its FirstFailure
// down, so that a failed setter in the shared part counts as well.
bool alignment(Cursor& c, void* d) {
    auto* t = static_cast<TextData*>(d);
    // Tells a missing alignment point from one at the origin; textFromData and writeTextPart both
    // depend on it.
    t->hasAlignment = true;
    return c.point(t->alignment);
}

// Here 73 is the vertical alignment. In the attribute part 73 is the field length and the vertical
// alignment moves to 74, so the two tables cannot be merged.
const CodeTable kTextCodes("AcDbText", {{10, readPoint<&TextData::position>},
                                        {11, alignment},
                                        {210, readPoint<&TextData::normal>},
                                        {39, readReal<&TextData::thickness>},
                                        {40, readReal<&TextData::height>},
                                        {1, readText<&TextData::text>},
                                        {50, readAngle<&TextData::rotation>},
                                        {41, readReal<&TextData::widthFactor>},
                                        {51, readAngle<&TextData::oblique>},
                                        {7, readText<&TextData::style>},
                                        {71, readInt<&TextData::generation>},
                                        {72, readInt<&TextData::hAlign>},
                                        {73, readInt<&TextData::vAlign>}});

// The first 280 is the record version, the one after group 2 the position lock.
bool lockOrVersion(Cursor& c, void* d) {
    auto* t = static_cast<TextData*>(d);
    // The tag tells the two apart: while it is still empty the value is passed over. This is why
    // writeAttribute puts one 280 before group 2 and the other after it.
    if (!t->tag.empty()) t->lockPosition = c.p().integer != 0;
    return c.next();
}

// The alignment point again, before an embedded text; inside it, its direction.
bool secondPoint(Cursor& c, void* d) {
    if (static_cast<TextData*>(d)->hasMText) return false;
    // Read only to move the cursor past all the coordinates.
    P3 ignored;
    return c.point(ignored);
}

// An embedded multi-line text runs to the end of the record.
bool embeddedMText(Cursor& c, void* d) {
    auto* t = static_cast<TextData*>(d);
    // Steps over the 101 itself, which would otherwise be the first code looked up.
    ++c.i;
    t->hasMText = true;
    while (c.i < c.end) {
        const Pair& p = c.p();
        // Extended data belongs to the whole record, so it is left for the record's reader.
        if (p.code >= 1000) return true;
        ReadCode read = kEmbeddedMTextCodes.find(p.code);
        if (!read)
            return c.fail(L"unknown group code " + std::to_wstring(p.code) +
                          L" in an embedded multi-line text");
        // The reader called here moves the cursor on, and the loop relies on that to come to an
        // end.
        if (!read(c, &t->mtext)) return false;
    }
    return true;
}

// The rows both kinds of attribute have in common. It must come before the two tables that are
// built from it.
const std::initializer_list<CodeRow> kAttributeRows = {
    {280, lockOrVersion},
    {2, readText<&TextData::tag>},
    {70, readInt<&TextData::flags>},
    {73, readInt<&TextData::fieldLength>},
    {74, readInt<&TextData::vAlign>},
    {71, skip},  // the R2018 kind of attribute; the embedded text tells it
    {72, skip},
    {11, secondPoint},
    {101, embeddedMText}};
const CodeTable kAttribCodes(nullptr, kAttributeRows);
// Only a definition has a prompt, so group 3 is known here and not for ATTRIB.
const CodeTable kAttDefCodes(nullptr, kAttributeRows, {{3, readText<&TextData::prompt>}});

// Leaves out the vertical alignment, because its group code and place differ between TEXT and the
// attributes; each caller writes it after its own marker.
void writeTextPart(Writer& w, const TextData& d) {
    w.raw(100, "AcDbText");
    if (d.thickness != 0) w.real(39, d.thickness);
    w.point(10, d.position.x, d.position.y, d.position.z);
    w.real(40, d.height);
    w.text(1, d.text);
    if (d.rotation != 0) w.angle(50, d.rotation);
    if (d.widthFactor != 1) w.real(41, d.widthFactor);
    if (d.oblique != 0) w.angle(51, d.oblique);
    // textFromData reads an empty style name as Standard too, so both directions agree.
    if (d.style.empty())
        w.raw(7, "Standard");
    else
        w.text(7, d.style);
    if (d.generation != 0) w.integer(71, d.generation);
    if (d.hAlign != 0) w.integer(72, d.hAlign);
    if (d.hasAlignment) w.point(11, d.alignment.x, d.alignment.y, d.alignment.z);
    writeNormal(w, d.normal);
}

void writeText(Writer& w, const EntityData& e) {
    const TextData& d = e.as<TextData>();
    writeTextPart(w, d);
    // A TEXT record has this marker twice, and the vertical alignment belongs to the second part.
    w.raw(100, "AcDbText");
    if (d.vAlign != 0) w.integer(73, d.vAlign);
}

void writeAttribute(Writer& w, const EntityData& e) {
    const TextData& d = e.as<TextData>();
    writeTextPart(w, d);
    // The same data serves both records, so the kind of the entity picks the marker, the prompt
    // and the value of group 71.
    const bool def = e.kind == EntityData::kAttDef;
    w.raw(100, def ? "AcDbAttributeDefinition" : "AcDbAttribute");
    w.integer(280, 0);
    if (def) w.text(3, d.prompt);
    w.text(2, d.tag);
    w.integer(70, d.flags);
    if (d.fieldLength != 0) w.integer(73, d.fieldLength);
    if (d.vAlign != 0) w.integer(74, d.vAlign);
    if (d.lockPosition) w.integer(280, 1);
    if (d.hasMText) {
        w.integer(71, def ? 4 : 2);
        w.integer(72, 0);
        // Repeats a point already written in the text part; secondPoint drops it on reading.
        w.point(11, d.position.x, d.position.y, d.position.z);
        w.raw(101, "Embedded Object");
        // Has to come last: embeddedMText takes every pair after 101, up to extended data, as part
        // of this text.
        writeMTextBody(w, d.mtext);
    }
}

void textToData(const AcDbText* t, TextData& d, const MapContext& ctx) {
    d.position = p3(t->position());
    d.alignment = p3(t->alignmentPoint());
    // An object can always give its alignment point, so a saved text has both points.
    d.hasAlignment = true;
    d.normal = p3(t->normal());
    d.thickness = t->thickness();
    d.height = t->height();
    // The pointer may be null, and a wstring must not be built from that.
    d.text = t->textStringConst() ? t->textStringConst() : L"";
    d.rotation = t->rotation();
    d.widthFactor = t->widthFactor();
    d.oblique = t->oblique();
    d.style = styleName(t->textStyle(), ctx);
    // Bit 2 is mirrored in x and bit 4 mirrored in y, so a text with both gives 6. textFromData
    // tests the same bits.
    d.generation = (t->isMirroredInX() ? 2 : 0) | (t->isMirroredInY() ? 4 : 0);
    d.hAlign = t->horizontalMode();
    d.vAlign = t->verticalMode();
}

// Fills a text or an attribute alike and leaves failures in f for the caller to judge. The
// alignment modes are set before the points, since isDefaultAlignment below answers from them.
void textFromData(AcDbText* t, const TextData& d, const MapContext& ctx, FirstFailure& f) {
    f << t->setNormal(vector3d(d.normal));
    // A number outside the enum is not cast; the object then keeps its own mode.
    if (d.hAlign >= 0 && d.hAlign <= 5)
        f << t->setHorizontalMode(static_cast<AcDb::TextHorzMode>(d.hAlign));
    if (d.vAlign >= 0 && d.vAlign <= 3)
        f << t->setVerticalMode(static_cast<AcDb::TextVertMode>(d.vAlign));
    f << t->setPosition(point3d(d.position));
    // A justified text without its alignment point is placed by its position, as saving it
    // (with both points) and reading it again places it.
    const bool aligned = d.hasAlignment || !t->isDefaultAlignment();
    // A centred text at (5, 5) without group 11 gets (5, 5) as its alignment point. A text with
    // default alignment and no group 11 gets none.
    if (aligned) f << t->setAlignmentPoint(point3d(d.hasAlignment ? d.alignment : d.position));
    f << t->setThickness(d.thickness);
    if (d.height > 0) f << t->setHeight(d.height);
    f << t->setTextString(d.text.c_str());
    f << t->setRotation(d.rotation);
    if (d.widthFactor > 0) f << t->setWidthFactor(d.widthFactor);
    f << t->setOblique(d.oblique);
    // An id that is null, even for Standard, leaves the style the object was created with.
    AcDbObjectId style = ctx.styleNamed(d.style.empty() ? std::wstring(L"Standard") : d.style);
    if (!style.isNull()) f << t->setTextStyle(style);
    f << t->mirrorInX((d.generation & 2) != 0);
    f << t->mirrorInY((d.generation & 4) != 0);
    // The editor places a justified text by its alignment point; writers such as ezdxf put the
    // alignment point into the position as well. Aligned and fitted texts keep the file's
    // height and width factor, which our width model must not overrule.
    const AcDb::TextHorzMode h = t->horizontalMode();
    // Runs last because the place depends on the string, height, width factor and style set above.
    if (aligned && !t->isDefaultAlignment() && h != AcDb::kTextAlign && h != AcDb::kTextFit)
        f << t->adjustAlignment();
}

// Packs the four properties as group 70 has them: invisible and preset give 1 + 8 = 9. It is a
// template because both attribute classes have these methods under the same names.
template <class A>
int attributeFlags(const A* a) {
    return (a->isInvisible() ? 1 : 0) | (a->isConstant() ? 2 : 0) | (a->isVerifiable() ? 4 : 0) |
           (a->isPreset() ? 8 : 0);
}

bool textToDataOf(const AcDbEntity* ent, EntityData& e, const MapContext& ctx) {
    textToData(static_cast<const AcDbText*>(ent), e.make<TextData>(EntityData::kText), ctx);
    return true;
}

AcDbEntity* textFromDataOf(const EntityData& e, const MapContext& ctx) {
    auto* t = new AcDbText;
    FirstFailure f;
    textFromData(t, e.as<TextData>(), ctx, f);
    return madeIf(t, f);
}

// The two overloads hide the different method names, so that attributeToData can be written once
// for both classes.
AcDbMText* mtextOf(const AcDbAttributeDefinition* a) { return a->getMTextAttributeDefinition(); }
AcDbMText* mtextOf(const AcDbAttribute* a) { return a->getMTextAttribute(); }
void promptOf(const AcDbAttributeDefinition* a, TextData& d) {
    d.prompt = a->promptConst() ? a->promptConst() : L"";
}
// Empty because an attribute has no prompt, but needed for attributeToData to compile for it.
void promptOf(const AcDbAttribute*, TextData&) {}

template <class A, EntityData::Kind K>
bool attributeToData(const AcDbEntity* ent, EntityData& e, const MapContext& ctx) {
    const A* a = static_cast<const A*>(ent);
    TextData& d = e.make<TextData>(K);
    textToData(a, d, ctx);
    d.tag = a->tagConst() ? a->tagConst() : L"";
    promptOf(a, d);
    d.flags = attributeFlags(a);
    d.fieldLength = a->fieldLength();
    d.lockPosition = a->lockPositionInBlock();
    // The text handed out is held here and freed on return, after its values have been copied into
    // d.mtext. A null means the attribute is a single line.
    std::unique_ptr<AcDbMText> m(mtextOf(a));
    d.hasMText = m != nullptr;
    if (m) mtextToData(m.get(), d.mtext, ctx);
    return true;
}

// Sets the shared text part first, then what only a definition has, and last the embedded text,
// which takes its general properties from the finished definition.
AcDbEntity* attDefFromData(const EntityData& e, const MapContext& ctx) {
    const TextData& d = e.as<TextData>();
    auto* a = new AcDbAttributeDefinition;
    FirstFailure f;
    textFromData(a, d, ctx, f);
    f << a->setTag(d.tag.c_str());
    f << a->setPrompt(d.prompt.c_str());
    f << a->setInvisible((d.flags & 1) != 0);
    f << a->setConstant((d.flags & 2) != 0);
    f << a->setVerifiable((d.flags & 4) != 0);
    f << a->setPreset((d.flags & 8) != 0);
    f << a->setFieldLength(static_cast<Adesk::UInt16>(d.fieldLength));
    f << a->setLockPositionInBlock(d.lockPosition);
    if (d.hasMText) {
        // The text is only lent to the setter: m still owns it and frees it at the end of the
        // block.
        std::unique_ptr<AcDbMText> m(mtextFromData(d.mtext, a, ctx));
        // A text that could not be made counts as a failure of the whole definition, not as a
        // definition without one.
        f << (m ? a->setMTextAttributeDefinition(m.get()) : Acad::eInvalidInput);
    }
    return madeIf(a, f);
}

AcDbEntity* attribFromData(const EntityData& e, const MapContext& ctx) {
    const TextData& d = e.as<TextData>();
    auto* a = new AcDbAttribute;
    FirstFailure f;
    textFromData(a, d, ctx, f);
    f << a->setTag(d.tag.c_str());
    // Only the invisible bit is applied. Constant, verifiable and preset are settings of the
    // definition, so attDefFromData alone sets them.
    f << a->setInvisible((d.flags & 1) != 0);
    f << a->setFieldLength(static_cast<Adesk::UInt16>(d.fieldLength));
    f << a->setLockPositionInBlock(d.lockPosition);
    if (d.hasMText) {
        // Passing the attribute as owner gives the text its general properties; as in
        // attDefFromData, the text is freed here after the setter has used it.
        std::unique_ptr<AcDbMText> m(mtextFromData(d.mtext, a, ctx));
        f << (m ? a->setMTextAttribute(m.get()) : Acad::eInvalidInput);
    }
    return madeIf(a, f);
}

}  // namespace

// One code table is enough, since both parts of a TEXT record have the same marker.
extern const EntityCodec kTextCodec{
    "TEXT",    EntityData::kText, {&kTextCodes, nullptr}, startAs<TextData>,
    writeText, classOf<AcDbText>, textToDataOf,           textFromDataOf,
};
// Two tables, in the order of the record's parts: a code such as 73 means one thing in the text
// part and another in the attribute part.
extern const EntityCodec kAttDefCodec{
    "ATTDEF",
    EntityData::kAttDef,
    {&kTextCodes, &kAttDefCodes},
    startAs<TextData>,
    writeAttribute,
    classOf<AcDbAttributeDefinition>,
    attributeToData<AcDbAttributeDefinition, EntityData::kAttDef>,
    attDefFromData,
};
// Differs from the definition's codec in its second table, which knows no prompt, and in the class
// that the template is made for.
extern const EntityCodec kAttribCodec{
    "ATTRIB",
    EntityData::kAttrib,
    {&kTextCodes, &kAttribCodes},
    startAs<TextData>,
    writeAttribute,
    classOf<AcDbAttribute>,
    attributeToData<AcDbAttribute, EntityData::kAttrib>,
    attribFromData,
};

}  // namespace dxf
