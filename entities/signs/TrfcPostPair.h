// The post pair: two posts at A and B spanning a road (one may be absent), a beam or a console
// arm between them, chains of tables and lamps hung on the span, an annotation per post and
// the road direction; one layout of A, B, C, D per annotation scale through the per-scale base.
#pragma once
#include <memory>
#include <vector>

#include "GripAppData.h"
#include "RecordFields.h"
#include "TrfcBlock.h"
#include "TrfcBlockChain.h"
#include "TrfcPost.h"
#include "TrfcScalable.h"

enum TrfcPostPairType {
    kTrfcPairPortal = 0,
    kTrfcPairLongReach = 1,
    kTrfcPairConsole = 2,
};

// Versions from which the pair record holds a field that version 1 lacked.
constexpr Adesk::UInt32 kTrfcPairSinceExternalId = 2;
constexpr Adesk::UInt32 kTrfcPairSinceAnnotation = 6;
constexpr Adesk::UInt32 kTrfcPairSinceOwnBlocks = 7;

// Placement progress: A, B, then the track direction.
constexpr int kTrfcPairStepTrack = 3;

// Grip names that the drawing tells apart.
constexpr const wchar_t* kPairGripPost1 = L"grip1";
constexpr const wchar_t* kPairGripPost2 = L"grip2";
constexpr const wchar_t* kPairGripAnnotation1 = L"grip3";
constexpr const wchar_t* kPairGripAnnotation2 = L"grip4";
constexpr const wchar_t* kPairGripTrackInit = L"gripTrackInit";
constexpr const wchar_t* kPairGripTrack1 = L"gripTrack1";
constexpr const wchar_t* kPairGripTrack2 = L"gripTrack2";
constexpr const wchar_t* kPairGripAdd = L"gripAdd";
constexpr const wchar_t* kPairGripReset1 = L"grip5";
constexpr const wchar_t* kPairGripReset2 = L"grip6";
constexpr const wchar_t* kPairGripPropsA = L"gripPropsA";
constexpr const wchar_t* kPairGripPropsB = L"gripPropsB";
constexpr const wchar_t* kPairGripLampPos = L"gripLampPos";
constexpr const wchar_t* kPairGripLampRot = L"gripLampRot";
constexpr const wchar_t* kPairGripLampEdit = L"gripLampEd";

// The questions before the state change erases a pair.
constexpr const wchar_t* kPairEraseQuestion =
    L"Biztosan t\u00f6r\u00f6lni akarja a kiemelt bef\u00fcggeszt\u00e9st \u00e9s \u00f6sszes "
    L"t\u00e1bl\u00e1j\u00e1t/l\u00e1mp\u00e1j\u00e1t?";
constexpr const wchar_t* kConsoleEraseQuestion =
    L"Biztosan t\u00f6r\u00f6lni akarja a kiemelt konzolt \u00e9s \u00f6sszes "
    L"t\u00e1bl\u00e1j\u00e1t/l\u00e1mp\u00e1j\u00e1t?";

class TrfcPostPair : public TrfcScalable {
public:
    ACRX_DECLARE_MEMBERS(TrfcPostPair);
    TrfcPostPair();
    ~TrfcPostPair() override;

    Adesk::Boolean subWorldDraw(AcGiWorldDraw* draw) override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

    // The pair's part behind the per-scale part, and the scale record of each snapshot.
    static const TrfcRecordPart<TrfcPostPair>& recordPart();
    static const TrfcRecordPart<TrfcPostPair>& scaleRecordPart();
    Adesk::UInt32 recordVersionRead() const { return m_versionRead; }

