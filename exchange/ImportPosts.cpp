// The first phase of the import: sign posts and post pairs from MORVANE_OBJ with their posts,
// tables and lamps in chains, texts, attributes and the layouts of their other scales.
#include <map>
#include <memory>

#include "DatabaseImport.h"
#include "DocSettings.h"
#include "ImportReaders.h"
#include "SettingsKeys.h"
#include "TrfcLamp.h"
#include "TrfcPost.h"
#include "TrfcPostPair.h"
#include "TrfcTable.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr const wchar_t* kUnknownMaterial = L"Ismeretlen";

// A template because the object rows arrive as a CRecordset and the dependent rows as an
// ImportRow. The result lies in the plane z = 0.
template <class Row>
AcGePoint3d rowPoint(Row& row, const wchar_t* x, const wchar_t* y) {
    return AcGePoint3d(importReal(row, x), importReal(row, y), 0.0);
}

// The comparison is exact, so an empty text or "Igen" counts as no.
bool yes(const CString& text) { return text == L"igen"; }

// The list holds both capitalisations because the comparison is case sensitive and an accepted
// text is kept as it was written. An empty text becomes the unknown material.
CString importMaterial(const CString& text) {
    static const wchar_t* const known[] = {L"Ac\u00e9l", L"Alum\u00ednium", L"ac\u00e9l",
                                           L"alum\u00ednium"};
    for (const wchar_t* k : known)
        if (text == k) return text;
    return kUnknownMaterial;
}

// One scale record per MORVANE_OBJ_SCALE row in the layout of the entity's own record; a
// later row of the same scale replaces the earlier one.
TrfcScalable::Snapshots readSnapshots(ImportRun& run, int objId, bool post) {
    TrfcScalable::Snapshots snapshots;
    for (const ImportRow& rs : run.dependentRows(kScaleRows, objId)) {
        const int scale = importInt(rs, L"LEPTEK");
        // The scale is the key of the record; a row outside the range is skipped and the object's
        // other scales are still read.
        if (scale < 1 || scale > kTrfcMaxSnapshotScale) continue;
        // The filer serves as a record in memory. It takes bare values without names, so the
        // number, types and order of the writes below are the format and must change together with
        // the entity's reading of it.
        auto filer = std::make_unique<AcDbDeepCloneFiler>();
        filer->writeUInt32(kTrfcRecordVersion);
        filer->writePoint3d(rowPoint(rs, L"AX", L"AY"));
        filer->writePoint3d(rowPoint(rs, L"BX", L"BY"));
        if (post) {
            filer->writePoint3d(rowPoint(rs, L"CX", L"CY"));
            filer->writePoint3d(rowPoint(rs, L"DX", L"DY"));
            filer->writePoint3d(rowPoint(rs, L"E0X", L"E0Y"));
            filer->writeVector3d(AcGeVector3d(importReal(rs, L"VECX"), importReal(rs, L"VECY"), 0));
            filer->writeDouble(importAngle(rs, L"UTIRANY"));
            filer->writeDouble(importAngle(rs, L"SZOG"));
            // Only "nem" gives false; an empty or unknown text counts as true, the reverse of
            // yes().
            filer->writeBool(importText(rs, L"TORT") != L"nem");
        } else {
            filer->writePoint3d(rowPoint(rs, L"E0X", L"E0Y"));
            filer->writePoint3d(rowPoint(rs, L"E1X", L"E1Y"));
        }
        snapshots[scale] = std::move(filer);
    }
    return snapshots;
}

