// What attribute definitions and attributes share: the tag, the flags, the field length and the
// optional multi-line text, with their filing.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "AcDbMText.h"

namespace dbent {

struct AttributeFields {
    std::wstring tag;
    bool invisible = false;
    bool constant = false;
    bool verifiable = false;
    bool preset = false;
    Adesk::UInt16 fieldLength = 0;
    bool lockPosition = false;
    std::unique_ptr<AcDbMText> mtext;  // free-standing, owned

    AttributeFields() = default;
    AttributeFields(const AttributeFields& other) { *this = other; }
    AttributeFields& operator=(const AttributeFields& other);

    // Makes a free-standing multi-line text in the text's place from contents.
    typedef std::function<AcDbMText*(const ACHAR* contents)> MTextMaker;
    // A copy of the multi-line text; eNullObjectPointer for null.
    [[nodiscard]] Acad::ErrorStatus setMText(const AcDbMText* source);
    // true: a multi-line text of the single-line text (unless there is one); false: none.
    [[nodiscard]] Acad::ErrorStatus convertMText(bool val, const ACHAR* text,
                                                 const MTextMaker& make);
    // The multi-line text made again in the text's place; eNotApplicable without one.
    [[nodiscard]] Acad::ErrorStatus updateMText(const MTextMaker& make);

    void fileOut(AcDbDwgFiler* filer) const;
    // Reads into this record only when every item was read; the filer's status otherwise.
    [[nodiscard]] Acad::ErrorStatus fileIn(AcDbDwgFiler* filer);
};

// A free-standing copy through the in-memory filer; null for null.
AcDbMText* copyMText(const AcDbMText* source);
// Tags are not empty and hold no blank.
bool validTag(const ACHAR* tag);

}  // namespace dbent
