// The sign post: a post symbol at its base point A inside the base circle, a leader through
// the direction point B that may bend at C and ends at the tables point D with its table
// chain, lamp chains on the base circle and an annotation at E. One layout of the points per
// annotation scale through the per-scale base.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "GripAppData.h"
#include "RecordFields.h"
#include "TrfcBlock.h"
#include "TrfcBlockChain.h"
#include "TrfcScalable.h"

// Post states: existing, planned, to be removed; older records also hold a foreign post and
// no post, which reading converts.
enum TrfcPostState {
    kTrfcPostExisting = 0,
    kTrfcPostPlanned = 1,
    kTrfcPostEliminate = 2,
    kTrfcPostAlien = 3,
    kTrfcPostNone = 4,
};

// Versions from which the post record holds a field that version 1 lacked.
constexpr Adesk::UInt32 kTrfcPostSinceExternalId = 2;
constexpr Adesk::UInt32 kTrfcPostSinceAnnotation = 6;
constexpr Adesk::UInt32 kTrfcPostSinceOwnBlock = 7;

// Placement progress: A, B, C, D given, then placed and appended.
constexpr int kTrfcPostStepPlaced = 5;

// Grip names.
constexpr const wchar_t* kPostGripMove = L"grip1";
constexpr const wchar_t* kPostGripRotate = L"grip2";
constexpr const wchar_t* kPostGripABLength = L"grip3";
constexpr const wchar_t* kPostGripBend = L"grip4";
constexpr const wchar_t* kPostGripTables = L"grip5";
constexpr const wchar_t* kPostGripAnnotation = L"grip6";
constexpr const wchar_t* kPostGripResetAnnotation = L"grip7";
constexpr const wchar_t* kPostGripEditTables = L"gripTables";
constexpr const wchar_t* kPostGripProperties = L"gripPostProps";
constexpr const wchar_t* kPostGripAddLamp = L"gripAddLamp";
constexpr const wchar_t* kPostGripLampRotate = L"gripLampRot";
constexpr const wchar_t* kPostGripLampEdit = L"gripLampEd";

// The question before a post is erased by the state change.
constexpr const wchar_t* kPostEraseQuestion =
    L"Biztosan t\u00f6r\u00f6lni akarja a kiemelt oszlopot \u00e9s \u00f6sszes "
    L"t\u00e1bl\u00e1j\u00e1t/l\u00e1mp\u00e1j\u00e1t?";

// State, length and material of a post.
class TrfcPostData {
public:
    virtual ~TrfcPostData() = default;
    virtual Acad::ErrorStatus dwgOut(AcDbDwgFiler* filer) const;
    virtual Acad::ErrorStatus dwgIn(AcDbDwgFiler* filer);

    int state = kTrfcPostExisting;
    double length = 0.0;
    CString material;
};

// The annotation text; empty: the post has no annotation.
class TrfcPostText {
public:
    virtual ~TrfcPostText() = default;
    virtual Acad::ErrorStatus dwgOut(AcDbDwgFiler* filer) const;
    virtual Acad::ErrorStatus dwgIn(AcDbDwgFiler* filer);

    CString text;
};

class TrfcPost : public TrfcScalable {
public:
    ACRX_DECLARE_MEMBERS(TrfcPost);
    TrfcPost();
    TrfcPost(const S_BLOCK_DESCRIPTOR& descriptor, const AcGePoint3d& position, double rotation,
             double scale);
    ~TrfcPost() override;

    Adesk::Boolean subWorldDraw(AcGiWorldDraw* draw) override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

    // The post's part behind the per-scale part, and the scale record of each snapshot.
    static const TrfcRecordPart<TrfcPost>& recordPart();
    static const TrfcRecordPart<TrfcPost>& scaleRecordPart();
    // The version of the post part that the last read found; 0 before any read.
    Adesk::UInt32 recordVersionRead() const { return m_versionRead; }

