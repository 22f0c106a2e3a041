// The block cache against the example library and a scratch copy whose files the tests
// change: reuse, re-reads, the not-found symbol with its report rows, colliding keys, missing
// and damaged files.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <regex>

#include "AcEdHost.h"
#include "BlockLoader.h"
#include "BlockTestSupport.h"
#include "SettingsKeys.h"
#include "SettingsStore.h"
#include "TestFolders.h"

namespace {
const wchar_t* const kNoEntry = L"Tilalmi t\u00e1bl\u00e1k\\T01 Behajtani tilos.dwg";
// The cache key is the library path with each backslash turned into an underscore, so it is one
// flat name in the dictionary.
const wchar_t* const kNoEntryKey = L"Tilalmi t\u00e1bl\u00e1k_T01 Behajtani tilos.dwg";
const wchar_t* const kMissing = L"Oszlopok\\Error.dwg";
// The start of the line printed for a missing file; the full path follows it.
const wchar_t* const kNotFoundLine = L"Blokk defin\u00edci\u00f3 nem tal\u00e1lhat\u00f3: ";

// Keeps each row as plain strings in the order of the calls, so a test can compare the number of
// rows, their order and their texts at once.
struct RecordingSink : BlockReportSink {
    std::vector<std::array<std::wstring, 3>> rows;
    void AddReportRow(CString object, CString description, CString id) override {
        rows.push_back({object.str(), description.str(), id.str()});
    }
};

class BlockLoaderTest : public testing::Test {
protected:
    void SetUp() override {
        // The not-found symbol is read from this folder. The setting is shared by the process and
        // one test points it elsewhere, so it is set again before each test.
        setSetting(APP_SYMBOL_BASE_PATH, exampleFolder(L"Szimb\u00f3lumok").c_str());
        acedHostClearTranscript();
    }
    AcDbDatabase* db() const { return m_drawing.db(); }
    // The scratch folder without its trailing backslash, as settings hold library folders.
    std::wstring scratch() const {
        const std::wstring& p = m_scratch.path();
        return p.substr(0, p.size() - 1);
    }
    // A drawing of the sign-table library copied to a path under the scratch folder (folders made
    // as needed).
    void copyToScratch(const wchar_t* fromLibrary, const std::wstring& to) {
        const std::wstring target = scratch() + L"\\" + to;
        const size_t slash = target.rfind(L'\\');
        // Makes the last folder of the path only. The result is not checked, because for a file
        // directly in the scratch folder that folder already exists.
        CreateDirectoryW(target.substr(0, slash).c_str(), nullptr);
        ASSERT_TRUE(CopyFileW((exampleFolder(L"T\u00e1blat\u00e1r") + L"\\" + fromLibrary).c_str(),
                              target.c_str(), FALSE));
    }
    // Moves the file's last-write time by whole minutes, its size unchanged.
    void touch(const std::wstring& relative, int minutes) {
        // Access to the attributes is enough to set a time; the content is not opened for writing.
        HANDLE h = CreateFileW((scratch() + L"\\" + relative).c_str(), FILE_WRITE_ATTRIBUTES,
                               FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        FILETIME written{};
        GetFileTime(h, nullptr, nullptr, &written);
        // The two 32-bit halves are joined before the addition, so that a carry from the low half
        // reaches the high one.
        ULARGE_INTEGER t{{written.dwLowDateTime, written.dwHighDateTime}};
        // File times count units of 100 nanoseconds, 10,000,000 to a second. Three minutes are 3 *
        // 60 * 10,000,000 = 1,800,000,000 units.
        t.QuadPart += static_cast<ULONGLONG>(minutes) * 60 * 10000000ULL;
        written = {t.LowPart, t.HighPart};
        ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &written));
        CloseHandle(h);
    }

    WorkingDrawing m_drawing;
    CountingReader m_reader;
    ScratchFolder m_scratch{L"mv_blocks"};
};
}  // namespace

