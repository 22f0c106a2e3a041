// Custom classes of the drawing-file tests: an entity that files one item of every type the
// filer knows, and an object that files a text.
#pragma once
#include <string>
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

// One filed item of an object with its id as a handle, so that objects of two databases (the
// saved and the one read back) compare item by item.
struct DxfTestItem {
    int type;
    long long integer;
    double r0, r1, r2;
    std::wstring text;
    std::vector<unsigned char> bytes;
    bool operator==(const DxfTestItem& o) const {
        return type == o.type && integer == o.integer && r0 == o.r0 && r1 == o.r1 && r2 == o.r2 &&
               text == o.text && bytes == o.bytes;
    }
};
// The items that the object's dwgOutFields writes to a file filer (none when it cannot be
// opened), and their text for a failure message.
std::vector<DxfTestItem> dxfTestItemsOf(AcDbObjectId id);
std::string dxfTestDescribe(const std::vector<DxfTestItem>& items);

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
