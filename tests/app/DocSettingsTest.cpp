// Per-drawing settings in a real drawing database: first reads store the default, 16-bit and
// larger integers, the unit conversions and a scale of 0.
#include <gtest/gtest.h>

#include <cmath>

#include "AcEdHost.h"
#include "AcEdCommandLine.h"
#include "DocSettings.h"
#include "SettingsStore.h"
#include "StdAfx.h"
#include "TestFolders.h"

namespace {
// A fresh working drawing and a known set of document defaults.
class DocSettingsTest : public testing::Test {
protected:
    // The getters and setters take no database argument, so the new drawing has to be the working
    // one before a test calls them. The previous one is remembered because TearDown() must hand it
    // back.
    void SetUp() override {
        m_previous = acdbHostApplicationServices()->workingDatabase();
        m_db = new AcDbDatabase(true, false);
        acdbHostApplicationServices()->setWorkingDatabase(m_db);
        // Later tests rely on these numbers: a scale of 1000, a height of 0.0025 and a post type
        // of 1. The version line matters as well: migrateDocumentDefaults() leaves these keys
        // alone at version 7, but at version 0 it would set the post type to 0.
        ASSERT_TRUE(writeBytes(m_folder.file(L"defaults.ini"),
                               "VERSION_NUMBER=7\nDOC_CURRENT_SCALE=1000\nDOC_ANNO_HEIGHT=0.0025\n"
                               "DOC_ANNO_TYPE=Standard\nDOC_POST_DEFAULT_TYPE=1\n"));
        ASSERT_TRUE(loadDefaults(m_folder.file(L"defaults.ini")));
    }
    // Runs even when an assertion in SetUp() failed. The previous database goes back before the
    // delete, so the host services do not keep a pointer to a freed drawing.
    void TearDown() override {
        acdbHostApplicationServices()->setWorkingDatabase(m_previous);
        delete m_db;
    }

    // The first item of the key's Xrecord: its group code, or 0 when there is none.
    int storedGroup(const wchar_t* key, resbuf** chainOut = nullptr) {
        // Goes to the dictionaries directly and not through a getter, because a getter would store
        // the default and so change what is being looked at. A missing settings dictionary, a
        // missing key, a record of another class and an empty record all give 0. What was opened
        // is closed on the way out, since an object left open here would block a later open for
        // write.
        AcDbDictionary* nod = nullptr;
        if (m_db->getNamedObjectsDictionary(nod, AcDb::kForRead) != Acad::eOk) return 0;
        AcDbObject* obj = nullptr;
        int group = 0;
        if (nod->getAt(kDocDataDictionary, obj, AcDb::kForRead) == Acad::eOk) {
            AcDbDictionary* data = AcDbDictionary::cast(obj);
            AcDbObject* rec = nullptr;
            if (data && data->getAt(key, rec, AcDb::kForRead) == Acad::eOk) {
                resbuf* chain = nullptr;
                if (AcDbXrecord* x = AcDbXrecord::cast(rec)) {
                    EXPECT_EQ(Acad::eOk, x->rbChain(&chain));
                }
                // rbChain() hands over a newly allocated list. With chainOut it passes to the
                // caller, who must free it with acutRelRb(); otherwise it is freed here. chainOut
                // is written only when the key was found, so callers set their pointer to null
                // first.
                if (chain) group = chain->restype;
                if (chainOut)
                    *chainOut = chain;
                else
                    acutRelRb(chain);
                rec->close();
            }
            obj->close();
        }
        nod->close();
        return group;
    }

    ScratchFolder m_folder{L"mv_doc"};
    AcDbDatabase* m_db = nullptr;
    // Only borrowed: TearDown() deletes m_db but not this one.
    AcDbDatabase* m_previous = nullptr;
};
}  // namespace

