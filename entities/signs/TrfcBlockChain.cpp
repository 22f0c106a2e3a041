// Block chains: the stacking rule kept by every operation, the moves that carry a main table's
// supplementary plates with it, the state change with its erase confirmation, and the record.
#include "TrfcBlockChain.h"

#include <cmath>
#include <cwchar>

#include "AppUtils.h"
#include "DocSettings.h"
#include "SettingsKeys.h"
#include "TrfcLamp.h"
#include "TrfcStateChangeData.h"
#include "TrfcTable.h"

// A chain owns blocks in two lists that grow from one base point: m_up along m_direction, m_down
// half a turn away from it. A block stands at the top point of the one before it in its list, so a
// change of height, order or angle is followed by placing the later blocks again, from the base
// outwards. Callers use one index that runs through m_up first and then m_down. Supplementary
// plates are kept in m_up below the block they belong to, by an index that moves within m_up and
// deletions recompute. The record holds the base, the direction and both lists inline, and reading
// rebuilds the blocks from their class names.
ACRX_DXF_DEFINE_MEMBERS_TEXT(TrfcBlockChain, AcDbEntity, 31, 125, 0, L"TrfcBlockChain",
                             trfcTypedBlockAppName(L"Traffic Block Chain Custom Entity").c_str());

namespace {
constexpr double kPi = 3.14159265358979323846;

// Angles count counter-clockwise from the Y axis: 0 gives (0, 1, 0) and pi/2 gives (-1, 0, 0).
// rotation() is the inverse.
AcGeVector3d directionOf(double rotation) {
    AcGeVector3d direction = AcGeVector3d::kYAxis;
    direction.rotateBy(rotation, AcGeVector3d::kZAxis);
    return direction;
}

// The answer for k is right only once block k - 1 has its final position, angle and height, so
// callers must go through a list in ascending order.
AcGePoint3d stackingPlace(const std::vector<TrfcBlock*>& list, size_t k,
                          const AcGePoint3d& position) {
    return k == 0 ? position : list[k - 1]->topPoint();
}

// An empty list ends where it starts, at the base point; this is also the place of the next block
// to be appended.
AcGePoint3d topOf(const std::vector<TrfcBlock*>& list, const AcGePoint3d& position) {
    return list.empty() ? position : list.back()->topPoint();
}

void destroy(std::vector<TrfcBlock*>& list) {
    for (TrfcBlock* block : list) delete block;
    list.clear();
}
}  // namespace

TrfcBlockChain::TrfcBlockChain() = default;

TrfcBlockChain::TrfcBlockChain(const AcGePoint3d& position, double rotation,
                               TRFC_BLOCK_CHAIN_TYPE type)
    : m_position(position), m_direction(directionOf(rotation)), m_type(type) {}

// The chain deletes its blocks, so a block that was appended must not be deleted by the caller or
// put into a second chain.
TrfcBlockChain::~TrfcBlockChain() {
    destroy(m_up);
    destroy(m_down);
}

int TrfcBlockChain::size() const {
    assertReadEnabled();
    return static_cast<int>(m_up.size() + m_down.size());
}

// Splits the common index into a list and a place in it. With 3 blocks up and 2 down, index 4
// gives m_down at place 1, and index 5 gives null. On null, *at is left untouched.
TrfcBlockChain::List* TrfcBlockChain::listOf(int index, size_t* at) {
    if (index < 0) return nullptr;
    const size_t i = static_cast<size_t>(index);
    if (i < m_up.size()) {
        *at = i;
        return &m_up;
    }
    if (i - m_up.size() < m_down.size()) {
        *at = i - m_up.size();
        return &m_down;
    }
    return nullptr;
}

// The block returned still belongs to the chain, and the pointer dies with deleteBlock, clear or a
// new read. An index out of range gives null.
TrfcBlock* TrfcBlockChain::getAt(int index) const {
    assertReadEnabled();
    size_t at = 0;
    List* list = const_cast<TrfcBlockChain*>(this)->listOf(index, &at);
    return list ? (*list)[at] : nullptr;
}