TEST_F(BlockLoaderTest, SameFileTwice_OneBlockOneRead) {
    const std::wstring tables = exampleFolder(L"T\u00e1blat\u00e1r");
    const S_BLOCK_DESCRIPTOR first = loadBlockDefinition(tables.c_str(), kNoEntry);
    ASSERT_FALSE(first.blockId.isNull());
    EXPECT_EQ(first.blockKey.str(), kNoEntryKey);
    EXPECT_EQ(first.libraryPath.str(), kNoEntry);
    // "<size> yy/mm/dd HH:MM:SS"
    EXPECT_TRUE(
        std::regex_match(first.sourceStamp.str(), std::wregex(L"[0-9]+ [0-9]{2}/[0-9]{2}/[0-9]{2} "
                                                              L"[0-9]{2}:[0-9]{2}:[0-9]{2}")))
        << first.sourceStamp.GetString();
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(
        GetFileAttributesExW((tables + L"\\" + kNoEntry).c_str(), GetFileExInfoStandard, &data));
    // Find gives the index of the first space, which is also the number of digits before it, so
    // substr keeps the size alone.
    EXPECT_EQ(first.sourceStamp.str().substr(0, first.sourceStamp.Find(L' ')),
              std::to_wstring(data.nFileSizeLow));

    const S_BLOCK_DESCRIPTOR second = loadBlockDefinition(tables.c_str(), kNoEntry);
    EXPECT_EQ(second.blockId, first.blockId);
    EXPECT_EQ(second.sourceStamp, first.sourceStamp);
    // One read for two requests: the second was answered from the drawing's cache.
    EXPECT_EQ(m_reader.count(), 1);
    EXPECT_EQ(anonymousBlockCount(db()), 1);

    const CachedBlock entry = cachedBlock(db(), kNoEntryKey);
    ASSERT_TRUE(entry.present);
    // The entry is an ordered list: the flag (70), the block (340), the path (1) and the stamp
    // (1). Path and stamp share a group, so only their order tells them apart.
    EXPECT_EQ(entry.groups, (std::vector<int>{70, 340, 1, 1}));
    EXPECT_EQ(entry.block, first.blockId);
    EXPECT_EQ(entry.path, kNoEntry);
    EXPECT_EQ(entry.stamp, first.sourceStamp.str());
    EXPECT_EQ(acedHostTranscript(), L"");
}

TEST_F(BlockLoaderTest, TouchedFile_NewBlockRewrittenEntryOldBlockStays) {
    copyToScratch(kNoEntry, L"T\u00e1bl\u00e1k\\T01.dwg");
    const S_BLOCK_DESCRIPTOR before =
        loadBlockDefinition(scratch().c_str(), L"T\u00e1bl\u00e1k\\T01.dwg");
    // The size stays the same, so the time in the stamp alone has to cause the second read.
    touch(L"T\u00e1bl\u00e1k\\T01.dwg", 3);
    const S_BLOCK_DESCRIPTOR after =
        loadBlockDefinition(scratch().c_str(), L"T\u00e1bl\u00e1k\\T01.dwg");

    ASSERT_FALSE(after.blockId.isNull());
    EXPECT_NE(after.blockId, before.blockId);
    EXPECT_NE(after.sourceStamp, before.sourceStamp);
    EXPECT_EQ(m_reader.count(), 2);
    // The earlier block is neither erased nor redefined: what was drawn with it keeps its look,
    // and the drawing now holds two anonymous blocks.
    EXPECT_TRUE(blockIsLive(before.blockId));
    EXPECT_EQ(anonymousBlockCount(db()), 2);
    const CachedBlock entry = cachedBlock(db(), L"T\u00e1bl\u00e1k_T01.dwg");
    EXPECT_EQ(entry.block, after.blockId);
    EXPECT_EQ(entry.stamp, after.sourceStamp.str());

    // The rewritten entry is reused in turn.
    EXPECT_EQ(loadBlockDefinition(scratch().c_str(), L"T\u00e1bl\u00e1k\\T01.dwg").blockId,
              after.blockId);
    EXPECT_EQ(m_reader.count(), 2);
}

TEST_F(BlockLoaderTest, ErasedCachedBlock_ForcesReRead) {
    const std::wstring tables = exampleFolder(L"T\u00e1blat\u00e1r");
    const S_BLOCK_DESCRIPTOR first = loadBlockDefinition(tables.c_str(), kNoEntry);
    AcDbBlockTableRecord* record = nullptr;
    ASSERT_EQ(acdbOpenObject(record, first.blockId, AcDb::kForWrite), Acad::eOk);
    ASSERT_EQ(record->erase(), Acad::eOk);
    // Closed before the next request, which could not open the record while it is held for write
    // here.
    record->close();

    const S_BLOCK_DESCRIPTOR second = loadBlockDefinition(tables.c_str(), kNoEntry);
    // The file has not changed, so path and stamp still match the entry. The loader must also see
    // that the block it points to is erased.
    EXPECT_EQ(m_reader.count(), 2);
    ASSERT_FALSE(second.blockId.isNull());
    EXPECT_NE(second.blockId, first.blockId);
    EXPECT_TRUE(blockIsLive(second.blockId));
    EXPECT_EQ(cachedBlock(db(), kNoEntryKey).block, second.blockId);
}