// The TABLA rows of the object into its chains. A pair's chains open on the first row of each
// group in the order of the groups, a post's lamp chains on the first lamp row of each group;
// a post's tables all go to its table chain. So a gap in the numbers loses nothing and no row
// reaches a chain that does not exist.
void importBlocks(ImportRun& run, int objId, TrfcPost* post, TrfcPostPair* pair) {
    std::map<int, int> chains;  // group number to chain index
    for (const ImportRow& rs : run.dependentRows(kBlockRows, objId)) {
        const CString kind = importText(rs, L"TIPUS");
        const bool table = kind == L"t\u00e1bla", lamp = kind == L"l\u00e1mpa";
        const int group = importInt(rs, L"CSOPORT");
        // Lamps are turned half a turn from the stored angle: ELFORG 0 gives a lamp row the
        // rotation pi and a table row 0.
        const double rotation = importAngle(rs, L"ELFORG") + (lamp ? kPi : 0.0);
        TrfcBlockChain* chain = nullptr;
        // For a pair, tables and lamps of one group share a chain, so the group alone is the key.
        // For a post only lamp rows are looked up by group.
        if (pair != nullptr || lamp) {
            const auto known = chains.find(group);
            if (known != chains.end()) {
                chain = pair ? pair->chainAt(known->second) : post->lampChainAt(known->second);
            } else {
                const AcGePoint3d p = rowPoint(rs, L"PX", L"PY");
                // The second point of a pair's chain lies one unit from P along the turned Y axis:
                // rotation 0 gives P + (0, 1), and pi, a lamp with ELFORG 0, gives P + (0, -1).
                AcGeVector3d up = AcGeVector3d::kYAxis;
                up.rotateBy(rotation, AcGeVector3d::kZAxis);
                const int index = pair ? pair->addLampChain(p + up, p) : post->addLampChain(p);
                // The index comes from the add call, not from the group number, so groups 2 and 5
                // need no chains for 0, 1, 3 and 4.
                chains[group] = index;
                chain = pair ? pair->chainAt(index) : post->lampChainAt(index);
                // The row that opens the chain sets its rotation; later rows of the group do not
                // change it.
                if (chain != nullptr) chain->setRotation(rotation);
            }
        } else {
            chain = &post->tableChain();
        }
        // A row of neither kind is dropped only here, so in a pair it may already have opened its
        // group's chain.
        if (chain == nullptr || (!table && !lamp)) continue;
        const TRFC_BLOCK_TYPE state =
            static_cast<TRFC_BLOCK_TYPE>(importState(importText(rs, L"KIHELY_TIP"), true));
        const int id = importInt(rs, L"ID");
        const double uniqueScale = importReal(rs, L"LEPTEK");
        std::unique_ptr<TrfcTypedBlock> block;
        if (table) {
            auto sign = std::make_unique<TrfcTable>(
                importBlock(run, APP_TABLES_BASE_PATH, importLibraryPath(rs)));
            // The stored number is one above the index: 5 sets index 4, while 0 or less sets none.
            // The limit keeps the cast inside 16 bits, so 40000 becomes 32767.
            const int complementary = importInt(rs, L"KIEG_SORSZAM");
            if (complementary > 0)
                sign->setComplementaryIndex(
                    static_cast<Adesk::Int16>(std::min(complementary - 1, 32767)));
            block = std::move(sign);
        } else {
            block = std::make_unique<TrfcLamp>(
                importBlock(run, APP_LAMPS_BASE_PATH, importLibraryPath(rs)));
        }
        // State, annotation and own scale are set before the append, so the chain receives a
        // finished block.
        block->setType(state);
        ReadTableAnno(run, *block, id);
        block->setUniqueScaleFactor(uniqueScale);
        // Tables are stacked upward and lamps downward, in the order of the rows. The chain owns
        // the block only after eOk; otherwise the unique_ptr still holds it and deletes it.
        const Acad::ErrorStatus es =
            table ? chain->appendBlockUpward(block.get()) : chain->appendBlockDownward(block.get());
        // A refused block (a multi-line attribute) is not added; the chain said why.
        if (es == Acad::eOk) block.release();
    }
}

// Refills a post from its MORVANE_OBJ row and the rows that depend on it. The chains it already
// has are emptied first, because importBlocks only adds; without that, old tables and lamps would
// stay beside the imported ones. Lamp chains go from the last to the first, so the remaining
// indexes stay valid.
void buildPost(ImportRun& run, CRecordset& row, int objId, TrfcPost& post) {
    post.tableChain().clear();
    while (post.lampChainCount() > 0) post.removeLampChain(post.lampChainCount() - 1);
    post.setInsertionPoint(rowPoint(row, L"AX", L"AY"));
    post.setRotationPoint(rowPoint(row, L"BX", L"BY"));
    post.setBendPoint(rowPoint(row, L"CX", L"CY"));
    post.setTablesPoint(rowPoint(row, L"DX", L"DY"), false);
    post.setFollowRotation(yes(importText(row, L"FORG_KOVET")));
    // With several rows the last one decides block, state, material and length; with none the post
    // keeps what it had.
    for (const ImportRow& rs : run.dependentRows(kPostRowsOfPost, objId)) {
        post.setPostBlock(importBlock(run, APP_POSTS_BASE_PATH, importLibraryPath(rs)));
        post.setState(importState(importText(rs, L"KIHELY_TIP"), false));
        post.postData().material = importMaterial(importText(rs, L"ANYAG"));
        post.postData().length = importReal(rs, L"HOSSZ");
        // Annotations and attributes hang on the id of the post's own row, not on objId.
        const int postRowId = importInt(rs, L"ID");
        ReadPostAnno(run, post, postRowId);
        ReadPostAttributes(run, post, postRowId);
    }
    importBlocks(run, objId, &post, nullptr);
    post.setInputStep(kTrfcPostStepPlaced);
    post.setExternalId(importExternalId(row, L"KULSO_ID"));
}

