// A world drawing that records every primitive with its traits instead of showing it: tests
// check what an entity draws, and the host renders the records to pictures.
#pragma once
#include <memory>
#include <vector>

#include "AcGiRecord.h"
#include "AcGiWorldDraw.h"

// Records what a drawable draws, through three cooperating classes: a world drawing that owns the
// list of records, a traits object holding the values in force, and a geometry object that
// combines both into a record for each primitive. The host calls drawTopLevel, the drawable then
// sets traits and calls the geometry, and the host reads records() afterwards. The traits and
// geometry objects are created by the world drawing and live as long as it does. Successive
// drawables add to the same list until clear() is called.
class AcGiRecordingWorldDraw;

// Answers the getters from the same values that are copied into each record, so a drawable reads
// back what its primitives will carry. The resolved layer colour and the kept ids sit beside those
// values because records do not hold them.
class AcGiRecordingTraits : public AcGiDrawableTraits {
public:
    ACRX_DECLARE_MEMBERS(AcGiRecordingTraits);

    void setColor(const Adesk::UInt16 color) override;
    void setTrueColor(const AcCmEntityColor& color) override;
    void setLayer(const AcDbObjectId& layerId) override;
    void setLineType(const AcDbObjectId& linetypeId) override;
    void setSelectionMarker(const Adesk::LongPtr markerId) override;
    void setFillType(const AcGiFillType fillType) override;
    void setLineWeight(const AcDb::LineWeight lw) override;
    void setLineTypeScale(double lineTypeScale = 1.0) override;
    void setThickness(double thickness) override;

    Adesk::UInt16 color() const override;
    AcCmEntityColor trueColor() const override;
    const AcDbObjectId& layerId() const override;
    const AcDbObjectId& lineTypeId() const override;
    AcGiFillType fillType() const override { return m_traits.fillType; }
    AcDb::LineWeight lineWeight() const override { return m_traits.lineWeight; }
    double lineTypeScale() const override { return m_traits.lineTypeScale; }
    double thickness() const override { return m_traits.thickness; }

    // For hosts and tests without a database: a layer or linetype by name only.
    void setLayerName(const ACHAR* name, const AcCmEntityColor& layerColor);
    // Leaves no kept id behind, so the record has the name and a key of 0.
    void setLineTypeName(const ACHAR* name);
    // The shownRgb in this result is not resolved: the colour is worked out on the record's own
    // copy when a primitive is added, so read it from a record instead.
    const AcGiRecordTraits& current() const { return m_traits; }

private:
    // The geometry needs this access to save and restore the private state around a nested
    // drawable, and the world drawing to reset it.
    friend class AcGiRecordingWorldDraw;
    friend class AcGiRecordingGeometry;
    AcGiRecordingTraits() = default;

    AcGiRecordTraits m_traits;
    // What by-layer resolves to. It changes together with the layer, whether that is set by id or
    // by name.
    AcCmEntityColor m_layerColor{AcCmEntityColor::kForeground};
    // Null while no layer has been set, after a layer was set by name only, and when no id bridge
    // is registered.
    std::shared_ptr<void> m_layerId;
    std::shared_ptr<void> m_lineTypeId;
};

// Writes no state of its own while recording: the const primitive calls append to the owner's
// list, and only pushing and popping transforms changes this object.
class AcGiRecordingGeometry : public AcGiWorldGeometry {
public:
    ACRX_DECLARE_MEMBERS(AcGiRecordingGeometry);

