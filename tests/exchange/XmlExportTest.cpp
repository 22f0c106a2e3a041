// MVSDF over posts placed in the test's drawing: the fields of a post with its tables and lamp,
// the merge of posts on one spot, counters that restart, Cancel and the outside command.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "AcEdCommandLine.h"
#include "AcEdInput.h"
#include "CKerblinesARXApp.h"
#include "DialogDriver.h"
#include "DocSettings.h"
#include "ExportXmlFields.h"
#include "PairTestSupport.h"
#include "ProgressResource.h"
#include "SettingsKeys.h"
#include "SettingsStore.h"
#include "XmlExport.h"

namespace {
// Reads in binary, so the bytes compared are those on disk. A file that cannot be opened gives "",
// the same as an empty one; the Cancel test relies on this to see that nothing was written.
std::string fileText(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The search goes on one character after each match, so overlapping matches count too: "aa" in
// "aaa" gives 2. The callers pass a tag with its trailing space, such as "<Table ", which leaves
// out closing tags.
size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The NEV and ERTEK of the element's Attribute children.
Fields parametersOf(const XmlElement& element) {
    // The pairs keep the order of the file, so a comparison with a Fields list checks order as
    // well as content. Each Attribute must have both a NEV and an ERTEK, because neither pointer
    // is tested.
    Fields out;
    for (const XmlElement* a : childrenNamed(element, L"Attribute"))
        out.emplace_back(a->firstChild(L"NEV")->text.GetString(),
                         a->firstChild(L"ERTEK")->text.GetString());
    return out;
}

// The typeface of the text style as the drawing holds it; "Tahoma" without a style.
std::wstring typefaceOf(AcDbObjectId style) {
    if (style.isNull()) return L"Tahoma";
    AcDbTextStyleTableRecord* record = nullptr;
    EXPECT_EQ(Acad::eOk, acdbOpenObject(record, style, AcDb::kForRead));
    // font() hands over an allocated string. It is copied into the result before acutDelString
    // frees it, and a null face becomes an empty name.
    ACHAR* face = nullptr;
    bool bold = false, italic = false;
    int charset = 0, pitch = 0;
    EXPECT_EQ(Acad::eOk, record->font(face, bold, italic, charset, pitch));
    std::wstring out = face ? face : L"";
    if (face) acutDelString(face);
    // The record has to be closed on the way out; left open for read, it would block a later open
    // for write.
    record->close();
    return out;
}

// Gives each test a drawing from PairTest, scripted dialogs in place of real ones and a counter
// behind the outside command. A test fills the drawing, queues any dialog steps and then calls
// mvsdf(), which runs the whole export and returns the text written.
class XmlExportTest : public PairTest {
protected:
    void SetUp() override {
        PairTest::SetUp();
        // The dialog driver is shared by all tests in the process, so it is reset here and again
        // in TearDown, and no test depends on what the one before it left.
        DialogDriver::reset();
        DialogDriver::setScripted(true);
        ASSERT_EQ(Acad::eOk, setDocReal(DOC_POST_OVERLAP_ERR, 0.001));
        m_outsideRuns = 0;
        // The command captures this fixture, so it must not run once the test is over. SetUp
        // registers it again for each test, with the counter back at 0.
        acedHostRegisterCommand(L"MVSDFEXP", [this] { ++m_outsideRuns; });
    }
    void TearDown() override {
        DialogDriver::setScripted(false);
        DialogDriver::reset();
        PairTest::TearDown();
    }
    // MVSDF's handler with the answers given; the file's text or "" when there is none.
    std::string mvsdf(std::vector<std::wstring> answers) {
        // The scope refers to the input, so the input is declared first and outlives it. Both stay
        // alive until the handler has returned, since it takes its answers during the call.
        AcEdItemInput input(std::move(answers));
        AcEdInputScope scope(input);
        CAcModuleResourceOverride resources;
        CKerblinesARXApp::OnTrfcXMLExport();
        return fileText(xmlExportPath());
    }
    // Builds an upright post whose points depend on x alone, so two calls with the same x put two
    // posts on one spot. The length is the only other difference, and it decides which of them
    // names the other.
    AcDbObjectId post(double x, double length) {
        auto p = placed(AcGePoint3d(x, 0, 0), AcGePoint3d(x, 5, 0), AcGePoint3d(x + 3, 8, 0));
        p->setPostBlock(defaultPost());
        p->postData().length = length;
        return append(std::move(p));
    }
    // After add() the table owns the record, but the caller still has to close both. typefaceOf
    // and the export could not open the style for read while it is open here for write.
    AcDbObjectId addTextStyle(const wchar_t* name, const wchar_t* typeface) {
        AcDbTextStyleTable* styles = nullptr;
        EXPECT_EQ(Acad::eOk, db->getTextStyleTable(styles, AcDb::kForWrite));
        auto* record = new AcDbTextStyleTableRecord;
        EXPECT_EQ(Acad::eOk, record->setName(name));
        EXPECT_EQ(Acad::eOk, record->setFont(typeface, false, false, 0, 0));
        AcDbObjectId id;
        EXPECT_EQ(Acad::eOk, styles->add(id, record));
        record->close();
        styles->close();
        return id;
    }
    int m_outsideRuns = 0;
};
}  // namespace

TEST_F(XmlExportTest, PostWithTablesAndLamp_FieldsInTheirOrder) {
    auto p = placed(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 5, 0), AcGePoint3d(3, 8, 0), L"K1");
    p->setPostBlock(defaultPost());
    // 3000000000 is above 2147483647, the largest signed 32-bit number. Written as a signed value
    // it would come out as -1294967296, so the row for KULSO_ID below shows that it stays
    // unsigned.
    p->setExternalId(3000000000u);
    // One character outside ASCII and one that XML reserves: the expected bytes are C3 A9 for the
    // first, which is UTF-8, and &amp; for the second.
    p->postData().material = L"ac\u00e9l & fa";
    ASSERT_EQ(Acad::eOk, p->tableChain().appendBlockUpward(table()));
    ASSERT_EQ(Acad::eOk, p->tableChain().appendBlockUpward(table()));
    // The chain is addressed by the index that addLampChain returns. All of this has to happen
    // before append, which takes the post over and leaves p empty.
    const int chain = p->addLampChain(AcGePoint3d(1, 0, 0));
    ASSERT_EQ(Acad::eOk, p->lampChainAt(chain)->appendBlockUpward(lamp()));
    append(std::move(p));
    const std::string xml = mvsdf({L"N"});
    ASSERT_FALSE(xml.empty());
    // Keeps a copy of the export among the test outputs. The temporary stream is closed at the end
    // of the statement, so the file is complete even if a check below fails.
    std::ofstream(MV_OUTPUT_DIR "/morvane.xml", std::ios::binary) << xml;
    EXPECT_EQ(m_outsideRuns, 1);

