// The base of every drawn object: display properties (colour, layer, linetype, linetype scale,
// lineweight, visibility) and the public geometric operations, each of which hands over to
// the protected sub- operation that a class overrides.
#pragma once
#include <vector>

#include "AcDbObject.h"
#include "ge.h"
#include "gi.h"

class AcDbGripData;
class AcDbStretchData;
class AcGiViewportDraw;

typedef AcArray<void*> AcDbVoidPtrArray;

namespace AcDb {
// What the editor tells an entity about the grip records it handed over.
enum GripStat { kGripsDone = 0, kGripsToBeDeleted = 1, kDimDataToBeDeleted = 2 };
}  // namespace AcDb
typedef AcArray<AcDbGripData*> AcDbGripDataPtrArray;

class AcDbEntity : public AcDbObject {
public:
    ACRX_DECLARE_MEMBERS(AcDbEntity);
    ~AcDbEntity() override;

    AcDbObjectId blockId() const { return ownerId(); }

    AcCmColor color() const;
    [[nodiscard]] virtual Acad::ErrorStatus setColor(const AcCmColor& color, bool doSubents = true);
    Adesk::UInt16 colorIndex() const;
    // 0 by block, 256 by layer, 1..255 an index; others give eInvalidInput.
    [[nodiscard]] virtual Acad::ErrorStatus setColorIndex(Adesk::UInt16 color,
                                                          bool doSubents = true);
    AcCmEntityColor entityColor() const;

    // The layer's name as a copy that the caller frees (acutDelString); null without a layer.
    ACHAR* layer() const;
    // eNullObjectId (and no change) while the entity has no layer.
    [[nodiscard]] Acad::ErrorStatus layer(AcString& name) const;
    AcDbObjectId layerId() const;
    // By name: looked up in the entity's database, or the working database for an entity in
    // none (eKeyNotFound when missing, eNoDatabase without a database).
    [[nodiscard]] virtual Acad::ErrorStatus setLayer(const ACHAR* newVal, bool doSubents = true,
                                                     bool allowHiddenLayer = false);
    [[nodiscard]] virtual Acad::ErrorStatus setLayer(AcDbObjectId newVal, bool doSubents = true,
                                                     bool allowHiddenLayer = false);

    ACHAR* linetype() const;
    [[nodiscard]] Acad::ErrorStatus linetype(AcString& name) const;
    AcDbObjectId linetypeId() const;
    [[nodiscard]] virtual Acad::ErrorStatus setLinetype(const ACHAR* newVal, bool doSubents = true);
    [[nodiscard]] virtual Acad::ErrorStatus setLinetype(AcDbObjectId newVal, bool doSubents = true);

    double linetypeScale() const;
    // Above zero (eInvalidInput otherwise).
    [[nodiscard]] virtual Acad::ErrorStatus setLinetypeScale(double newval, bool doSubents = true);

    AcDb::LineWeight lineWeight() const;
    [[nodiscard]] virtual Acad::ErrorStatus setLineWeight(AcDb::LineWeight newVal,
                                                          bool doSubents = true);

    AcDb::Visibility visibility() const;
    [[nodiscard]] virtual Acad::ErrorStatus setVisibility(AcDb::Visibility newVal,
                                                          bool doSubents = true);

    // Colour, layer, linetype, linetype scale, lineweight and visibility of the other entity.
    [[nodiscard]] Acad::ErrorStatus setPropertiesFrom(const AcDbEntity* pEntity,
                                                      bool doSubents = true);
    // The database's current colour, layer, linetype, linetype scale and lineweight.
    void setDatabaseDefaults();
    void setDatabaseDefaults(AcDbDatabase* pDb);