TrfcBlock* TrfcBlockChain::operator[](int index) const { return getAt(index); }

AcGePoint3d TrfcBlockChain::ptTop() const {
    assertReadEnabled();
    return topOf(m_up, m_position);
}

// The blocks of m_down are turned by half a turn, so the top point of the last one is the lowest
// point of the stack.
AcGePoint3d TrfcBlockChain::ptBottom() const {
    assertReadEnabled();
    return topOf(m_down, m_position);
}

AcGePoint3d TrfcBlockChain::position() const {
    assertReadEnabled();
    return m_position;
}

double TrfcBlockChain::rotation() const {
    assertReadEnabled();
    // A direction without length has no angle; angleTo would answer for it all the same.
    if (m_direction.isZeroLength()) return 0.0;
    // Measured about -Z, the angle from the direction back to Y equals the counter-clockwise turn
    // from Y to the direction: (-1, 0, 0) reads pi/2 and (1, 0, 0) reads 3*pi/2. The result lies
    // between 0 and 2*pi.
    return m_direction.angleTo(AcGeVector3d::kYAxis, -AcGeVector3d::kZAxis);
}

// Takes ownership only on eOk: a null block or one with a multi-line attribute is refused before
// the list changes, and the caller still has to delete it.
Acad::ErrorStatus TrfcBlockChain::append(List& list, TrfcBlock* block, double rotation) {
    if (block == nullptr) return Acad::eNullObjectPointer;
    if (block->hasMTextAttribute()) {
        acutPrintf(
            L"T\u00f6bbsoros attrib\u00fatumdefin\u00edci\u00f3t tartalmaz\u00f3 blokkot "
            L"nem lehet besz\u00farni!\n");
        return Acad::eNotApplicable;
    }
    // The place is taken before the push; afterwards topOf would answer with the new block's own
    // top.
    const AcGePoint3d place = topOf(list, m_position);
    resetBlockD(block);
    block->setPosition(place);
    block->setRotation(rotation);
    list.push_back(block);
    return Acad::eOk;
}

Acad::ErrorStatus TrfcBlockChain::appendBlockUpward(TrfcBlock* block) {
    assertWriteEnabled();
    return append(m_up, block, rotation());
}

// The extra half turn makes the block's up vector point away from the base on the other side, so
// the same top-point rule stacks this list too.
Acad::ErrorStatus TrfcBlockChain::appendBlockDownward(TrfcBlock* block) {
    assertWriteEnabled();
    return append(m_down, block, rotation() + kPi);
}

// Blocks before `from` are left alone and must already stand right, since block `from` is placed
// on the top of its predecessor. A `from` equal to the list size does nothing, which covers a
// change to the last block.
void TrfcBlockChain::restack(List& list, size_t from) {
    for (size_t k = from; k < list.size(); ++k)
        list[k]->setPosition(stackingPlace(list, k, m_position));
}

// Each block gets its place and its angle before the next one is looked at. Turning the blocks in
// a second pass would place block k + 1 on a top point that block k then leaves.
void TrfcBlockChain::restackTurned(List& list, double rotation) {
    for (size_t k = 0; k < list.size(); ++k) {
        list[k]->setPosition(stackingPlace(list, k, m_position));
        list[k]->setRotation(rotation);
    }
}

// A plain shift moves the top points by the same vector, so the blocks stay stacked without being
// placed again.
Acad::ErrorStatus TrfcBlockChain::offset(const AcGeVector3d& vector) {
    assertWriteEnabled();
    m_position += vector;
    for (TrfcBlock* block : m_up) block->offset(vector);
    for (TrfcBlock* block : m_down) block->offset(vector);
    return Acad::eOk;
}