TEST_F(BlockLoaderTest, MissingFileTwiceWithReport_TwoRowsOneFallbackBlock) {
    const std::wstring posts = exampleFolder(L"Oszlopt\u00e1r");
    RecordingSink sink;
    const S_BLOCK_DESCRIPTOR first = loadBlockDefinition(posts.c_str(), kMissing, &sink);
    const S_BLOCK_DESCRIPTOR second = loadBlockDefinition(posts.c_str(), kMissing, &sink);

    ASSERT_FALSE(first.blockId.isNull());
    EXPECT_EQ(second.blockId, first.blockId);
    // The single read is of the not-found symbol. It is cached under the key of the missing file,
    // so the second request finds it there.
    ASSERT_EQ(m_reader.count(), 1);
    EXPECT_NE(m_reader.reads()[0].find(kBlockNotFoundFile), std::wstring::npos);
    // The descriptor still describes the requested file: its key, its path, size 0.
    EXPECT_EQ(first.blockKey.str(), L"Oszlopok_Error.dwg");
    EXPECT_EQ(first.libraryPath.str(), kMissing);
    // A file that does not exist has size 0, so its stamp starts with "0 " and cannot equal the
    // stamp of a real drawing.
    EXPECT_EQ(first.sourceStamp.Left(2).str(), L"0 ");
    const CachedBlock entry = cachedBlock(db(), L"Oszlopok_Error.dwg");
    EXPECT_EQ(entry.block, first.blockId);
    EXPECT_EQ(entry.path, kMissing);

    const std::array<std::wstring, 3> row = {kMissing, kBlockNotFoundMessage, L"$$$"};
    // The row and the printed line come once per request, even when the block itself is taken from
    // the cache.
    EXPECT_EQ(sink.rows, (std::vector<std::array<std::wstring, 3>>{row, row}));
    const std::wstring line = kNotFoundLine + posts + L"\\" + kMissing + L"\n";
    EXPECT_EQ(acedHostTranscript(), line + line);
}

TEST_F(BlockLoaderTest, MissingFileWithoutReport_PrintsOnly) {
    const S_BLOCK_DESCRIPTOR d =
        loadBlockDefinition(exampleFolder(L"Oszlopt\u00e1r").c_str(), kMissing, nullptr);
    EXPECT_FALSE(d.blockId.isNull());
    EXPECT_NE(acedHostTranscript().find(kNotFoundLine), std::wstring::npos);
}

TEST_F(BlockLoaderTest, FileAppearingLater_IsRead) {
    const S_BLOCK_DESCRIPTOR missing = loadBlockDefinition(scratch().c_str(), L"\u00daj.dwg");
    copyToScratch(kNoEntry, L"\u00daj.dwg");
    const S_BLOCK_DESCRIPTOR found = loadBlockDefinition(scratch().c_str(), L"\u00daj.dwg");

    // The entry made for the missing file has a stamp of size 0. Once the file is there its stamp
    // differs, the entry no longer matches and the second read goes to the file itself.
    ASSERT_EQ(m_reader.count(), 2);
    EXPECT_EQ(m_reader.reads()[1], scratch() + L"\\\u00daj.dwg");
    EXPECT_NE(found.blockId, missing.blockId);
    EXPECT_EQ(cachedBlock(db(), L"\u00daj.dwg").stamp, found.sourceStamp.str());
    EXPECT_NE(found.sourceStamp, missing.sourceStamp);
}

TEST_F(BlockLoaderTest, CollidingKey_AnotherPathIsAMiss) {
    // "A\B.dwg" and "A_B.dwg" share the key "A_B.dwg".
    copyToScratch(kNoEntry, L"A\\B.dwg");
    copyToScratch(L"Tilalmi t\u00e1bl\u00e1k\\T02 Megállni tilos.dwg", L"A_B.dwg");
    const S_BLOCK_DESCRIPTOR nested = loadBlockDefinition(scratch().c_str(), L"A\\B.dwg");
    const S_BLOCK_DESCRIPTOR flat = loadBlockDefinition(scratch().c_str(), L"A_B.dwg");
    // Equal keys with different blocks: the key only finds the entry, and the path stored in it
    // decides whether the entry is the requested file.
    EXPECT_EQ(nested.blockKey, flat.blockKey);
    EXPECT_NE(flat.blockId, nested.blockId);
    EXPECT_EQ(m_reader.count(), 2);
    EXPECT_EQ(cachedBlock(db(), L"A_B.dwg").path, L"A_B.dwg");

    // A key holds one entry, so the flat file has pushed out the nested one. Asking for "A\B.dwg"
    // again costs a third read and takes the entry back.
    EXPECT_NE(loadBlockDefinition(scratch().c_str(), L"A\\B.dwg").blockId, flat.blockId);
    EXPECT_EQ(m_reader.count(), 3);
    EXPECT_EQ(cachedBlock(db(), L"A_B.dwg").path, L"A\\B.dwg");
}