    // Public operations: each calls its protected sub- form.
    [[nodiscard]] Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform);
    [[nodiscard]] Acad::ErrorStatus getTransformedCopy(const AcGeMatrix3d& xform,
                                                       AcDbEntity*& pEnt) const;
    [[nodiscard]] Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const;
    [[nodiscard]] Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const;
    [[nodiscard]] Acad::ErrorStatus getGripPoints(AcGePoint3dArray& gripPoints,
                                                  AcDbIntArray& osnapModes,
                                                  AcDbIntArray& geomIds) const;
    [[nodiscard]] Acad::ErrorStatus getGripPoints(AcDbGripDataPtrArray& grips,
                                                  const double curViewUnitSize, const int gripSize,
                                                  const AcGeVector3d& curViewDir,
                                                  const int bitflags) const;
    [[nodiscard]] Acad::ErrorStatus moveGripPointsAt(const AcDbIntArray& indices,
                                                     const AcGeVector3d& offset);
    [[nodiscard]] Acad::ErrorStatus moveGripPointsAt(const AcDbVoidPtrArray& gripAppData,
                                                     const AcGeVector3d& offset,
                                                     const int bitflags);
    [[nodiscard]] Acad::ErrorStatus getStretchPoints(AcGePoint3dArray& stretchPoints) const;
    [[nodiscard]] Acad::ErrorStatus moveStretchPointsAt(const AcDbIntArray& indices,
                                                        const AcGeVector3d& offset);
    [[nodiscard]] Acad::ErrorStatus getOsnapPoints(
        AcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark, const AcGePoint3d& pickPoint,
        const AcGePoint3d& lastPoint, const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
        AcDbIntArray& geomIds) const;
    // Highlighting is recorded (acdbHighlightRecords) for the host and for tests.
    [[nodiscard]] Acad::ErrorStatus highlight() const;
    [[nodiscard]] Acad::ErrorStatus unhighlight() const;
    void list() const;
    // Marks the graphics as changed, for the host to redraw.
    void recordGraphicsModified(bool setModified = true);
    // Told before the editor deletes the grip records of getGripPoints, so that the entity can
    // free the application data it attached to them.
    void gripStatus(const AcDb::GripStat status);

    [[nodiscard]] Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    [[nodiscard]] Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

protected:
    AcDbEntity();

    // The defaults change nothing and never call back into the public operations, so an
    // override may hand over to them.
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* mode) override;
    // Puts the entity's colour, layer, linetype, lineweight and linetype scale into the traits.
    Adesk::UInt32 subSetAttributes(AcGiDrawableTraits* traits) override;
    void subViewportDraw(AcGiViewportDraw* mode) override;
    [[nodiscard]] virtual Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform);
    [[nodiscard]] virtual Acad::ErrorStatus subGetTransformedCopy(const AcGeMatrix3d& xform,
                                                                  AcDbEntity*& pEnt) const;
    [[nodiscard]] virtual Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const;
    [[nodiscard]] virtual Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const;
    [[nodiscard]] virtual Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints,
                                                             AcDbIntArray& osnapModes,
                                                             AcDbIntArray& geomIds) const;
    [[nodiscard]] virtual Acad::ErrorStatus subGetGripPoints(AcDbGripDataPtrArray& grips,
                                                             const double curViewUnitSize,
                                                             const int gripSize,
                                                             const AcGeVector3d& curViewDir,
                                                             const int bitflags) const;
    [[nodiscard]] virtual Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices,
                                                                const AcGeVector3d& offset);
    [[nodiscard]] virtual Acad::ErrorStatus subMoveGripPointsAt(const AcDbVoidPtrArray& gripAppData,
                                                                const AcGeVector3d& offset,
                                                                const int bitflags);
    [[nodiscard]] virtual Acad::ErrorStatus subGetStretchPoints(
        AcGePoint3dArray& stretchPoints) const;
    [[nodiscard]] virtual Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices,
                                                                   const AcGeVector3d& offset);
    [[nodiscard]] virtual Acad::ErrorStatus subGetOsnapPoints(
        AcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark, const AcGePoint3d& pickPoint,
        const AcGePoint3d& lastPoint, const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
        AcDbIntArray& geomIds) const;
    [[nodiscard]] virtual Acad::ErrorStatus subHighlight() const;
    [[nodiscard]] virtual Acad::ErrorStatus subUnhighlight() const;
    virtual void subList() const;
    virtual void subGripStatus(const AcDb::GripStat status);

private:
    friend class AcDbBlockTableRecord;
    friend struct AcDbInternal;
    void applyDatabaseDefaultsWhereUnset(AcDbDatabase* db);

    AcCmColor m_color;
    AcDbObjectId m_layer;
    AcDbObjectId m_linetype;
    double m_linetypeScale = 1.0;
    AcDb::LineWeight m_lineWeight = AcDb::kLnWtByLayer;
    AcDb::Visibility m_visibility = AcDb::kVisible;
};

[[nodiscard]] Acad::ErrorStatus acdbOpenAcDbEntity(AcDbEntity*& pEnt, AcDbObjectId id,
                                                   AcDb::OpenMode mode,
                                                   bool openErasedEntity = false);

// One highlight or unhighlight call, in call order.
struct AcDbHighlightRecord {
    AcDbObjectId id;  // null for an entity in no database
    const AcDbEntity* entity;
    bool highlighted;
};
const std::vector<AcDbHighlightRecord>& acdbHighlightRecords();
void acdbClearHighlightRecords();