Acad::ErrorStatus TrfcBlockChain::setPosition(const AcGePoint3d& point) {
    assertWriteEnabled();
    // The base must be stored first: restack reads it for the first block of both lists.
    m_position = point;
    restack(m_up, 0);
    restack(m_down, 0);
    return Acad::eOk;
}

// Adds to the angle each block has, so blocks that differ in angle keep their difference;
// setRotation gives a whole list one angle instead.
Acad::ErrorStatus TrfcBlockChain::rotateBy(double angle) {
    assertWriteEnabled();
    for (List* list : {&m_up, &m_down}) {
        for (size_t k = 0; k < list->size(); ++k) {
            (*list)[k]->setPosition(stackingPlace(*list, k, m_position));
            (*list)[k]->rotateBy(angle);
        }
    }
    m_direction.rotateBy(angle, AcGeVector3d::kZAxis);
    return Acad::eOk;
}

Acad::ErrorStatus TrfcBlockChain::setRotation(double rotation) {
    assertWriteEnabled();
    restackTurned(m_up, rotation);
    restackTurned(m_down, rotation + kPi);
    m_direction = directionOf(rotation);
    return Acad::eOk;
}

// Places both lists anew from the base, whatever their order or heights were. The moves and
// deleteBlock call it with the present base and rotation for just that effect.
Acad::ErrorStatus TrfcBlockChain::repos(const AcGePoint3d& point, double rotation) {
    assertWriteEnabled();
    m_position = point;
    m_direction = directionOf(rotation);
    restackTurned(m_up, rotation);
    restackTurned(m_down, rotation + kPi);
    return Acad::eOk;
}

Acad::ErrorStatus TrfcBlockChain::regen() {
    assertWriteEnabled();
    for (List* list : {&m_up, &m_down}) {
        for (size_t k = 0; k < list->size(); ++k) {
            const AcGePoint3d place = stackingPlace(*list, k, m_position);
            TrfcBlock* block = (*list)[k];
            // Typed blocks take the present document lengths here, which can change their height.
            // The next block reads its place after that, so a block growing from 600 to 900 pushes
            // its followers out by 300.
            if (TrfcTypedBlock::cast(block) != nullptr) resetBlockD(block);
            // Needed even where the place is unchanged: the move ends in the block's own regen,
            // which fits its attributes again.
            block->setPosition(place);
        }
    }
    return Acad::eOk;
}

// A chain of post tables takes the table lengths; any other chain type takes the lamp lengths.
// Blocks that are not typed are left as they are. The height may change, so the caller has to
// place the block and its followers afterwards.
Acad::ErrorStatus TrfcBlockChain::resetBlockD(TrfcBlock* block) {
    assertWriteEnabled();
    TrfcTypedBlock* typed = TrfcTypedBlock::cast(block);
    if (typed == nullptr) return Acad::eOk;
    const bool tables = m_type == kTrfcChainPostTables;
    typed->setScales(getDocLength(tables ? DOC_EXISTING_TABLE_D : DOC_EXISTING_LAMP_D, kUnitWcs),
                     getDocLength(tables ? DOC_PLANNED_TABLE_D : DOC_PLANNED_LAMP_D, kUnitWcs));
    typed->setType(typed->type());
    return Acad::eOk;
}

// The index is not checked and must lie within m_up. A block that is not a table counts as no
// plate.
bool TrfcBlockChain::isComplementary(size_t upIndex) const {
    const TrfcTable* table = TrfcTable::cast(m_up[upIndex]);
    return table != nullptr && table->isComplementary();
}

// Walks from the top down and remembers the last main table met, since a plate lies below its main
// table. With a plate at 0 and main tables at 1 and 2, the plate gets 1. Plates with no main table
// above them get kTrfcMainTable, the value that also switches a plate off.
Acad::ErrorStatus TrfcBlockChain::resetComplIndices() {
    assertWriteEnabled();
    Adesk::Int16 main = kTrfcMainTable;
    for (size_t i = m_up.size(); i-- > 0;) {
        TrfcTable* table = TrfcTable::cast(m_up[i]);
        if (table == nullptr) continue;
        if (table->complementaryIndex() < 0)
            main = static_cast<Adesk::Int16>(i);
        else
            table->setComplementaryIndex(main);
    }
    return Acad::eOk;
}

