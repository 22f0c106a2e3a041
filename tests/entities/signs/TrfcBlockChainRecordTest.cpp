// Block chain records (item order, every filer kind, a saved and reopened drawing, older and
// newer versions, broken blocks and counts inside), the drawing and explode order of the two
// lists in each colour mode, and a picture of a table chain and a lamp chain in each state.
#include <algorithm>
#include <functional>
#include <memory>

#include "ChainTestSupport.h"
#include "DocSettings.h"
#include "SettingsKeys.h"

namespace {
// Handles a chain's record as a list of items: the fixture builds chains, filedItems turns them
// into items, and the tests compare, alter or shorten these before readItems loads them into
// another chain. The target often holds ProbeTable objects, whose live count shows whether reading
// replaced the old blocks or left them alone. Block indices run through the up list first and go
// on into the down list, and the expectations on order rest on that. The last two tests send
// chains to a recording draw context instead, to compare the records or write them as pictures.
constexpr double kPi = 3.14159265358979323846;

// The builders return unique_ptr because no database owns these chains yet; a test that appends
// one to a drawing has to release it.
class ChainRecordTest : public ChainTest {
protected:
    // Up: two tables, the second a plate; down: a lamp. At (1, 2), turned 0.3, a table chain.
    std::unique_ptr<TrfcBlockChain> example() {
        auto chain =
            std::make_unique<TrfcBlockChain>(AcGePoint3d(1, 2, 0), 0.3, kTrfcChainPostTables);
        chain->appendBlockUpward(table(kTrfcBlockExisting, L"B"));
        TrfcTable* upper = table(kTrfcBlockCovered, L"A");
        chain->appendBlockUpward(upper);
        chain->appendBlockDownward(lamp(kTrfcBlockEliminate));
        // Index 0 is table B, 1 is table A and 2 the lamp. The id of 11 marks the first block, so
        // that a copy can be shown to carry its data and not just its class.
        chain->getAt(0)->setExternalId(11);
        return chain;
    }
    // One block of every class in each list.
    std::unique_ptr<TrfcBlockChain> everyKind() {
        // Seven blocks: indices 0 to 3 are the up list and 4 to 6 the down list. The plain blocks
        // sit at both ends, at 0 with scale 1.5 and at 6 with scale 2.5, where the round trip test
        // looks for them.
        auto chain =
            std::make_unique<TrfcBlockChain>(AcGePoint3d(-5, 3, 0), 1.0, kTrfcChainPostPair);
        chain->appendBlockUpward(new TrfcBlock(plate(L"P"), AcGePoint3d(), 0.0, 1.5));
        chain->appendBlockUpward(new TrfcTypedBlock(plate(L"Y"), 2.0, 3.0));
        chain->appendBlockUpward(table(kTrfcBlockPlanned, L"T"));
        chain->appendBlockUpward(table(kTrfcBlockEliminate, L"U"));
        // Index 2 is the planned table T; the round trip test looks for this flag after reading.
        chain->setComplementary(2, true);
        chain->appendBlockDownward(lamp(kTrfcBlockCovered));
        chain->appendBlockDownward(new TrfcTypedBlock(plate(L"Z"), 2.0, 3.0));
        chain->appendBlockDownward(new TrfcBlock(plate(L"Q"), AcGePoint3d(), 0.0, 2.5));
        return chain;
    }
    // A chain holding three counted tables, to show that reading replaces them.
    std::unique_ptr<TrfcBlockChain> holdingProbes() {
        // The counter is static, so it is set to zero before the probes are made and stands at 3
        // on return. Use one such chain at a time, or the counts mix.
        ProbeTable::s_live = 0;
        auto chain = std::make_unique<TrfcBlockChain>();
        for (int i = 0; i < 3; ++i) chain->appendBlockUpward(new ProbeTable(plate()));
        return chain;
    }
};

std::vector<const AcRxClass*> classesOf(const TrfcBlockChain& chain) {
    std::vector<const AcRxClass*> classes;
    // A class has a single descriptor object, so comparing these pointers compares the classes,
    // and in list order too.
    for (int i = 0; i < chain.size(); ++i) classes.push_back(chain.getAt(i)->isA());
    return classes;
}

std::vector<AcDbFilerItem> entityPart(const TrfcBlockChain& chain) {
    AcDbMemoryFiler filer;
    // The qualified call goes past the chain's own override and files the AcDbEntity fields alone.
    // The number of these items is also the place of the chain's version word in a full record.
    EXPECT_EQ(Acad::eOk, chain.AcDbEntity::dwgOutFields(&filer));
    return filer.items();
}

void append(std::vector<AcDbFilerItem>& to, const std::vector<AcDbFilerItem>& items) {
    to.insert(to.end(), items.begin(), items.end());
}

// Where the n-th class name (from 0) of the record is.
size_t classNameAt(const std::vector<AcDbFilerItem>& items, size_t n) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].type != AcDbFilerItem::kString) continue;
        const std::wstring& t = items[i].text;
        if (t != L"TrfcBlock" && t != L"TrfcTypedBlock" && t != L"TrfcTable" && t != L"TrfcLamp")
            continue;
        // n counts down over the names found: for n = 1 the first name leaves 0 and the second one
        // is returned. With too few names the result is the size of the list, which is no valid
        // index.
        if (n-- == 0) return i;
    }
    return items.size();
}
}  // namespace

