// Hand-made drawings that once crashed, hung, were read wrongly or saved what could not be read
// back: each is a small generated file with what must happen to it.
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "AcDbProxyEntity.h"
#include "AcGiRecordingWorldDraw.h"
#include "DxfFile.h"
#include "DxfTestFiles.h"
#include "db.h"
#include "dbent.h"
#include "dxf.h"

namespace {

std::wstring tempPath(const wchar_t* name) { return testFolderFile(L"dxf_bad_input_test", name); }

// ASSERT_TRUE returns from this helper alone, which must be void for that. After a failed write
// the calling test is marked failed but runs on.
void writeText(const std::wstring& path, const std::string& text) {
    ASSERT_TRUE(writeFileText(path, text));
}

// Pairs of a drawing, written as the file holds them.
struct Pairs {
    std::string text;
    // Adds a code line and a value line and returns the object, so that calls chain: (0, "LINE")
    // appends "0", a line break, "LINE" and a line break. Nothing is checked, which is what lets
    // the cases build wrong files.
    Pairs& operator()(int code, const std::string& value) {
        text += std::to_string(code) + "\n" + value + "\n";
        return *this;
    }
    Pairs& section(const char* name) { return (*this)(0, "SECTION")(2, name); }
    Pairs& end() { return (*this)(0, "ENDSEC"); }
    // A line from (x, 0) to (1, 1) without a handle. The record stays open until the next group 0,
    // so a case can chain a handle or extended data straight onto it.
    Pairs& line(double x) {
        return (*this)(0, "LINE")(8, "0")(10, std::to_string(x))(20, "0")(11, "1")(21, "1");
    }
    // The block is named, not looked up, so a reference can be written before its block or inside
    // it.
    Pairs& insert(const char* block) {
        return (*this)(0, "INSERT")(8, "0")(100, "AcDbBlockReference")(2, block)(10, "0")(20, "0");
    }
    // Returns a new string and leaves the pairs without the end mark. Returning by value matters
    // because the cases call it on temporaries.
    std::string eof() const { return text + "0\nEOF\n"; }
};

// A 2D polyline of three vertices (the first with a bulge) in the old form.
Pairs& oldPolyline(Pairs& p, int flags) {
    // The flags go to group 70 and decide what the polyline is: 8 makes it a 3D one, which is
    // refused, and 1 a closed 2D one, which is read.
    p(0, "POLYLINE")(8, "0")(100, "AcDbEntity")(100, "AcDb2dPolyline")(66, "1")(10, "0")(20, "0")(
        30, "0")(70, std::to_string(flags));
    // The coordinates are single digits, picked by index: character 0 is x and character 2 is y.
    for (const char* xy : {"0 0", "4 0", "4 3"}) {
        p(0, "VERTEX")(8, "0")(100, "AcDbVertex")(100, "AcDb2dVertex")(10, std::string(1, xy[0]))(
            20, std::string(1, xy[2]))(30, "0");
        // The first vertex is the one with x = 0, so it alone gets the bulge.
        if (xy[0] == '0') p(42, "0.5");
        p(70, "0");
    }
    return p(0, "SEQEND")(8, "0");
}

std::string hex(unsigned long long h) {
    char buf[24];
    // Upper-case digits without leading zeros, so that 0x100 gives "100". A 64-bit value needs at
    // most 16 digits, which fits the buffer. drawingWithLine searches a saved file for this very
    // spelling.
    snprintf(buf, sizeof buf, "%llX", h);
    return buf;
}

// The named-object dictionary with a chain of `depth` dictionaries below it.
std::string nestedDictionaries(int depth) {
    Pairs p;
    p.section("OBJECTS");
    // The root dictionary has handle C and points at 100, the first of the chain. With depth 2 the
    // chain is C, 100, 101, so the file holds depth + 1 dictionaries.
    p(0, "DICTIONARY")(5, "C")(330, "0")(100, "AcDbDictionary")(3, "DEEP")(350, hex(0x100));
    for (int i = 0; i < depth; ++i) {
        // Each dictionary names the one before it as its owner, and the first one names C. Owner
        // and entry must agree so that depth is the one unusual thing about the file.
        p(0, "DICTIONARY")(5, hex(0x100 + i))(330, i ? hex(0x100 + i - 1) : "C")(100,
                                                                                 "AcDbDictionary");
        // The last dictionary gets no entry, otherwise the chain would point at a handle that no
        // object has.
        if (i + 1 < depth) p(3, "D")(350, hex(0x100 + i + 1));
    }
    return p.end().eof();
}

// Opens the one entity of model space as a T for `look`.
template <class T, class F>
void onlyEntity(AcDbDatabase& db, F look) {
    // A failed assertion leaves this helper before `look` is called, so the checks inside it are
    // skipped.
    std::vector<AcDbObjectId> ids = modelSpace(&db);
    ASSERT_EQ(ids.size(), 1u);
    T* e = nullptr;
    ASSERT_EQ(acdbOpenObject(e, ids[0], AcDb::kForRead), Acad::eOk);
    // An assertion that fails inside a `look` lambda returns from the lambda alone, so the close
    // below still runs. `look` must not close the entity itself.
    look(e);
    e->close();
}

TEST(DxfBadInput, RefusedFiles_CleanStatusMessageAndNothingRead) {
    struct Case {
        const char* name;
        std::string content;
        Acad::ErrorStatus status;
        const wchar_t* message;
    };
    // Each message is a fragment to be found in the full text. The self-containing dictionary has
    // handle 10 and an entry B that leads back to 10, so the reader must name the loop and not
    // merely the depth. The two layers differ only in case, JEL and jel, which is one name for a
    // symbol table.
    const Case cases[] = {
        {"a 3D polyline", oldPolyline(Pairs().section("ENTITIES"), 8).end().eof(),
         Acad::eInvalidDxfCode, L"a 3D polyline or a mesh"},
        // Once a stack overflow in the dictionary reader.
        {"2,200 nested dictionaries", nestedDictionaries(2200), Acad::eBadDxfSequence,
         L"nested more than 256 deep"},
        {"a dictionary inside itself",
         Pairs()
             .section("OBJECTS")(0, "DICTIONARY")(5, "C")(330, "0")(100, "AcDbDictionary")(3, "A")(
                 350, "10")(0, "DICTIONARY")(5, "10")(330, "C")(100, "AcDbDictionary")(3, "B")(350,
                                                                                               "10")
             .end()
             .eof(),
         Acad::eBadDxfSequence, L"contains itself"},
        // Once accepted: the next free handle wrapped onto the tables' handles.
        {"a handle near 2^64",
         Pairs().section("ENTITIES").line(0)(5, "FFFFFFFFFFFFFFF0").end().eof(),
         Acad::eBadDxfSequence, L"leaves no room"},
        // Once an entity of type "ENTITIES".
        {"a section name given twice",
         Pairs().section("ENTITIES")(2, "ENTITIES").line(0).end().eof(), Acad::eBadDxfSequence,
         L"where a record must begin"},
        // Found by the mutation test: each once failed halfway through building the drawing.
        {"a block without its name",
         Pairs()
             .section("BLOCKS")(0, "BLOCK")(8, "0")(70, "0")(10, "0")(20, "0")(0, "ENDBLK")
             .end()
             .eof(),
         Acad::eBadDxfSequence, L"a block without a name"},
        {"two layers of one name",
         Pairs()
             .section("TABLES")(0, "TABLE")(2, "LAYER")(70, "2")(0, "LAYER")(2, "JEL")(70, "0")(
                 0, "LAYER")(2, "jel")(70, "0")(0, "ENDTAB")
             .end()
             .eof(),
         Acad::eBadDxfSequence, L"a second table record named \"jel\""},
        {"extended data without its application",
         Pairs().section("ENTITIES").line(0)(1000, "x").end().eof(), Acad::eInvalidResBuf,
         L"does not begin with its application"},
        {"extended data of an application no table can hold",
         Pairs().section("ENTITIES").line(0)(1001, "A<B")(1000, "x").end().eof(),
         Acad::eInvalidResBuf, L"which none can be"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring file = tempPath(L"refused.dxf");
        writeText(file, c.content);
        // The first argument leaves out the default contents. A database that already has them
        // refuses to read a file.
        AcDbDatabase db(false, true);
        // Even an empty database may hold objects of its own, so the count is compared with the
        // one before and not with zero.
        const size_t before = db.numberOfObjects();
        EXPECT_EQ(db.readDwgFile(file.c_str()), c.status);
        // The function takes no argument, so it speaks of the latest operation. The text is taken
        // right after the read it belongs to.
        const std::wstring message = acdbDrawingFileErrorMessage();
        EXPECT_NE(message.find(c.message), std::wstring::npos) << message;
        // The user has to learn which file was refused, not just why.
        EXPECT_NE(message.find(L"refused.dxf"), std::wstring::npos) << message;
        EXPECT_EQ(db.numberOfObjects(), before);
    }
}

// A whole drawing as saving writes it, with one line of the given handle.
std::string drawingWithLine(const char* handle) {
    AcDbDatabase db;
    AcDbBlockTableRecord* ms = nullptr;
    // EXPECT is used here because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(Acad::eOk, acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForWrite));
    auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0));
    EXPECT_EQ(Acad::eOk, ms->appendAcDbEntity(line));
    // The handle exists only once the line has been appended. The record name is part of the
    // search text, so the same digits in an owner or pointer group are not hit.
    const std::string was = "\nLINE\n5\n" + hex(line->handle().value()) + "\n";
    line->close();
    ms->close();
    const std::wstring file = tempPath(L"line.dxf");
    EXPECT_EQ(Acad::eOk, db.saveAs(file.c_str()));
    std::string text = fileText(file);
    const size_t at = text.find(was);
    if (at != std::string::npos)
        text.replace(at, was.size(), "\nLINE\n5\n" + std::string(handle) + "\n");
    return text;
}

