// MVST end to end: one drawing with every kind of object in every state is saved, opened by the
// host with the module loaded, changed by a script that answers the options dialog, the erase
// questions and the progress window, saved again and read back, and compared with the states
// each choice must give.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "AcEdHost.h"
#include "ClassTable.h"
#include "DialogDriver.h"
#include "DocSettings.h"
#include "HostExtensions.h"
#include "LegacyCrossWalks.h"
#include "PairTestSupport.h"
#include "SettingsKeys.h"
#include "TrfcBlockEnt.h"
#include "TrfcCrossWalk.h"
#include "TrfcTypedBlock.h"

namespace {
// The states of a chain's blocks, bottom up then hanging, one digit each.
std::string chainStates(const TrfcBlockChain& chain) {
    std::string text;
    for (int i = 0; i < chain.upSize() + chain.downSize(); ++i)
        if (const TrfcTypedBlock* typed = TrfcTypedBlock::cast(chain[i]))
            text += std::to_string(static_cast<int>(typed->type()));
    return text;
}

// One line per object of model space in its order: what it is, its external id (or group) and
// its states; the tagged entities of an older crossing counted per group.
std::vector<std::string> statesOf(AcDbDatabase* in) {
    std::vector<std::string> lines;
    std::map<int, int> groups;
    AcDbBlockTableRecord* ms = nullptr;
    EXPECT_EQ(Acad::eOk, acdbOpenObject(ms, in->modelSpaceId(), AcDb::kForRead));
    if (ms == nullptr) return lines;
    for (const AcDbObjectId& id : ms->entityIds()) {
        AcDbEntity* e = nullptr;
        if (acdbOpenObject(e, id, AcDb::kForRead) != Acad::eOk) continue;
        std::ostringstream line;
        CWData data;
        if (const TrfcPost* post = TrfcPost::cast(e)) {
            line << "post " << post->externalId() << ": " << post->state() << " tables "
                 << chainStates(post->tableChain()) << " lamps";
            for (int i = 0; i < post->lampChainCount(); ++i)
                line << " " << chainStates(*post->lampChainAt(i));
        } else if (const TrfcPostPair* pair = TrfcPostPair::cast(e)) {
            line << "pair " << pair->externalId() << ": " << pair->postData(0).state << " "
                 << pair->postData(1).state << " chains";
            for (int i = 0; i < pair->chainCount(); ++i)
                line << " " << chainStates(*pair->chainAt(i));
        } else if (const TrfcBlockEnt* marking = TrfcBlockEnt::cast(e)) {
            line << "marking " << marking->externalId() << ": " << marking->type();
        } else if (const TrfcCrossWalk* crossing = TrfcCrossWalk::cast(e)) {
            line << "crossing " << crossing->externalId() << ": " << crossing->state();
        } else if (readCrossWalkXData(e, data)) {
            ++groups[data.m_groupId];
        }
        e->close();
        if (!line.str().empty()) lines.push_back(line.str());
    }
    ms->close();
    for (const auto& g : groups)
        lines.push_back("older " + std::to_string(g.first) + ": " + std::to_string(g.second));
    return lines;
}

// The drawing before any pass.
const std::vector<std::string> kInitial = {"post 1: 1 tables 1023 lamps 0",
                                           "post 2: 0 tables 1 lamps",
                                           "post 3: 2 tables 0 lamps",
                                           "pair 4: 1 1 chains 10 0",
                                           "pair 5: 0 0 chains",
                                           "pair 6: 2 2 chains",
                                           "pair 7: 2 2 chains",
                                           "marking 8: 1",
                                           "marking 9: 0",
                                           "marking 10: 2",
                                           "crossing 11: 1",
                                           "crossing 12: 0",
                                           "crossing 13: 2",
                                           "older 3: 2",
                                           "older 7: 2",
                                           "older 9: 2"};

// Every transition once, nothing asked.
const std::vector<std::string> kAllAdvanced = {"post 1: 0 tables 020 lamps 2",
                                               "post 2: 2 tables 0 lamps",
                                               "pair 4: 0 0 chains 02 2",
                                               "pair 5: 2 2 chains",
                                               "marking 8: 0",
                                               "marking 9: 2",
                                               "crossing 11: 0",
                                               "crossing 12: 2",
                                               "older 3: 2",
                                               "older 7: 2"};

// The outside command's queued changes of the older crossings: planned (group 3) to existing,
// existing (group 7) to be removed, once per tagged entity.
const std::vector<std::wstring> kOlderChanged = {
    L"(Command \"MORVANECWMOD\" \"1\" \"3\")", L"(Command \"MORVANECWMOD\" \"1\" \"3\")",
    L"(Command \"MORVANECWMOD\" \"2\" \"7\")", L"(Command \"MORVANECWMOD\" \"2\" \"7\")"};

class WholeDrawingTest : public PairTest {
protected:
    void SetUp() override {
        PairTest::SetUp();
        buildEveryState();
        m_drawing = folder.file(L"every_state.dwg");
        ASSERT_EQ(Acad::eOk, db->saveAs(m_drawing.c_str()));
        ASSERT_EQ(statesOf(db), kInitial);
        DialogDriver::reset();
        DialogDriver::setScripted(true);
        acedHostSetOutputSink([](const std::string&) {});
    }
    void TearDown() override {
        DialogDriver::setScripted(false);
        DialogDriver::reset();
        PairTest::TearDown();
    }