TEST_F(ChainRecordTest, Record_IsTheHostPartTheChainAndEachBlockAfterItsClassName) {
    std::unique_ptr<TrfcBlockChain> chain = example();
    std::vector<AcDbFilerItem> expected = entityPart(*chain);
    const AcGeVector3d dir = chain->direction();
    // After the entity fields come the version word, the chain type, the position, the direction
    // and the up count of 2. Each block then follows as its class name and its own complete
    // record.
    append(expected,
           {uint32Item(7), uint16Item(0), pointItem(AcDbFilerItem::kPoint3d, AcGePoint3d(1, 2, 0)),
            pointItem(AcDbFilerItem::kVector3d, AcGePoint3d(dir.x, dir.y, dir.z)), int16Item(2),
            stringItem(L"TrfcTable")});
    append(expected, filedItems(chain->getAt(0)));
    append(expected, {stringItem(L"TrfcTable")});
    append(expected, filedItems(chain->getAt(1)));
    // The down list has the same form: its count of 1, then the lamp's name and record.
    append(expected, {int16Item(1), stringItem(L"TrfcLamp")});
    append(expected, filedItems(chain->getAt(2)));
    const std::vector<AcDbFilerItem> items = filedItems(chain.get());
    EXPECT_EQ("", compareItems(expected, items));

    TrfcBlockChain copy;
    size_t consumed = 0;
    ASSERT_EQ(Acad::eOk, readItems(&copy, items, AcDb::kCopyFiler, &consumed));
    // Reading must end exactly behind the last item; a reader that takes one too few or too many
    // would shift everything filed after the chain.
    EXPECT_EQ(consumed, items.size());
    EXPECT_EQ(classesOf(copy), classesOf(*chain));
    // The class order alone does not show where the up list ends, so the split is checked
    // separately.
    EXPECT_EQ(copy.upSize(), 2);
    EXPECT_EQ("", comparePlaces(placesOf(*chain), placesOf(copy)));
    EXPECT_EQ(copy.getAt(0)->externalId(), 11u);

    TrfcBlockChain empty(AcGePoint3d(), 0.0, kTrfcChainPostLamps);
    const std::vector<AcDbFilerItem> none = filedItems(&empty);
    // Guards the index below: with fewer than two items, size() - 2 would wrap around to a huge
    // number.
    ASSERT_GE(none.size(), 2u);
    // An empty chain still files both counts, so its record ends in two zeros.
    EXPECT_EQ(none[none.size() - 2].integer, 0);
    EXPECT_EQ(none.back().integer, 0);
    // The target starts with three blocks, so a reader that only appended what the record holds
    // would leave them there and fail.
    std::unique_ptr<TrfcBlockChain> target = holdingProbes();
    ASSERT_EQ(Acad::eOk, readItems(target.get(), none, AcDb::kCopyFiler));
    EXPECT_EQ(target->size(), 0);
    EXPECT_EQ(target->chainType(), kTrfcChainPostLamps);
    EXPECT_EQ(ProbeTable::s_live, 0);
}

