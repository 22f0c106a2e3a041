// The shared small routines: trusted-path entries, fixed texts, path parts, dialog titles and
// the state-change options.
#include <gtest/gtest.h>

#include "AppUtils.h"
#include "TrfcStateChangeData.h"

// Checks small shared helpers, mostly by running tables of inputs and expected results through
// them. The trusted-path cases require a whole entry of the semicolon-separated list to match the
// folder, ignoring letter case and a missing final backslash. The title test needs a real window,
// and the last test changes options shared by the whole process, so it must put them back.
TEST(TrustedPaths, EntryComparison) {
    struct Row {
        const char* name;
        const wchar_t* trusted;
        bool contains;
    };
    const std::wstring folder = L"Z:\\work\\Morvane\\";
    const Row rows[] = {
        {"exact entry", L"C:\\a;Z:\\work\\Morvane\\;D:\\b", true},
        {"other letter case", L"z:\\WORK\\morvane\\", true},
        {"entry without trailing backslash", L"C:\\a;Z:\\work\\Morvane", true},
        {"sub-folder entry does not count", L"Z:\\work\\Morvane\\bin", false},
        {"longer path containing it does not count", L"X:\\Z:\\work\\Morvane\\", false},
        {"parent folder does not count", L"Z:\\work", false},
        {"empty variable", L"", false},
        {"empty entries around", L";;Z:\\work\\Morvane\\;", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(trustedPathsContain(row.trusted, folder), row.contains);
    }
    // An empty folder must not match the empty entries between separators.
    EXPECT_FALSE(trustedPathsContain(L";;", L""));
}

TEST(FixedTexts, AlignmentAndYesNo) {
    const wchar_t* names[] = {L"left", L"center", L"right", L"align", L"mid", L"fit"};
    // The index is the position in this list; values just outside it, 6 and -1, give an empty
    // text.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(alignmentName(i), names[i]);
    EXPECT_EQ(alignmentName(6), L"");
    EXPECT_EQ(alignmentName(-1), L"");
    EXPECT_EQ(yesNoText(true), L"igen");
    EXPECT_EQ(yesNoText(false), L"nem");
}

TEST(PathParts, DirectoryAndFileName) {
    struct Row {
        const wchar_t* path;
        const wchar_t* directory;
        const wchar_t* file;
    };
    // The path splits at its last backslash, which belongs to neither part. Without one,
    // everything is the file name; with one at the end, the file name is empty.
    const Row rows[] = {
        {L"Oszlopok\\Jelz\u0151oszlop.dwg", L"Oszlopok", L"Jelz\u0151oszlop.dwg"},
        {L"plain.dwg", L"", L"plain.dwg"},
        {L"C:\\a\\b\\", L"C:\\a\\b", L""},
        {L"", L"", L""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.path);
        EXPECT_EQ(pathDirectory(row.path), row.directory);
        EXPECT_EQ(pathFileName(row.path), row.file);
    }
}

TEST(DialogTitle, ProductWordBeforeTheOldTitle) {
    // A bare static control is enough here, since only the window text matters. It is created
    // without WS_VISIBLE, so nothing appears on the screen.
    HWND window = CreateWindowExW(0, L"STATIC", L"N\u00e9vjegy", WS_POPUP, 0, 0, 10, 10, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    setDialogTitle(window);
    wchar_t text[64] = {};
    GetWindowTextW(window, text, 64);
    EXPECT_STREQ(text, L"Morvane - N\u00e9vjegy");
    DestroyWindow(window);
}

TEST(StateChangeOptions, DefaultsAndReplacement) {
    const TrfcStateChangeData fresh;
    EXPECT_EQ(fresh.onlySelected, 0);
    EXPECT_EQ(fresh.confirmDelete, 1);
    // Pointers to the fourteen transition flags let one loop check that each starts at 0. A flag
    // added to the structure has to be added here as well.
    const Adesk::UInt8* flags[] = {
        &fresh.postPlannedToExisting,     &fresh.postExistingToRemoved,
        &fresh.postRemovedToErased,       &fresh.tablePlannedToExisting,
        &fresh.tableExistingToRemoved,    &fresh.tableRemovedToDeleted,
        &fresh.tableExistingToCovered,    &fresh.tableCoveredToExisting,
        &fresh.markingPlannedToExisting,  &fresh.markingExistingToRemoved,
        &fresh.markingRemovedToErased,    &fresh.crossingPlannedToExisting,
        &fresh.crossingExistingToRemoved, &fresh.crossingRemovedToErased};
    for (const Adesk::UInt8* flag : flags) EXPECT_EQ(*flag, 0);

    // This expects the shared options to be still at their defaults, so a test that changes them
    // earlier in the same process must restore them.
    EXPECT_EQ(stateChangeOptions().confirmDelete, 1);
    TrfcStateChangeData chosen;
    chosen.confirmDelete = 0;
    chosen.postRemovedToErased = 1;
    replaceStateChangeOptions(chosen);
    // Changing the local object after the call shows that the shared options hold a copy: they
    // must still read 1.
    chosen.postRemovedToErased = 0;
    EXPECT_EQ(stateChangeOptions().confirmDelete, 0);
    EXPECT_EQ(stateChangeOptions().postRemovedToErased, 1);
    // Puts the defaults back for tests that run later in the same process.
    replaceStateChangeOptions(TrfcStateChangeData());
}
