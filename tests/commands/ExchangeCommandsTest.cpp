// MVSDF and MVQ from a host script with the module loaded, over a drawing placed by the module's
// own commands (sign posts with tables, a portal, a road marking, a crossing): the XML fields
// against the drawing's values, a selection, the outside command and the shell's "open".
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "AcEdHost.h"
#include "CommandTestSupport.h"
#include "ExportXmlFields.h"
#include "HostShell.h"
#include "TrfcBlockEnt.h"
#include "TrfcCrossWalk.h"
#include "TrfcPost.h"
#include "TrfcPostPair.h"

namespace {
// Two sign posts by MVO (the first with two tables of the library, one of them with a text; the
// second planned), a portal by MVK, a road marking by MVBLOKK and a crossing by MVZ.
const wchar_t* const kDrawing =
    L"(dialog-step 210 click 210)\n"
    L"(dialog-step 103 choose 201 \"Tilalmi t\u00e1bl\u00e1k\")\n"
    L"(dialog-step 103 choose 202 \"T03 Sebess\u00e9gkorl\u00e1toz\u00e1s\")\n"
    L"(dialog-step 103 ok)\n"
    L"(dialog-step 210 click 210)\n"
    L"(dialog-step 103 choose 201 \"Kieg\u00e9sz\u00edt\u0151 t\u00e1bl\u00e1k\")\n"
    L"(dialog-step 103 choose 202 \"K01 T\u00e1vols\u00e1g\")\n"
    L"(dialog-step 103 ok)\n"
    L"(dialog-step 210 ok)\n"
    L"MVO\n(cursor 1,1)\n0,0\n(cursor 0,5)\n0,10\n(cursor 2,11)\n3,12\n"
    L"(dialog-step 210 choose 212 \"Tervezett\")\n"
    L"(dialog-step 210 ok)\n"
    L"MVO\n(cursor 20,1)\n20,0\n(cursor 21,6)\n22,10\n(cursor 25,10)\n26,12\n"
    L"MVK\n-5,-10\n30,-10\n(cursor 12,-5)\n12,0\n"
    L"(dialog-step 103 choose 201 \"Nyilak\")\n"
    L"(dialog-step 103 choose 202 \"Egyenes ny\u00edl\")\n"
    L"(dialog-step 103 ok)\n"
    L"(dialog-step 144 choose 212 \"Tervezett\")\n"
    L"(dialog-step 144 ok)\n"
    L"MVBLOKK\n(cursor 40,10)\n40,10\n(cursor 42,8)\n40,0\n"
    L"MVZ\n\n(cursor 51,51)\n50,50\n(cursor 53,50)\n56,50\n(cursor 51,53)\n50,53\n"
    L"(cursor 52,50)\n3\n(cursor 51,50)\n50,50\n";

// Binary mode keeps the \r\n pairs that the report checks compare. A file that cannot be opened
// gives an empty string, so the failure shows in the caller's checks.
std::string fileBytes(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

const wchar_t* yesNo(bool value) { return value ? L"igen" : L"nem"; }
// Upper-case hexadecimal without leading zeros, as in the handle attribute of the export: 0x2F
// becomes "2F". Just the low half of the handle is used, which is enough for small test drawings.
std::wstring handleOf(const AcDbObject* object) {
    wchar_t text[32];
    swprintf(text, 32, L"%X", static_cast<unsigned>(object->objectId().handle().low()));
    return text;
}
// Narrows character by character, so it suits plain ASCII such as the handles passed to it here,
// not the accented names.
std::string ascii(const std::wstring& text) { return std::string(text.begin(), text.end()); }
// The string from layer() belongs to the caller, so it is copied and then released with
// acutDelString.
std::wstring layerOf(const AcDbEntity* entity) {
    ACHAR* name = entity->layer();
    std::wstring text = name ? name : L"";
    if (name) acutDelString(name);
    return text;
}
// The library folder is what stands before the last backslash: "Nyilak\a.dwg" gives "Nyilak", and
// a bare file name gives an empty text.
std::wstring folderOf(const CString& path) {
    const std::wstring p = path.GetString();
    const size_t slash = p.find_last_of(L'\\');
    return slash == std::wstring::npos ? L"" : p.substr(0, slash);
}
// For a bare file name npos + 1 wraps to 0, so the whole text comes back.
std::wstring fileOf(const CString& path) {
    const std::wstring p = path.GetString();
    return p.substr(p.find_last_of(L'\\') + 1);
}
// 1 is planned and 2 is to be removed; any other value, 0 included, reads as existing.
std::wstring stateText(int state) {
    return state == 1   ? L"tervezett"
           : state == 2 ? L"megsz\u00fcntetend\u0151"
                        : L"megl\u00e9v\u0151";
}

// Order and repeats are kept, so comparing the result checks the sequence of the elements as well
// as their presence.
std::vector<std::wstring> namesOf(const XmlElement& element) {
    std::vector<std::wstring> out;
    for (const XmlElement& child : element.children) out.push_back(child.name.GetString());
    return out;
}

// appendPoint adds to an existing list; this wrapper returns the two coordinates as a list of
// their own that can be handed to append.
Fields pointFields(const wchar_t* x, const wchar_t* y, const AcGePoint3d& p) {
    Fields out;
    appendPoint(out, x, y, p);
    return out;
}
// The two arguments must be different lists, since inserting a vector's own range into itself is
// undefined.
void append(Fields& to, const Fields& more) { to.insert(to.end(), more.begin(), more.end()); }

// The fields of a Post element for the post's block and record, not merged.
Fields postFields(const TrfcBlock* block, const TrfcPostData& data, const AcGePoint3d& at,
                  double rotation) {
    // Width and height are the sides of the box around the placed block reference, so a box from x
    // = 1 to x = 3.5 gives 2.5.
    AcDbExtents extents;
    EXPECT_EQ(Acad::eOk, block->blockReference().geomExtentsBestFit(extents));
    // Callers compare the whole list with ==, so the fields must stand here in the order in which
    // the export writes them. The two zeros are the values for a post that is not merged with
    // another.
    Fields f = {{L"KONYVTAR_TIP1", folderOf(block->descriptor().libraryPath)},
                {L"KONYVTAR_TIP2", fileOf(block->descriptor().libraryPath)},
                {L"OSZLOPEGYEZES", L"0"},
                {L"OSZLOPE_SZAM", L"0"}};
    append(f, pointFields(L"PX", L"PY", at));
    append(f, {{L"SZELESSEG", real(extents.maxPoint().x - extents.minPoint().x)},
               {L"MAGASSAG", real(extents.maxPoint().y - extents.minPoint().y)},
               {L"ELFORG", degrees(rotation)},
               {L"KIHELY_TIP", stateText(data.state)},
               {L"ANYAG", data.material.GetString()},
               {L"HOSSZ", real(data.length)}});
    return f;
}

class ExchangeCommandsTest : public ModuleCommandTest {
protected:
    // The host's lists of shell requests and unavailable commands outlive a single test. Emptying
    // them here makes the later checks speak of this test's commands alone.
    void SetUp() override {
        ModuleCommandTest::SetUp();
        hostClearShellRequests();
        acedHostClearNotAvailable();
    }
    // The entities of model space of the class, in drawing order.
    template <class T>
    std::vector<AcDbObjectId> idsOf() {
        std::vector<AcDbObjectId> out;
        for (AcDbObjectId id : entities()) {
            AcDbEntity* e = nullptr;
            if (acdbOpenObject(e, id, AcDb::kForRead) != Acad::eOk) continue;
            // isKindOf also accepts classes derived from T. Each opened entity is closed again
            // before the ids are returned, so callers can open them in any mode.
            if (e->isKindOf(T::desc())) out.push_back(id);
            e->close();
        }
        return out;
    }
    // The document element of the export file.
    XmlElement exported(const char* copyName) {
        const std::string bytes = fileBytes(userFolder() + L"morvane.xml");
        // The copy under copyName is written before parsing, so a file that does not parse is
        // still there to be looked at.
        std::ofstream(std::string(MV_EXCHANGE_OUT "/") + copyName, std::ios::binary) << bytes;
        XmlElement root;
        CString error;
        EXPECT_TRUE(parseXmlDocument(bytes, &root, &error)) << error.GetString();
        return root;
    }
    static std::wstring userFolder() { return processLocalAppDataFolder() + L"Morvane 2018\\"; }
    // The host records commands it cannot run. MVSDFEXP is such a command here, so its entry in
    // that list is the evidence that the module did call it.
    static bool outsideCommandRan() {
        for (const std::wstring& what : acedHostNotAvailable())
            if (what == L"(command \"MVSDFEXP\")") return true;
        return false;
    }
};
}  // namespace

TEST_F(ExchangeCommandsTest, MVSDF_EveryObjectWithTheDrawingsValues_ThenTheOutsideCommand) {
    run(kDrawing);
    // These counts must hold before going on, because the code below takes entities of these
    // classes by index.
    ASSERT_EQ(idsOf<TrfcPost>().size(), 2u);
    ASSERT_EQ(idsOf<TrfcPostPair>().size(), 1u);
    ASSERT_EQ(idsOf<TrfcBlockEnt>().size(), 1u);
    ASSERT_EQ(idsOf<TrfcCrossWalk>().size(), 1u);
    const std::wstring out = run(L"MVSDF\nN\n");
    EXPECT_TRUE(outsideCommandRan()) << out;
    // The raw text is kept beside the parsed tree because the id and handle attributes are checked
    // in it as literal start tags.
    const std::string text = fileBytes(userFolder() + L"morvane.xml");
    const XmlElement root = exported("morvane_all.xml");
    EXPECT_EQ(root.name, L"Morvane");
    // Markings first, then the sign posts, then the pairs; the crossing is not exported.
    EXPECT_EQ(namesOf(root), (std::vector<std::wstring>{L"Version", L"TrfcBlock", L"TrfcPost",
                                                        L"TrfcPost", L"TrfcPostPair"}));

    {
        const XmlElement& element = *childrenNamed(root, L"TrfcBlock")[0];
        TrfcBlockEnt* m = nullptr;
        ASSERT_EQ(Acad::eOk, acdbOpenObject(m, idsOf<TrfcBlockEnt>()[0], AcDb::kForRead));
        // The folder and file are given literally: they are the category and item chosen in the
        // block dialog of kDrawing, with .dwg added. The planned state further down comes from the
        // same dialog.
        Fields expected = {{L"KONYVTAR_TIP1", L"Nyilak"},
                           {L"KONYVTAR_TIP2", L"Egyenes ny\u00edl.dwg"}};
        append(expected, pointFields(L"PX", L"PY", m->blockReference().position()));
        append(expected, {{L"SZELESSEG", real(m->width())},
                          {L"MAGASSAG", real(m->height())},
                          {L"ELFORG", degrees(m->rotation())},
                          {L"MODOSITVA", yesNo(m->modifiedFlag())},
                          {L"KULSO_ID", L""},
                          {L"KIHELY_TIP", L"tervezett"},
                          {L"RETEG", layerOf(m)}});
        EXPECT_EQ(fieldsOf(element), expected);
        EXPECT_NE(text.find("<TrfcBlock id=\"1\" handle=\"" + ascii(handleOf(m)) + "\">"),
                  std::string::npos);
        m->close();
    }

    const std::vector<const XmlElement*> postElements = childrenNamed(root, L"TrfcPost");
    const std::vector<AcDbObjectId> posts = idsOf<TrfcPost>();
    // Elements and entities are paired by index, so this loop also requires the posts to be
    // exported in drawing order.
    for (size_t i = 0; i < posts.size(); ++i) {
        SCOPED_TRACE(i);
        TrfcPost* p = nullptr;
        ASSERT_EQ(Acad::eOk, acdbOpenObject(p, posts[i], AcDb::kForRead));
        const XmlElement& element = *postElements[i];
        Fields expected = {{L"OBJ_TIP", L"oszlop"}};
        append(expected, pointFields(L"AX", L"AY", p->ptA()));
        append(expected, pointFields(L"BX", L"BY", p->ptB()));
        append(expected, pointFields(L"CX", L"CY", p->ptC()));
        append(expected, pointFields(L"DX", L"DY", p->ptD()));
        append(expected, {{L"UTIRANY", degrees(p->rotation())},
                          {L"FORG_KOVET", yesNo(p->followRotation())},
                          {L"MODOSITVA", yesNo(p->modifiedFlag())},
                          {L"KULSO_ID", L""},
                          {L"RETEG", layerOf(p)}});
        EXPECT_EQ(fieldsOf(element), expected);
        const auto inner = childrenNamed(element, L"Post");
        ASSERT_EQ(inner.size(), 1u);
        // The block of a single post stands at point A and turns with the post itself.
        EXPECT_EQ(fieldsOf(*inner[0]),
                  postFields(p->postBlock(), p->postData(), p->ptA(), p->rotation()));
        const auto tables = childrenNamed(element, L"Table");
        // The sizes must agree before the loop indexes both lists. Tables are expected in the
        // order of the post's table chain, with one Text element for each attribute of the table's
        // block.
        ASSERT_EQ(static_cast<int>(tables.size()), p->tableChain().size());
        for (int t = 0; t < p->tableChain().size(); ++t) {
            const TrfcBlock* table = p->tableChain().getAt(t);
            EXPECT_EQ(tables[t]->firstChild(L"KONYVTAR_TIP2")->text,
                      fileOf(table->descriptor().libraryPath).c_str());
            const auto texts = childrenNamed(*tables[t], L"Text");
            ASSERT_EQ(static_cast<int>(texts.size()), table->attributeCount());
            for (int a = 0; a < table->attributeCount(); ++a) {
                // textString() returns a string that the caller owns, so it is freed once it has
                // been compared.
                ACHAR* value = table->attributeAt(a)->textString();
                EXPECT_EQ(texts[a]->firstChild(L"ERTEK")->text, value);
                acutDelString(value);
            }
        }
        // The first post has id 1 although the marking has it too: numbering starts again after
        // the markings. It then runs on from the posts 1 and 2 to the pair, which gets 3.
        EXPECT_NE(text.find("<TrfcPost id=\"" + std::to_string(i + 1) + "\" handle=\"" +
                            ascii(handleOf(p)) + "\">"),
                  std::string::npos);
        p->close();
    }
    // The first dialog of kDrawing chose two tables, T03 and K01, before its OK. The loop above
    // would also pass with no tables at all, so their number is fixed here.
    EXPECT_EQ(childrenNamed(*postElements[0], L"Table").size(), 2u);
    EXPECT_FALSE(childrenNamed(*childrenNamed(*postElements[0], L"Table")[0], L"Text").empty())
        << "the speed limit's texts";

    TrfcPostPair* pair = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(pair, idsOf<TrfcPostPair>()[0], AcDb::kForRead));
    const XmlElement& pairElement = *childrenNamed(root, L"TrfcPostPair")[0];
    Fields expected = {{L"OBJ_TIP", L"port\u00e1l"}};
    append(expected, pointFields(L"AX", L"AY", pair->ptA()));
    append(expected, pointFields(L"BX", L"BY", pair->ptB()));
    // A pair gives its direction by trackRotation() where a single post uses rotation(), and it
    // has two points, not four.
    append(expected, {{L"UTIRANY", degrees(pair->trackRotation())},
                      {L"FORG_KOVET", yesNo(pair->followRotation())},
                      {L"MODOSITVA", yesNo(pair->modifiedFlag())},
                      {L"KULSO_ID", L""},
                      {L"RETEG", layerOf(pair)}});
    EXPECT_EQ(fieldsOf(pairElement), expected);
    const auto pairPosts = childrenNamed(pairElement, L"Post");
    ASSERT_EQ(pairPosts.size(), 2u);
    // Each post of the portal has its own block, data and place, but both share the direction of
    // the pair.
    for (int post = 0; post < 2; ++post)
        EXPECT_EQ(fieldsOf(*pairPosts[post]),
                  postFields(pair->postBlock(post), pair->postData(post), pair->postPoint(post),
                             pair->trackRotation()));
    EXPECT_NE(text.find("<TrfcPostPair id=\"3\" handle=\"" + ascii(handleOf(pair)) + "\">"),
              std::string::npos);
    pair->close();
}