TEST_F(ChainRecordTest, RoundTrip_EveryKindOfBlockThroughEveryFilerKind) {
    std::unique_ptr<TrfcBlockChain> source = everyKind();
    for (AcDb::FilerType type :
         {AcDb::kFileFiler, AcDb::kCopyFiler, AcDb::kUndoFiler, AcDb::kDeepCloneFiler}) {
        SCOPED_TRACE(testing::Message() << "filer kind " << type);
        // The same kind of filer writes and reads, so what is filed for one purpose is not mixed
        // with another.
        const std::vector<AcDbFilerItem> items = filedItems(source.get(), type);
        std::unique_ptr<TrfcBlockChain> target = holdingProbes();
        size_t consumed = 0;
        ASSERT_EQ(Acad::eOk, readItems(target.get(), items, type, &consumed));
        EXPECT_EQ(consumed, items.size());
        EXPECT_EQ(ProbeTable::s_live, 0) << "reading deletes the blocks held before";
        EXPECT_EQ(classesOf(*target), classesOf(*source));
        EXPECT_EQ(target->upSize(), 4);
        EXPECT_EQ(target->chainType(), kTrfcChainPostPair);
        // Filing the target again has to give the same items, which also covers fields that have
        // no check of their own here.
        EXPECT_EQ("", compareItems(items, filedItems(target.get(), type)));
        // A block read from a file starts unmodified; after copy, undo and deep clone the flag is
        // set.
        EXPECT_EQ(target->getAt(0)->modifiedFlag(), type != AcDb::kFileFiler);
        EXPECT_TRUE(TrfcTable::cast(target->getAt(2))->isComplementary());
    }
    // A plain block read back is never resized by the chain.
    TrfcBlockChain read;
    ASSERT_EQ(Acad::eOk, readItems(&read, filedItems(source.get()), AcDb::kCopyFiler));
    // Regenerating is when a chain could fit its blocks to its own size, so the scales are checked
    // after it: 1.5 at index 0 and 2.5 at index 6, the two plain blocks.
    read.regen();
    EXPECT_DOUBLE_EQ(read.getAt(0)->scaleFactor(), 1.5);
    EXPECT_DOUBLE_EQ(read.getAt(6)->scaleFactor(), 2.5);
}

TEST_F(ChainRecordTest, DrawingFile_KeepsTheChainsAsWritten) {
    std::vector<std::vector<AcDbFilerItem>> written;
    std::vector<std::vector<const AcRxClass*>> classes;
    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForWrite));
    std::vector<std::unique_ptr<TrfcBlockChain>> chains;
    chains.push_back(everyKind());
    chains.push_back(example());
    chains.push_back(std::make_unique<TrfcBlockChain>());
    for (std::unique_ptr<TrfcBlockChain>& chain : chains) {
        classes.push_back(classesOf(*chain));
        ASSERT_EQ(Acad::eOk, ms->appendAcDbEntity(chain.get()));
        // With its owner and handle, as the file holds it.
        written.push_back(filedItems(chain.get()));
        // Once the append has succeeded the database owns the chain, so the unique_ptr lets go of
        // it and it is only closed. Had the append failed, the ASSERT would have left with the
        // pointer still owning the chain.
        chain.release()->close();
    }
    // Model space has to be closed before saving, because it was open for writing.
    ms->close();
    // An empty database without a default drawing, as reading a file into it requires.
    AcDbDatabase reread(false, true);
    const std::vector<AcDbObjectId> ids = saveAndReopen(L"l\u00e1ncok.dxf", reread);
    // Chains are matched with their records by position, so a different number must stop the test
    // before the loop.
    ASSERT_EQ(ids.size(), written.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "chain " << i);
        TrfcBlockChain* chain = nullptr;
        ASSERT_EQ(Acad::eOk, acdbOpenObject(chain, ids[i], AcDb::kForRead));
        // The ids of the two databases differ even for the same object; the handles survive the
        // file.
        EXPECT_EQ("", compareItems(written[i], filedItems(chain), kIdsByHandle));
        EXPECT_EQ(classesOf(*chain), classes[i]);
        // The third chain is empty and has no block 0 to ask.
        if (chain->size() > 0) {
            EXPECT_FALSE(chain->getAt(0)->modifiedFlag());
        }
        chain->close();
    }
}