// The check for group 0 has to come before the first getter, as the read itself creates the
// record. After it the drawing holds a single real under group 40.
TEST_F(DocSettingsTest, FirstRead_StoresTheDefaultInTheDrawing) {
    EXPECT_EQ(storedGroup(DOC_ANNO_HEIGHT), 0);
    EXPECT_DOUBLE_EQ(getDocReal(DOC_ANNO_HEIGHT), 0.0025);
    resbuf* chain = nullptr;
    ASSERT_EQ(storedGroup(DOC_ANNO_HEIGHT, &chain), 40);
    EXPECT_DOUBLE_EQ(chain->resval.rreal, 0.0025);
    EXPECT_EQ(chain->rbnext, nullptr);
    acutRelRb(chain);

    // The drawing now has its own value, so a default changed afterwards must not reach it: the
    // read still gives 0.0025 and not 0.005.
    setDefault(DOC_ANNO_HEIGHT, L"0.005");
    EXPECT_DOUBLE_EQ(getDocReal(DOC_ANNO_HEIGHT), 0.0025);

    EXPECT_EQ(getDocString(DOC_ANNO_TYPE), L"Standard");
    EXPECT_EQ(storedGroup(DOC_ANNO_TYPE), 1);
    EXPECT_EQ(getDocInt(DOC_POST_DEFAULT_TYPE), 1);
    EXPECT_EQ(storedGroup(DOC_POST_DEFAULT_TYPE), 70);
    // A key with neither a drawing value nor a default reads as 0 and is stored so.
    EXPECT_EQ(getDocInt(DOC_ANNO_COLOR), 0);
    EXPECT_EQ(storedGroup(DOC_ANNO_COLOR), 70);
}

// Group 70 holds a signed 16-bit integer, so -32768 to 32767 go there and anything outside goes
// under group 90. Forced into 16 bits, 40000 would come back as 40000 - 65536 = -25536. The rows
// share one key, so a record must also be able to change its group when the value is replaced.
TEST_F(DocSettingsTest, Integers_16BitWhenTheyFitElse32Bit) {
    struct Row {
        int value;
        int group;
    };
    const Row rows[] = {{0, 70},      {32767, 70}, {-32768, 70}, {32768, 90},
                        {-32769, 90}, {40000, 90}, {50000, 90},  {2147483647, 90}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.value);
        ASSERT_EQ(setDocInt(DOC_CURRENT_SCALE, row.value), Acad::eOk);
        EXPECT_EQ(storedGroup(DOC_CURRENT_SCALE), row.group);
        EXPECT_EQ(getDocInt(DOC_CURRENT_SCALE), row.value);
    }
    // The same rule holds for a default: the text 40000 is turned into a number at the first read
    // and stored under group 90, and the second read must give the same value.
    setDefault(DOC_ANNO_LINE_COLOR, L"40000");
    EXPECT_EQ(getDocInt(DOC_ANNO_LINE_COLOR), 40000);
    EXPECT_EQ(storedGroup(DOC_ANNO_LINE_COLOR), 90);
    EXPECT_EQ(getDocInt(DOC_ANNO_LINE_COLOR), 40000);
}

// An empty text is a value of its own: it replaces the earlier list and reads back as empty. The
// accented text checks that letters outside ASCII survive the round trip.
TEST_F(DocSettingsTest, Setters_ReplaceTheValue) {
    ASSERT_EQ(setDocReal(DOC_BASEPOINTD, 0.002), Acad::eOk);
    ASSERT_EQ(setDocReal(DOC_BASEPOINTD, 0.003), Acad::eOk);
    EXPECT_DOUBLE_EQ(getDocReal(DOC_BASEPOINTD), 0.003);
    ASSERT_EQ(setDocString(DOC_SCALE_LIST, L"1000/500"), Acad::eOk);
    ASSERT_EQ(setDocString(DOC_SCALE_LIST, L""), Acad::eOk);
    EXPECT_EQ(getDocString(DOC_SCALE_LIST), L"");
    ASSERT_EQ(setDocString(DOC_ANNO_TYPE, L"\u00c1rv\u00edzt\u0171r\u0151"), Acad::eOk);
    EXPECT_EQ(getDocString(DOC_ANNO_TYPE), L"\u00c1rv\u00edzt\u0171r\u0151");
}

