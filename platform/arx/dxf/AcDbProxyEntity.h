// Objects of classes that are not available when a drawing is read (not registered, or their
// reader refused the record): kept with their record exactly as it was read and written back
// unchanged, as the editor keeps proxies.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "AcDbEntity.h"

namespace dxf {
class Writer;
}

// The record of a proxy: its DXF type and its pairs after the handle, the owner's place kept
// so that the owner can be written as it is then.
struct AcDbProxyRecord {
    std::string type;
    std::string className;  // the last subclass marker, or empty
    std::vector<std::pair<int, std::string>> pairs;
    size_t ownerAt = 0;  // index in pairs where the owner handle goes
    // The pairs of the file's CLASS record of its class (empty when the file had none).
    std::vector<std::pair<int, std::string>> classPairs;

    void write(dxf::Writer& w, Adesk::UInt64 handle, Adesk::UInt64 owner) const;
    void fileOut(AcDbDwgFiler* filer) const;
    [[nodiscard]] Acad::ErrorStatus fileIn(AcDbDwgFiler* filer);
};

class AcDbProxyEntity : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(AcDbProxyEntity);
    AcDbProxyEntity();
    explicit AcDbProxyEntity(AcDbProxyRecord record);

    const ACHAR* originalClassName() const { return m_className.c_str(); }
    const ACHAR* originalDxfName() const { return m_dxfName.c_str(); }
    const AcDbProxyRecord& record() const { return m_record; }

    [[nodiscard]] Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    [[nodiscard]] Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

private:
    AcDbProxyRecord m_record;
    std::wstring m_className, m_dxfName;
};

class AcDbProxyObject : public AcDbObject {
public:
    ACRX_DECLARE_MEMBERS(AcDbProxyObject);
    AcDbProxyObject();
    explicit AcDbProxyObject(AcDbProxyRecord record);

    const ACHAR* originalClassName() const { return m_className.c_str(); }
    const ACHAR* originalDxfName() const { return m_dxfName.c_str(); }
    const AcDbProxyRecord& record() const { return m_record; }

    [[nodiscard]] Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    [[nodiscard]] Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

private:
    AcDbProxyRecord m_record;
    std::wstring m_className, m_dxfName;
};