    // The children of the post in the file's order.
    const char* order[] = {"<Version>11.0.0</Version>",
                           "<TrfcPost id=\"1\" handle=\"",
                           "<OBJ_TIP>oszlop</OBJ_TIP>",
                           "<AX>0.000000</AX>",
                           "<BY>5.000000</BY>",
                           "<CX>",
                           "<DX>3.000000</DX>",
                           "<UTIRANY>",
                           "<FORG_KOVET>",
                           "<MODOSITVA>",
                           "<KULSO_ID>3000000000</KULSO_ID>",
                           "<RETEG>",
                           "<Post id=\"1\" oszlop_szam=\"1\">",
                           "<KONYVTAR_TIP1>Oszlopok</KONYVTAR_TIP1>",
                           "<OSZLOPEGYEZES>0</OSZLOPEGYEZES>",
                           "<ANYAG>ac\xC3\xA9l &amp; fa</ANYAG>",
                           "<Annotation id=\"1\">",
                           "<ERTEK>K1</ERTEK>",
                           "</Annotation>",
                           "</Post>",
                           "<Table id=\"1\">",
                           "<CSOPORT>1</CSOPORT>",
                           "<SORSZAM>1</SORSZAM>",
                           "<Table id=\"2\">",
                           "<SORSZAM>2</SORSZAM>",
                           "<Lamp id=\"3\">",
                           "<KIEG_SORSZAM></KIEG_SORSZAM>",
                           "<ELTOLAS>0.000000</ELTOLAS>",
                           "</Lamp>",
                           "</TrfcPost>",
                           "</Morvane>"};
    // Each search starts where the last match began, so the parts must appear in this order while
    // other text may stand between them. The ids in the list show two counters: the Post has 1 of
    // its own, and the tables and the lamp share 1, 2 and 3.
    size_t at = 0;
    for (const char* part : order) {
        SCOPED_TRACE(part);
        const size_t found = xml.find(part, at);
        // Stops at the first part that is missing or out of place, as later searches would start
        // from a meaningless position. The trace names the part.
        ASSERT_NE(found, std::string::npos) << xml;
        at = found;
    }
    // The ordered search does not notice surplus elements, so the totals are checked apart from
    // it.
    EXPECT_EQ(count(xml, "<Table "), 2u);
    EXPECT_EQ(count(xml, "<Lamp "), 1u);
}