Acad::ErrorStatus TrfcBlockChain::setComplementary(int index, bool on) {
    assertWriteEnabled();
    // Plates exist in the upward list alone, so an index that falls into m_down is refused.
    if (index < 0 || static_cast<size_t>(index) >= m_up.size()) return Acad::eInvalidIndex;
    TrfcTable* table = TrfcTable::cast(m_up[static_cast<size_t>(index)]);
    if (table == nullptr) return Acad::eInvalidIndex;
    if (!on) {
        table->setComplementaryIndex(kTrfcMainTable);
        return Acad::eOk;
    }
    // A plate belongs to the first block above it that is not a plate: without one (the top
    // table, or only plates above it) there is nothing to belong to.
    size_t above = static_cast<size_t>(index) + 1;
    while (above < m_up.size() && isComplementary(above)) ++above;
    if (above >= m_up.size()) return Acad::eInvalidIndex;
    // A main table keeps its own index until the next move or deletion recomputes it.
    table->setComplementaryIndex(
        static_cast<Adesk::Int16>(table->isComplementary() ? above : static_cast<size_t>(index)));
    return Acad::eOk;
}

// In m_up, a main table takes the plates below it along and passes the whole group beneath; a
// plate changes places with its neighbour alone. In m_down, two neighbours are swapped. newIndex
// may be null and is written only on success.
Acad::ErrorStatus TrfcBlockChain::moveDnBlock(int index, int* newIndex) {
    assertWriteEnabled();
    if (index < 0) return Acad::eInvalidIndex;
    const int up = upSize();
    if (index < up) {
        const int i = index;
        if (i < 1) return Acad::eInvalidIndex;
        // k is the last block of the group to be passed and m the last one below that group. For a
        // plate the group is just the neighbour; for a main table both skip plates until they meet
        // a block that is none.
        int k = i - 1, m = i - 2;
        if (!isComplementary(static_cast<size_t>(i))) {
            while (k >= 0 && isComplementary(static_cast<size_t>(k))) --k;
            m = k - 1;
            while (m >= 0 && isComplementary(static_cast<size_t>(m))) --m;
        }
        // The group reaches the bottom already: the block cannot move down.
        if (k < 0) return Acad::eInvalidIndex;
        // Four runs are joined: what lies below both groups, the moving group k+1..i, the passed
        // group m+1..k, and the rest. For plate, main, plate, main with i = 3, k is 1 and m is -1,
        // giving the old order 2, 3, 0, 1.
        List order(m_up.begin(), m_up.begin() + (m + 1));
        order.insert(order.end(), m_up.begin() + (k + 1), m_up.begin() + (i + 1));
        order.insert(order.end(), m_up.begin() + (m + 1), m_up.begin() + (k + 1));
        order.insert(order.end(), m_up.begin() + (i + 1), m_up.end());
        m_up.swap(order);
        // The block drops by the size of the passed group, k - m. In the example above that is 3 -
        // 2 = 1.
        int n = i + m - k;
        if (n < 0) n = 0;
        if (n > up - 1) n = up - 1;
        repos(m_position, rotation());
        // The plates' indices still name places in the old order until this call.
        resetComplIndices();
        if (newIndex) *newIndex = n;
        return Acad::eOk;
    }
    const size_t j = static_cast<size_t>(index - up);
    if (j + 1 >= m_down.size()) return Acad::eInvalidIndex;
    TrfcBlock* upper = m_down[j];
    TrfcBlock* lower = m_down[j + 1];
    // The lower block must move first, because the upper one is then set on its new top. Blocks
    // further out stay put: the two heights add up to the same length in either order.
    lower->setPosition(upper->position());
    upper->setPosition(lower->topPoint());
    m_down[j] = lower;
    m_down[j + 1] = upper;
    if (newIndex) *newIndex = index + 1;
    return Acad::eOk;
}

