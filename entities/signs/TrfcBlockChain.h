// A block chain: library blocks stacked at one point along one direction, sign tables in the up
// list and lamps hanging in the down list. Posts and post pairs own, file and draw their chains;
// a chain is never in the drawing by itself.
#pragma once
#include <memory>
#include <vector>

#include "RecordFields.h"
#include "TrfcTypedBlock.h"

// The kind of a chain, which picks the sizes of its typed blocks; held in 32 bits, filed as an
// unsigned 16-bit item.
enum TRFC_BLOCK_CHAIN_TYPE : Adesk::Int32 {
    kTrfcChainPostTables = 0,  // table sizes
    kTrfcChainPostPair = 1,    // lamp sizes
    kTrfcChainPostLamps = 2,   // lamp sizes
};

class TrfcBlockChain : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(TrfcBlockChain);
    TrfcBlockChain();
    TrfcBlockChain(const AcGePoint3d& position, double rotation, TRFC_BLOCK_CHAIN_TYPE type);
    ~TrfcBlockChain() override;
    TrfcBlockChain(const TrfcBlockChain&) = delete;
    TrfcBlockChain& operator=(const TrfcBlockChain&) = delete;

    Adesk::Boolean subWorldDraw(AcGiWorldDraw* draw) override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

    // The chain's part behind the host entity part.
    static const TrfcRecordPart<TrfcBlockChain>& recordPart();

    // One filed block (class name, then its record); a new block the caller owns, or null for a
    // class name that is none of the four block classes or a record that does not read. The
    // status, when asked for, says which.
    virtual TrfcBlock* dwgInBlock(AcDbDwgFiler* filer);
    TrfcBlock* dwgInBlock(AcDbDwgFiler* filer, Acad::ErrorStatus* status);
    // The chain owns the block from a successful append on. A block with a multi-line attribute
    // is refused (eNotApplicable, 2) and stays with the caller.
    virtual Acad::ErrorStatus appendBlockUpward(TrfcBlock* block);
    virtual Acad::ErrorStatus appendBlockDownward(TrfcBlock* block);
    // Chain indices count the up list first, then the down list.
    virtual int size() const;
    // Null for an index outside the chain.
    virtual TrfcBlock* getAt(int index) const;
    virtual TrfcBlock* operator[](int index) const;
    virtual AcGePoint3d ptTop() const;
    virtual AcGePoint3d ptBottom() const;
    virtual AcGePoint3d position() const;
    // Counter-clockwise from +Y to the direction about +Z, in [0, 2pi).
    virtual double rotation() const;
    virtual Acad::ErrorStatus offset(const AcGeVector3d& vector);
    virtual Acad::ErrorStatus setPosition(const AcGePoint3d& point);
    virtual Acad::ErrorStatus rotateBy(double angle);
    virtual Acad::ErrorStatus setRotation(double rotation);
    virtual Acad::ErrorStatus repos(const AcGePoint3d& point, double rotation);
    virtual Acad::ErrorStatus regen();
    // A typed block takes the sizes of the chain's type and its state again; other blocks keep
    // their scale.
    virtual Acad::ErrorStatus resetBlockD(TrfcBlock* block);
    virtual Acad::ErrorStatus resetComplIndices();
    // eInvalidIndex (24) for a block that cannot move that way or an index outside the chain;
    // *newIndex is written on success only.
    virtual Acad::ErrorStatus moveDnBlock(int index, int* newIndex);
    virtual Acad::ErrorStatus moveUpBlock(int index, int* newIndex);
    // eInvalidIndex for an index outside the chain.
    virtual Acad::ErrorStatus deleteBlock(int index);
    virtual Acad::ErrorStatus setBlockType(int index, TRFC_BLOCK_TYPE type);
    // Asks before each deletion when the options say so; deletes after the pass.
    virtual Acad::ErrorStatus stateChanges();
    virtual Acad::ErrorStatus setBlockUniqueScale(int index, double factor);
    virtual Acad::ErrorStatus setComplementary(int index, bool on);
    virtual Acad::ErrorStatus clear();
    // Whether the library paths of the main tables do not grow from the bottom up.
    virtual Acad::ErrorStatus checkTableOrder(bool* inOrder) const;

    TRFC_BLOCK_CHAIN_TYPE chainType() const { return m_type; }
    AcGeVector3d direction() const { return m_direction; }
    int upSize() const { return static_cast<int>(m_up.size()); }
    int downSize() const { return static_cast<int>(m_down.size()); }

protected:
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entities) const override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;

private:
    typedef std::vector<TrfcBlock*> List;
    // Blocks from `from` on stand at their stacking places; rotations unchanged.
    void restack(List& list, size_t from);
    // Every block to its stacking place with the list's rotation (the up list r, the down r+pi).
    void restackTurned(List& list, double rotation);
    Acad::ErrorStatus append(List& list, TrfcBlock* block, double rotation);
    // The list and the index within it, or null.
    List* listOf(int index, size_t* at);
    bool isComplementary(size_t upIndex) const;
    Acad::ErrorStatus readList(List& list, AcDbDwgFiler* filer);
    void writeList(const List& list, AcDbDwgFiler* filer) const;

    AcGePoint3d m_position;
    AcGeVector3d m_direction = AcGeVector3d::kYAxis;
    TRFC_BLOCK_CHAIN_TYPE m_type = kTrfcChainPostTables;
    List m_up;
    List m_down;
};

// The chains an owner hangs on itself, filed as an Int16 count and each chain's record.
typedef std::vector<std::unique_ptr<TrfcBlockChain>> TrfcChainList;
void trfcWriteChains(const TrfcChainList& chains, AcDbDwgFiler* filer);
// Replaces the list with the filed chains; stops at the first chain that does not read.
Acad::ErrorStatus trfcReadChains(TrfcChainList& chains, AcDbDwgFiler* filer);