TEST_F(XmlExportTest, PostsOnOneSpot_TheShorterNamesTheLonger_CountersRestart) {
    post(0, 3);
    post(0, 5);
    const std::string first = mvsdf({L"N"});
    EXPECT_NE(first.find("<Post id=\"1\" oszlop_szam=\"1\">"), std::string::npos);
    // The shorter post, length 3, comes first and carries the number of the second, 2. The longer
    // one keeps 0, which is why exactly one 0 is expected below.
    const size_t merged = first.find("<OSZLOPEGYEZES>2</OSZLOPEGYEZES>");
    ASSERT_NE(merged, std::string::npos) << first;
    // The position shows whose field it is: before the start of the second TrfcPost it can only
    // belong to the first.
    EXPECT_LT(merged, first.find("<TrfcPost id=\"2\"")) << "the first post names the second";
    EXPECT_EQ(count(first, "<OSZLOPEGYEZES>0</OSZLOPEGYEZES>"), 1u);
    // Nothing in the drawing changes between the runs, so the texts must match in full. Counters
    // that went on would number the posts 3 and 4.
    EXPECT_EQ(mvsdf({L"N"}), first) << "a second run numbers from 1 again";
}

TEST_F(XmlExportTest, CancelLeavesNoFile_TheOutsideCommandStillRuns) {
    post(0, 3);
    post(10, 3);
    // The click is queued before the export starts, because mvsdf() returns only when the handler
    // has finished and leaves no moment to press a button in between.
    DialogDriver::queueStep(IDD_TASK_PROGRESS, DialogStep::click(IDCANCEL));
    EXPECT_EQ(mvsdf({L"N"}), "");
    EXPECT_EQ(m_outsideRuns, 1);
}