TEST_F(ExchangeCommandsTest, MVQ_CountsTheDrawing_TheShellOpensThePage) {
    run(kDrawing);
    const std::wstring out = run(L"MVQ\nN\n");
    const std::vector<HostShellRequest> opened = hostShellRequests();
    // Exactly one request is required before opened[0] is read; MVQ must open one page per run.
    ASSERT_EQ(opened.size(), 1u) << out;
    EXPECT_EQ(opened[0].verb, L"open");
    EXPECT_EQ(opened[0].file, userFolder() + L"morvane_report.xhtml");
    EXPECT_NE(out.find(L"Shell \"open\""), std::wstring::npos) << "the host says what it took";
    const std::string page = fileBytes(opened[0].file);
    std::ofstream(MV_EXCHANGE_OUT "/report_all.xhtml", std::ios::binary) << page;
    // Builds the heading and the total row as the exact bytes of the page, line ends included. The
    // text is UTF-8, so \xC3\x96 is one letter.
    const auto total = [](const char* heading, int count) {
        return std::string("<h2>") + heading +
               "</h2><hr/>\r\n<table>\r\n<tr><td><b>\xC3\x96sszesen</b></td><td>" +
               std::to_string(count) + " db</td></tr>\r\n";
    };
    const auto row = [](const char* key, int count) {
        return std::string("<tr><td class=\"secondLevel\">") + key + "</td><td>" +
               std::to_string(count) + " db</td></tr>\r\n";
    };
    // The four posts are the two sign posts and the two posts of the portal, while the portal
    // itself counts once in its own section. One post is planned, from the second MVO. The two
    // tables fall into one category each, and the block is the road marking. Some literals are
    // split after \xA1 because the following b is a hexadecimal digit and would be read as part of
    // the escape.
    for (const std::string& part : {total("Oszlopok", 4), row("tervezett", 1),
                                    total("Port\xC3\xA1lok / Konzolok", 1), row("port\xC3\xA1l", 1),
                                    total("T\xC3\xA1"
                                          "bl\xC3\xA1k",
                                          2),
                                    row("Tilalmi t\xC3\xA1"
                                        "bl\xC3\xA1k",
                                        1),
                                    row("Kieg\xC3\xA9sz\xC3\xADt\xC5\x91 t\xC3\xA1"
                                        "bl\xC3\xA1k",
                                        1),
                                    total("Blokkok", 1), row("Egyenes ny\xC3\xADl.dwg", 1),
                                    std::string("<td>teljes rajz</td>")}) {
        SCOPED_TRACE(part);
        // The parts are looked for one by one, so their order on the page is not checked.
        EXPECT_NE(page.find(part), std::string::npos) << page;
    }
    // Nothing of this kind was placed, and a section without objects must be left out, not shown
    // with a zero.
    EXPECT_EQ(page.find("<h2>L\xC3\xA1mp\xC3\xA1k</h2>"), std::string::npos);
}

