// A lamp: a typed block with the lamp sizes of the drawing.
#pragma once
#include "TrfcTypedBlock.h"

// Typed-block records from this version on carry the lamp's version word.
constexpr Adesk::UInt32 kTrfcLampSinceOwnPart = 2;

class TrfcLamp : public TrfcTypedBlock {
public:
    ACRX_DECLARE_MEMBERS(TrfcLamp);
    TrfcLamp();
    TrfcLamp(const S_BLOCK_DESCRIPTOR& descriptor, const AcGePoint3d& position, double rotation);
    explicit TrfcLamp(const S_BLOCK_DESCRIPTOR& descriptor);
    ~TrfcLamp() override;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    // The part behind the typed-block part, filed from typed-block version 2 on.
    static const TrfcRecordPart<TrfcLamp>& recordPart();

private:
    struct Sizes {
        double existing;
        double planned;
    };
    static Sizes sizesFromDrawing();
    TrfcLamp(const S_BLOCK_DESCRIPTOR& descriptor, const AcGePoint3d& position, double rotation,
             Sizes sizes);
};