TEST_F(XmlExportTest, CancelledSelection_RootAndVersionOnly) {
    post(0, 3);
    // Unlike Cancel in the progress dialog, this answer still leaves a file. The post in the
    // drawing is there to show that it is not exported.
    const std::string xml = mvsdf({L"I"});
    EXPECT_NE(xml.find("<Version>11.0.0</Version>"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("<TrfcPost"), std::string::npos);
}

TEST_F(XmlExportTest, SignPostOnAPairPost_NamesIt_PairChainsCarryTheirOffset) {
    // The sign post stands at x = 20, on the second base point of the pair. It is appended first,
    // so it is number 1 and the pair number 2.
    post(20, 3);
    appendPair(equippedPair(AcGePoint3d(0, 0, 0), AcGePoint3d(20, 0, 0), AcGePoint3d(10, 10, 0),
                            kTrfcPairPortal));
    const std::string xml = mvsdf({L"N"});
    const size_t pair = xml.find("<TrfcPostPair id=\"2\"");
    ASSERT_NE(pair, std::string::npos) << xml;
    const size_t merged = xml.find("<OSZLOPEGYEZES>2</OSZLOPEGYEZES>");
    ASSERT_LT(merged, pair) << "the sign post names post 2 of the pair";
    // Compares the first OSZLOPE_SZAM after the merge field with the first one in the file that
    // holds 2. Equal positions mean that the field belonging to this merge has the value 2.
    EXPECT_EQ(xml.find("<OSZLOPE_SZAM>", merged), xml.find("<OSZLOPE_SZAM>2</OSZLOPE_SZAM>"));
    EXPECT_NE(xml.find("<OBJ_TIP>port\xC3\xA1l</OBJ_TIP>", pair), std::string::npos);
    // Post ids run on through the file: the sign post has 1 and the pair's posts 2 and 3. The
    // oszlop_szam starts again in each object, so id 3 is the pair's number 2.
    EXPECT_NE(xml.find("<Post id=\"3\" oszlop_szam=\"2\">", pair), std::string::npos);
    // Counting starts at the pair, so that nothing written for the sign post is included.
    EXPECT_EQ(count(xml.substr(pair), "<Table "), 2u);
    EXPECT_EQ(count(xml.substr(pair), "<Lamp "), 1u);
    // The lamp on the single post in the first test has an ELTOLAS of 0; after the start of the
    // pair no element may have one.
    EXPECT_EQ(xml.find("<ELTOLAS>0.000000</ELTOLAS>", pair), std::string::npos)
        << "the chains hang away from A";
}

TEST_F(XmlExportTest, AnnotationTextsAndParameters_FieldByFieldAsTheDrawingHoldsThem) {
    setSetting(APP_TABLES_BASE_PATH, libraryFolder(L"T\u00e1blat\u00e1r").c_str());
    setSetting(APP_LAMPS_BASE_PATH, libraryFolder(L"L\u00e1mpat\u00e1r").c_str());
    // Only this style is added, so the first row below finds its style in the drawing and the
    // second does not.
    addTextStyle(L"MvFelirat", L"DejaVu Sans");
    auto p = placed(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 5, 0), AcGePoint3d(3, 8, 0), L"K1");
    p->setPostBlock(defaultPost());
    p->postBlock()->setUserParam(L"Alapoz\u00e1s", L"F\u00f6ldbe vert");
    TrfcBlock* speed =
        table(L"Tilalmi t\u00e1bl\u00e1k\\T03 Sebess\u00e9gkorl\u00e1toz\u00e1s.dwg");
    // Replaces the default RA2, which the lamp below still shows. The next parameter is in no list
    // and must be absent from the file.
    speed->setUserParam(L"F\u00f3lia", L"RA3");
    speed->setUserParam(L"Nem list\u00e1zott", L"x");
    ASSERT_EQ(Acad::eOk, p->tableChain().appendBlockUpward(speed));
    const int chain = p->addLampChain(AcGePoint3d(1, 0, 0));
    ASSERT_EQ(Acad::eOk, p->lampChainAt(chain)->appendBlockUpward(lamp()));
    // The id is kept because p gives up the post here; the checks reopen it by id in each round.
    const AcDbObjectId id = append(std::move(p));

    struct Row {
        const char* name;
        const wchar_t* style;  // DOC_ANNO_TYPE
        const wchar_t* font;   // the annotation's FONT
    };
    const Row rows[] = {{"a text style of the drawing", L"MvFelirat", L"DejaVu Sans"},
                        {"a style that the drawing lacks", L"Nincs ilyen", L"Tahoma"}};
    // Both rounds export the same post. Only DOC_ANNO_TYPE changes, so FONT is the one expected
    // value that differs between them.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(Acad::eOk, setDocString(DOC_ANNO_TYPE, row.style));
        const std::string xml = mvsdf({L"N"});
        XmlElement root;
        CString error;
        ASSERT_TRUE(parseXmlDocument(xml, &root, &error)) << error.GetString();
        const XmlElement* element = root.firstChild(L"TrfcPost");
        ASSERT_NE(element, nullptr) << xml;
        const XmlElement* postElement = element->firstChild(L"Post");
        ASSERT_NE(postElement, nullptr);
        const XmlElement* annotation = postElement->firstChild(L"Annotation");
        ASSERT_NE(annotation, nullptr);

        TrfcPost* post = nullptr;
        ASSERT_EQ(Acad::eOk, acdbOpenObject(post, id, AcDb::kForRead));
        // The expected points come from the post itself, so this checks which point goes into
        // which field, and the order of the fields, without repeating the geometry as numbers.
        Fields expected;
        appendPoint(expected, L"AX", L"AY", post->annotationAnchorPoint());
        appendPoint(expected, L"BX", L"BY", post->ptE());
        appendPoint(expected, L"CX", L"CY", post->ptE() + post->annotationTextOffset());
        appendPoint(expected, L"FX", L"FY", post->annotationTextPoint());
        // The annotation height of the drawing, 0.0025, in millimetres.
        expected.insert(expected.end(), {{L"ERTEK", L"K1"},
                                         {L"MERET", L"2.500000"},
                                         {L"FONT", row.font},
                                         {L"ELFORG", degrees(post->rotation())}});
        // Compares the whole list, so an extra, missing or misplaced field fails as well as a
        // wrong value.
        EXPECT_EQ(fieldsOf(*annotation), expected);

        // The lists of the base folder, then of the block's folder, each by name; a user
        // parameter replaces a default, one that no list holds is not written.
        EXPECT_EQ(parametersOf(*postElement),
                  (Fields{{L"Alapoz\u00e1s", L"F\u00f6ldbe vert"},
                          {L"Kezel\u0151", L"K\u00f6z\u00fatkezel\u0151"},
                          {L"\u00c1tm\u00e9r\u0151", L"60 mm"}}));
        const XmlElement* tableElement = element->firstChild(L"Table");
        const XmlElement* lampElement = element->firstChild(L"Lamp");
        ASSERT_NE(tableElement, nullptr);
        ASSERT_NE(lampElement, nullptr);
        // These two entries end the list of the table and of the lamp alike. The lists differ only
        // in the first entry, RA3 on the table by its user parameter and RA2 on the lamp by
        // default.
        const Fields lampLists = {{L"F\u00e9nyforr\u00e1s", L"LED"},
                                  {L"T\u00e1pell\u00e1t\u00e1s", L"H\u00e1l\u00f3zati"}};
        Fields tableParameters = {{L"F\u00f3lia", L"RA3"}, {L"M\u00e9ret", L"Norm\u00e1l"}};
        tableParameters.insert(tableParameters.end(), lampLists.begin(), lampLists.end());
        EXPECT_EQ(parametersOf(*tableElement), tableParameters);
        Fields lampParameters = {{L"F\u00f3lia", L"RA2"}, {L"M\u00e9ret", L"Norm\u00e1l"}};
        lampParameters.insert(lampParameters.end(), lampLists.begin(), lampLists.end());
        EXPECT_EQ(parametersOf(*lampElement), lampParameters);

        // Each text of the table as its attribute object holds it.
        const TrfcBlock* member = post->tableChain().getAt(0);
        const std::vector<const XmlElement*> texts = childrenNamed(*tableElement, L"Text");
        // The sizes must agree before the loop, which uses one index for both the texts and the
        // attributes.
        ASSERT_EQ(static_cast<int>(texts.size()), member->attributeCount());
        // With no attributes the loop would compare nothing and the test would still pass.
        ASSERT_GT(member->attributeCount(), 0) << "the speed limit has its number";
        // Indexed by the number of the horizontal mode, so the order is fixed: 0 is left, 4 is mid
        // and 5 is fit. A mode outside 0 to 5 is expected as an empty text.
        const wchar_t* const alignments[] = {L"left",  L"center", L"right",
                                             L"align", L"mid",    L"fit"};
        for (int i = 0; i < member->attributeCount(); ++i) {
            const AcDbAttribute* a = member->attributeAt(i);
            // tag() and textString() return allocated strings. The list copies them before they
            // are freed, so the two deletions must stay after it.
            ACHAR* tag = a->tag();
            ACHAR* text = a->textString();
            Fields attribute = {{L"NEV", tag}, {L"ERTEK", text}};
            acutDelString(tag);
            acutDelString(text);
            appendPoint(attribute, L"PX", L"PY", a->position());
            const int mode = static_cast<int>(a->horizontalMode());
            attribute.insert(attribute.end(),
                             {{L"IGAZITAS", mode >= 0 && mode < 6 ? alignments[mode] : L""},
                              {L"MERET", real(a->height())},
                              {L"ELFORG", degrees(a->rotation())},
                              {L"FONT", typefaceOf(a->textStyle())}});
            EXPECT_EQ(fieldsOf(*texts[i]), attribute);
        }
        // Closed before the next round, so that each export starts with the post no longer open
        // here.
        post->close();
    }
}
