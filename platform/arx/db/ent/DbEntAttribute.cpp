// Shared parts of attribute definitions and attributes.
#include "DbEntAttribute.h"

#include <cwchar>

namespace dbent {

// Gives the record shared by attribute definitions and attributes its copying, filing and handling
// of an optional multi-line text. Copies of that text go through copyMText, so a copied record
// owns an object of its own, while new texts come from a maker that the caller passes in. Filing
// uses one fixed order of items, so fileOut and fileIn must change together.
AcDbMText* copyMText(const AcDbMText* source) {
    if (source == nullptr) return nullptr;
    auto* copy = new AcDbMText();
    AcDbMemoryFiler filer(AcDb::kCopyFiler);
    Acad::ErrorStatus es = source->dwgOut(&filer);
    if (es == Acad::eOk) {
        // Writing leaves the filer past the data, so it is rewound before the copy reads the same
        // items.
        filer.seek(0, AcDb::kSeekFromStart);
        es = copy->dwgIn(&filer);
    }
    if (es != Acad::eOk) {
        delete copy;
        return nullptr;
    }
    return copy;
}

bool validTag(const ACHAR* tag) {
    if (tag == nullptr || *tag == 0) return false;
    for (const ACHAR* p = tag; *p; ++p)
        if (*p == L' ' || *p == L'\t' || *p == L'\r' || *p == L'\n') return false;
    return true;
}

AttributeFields& AttributeFields::operator=(const AttributeFields& o) {
    if (this == &o) return *this;
    tag = o.tag;
    invisible = o.invisible;
    constant = o.constant;
    verifiable = o.verifiable;
    preset = o.preset;
    fieldLength = o.fieldLength;
    lockPosition = o.lockPosition;
    mtext.reset(copyMText(o.mtext.get()));
    return *this;
}

Acad::ErrorStatus AttributeFields::setMText(const AcDbMText* source) {
    if (source == nullptr) return Acad::eNullObjectPointer;
    AcDbMText* copy = copyMText(source);
    if (copy == nullptr) return Acad::eInvalidInput;
    // The old text is released only once the copy exists, so a failed copy keeps it, and passing
    // this record's own text as the source works.
    mtext.reset(copy);
    return Acad::eOk;
}

Acad::ErrorStatus AttributeFields::convertMText(bool val, const ACHAR* text,
                                                const MTextMaker& make) {
    if (!val)
        mtext.reset();
    else if (!mtext)
        mtext.reset(make(text));
    return Acad::eOk;
}

Acad::ErrorStatus AttributeFields::updateMText(const MTextMaker& make) {
    if (!mtext) return Acad::eNotApplicable;
    // The maker reads contents that belong to the old text; reset frees that text only after the
    // maker has returned.
    mtext.reset(make(mtext->contentsConst()));
    return Acad::eOk;
}

void AttributeFields::fileOut(AcDbDwgFiler* filer) const {
    filer->writeString(tag.c_str());
    filer->writeBool(invisible);
    filer->writeBool(constant);
    filer->writeBool(verifiable);
    filer->writeBool(preset);
    filer->writeUInt16(fieldLength);
    filer->writeBool(lockPosition);
    // Tells fileIn whether the fields of a multi-line text follow; without one the record ends
    // here.
    filer->writeBool(mtext != nullptr);
    if (mtext) mtext->dwgOutFields(filer);
}

Acad::ErrorStatus AttributeFields::fileIn(AcDbDwgFiler* filer) {
    AttributeFields r;
    AcString t;
    bool hasMText = false;
    filer->readString(t);
    filer->readBool(&r.invisible);
    filer->readBool(&r.constant);
    filer->readBool(&r.verifiable);
    filer->readBool(&r.preset);
    filer->readUInt16(&r.fieldLength);
    filer->readBool(&r.lockPosition);
    filer->readBool(&hasMText);
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    if (hasMText) {
        r.mtext.reset(new AcDbMText());
        if (r.mtext->dwgInFields(filer) != Acad::eOk) return filer->filerStatus();
    }
    r.tag = t.str();
    tag.swap(r.tag);
    invisible = r.invisible;
    constant = r.constant;
    verifiable = r.verifiable;
    preset = r.preset;
    fieldLength = r.fieldLength;
    lockPosition = r.lockPosition;
    mtext = std::move(r.mtext);
    return Acad::eOk;
}

}  // namespace dbent