    // Posts (x 0 to 40), pairs (60 to 120), markings (140 to 180), crossings (200 to 240) and
    // older crossings (260 to 300): every state of each, along the x axis.
    void buildEveryState() {
        const int tableTypes[] = {kTrfcBlockPlanned, kTrfcBlockExisting, kTrfcBlockEliminate,
                                  kTrfcBlockCovered};
        struct PostRow {
            int state;
            std::vector<int> tables;
            bool lamp;
        } posts[] = {{kTrfcPostPlanned, {0, 1, 2, 3}, true},
                     {kTrfcPostExisting, {0}, false},
                     {kTrfcPostEliminate, {1}, false}};
        Adesk::UInt32 id = 0;
        for (const PostRow& row : posts) {
            const double x = 20.0 * id;
            auto post =
                placed(AcGePoint3d(x, 0, 0), AcGePoint3d(x, 5, 0), AcGePoint3d(x + 3, 8, 0));
            for (size_t i = 0; i < row.tables.size(); ++i) {
                ASSERT_EQ(Acad::eOk, post->tableChain().appendBlockUpward(table()));
                ASSERT_EQ(Acad::eOk, post->tableChain().setBlockType(
                                         static_cast<int>(i),
                                         static_cast<TRFC_BLOCK_TYPE>(tableTypes[row.tables[i]])));
            }
            if (row.lamp) {
                TrfcBlockChain* lamps =
                    post->lampChainAt(post->addLampChain(AcGePoint3d(x - 3, 8, 0)));
                ASSERT_NE(lamps, nullptr);
                ASSERT_EQ(Acad::eOk, lamps->appendBlockDownward(lamp()));
                ASSERT_EQ(Acad::eOk, lamps->setBlockType(0, kTrfcBlockExisting));
            }
            post->setState(row.state);
            post->setExternalId(++id);
            append(std::move(post));
        }
        struct PairRow {
            int type, state1, state2, missing;
            bool equipped;
        } pairs[] = {{kTrfcPairPortal, kTrfcPostPlanned, kTrfcPostPlanned, 0, true},
                     {kTrfcPairLongReach, kTrfcPostExisting, kTrfcPostExisting, 0, false},
                     {kTrfcPairConsole, kTrfcPostEliminate, kTrfcPostEliminate, 2, false},
                     {kTrfcPairPortal, kTrfcPostEliminate, kTrfcPostEliminate, 0, false}};
        for (const PairRow& row : pairs) {
            const double x = 20.0 * id;
            const AcGePoint3d a(x, 0, 0), b(x + 10, 0, 0), track(x + 5, 5, 0);
            auto pair = row.equipped ? equippedPair(a, b, track, row.type)
                                     : placedPair(a, b, track, row.type);
            if (row.equipped) {
                ASSERT_EQ(Acad::eOk, pair->chainAt(0)->setBlockType(0, kTrfcBlockPlanned));
                ASSERT_EQ(Acad::eOk, pair->chainAt(0)->setBlockType(1, kTrfcBlockExisting));
                ASSERT_EQ(Acad::eOk, pair->chainAt(1)->setBlockType(0, kTrfcBlockExisting));
            }
            pair->setMissingPost(row.missing);
            pair->setPostState(0, row.state1);
            pair->setPostState(1, row.state2);
            pair->setExternalId(++id);
            appendPair(std::move(pair));
        }
        for (int state : {kTrfcBlockEntPlanned, kTrfcBlockEntExisting, kTrfcBlockEntEliminate}) {
            auto* marking =
                new TrfcBlockEnt(libraryBlock(L"Burkolati jelek", L"Jelek\\C\u00e1pafog.dwg"),
                                 AcGePoint3d(20.0 * id, 0, 0), 0.0, 1.0);
            marking->setType(static_cast<TRFC_BLOCK_ENT_TYPE>(state));
            marking->setExternalId(++id);
            appendEntity(marking);
        }
        for (Adesk::UInt32 state : {kCrossWalkPlanned, kCrossWalkExisting, kCrossWalkRemoved}) {
            const double x = 20.0 * id;
            auto* crossing = new TrfcCrossWalk();
            crossing->setStartPoint(AcGePoint3d(x, 0, 0));
            crossing->setEndPoint(AcGePoint3d(x + 6, 0, 0));
            crossing->setAnglePoint(AcGePoint3d(x, 3, 0));
            crossing->setWidthPoint(AcGePoint3d(x + 3, 0, 0));
            crossing->setPlacePoint(AcGePoint3d(x, 0, 0));
            crossing->setState(state);
            crossing->setInputStep(kCrossWalkPlaced);
            crossing->computeStripes();
            crossing->setExternalId(++id);
            appendEntity(crossing);
        }
        // Older crossings: two tagged stripes a group, of the types planned, existing, removed.
        for (const auto& group :
             {std::make_pair(3, kLegacyPlanned), std::make_pair(7, kLegacyExisting),
              std::make_pair(9, kLegacyRemoved)}) {
            const double x = 20.0 * (id++);
            for (int stripe = 0; stripe < 2; ++stripe) {
                auto* outline = new AcDbPolyline();
                const double left = x + stripe;
                outline->addVertexAt(0, AcGePoint2d(left, 0));
                outline->addVertexAt(1, AcGePoint2d(left, 3));
                outline->addVertexAt(2, AcGePoint2d(left + 0.5, 3));
                outline->addVertexAt(3, AcGePoint2d(left + 0.5, 0));
                outline->setClosed(true);
                CWData data;
                data.m_groupId = group.first;
                data.m_type = group.second;
                data.m_basePoint.set(x, 0, 0);
                data.m_length = 1.5;
                data.m_width = 3.0;
                const AcDbObjectId entity = appendEntity(outline);
                AcDbEntity* open = nullptr;
                ASSERT_EQ(Acad::eOk, acdbOpenObject(open, entity, AcDb::kForWrite));
                writeCrossWalkXData(open, data);
                open->close();
            }
        }
    }