Acad::ErrorStatus TrfcBlockChain::moveUpBlock(int index, int* newIndex) {
    assertWriteEnabled();
    if (index < 0) return Acad::eInvalidIndex;
    const int up = upSize();
    // An index equal to `up` is the first block of m_down. It comes in here too and is refused by
    // the next test, so no block crosses the base point.
    if (index <= up) {
        const int i = index;
        if (i + 1 >= up) return Acad::eInvalidIndex;
        // The moving group is k+1..i, and h is the main block of the group above, whose plates lie
        // between i and h. For a plate, both stay at the direct neighbours.
        int k = i - 1, h = i + 1;
        if (!isComplementary(static_cast<size_t>(i))) {
            while (k >= 0 && isComplementary(static_cast<size_t>(k))) --k;
            while (h < up && isComplementary(static_cast<size_t>(h))) ++h;
        }
        // When nothing but plates lie above, h runs past the end and the group moves above them
        // all.
        const int last = h < up ? h : up - 1;
        List order(m_up.begin(), m_up.begin() + (k + 1));
        order.insert(order.end(), m_up.begin() + (i + 1), m_up.begin() + (last + 1));
        order.insert(order.end(), m_up.begin() + (k + 1), m_up.begin() + (i + 1));
        order.insert(order.end(), m_up.begin() + (last + 1), m_up.end());
        m_up.swap(order);
        repos(m_position, rotation());
        resetComplIndices();
        // The block was the top of its group and the group now ends at `last`. For plate, main,
        // plate, main with i = 1, last is 3 and the new order is 2, 3, 0, 1.
        if (newIndex) *newIndex = last;
        return Acad::eOk;
    }
    int unused = 0;
    // Moving a block of m_down up is the same swap as moving its predecessor down. The index
    // reported there is the predecessor's, so it is dropped and this block's own is given.
    const Acad::ErrorStatus es = moveDnBlock(index - 1, &unused);
    if (es == Acad::eOk && newIndex) *newIndex = index - 1;
    return es;
}

Acad::ErrorStatus TrfcBlockChain::deleteBlock(int index) {
    assertWriteEnabled();
    size_t at = 0;
    List* list = listOf(index, &at);
    if (list == nullptr) return Acad::eInvalidIndex;
    delete (*list)[at];
    list->erase(list->begin() + static_cast<std::ptrdiff_t>(at));
    // Closes the gap the block left; its followers may stand anywhere along the stack after this.
    repos(m_position, rotation());
    // Plates of a deleted main table pass to the next main table above.
    resetComplIndices();
    return Acad::eOk;
}

Acad::ErrorStatus TrfcBlockChain::setBlockType(int index, TRFC_BLOCK_TYPE type) {
    assertWriteEnabled();
    size_t at = 0;
    List* list = listOf(index, &at);
    if (list == nullptr) return Acad::eInvalidIndex;
    if (TrfcTypedBlock* typed = TrfcTypedBlock::cast((*list)[at])) {
        typed->setType(type);
        // The block's own place does not depend on its height, so only the blocks after it are
        // placed again.
        restack(*list, at + 1);
    }
    return Acad::eOk;
}

Acad::ErrorStatus TrfcBlockChain::setBlockUniqueScale(int index, double factor) {
    assertWriteEnabled();
    size_t at = 0;
    List* list = listOf(index, &at);
    if (list == nullptr) return Acad::eInvalidIndex;
    if (TrfcTypedBlock* typed = TrfcTypedBlock::cast((*list)[at])) {
        typed->setUniqueScaleFactor(factor);
        restack(*list, at + 1);
    }
    return Acad::eOk;
}