    Adesk::Boolean circle(const AcGePoint3d& center, const double radius,
                          const AcGeVector3d& normal) const override;
    Adesk::Boolean circle(const AcGePoint3d& p1, const AcGePoint3d& p2,
                          const AcGePoint3d& p3) const override;
    Adesk::Boolean circularArc(const AcGePoint3d& center, const double radius,
                               const AcGeVector3d& normal, const AcGeVector3d& startVector,
                               const double sweepAngle,
                               const AcGiArcType arcType = kAcGiArcSimple) const override;
    Adesk::Boolean circularArc(const AcGePoint3d& start, const AcGePoint3d& point,
                               const AcGePoint3d& end,
                               const AcGiArcType arcType = kAcGiArcSimple) const override;
    Adesk::Boolean polyline(const Adesk::UInt32 nbPoints, const AcGePoint3d* pVertexList,
                            const AcGeVector3d* pNormal = nullptr,
                            Adesk::LongPtr lBaseSubEntMarker = -1) const override;
    Adesk::Boolean polygon(const Adesk::UInt32 nbPoints,
                           const AcGePoint3d* pVertexList) const override;
    Adesk::Boolean text(const AcGePoint3d& position, const AcGeVector3d& normal,
                        const AcGeVector3d& direction, const double height, const double width,
                        const double oblique, const ACHAR* pMsg) const override;
    Adesk::Boolean text(const AcGePoint3d& position, const AcGeVector3d& normal,
                        const AcGeVector3d& direction, const ACHAR* pMsg, const Adesk::Int32 length,
                        const Adesk::Boolean raw, const AcGiTextStyle& pTextStyle) const override;
    Adesk::Boolean xline(const AcGePoint3d& p1, const AcGePoint3d& p2) const override;
    Adesk::Boolean ray(const AcGePoint3d& p1, const AcGePoint3d& p2) const override;
    Adesk::Boolean worldLine(const AcGePoint3d pnts[2]) const override;
    Adesk::Boolean draw(AcGiDrawable* pDrawable) const override;
    AcGeMatrix3d getModelToWorldTransform() const override;
    AcGeMatrix3d getWorldToModelTransform() const override;
    Adesk::Boolean pushModelTransform(const AcGeVector3d& normal) override;
    Adesk::Boolean pushModelTransform(const AcGeMatrix3d& xMat) override;
    Adesk::Boolean popModelTransform() override;
    // Extents given by a drawable leave no trace in the records.
    void setExtents(AcGePoint3d* newExtents) const override {}

private:
    friend class AcGiRecordingWorldDraw;
    explicit AcGiRecordingGeometry(AcGiRecordingWorldDraw* owner) : m_owner(owner) {}
    // The reference returned by these three helpers points into the owner's vector, so it must be
    // used up before another primitive is recorded.
    AcGiRecord& add(AcGiRecord::Kind kind) const;
    AcGiRecord& addPoints(AcGiRecord::Kind kind, Adesk::UInt32 count,
                          const AcGePoint3d* points) const;
    AcGiRecord& addRound(AcGiRecord::Kind kind, const AcGePoint3d& center, double radius,
                         const AcGeVector3d& normal) const;

    // Not owned. The owner holds this object through a unique_ptr and can be neither copied nor
    // implicitly moved, so the pointer stays valid for this object's whole life.
    AcGiRecordingWorldDraw* m_owner;
    // Model-to-world transforms, each already multiplied by those beneath it; empty means
    // identity.
    std::vector<AcGeMatrix3d> m_transforms;
};

// The hub the other two classes work through: it holds the list, the nesting depth and the
// by-block colour, and hands itself to each drawable's worldDraw.
class AcGiRecordingWorldDraw : public AcGiWorldDraw {
public:
    ACRX_DECLARE_MEMBERS(AcGiRecordingWorldDraw);

    AcGiRecordingWorldDraw();
    ~AcGiRecordingWorldDraw() override;

    AcGiRegenType regenType() const override { return m_regenType; }
    // A drawable that polls this while drawing is told to go on, so recordings are not cut short.
    Adesk::Boolean regenAbort() const override { return false; }
    AcGiSubEntityTraits& subEntityTraits() const override;
    AcGiGeometry* rawGeometry() const override;
    Adesk::Boolean isDragging() const override { return m_dragging; }
    // A fixed count, so a drawable that asks for it gets the same density on each run and its
    // records can be compared with a table.
    Adesk::UInt32 numberOfIsolines() const override { return 4; }
    AcGiWorldGeometry& geometry() const override;

    void setDragging(bool dragging) { m_dragging = dragging; }
    void setRegenType(AcGiRegenType type) { m_regenType = type; }
    // Draws a top-level drawable (its setAttributes, then its worldDraw) as the host does;
    // with skipInvisible, one whose attributes say invisible draws nothing, as on screen.
    Adesk::Boolean drawTopLevel(AcGiDrawable* pDrawable, bool skipInvisible = false);
    // Gives the concrete type, which has the by-name setters that the abstract traits lack. Values
    // set here before drawTopLevel are lost, as that call resets them.
    AcGiRecordingTraits& traits() { return *m_traits; }

    // The list keeps growing while drawing goes on; references to single records do not survive
    // further drawing or clear().
    const std::vector<AcGiRecord>& records() const { return m_records; }
    // Drops the records only; traits and pushed transforms stay as they are.
    void clear() { m_records.clear(); }

private:
    friend class AcGiRecordingGeometry;
    // The RGB that the current traits show: by layer and by block resolved.
    Adesk::UInt32 shownRgb() const;

    std::unique_ptr<AcGiRecordingTraits> m_traits;
    std::unique_ptr<AcGiRecordingGeometry> m_geometry;
    std::vector<AcGiRecord> m_records;
    AcGiRegenType m_regenType = kAcGiStandardDisplay;
    bool m_dragging = false;
    // 0 for what a top-level drawable draws itself, 1 for a drawable nested in it, and so on;
    // copied into each record.
    int m_depth = 0;
    // The shown colour that by-block resolves to inside the current nested drawable.
    Adesk::UInt32 m_blockRgb = 0xFFFFFF;
};