// Each file is read, checked, saved, read again, checked again and saved again. The second check
// catches what saving lost, and the comparison at the end catches what keeps changing with every
// save.
TEST(DxfBadInput, AcceptedFiles_ReadSaveReadBackAndSaveTheSame) {
    struct Case {
        const char* name;
        std::string content;
        std::function<void(AcDbDatabase&)> check;
    };
    // The nesting case asks for 255 because nestedDictionaries puts them below the root, which
    // makes 256. The circle and the slanted text expect a proxy: the record is kept although its
    // own class refuses the values.
    const Case cases[] = {
        {"256 nested dictionaries, the most read", nestedDictionaries(255), [](AcDbDatabase&) {}},
        // The three below were refused, and ezdxf reads them clean.
        {"a multi-line text (MTEXT)",
         Pairs()
             .section("ENTITIES")(0, "MTEXT")(5, "2A")(8, "0")(100, "AcDbEntity")(100,
                                                                                 "AcDbMText")(
                 10, "1")(20, "2")(30, "0")(40, "2.5")(41, "10")(71, "1")(72, "5")(
                 1, "K\xC3\xA9t\\Psor")(73, "1")(44, "1")
             .end()
             .eof(),
         [](AcDbDatabase& db) {
             onlyEntity<AcDbMText>(db, [](const AcDbMText* m) {
             EXPECT_EQ(std::wstring(m->contentsConst()), L"K\u00e9t\\Psor");
             EXPECT_EQ(m->location(), AcGePoint3d(1, 2, 0));
             EXPECT_EQ(m->textHeight(), 2.5);
             });
         }},
        {"a polyline with its vertices as VERTEX records",
         oldPolyline(Pairs().section("ENTITIES"), 1).end().eof(),
         [](AcDbDatabase& db) {
             onlyEntity<AcDbPolyline>(db, [](const AcDbPolyline* l) {
             EXPECT_EQ(l->numVerts(), 3u);
             EXPECT_TRUE(l->isClosed());
             double bulge = 0;
             EXPECT_EQ(Acad::eOk, l->getBulgeAt(0, bulge));
             EXPECT_EQ(bulge, 0.5);
             AcGePoint2d last;
             EXPECT_EQ(Acad::eOk, l->getPointAt(2, last));
             EXPECT_EQ(last, AcGePoint2d(4, 3));
             });
         }},
        {"extended data on a layer, its application in a later table",
         Pairs()
             .section("TABLES")(0, "TABLE")(2, "LAYER")(5, "2")(330, "0")(100, "AcDbSymbolTable")(
                 70, "1")(0, "LAYER")(5, "10")(330, "2")(100, "AcDbSymbolTableRecord")(
                 100, "AcDbLayerTableRecord")(2, "JEL")(70, "0")(62, "7")(1001, "MVN")(1000,
                                                                                       "jel")(
                 0, "ENDTAB")(0, "TABLE")(2, "APPID")(5, "9")(330, "0")(100, "AcDbSymbolTable")(
                 70, "1")(0, "APPID")(5, "12")(330, "9")(100, "AcDbSymbolTableRecord")(
                 100, "AcDbRegAppTableRecord")(2, "MVN")(70, "0")(0, "ENDTAB")
             .end()
             .eof(),
         [](AcDbDatabase& db) {
             AcDbLayerTable* t = nullptr;
             ASSERT_EQ(db.getLayerTable(t, AcDb::kForRead), Acad::eOk);
             AcDbObjectId id;
             EXPECT_EQ(t->getAt(L"JEL", id), Acad::eOk);
             // Closed before the next assertion, which could leave the lambda with the table still
             // open.
             t->close();
             AcDbObject* layer = nullptr;
             ASSERT_EQ(acdbOpenObject(layer, id, AcDb::kForRead), Acad::eOk);
             // The chain belongs to the caller and is released below. Its first item is the
             // application name, so the string "jel" is in the second. The LAYER table comes
             // before the APPID table, so the reader cannot require the application to be known
             // when it meets the data.
             resbuf* x = layer->xData(L"MVN");
             layer->close();
             ASSERT_NE(x, nullptr);
             ASSERT_NE(x->rbnext, nullptr);
             EXPECT_EQ(std::wstring(x->rbnext->resval.rstring), L"jel");
             acutRelRb(x);
         }},
        // Found by the mutation test: the first saved a handle above those kept, the others
        // a second save that differed from the first, or a position of -inf.
        {"a handle at the top of those kept", drawingWithLine("7FFFFFFFFFFFFFFF"),
         [](AcDbDatabase& db) {
             AcDbObjectId id;
             // `false` means that no id is created for an unknown handle, so eOk proves that the
             // line was read under this one. It also shows that drawingWithLine found the handle
             // it had to replace.
             EXPECT_EQ(db.getAcDbObjectId(id, false, AcDbHandle(0x7FFFFFFFFFFFFFFFull)), Acad::eOk);
         }},
        {"a centred text without its alignment point",
         Pairs()
             .section("ENTITIES")(0, "TEXT")(8, "0")(10, "1")(20, "2")(40, "1")(1, "AB")(72, "1")
             .end()
             .eof(),
         [](AcDbDatabase& db) {
             onlyEntity<AcDbText>(db, [](const AcDbText* t) {
             // Without group 11 the alignment point falls back to the insertion point. Left at the
             // origin, it would pull the centred text away from (1, 2).
             EXPECT_EQ(t->alignmentPoint(), AcGePoint3d(1, 2, 0));
             });
         }},
        {"a centred text higher than any width can be",
         Pairs()
             .section("ENTITIES")(0, "TEXT")(8, "0")(10, "1")(20, "2")(40, "1.79e308")(1, "AB")(
                 72, "1")(11, "1")(21, "2")
             .end()
             .eof(),
         [](AcDbDatabase& db) {
             onlyEntity<AcDbText>(db, [](const AcDbText* t) {
             // The width of "AB" would be 2 * 0.8 * 1.79e308, about 2.9e308 and above the largest
             // double (about 1.8e308). Centring by an infinite width would put the position at
             // minus infinity.
             EXPECT_TRUE(std::isfinite(t->position().x));
             });
         }},
        // Once saved as degrees above the largest double, which no reader takes.
        {"a text rotated by 1.79e308 degrees",
         Pairs()
             .section("ENTITIES")(0, "TEXT")(8, "0")(10, "0")(20, "0")(40, "1")(1, "A")(50,
                                                                                        "1.79e308")
             .end()
             .eof(),
         [](AcDbDatabase& db) {
             onlyEntity<AcDbText>(db, [](const AcDbText* t) {
             // The angle in radians is finite either way. The saved degrees are tested by the
             // second read below, which fails if they cannot be taken as a number.
             EXPECT_TRUE(std::isfinite(t->rotation()));
             });
         }},
        // Once made with the values the entity took instead (a radius of 1, no slant), and
        // saved so: a record that its entity refuses is kept as it was read.
        {"a circle of radius -2",
         Pairs().section("ENTITIES")(0, "CIRCLE")(8, "0")(10, "1")(20, "2")(40, "-2").end().eof(),
         [](AcDbDatabase& db) {
             // Opened as a plain AcDbEntity, since opening it as a circle would fail on a proxy.
             onlyEntity<AcDbEntity>(db, [](const AcDbEntity* e) {
             EXPECT_TRUE(e->isKindOf(AcDbProxyEntity::desc())) << e->isA()->name();
             });
         }},
        {"a text slanted by 89 degrees",
         Pairs()
             .section("ENTITIES")(0, "TEXT")(8, "0")(10, "0")(20, "0")(40, "1")(1, "A")(51, "89")
             .end()
             .eof(),
         [](AcDbDatabase& db) {
             onlyEntity<AcDbEntity>(db, [](const AcDbEntity* e) {
             // 89 degrees is still below a right angle, yet already more than the text accepts.
             EXPECT_TRUE(e->isKindOf(AcDbProxyEntity::desc())) << e->isA()->name();
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring file = tempPath(L"accepted.dxf"), saved = tempPath(L"accepted_saved.dxf"),
                     again = tempPath(L"accepted_again.dxf");
        writeText(file, c.content);
        AcDbDatabase db(false, true);
        ASSERT_EQ(db.readDwgFile(file.c_str()), Acad::eOk) << acdbDrawingFileErrorMessage();
        c.check(db);
        ASSERT_EQ(db.saveAs(saved.c_str()), Acad::eOk) << acdbDrawingFileErrorMessage();
        AcDbDatabase back(false, true);
        ASSERT_EQ(back.readDwgFile(saved.c_str()), Acad::eOk) << acdbDrawingFileErrorMessage();
        c.check(back);
        ASSERT_EQ(back.saveAs(again.c_str()), Acad::eOk) << acdbDrawingFileErrorMessage();
        // The two saved files are compared and not the input, because the hand-written files leave
        // out much that the writer adds.
        EXPECT_EQ(fileText(saved), fileText(again));
    }
}

// Once 2^32 references drawn: a block that holds two references to itself, and a pair of
// blocks that hold each other. The content of a block is drawn, measured and exploded once for
// each level of a path, never inside itself.
TEST(DxfBadInput, SelfInsertingBlocks_DrawnMeasuredAndExplodedOnce) {
    struct Case {
        const char* name;
        std::string content;
        size_t lines;  // drawn by the one reference in model space
    };
    // Writes one block with a line from (x, 0) to (1, 1) and a reference at the origin for each
    // name in `inserts`. The caller opens the section once and closes it after the last block.
    auto block = [](Pairs& p, const char* name, std::initializer_list<const char*> inserts,
                    double x) {
        p(0, "BLOCK")(8, "0")(2, name)(70, "0")(10, "0")(20, "0").line(x);
        for (const char* i : inserts) p.insert(i);
        p(0, "ENDBLK")(8, "0");
    };
    Pairs self, pair;
    block(self.section("BLOCKS"), "SELF", {"SELF", "SELF"}, 0);
    self.end().section("ENTITIES").insert("SELF").end();
    // A refers to B before B is defined, so the reader must also resolve a block name that comes
    // later in the file.
    block(pair.section("BLOCKS"), "A", {"B", "B"}, 0);
    block(pair, "B", {"A", "A"}, 5);
    pair.end().section("ENTITIES").insert("A").end();
    // SELF draws its own line and stops at the two references to itself: 1. A draws its line and
    // enters B twice, where B's line is drawn and the references back to A are not: 1 + 2 = 3.
    const Case cases[] = {{"a block inside itself twice", self.eof(), 1},
                          {"two blocks inside each other", pair.eof(), 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring file = tempPath(L"self.dxf");
        writeText(file, c.content);
        AcDbDatabase db(false, true);
        ASSERT_EQ(db.readDwgFile(file.c_str()), Acad::eOk) << acdbDrawingFileErrorMessage();
        std::vector<AcDbObjectId> ids = modelSpace(&db);
        ASSERT_EQ(ids.size(), 1u);
        AcDbBlockReference* ref = nullptr;
        ASSERT_EQ(acdbOpenObject(ref, ids[0], AcDb::kForRead), Acad::eOk);
        AcGiRecordingWorldDraw draw;
        draw.drawTopLevel(ref);
        size_t lines = 0;
        // A line is recorded as a polyline. The comparison adds 1 for such a record and 0 for
        // another kind.
        for (const AcGiRecord& r : draw.records()) lines += r.kind == AcGiRecord::kPolyline;
        EXPECT_EQ(lines, c.lines);
        AcDbExtents ext;
        EXPECT_EQ(ref->getGeomExtents(ext), Acad::eOk);
        // Every line ends at y = 1 and every reference sits at the origin, so the top is 1 in both
        // cases however deep the measuring goes.
        EXPECT_EQ(ext.maxPoint().y, 1.0);
        AcDbVoidPtrArray parts;
        EXPECT_EQ(ref->explode(parts), Acad::eOk);
        // Exploding goes one level down: the block's line and its two references, 3 parts in both
        // cases. The references inside are not exploded further.
        EXPECT_EQ(parts.length(), 3);
        // The parts belong to the caller and are in no database. They come as void pointers and
        // need the cast so that the right destructor runs.
        for (int i = 0; i < parts.length(); ++i) delete static_cast<AcDbEntity*>(parts[i]);
        ref->close();
    }
}

}  // namespace

namespace {

// A save killed part way leaves "<file>.~<process id>.tmp"; the next save of the file removes
// those whose process is gone, and nothing else.
TEST(DxfBadInput, StaleTemporaryFiles_RemovedByALaterSave) {
    const std::wstring file = tempPath(L"stale.dxf");
    // Windows process ids are multiples of 4: no process has the id 3.
    const std::wstring stale = file + L".~3.tmp", other = file + L".~notours.tmp";
    // Both leftovers must exist before the save, since the save itself does the clearing.
    writeText(stale, "killed");
    writeText(other, "someone else's");
    AcDbDatabase db;
    ASSERT_EQ(db.saveAs(file.c_str()), Acad::eOk) << acdbDrawingFileErrorMessage();
    // The attribute query fails for a file that does not exist, which is how the removal shows.
    EXPECT_EQ(GetFileAttributesW(stale.c_str()), INVALID_FILE_ATTRIBUTES);
    // The part where a process id would be is not a number here, so the file cannot be told to be
    // a leftover and must keep its content.
    EXPECT_EQ(fileText(other), "someone else's");
    // No save will remove this file, so the test does.
    DeleteFileW(other.c_str());
}

}  // namespace