TEST_F(BlockLoaderTest, MissingFallback_NullBlock) {
    // The scratch folder has no not-found symbol, so the requested file and its substitute are
    // both missing.
    setSetting(APP_SYMBOL_BASE_PATH, scratch().c_str());
    RecordingSink sink;
    const S_BLOCK_DESCRIPTOR d = loadBlockDefinition(scratch().c_str(), L"Nincs.dwg", &sink);
    EXPECT_TRUE(d.blockId.isNull());
    EXPECT_EQ(d.libraryPath.str(), L"Nincs.dwg");
    EXPECT_EQ(sink.rows.size(), 1u);
    // Without a block nothing is stored, neither a cache entry nor an empty anonymous block.
    EXPECT_FALSE(cachedBlock(db(), L"Nincs.dwg").present);
    EXPECT_EQ(anonymousBlockCount(db()), 0);
    const std::wstring transcript = acedHostTranscript();
    EXPECT_NE(transcript.find(kNotFoundLine), std::wstring::npos);
    EXPECT_NE(transcript.find(L"nem olvashat\u00f3: " + scratch() + L"\\" + kBlockNotFoundFile),
              std::wstring::npos)
        << transcript;
}

TEST_F(BlockLoaderTest, CorruptFile_NullBlockAndAMessage) {
    // The text begins like a drawing exchange file and breaks off in the first entity, so the
    // reader fails after it has started.
    ASSERT_TRUE(
        writeBytes(m_scratch.file(L"Rossz.dwg"), "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n"));
    const S_BLOCK_DESCRIPTOR d = loadBlockDefinition(scratch().c_str(), L"Rossz.dwg");
    EXPECT_TRUE(d.blockId.isNull());
    // The stamp describes the file on disk and is filled in although no block could be made from
    // it.
    EXPECT_FALSE(d.sourceStamp.IsEmpty());
    EXPECT_FALSE(cachedBlock(db(), L"Rossz.dwg").present);
    EXPECT_EQ(anonymousBlockCount(db()), 0);
    EXPECT_NE(acedHostTranscript().find(L"nem olvashat\u00f3: " + scratch() + L"\\Rossz.dwg"),
              std::wstring::npos);
}