    Acad::ErrorStatus dwgOutScale(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dwgInScale(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus copyFiler(AcDbDwgFiler* from, AcDbDwgFiler* to) const override;
    void createNewScale(int oldScale, int newScale) override;
    void geometryChanged() override;
    // D for the end-point snap, A for the centre snap. Its int marker makes it the post's own
    // operation, which the editor does not call.
    using AcDbEntity::subGetOsnapPoints;
    virtual Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode mode, int gsSelectionMark,
                                                const AcGePoint3d& pickPoint,
                                                const AcGePoint3d& lastPoint,
                                                const AcGeMatrix3d& viewXform,
                                                AcGePoint3dArray& snapPoints,
                                                AcDbIntArray& geomIds) const;

    // Placement setters.
    void setInsertionPoint(const AcGePoint3d& point);
    void setRotationPoint(const AcGePoint3d& point);
    void setBendPoint(const AcGePoint3d& point);
    void setTablesPoint(const AcGePoint3d& point, bool recompute);
    void setAnnotationPoint(const AcGePoint3d& point);
    void resetAnnotationPoint();
    int addLampChain(const AcGePoint3d& point);

    // Annotation geometry.
    bool isAnnotationOnRight() const;
    bool areTablesOnRight() const;
    AcGePoint3d annotationAnchorPoint() const;
    AcGePoint3d annotationTextPoint() const;
    double annotationTextWidth() const;
    AcGeVector3d annotationTextOffset() const;

    // State and post block.
    void setState(int state);
    void setPostBlock(const S_BLOCK_DESCRIPTOR& descriptor);
    void stateChanges();

    // Property editing on a copy.
    void editProperties();
    bool editTables();
    void editLampChain(int index);
    bool addLampChainAndEdit();

    // Grip edits.
    void moveInAllScales(const AcGeVector3d& offset);
    void offsetPoints(const AcGeVector3d& offset);
    void rotateInAllScales(double angle);
    void rotatePoints(double angle);
    void setABLength(double length);
    void moveBendPoint(const AcGeVector3d& offset);
    void moveTablesPoint(const AcGeVector3d& offset);
    void moveAnnotationPoint(const AcGeVector3d& offset);

    // What the dialogs, the data exchange and the tests read and set.
    int inputStep() const { return m_inputStep; }
    void setInputStep(int step) { m_inputStep = step; }
    AcGePoint3d ptA() const { return m_ptA; }
    AcGePoint3d ptB() const { return m_ptB; }
    AcGePoint3d ptC() const { return m_ptC; }
    AcGePoint3d ptD() const { return m_ptD; }
    AcGePoint3d ptE() const { return m_ptE; }
    AcGeVector3d abVector() const { return m_abVector; }
    double abShare() const { return m_abShare; }
    double rotation() const { return m_rotation; }
    double alpha() const { return m_alpha; }
    double baseSize() const { return m_baseSize; }
    double annoHeight() const { return m_annoHeight; }
    bool bendFlag() const { return m_bendFlag; }
    bool followRotation() const { return m_followRotation; }
    void setFollowRotation(bool follow) { m_followRotation = follow; }
    bool modifiedFlag() const { return m_modified; }
    void setModifiedFlag(bool modified) { m_modified = modified; }
    Adesk::UInt32 externalId() const { return m_externalId; }
    void setExternalId(Adesk::UInt32 id) { m_externalId = id; }
    TrfcPostData& postData() { return m_postData; }
    const TrfcPostData& postData() const { return m_postData; }
    int state() const { return m_postData.state; }
    const CString& annotationText() const { return m_postText.text; }
    void setAnnotationText(const CString& text);
    TrfcBlock* postBlock() const { return m_postBlock.get(); }
    TrfcBlockChain& tableChain() { return m_tableChain; }
    const TrfcBlockChain& tableChain() const { return m_tableChain; }
    int lampChainCount() const { return static_cast<int>(m_lampChains.size()); }
    TrfcBlockChain* lampChainAt(int index) const;
    // Takes the chain out of the list and deletes it (the dialog drops empty chains).
    void removeLampChain(int index);
    const GripAppData* hotGrip() const { return m_hotGrip; }
    void setHotGrip(const GripAppData* grip) { m_hotGrip = grip; }
    AcGePoint3d addDragPoint() const { return m_addDragPoint; }

protected:
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entities) const override;
    Acad::ErrorStatus subGetGripPoints(AcDbGripDataPtrArray& grips, const double curViewUnitSize,
                                       const int gripSize, const AcGeVector3d& curViewDir,
                                       const int bitflags) const override;
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbVoidPtrArray& gripAppData,
                                          const AcGeVector3d& offset, const int bitflags) override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    using AcDbEntity::subGetGripPoints;
    using AcDbEntity::subMoveGripPointsAt;