// The type is looked at once per block, so a planned block made existing is not also removed in
// the same run. Blocks to be deleted are gathered and go last, since deleting inside the loops
// would shift the indices and list places in use.
Acad::ErrorStatus TrfcBlockChain::stateChanges() {
    assertWriteEnabled();
    const TrfcStateChangeData& options = stateChangeOptions();
    std::vector<int> marked;
    for (List* list : {&m_up, &m_down}) {
        const int base = list == &m_up ? 0 : upSize();
        for (size_t k = 0; k < list->size(); ++k) {
            TrfcTypedBlock* typed = TrfcTypedBlock::cast((*list)[k]);
            if (typed == nullptr) continue;
            const int index = base + static_cast<int>(k);
            switch (typed->type()) {
                case kTrfcBlockPlanned:
                    if (options.tablePlannedToExisting) setBlockType(index, kTrfcBlockExisting);
                    break;
                case kTrfcBlockExisting:
                    // With both options set, the second call decides and the block ends up
                    // covered.
                    if (options.tableExistingToRemoved) setBlockType(index, kTrfcBlockEliminate);
                    if (options.tableExistingToCovered) setBlockType(index, kTrfcBlockCovered);
                    break;
                case kTrfcBlockCovered:
                    if (options.tableCoveredToExisting) setBlockType(index, kTrfcBlockExisting);
                    break;
                case kTrfcBlockEliminate:
                    if (!options.tableRemovedToDeleted) break;
                    if (!options.confirmDelete) {
                        marked.push_back(index);
                        break;
                    }
                    if (confirmErase(
                            typed,
                            L"Biztosan t\u00f6r\u00f6lni akarja a kiemelt t\u00e1bl\u00e1t?"))
                        marked.push_back(index);
                    break;
            }
            restack(*list, k + 1);
        }
    }
    int deleted = 0;
    // The marked indices ascend, as m_up is gone through before m_down, so each deletion shifts
    // the later ones by one. Marked 1 and 4 are deleted as 1 and 3.
    for (int index : marked) deleteBlock(index - deleted++);
    return Acad::eOk;
}

Acad::ErrorStatus TrfcBlockChain::clear() {
    assertWriteEnabled();
    destroy(m_up);
    destroy(m_down);
    return Acad::eOk;
}

// Going upwards, the library paths of the main tables must not rise in wcscmp order; equal paths
// are in order. From the base up, "b" then "a" passes and "a" then "b" fails. An empty or
// single-table chain passes.
Acad::ErrorStatus TrfcBlockChain::checkTableOrder(bool* inOrder) const {
    assertReadEnabled();
    bool result = true;
    CString previous;
    for (const TrfcBlock* block : m_up) {
        const TrfcTable* table = TrfcTable::cast(block);
        if (table == nullptr || table->isComplementary()) continue;
        const CString& path = table->descriptor().libraryPath;
        // An empty path puts no demand on the table after it, just as for the first table.
        if (!previous.IsEmpty() && wcscmp(path.GetString(), previous.GetString()) > 0)
            result = false;
        previous = path;
    }
    if (inOrder) *inOrder = result;
    return Acad::eOk;
}

Adesk::Boolean TrfcBlockChain::subWorldDraw(AcGiWorldDraw* draw) {
    assertReadEnabled();
    for (TrfcBlock* block : m_down) block->worldDraw(draw);
    for (TrfcBlock* block : m_up) block->worldDraw(draw);
    return Adesk::kTrue;
}

// A block that fails does not stop the others: the pieces of the rest are still added, and the
// first failure is returned. A caller may thus get an error together with a filled array.
Acad::ErrorStatus TrfcBlockChain::subExplode(AcDbVoidPtrArray& entities) const {
    assertReadEnabled();
    Acad::ErrorStatus first = Acad::eOk;
    for (const auto* list : {&m_up, &m_down})
        for (const TrfcBlock* block : *list) {
            const Acad::ErrorStatus es = block->explode(entities);
            if (first == Acad::eOk) first = es;
        }
    return first;
}

