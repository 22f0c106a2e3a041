// Xrecords: a result-buffer chain of application data under a dictionary key.
#pragma once
#include "AcDbObject.h"

class AcDbXrecord : public AcDbObject {
public:
    ACRX_DECLARE_MEMBERS(AcDbXrecord);
    AcDbXrecord();
    ~AcDbXrecord() override;

    // A copy of the data that the caller frees with acutRelRb (null when empty).
    [[nodiscard]] Acad::ErrorStatus rbChain(resbuf** ppRb, AcDbDatabase* auxDb = nullptr) const;
    // Replaces the data with a copy of the chain; a group code that carries no value of the
    // drawing's group-code ranges gives eInvalidResBuf and leaves the data as it was.
    [[nodiscard]] Acad::ErrorStatus setFromRbChain(const resbuf& pRb,
                                                   AcDbDatabase* auxDb = nullptr);
    bool isXlateReferences() const { return true; }

    [[nodiscard]] Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    [[nodiscard]] Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

private:
    resbuf* m_data = nullptr;
};