    // The host as arxhost.exe runs it: the module loaded, the script run (it opens the drawing,
    // so that its objects are the module's), the drawing saved; then the drawing read back. The
    // test's own entity classes step aside while the module's are registered.
    struct Outcome {
        int status = -1;
        std::vector<std::string> states;
        std::vector<std::wstring> olderChanges;
        std::wstring transcript;
    };
    Outcome runScript(const std::string& script) {
        Outcome outcome;
        const std::wstring scriptFile = folder.file(L"pass.scr");
        const std::wstring saved = folder.file(L"passed.dwg");
        DeleteFileW(saved.c_str());
        EXPECT_TRUE(writeBytes(scriptFile, script + "QUIT\n"));
        unregisterCustomClasses();
        acedHostClearNotAvailable();
        std::vector<std::wstring> args = {
            L"/ld", programFolder() + L"Morvane.arx", L"/s", scriptFile, L"/o", saved};
        outcome.status = runHost(args);
        outcome.transcript = acedHostTranscript();
        for (const std::wstring& what : acedHostNotAvailable())
            if (what.find(L"MORVANECWMOD") != std::wstring::npos)
                outcome.olderChanges.push_back(what);
        registerCustomClasses();
        acdbHostApplicationServices()->setWorkingDatabase(db);
        AcDbDatabase back(false, true);
        EXPECT_EQ(Acad::eOk, back.readDwgFile(saved.c_str()));
        outcome.states = statesOf(&back);
        return outcome;
    }