TEST_F(ExchangeCommandsTest, ASelection_ExportsAndCountsOnlyWhatIsSelected) {
    run(kDrawing);
    const AcDbObjectId first = idsOf<TrfcPost>()[0];
    // A window around the first sign post alone.
    const std::wstring select = L"W\n-6,-6\n16,24\n\n";
    // The two corners span -6,-6 to 16,24 and the empty line ends the selection. The first post,
    // with its points 0,0, 0,10 and 3,12, lies inside; the second starts at x = 20 and the portal
    // at y = -10, both outside.
    std::wstring out = run(L"MVSDF\nI\n" + select);
    EXPECT_TRUE(outsideCommandRan()) << out;
    const XmlElement root = exported("morvane_selection.xml");
    EXPECT_EQ(namesOf(root), (std::vector<std::wstring>{L"Version", L"TrfcPost"})) << out;
    TrfcPost* p = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(p, first, AcDb::kForRead));
    const std::wstring handle = handleOf(p);
    p->close();
    // The handle shows that the exported element is the first post and not just some post.
    EXPECT_NE(fileBytes(userFolder() + L"morvane.xml")
                  .find("<TrfcPost id=\"1\" handle=\"" + ascii(handle) + "\">"),
              std::string::npos);

    out = run(L"MVQ\nI\n" + select);
    // MVSDF has already run in this test, so a single request also shows that the export opens
    // nothing through the shell.
    ASSERT_EQ(hostShellRequests().size(), 1u) << out;
    const std::string page = fileBytes(hostShellRequests()[0].file);
    EXPECT_NE(page.find("<td>kijel\xC3\xB6l\xC3\xA9s</td>"), std::string::npos);
    EXPECT_NE(page.find("<h2>Oszlopok</h2><hr/>\r\n<table>\r\n<tr><td><b>\xC3\x96sszesen</b></td>"
                        "<td>1 db</td></tr>"),
              std::string::npos)
        << page;
    // With the portal and the marking outside the window, their sections must be missing
    // altogether.
    EXPECT_EQ(page.find("Port\xC3\xA1lok"), std::string::npos);
    EXPECT_EQ(page.find("Blokkok"), std::string::npos);
}