// Takes only a new base point and a new angle from the matrix. A scaling by 2 moves the base
// accordingly but leaves the sizes of the blocks as they are.
Acad::ErrorStatus TrfcBlockChain::subTransformBy(const AcGeMatrix3d& xform) {
    assertWriteEnabled();
    AcGeVector3d direction = m_direction;
    direction.transformBy(xform);
    AcGePoint3d position = m_position;
    position.transformBy(xform);
    // A matrix that flattens the direction leaves no angle to take: the stack keeps its turn.
    double turn = rotation();
    if (!direction.isZeroLength())
        turn = direction.angleTo(AcGeVector3d::kYAxis, -AcGeVector3d::kZAxis);
    repos(position, turn);
    return Acad::eOk;
}

// Blocks that give no extents are passed over. If none gives any, as in an empty chain, the answer
// is eInvalidExtents and the caller's extents stay untouched.
Acad::ErrorStatus TrfcBlockChain::subGetGeomExtents(AcDbExtents& extents) const {
    assertReadEnabled();
    AcDbExtents all;
    bool any = false;
    for (const List* list : {&m_up, &m_down}) {
        for (const TrfcBlock* block : *list) {
            AcDbExtents own;
            if (block->getGeomExtents(own) != Acad::eOk) continue;
            all.addExt(own);
            any = true;
        }
    }
    if (!any) return Acad::eInvalidExtents;
    extents = all;
    return Acad::eOk;
}

// The record.

TrfcBlock* TrfcBlockChain::dwgInBlock(AcDbDwgFiler* filer) { return dwgInBlock(filer, nullptr); }

// Creates the block by its filed class name and lets it read its own fields. The caller owns the
// result; on null, nothing is left to delete and the status, if asked for, tells why.
TrfcBlock* TrfcBlockChain::dwgInBlock(AcDbDwgFiler* filer, Acad::ErrorStatus* status) {
    Acad::ErrorStatus ignored = Acad::eOk;
    Acad::ErrorStatus& es = status ? *status : ignored;
    AcString name;
    es = filer->readString(name);
    if (es != Acad::eOk) return nullptr;
    TrfcBlock* block = nullptr;
    const ACHAR* text = name.kACharPtr();
    if (wcscmp(text, TrfcBlock::desc()->name()) == 0)
        block = new TrfcBlock();
    else if (wcscmp(text, TrfcTypedBlock::desc()->name()) == 0)
        block = new TrfcTypedBlock();
    else if (wcscmp(text, TrfcTable::desc()->name()) == 0)
        block = new TrfcTable();
    else if (wcscmp(text, TrfcLamp::desc()->name()) == 0)
        block = new TrfcLamp();
    if (block == nullptr) {
        // Only the four classes above are known by exact name. A class derived from them needs its
        // own branch before a chain that holds it can be read back.
        es = Acad::eUnknownClass;
        return nullptr;
    }
    es = block->dwgInFields(filer);
    if (es == Acad::eOk) es = filer->filerStatus();
    if (es != Acad::eOk) {
        delete block;
        return nullptr;
    }
    return block;
}

void TrfcBlockChain::writeList(const List& list, AcDbDwgFiler* filer) const {
    trfcWriteCount(filer, AcDbFilerItem::kInt16, list.size());
    for (const TrfcBlock* block : list) {
        // The name is that of the object's actual class, not of TrfcBlock; dwgInBlock picks the
        // constructor by it.
        filer->writeString(block->isA()->name());
        block->dwgOutFields(filer);
    }
}

// Appends to the list without emptying it first. On failure the blocks read so far stay in it and
// belong to the chain.
Acad::ErrorStatus TrfcBlockChain::readList(List& list, AcDbDwgFiler* filer) {
    // A filed block is its class name and at least its own version word.
    Adesk::UInt32 count = 0;
    const Acad::ErrorStatus es = trfcReadCount(filer, AcDbFilerItem::kInt16, 2, &count);
    if (es != Acad::eOk) return es;
    for (Adesk::UInt32 i = 0; i < count; ++i) {
        Acad::ErrorStatus blockStatus = Acad::eOk;
        TrfcBlock* block = dwgInBlock(filer, &blockStatus);
        // An entry that does not read leaves the rest of the record unreadable.
        if (block == nullptr) return blockStatus != Acad::eOk ? blockStatus : Acad::eUnknownClass;
        list.push_back(block);
    }
    return filer->filerStatus();
}