TEST_F(BlockLoaderTest, Status_SaysWhetherTheDescriptorHasTheBlock) {
    copyToScratch(kNoEntry, L"T.dwg");
    ASSERT_TRUE(writeBytes(m_scratch.file(L"Rossz.dwg"), "not a drawing"));
    struct Row {
        const char* name;
        const wchar_t* path;
        bool holdDictionaries;  // the named-object dictionary open for write elsewhere
        bool noDrawing;
        bool anyFailure;           // the reader's own status, whatever it is
        // Compared only when anyFailure is false; the eOk in the damaged-file row is not looked
        // at.
        Acad::ErrorStatus status;  // else exactly this
        const wchar_t* said;       // a line the failure prints
    };
    const Row rows[] = {
        {"a file read", L"T.dwg", false, false, false, Acad::eOk, nullptr},
        {"a missing file: the not-found symbol", L"Nincs.dwg", false, false, false, Acad::eOk,
         nullptr},
        {"a damaged file", L"Rossz.dwg", false, false, true, Acad::eOk, L"nem olvashat\u00f3"},
        {"the dictionaries held elsewhere", L"T.dwg", true, false, false, Acad::eWasOpenForWrite,
         L"nem t\u00f6lthet\u0151 be"},
        {"no drawing", L"T.dwg", false, true, false, Acad::eNoDatabase,
         L"nem t\u00f6lthet\u0151 be"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a drawing of its own. "T.dwg" is cached by the first row, and with a
        // shared drawing that entry could answer the later rows that must fail.
        WorkingDrawing drawing;
        if (row.noDrawing) acdbHostApplicationServices()->setWorkingDatabase(nullptr);
        AcDbDictionary* held = nullptr;
        if (row.holdDictionaries) {
            // Stays open for write during the load, so the loader's own attempt to open the
            // dictionary is refused with eWasOpenForWrite.
            ASSERT_EQ(drawing.db()->getNamedObjectsDictionary(held, AcDb::kForWrite), Acad::eOk);
        }
        acedHostClearTranscript();
        S_BLOCK_DESCRIPTOR d;
        const Acad::ErrorStatus es = loadBlockDefinition(d, scratch().c_str(), row.path);
        // The dictionary is closed and the working drawing set again before the checks, so the
        // drawing can be torn down at the end of the row with nothing held open.
        if (held) held->close();
        acdbHostApplicationServices()->setWorkingDatabase(drawing.db());
        if (row.anyFailure)
            EXPECT_NE(es, Acad::eOk);
        else
            EXPECT_EQ(es, row.status);
        // The rule callers rely on: eOk goes with a block and every other status with a null id.
        // The not-found symbol counts as a block, so a missing file still gives eOk.
        EXPECT_EQ(d.blockId.isNull(), es != Acad::eOk) << "a block exactly when eOk";
        EXPECT_EQ(d.libraryPath.str(), row.path);
        if (row.said) {
            EXPECT_NE(acedHostTranscript().find(row.said), std::wstring::npos)
                << acedHostTranscript();
        }
    }
}

TEST_F(BlockLoaderTest, FileDamagedAfterLoading_KeepsTheBlockReadBefore) {
    copyToScratch(kNoEntry, L"T.dwg");
    const S_BLOCK_DESCRIPTOR good = loadBlockDefinition(scratch().c_str(), L"T.dwg");
    // The new text has another size, so the stamp no longer matches and the file is read again.
    // That read fails and the block from the first one is handed back.
    ASSERT_TRUE(writeBytes(m_scratch.file(L"T.dwg"), "not a drawing"));
    const S_BLOCK_DESCRIPTOR damaged = loadBlockDefinition(scratch().c_str(), L"T.dwg");
    EXPECT_EQ(damaged.blockId, good.blockId);
    // The entry keeps the stamp of the good file. It still differs from the damaged one, so a
    // later request tries the file again instead of taking the old block as current.
    EXPECT_EQ(cachedBlock(db(), L"T.dwg").stamp, good.sourceStamp.str());
    EXPECT_EQ(m_reader.count(), 2);
}

TEST_F(BlockLoaderTest, WildcardPath_IsMissing) {
    const S_BLOCK_DESCRIPTOR d = loadBlockDefinition(exampleFolder(L"T\u00e1blat\u00e1r").c_str(),
                                                     L"Tilalmi t\u00e1bl\u00e1k\\T0*.dwg");
    // Size 0 shows that the asterisk was not expanded: a file search with this pattern would have
    // found the "T01" drawing and given its size.
    EXPECT_EQ(d.sourceStamp.Left(2).str(), L"0 ");
    ASSERT_EQ(m_reader.count(), 1);
    EXPECT_NE(m_reader.reads()[0].find(kBlockNotFoundFile), std::wstring::npos);
}

// A folder is no library file, though the path names it.
TEST_F(BlockLoaderTest, FolderOfThePathsName_IsMissing) {
    ASSERT_TRUE(CreateDirectoryW(m_scratch.file(L"D.dwg").c_str(), nullptr));
    const S_BLOCK_DESCRIPTOR d = loadBlockDefinition(scratch().c_str(), L"D.dwg");
    EXPECT_EQ(d.sourceStamp.Left(2).str(), L"0 ");
    ASSERT_EQ(m_reader.count(), 1);
    EXPECT_NE(m_reader.reads()[0].find(kBlockNotFoundFile), std::wstring::npos);
}

TEST_F(BlockLoaderTest, NoWorkingDrawing_NullBlock) {
    AcDbDatabase* working = acdbHostApplicationServices()->workingDatabase();
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    const S_BLOCK_DESCRIPTOR d =
        loadBlockDefinition(exampleFolder(L"T\u00e1blat\u00e1r").c_str(), kNoEntry);
    // Put back before the checks, so that the rest of the test and the fixture have their drawing
    // again.
    acdbHostApplicationServices()->setWorkingDatabase(working);
    EXPECT_TRUE(d.blockId.isNull());
    // Key and path need no drawing, so the descriptor is filled in even when no block can be
    // loaded.
    EXPECT_EQ(d.blockKey.str(), kNoEntryKey);
    EXPECT_EQ(m_reader.count(), 0);
}

TEST_F(BlockLoaderTest, SystemBlocks_SevenDistinctOthersNull) {
    std::vector<AcDbObjectId> ids;
    for (int i = 0; i < kSystemBlockCount; ++i) {
        SCOPED_TRACE(kSystemBlockFiles[i]);
        ids.push_back(getSystemBlock(i));
        EXPECT_TRUE(blockIsLive(ids.back()));
        // Looks at the latest read, so it shows that this very call fetched the file listed at the
        // same index.
        EXPECT_NE(m_reader.reads().back().find(kSystemBlockFiles[i]), std::wstring::npos);
    }
    for (size_t i = 1; i < ids.size(); ++i) EXPECT_NE(ids[i], ids[i - 1]);
    // Asked a second time, index 3 gives the same block, and the final count shows that no further
    // read was made for it.
    EXPECT_EQ(getSystemBlock(3), ids[3]);
    // With seven blocks the valid indexes are 0 to 6; 7 and -1 lie just outside at either end and
    // must give a null id.
    EXPECT_TRUE(getSystemBlock(7).isNull());
    EXPECT_TRUE(getSystemBlock(-1).isNull());
    EXPECT_EQ(m_reader.count(), kSystemBlockCount);
    EXPECT_EQ(acedHostTranscript(), L"");
}

TEST(BlockDescriptor, CopiesAreIndependent) {
    S_BLOCK_DESCRIPTOR a =
        makeBlockDescriptor(exampleFolder(L"T\u00e1blat\u00e1r").c_str(), kNoEntry);
    S_BLOCK_DESCRIPTOR b = a;
    // One string is extended and another emptied, so a buffer shared between the two descriptors
    // would show in the first.
    b.libraryPath += L"x";
    b.blockKey.Empty();
    EXPECT_EQ(a.libraryPath.str(), kNoEntry);
    EXPECT_EQ(a.blockKey.str(), kNoEntryKey);
    EXPECT_TRUE(a.blockId.isNull());
    EXPECT_NE(a.sourceStamp.Left(2).str(), L"0 ");
}

TEST(BlockDescriptor, StampIsSizeAndLocalWriteTime) {
    ScratchFolder folder(L"mv_stamp");
    // The length is the first part of the expected stamp, so 1234 bytes must give "1234".
    ASSERT_TRUE(writeBytes(folder.file(L"T\u00e1bla.dwg"), std::string(1234, 'x')));
    // 2024-03-05 07:08:09 local time, whatever the zone.
    const SYSTEMTIME local = {2024, 3, 2, 5, 7, 8, 9, 0};
    SYSTEMTIME utc{};
    FILETIME written{};
    // File times are stored in UTC while the stamp shows local time. Starting from the local time
    // and converting it here gives the same expected text in any time zone.
    ASSERT_TRUE(TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc));
    ASSERT_TRUE(SystemTimeToFileTime(&utc, &written));
    HANDLE h = CreateFileW(folder.file(L"T\u00e1bla.dwg").c_str(), FILE_WRITE_ATTRIBUTES, 0,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &written));
    CloseHandle(h);
    std::wstring base = folder.path();
    // The scratch path ends in a backslash and a library folder is passed without one.
    base.pop_back();

    const S_BLOCK_DESCRIPTOR d = makeBlockDescriptor(base.c_str(), L"T\u00e1bla.dwg");
    EXPECT_EQ(d.sourceStamp.str(), L"1234 24/03/05 07:08:09");
    EXPECT_TRUE(d.blockId.isNull());

    // A missing file: size 0 and the time value zero, in local time.
    const SYSTEMTIME epoch = {1970, 1, 4, 1, 0, 0, 0, 0};
    SYSTEMTIME epochLocal{};
    ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &epoch, &epochLocal));
    wchar_t expected[40];
    // Built by conversion and not written out, because the date depends on the zone: west of
    // Greenwich the time value zero falls on 31 December 1969 and gives "69/12/31".
    swprintf(expected, 40, L"0 %02d/%02d/%02d %02d:%02d:%02d", epochLocal.wYear % 100,
             epochLocal.wMonth, epochLocal.wDay, epochLocal.wHour, epochLocal.wMinute,
             epochLocal.wSecond);
    const S_BLOCK_DESCRIPTOR missing = makeBlockDescriptor(base.c_str(), L"A\\B\\Nincs.dwg");
    EXPECT_EQ(missing.sourceStamp.str(), expected);
    // Every backslash is replaced, not just the first.
    EXPECT_EQ(missing.blockKey.str(), L"A_B_Nincs.dwg");
    EXPECT_EQ(missing.libraryPath.str(), L"A\\B\\Nincs.dwg");
}