    // A drawing file as the module's classes read it, with its settings, its scales and the
    // filed layouts of its posts and pairs (the point B of a post, the annotation point C of a
    // pair: both move with the scale).
    struct Saved {
        int currentScale = 0;
        CString scaleList;
        std::map<std::wstring, std::pair<double, double>> scales;
        std::vector<double> layouts;
    };
    Saved readBack(const std::wstring& path) {
        Saved saved;
        AcDbDatabase back(false, true);
        EXPECT_EQ(Acad::eOk, back.readDwgFile(path.c_str())) << testing::PrintToString(path);
        acdbHostApplicationServices()->setWorkingDatabase(&back);
        saved.currentScale = getDocInt(DOC_CURRENT_SCALE);
        saved.scaleList = getDocString(DOC_SCALE_LIST);
        acdbHostApplicationServices()->setWorkingDatabase(db);
        AcDbObjectContextCollection* scales =
            back.objectContextManager()->contextCollection(ACDB_ANNOTATIONSCALES_COLLECTION);
        std::unique_ptr<AcDbObjectContextCollectionIterator> it(scales->newIterator());
        for (it->start(); !it->done(); it->next()) {
            AcDbObjectContext* context = nullptr;
            if (it->getContext(context) != Acad::eOk) continue;
            std::unique_ptr<AcDbObjectContext> owned(context);
            auto* scale = AcDbAnnotationScale::cast(context);
            AcString name;
            double paper = 0.0, drawing = 0.0;
            if (scale == nullptr || scale->getName(name) != Acad::eOk ||
                scale->getPaperUnits(paper) != Acad::eOk ||
                scale->getDrawingUnits(drawing) != Acad::eOk)
                continue;
            saved.scales[name.kACharPtr()] = {paper, drawing};
        }
        AcDbBlockTableRecord* ms = nullptr;
        EXPECT_EQ(Acad::eOk, acdbOpenObject(ms, back.modelSpaceId(), AcDb::kForRead));
        if (ms == nullptr) return saved;
        for (const AcDbObjectId& id : ms->entityIds()) {
            AcDbEntity* e = nullptr;
            if (acdbOpenObject(e, id, AcDb::kForRead) != Acad::eOk) continue;
            if (const TrfcPost* post = TrfcPost::cast(e)) {
                saved.layouts.insert(saved.layouts.end(), {post->ptB().x, post->ptB().y});
            } else if (const TrfcPostPair* pair = TrfcPostPair::cast(e)) {
                saved.layouts.insert(saved.layouts.end(), {pair->ptC().x, pair->ptC().y});
            }
            e->close();
        }
        ms->close();
        return saved;
    }

