// Standard entity records: ezdxf's files parse, and what we write parses back to the same text.
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>

#include "DxfEntities.h"
#include "DxfTables.h"

namespace {

// The macro must expand to a narrow string literal: the compiler joins it to the empty wide
// literal beside it, which makes the whole path wide.
std::wstring drawingsDir() { return L"" DXF_DRAWINGS_DIR; }

// Gives full paths in whatever order the file system lists them. A directory that can't be opened
// gives an empty list, so a caller that needs samples has to check the count.
std::vector<std::wstring> sampleFiles() {
    std::vector<std::wstring> files;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((drawingsDir() + L"\\*.*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return files;
    do {
        std::wstring n = fd.cFileName;
        // The length test has to come first. For "." the subtraction would wrap around and substr
        // would throw.
        if (n.size() > 4 &&
            (n.substr(n.size() - 4) == L".dwg" || n.substr(n.size() - 4) == L".dxf"))
            files.push_back(drawingsDir() + L"\\" + n);
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    return files;
}

// Gives the bare groups of one record with no section around them, so two results can be compared
// directly and reparsed can wrap them as the record kind requires.
std::string written(const dxf::EntityData& e) {
    dxf::Writer w;
    dxf::writeEntity(w, e);
    return w.str();
}

// Parses the text of one written entity back.
dxf::EntityData reparsed(const std::string& text, dxf::Error& err) {
    // Each kind of record in a place where the structure allows it.
    dxf::Document doc;
    dxf::EntityData e;
    // With a start position of 0, rfind can match only at the very beginning, so this is a prefix
    // test.
    if (text.rfind("0\nBLOCK\n", 0) == 0) {
        EXPECT_EQ(
            Acad::eOk,
            doc.parse("0\nSECTION\n2\nBLOCKS\n" + text + "0\nENDBLK\n0\nENDSEC\n0\nEOF\n", err));
        // The result of parseEntity isn't asserted here, because callers judge the outcome by err.
        // The status test keeps at(0) from running on a document that failed to parse.
        if (err.status == Acad::eOk) dxf::parseEntity(doc, doc.blocks.at(0).begin, e, err);
    } else if (text.rfind("0\nATTRIB\n", 0) == 0) {
        // An ATTRIB can't stand alone in a section. It gets an INSERT that announces attributes
        // with 66 = 1 and a closing SEQEND, and is then found as the first follower of that
        // INSERT.
        EXPECT_EQ(Acad::eOk, doc.parse("0\nSECTION\n2\nENTITIES\n0\nINSERT\n66\n1\n" + text +
                                           "0\nSEQEND\n0\nENDSEC\n0\nEOF\n",
                                       err));
        if (err.status == Acad::eOk)
            EXPECT_EQ(Acad::eOk, dxf::parseEntity(doc, doc.entities.at(0).followers.at(0), e, err));
    } else {
        // An INSERT written with 66 = 1 promises a sequence, but the text holds just the INSERT
        // itself, so the SEQEND has to be added. The newlines in the search make it match whole
        // lines, not the tail of a longer number.
        bool sequence = text.rfind("0\nINSERT\n", 0) == 0 && text.find("\n66\n1\n") != text.npos;
        EXPECT_EQ(Acad::eOk, doc.parse("0\nSECTION\n2\nENTITIES\n" + text +
                                           (sequence ? "0\nSEQEND\n" : "") + "0\nENDSEC\n0\nEOF\n",
                                       err));
        // Malformed records are expected to fail at this call, so the failure is left in err for
        // the caller to check.
        if (err.status == Acad::eOk) dxf::parseEntity(doc, doc.entities.at(0).main, e, err);
    }
    return e;
}

TEST(DxfEntities, EzdxfSamples_ParseAndRewriteStably) {
    std::vector<std::wstring> files = sampleFiles();
    // Without this check a missing or empty directory would skip the loop and its round trips.
    ASSERT_GE(files.size(), 5u);
    // Indexed by kind, so kOther has to stay the highest enumerator.
    int kinds[dxf::EntityData::kOther + 1] = {};
    for (const std::wstring& f : files) {
        SCOPED_TRACE(std::string(f.begin(), f.end()));
        dxf::Document doc;
        dxf::Error err;
        ASSERT_EQ(doc.readFile(f, err), Acad::eOk) << err.message.c_str();
        // The pointers refer to records inside doc, so they may be used only while doc is alive
        // and unchanged.
        std::vector<const dxf::Record*> records;
        for (const dxf::BlockRecords& b : doc.blocks) {
            records.push_back(&b.begin);
            for (const dxf::EntityRecord& e : b.entities) records.push_back(&e.main);
        }
        for (const dxf::EntityRecord& e : doc.entities) {
            records.push_back(&e.main);
            for (const dxf::Record& a : e.followers) records.push_back(&a);
        }
        for (const dxf::Record* r : records) {
            dxf::EntityData e;
            ASSERT_EQ(dxf::parseEntity(doc, *r, e, err), Acad::eOk) << err.message.c_str();
            ++kinds[e.kind];
            // The sample's own text isn't compared, since its formatting may differ from the
            // writer's. What must hold is that writing, parsing and writing again gives identical
            // text.
            std::string once = written(e);
            dxf::EntityData back = reparsed(once, err);
            ASSERT_EQ(err.status, Acad::eOk) << err.message.c_str() << "\n" << once;
            EXPECT_EQ(written(back), once);
        }
    }
    // Shows that the round trips above really covered these kinds; a sample set lacking one of
    // them fails here.
    for (dxf::EntityData::Kind k :
         {dxf::EntityData::kLine, dxf::EntityData::kCircle, dxf::EntityData::kArc,
          dxf::EntityData::kEllipse, dxf::EntityData::kLwPolyline, dxf::EntityData::kText,
          dxf::EntityData::kAttDef, dxf::EntityData::kAttrib, dxf::EntityData::kInsert,
          dxf::EntityData::kHatch})
        EXPECT_GT(kinds[k], 0) << "no entity of kind " << k << " in the samples";
    // A record that falls into kOther would pass the round trip without its kind being recognized,
    // so none is allowed.
    EXPECT_EQ(kinds[dxf::EntityData::kOther], 0);
}

// reparsed expects the document parse to succeed for each of these texts, so the error has to come
// from parseEntity, which looks inside the record.
TEST(DxfEntities, UnknownCodeInKnownEntity_ErrorNamesCodeAndEntity) {
    struct Case {
        const char* name;
        std::string record;
        const wchar_t* messagePart;
    };
    // Each message part is a fragment that must occur in the error. In the hatch case 93 announces
    // three vertices, but one 10/20 pair follows.
    const Case cases[] = {
        {"code of another entity", "0\nLINE\n8\n0\n100\nAcDbLine\n40\n1.0\n", L"40 in LINE"},
        {"point without y", "0\nCIRCLE\n100\nAcDbCircle\n10\n1.0\n40\n1.0\n", L"no group 20"},
        {"vertex value first", "0\nLWPOLYLINE\n100\nAcDbPolyline\n42\n1.0\n", L"before any"},
        {"hatch loop cut short", "0\nHATCH\n100\nAcDbHatch\n91\n1\n92\n2\n93\n3\n10\n0\n20\n0\n",
         L"too few vertices"},
        {"group inside xdata", "0\nLINE\n1001\nAPP\n8\n0\n", L"inside extended data"},
        {"unclosed 102 group", "0\nLINE\n102\n{ACAD_REACTORS\n330\n1\n", L"closing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dxf::Error err;
        dxf::EntityData e = reparsed(c.record, err);
        EXPECT_EQ(err.status, Acad::eInvalidDxfCode);
        EXPECT_NE(err.message.find(c.messagePart), std::wstring::npos) << err.message.c_str();
    }
}

TEST(DxfEntities, Angles_DegreesReadBackToTheSameRadians) {
    // Degrees in [16, 32) lie farther apart than radians in [0.25, 0.5): 0.3 rad has no double
    // in degrees that converts back to it, so the writer gives it more digits.
    std::vector<double> angles = {0.3,
                                  0.1,
                                  1.0,
                                  2.0943951023931957,
                                  3.141592653589793,
                                  1e-9,
                                  -0.7853981633974483,
                                  6.283185307179586,
                                  0.7853981633974483};
    // Adds 1999 angles up to about 6.28, nearly a full turn. The tiny second term disturbs the
    // last digits, so the values aren't neat decimals.
    for (int i = 1; i < 2000; ++i) angles.push_back(i * 0.0031415926 + i * 1e-15);
    dxf::Writer w;
    // One group is written for each angle, so pair i belongs to angle i and the EOF pair comes
    // after them all.
    for (double a : angles) w.angle(50, a);
    w.raw(0, "EOF");
    std::vector<dxf::Pair> pairs;
    dxf::Error err;
    const std::string text = w.str();
    ASSERT_EQ(dxf::tokenize(text, pairs, err), Acad::eOk);
    for (size_t i = 0; i < angles.size(); ++i) {
        // The radians must match to the last bit, while the degrees in the text need only be
        // close.
        EXPECT_EQ(dxf::angleOf(pairs[i]), angles[i]) << pairs[i].text();
        EXPECT_NEAR(pairs[i].real, angles[i] * 180 / 3.141592653589793, 1e-9);
    }
    // Index 8 is the last listed angle, a quarter of pi. Inserting an angle before it moves this
    // index.
    EXPECT_EQ(pairs[8].text(), "45.0");  // plain angles stay plain
}

}  // namespace

namespace {

TEST(DxfTables, EzdxfSamples_TablesAndObjectsParse) {
    int layers = 0, dictionaries = 0, entries = 0;
    for (const std::wstring& f : sampleFiles()) {
        SCOPED_TRACE(std::string(f.begin(), f.end()));
        dxf::Document doc;
        dxf::Error err;
        ASSERT_EQ(doc.readFile(f, err), Acad::eOk) << err.message.c_str();
        // Table entries and objects are only parsed here, not written back.
        for (const dxf::TableRecords& t : doc.tables)
            for (const dxf::Record& r : t.entries) {
                dxf::TableEntryData e;
                ASSERT_EQ(dxf::parseTableEntry(doc, r, e, err), Acad::eOk) << err.message.c_str();
                layers += e.kind == dxf::TableEntryData::kLayer;
            }
        for (const dxf::Record& r : doc.objects) {
            dxf::ObjectData o;
            ASSERT_EQ(dxf::parseObject(doc, r, o, err), Acad::eOk) << err.message.c_str();
            dictionaries += o.kind == dxf::ObjectData::kDictionary;
            // Counts the entries of every object, whatever its kind.
            entries += static_cast<int>(o.entries.size());
        }
    }
    // These lower bounds also fail when no sample files were found, since the totals then stay at
    // zero.
    EXPECT_GT(layers, 5);
    EXPECT_GT(dictionaries, 10);
    EXPECT_GT(entries, 10);
}

TEST(DxfTables, Xrecord_GroupsOfEveryKindReadBack) {
    dxf::ObjectData o;
    o.kind = dxf::ObjectData::kXrecord;
    o.common.handle = 0x2A;
    o.common.owner = 0x1F;
    auto group = [](int code) {
        dxf::GroupValue g;
        g.code = code;
        return g;
    };
    // Codes 70 and 340 carry integers, 1 and 1000 text, 10 a point, 40 a single real and 310
    // bytes.
    dxf::GroupValue g70 = group(70), g340 = group(340), g1 = group(1), g10 = group(10),
                    g40 = group(40), g310 = group(310), g1000 = group(1000);
    g70.integer = 1;
    g340.integer = 0x1C;
    // Holds a backslash, which also starts escapes in DXF text, and a letter outside Latin-1. Both
    // have to survive the writer and the parser.
    g1.text = L"Oszlopok\\Jelzőoszlop.dwg";
    g10.real[0] = 1.5, g10.real[1] = -2, g10.real[2] = 3;
    g40.real[0] = 0.1;
    g310.bytes = {1, 2, 255};
    g1000.text = L"x";
    o.data = {g70, g340, g1, g10, g40, g310, g1000};
    dxf::Writer w;
    dxf::writeObject(w, o);
    dxf::Document doc;
    dxf::Error err;
    ASSERT_EQ(doc.parse("0\nSECTION\n2\nOBJECTS\n" + w.str() + "0\nENDSEC\n0\nEOF\n", err),
              Acad::eOk);
    dxf::ObjectData back;
    ASSERT_EQ(dxf::parseObject(doc, doc.objects.at(0), back, err), Acad::eOk)
        << err.message.c_str();
    EXPECT_EQ(back.common.handle, 0x2Au);
    EXPECT_EQ(back.common.owner, 0x1Fu);
    ASSERT_EQ(back.data.size(), o.data.size());
    // Fields a group doesn't use are compared too, so a value read into the wrong field is
    // noticed. The reals must be exactly equal.
    for (size_t i = 0; i < o.data.size(); ++i) {
        SCOPED_TRACE(o.data[i].code);
        EXPECT_EQ(back.data[i].code, o.data[i].code);
        EXPECT_EQ(back.data[i].integer, o.data[i].integer);
        EXPECT_EQ(back.data[i].text, o.data[i].text);
        EXPECT_EQ(back.data[i].bytes, o.data[i].bytes);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(back.data[i].real[k], o.data[i].real[k]);
    }
}

}  // namespace
