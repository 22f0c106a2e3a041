// MVBLOKK from a host script with the module loaded: the placeholder, the point and rotation
// drags, the properties dialog answered with a block from the picker, a state and a parameter;
// OK appends, Cancel and Escape append nothing; the jig refuses a placeholder with a multi-line
// attribute. The edit grip of a placed marking opens its dialog.
#include <gtest/gtest.h>

#include <cmath>

#include "AcEdHost.h"
#include "AcEdInput.h"
#include "DialogDriver.h"
#include "EditDriver.h"
#include "HostExtensions.h"
#include "SettingsKeys.h"
#include "SettingsStore.h"
#include "TestFolders.h"
#include "TrfcBlockEnt.h"
#include "TrfcBlockJig.h"
#include "arx.h"

namespace {
constexpr double kPi = 3.14159265358979323846;

std::wstring exeFolder() {
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring folder = exe;
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

// The picker's choice of a library file, then the marking page's state and a parameter
// (the value cell's drop-down, committed by OK), then OK or Cancel of the host.
std::wstring dialogAnswers(const wchar_t* state, const wchar_t* material, const wchar_t* end) {
    return std::wstring(
               L"(dialog-step 103 choose 201 \"Jelek\")\n"
               L"(dialog-step 103 choose 202 \"C\u00e1pafog\")\n"
               L"(dialog-step 103 ok)\n"
               L"(dialog-step 144 choose 212 \"") +
           state + L"\")\n(dialog-step 144 cell 204 \"Anyag\" 1)\n(dialog-step 144 choose 105 \"" +
           material + L"\")\n(dialog-step 144 " + end + L")\n";
}

class BlockEntCommandsTest : public testing::Test {
protected:
    void SetUp() override {
        DialogDriver::reset();
        DialogDriver::setScripted(true);
        acedHostSetOutputSink([](const std::string&) {});
        previous = acdbHostApplicationServices()->workingDatabase();
        db = new AcDbDatabase(true, false);
        acdbHostApplicationServices()->setWorkingDatabase(db);
        acedHostActivateDocument(db, L"Jelek.dwg");
        load();
    }
    void TearDown() override {
        // The markings' code lives in the module: the drawing goes before the module does.
        acedHostCloseDocument(db);
        acdbHostApplicationServices()->setWorkingDatabase(previous);
        delete db;
        unload();
        DialogDriver::setScripted(false);
        DialogDriver::reset();
    }
    void load() {
        std::wstring error;
        ASSERT_TRUE(hostLoadModule(exeFolder() + L"Morvane.arx", error))
            << error << acedHostTranscript();
    }
    void unload() {
        std::wstring error;
        hostUnloadModule(L"Morvane.arx", error);
    }
    std::wstring run(const std::wstring& script) {
        acedHostClearTranscript();
        AcEdScriptInput input(script);
        acedHostRunCommandLoop(input);
        return acedHostTranscript();
    }
    std::vector<AcDbObjectId> entities() {
        AcDbBlockTableRecord* ms = nullptr;
        EXPECT_EQ(Acad::eOk, acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForRead));
        std::vector<AcDbObjectId> ids = ms->entityIds();
        ms->close();
        return ids;
    }

    AcDbDatabase* db = nullptr;
    AcDbDatabase* previous = nullptr;
    UserSettingsFolderLock m_lock;
};
}  // namespace