    // The saved drawing and what it must hold, left for the ezdxf checker beside the tests:
    // mvst_N.dxf and mvst_N.txt with one line a kind ("Morvane Oszlop 2", "older 3 2").
    void leaveForTheChecker(int index, const std::vector<std::string>& expected) {
        const std::wstring base = winePath(MV_OUTPUT_DIR) + L"\\mvst_" + std::to_wstring(index);
        EXPECT_TRUE(CopyFileW(folder.file(L"passed.dwg").c_str(), (base + L".dxf").c_str(), FALSE));
        std::map<std::string, int> kinds = {{"Morvane Oszlop", 0},
                                            {"Morvane Bef\xc3\xbcggeszt\xc3\xa9s / Konzol", 0},
                                            {"Morvane Blokk", 0},
                                            {"Morvane Gyalog\xc3\xa1tkel\xc5\x91hely", 0}};
        std::string lines;
        for (const std::string& line : expected) {
            const std::string kind = line.substr(0, line.find(' '));
            if (kind == "post") ++kinds["Morvane Oszlop"];
            if (kind == "pair") ++kinds["Morvane Bef\xc3\xbcggeszt\xc3\xa9s / Konzol"];
            if (kind == "marking") ++kinds["Morvane Blokk"];
            if (kind == "crossing") ++kinds["Morvane Gyalog\xc3\xa1tkel\xc5\x91hely"];
            if (kind == "older")
                lines += line.substr(0, line.find(':')) + line.substr(line.find(':') + 1) + "\n";
        }
        for (const auto& k : kinds) lines += k.first + " " + std::to_string(k.second) + "\n";
        EXPECT_TRUE(writeBytes(base + L".txt", lines));
    }

    // The drawing opened once the module is loaded, so that its objects are the module's.
    std::string openDrawing() const;

    std::wstring m_drawing;
};

std::string narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) out += static_cast<char>(c);
    return out;
}

std::string WholeDrawingTest::openDrawing() const {
    return "OPEN\n\"" + narrow(m_drawing) + "\"\n";
}

// A crossing box around the insertion point of the object with this external id.
std::string around(int id) {
    const double x = 20.0 * (id - 1);
    std::ostringstream box;
    box << "C\n" << x - 0.25 << ",-0.25\n" << x + 0.25 << ",0.25\n";
    return box.str();
}
}  // namespace

