// The library-block wrapper: one block of the symbol library placed at a position with a
// rotation and a scale, with its attributes and user parameters. Owners (chains, posts, pairs)
// draw it, file it inline and delete it; every block-like entity of the module derives from it.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "BlockDescriptor.h"
#include "RecordFields.h"
#include "StdAfx.h"

// Versions from which the reader takes a field that version 1 lacked.
constexpr Adesk::UInt32 kTrfcBlockSinceDirection = 2;
constexpr Adesk::UInt32 kTrfcBlockSinceUserParams = 3;
constexpr Adesk::UInt32 kTrfcBlockSinceExternalId = 4;
constexpr Adesk::UInt32 kTrfcBlockSinceUniqueScale = 6;

// The application-name texts of the block classes' registrations.
std::wstring trfcBlockAppName();
std::wstring trfcTypedBlockAppName(const wchar_t* description);
// What an attribute shows: the contents of a multi-line one's multi-line text (formatting codes
// included), the text string of any other.
CString trfcAttributeShownText(const AcDbAttribute* attribute);

// Blocks whose extents end this close above the insertion point hang below it.
constexpr double kTrfcBlockHangingLimit = 0.0001;

// Grip names: move, turn about the insertion point, open the properties.
constexpr const wchar_t* kTrfcBlockGripMove = L"grip1";
constexpr const wchar_t* kTrfcBlockGripRotate = L"grip2";
constexpr const wchar_t* kTrfcBlockGripEdit = L"grip3";

// User parameters ordered by wcscmp of their keys: case-sensitive, one entry per key.
struct TrfcWcsLess {
    bool operator()(const CString& a, const CString& b) const {
        return wcscmp(a.GetString(), b.GetString()) < 0;
    }
};
typedef std::map<CString, CString, TrfcWcsLess> TrfcUserParams;

class TrfcBlock : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(TrfcBlock);
    TrfcBlock();
    TrfcBlock(const S_BLOCK_DESCRIPTOR& descriptor, const AcGePoint3d& position, double rotation,
              double scale);
    ~TrfcBlock() override;
    TrfcBlock(const TrfcBlock&) = delete;
    TrfcBlock& operator=(const TrfcBlock&) = delete;

    Adesk::Boolean subWorldDraw(AcGiWorldDraw* draw) override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

    // The block's part of every record: its fields in filing order.
    static const TrfcRecordPart<TrfcBlock>& recordPart();

    virtual void init(const S_BLOCK_DESCRIPTOR& descriptor, const AcGePoint3d& position,
                      double rotation, double scale);
    virtual bool hasMTextAttribute() const;
    virtual AcGePoint3d position() const;
    virtual AcGePoint3d centroid() const;
    virtual double rotation() const;
    virtual double scaleFactor() const;
    virtual void setRotation(double angle);
    virtual void rotateBy(double angle);
    virtual void setPosition(const AcGePoint3d& point);
    virtual void offset(const AcGeVector3d& vector);
    virtual void setScaleFactor(double factor);
    virtual double uniqueScaleFactor() const;
    virtual void setUniqueScaleFactor(double factor);
    virtual void setAttributeText(int index, const ACHAR* text);
    virtual void setAttributeText(const ACHAR* tag, const ACHAR* text);
    virtual void setUserParam(const ACHAR* key, const ACHAR* value);
    virtual const ACHAR* getUserParam(const ACHAR* key) const;
    virtual void regen();
    // The property dialog on a copy, for the blocks that stand in the drawing by themselves;
    // true when confirmed and taken back.
    virtual bool editProperties() { return false; }
    // Colour modes, applied to each piece in this order: grey by brightness, white by kind of
    // entity, own-colour outlines only (circles, polylines, lines, arcs, ellipses).
    virtual Adesk::Boolean subWorldDraw(AcGiWorldDraw* draw, bool grey, bool white, bool other);
    virtual Acad::ErrorStatus PlusExplode(AcDbVoidPtrArray& entities, bool grey, bool white,
                                          bool other) const;
    virtual Acad::ErrorStatus PlusTransformBy(const AcGeMatrix3d& xform);
    // Four corners: across the block at the insertion point, then at the top.
    virtual Acad::ErrorStatus getBoundingBox(AcGePoint3dArray& points) const;

    // What the owners, the dialogs and the data exchange read.
    double width() const { return m_width; }
    double height() const { return m_height; }
    Adesk::Int16 direction() const { return m_direction; }
    AcGeVector3d upVector() const { return m_upVector; }
    AcGePoint3d topPoint() const { return m_topPoint; }
    const S_BLOCK_DESCRIPTOR& descriptor() const { return m_descriptor; }
    const AcDbBlockReference& blockReference() const { return m_blockRef; }
    bool modifiedFlag() const { return m_modifiedFlag; }
    void setModifiedFlag(bool modified) { m_modifiedFlag = modified; }
    Adesk::UInt32 externalId() const { return m_externalId; }
    void setExternalId(Adesk::UInt32 id) { m_externalId = id; }
    int attributeCount() const { return static_cast<int>(m_attributes.size()); }
    const AcDbAttribute* attributeAt(int index) const;
    AcDbObjectId attributeDefinitionIdAt(int index) const;
    const TrfcUserParams& userParams() const { return m_userParams; }

protected:
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entities) const override;
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbVoidPtrArray& gripAppData,
                                          const AcGeVector3d& offset, const int bitflags) override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    // Move at the insertion point, turn at the top point, properties halfway between.
    Acad::ErrorStatus subGetGripPoints(AcDbGripDataPtrArray& grips, const double curViewUnitSize,
                                       const int gripSize, const AcGeVector3d& curViewDir,
                                       const int bitflags) const override;
    using AcDbEntity::subGetGripPoints;
    using AcDbEntity::subMoveGripPointsAt;

    // The block reference's current transform applied to every attribute again, texts kept.
    void refitAttributes();
    void clearAttributes();
    Acad::ErrorStatus readAttributes(AcDbDwgFiler* filer);

    bool m_modifiedFlag = true;
    Adesk::UInt32 m_externalId = 0;
    AcDbBlockReference m_blockRef;
    S_BLOCK_DESCRIPTOR m_descriptor;
    double m_width = 0.0;
    double m_height = 0.0;
    double m_uniqueScale = 1.0;
    Adesk::Int16 m_direction = 1;
    AcGeVector3d m_upVector = AcGeVector3d::kYAxis;
    AcGePoint3d m_topPoint;
    std::vector<AcDbAttribute*> m_attributes;
    std::vector<AcDbObjectId> m_attributeDefIds;
    TrfcUserParams m_userParams;
};

// The glyphs of the turn and properties grips; true, so that the editor draws no square over
// them. A grip without the module's record is left to the editor's square.
bool blockGripWorldDraw(AcDbGripData* grip, AcGiWorldDraw* draw, const AcDbObjectId& entityId,
                        AcDbGripOperations::DrawType type, AcGePoint3d* imageGripPoint,
                        double gripSize);
// A click on the properties grip; the grip goes back to warm.
AcDbGripOperations::ReturnValue blockHotGrip(AcDbGripData* grip, const AcDbObjectId& entityId,
                                             int contextFlags);