const TrfcRecordPart<TrfcBlockChain>& TrfcBlockChain::recordPart() {
    using C = TrfcBlockChain;
    static const TrfcRecordField<C> fields[] = {
        {L"chain type", AcDbFilerItem::kUInt16, 1,
         [](const C& c, AcDbDwgFiler* f) { f->writeUInt16(static_cast<Adesk::UInt16>(c.m_type)); },
         [](C& c, AcDbDwgFiler* f) {
             Adesk::UInt16 type = 0;
             const Acad::ErrorStatus es = f->readUInt16(&type);
             if (es == Acad::eOk) c.m_type = static_cast<TRFC_BLOCK_CHAIN_TYPE>(type);
             return es;
         },
         nullptr},
        trfcMember<&C::m_position>(L"position", 1),
        trfcMember<&C::m_direction>(L"direction", 1),
        // Reading replaces both lists: the blocks held before go first.
        {L"up list: count, then each block's class name and record", AcDbFilerItem::kInt16, 1,
         [](const C& c, AcDbDwgFiler* f) { c.writeList(c.m_up, f); },
         [](C& c, AcDbDwgFiler* f) {
             destroy(c.m_up);
             // The down list's reader only appends, so the old blocks must go here. The down field
             // therefore has to stay after the up field, or this would delete the blocks just
             // read.
             destroy(c.m_down);
             return c.readList(c.m_up, f);
         },
         nullptr},
        {L"down list: count, then each block's class name and record", AcDbFilerItem::kInt16, 1,
         [](const C& c, AcDbDwgFiler* f) { c.writeList(c.m_down, f); },
         [](C& c, AcDbDwgFiler* f) { return c.readList(c.m_down, f); }, nullptr},
    };
    static const TrfcRecordPart<C> part = trfcRecordPart(L"TrfcBlockChain", fields);
    return part;
}

// The entity's own data comes first and dwgInFields reads it first; the two must keep the same
// order.
Acad::ErrorStatus TrfcBlockChain::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    const Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    return trfcWritePart(recordPart(), *this, filer);
}

Acad::ErrorStatus TrfcBlockChain::dwgInFields(AcDbDwgFiler* filer) {
    assertWriteEnabled();
    const Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    return trfcReadPart(recordPart(), *this, filer);
}

void trfcWriteChains(const TrfcChainList& chains, AcDbDwgFiler* filer) {
    trfcWriteCount(filer, AcDbFilerItem::kInt16, chains.size());
    for (const auto& chain : chains) chain->dwgOutFields(filer);
}

// Replaces the list's contents, even when the count cannot be read. A chain that fails is dropped
// with its blocks, while those read before it stay in the list, so callers must look at the
// status.
Acad::ErrorStatus trfcReadChains(TrfcChainList& chains, AcDbDwgFiler* filer) {
    // A chain's record takes at least its host part and its version word.
    constexpr size_t kItemsPerChain = 2;
    chains.clear();
    Adesk::UInt32 count = 0;
    const Acad::ErrorStatus es =
        trfcReadCount(filer, AcDbFilerItem::kInt16, kItemsPerChain, &count);
    if (es != Acad::eOk) return es;
    for (Adesk::UInt32 i = 0; i < count; ++i) {
        auto chain = std::make_unique<TrfcBlockChain>();
        const Acad::ErrorStatus chainStatus = chain->dwgInFields(filer);
        if (chainStatus != Acad::eOk) return chainStatus;
        chains.push_back(std::move(chain));
    }
    return filer->filerStatus();
}