TEST_F(WholeDrawingTest, MVST_ChoicesAnswersAndCancelGiveTheSavedStates) {
    const std::string checkAll = "(dialog-step 343 click 346)\n";
    const std::string noQuestions = "(dialog-step 343 click 363)\n";
    const std::string ok = "(dialog-step 343 ok)\n";
    auto answers = [](std::initializer_list<const char*> buttons) {
        std::string text;
        for (const char* b : buttons) text += std::string("(message-box-answer ") + b + ")\n";
        return text;
    };
    // Cancel of the progress window at the pump before the fifth object: SetPos is the first
    // pump, then each object steps and polls.
    std::string cancelAtFifth;
    for (int i = 0; i < 9; ++i) cancelAtFifth += "(dialog-step 222 wait)\n";
    CreateDirectoryW(L"..\\pictures", nullptr);
    cancelAtFifth += "(dialog-step 222 picture \"..\\\\pictures\\\\state_change_progress.png\")\n";
    cancelAtFifth += "(dialog-step 222 click 2)\n";
    // The fifteenth object is the second stripe of group 3, a planned older crossing.
    std::string cancelInGroup;
    for (int i = 0; i < 29; ++i) cancelInGroup += "(dialog-step 222 wait)\n";
    cancelInGroup += "(dialog-step 222 click 2)\n";

    struct Row {
        const char* name;
        std::string script;
        std::vector<std::string> expected;
        std::vector<std::wstring> olderChanges;
    };
    const Row rows[] = {
        {"every transition, no confirmation: one step each", checkAll + noQuestions + ok + "MVST\n",
         kAllAdvanced, kOlderChanged},
        {"existing to covered, every question answered Cancel",
         checkAll + "(dialog-step 343 check 354 1)\n" + ok +
             answers({"CANCEL", "CANCEL", "CANCEL", "CANCEL", "CANCEL", "CANCEL", "CANCEL"}) +
             "MVST\n",
         {"post 1: 0 tables 0320 lamps 3", "post 2: 2 tables 0 lamps", "post 3: 2 tables 3 lamps",
          "pair 4: 0 0 chains 03 3", "pair 5: 2 2 chains", "pair 6: 2 2 chains",
          "pair 7: 2 2 chains", "marking 8: 0", "marking 9: 2", "marking 10: 2", "crossing 11: 0",
          "crossing 12: 2", "crossing 13: 2", "older 3: 2", "older 7: 2", "older 9: 2"},
         kOlderChanged},
        // The questions come in model-space order: post 1's table, post 3, the console, the
        // portal, the marking, the crossing, then the older crossing's group after the walk.
        {"only the erasures, answered both ways",
         "(dialog-step 343 check 350 1)\n(dialog-step 343 check 353 1)\n"
         "(dialog-step 343 check 358 1)\n(dialog-step 343 check 361 1)\n" +
             ok + answers({"OK", "CANCEL", "OK", "CANCEL", "OK", "CANCEL", "OK"}) + "MVST\n",
         {"post 1: 1 tables 103 lamps 0", "post 2: 0 tables 1 lamps", "post 3: 2 tables 0 lamps",
          "pair 4: 1 1 chains 10 0", "pair 5: 0 0 chains", "pair 7: 2 2 chains", "marking 8: 1",
          "marking 9: 0", "crossing 11: 1", "crossing 12: 0", "crossing 13: 2", "older 3: 2",
          "older 7: 2"},
         {}},
        // One stripe of group 9 selected: its whole group goes.
        {"a selection only",
         "(dialog-step 343 click 345)\n" + checkAll + noQuestions + ok + "MVST\n" + around(1) +
             around(13) + "C\n299.9,0.1\n300.1,0.2\n\n",
         {"post 1: 0 tables 020 lamps 2", "post 2: 0 tables 1 lamps", "post 3: 2 tables 0 lamps",
          "pair 4: 1 1 chains 10 0", "pair 5: 0 0 chains", "pair 6: 2 2 chains",
          "pair 7: 2 2 chains", "marking 8: 1", "marking 9: 0", "marking 10: 2", "crossing 11: 1",
          "crossing 12: 0", "older 3: 2", "older 7: 2"},
         {}},
        {"nothing ticked: nothing changes",
         "(dialog-step 343 click 347)\n" + ok + "MVST\n",
         kInitial,
         {}},
        {"Cancel in the progress window part way",
         checkAll + noQuestions + ok + cancelAtFifth + "MVST\n",
         {"post 1: 0 tables 020 lamps 2", "post 2: 2 tables 0 lamps", "pair 4: 0 0 chains 02 2",
          "pair 5: 0 0 chains", "pair 6: 2 2 chains", "pair 7: 2 2 chains", "marking 8: 1",
          "marking 9: 0", "marking 10: 2", "crossing 11: 1", "crossing 12: 0", "crossing 13: 2",
          "older 3: 2", "older 7: 2", "older 9: 2"},
         {}},
        // The outside command changes the group by its id: met once, it changes whole.
        {"Cancel between the two stripes of an older crossing",
         checkAll + noQuestions + ok + cancelInGroup + "MVST\n",
         {"post 1: 0 tables 020 lamps 2", "post 2: 2 tables 0 lamps", "pair 4: 0 0 chains 02 2",
          "pair 5: 2 2 chains", "marking 8: 0", "marking 9: 2", "crossing 11: 0", "crossing 12: 2",
          "older 3: 2", "older 7: 2", "older 9: 2"},
         {L"(Command \"MORVANECWMOD\" \"1\" \"3\")"}},
    };
    int index = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Outcome outcome = runScript(openDrawing() + row.script);
        leaveForTheChecker(++index, row.expected);
        EXPECT_EQ(outcome.status, 0) << testing::PrintToString(outcome.transcript);
        EXPECT_EQ(outcome.states, row.expected) << testing::PrintToString(outcome.transcript);
        EXPECT_EQ(outcome.olderChanges, row.olderChanges);
    }
}