// The counterpart of buildPost for two posts. All chains are removed first, as importBlocks opens
// one for each group it meets and adds to those already there.
void buildPair(ImportRun& run, CRecordset& row, int objId, int pairType, TrfcPostPair& pair) {
    while (pair.chainCount() > 0) pair.removeChain(pair.chainCount() - 1);
    pair.setPointA(rowPoint(row, L"AX", L"AY"));
    pair.setPointB(rowPoint(row, L"BX", L"BY"));
    pair.setTrackRotation(importAngle(row, L"UTIRANY"));
    pair.setFollowRotation(yes(importText(row, L"FORG_KOVET")));
    int missing = 0;
    for (const ImportRow& rs : run.dependentRows(kPostRowsOfPair, objId)) {
        const int number = importInt(rs, L"OSZLOP_SZAM");
        // Checked before the number is used as an index, since only posts 0 and 1 exist. The row
        // is reported and skipped, and the rest of the pair is still built.
        if (number != 1 && number != 2) {
            acutPrintf(L"A(z) %d. objektum %d. oszlopa nem l\u00e9tezik, kimarad.\n", objId,
                       number);
            continue;
        }
        const int i = number - 1;
        if (missing == 0)
            missing = i == 0 ? 2 : 1;
        else if (missing == 2 && i == 1)
            missing = 0;
        pair.setPostBlock(i, importBlock(run, APP_POSTS_BASE_PATH, importLibraryPath(rs)));
        pair.setPostState(i, importState(importText(rs, L"KIHELY_TIP"), false));
        pair.postData(i).material = importMaterial(importText(rs, L"ANYAG"));
        pair.postData(i).length = importReal(rs, L"HOSSZ");
        const int postRowId = importInt(rs, L"ID");
        ReadPostPairAnno(run, pair, i, postRowId);
        ReadPostPairAttributes(run, pair, i, postRowId);
    }
    pair.setMissingPost(missing);
    // The absent post still gets a block, a state and data, so nothing it held before the import
    // remains: missing 2 fills index 1 with the default block of the document settings, unknown
    // material and length 0.
    if (missing != 0) {
        const int absent = missing - 1;
        pair.setPostBlock(
            absent, importBlock(run, APP_POSTS_BASE_PATH, getDocString(DOC_POST_DEFAULT_DWG)));
        pair.setPostState(absent, kTrfcPostExisting);
        pair.postData(absent).material = kUnknownMaterial;
        pair.postData(absent).length = 0.0;
        // The database has no annotation row for it: beside its post, not at the origin.
        pair.resetAnnotationPoint(absent);
    }
    pair.setPairType(pairType);
    importBlocks(run, objId, nullptr, &pair);
    pair.setExternalId(importExternalId(row, L"KULSO_ID"));
}
}  // namespace

// Each row goes through three callbacks of importObject: one creates an entity of the right class,
// one builds it from the rows, and one hands the scale records to the target. A row of an unknown
// kind returns before any of them.
bool importPostsAndPairs(ImportRun& run) {
    return run.runPhase(0, L"MORVANE_OBJ", L"AX", L"AY", [&run](CRecordset& row) {
        const CString kind = importText(row, L"OBJ_TIP");
        int pairType = -1;
        if (kind == L"port\u00e1l")
            pairType = kTrfcPairPortal;
        else if (kind == L"nagy beny\u00fal\u00e1s\u00fa")
            pairType = kTrfcPairLongReach;
        else if (kind == L"konzol")
            pairType = kTrfcPairConsole;
        else if (kind != L"oszlop")
            return;  // builds nothing
        // The -1 set above survives only for "oszlop", so a negative type stands for a single
        // post; the pair constants must therefore not be negative.
        const bool post = pairType < 0;
        const int objId = importInt(row, L"ID");
        // Declared outside the callbacks because the building one fills it and the last one takes
        // it.
        TrfcScalable::Snapshots snapshots;
        run.importObject(
            row, post ? TrfcPost::desc() : TrfcPostPair::desc(),
            [post]() -> AcDbEntity* {
                if (post) return new TrfcPost();
                return new TrfcPostPair();
            },
            [&](AcDbEntity& copy) {
                // The class of the entity picks the builder, so each one gets an object of its own
                // type.
                if (TrfcPost* p = TrfcPost::cast(&copy))
                    buildPost(run, row, objId, *p);
                else if (TrfcPostPair* q = TrfcPostPair::cast(&copy))
                    buildPair(run, row, objId, pairType, *q);
                // `post` selects the record layout, which has to match the class created above.
                snapshots = readSnapshots(run, objId, post);
            },
            [&](AcDbEntity& target) {
                // The records are moved out, so they can be handed over only once per row.
                if (TrfcScalable* scalable = TrfcScalable::cast(&target))
                    scalable->replaceSnapshots(std::move(snapshots));
            });
    });
}