TEST_F(BlockLoaderTest, PathDifferingInCaseOnly_SameFileIsAHit) {
    // Windows file names ignore case: the entry's file is the requested one.
    const std::wstring tables = exampleFolder(L"T\u00e1blat\u00e1r");
    const S_BLOCK_DESCRIPTOR first = loadBlockDefinition(tables.c_str(), kNoEntry);
    const S_BLOCK_DESCRIPTOR lower =
        loadBlockDefinition(tables.c_str(), L"tilalmi t\u00e1bl\u00e1k\\t01 behajtani tilos.dwg");
    EXPECT_EQ(lower.blockId, first.blockId);
    // The block comes from the cache, but the descriptor keeps the spelling of the request and not
    // that of the entry.
    EXPECT_EQ(lower.libraryPath.str(), L"tilalmi t\u00e1bl\u00e1k\\t01 behajtani tilos.dwg");
    EXPECT_EQ(m_reader.count(), 1);
}

TEST_F(BlockLoaderTest, SavedAndReopenedDrawing_CacheStillHits) {
    const std::wstring tables = exampleFolder(L"T\u00e1blat\u00e1r");
    const S_BLOCK_DESCRIPTOR first = loadBlockDefinition(tables.c_str(), kNoEntry);
    ASSERT_EQ(db()->saveAs(m_scratch.file(L"rajz.dwg").c_str()), Acad::eOk);

    // Built without the default contents, as readDwgFile requires of the database it fills.
    auto* reopened = new AcDbDatabase(false, true);
    ASSERT_EQ(reopened->readDwgFile(m_scratch.file(L"rajz.dwg").c_str()), Acad::eOk);
    acdbHostApplicationServices()->setWorkingDatabase(reopened);
    const S_BLOCK_DESCRIPTOR again = loadBlockDefinition(tables.c_str(), kNoEntry);
    // Read while the reopened drawing still exists; the descriptor and this entry hold values that
    // can be compared after it is deleted.
    const CachedBlock entry = cachedBlock(reopened, kNoEntryKey);
    // The host must stop using the reopened drawing before it is deleted, or it would be left with
    // a pointer to freed memory.
    acdbHostApplicationServices()->setWorkingDatabase(db());
    delete reopened;

    EXPECT_FALSE(again.blockId.isNull());
    // Object ids belong to a database, so the new id is compared with the reopened drawing's entry
    // and not with the id from the first load.
    EXPECT_EQ(entry.block, again.blockId);
    EXPECT_EQ(entry.stamp, first.sourceStamp.str());
    // One read of the library file, one of the drawing: the reopened cache was used.
    EXPECT_EQ(m_reader.count(), 2);
}