TEST_F(ChainRecordTest, Versions_OlderReadTheSameFieldsNewerGive301) {
    std::unique_ptr<TrfcBlockChain> source = example();
    const std::vector<AcDbFilerItem> host = entityPart(*source);
    // Runs from version 0 to one above the current version, which stands for a record from a newer
    // program.
    for (Adesk::UInt32 version = 0; version <= kTrfcRecordVersion + 1; ++version) {
        SCOPED_TRACE(testing::Message() << "version " << version);
        std::vector<AcDbFilerItem> items = host;
        {
            AcDbMemoryFiler filer;
            // There is no layout for the newer version, so it is written in the current one and
            // only its version word is changed afterwards.
            trfcWritePart(TrfcBlockChain::recordPart(), *source, &filer,
                          std::min(version, kTrfcRecordVersion));
            append(items, filer.items());
        }
        // The version word is the first item behind the entity fields, hence the index.
        items[host.size()].integer = version;
        std::unique_ptr<TrfcBlockChain> target = holdingProbes();
        // Moves the target away from the source's (1, 2) and 0.3, so that keeping the old values
        // and reading the new ones cannot look alike.
        target->repos(AcGePoint3d(7, 7, 0), 2.0);
        const std::vector<AcDbFilerItem> before = filedItems(target.get());
        size_t consumed = 0;
        const Acad::ErrorStatus es = readItems(target.get(), items, AcDb::kFileFiler, &consumed);
        if (version > kTrfcRecordVersion) {
            EXPECT_EQ(Acad::eMakeMeProxy, es);
            // One item past the entity fields: the version word is read, found too high, and
            // nothing more is taken.
            EXPECT_EQ(consumed, host.size() + 1);
        } else {
            ASSERT_EQ(Acad::eOk, es);
            EXPECT_EQ(consumed, items.size());
        }
        if (version == 0 || version > kTrfcRecordVersion) {
            // Nothing behind the version word is read: the chain keeps what it held.
            EXPECT_EQ("", compareItems(before, filedItems(target.get())));
            // All three probes still live, so the old blocks were not dropped before the version
            // was judged.
            EXPECT_EQ(ProbeTable::s_live, 3);
        } else {
            EXPECT_EQ(classesOf(*target), classesOf(*source));
            EXPECT_EQ("", comparePlaces(placesOf(*source), placesOf(*target)));
            EXPECT_EQ(ProbeTable::s_live, 0);
        }
    }
}

TEST_F(ChainRecordTest, BrokenInside_EndsTheReadWithTheFirstStatus) {
    // Each row damages one item of a good record and tells the expected status and how many blocks
    // are complete by then.
    struct Row {
        const char* name;
        std::function<void(std::vector<AcDbFilerItem>&)> damage;
        Acad::ErrorStatus status;
        int blocksKept;  // what the chain holds after the read
    };
    // Names 0 and 1 belong to the two tables, name 2 to the lamp. The item after a name is the
    // block's version word, and the item before the first name of a list is that list's count. A
    // bad name 1 therefore leaves one finished table, while a bad down count leaves both tables
    // but not the lamp, though its record is intact: the count is refused before a block is read.
    // The count of -1 is 65535 when taken as unsigned.
    const Row rows[] = {
        {"an unknown class name",
         [](std::vector<AcDbFilerItem>& it) { it[classNameAt(it, 1)].text = L"TrfcBogus"; },
         Acad::eUnknownClass, 1},
        {"a newer block record",
         [](std::vector<AcDbFilerItem>& it) { it[classNameAt(it, 0) + 1].integer = 8; },
         Acad::eMakeMeProxy, 0},
        {"a newer table part",
         [](std::vector<AcDbFilerItem>& it) {
             // The table's own version word is the one before its index, ahead of the second
             // class name.
             it[classNameAt(it, 1) - 2].integer = 8;
         },
         Acad::eMakeMeProxy, 0},
        {"an up count of 65535",
         [](std::vector<AcDbFilerItem>& it) { it[classNameAt(it, 0) - 1].integer = -1; },
         Acad::eDwgObjectImproperlyRead, 0},
        {"a down count the record cannot hold",
         [](std::vector<AcDbFilerItem>& it) { it[classNameAt(it, 2) - 1].integer = 1000; },
         Acad::eDwgObjectImproperlyRead, 2},
    };
    std::unique_ptr<TrfcBlockChain> source = example();
    const std::vector<AcDbFilerItem> items = filedItems(source.get());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Every row works on its own copy, so the damage of one does not reach the next.
        std::vector<AcDbFilerItem> damaged = items;
        row.damage(damaged);
        std::unique_ptr<TrfcBlockChain> target = holdingProbes();
        EXPECT_EQ(row.status, readItems(target.get(), damaged, AcDb::kFileFiler));
        EXPECT_EQ(target->size(), row.blocksKept);
        // A block that could not be read must not stay behind as an empty place in the list.
        for (int i = 0; i < target->size(); ++i) EXPECT_NE(target->getAt(i), nullptr);
        // The old blocks are gone even though the read failed: past the version word the chain
        // does not go back to what it held.
        EXPECT_EQ(ProbeTable::s_live, 0);
    }
    // Cut short anywhere, the read fails.
    for (size_t length = 0; length < items.size(); ++length) {
        SCOPED_TRACE(testing::Message() << length << " of " << items.size() << " items");
        TrfcBlockChain target;
        EXPECT_NE(
            Acad::eOk,
            readItems(&target, std::vector<AcDbFilerItem>(items.begin(), items.begin() + length),
                      AcDb::kFileFiler));
    }
}

