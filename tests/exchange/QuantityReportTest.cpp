// MVQ over posts placed in the test's drawing: the counts of the page, posts on one spot
// counted once, the byte-exact page of an empty drawing, Cancel and a failed write.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "AcEdCommandLine.h"
#include "AcEdInput.h"
#include "AppUtils.h"
#include "CKerblinesARXApp.h"
#include "DialogDriver.h"
#include "DocSettings.h"
#include "ExportScope.h"
#include "HostShell.h"
#include "PairTestSupport.h"
#include "ProgressResource.h"
#include "QuantityReport.h"
#include "SettingsKeys.h"
#include "TrfcBlockEnt.h"

namespace {
// A constant time for the report, so that pages compared byte for byte with the golden files do
// not depend on when the test runs. Fields not set here stay zero.
SYSTEMTIME fixedClock() {
    SYSTEMTIME t = {};
    t.wYear = 2018;
    t.wMonth = 3;
    t.wDay = 5;
    t.wHour = 9;
    t.wMinute = 7;
    return t;
}

// How many more calls failingWriter lets through. The fixture does not reset it, so a test sets it
// before installing the writer.
int g_writesLeft = 0;
size_t failingWriter(const void* data, size_t size, FILE* file) {
    // The old value is tested and then lowered: with 5, five calls write and the sixth returns 0,
    // as does every later one.
    if (g_writesLeft-- <= 0) return 0;
    return fwrite(data, 1, size, file);
}

// Binary mode keeps the \r\n line ends for exact comparison. A file that cannot be opened gives an
// empty string, not an error.
std::string fileBytes(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the real command handler against scripted prompts and dialogs. The opened page is found
// through the recorded shell request, so tests check the text of the file the user would see.
class QuantityReportTest : public PairTest {
protected:
    void SetUp() override {
        PairTest::SetUp();
        DialogDriver::reset();
        DialogDriver::setScripted(true);
        // Posts placed at the same x fall within this tolerance, while those 10 apart stay
        // separate. A failed ASSERT in SetUp keeps the test body from running.
        ASSERT_EQ(Acad::eOk, setDocReal(DOC_POST_OVERLAP_ERR, 0.001));
        setReportClock(fixedClock);
        // The handler's "open" is the host's to record, as for a module the host loads.
        hostBindShell(GetModuleHandleW(nullptr));
        hostClearShellRequests();
    }
    void TearDown() override {
        // The clock and the writer are set globally, not per fixture object, so they are put back
        // here even when a test has failed, before the next test starts.
        setReportClock(nullptr);
        setExportFileWriter(nullptr);
        DialogDriver::setScripted(false);
        DialogDriver::reset();
        PairTest::TearDown();
    }
    // MVQ's handler with the answers given to its prompts; the text of the page it opened, or
    // "" when it opened none.
    std::string mvq(std::vector<std::wstring> answers) {
        // A test may call mvq twice. Clearing first makes sure a request found afterwards comes
        // from this run.
        hostClearShellRequests();
        AcEdItemInput input(std::move(answers));
        // Declared after the input it refers to, so it is destroyed first.
        AcEdInputScope scope(input);
        CAcModuleResourceOverride resources;
        CKerblinesARXApp::OnTrfcQuantityExport();
        const std::vector<HostShellRequest> opened = hostShellRequests();
        // No request means the command was cancelled or failed. A page with only its header still
        // counts as opened and is returned.
        if (opened.empty()) return std::string();
        EXPECT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened.back().verb, L"open");
        return fileBytes(opened.back().file);
    }
    // Appends a sign post whose points depend on x alone, so two calls with the same x put two
    // posts on one spot.
    AcDbObjectId post(double x, double length, const wchar_t* material,
                      int state = kTrfcPostExisting) {
        auto p = placed(AcGePoint3d(x, 0, 0), AcGePoint3d(x, 5, 0), AcGePoint3d(x + 3, 8, 0));
        p->postData().length = length;
        p->postData().material = material;
        // A planned or removed post draws the "$" variants of its block file.
        p->setPostBlock(defaultPost());
        p->setState(state);
        return append(std::move(p));
    }
    // The exact bytes of a group's row. The key is inserted as it is, so callers pass it already
    // in UTF-8 and with HTML escapes, such as &amp; for an ampersand. The count is part of the
    // match, so a row with another count is not found.
    static std::string row(const char* key, int count) {
        return std::string("<tr><td class=\"secondLevel\">") + key + "</td><td>" +
               std::to_string(count) + " db</td></tr>\r\n";
    }
};
}  // namespace