// To drawing units multiplies and from drawing units divides. For wcs the factor is the drawing's
// scale, so 0.0025 becomes 0.0025 * 1000 = 2.5, and back the other way 0.0025 / 1000 = 0.0000025.
// For mm the factor is a fixed 1000. At this scale both factors are equal; the 50000 scale in the
// next test shows that wcs really follows the setting.
TEST_F(DocSettingsTest, Units_Conversions) {
    ASSERT_EQ(setDocInt(DOC_CURRENT_SCALE, 1000), Acad::eOk);
    ASSERT_EQ(setDocReal(DOC_ANNO_HEIGHT, 0.0025), Acad::eOk);
    struct Row {
        const char* name;
        double value;
        const wchar_t* unit;
        double to;
        double from;
    };
    // A keyword counts only in all lower or all upper case. Mixed case, an empty text and null
    // leave the number unchanged in both directions.
    const Row rows[] = {
        {"wcs multiplies by the scale", 0.0025, L"wcs", 2.5, 0.0000025},
        {"WCS as well", 0.0025, L"WCS", 2.5, 0.0000025},
        {"mm multiplies by 1000", 0.01, L"mm", 10.0, 0.00001},
        {"MM as well", 10.0, L"MM", 10000.0, 0.01},
        {"Wcs is no keyword", 0.0025, L"Wcs", 0.0025, 0.0025},
        {"mM is no keyword", 0.01, L"mM", 0.01, 0.01},
        {"empty keyword", 3.0, L"", 3.0, 3.0},
        {"null keyword", 3.0, nullptr, 3.0, 3.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_DOUBLE_EQ(toDrawingUnits(row.value, row.unit), row.to);
        EXPECT_DOUBLE_EQ(fromDrawingUnits(row.value, row.unit), row.from);
    }
    EXPECT_DOUBLE_EQ(getDocLength(DOC_ANNO_HEIGHT, kUnitWcs), 2.5);
    EXPECT_DOUBLE_EQ(getDocLength(DOC_ANNO_HEIGHT, kUnitMm), 2.5);
}

// Dividing 5.0 by a scale of 0 would give infinity, so the way back needs its own rule: the result
// is a plain 0. With the scale at 50000 the same stored 0.002 gives 0.002 * 50000 = 100, so the
// zero came from the scale and did not alter the stored length.
TEST_F(DocSettingsTest, Units_ScaleZeroGivesZeroBothWays) {
    ASSERT_EQ(setDocInt(DOC_CURRENT_SCALE, 0), Acad::eOk);
    ASSERT_EQ(setDocReal(DOC_BASEPOINTD, 0.002), Acad::eOk);
    EXPECT_EQ(getDocLength(DOC_BASEPOINTD, kUnitWcs), 0.0);
    EXPECT_EQ(toDrawingUnits(5.0, kUnitWcs), 0.0);
    const double back = fromDrawingUnits(5.0, kUnitWcs);
    EXPECT_EQ(back, 0.0);
    EXPECT_FALSE(std::isnan(back));
    ASSERT_EQ(setDocInt(DOC_CURRENT_SCALE, 50000), Acad::eOk);
    EXPECT_DOUBLE_EQ(getDocLength(DOC_BASEPOINTD, kUnitWcs), 100.0);
}

// The loaded defaults hold 1, 0.0025 and Standard for these keys, yet without a drawing the
// getters give 0 and an empty text: defaults are used only together with a drawing.
TEST_F(DocSettingsTest, NoWorkingDrawing_GettersGiveZeroSettersDoNothing) {
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    EXPECT_EQ(setDocInt(DOC_CURRENT_SCALE, 5), Acad::eNoDatabase);
    EXPECT_EQ(getDocInt(DOC_POST_DEFAULT_TYPE), 0);
    EXPECT_EQ(getDocReal(DOC_ANNO_HEIGHT), 0.0);
    EXPECT_EQ(getDocString(DOC_ANNO_TYPE), L"");
    acdbHostApplicationServices()->setWorkingDatabase(m_db);
    // Looks into the fixture's drawing once it is the working one again, to show that the refused
    // setter left nothing there.
    EXPECT_EQ(storedGroup(DOC_CURRENT_SCALE), 0);
}

// Each row stores a value through the setter of one type and reads it through the getters of the
// others. Text gives its leading number, so 250 followed by a word reads as 250. A real loses its
// fraction when read as an integer, so 2.75 gives 2 and not 3.
TEST_F(DocSettingsTest, StoredInAnotherForm_IsConvertedNotMisread) {
    struct Row {
        const char* name;
        const wchar_t* key;
        void (*store)(const wchar_t*);
        int asInt;
        double asReal;
    };
    const Row rows[] = {
        {"text under an int key", DOC_CURRENT_SCALE,
         [](const wchar_t* k) { EXPECT_EQ(setDocString(k, L"250 lépték"), Acad::eOk); }, 250,
         250.0},
        {"real under an int key", DOC_POST_DEFAULT_TYPE,
         [](const wchar_t* k) { EXPECT_EQ(setDocReal(k, 2.75), Acad::eOk); }, 2, 2.75},
        {"int under a real key", DOC_ANNO_HEIGHT,
         [](const wchar_t* k) { EXPECT_EQ(setDocInt(k, 3), Acad::eOk); }, 3, 3.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.store(row.key);
        EXPECT_EQ(getDocInt(row.key), row.asInt);
        EXPECT_DOUBLE_EQ(getDocReal(row.key), row.asReal);
        EXPECT_FALSE(getDocString(row.key).IsEmpty());
    }
}

namespace {
// Only looks up the id and does not open the settings dictionary, so the caller is free to open it
// in any mode. A missing dictionary gives a null id.
AcDbObjectId dataDictionaryId(AcDbDatabase* db) {
    AcDbDictionary* nod = nullptr;
    AcDbObjectId id;
    if (db->getNamedObjectsDictionary(nod, AcDb::kForRead) != Acad::eOk) return id;
    if (nod->getAt(kDocDataDictionary, id) != Acad::eOk) id = AcDbObjectId();
    nod->close();
    return id;
}

// Without a settings dictionary the id passed to acdbOpenObject() is null, the open fails and a
// null id comes back.
AcDbObjectId recordId(AcDbDatabase* db, const wchar_t* key) {
    AcDbDictionary* data = nullptr;
    AcDbObjectId id;
    if (acdbOpenObject(data, dataDictionaryId(db), AcDb::kForRead) != Acad::eOk) return id;
    if (data->getAt(key, id) != Acad::eOk) id = AcDbObjectId();
    data->close();
    return id;
}
}  // namespace

// An object that is open for write cannot be opened a second time in the ordinary way, but a read
// must still find the stored value and not fall back to 1000 or 0.0025. Both setters run before
// the table is built, because the rows need the ids of a dictionary and a record that exist.
TEST_F(DocSettingsTest, HeldOpenElsewhere_ReadsTheStoredValue) {
    ASSERT_EQ(setDocInt(DOC_CURRENT_SCALE, 500), Acad::eOk);
    ASSERT_EQ(setDocReal(DOC_ANNO_HEIGHT, 0.004), Acad::eOk);
    struct Row {
        const char* name;
        AcDbObjectId held;
        AcDb::OpenMode mode;
    };
    const Row rows[] = {
        {"the named-object dictionary for write", m_db->namedObjectsDictionaryId(),
         AcDb::kForWrite},
        {"the settings dictionary for write", dataDictionaryId(m_db), AcDb::kForWrite},
        {"the key's record for write", recordId(m_db, DOC_CURRENT_SCALE), AcDb::kForWrite},
        {"the settings dictionary for read", dataDictionaryId(m_db), AcDb::kForRead},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Whatever was kept from before goes: the read meets the held object.
        ASSERT_EQ(setDocInt(DOC_CURRENT_SCALE, 500), Acad::eOk);
        AcDbObject* holder = nullptr;
        ASSERT_EQ(acdbOpenObject(holder, row.held, row.mode), Acad::eOk);
        EXPECT_EQ(getDocInt(DOC_CURRENT_SCALE), 500);
        // The scale and the height are both needed here: 0.004 * 500 = 2.0. Had either fallen back
        // to its default, the product would differ.
        EXPECT_DOUBLE_EQ(getDocLength(DOC_ANNO_HEIGHT, kUnitWcs), 2.0);
        // Must be closed before the next row, whose setDocInt() has to write to the same objects.
        holder->close();
    }
}

TEST_F(DocSettingsTest, MissingKeyWhileTheDrawingCannotTakeIt_DefaultSaidAndStoredLater) {
    // Creates the settings dictionary; without it there would be no object to hold open below.
    ASSERT_EQ(setDocInt(DOC_CURRENT_SCALE, 500), Acad::eOk);
    AcDbObject* holder = nullptr;
    ASSERT_EQ(acdbOpenObject(holder, dataDictionaryId(m_db), AcDb::kForWrite), Acad::eOk);
    acedHostClearTranscript();
    // Both reads give the default although it cannot be stored, and only one message may appear.
    // Equal results from find and rfind prove a single mention.
    EXPECT_DOUBLE_EQ(getDocReal(DOC_ANNO_HEIGHT), 0.0025);
    EXPECT_DOUBLE_EQ(getDocReal(DOC_ANNO_HEIGHT), 0.0025);
    const std::wstring said = acedHostTranscript();
    EXPECT_NE(said.find(L"DOC_ANNO_HEIGHT (eWasOpenForWrite)"), std::wstring::npos) << said;
    EXPECT_EQ(said.find(L"DOC_ANNO_HEIGHT"), said.rfind(L"DOC_ANNO_HEIGHT"))
        << "said once, not at every read: " << said;
    holder->close();
    EXPECT_EQ(storedGroup(DOC_ANNO_HEIGHT), 0);
    EXPECT_DOUBLE_EQ(getDocReal(DOC_ANNO_HEIGHT), 0.0025);
    EXPECT_EQ(storedGroup(DOC_ANNO_HEIGHT), 40) << "stored once the drawing can take it";
}

// The first read may go to the dictionary; the hundred that follow must leave the counter where it
// was.
TEST_F(DocSettingsTest, KeptPerDrawing_UntilItsSettingsChange) {
    ASSERT_EQ(setDocInt(DOC_CURRENT_SCALE, 500), Acad::eOk);
    EXPECT_EQ(getDocInt(DOC_CURRENT_SCALE), 500);
    const long long before = docSettingsDictionaryReads();
    for (int i = 0; i < 100; ++i) EXPECT_EQ(getDocInt(DOC_CURRENT_SCALE), 500);
    EXPECT_EQ(docSettingsDictionaryReads(), before) << "kept values need no dictionary";

    struct Row {
        const char* name;
        void (*change)(AcDbDatabase* db);
        int expected;
    };
    // The rows run in this order on one drawing, and each must make the kept value invalid: 500
    // becomes 250, then 125, then 1000 from defaults.ini. The second and third change the database
    // without any setter, so dropping the kept value in the setters alone would not be enough.
    const Row rows[] = {
        {"a setter", [](AcDbDatabase*) { ASSERT_EQ(setDocInt(DOC_CURRENT_SCALE, 250), Acad::eOk); },
         250},
        {"the record changed directly",
         [](AcDbDatabase* db) {
             AcDbXrecord* record = nullptr;
             ASSERT_EQ(acdbOpenObject(record, recordId(db, DOC_CURRENT_SCALE), AcDb::kForWrite),
                       Acad::eOk);
             resbuf* chain = acutBuildList(70, static_cast<short>(125), RTNONE);
             EXPECT_EQ(record->setFromRbChain(*chain), Acad::eOk);
             acutRelRb(chain);
             record->close();
         },
         125},
        {"the settings dictionary erased: the default again",
         [](AcDbDatabase* db) {
             AcDbObject* data = nullptr;
             ASSERT_EQ(acdbOpenObject(data, dataDictionaryId(db), AcDb::kForWrite), Acad::eOk);
             EXPECT_EQ(data->erase(), Acad::eOk);
             data->close();
         },
         1000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.change(m_db);
        EXPECT_EQ(getDocInt(DOC_CURRENT_SCALE), row.expected);
    }

    // Another drawing keeps its own value; a drawing made where a deleted one was starts clean.
    auto* other = new AcDbDatabase(true, false);
    acdbHostApplicationServices()->setWorkingDatabase(other);
    ASSERT_EQ(setDocInt(DOC_CURRENT_SCALE, 42), Acad::eOk);
    EXPECT_EQ(getDocInt(DOC_CURRENT_SCALE), 42);
    acdbHostApplicationServices()->setWorkingDatabase(m_db);
    EXPECT_EQ(getDocInt(DOC_CURRENT_SCALE), 1000);
    // The next database may get the address of this one. Values kept by address alone would then
    // give 42 for the new drawing, where 1000 is expected.
    delete other;
    other = new AcDbDatabase(true, false);
    acdbHostApplicationServices()->setWorkingDatabase(other);
    EXPECT_EQ(getDocInt(DOC_CURRENT_SCALE), 1000);
    acdbHostApplicationServices()->setWorkingDatabase(m_db);
    delete other;
}