namespace {
std::vector<std::string> described(const std::vector<AcGiRecord>& records) {
    std::vector<std::string> lines;
    // As text, two drawings can be compared as a whole and a failed comparison prints the records
    // that differ.
    for (const AcGiRecord& r : records) lines.push_back(acgiDescribeRecord(r));
    return lines;
}

std::vector<std::string> piecesOf(AcDbVoidPtrArray& pieces) {
    std::vector<std::string> kinds;
    for (int i = 0; i < pieces.length(); ++i) {
        auto* e = static_cast<AcDbEntity*>(pieces[i]);
        // A polyline of colour 1 becomes "AcDbPolyline 1". Both values must be read before the
        // delete below.
        kinds.push_back(std::string(CW2A(e->isA()->name()).str()) + " " +
                        std::to_string(e->colorIndex()));
        // Exploding gives new entities that belong to the caller, so they are freed here. The
        // array is emptied afterwards, since its pointers no longer lead anywhere.
        delete e;
    }
    pieces.setLogicalLength(0);
    return kinds;
}
}  // namespace

TEST_F(ChainRecordTest, DrawAndExplode_DownListFirstWhenDrawnUpListFirstWhenExploded) {
    struct Mode {
        const char* name;
        int other, grey, white;
    };
    const Mode modes[] = {{"own colours", 0, 0, 0}, {"grey", 1, 1, 0}, {"white", 1, 0, 1}};
    std::unique_ptr<TrfcBlockChain> chain = example();
    std::vector<std::string> ownColours;
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.name);
        // All three settings are written in every round, because a value from the round before
        // would otherwise stay in force.
        ASSERT_EQ(Acad::eOk, setDocInt(DOC_USE_OTHER_COLOR_TABLES, mode.other));
        ASSERT_EQ(Acad::eOk, setDocInt(DOC_USE_GRAYSCALE_TABLES, mode.grey));
        ASSERT_EQ(Acad::eOk, setDocInt(DOC_USE_WHITESCALE_TABLES, mode.white));
        AcGiRecordingWorldDraw drawn;
        drawn.drawTopLevel(chain.get());
        AcGiRecordingWorldDraw expected;
        // Index 2 is the lamp of the down list, which comes first; the tables 0 and 1 follow on
        // top of it in list order.
        for (int i : {2, 0, 1}) expected.drawTopLevel(chain->getAt(i));
        EXPECT_EQ(described(expected.records()), described(drawn.records()));
        // The first round stores the drawing in own colours, and the later ones must differ from
        // it. Without this a chain that ignored the settings could pass, as its blocks drawn
        // singly would ignore them too.
        if (ownColours.empty())
            ownColours = described(drawn.records());
        else
            EXPECT_NE(ownColours, described(drawn.records())) << "the mode shows";

        AcDbVoidPtrArray pieces, own;
        EXPECT_EQ(Acad::eOk, chain->explode(pieces));
        // Exploding goes through the indices from 0 up, so the lamp comes last here, unlike in the
        // drawing order above.
        for (int i : {0, 1, 2}) EXPECT_EQ(Acad::eOk, chain->getAt(i)->explode(own));
        // The comparison also frees the entities of both arrays, because piecesOf deletes what it
        // lists.
        EXPECT_EQ(piecesOf(own), piecesOf(pieces));
    }
}