// Lengths 3 and 5 on one spot give a total of 1, and the material comes from the post of length 5.
TEST_F(QuantityReportTest, PostsOnOneSpotCountOnce_TheLongerWithItsFields) {
    post(0, 3, L"ac\u00e9l");
    post(0, 5, L"fa & k\u0151");
    const std::string page = mvq({L"N"});
    ASSERT_FALSE(page.empty());
    EXPECT_NE(page.find("<h2>Oszlopok</h2><hr/>\r\n<table>\r\n<tr><td><b>\xC3\x96sszesen</b></td>"
                        "<td>1 db</td></tr>"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find(row("fa &amp; k\xC5\x91", 1)), std::string::npos) << "the longer post";
    EXPECT_EQ(page.find("ac\xC3\xA9l"), std::string::npos) << "the merged post is not counted";
    EXPECT_NE(page.find("<td>teljes rajz</td>"), std::string::npos);
    std::ofstream(MV_OUTPUT_DIR "/report_posts.xhtml", std::ios::binary) << page;
}

// The three posts have three different states but share one block file, so its plain name gets a
// count of 3. Z (0x5A) sorts before a (0x61), which an alphabetical order ignoring case would
// reverse. The empty material is counted under its own label.
TEST_F(QuantityReportTest, DollarVariantsCountAsThePlainFile_KeysInCodeUnitOrder) {
    post(0, 3, L"Zebra", kTrfcPostPlanned);
    post(10, 3, L"alma", kTrfcPostEliminate);
    post(20, 3, L"");
    const std::string page = mvq({L"n"});
    EXPECT_NE(page.find(row("Jelz\xC5\x91oszlop.dwg", 3)), std::string::npos) << page;
    const size_t zebra = page.find(row("Zebra", 1));
    const size_t alma = page.find(row("alma", 1));
    // Both must be found before they are compared: npos is the largest size_t, so a missing alma
    // row would pass the less-than check.
    ASSERT_NE(zebra, std::string::npos);
    ASSERT_NE(alma, std::string::npos);
    EXPECT_LT(zebra, alma);
    EXPECT_NE(page.find(row("nincs megadva", 1)), std::string::npos);
}

TEST_F(QuantityReportTest, TablesAndLampsOfPostsAreCounted) {
    auto p = placed(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 5, 0), AcGePoint3d(3, 8, 0));
    ASSERT_EQ(Acad::eOk, p->tableChain().appendBlockUpward(table()));
    ASSERT_EQ(Acad::eOk, p->tableChain().appendBlockUpward(table()));
    // The index of the new chain, checked to be non-negative before it is used to fetch the chain.
    const int chain = p->addLampChain(AcGePoint3d(1, 0, 0));
    ASSERT_GE(chain, 0);
    ASSERT_EQ(Acad::eOk, p->lampChainAt(chain)->appendBlockUpward(lamp()));
    append(std::move(p));
    const std::string page = mvq({L"N"});
    // The literal is split after \xA1 because a hex escape takes in every hex digit that follows,
    // and the b of the next piece is one.
    EXPECT_NE(page.find("<h2>T\xC3\xA1"
                        "bl\xC3\xA1k</h2><hr/>\r\n<table>\r\n<tr><td><b>"
                        "\xC3\x96sszesen</b></td><td>2 db</td></tr>"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find(row("Tilalmi t\xC3\xA1"
                            "bl\xC3\xA1k",
                            2)),
              std::string::npos);
    EXPECT_NE(page.find("<h2>L\xC3\xA1mp\xC3\xA1k</h2><hr/>\r\n<table>\r\n<tr><td><b>"
                        "\xC3\x96sszesen</b></td><td>1 db</td></tr>"),
              std::string::npos);
}

// Three posts stand on two spots: the sign post shares (0, 0) with the pair's first post, and the
// second is at (20, 0). The total is therefore 2.
TEST_F(QuantityReportTest, PairPostOnASignPost_ThePairsPostCounts_PairLampsToo) {
    post(0, 6, L"fa");
    appendPair(equippedPair(AcGePoint3d(0, 0, 0), AcGePoint3d(20, 0, 0), AcGePoint3d(10, 10, 0),
                            kTrfcPairConsole));
    const std::string page = mvq({L"N"});
    EXPECT_NE(page.find("<h2>Oszlopok</h2><hr/>\r\n<table>\r\n<tr><td><b>\xC3\x96sszesen</b></td>"
                        "<td>2 db</td></tr>"),
              std::string::npos)
        << page;
    EXPECT_EQ(page.find(row("fa", 1)), std::string::npos) << "the sign post is merged";
    // One console is counted here, although it has two posts.
    EXPECT_NE(page.find(row("konzol", 1)), std::string::npos);
    EXPECT_NE(page.find("<h2>L\xC3\xA1mp\xC3\xA1k</h2>"), std::string::npos);
}

TEST_F(QuantityReportTest, RoadMarkingsByStateAndFile) {
    const AcDbObjectId arrow = appendEntity(
        new TrfcBlockEnt(libraryBlock(L"Burkolati jelek", L"Nyilak\\Egyenes ny\u00edl.dwg"),
                         AcGePoint3d(5, 5, 0), 0.0, 1.0));
    ASSERT_FALSE(arrow.isNull());
    const std::string page = mvq({L"N"});
    EXPECT_NE(page.find("<h2>Blokkok</h2><hr/>\r\n<table>\r\n<tr><td><b>\xC3\x96sszesen</b></td>"
                        "<td>1 db</td></tr>"),
              std::string::npos)
        << page;
    // The group is named by the file alone, without the Nyilak folder of its library path.
    EXPECT_NE(page.find(row("Egyenes ny\xC3\xADl.dwg", 1)), std::string::npos);
}

TEST_F(QuantityReportTest, EmptyDrawing_IsTheGoldenPageByteForByte) {
    const std::string page = mvq({L"N"});
    EXPECT_EQ(page, fileBytes(MV_GOLDEN_DIR L"/report_empty.xhtml"));
    // Written after a non-fatal check, so the page is there to compare with the golden file even
    // when they differ.
    std::ofstream(MV_OUTPUT_DIR "/report_empty.xhtml", std::ios::binary) << page;
}

// Every section with its groups in the page's order: a planned post with tables and a lamp, an
// existing one on post 1 of a console (merged into it), the console with its chains, a marking.
TEST_F(QuantityReportTest, EveryKindOfObject_IsTheGoldenPageByteForByte) {
    // At x = 40, clear of the pair's posts at 0 and 20, so this post is not merged and its tables
    // and lamp are reported with it.
    auto p = placed(AcGePoint3d(40, 0, 0), AcGePoint3d(40, 5, 0), AcGePoint3d(43, 8, 0));
    p->setPostBlock(defaultPost());
    p->setState(kTrfcPostPlanned);
    // Holds an ampersand, angle brackets and a non-ASCII letter, so the golden page covers both
    // escaping and UTF-8.
    p->postData().material = L"fa & <k\u0151>";
    ASSERT_EQ(Acad::eOk, p->tableChain().appendBlockUpward(table()));
    ASSERT_EQ(Acad::eOk,
              p->tableChain().appendBlockUpward(table(
                  L"Kieg\u00e9sz\u00edt\u0151 t\u00e1bl\u00e1k\\K01 T\u00e1vols\u00e1g.dwg")));
    const int chain = p->addLampChain(AcGePoint3d(41, 0, 0));
    ASSERT_EQ(Acad::eOk, p->lampChainAt(chain)->appendBlockUpward(lamp()));
    append(std::move(p));
    // Stands on the pair's first post at (0, 0) and is merged into it.
    post(0, 3, L"ac\u00e9l");
    appendPair(equippedPair(AcGePoint3d(0, 0, 0), AcGePoint3d(20, 0, 0), AcGePoint3d(10, 10, 0),
                            kTrfcPairConsole));
    appendEntity(
        new TrfcBlockEnt(libraryBlock(L"Burkolati jelek", L"Nyilak\\Egyenes ny\u00edl.dwg"),
                         AcGePoint3d(5, 5, 0), 0.0, 1.0));
    const std::string page = mvq({L"N"});
    std::ofstream(MV_OUTPUT_DIR "/report_all.xhtml", std::ios::binary) << page;
    EXPECT_EQ(page, fileBytes(MV_GOLDEN_DIR L"/report_all.xhtml"));
}

// Prompts left without an answer get Escape. The single empty answer is used up by the scope
// prompt, so the selection is cancelled and a page without sections is still written. With no
// answers the scope prompt itself is cancelled, and the page from the first call must stay
// unchanged.
TEST_F(QuantityReportTest, CancelledSelection_HeaderOnly_EscapeWritesNothing) {
    post(0, 3, L"fa");
    const std::string page = mvq({L""});  // the selection gets Escape
    EXPECT_NE(page.find("<td>kijel\xC3\xB6l\xC3\xA9s</td>"), std::string::npos);
    EXPECT_EQ(page.find("<h2>"), std::string::npos) << page;

    EXPECT_EQ(mvq({}), "") << "Escape at the scope prompt";
    EXPECT_EQ(fileBytes(getLocalAppDataFolder() + L"morvane_report.xhtml"), page)
        << "Escape leaves the old page as it was";
}

TEST_F(QuantityReportTest, CancelInTheProgress_LeavesNoFile) {
    post(0, 3, L"fa");
    post(10, 3, L"fa");
    // Queued beforehand, because the handler runs to its end inside mvq and leaves the test no
    // chance to click.
    DialogDriver::queueStep(IDD_TASK_PROGRESS, DialogStep::click(IDCANCEL));
    EXPECT_EQ(mvq({L"N"}), "");
    // This value is what the call returns for a path that does not exist.
    EXPECT_EQ(GetFileAttributesW((getLocalAppDataFolder() + L"morvane_report.xhtml").c_str()),
              INVALID_FILE_ATTRIBUTES);
}

TEST_F(QuantityReportTest, FailedWrite_DeletesThePartialFileAndSaysSo) {
    post(0, 3, L"fa");
    // Some writes must succeed first, so that a partly written file exists when the failure comes.
    g_writesLeft = 5;
    setExportFileWriter(failingWriter);
    // Cleared so that the message looked for below can only come from this run.
    acedHostClearTranscript();
    EXPECT_EQ(mvq({L"N"}), "");
    EXPECT_EQ(GetFileAttributesW((getLocalAppDataFolder() + L"morvane_report.xhtml").c_str()),
              INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(acedHostTranscript().find(L"Database error (dbQuantityExport):"), std::wstring::npos);
}