    Acad::ErrorStatus dwgOutScale(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dwgInScale(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus copyFiler(AcDbDwgFiler* from, AcDbDwgFiler* to) const override;
    void createNewScale(int oldScale, int newScale) override;
    void geometryChanged() override;

    // Counter-clockwise from +Y to the track vector about +Z, in [0, 2pi).
    virtual double trackRotation() const;

    // Placement setters.
    void setPointA(const AcGePoint3d& point);
    void setPointB(const AcGePoint3d& point);
    void setTrackPoint(const AcGePoint3d& point);
    void setTrackRotation(double angle);
    void setAnnotationPoint(const AcGePoint3d& point, int post);
    void resetAnnotationPoint(int post);
    int addLampChain(const AcGePoint3d& dragPoint, const AcGePoint3d& position);

    // Annotation geometry of post 0 (at A, annotated at C) and post 1 (at B, at D).
    AcGePoint3d annotationAnchorPoint(int post) const;
    AcGePoint3d annotationTextPoint(int post) const;
    double annotationTextWidth(int post) const;
    AcGeVector3d annotationTextOffset(int post) const;
    bool isABRightOfTrack() const;

    // State, post symbol, absent post.
    void setPostState(int post, int state);
    void setPostBlock(int post, const S_BLOCK_DESCRIPTOR& descriptor);
    void setPostMissing(int post, bool absent);
    void setMissingPost(int value);
    void stateChanges();

    // Property editing on a copy: tab 0 general, 1 + i post i, 3 + i chain i.
    void editProperties(int post);
    void editLampChain(int chain);
    // A new chain where the add grip was dropped, edited on a copy; always true.
    bool addLampChainAndEdit();

    // Grip edits of the current layout.
    void movePointA(const AcGeVector3d& offset);
    void movePointB(const AcGeVector3d& offset);
    void moveAnnotationPoint(const AcGeVector3d& offset, int post);
    void rotateTrack(double angle);
    void repositionChains(const AcGePoint3d& oldA, const AcGePoint3d& oldB, const AcGePoint3d& newA,
                          const AcGePoint3d& newB);

    // Chain positions for the end-point snap, A and B for the centre snap. Its int marker makes
    // it the pair's own operation, which the editor does not call.
    using AcDbEntity::subGetOsnapPoints;
    virtual Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode mode, int gsSelectionMark,
                                                const AcGePoint3d& pickPoint,
                                                const AcGePoint3d& lastPoint,
                                                const AcGeMatrix3d& viewXform,
                                                AcGePoint3dArray& snapPoints,
                                                AcDbIntArray& geomIds) const;

    // What the dialogs, the data exchange and the tests read and set.
    int inputStep() const { return m_inputStep; }
    void setInputStep(int step) { m_inputStep = step; }
    int missingPost() const { return m_missingPost; }
    int pairType() const { return m_pairType; }
    void setPairType(int type) { m_pairType = type; }
    AcGePoint3d ptA() const { return m_ptA; }
    AcGePoint3d ptB() const { return m_ptB; }
    AcGePoint3d ptC() const { return m_ptC; }
    AcGePoint3d ptD() const { return m_ptD; }
    AcGePoint3d postPoint(int post) const { return post == 0 ? m_ptA : m_ptB; }
    AcGePoint3d annotationPoint(int post) const { return post == 0 ? m_ptC : m_ptD; }
    AcGeVector3d trackVector() const { return m_trackVector; }
    double baseSize() const { return m_baseSize; }
    double annoHeight() const { return m_annoHeight; }
    bool followRotation() const { return m_followRotation; }
    void setFollowRotation(bool follow) { m_followRotation = follow; }
    bool modifiedFlag() const { return m_modified; }
    void setModifiedFlag(bool modified) { m_modified = modified; }
    Adesk::UInt32 externalId() const { return m_externalId; }
    void setExternalId(Adesk::UInt32 id) { m_externalId = id; }
    TrfcPostData& postData(int post) { return m_postData[index(post)]; }
    const TrfcPostData& postData(int post) const { return m_postData[index(post)]; }
    const CString& annotationText(int post) const { return m_postTexts[index(post)].text; }
    void setAnnotationText(int post, const CString& text);
    TrfcBlock* postBlock(int post) const { return m_postBlocks[index(post)].get(); }
    int chainCount() const { return static_cast<int>(m_chains.size()); }
    TrfcBlockChain* chainAt(int i) const;
    void removeChain(int i);
    const GripAppData* hotGrip() const { return m_hotGrip; }
    void setHotGrip(const GripAppData* grip) { m_hotGrip = grip; }
    void setAddPoints(const AcGePoint3d& add, const AcGePoint3d& drag) {
        m_addPoint = add;
        m_addDragPoint = drag;
    }

protected:
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entities) const override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus subGetGripPoints(AcDbGripDataPtrArray& grips, const double curViewUnitSize,
                                       const int gripSize, const AcGeVector3d& curViewDir,
                                       const int bitflags) const override;
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbVoidPtrArray& gripAppData,
                                          const AcGeVector3d& offset, const int bitflags) override;
    using AcDbEntity::subGetGripPoints;
    using AcDbEntity::subMoveGripPointsAt;