namespace {
// Puts the object under the key of the drawing's block cache (the cache made when missing).
void putInCache(AcDbDatabase* db, const wchar_t* key, AcDbObject* object) {
    AcDbDictionary* nod = nullptr;
    ASSERT_EQ(db->getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
    AcDbObject* found = nullptr;
    AcDbDictionary* cache = nullptr;
    AcDbObjectId id;
    if (nod->getAt(kBlockCacheDictionary, found, AcDb::kForWrite) == Acad::eOk) {
        // cast gives null when the object under the name is not a dictionary; the check further
        // down stops the helper in that case.
        cache = AcDbDictionary::cast(found);
    } else {
        cache = new AcDbDictionary();
        // setAt hands the new dictionary to the drawing but leaves it open, so this branch ends
        // like the other one, with an open cache to be closed at the end.
        ASSERT_EQ(nod->setAt(kBlockCacheDictionary, cache, id), Acad::eOk);
    }
    nod->close();
    ASSERT_NE(cache, nullptr);
    // Replaces an entry already under the key. From here on the drawing owns the object, so it is
    // closed and not deleted.
    ASSERT_EQ(cache->setAt(key, object, id), Acad::eOk);
    object->close();
    cache->close();
}

// Takes over the list: the record keeps its own copy of the values, so the list is released here.
// The record belongs to no drawing until the caller stores it under a dictionary.
AcDbXrecord* xrecordOf(resbuf* chain) {
    auto* record = new AcDbXrecord();
    EXPECT_EQ(Acad::eOk, record->setFromRbChain(*chain));
    acutRelRb(chain);
    return record;
}
}  // namespace

// Each row spoils one part of a good entry of a loaded block: the next request is a miss.
TEST_F(BlockLoaderTest, MalformedCacheEntry_IsAMissAndIsReplaced) {
    const std::wstring tables = exampleFolder(L"T\u00e1blat\u00e1r");
    enum Shape { kDictionary, kFlagAlone, kFourItems };
    const struct {
        const char* name;
        Shape shape;
        // Zeros stand in rows whose shape has no such item. Compared with the good order 70, 340,
        // 1, 1, a row with four items changes one group or swaps the block.
        int flagGroup, pathGroup, stampGroup;
        bool layerAsBlock;
    } rows[] = {
        {"a dictionary, not an Xrecord", kDictionary, 0, 0, 0, false},
        {"the flag alone", kFlagAlone, 70, 0, 0, false},
        {"the block is a layer", kFourItems, 70, 1, 1, true},
        {"the flag under another group", kFourItems, 71, 1, 1, false},
        {"the path under another group", kFourItems, 70, 3, 1, false},
        {"the stamp under another group", kFourItems, 70, 1, 3, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A drawing and a reader for each row, hiding those of the fixture. The count thus starts
        // from nothing: one read for the good load and one more if the spoilt entry is a miss.
        WorkingDrawing drawing;
        CountingReader reader;
        const S_BLOCK_DESCRIPTOR first = loadBlockDefinition(tables.c_str(), kNoEntry);
        ads_name block, layer;
        ASSERT_EQ(acdbGetAdsName(block, first.blockId), Acad::eOk);
        ASSERT_EQ(acdbGetAdsName(layer, drawing.db()->layerZero()), Acad::eOk);
        // acutBuildList takes untyped arguments, so each value must have the type its group
        // expects, such as the short for the flag, and RTNONE must close the list. A wrong type
        // would be read as something else without an error.
        AcDbObject* spoilt = nullptr;
        if (row.shape == kDictionary)
            spoilt = new AcDbDictionary();
        else if (row.shape == kFlagAlone)
            spoilt = xrecordOf(acutBuildList(row.flagGroup, short(1), RTNONE));
        else
            spoilt = xrecordOf(acutBuildList(
                row.flagGroup, short(1), 340, row.layerAsBlock ? layer : block, row.pathGroup,
                kNoEntry, row.stampGroup, first.sourceStamp.GetString(), RTNONE));
        // Overwrites the good entry written by the first load, so the file and its stamp still
        // match and only the shape of the entry can cause the miss.
        putInCache(drawing.db(), kNoEntryKey, spoilt);

        const S_BLOCK_DESCRIPTOR d = loadBlockDefinition(tables.c_str(), kNoEntry);
        EXPECT_EQ(reader.count(), 2);
        EXPECT_TRUE(blockIsLive(d.blockId));
        // The block of the first load is still live, but a spoilt entry must not lead back to it.
        EXPECT_NE(d.blockId, first.blockId);
        const CachedBlock entry = cachedBlock(drawing.db(), kNoEntryKey);
        // The replacement has the full form again, so the next request can use it.
        EXPECT_EQ(entry.groups, (std::vector<int>{70, 340, 1, 1}));
        EXPECT_EQ(entry.block, d.blockId);
    }
}

TEST_F(BlockLoaderTest, CacheNameHeldByAnotherObject_NullBlockNothingRead) {
    AcDbDictionary* nod = nullptr;
    ASSERT_EQ(db()->getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
    AcDbObjectId id;
    AcDbXrecord* squatter = xrecordOf(acutBuildList(70, short(1), RTNONE));
    ASSERT_EQ(nod->setAt(kBlockCacheDictionary, squatter, id), Acad::eOk);
    squatter->close();
    // Both objects are closed first, so that the load fails because the name holds the wrong kind
    // of object and not because something is still open.
    nod->close();

    const S_BLOCK_DESCRIPTOR d =
        loadBlockDefinition(exampleFolder(L"T\u00e1blat\u00e1r").c_str(), kNoEntry);
    EXPECT_TRUE(d.blockId.isNull());
    EXPECT_EQ(d.blockKey.str(), kNoEntryKey);
    // The cache is opened before the library file is read, so a cache that cannot be used costs no
    // read and leaves no block behind.
    EXPECT_EQ(m_reader.count(), 0);
    EXPECT_EQ(anonymousBlockCount(db()), 0);
}

// The example library as later work uses it: every drawing loads through our own reader,
// nothing in a loaded block is left by layer, and the attribute definitions are there.
TEST_F(BlockLoaderTest, ExampleLibrary_EveryDrawingLoadsAsAByBlockSymbol) {
    const std::wstring library = exampleLibrary();
    const std::vector<std::wstring> files = libraryDrawings(library);
    // Guards the loop: with an empty or nearly empty list it would pass without having checked
    // much.
    ASSERT_GE(files.size(), 40u);
    std::map<std::wstring, std::vector<std::wstring>> tags;
    for (const std::wstring& file : files) {
        SCOPED_TRACE(testing::Message() << file);
        // The base is the root of the whole library, so the name of each sub-library is part of
        // the path and of the key.
        const S_BLOCK_DESCRIPTOR d = loadBlockDefinition(library.c_str(), file.c_str());
        const BlockContent content = blockContent(d.blockId);
        ASSERT_TRUE(content.opened);
        EXPECT_GT(content.entities, 0);
        // By-block parts take their properties from the inserted reference; a part left by layer
        // would follow its layer instead.
        EXPECT_FALSE(content.anythingByLayer);
        tags[file] = content.tags;
    }
    // Exactly one read for each drawing, so no two files of the library answered for each other
    // through the cache.
    EXPECT_EQ(m_reader.count(), static_cast<int>(files.size()));
    EXPECT_EQ(acedHostTranscript(), L"");

    using Tags = std::vector<std::wstring>;
    const struct {
        const wchar_t* file;
        Tags tags;
    } expected[] = {
        {L"T\u00e1blat\u00e1r\\Tilalmi t\u00e1bl\u00e1k\\T03 Sebess\u00e9gkorl\u00e1toz\u00e1s.dwg",
         {L"SEBESSEG", L"KOD"}},
        {L"T\u00e1blat\u00e1r\\Tilalmi t\u00e1bl\u00e1k\\T01 Behajtani tilos.dwg", {}},
        {L"T\u00e1blat\u00e1r\\Egyedi t\u00e1bl\u00e1k\\Egyedi t\u00e1bla minta.dwg",
         {L"SOR1", L"SOR2"}},
        {L"T\u00e1blat\u00e1r\\T\u00e1j\u00e9koztat\u00f3 t\u00e1bl\u00e1k\\J03 "
         L"Ir\u00e1nyjelz\u0151 t\u00e1bla.dwg",
         {L"CEL", L"TAVOLSAG"}},
        {L"Burkolati jelek\\Jelek\\Buszs\u00e1v felirat.dwg", {L"FELIRAT"}},
    };
    for (const auto& row : expected) {
        SCOPED_TRACE(testing::Message() << row.file);
        // Checked before the lookup, because operator[] would add a missing file with an empty
        // list, and the row that expects no tags would then pass for a file that was never loaded.
        ASSERT_EQ(tags.count(row.file), 1u);
        // The vectors are compared item by item, so the order of the attribute definitions counts
        // as well as their names.
        EXPECT_EQ(tags[row.file], row.tags);
    }
}
