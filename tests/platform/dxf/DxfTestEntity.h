// Custom classes of the drawing-file tests: an entity that files one item of every type the
// filer knows, and an object that files a text.
#pragma once
#include <vector>

#include "db.h"

class DxfTestEntity : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(DxfTestEntity);
    DxfTestEntity() = default;
    // One item of every type, with values that are easy to get wrong (extremes, non-ASCII and
    // multi-line text, negative zero, an empty and a long chunk); `someId` for the id items.
    void fillEveryItemType(AcDbObjectId someId);
    // Makes dwgOutFields fail, as a broken class would.
    void setFailOut(bool fail) { m_failOut = fail; }
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

private:
    std::vector<AcDbFilerItem> m_items;
    bool m_failOut = false;
};

class DxfTestObject : public AcDbObject {
public:
    ACRX_DECLARE_MEMBERS(DxfTestObject);
    DxfTestObject() = default;
    void setText(const wchar_t* text) { m_text = text; }
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

private:
    std::wstring m_text;
    double m_value = 0.1;
};