private:
    // The dialog on a copy opened on the tab; the copy comes back only on OK.
    void editOnCopy(int tab, bool addChain);
    // A post moved by the offset with its annotation point, undone when it would fall on the
    // other post.
    void movePost(int post, const AcGeVector3d& offset);
    void dragChainAlongSpan(const GripAppData& grip, const AcGeVector3d& offset);
    void dragChainTurn(const GripAppData& grip, const AcGeVector3d& offset);
    static size_t index(int post) { return post == 0 ? 0 : 1; }
    bool isMissing(int post) const { return m_missingPost == post + 1; }
    double radius() const { return m_baseSize / 2.0; }
    // The base-point diameter and the annotation height.
    void readDrawingSizes() override;
    // The post blocks of an older record, rebuilt from the post states.
    void rebuildPostBlocks();
    // The lines between the posts: the beam, or the console's arms and end bar.
    std::vector<std::pair<AcGePoint3d, AcGePoint3d>> spanLines() const;
    // The annotation's text entity of the post (the caller deletes it); the shown one stands
    // at the text point, turned with the track, in the annotation colour.
    AcDbText* newAnnotationText(int post, const AcGePoint3d& at, double rotation) const;
    AcDbText* shownAnnotationText(int post) const;
    void trackTurned();

    int m_inputStep = 0;
    int m_missingPost = 0;
    AcGePoint3d m_ptA, m_ptB, m_ptC, m_ptD;
    std::unique_ptr<TrfcBlock> m_postBlocks[2];
    TrfcPostData m_postData[2];
    TrfcPostText m_postTexts[2];
    int m_pairType = kTrfcPairPortal;
    AcGeVector3d m_trackVector = AcGeVector3d::kYAxis;
    bool m_followRotation = true;
    bool m_modified = true;
    Adesk::UInt32 m_externalId = 0;
    double m_baseSize = 0.0;
    double m_annoHeight = 0.0;
    std::vector<std::unique_ptr<TrfcBlockChain>> m_chains;
    const GripAppData* m_hotGrip = nullptr;
    AcGePoint3d m_addPoint, m_addDragPoint;
    Adesk::UInt32 m_versionRead = 0;
};

// The track line from one point to another: solid under dashed, colours by the grip draw type
// (0 from the entity's drawing), with an arrowhead at `to` when the arrow size is above 0. The
// traits stay as this leaves them.
void drawTrackLine(AcGiWorldDraw* draw, int type, const AcGePoint3d& from, const AcGePoint3d& to,
                   double arrowSize);

// The grip callbacks of post pairs.
AcDbGripOperations::ReturnValue postPairHotGrip(AcDbGripData* grip, const AcDbObjectId& entityId,
                                                int contextFlags);
void postPairGripOpStatus(AcDbGripData* grip, const AcDbObjectId& entityId,
                          AcDbGripOperations::GripStatus status);
bool postPairGripWorldDraw(AcDbGripData* grip, AcGiWorldDraw* draw, const AcDbObjectId& entityId,
                           AcDbGripOperations::DrawType type, AcGePoint3d* imageGripPoint,
                           double gripSize);