TEST_F(ChainRecordTest, Picture_ATableChainAndALampChainInEachState) {
    // Columns: existing, planned, to be removed, covered; each a table chain of three signs
    // and a plate, and a lamp chain of two lamps beside it.
    const wchar_t* const tables = L"T\u00e1blat\u00e1r";
    const wchar_t* const signs[] = {
        L"Tilalmi t\u00e1bl\u00e1k\\T03 Sebess\u00e9gkorl\u00e1toz\u00e1s.dwg",
        L"Tilalmi t\u00e1bl\u00e1k\\T01 Behajtani tilos.dwg",
        L"Kieg\u00e9sz\u00edt\u0151 t\u00e1bl\u00e1k\\K01 T\u00e1vols\u00e1g.dwg",
        L"Els\u0151bbs\u00e9gi t\u00e1bl\u00e1k\\E03 F\u0151\u00fatvonal.dwg",
    };
    const wchar_t* const lamps = L"L\u00e1mpat\u00e1r";
    const wchar_t* const lampFiles[] = {
        L"L\u00e1mp\u00e1k\\H\u00e1romf\u00e9ny\u0171 jelz\u0151l\u00e1mpa.dwg",
        L"L\u00e1mp\u00e1k\\Gyalogos jelz\u0151l\u00e1mpa.dwg",
    };
    ASSERT_EQ(Acad::eOk, setDocReal(DOC_EXISTING_LAMP_D, 0.003));
    // Replaces the 0.002 that SetUp loaded, so that planned lamps are drawn larger than existing
    // ones.
    ASSERT_EQ(Acad::eOk, setDocReal(DOC_PLANNED_LAMP_D, 0.004));
    // The pass number is also the value of both colour settings: 0 draws own colours, 1 grey.
    for (int grey = 0; grey < 2; ++grey) {
        ASSERT_EQ(Acad::eOk, setDocInt(DOC_USE_OTHER_COLOR_TABLES, grey));
        ASSERT_EQ(Acad::eOk, setDocInt(DOC_USE_GRAYSCALE_TABLES, grey));
        AcGiRecordingWorldDraw wd;
        for (int state = 0; state < 4; ++state) {
            // Table chains stand at x = 0, 14, 28 and 42, and each lamp chain 7 to the right of
            // its table chain. The lamp chain starts at y = 24 because its blocks are appended
            // downward.
            const double x = state * 14.0;
            TrfcBlockChain tableChain(AcGePoint3d(x, 0, 0), 0.0, kTrfcChainPostTables);
            for (const wchar_t* sign : signs)
                tableChain.appendBlockUpward(new TrfcTable(libraryBlock(tables, sign)));
            // Index 2 is the third file, the K01 plate, which has to be marked as complementary
            // before the chain is drawn.
            tableChain.setComplementary(2, true);
            TrfcBlockChain lampChain(AcGePoint3d(x + 7, 24, 0), 0.0, kTrfcChainPostLamps);
            for (const wchar_t* file : lampFiles)
                lampChain.appendBlockDownward(new TrfcLamp(libraryBlock(lamps, file)));
            for (TrfcBlockChain* chain : {&tableChain, &lampChain}) {
                // The state number is cast straight to the block type, so the columns follow the
                // order of the enum; a change of that order would move them.
                for (int i = 0; i < chain->size(); ++i)
                    chain->setBlockType(i, static_cast<TRFC_BLOCK_TYPE>(state));
                // Both chains end with this pass of the loop, so they are drawn now; the recorder
                // gathers all eight chains of the picture.
                wd.drawTopLevel(chain);
            }
        }
        // Each colour mode gets its own file name, so the second pass does not overwrite the
        // picture of the first.
        writePicture(wd.records(), grey ? L"chains_states_grey" : L"chains_states_own_colours");
    }
}