TEST_F(BlockEntCommandsTest, MVBLOKK_DragsDialogAndTheLastRotation) {
    // The markings hang below their insertion point: the cursor along +X turns the up vector,
    // which points down, towards it.
    std::wstring out = run(dialogAnswers(L"Tervezett", L"Termoplasztik", L"ok") +
                           L"MVBLOKK\n(cursor 1,1)\n5,5\n(cursor 5,8)\n6,5\n");
    EXPECT_NE(out.find(L"Adja meg a beilleszt\u00e9si pontot:"), std::wstring::npos) << out;
    EXPECT_NE(out.find(L"Adja meg a blokk elforgat\u00e1s\u00e1t <0.000000>:"), std::wstring::npos)
        << out;
    std::vector<AcDbObjectId> ids = entities();
    ASSERT_EQ(ids.size(), 1u) << out;
    TrfcBlockEnt* m = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(m, ids[0], AcDb::kForRead));
    EXPECT_STREQ(m->descriptor().libraryPath, L"Jelek\\C\u00e1pafog.dwg");
    EXPECT_EQ(m->type(), kTrfcBlockEntPlanned);
    EXPECT_STREQ(m->getUserParam(L"Anyag"), L"Termoplasztik");
    EXPECT_TRUE(m->position().isEqualTo(AcGePoint3d(5, 5, 0)));
    EXPECT_NEAR(m->rotation(), kPi / 2, 1e-9);
    EXPECT_TRUE(m->upVector().isEqualTo(AcGeVector3d(1, 0, 0)));
    m->close();

    // Enter at the rotation gives the previous marking's rotation; Cancel appends nothing but
    // keeps the rotation dragged.
    out = run(dialogAnswers(L"Megsz\u00fcntetend\u0151", L"Fest\u00e9k", L"ok") +
              L"MVBLOKK\n0,0\n\n");
    EXPECT_NE(out.find(L"<1.570796>"), std::wstring::npos) << out;
    ids = entities();
    ASSERT_EQ(ids.size(), 2u) << out;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(m, ids[1], AcDb::kForRead));
    EXPECT_NEAR(m->rotation(), kPi / 2, 1e-9);
    EXPECT_EQ(m->type(), kTrfcBlockEntEliminate);
    EXPECT_TRUE(m->hasOverlay());
    m->close();

    out = run(dialogAnswers(L"Tervezett", L"Fest\u00e9k", L"cancel") +
              L"MVBLOKK\n0,0\n0,5\n");  // rotation pi
    EXPECT_EQ(entities().size(), 2u) << out;
    out = run(L"(dialog-step 103 cancel)\n(dialog-step 144 cancel)\nMVBLOKK\n0,0\n\n");
    EXPECT_NE(out.find(L"<3.141593>"), std::wstring::npos) << "the cancelled one's rotation";
    EXPECT_EQ(entities().size(), 2u);
}

TEST_F(BlockEntCommandsTest, MVBLOKK_EscapeAtEitherDragAppendsNothing) {
    for (const wchar_t* script :
         {L"MVBLOKK\n(cursor 1,1)\n^C\n", L"MVBLOKK\n1,1\n(cursor 2,2)\n^C\n"}) {
        const std::wstring out = run(script);
        EXPECT_TRUE(entities().empty()) << out;
        EXPECT_EQ(out.find(L"dialog 144"), std::wstring::npos) << out;
    }
}

TEST_F(BlockEntCommandsTest, Jig_PlaceholderWithAMultiLineAttributeIsRefused) {
    ScratchFolder symbols(L"mv_marking_symbols");
    std::wstring source = L"Z:";
    for (const char* c = MV_DRAWINGS_DIR; *c; ++c) source += *c == '/' ? L'\\' : wchar_t(*c);
    source += L"\\T\u00f6bbsoros_felirat.dwg";
    ASSERT_TRUE(CopyFileW(source.c_str(), symbols.file(L"TrfcBlockDefault.dwg").c_str(), FALSE));
    // The jig of this program's own copy of the module's code, on its own settings.
    setSetting(APP_SYMBOL_BASE_PATH,
               CString(symbols.path().c_str()).Left(static_cast<int>(symbols.path().size()) - 1));
    acedHostClearTranscript();
    TrfcBlockJig jig;
    TrfcBlockEnt marking;
    EXPECT_EQ(jig.doIt(&marking), AcEdJig::kCancel);
    const std::wstring out = acedHostTranscript();
    EXPECT_NE(
        out.find(L"T\u00f6bbsoros attrib\u00fatumdefin\u00edci\u00f3t tartalmaz\u00f3 blokkot "
                 L"nem lehet besz\u00farni!"),
        std::wstring::npos)
        << out;
    EXPECT_EQ(out.find(L"beilleszt\u00e9si pontot"), std::wstring::npos) << "no prompt";
    EXPECT_TRUE(marking.objectId().isNull());
}

TEST_F(BlockEntCommandsTest, EditGrip_OpensTheMarkingsDialog) {
    run(dialogAnswers(L"Tervezett", L"Fest\u00e9k", L"ok") + L"MVBLOKK\n3,3\n\n");
    const std::vector<AcDbObjectId> ids = entities();
    ASSERT_EQ(ids.size(), 1u);
    struct Row {
        const char* name;
        const wchar_t* end;
        TRFC_BLOCK_ENT_TYPE type;
    };
    const Row rows[] = {{"Cancel keeps the marking", L"cancel", kTrfcBlockEntPlanned},
                        {"OK takes the state", L"ok", kTrfcBlockEntExisting}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::wstring out =
            run(std::wstring(L"(dialog-step 144 choose 212 \"Megl\u00e9v\u0151\")\n") +
                L"(dialog-step 144 " + row.end + L")\n" + editGripClick(ids[0], 2));
        EXPECT_NE(out.find(L"dialog 144 opened"), std::wstring::npos) << out;
        TrfcBlockEnt* m = nullptr;
        ASSERT_EQ(Acad::eOk, acdbOpenObject(m, ids[0], AcDb::kForRead));
        EXPECT_EQ(m->type(), row.type);
        m->close();
    }
}