// The drawing's saved scale list compared at opening through the host, the scale editor answered
// by the script; then the current annotation scale followed by every post and pair, and
// automatic scaling switched off and on again by the commands.
TEST_F(WholeDrawingTest, Scales_ComparedAtOpeningThenFollowedWhileAutomaticScalingIsOn) {
    // 900 proposed as 1000/900 mm to 1 m, which truncated reads 899; 0 has no units; 1000 is the
    // drawing's "1:1"; 2500 proposed and renamed in the editor.
    ASSERT_EQ(Acad::eOk, setDocString(DOC_SCALE_LIST, L"900/0/2500/1000"));
    ASSERT_EQ(Acad::eOk, db->saveAs(m_drawing.c_str()));
    const Saved original = readBack(m_drawing);
    ASSERT_EQ(original.currentScale, 1000);
    ASSERT_FALSE(original.layouts.empty());

    const std::vector<std::wstring> stages = {folder.file(L"opened.dwg"), folder.file(L"at900.dwg"),
                                              folder.file(L"back.dwg"), folder.file(L"off.dwg"),
                                              folder.file(L"on.dwg")};
    auto saveAs = [&](size_t stage) { return "SAVEAS\n\"" + narrow(stages[stage]) + "\"\n"; };
    CreateDirectoryW(L"..\\pictures", nullptr);
    const std::string drawing = "\"" + narrow(m_drawing) + "\"";
    // Rows by denominator: 900 and 2500 proposed, 1000 the drawing's own.
    const std::string script =
        "(dialog-step 366 picture \"..\\\\pictures\\\\scale_editor.png\")\n"
        "(dialog-step 366 text 367 \"Terv2500\")\n(dialog-step 366 ok)\n"
        "(dialog-step 364 index 365 1)\n(dialog-step 364 index 365 2)\n(dialog-step 364 ok)\n"
        "OPEN\n" +
        drawing + "\n" + saveAs(0) + "(setvar \"CANNOSCALE\" \"MV 1 : 900\")\n" + saveAs(1) +
        "(setvar \"CANNOSCALE\" \"1:1\")\n" + saveAs(2) +
        // Off: neither the opening nor a change of scale does anything, nor MVG, MVQ (left at
        // its first prompt) and MVTF, which have no prologue, switch it on.
        "MVSCALEOFF\nOPEN\n" + drawing + "\nMVG\nMVQ\n^C\nMVTF\n(setvar \"CANNOSCALE\" \"2:1\")\n" +
        saveAs(3) +
        // MVT with nothing selected does nothing but its prologue.
        "MVT\n(setvar \"CANNOSCALE\" \"4:1\")\n" + saveAs(4);
    const Outcome outcome = runScript(script);
    const std::string transcript = testing::PrintToString(outcome.transcript);
    EXPECT_EQ(outcome.status, 0) << transcript;
    size_t comparisons = 0, editors = 0;
    for (size_t at = 0;
         (at = outcome.transcript.find(L"dialog 364 opened", at)) != std::wstring::npos; ++at)
        ++comparisons;
    for (size_t at = 0;
         (at = outcome.transcript.find(L"dialog 366 opened", at)) != std::wstring::npos; ++at)
        ++editors;
    EXPECT_EQ(comparisons, 1u) << "the opening with automatic scaling off compares nothing";
    EXPECT_EQ(editors, 1u) << "the drawing's own scale opens no editor";

    const Saved opened = readBack(stages[0]);
    EXPECT_STREQ(opened.scaleList, L"") << "accepted: not shown again";
    ASSERT_EQ(opened.scales.count(L"MV 1 : 900"), 1u) << transcript;
    EXPECT_EQ(opened.scales.at(L"MV 1 : 900"), std::make_pair(1000.0 / 900.0, 1.0));
    ASSERT_EQ(opened.scales.count(L"Terv2500"), 1u);
    EXPECT_EQ(opened.scales.at(L"Terv2500"), std::make_pair(1.0, 2.5));
    EXPECT_EQ(opened.scales.count(L"MV 1 : 2500"), 0u);
    for (const auto& scale : opened.scales)
        EXPECT_EQ(scale.first.find(L": 0"), std::wstring::npos) << "no scale of 0";
    EXPECT_EQ(opened.layouts, original.layouts);

    const Saved at900 = readBack(stages[1]);
    EXPECT_EQ(at900.currentScale, 900) << "900 stays 900";
    ASSERT_EQ(at900.layouts.size(), original.layouts.size());
    for (size_t i = 0; i < original.layouts.size(); i += 2)
        EXPECT_FALSE(at900.layouts[i] == original.layouts[i] &&
                     at900.layouts[i + 1] == original.layouts[i + 1])
            << "object " << i / 2 << " keeps its layout of 1 : 1000";

    const Saved back = readBack(stages[2]);
    EXPECT_EQ(back.currentScale, 1000);
    EXPECT_EQ(back.layouts, original.layouts) << "every post and pair back exactly";

    const Saved off = readBack(stages[3]);
    EXPECT_EQ(off.currentScale, 1000);
    EXPECT_EQ(off.layouts, original.layouts);
    EXPECT_STREQ(off.scaleList, L"900/0/2500/1000") << "not compared, so not cleared";

    const Saved on = readBack(stages[4]);
    EXPECT_EQ(on.currentScale, 250);
    EXPECT_NE(on.layouts, original.layouts) << "on again: the change is followed";
}