private:
    // The post's property dialog on a copy opened on the tab (0 general, 1 tables, 2 + i lamp
    // chain i); the copy comes back only on OK and is deleted in every case. A prepare step
    // may change the copy first and move the tab on. The dialog's result, -1 without one.
    INT_PTR editOnCopy(int tab, int (*prepare)(TrfcPost* copy, const AcGePoint3d& point),
                       const AcGePoint3d& point);
    // The post block of an older record, rebuilt from the post state.
    void rebuildPostBlock();
    // Lamp chain i turned and moved as its rotation grip is dragged to the point.
    void dragLampChain(const GripAppData& grip, const AcGeVector3d& offset);
    void clearLampChains();
    // The annotation's text entity in the post's style and height (the caller deletes it);
    // the shown one stands at the text point, turned with the post, in the annotation colour.
    AcDbText* newAnnotationText(const AcGePoint3d& at, double rotation) const;
    AcDbText* shownAnnotationText() const;
    double radius() const { return m_baseSize / 2.0; }
    // The base-point diameter and the annotation height.
    void readDrawingSizes() override;

    int m_inputStep = 0;
    AcGePoint3d m_ptA, m_ptB, m_ptC, m_ptD, m_ptE;
    AcGeVector3d m_abVector;
    double m_abShare = 0.5;
    double m_rotation = 0.0;
    double m_alpha = 0.0;
    double m_baseSize = 0.0;
    double m_annoHeight = 0.0;
    bool m_bendFlag = true;
    bool m_followRotation = true;
    bool m_modified = true;
    Adesk::UInt32 m_externalId = 0;
    TrfcPostData m_postData;
    TrfcPostText m_postText;
    std::unique_ptr<TrfcBlock> m_postBlock;
    TrfcBlockChain m_tableChain;
    std::vector<std::unique_ptr<TrfcBlockChain>> m_lampChains;
    const GripAppData* m_hotGrip = nullptr;
    AcGePoint3d m_addDragPoint;
    Adesk::UInt32 m_versionRead = 0;
};

// The relative post file of the state beside a library path stripped of its "$": "$" before the
// name for planned, "$$" for to be removed, the plain file when that variant is not under the
// posts folder; empty for an empty path.
std::wstring trfcPostVariantFile(const std::wstring& libraryPath, int state);
// The relative post file of an older record's post state; a foreign post becomes existing.
std::wstring trfcOldPostFile(int& state);

// The leader and underline of an annotation as plain lines in the owner's display properties
// with the drawing's annotation line colour, weight and linetype.
void trfcAppendAnnotationLines(const AcDbEntity* owner, const AcGePoint3d& anchor,
                               const AcGePoint3d& point, const AcGePoint3d& end,
                               AcDbVoidPtrArray& entities);

// The grip callbacks of posts.
AcDbGripOperations::ReturnValue postHotGrip(AcDbGripData* grip, const AcDbObjectId& entityId,
                                            int contextFlags);
void postGripOpStatus(AcDbGripData* grip, const AcDbObjectId& entityId,
                      AcDbGripOperations::GripStatus status);
bool postGripWorldDraw(AcDbGripData* grip, AcGiWorldDraw* draw, const AcDbObjectId& entityId,
                       AcDbGripOperations::DrawType type, AcGePoint3d* imageGripPoint,
                       double gripSize);