// A drawing saved at 1 : 500 and opened while a drawing at 1 : 1000 is current keeps the layouts
// it was saved with, and comes back to its layouts of 1 : 1000 exactly.
TEST_F(WholeDrawingTest, Scales_ADrawingSavedAtAnotherScaleOpensWithItsOwnLayouts) {
    const std::vector<std::wstring> stages = {
        folder.file(L"at500.dwg"), folder.file(L"reopened.dwg"), folder.file(L"reopened1000.dwg")};
    auto saveAs = [&](size_t stage) { return "SAVEAS\n\"" + narrow(stages[stage]) + "\"\n"; };
    const std::string script = openDrawing() + "(setvar \"CANNOSCALE\" \"2:1\")\n" + saveAs(0) +
                               "NEW\nOPEN\n\"" + narrow(stages[0]) + "\"\n" + saveAs(1) +
                               "(setvar \"CANNOSCALE\" \"1:1\")\n" + saveAs(2);
    const Outcome outcome = runScript(script);
    EXPECT_EQ(outcome.status, 0) << testing::PrintToString(outcome.transcript);
    const Saved original = readBack(m_drawing);
    const Saved at500 = readBack(stages[0]);
    const Saved reopened = readBack(stages[1]);
    const Saved back = readBack(stages[2]);
    EXPECT_EQ(at500.currentScale, 500);
    EXPECT_NE(at500.layouts, original.layouts);
    EXPECT_EQ(reopened.currentScale, 500);
    EXPECT_EQ(reopened.layouts, at500.layouts) << "opened with the layouts it was saved with";
    EXPECT_EQ(back.layouts, original.layouts) << "and its own layouts of 1 : 1000";
}
