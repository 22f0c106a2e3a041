// File search, file dialogs answered from the driver's queue, the application profile, and the
// script form of dialog steps.
#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <set>

#include "DialogDriver.h"
#include "WindowPicture.h"
#include "afxwin.h"

namespace {
// Checks the support classes against real temporary folders, a scripted dialog driver and the
// system's own file dialogs. Tests on the ScriptedFileDialog fixture queue answers in DialogDriver
// first, then run a dialog, which takes them in order, and last search the driver's log for what
// happened. The driver's state is shared by all tests, so the fixture resets it around each test,
// and the real dialog test saves the scripted mode and puts it back. Callbacks that the system
// calls exchange data with their tests through globals, which a test has to set or clear itself.
CString tempFolder(const wchar_t* name) {
    wchar_t base[MAX_PATH];
    ::GetTempPathW(MAX_PATH, base);
    // GetTempPathW returns a path that ends in a backslash, so the name follows directly.
    CString folder = CString(base) + name;
    ::CreateDirectoryW(folder, nullptr);
    // A folder left by an earlier run does no harm: creating it fails and the same path is
    // returned.
    return folder;
}

void touch(const CString& path, const char* content = "x") {
    // Opening with "wb" cuts an existing file to nothing, so the length is right on a repeated run
    // too.
    FILE* f = _wfopen(path, L"wb");
    // ASSERT_NE works only in a function that returns void, and on failure it leaves this helper,
    // not the calling test.
    ASSERT_NE(f, nullptr);
    fputs(content, f);
    fclose(f);
}

bool logHas(const std::vector<CString>& log, const wchar_t* part) {
    // Find gives the position, 0 for a match at the very start and -1 for none, hence >= 0.
    return std::any_of(log.begin(), log.end(), [&](const CString& l) { return l.Find(part) >= 0; });
}
}  // namespace

TEST(FileFind, WalksEntries_TheLastOneStillReadable) {
    // The ő lies outside Latin-1, so the search has to carry the path as wide text.
    CString folder = tempFolder(L"mfc_find_ő");
    touch(folder + L"\\Tábla.dwg", "12345");
    touch(folder + L"\\$Tábla.dwg");
    ::CreateDirectoryW(folder + L"\\Temp", nullptr);
    CFileFind finder;
    ASSERT_TRUE(finder.FindFile(folder + L"\\*.*"));
    std::set<std::wstring> names;
    int dots = 0;
    // FindNextFile loads an entry and tells whether another follows. For the last entry it returns
    // FALSE with the entry loaded, so the body has to run once more after that; testing the result
    // before reading would lose one name.
    BOOL more = TRUE;
    while (more) {
        more = finder.FindNextFile();
        if (finder.IsDots()) {
            // The pattern *.* also yields the folder itself and its parent, "." and "..", which
            // the check after the loop expects exactly once each.
            ++dots;
            continue;
        }
        names.insert(finder.GetFileName().GetString());
        EXPECT_EQ(finder.GetFilePath(), folder + L"\\" + finder.GetFileName());
        if (finder.GetFileName() == L"Tábla.dwg") {
            // The five characters of "12345" were written in binary mode, so the length is five
            // bytes.
            EXPECT_EQ(finder.GetLength(), 5u);
            EXPECT_EQ(finder.GetFileTitle(), L"Tábla");
            EXPECT_FALSE(finder.IsDirectory());
        }
        if (finder.GetFileName() == L"Temp") {
            EXPECT_TRUE(finder.IsDirectory());
        }
    }
    EXPECT_EQ(dots, 2);
    // The time of the entry, as the block loader stamps it.
    ASSERT_TRUE(finder.FindFile(folder + L"\\Tábla.dwg"));
    // FindFile only starts the search; an entry can be read after the first FindNextFile, even
    // when there is just one match.
    finder.FindNextFile();
    CTime written;
    ASSERT_TRUE(finder.GetLastWriteTime(written));
    // The file was written moments ago. Ten minutes either way leave room for a clock that differs
    // between the file system and the process, but not for a time zone mistake.
    EXPECT_LE(
        std::llabs(static_cast<long long>(written.GetTime() - CTime::GetCurrentTime().GetTime())),
        600);
    // Two digits three times and two slashes make eight characters.
    EXPECT_EQ(written.Format(L"%y/%m/%d").GetLength(), 8);
    // The set must match as a whole, so a stray file in the folder fails the test as much as a
    // missing one.
    EXPECT_EQ(names, (std::set<std::wstring>{L"Tábla.dwg", L"$Tábla.dwg", L"Temp"}));
    // Without a match the finder stays usable: no entry follows and the name is empty.
    CFileFind none;
    EXPECT_FALSE(none.FindFile(folder + L"\\*.xyz"));
    EXPECT_FALSE(none.FindNextFile());
    EXPECT_EQ(none.GetFileName(), L"");
}

// The tests below count on a queue that holds their own answers alone, so the driver is reset
// before and after each of them.
class ScriptedFileDialog : public ::testing::Test {
protected:
    void SetUp() override {
        DialogDriver::reset();
        // Set after the reset, so that the test runs scripted whatever mode was in force before.
        DialogDriver::setScripted(true);
    }
    void TearDown() override { DialogDriver::reset(); }
};

TEST_F(ScriptedFileDialog, Answer_GetsTheDefaultExtensionAndItsParts) {
    // The answer has no extension, so the dialog has to add the default "ini" before it splits the
    // path into its parts.
    DialogDriver::queueFileAnswer(L"Z:\\tmp\\Beállítás");
    // Without OFN_FILEMUSTEXIST the open dialog accepts a path that names no file.
    CFileDialog dlg(TRUE, L"ini", L"defaults.ini", OFN_HIDEREADONLY, L"INI files (*.ini)|*.ini||");
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetPathName(), L"Z:\\tmp\\Beállítás.ini");
    EXPECT_EQ(dlg.GetFileName(), L"Beállítás.ini");
    EXPECT_EQ(dlg.GetFileExt(), L"ini");
    EXPECT_EQ(dlg.GetFileTitle(), L"Beállítás");
    EXPECT_EQ(dlg.GetFolderPath(), L"Z:\\tmp");
    // The structure must hold the completed path as well, for callers that read m_ofn instead of
    // calling GetPathName.
    EXPECT_STREQ(dlg.m_ofn.lpstrFile, L"Z:\\tmp\\Beállítás.ini");
}

TEST_F(ScriptedFileDialog, CancelAndMissingAnswer_GiveCancel) {
    DialogDriver::queueFileCancel();
    CFileDialog first(TRUE);
    EXPECT_EQ(first.DoModal(), IDCANCEL);
    // The first dialog used up the only queued entry. With nothing left, the second one cancels at
    // once instead of waiting for a person, and the log tells this case from a queued cancel.
    // FALSE makes it a save dialog, which the log line names.
    CFileDialog second(FALSE);
    EXPECT_EQ(second.DoModal(), IDCANCEL);
    EXPECT_TRUE(
        logHas(DialogDriver::takeLog(), L"no answer for the file chooser (save): cancelled"));
}

TEST_F(ScriptedFileDialog, ExistingFile_IsReplacedOnlyAfterTheQuestion) {
    CString folder = tempFolder(L"mfc_save");
    touch(folder + L"\\meglevo.ini");
    // Three entries are used up in one DoModal: the existing path raises the question, IDNO sends
    // the dialog back for another name, and the second path ends it.
    DialogDriver::queueFileAnswer(folder + L"\\meglevo.ini");
    DialogDriver::queueMessageBoxAnswer(IDNO);
    // Nothing creates uj.ini, as the dialog only returns a path, so this answer raises no second
    // question.
    DialogDriver::queueFileAnswer(folder + L"\\uj");
    // OFN_OVERWRITEPROMPT is what asks for the question about an existing file.
    CFileDialog dlg(FALSE, L"ini", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    L"INI files (*.ini)|*.ini||");
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetPathName(), folder + L"\\uj.ini");
    EXPECT_TRUE(logHas(DialogDriver::takeLog(), L"already exists"));
}

TEST_F(ScriptedFileDialog, OpenOfAMissingFile_IsRefused) {
    DialogDriver::queueFileAnswer(L"Z:\\nincs\\ilyen.ini");
    // This answers the "File not found" box. The dialog then asks for a file again, finds the
    // queue empty and cancels, which is why both lines must be in the log.
    DialogDriver::queueMessageBoxAnswer(IDOK);
    CFileDialog dlg(TRUE, L"ini", nullptr, OFN_FILEMUSTEXIST);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Taken once and kept, because both checks look into the same log.
    auto log = DialogDriver::takeLog();
    EXPECT_TRUE(logHas(log, L"File not found"));
    EXPECT_TRUE(logHas(log, L"no answer for the file chooser (open)"));
}

TEST(CTime, FieldsAndFormat_InLocalTime) {
    // The day 27 cannot pass for a month, so swapped fields would show, and the one-digit 5 and 9
    // show whether the format pads with zeros.
    CTime t(2026, 12, 27, 13, 5, 9);
    EXPECT_EQ(t.Format(L"%y/%m/%d %H:%M:%S"), L"26/12/27 13:05:09");
    EXPECT_EQ(t.GetYear(), 2026);
    EXPECT_EQ(t.GetSecond(), 9);
    SYSTEMTIME st{};
    // The fields not named here, milliseconds among them, stay zero from the initialiser.
    st.wYear = 2026, st.wMonth = 12, st.wDay = 27, st.wHour = 13, st.wMinute = 5, st.wSecond = 9;
    EXPECT_EQ(CTime(st), t);
    FILETIME ft{};
    // A zero FILETIME stands for the year 1601, before the time_t epoch of 1970; the result has to
    // be 0, not a negative time.
    EXPECT_EQ(CTime(ft).GetTime(), 0);
    // Month 13 carries over into January of the next year.
    EXPECT_EQ(CTime(2026, 13, 1, 0, 0, 0), CTime(2027, 1, 1, 0, 0, 0));
}

TEST(FileDialogFilter, BecomesPairsOfZeroTerminatedTexts) {
    std::wstring f = CFileDialog::convertFilter(L"INI files (*.ini)|*.ini||");
    // The explicit length is needed because the constructor would otherwise stop at the first
    // zero. It is 17 characters of description, a zero, 5 of pattern and two closing zeros: 17 + 1
    // + 5 + 2 = 25.
    EXPECT_EQ(f, std::wstring(L"INI files (*.ini)\0*.ini\0\0", 25));
    EXPECT_EQ(CFileDialog::convertFilter(nullptr), L"");
    // Only a dot in the last part of the path counts as an extension, so the one in the folder
    // "a.b" does not keep ".ini" from being added.
    EXPECT_EQ(CFileDialog::applyDefaultExt(L"C:\\a.b\\name", L"ini"), L"C:\\a.b\\name.ini");
    // An extension already there stays, even when it is not the default one.
    EXPECT_EQ(CFileDialog::applyDefaultExt(L"C:\\x\\name.txt", L"ini"), L"C:\\x\\name.txt");
}

TEST(AppProfile, BinaryAndTextEntries_RoundTrip) {
    CWinApp* app = AfxGetApp();
    ASSERT_NE(app, nullptr);
    // The first member, length, is set to the size of the structure; the others start at zero.
    WINDOWPLACEMENT wp{sizeof(wp)};
    wp.rcNormalPosition = {10, 20, 300, 400};
    ASSERT_TRUE(app->WriteProfileBinary(L"SelectTablesDlg", L"WP", reinterpret_cast<LPBYTE>(&wp),
                                        sizeof(wp)));
    LPBYTE data = nullptr;
    UINT bytes = 0;
    ASSERT_TRUE(app->GetProfileBinary(L"SelectTablesDlg", L"WP", &data, &bytes));
    // Three 4-byte fields, two points of 8 bytes and a rectangle of 16 make 12 + 16 + 16 = 44.
    EXPECT_EQ(bytes, 44u);
    EXPECT_EQ(reinterpret_cast<WINDOWPLACEMENT*>(data)->rcNormalPosition.right, 300);
    // GetProfileBinary allocates the buffer with new[] and the caller owns it.
    delete[] data;
    EXPECT_FALSE(app->GetProfileBinary(L"SelectTablesDlg", L"nincs", &data, &bytes));
    EXPECT_TRUE(app->WriteProfileString(L"Próba", L"Név", L"Érték"));
    EXPECT_EQ(app->GetProfileString(L"Próba", L"Név"), L"Érték");
    EXPECT_EQ(app->GetProfileString(L"Próba", L"Hiányzó", L"alap"), L"alap");
    EXPECT_TRUE(app->WriteProfileInt(L"Próba", L"Szám", -5));
    // GetProfileInt returns an unsigned value, so -5 comes back as 4294967291 and the cast
    // restores the sign.
    EXPECT_EQ(static_cast<int>(app->GetProfileInt(L"Próba", L"Szám", 0)), -5);
}

TEST(DialogStepWords, ParseAsTheScriptsWriteThem) {
    // One line of a script, split into words, with the step it must give. Rows that must be
    // refused fill in only the words and ok; the loop leaves them before it reads the other
    // members, which are then zero or null.
    struct Row {
        std::vector<std::wstring> words;
        bool ok;
        DialogStep::Kind kind;
        int id;
        const wchar_t* text;
        // The meaning depends on the kind: the column of a cell, the index in a list, the scroll
        // bar, the check state, the virtual key, or the first number of clickat (10 in "clickat
        // 203 10 20").
        int value;
    } rows[] = {
        {{L"text", L"1001", L"Árvíztűrő"}, true, DialogStep::Kind::SetText, 1001, L"Árvíztűrő", 0},
        {{L"choose", L"212", L"Tervezett"}, true, DialogStep::Kind::Choose, 212, L"Tervezett", 0},
        {{L"dblclick", L"202", L"T1a"}, true, DialogStep::Kind::DoubleClick, 202, L"T1a", 0},
        {{L"cell", L"105", L"Szín", L"1"}, true, DialogStep::Kind::ClickCell, 105, L"Szín", 1},
        {{L"cell", L"105", L"Szín"}, false},
        {{L"cell", L"105", L"Szín", L"-1"}, false},
        {{L"index", L"212", L"2"}, true, DialogStep::Kind::ChooseIndex, 212, L"", 2},
        {{L"scroll", L"204", L"v"}, true, DialogStep::Kind::Scroll, 204, L"", SB_VERT},
        {{L"scroll", L"204", L"H"}, true, DialogStep::Kind::Scroll, 204, L"", SB_HORZ},
        {{L"scroll", L"204", L"up"}, false},
        {{L"clickat", L"203", L"10", L"20"}, true, DialogStep::Kind::ClickAt, 203, L"", 10},
        {{L"hover", L"203", L"10"}, false},
        {{L"check", L"237", L"1"}, true, DialogStep::Kind::Check, 237, L"", 1},
        {{L"CLICK", L"342"}, true, DialogStep::Kind::Click, 342, L"", 0},
        {{L"key", L"esc"}, true, DialogStep::Kind::Key, 0, L"", VK_ESCAPE},
        {{L"ok"}, true, DialogStep::Kind::Ok, IDOK, L"", 0},
        {{L"picture", L"z:\\tmp\\a.png"}, true, DialogStep::Kind::Picture, 0, L"z:\\tmp\\a.png", 0},
        {{L"wait"}, true, DialogStep::Kind::Wait, 0, L"", 0},
        {{L"wait", L"2"}, false},
        {{L"click"}, false},
        {{L"click", L"12x"}, false},
        {{L"check", L"237", L"2"}, false},
        {{L"key", L"hyperspace"}, false},
        {{L"ok", L"1"}, false},
        {{L"dance", L"1"}, false},
        {{}, false},
    };
    // The accepted rows show that words are matched without regard to case ("CLICK", "H"). The
    // refused ones cover a missing or surplus word, a number with a tail ("12x"), a negative
    // column, a check state of 2, and unknown keys and commands.
    for (const Row& row : rows) {
        // The row without words has no words[0] to name it by.
        SCOPED_TRACE(row.words.empty() ? std::string("empty")
                                       : CStringToUtf8(row.words[0].c_str()));
        DialogStep step;
        std::wstring error;
        ASSERT_EQ(DialogDriver::parseStep(row.words, &step, &error), row.ok)
            << CStringToUtf8(error.c_str());
        if (!row.ok) {
            // A refusal must come with a reason, so that a script's writer can find the mistake.
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(step.kind, row.kind);
        EXPECT_EQ(step.controlId, row.id);
        EXPECT_EQ(step.text, row.text);
        EXPECT_EQ(step.value, row.value);
    }
    int id = 0;
    EXPECT_TRUE(DialogDriver::parseButton(L"yes", &id));
    EXPECT_EQ(id, IDYES);
    EXPECT_FALSE(DialogDriver::parseButton(L"maybe", &id));
}

TEST(PngEncoder, WritesAValidStream) {
    // Three bytes per pixel for 3 by 2 pixels make 18 bytes, all black until the first pixel is
    // turned red.
    std::vector<std::uint8_t> rgb(3 * 3 * 2, 0);
    rgb[0] = 255;
    std::vector<std::uint8_t> png = afxEncodePng(3, 2, rgb);
    // The parts every PNG needs come to 57 bytes: 8 of signature, 25 for IHDR (13 of data plus 12
    // of framing), 12 for an empty IDAT and 12 for IEND. More than that means there is image data.
    ASSERT_GT(png.size(), 57u);
    EXPECT_EQ(std::vector<std::uint8_t>(png.begin(), png.begin() + 8),
              (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 13, 10, 26, 10}));
    // The IEND chunk with its fixed CRC closes the file.
    EXPECT_EQ(std::vector<std::uint8_t>(png.end() - 8, png.end()),
              (std::vector<std::uint8_t>{'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82}));
}

namespace {
// Input for browseCallback, which does nothing while the start folder is empty; the second folder
// therefore counts only together with the first.
CString g_startFolder, g_folderWrittenMeanwhile;

// Opens on the start folder as the module's folder picker does; then another program writes
// into a folder the browser has listed (its last-write time moves on).
int CALLBACK browseCallback(HWND browser, UINT message, LPARAM, LPARAM) {
    // The browser takes a selection only once it has reported BFFM_INITIALIZED.
    if (message != BFFM_INITIALIZED || g_startFolder.IsEmpty()) return 0;
    ::SendMessageW(browser, BFFM_SETSELECTIONW, TRUE,
                   reinterpret_cast<LPARAM>(g_startFolder.GetString()));
    // The selection was sent, not posted, so the browser has handled it before the folder's time
    // changes.
    if (!g_folderWrittenMeanwhile.IsEmpty()) {
        // A folder can be opened as a handle only with FILE_FLAG_BACKUP_SEMANTICS.
        HANDLE h = ::CreateFileW(g_folderWrittenMeanwhile, FILE_WRITE_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        FILETIME written{};
        ::GetFileTime(h, nullptr, nullptr, &written);
        // FILETIME keeps the time in two 32-bit halves; they are joined so that the subtraction
        // can borrow across them.
        ULARGE_INTEGER t{{written.dwLowDateTime, written.dwHighDateTime}};
        // The unit is 100 ns, so 3600 times 10,000,000 is one hour, enough to make the stamp
        // differ from the one already read.
        t.QuadPart -= 3600ull * 10000000ull;
        written = {t.LowPart, t.HighPart};
        EXPECT_TRUE(::SetFileTime(h, nullptr, nullptr, &written));
        ::CloseHandle(h);
    }
    return 0;
}

// The folder browser as the module's folder picker runs it; empty when nothing was chosen.
CString browseForFolder() {
    ::CoInitialize(nullptr);
    wchar_t display[MAX_PATH] = {};
    BROWSEINFOW bi{};
    // The system writes the chosen item's name here and expects room for MAX_PATH characters.
    bi.pszDisplayName = display;
    bi.lpszTitle = L"Szimbólum könyvtár:";
    bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT;
    bi.lpfn = browseCallback;
    // The result is null when the browser is cancelled; otherwise the caller owns the item list
    // and has to free it.
    PIDLIST_ABSOLUTE item = ::SHBrowseForFolderW(&bi);
    CString path;
    if (item) {
        wchar_t buffer[MAX_PATH] = {};
        // An item without a file system path leaves path empty, just like a cancel.
        if (::SHGetPathFromIDListW(item, buffer)) path = buffer;
        ::CoTaskMemFree(item);
    }
    ::CoUninitialize();
    // Trimmed so that results compare equal whether or not the path came with a closing backslash.
    path.TrimRight(L'\\');
    return path;
}
}  // namespace

TEST_F(ScriptedFileDialog, FolderBrowser_ChoosesOnlyAnExistingFolder) {
    CString folder = tempFolder(L"mfc_folder_ő");
    DialogDriver::queueFolderAnswer(folder);
    DialogDriver::queueFolderAnswer(L"Z:\\nincs\\ilyen");
    DialogDriver::queueFolderCancel();
    CString expected = folder;
    expected.TrimRight(L'\\');
    // Compared without case, as Windows paths do not depend on it.
    EXPECT_EQ(browseForFolder().CompareNoCase(expected), 0);
    EXPECT_EQ(browseForFolder(), L"");
    EXPECT_EQ(browseForFolder(), L"");
    // The fourth call finds the queue empty. The last three calls all give an empty path, so only
    // the log tells a missing folder, a cancel and a missing answer apart.
    EXPECT_EQ(browseForFolder(), L"");
    auto log = DialogDriver::takeLog();
    EXPECT_TRUE(logHas(log, L"folder browser: no folder Z:\\nincs\\ilyen: cancelled"));
    EXPECT_TRUE(logHas(log, L"folder browser: cancel"));
    EXPECT_TRUE(logHas(log, L"no answer for the folder browser: cancelled"));
}

TEST_F(ScriptedFileDialog, FolderBrowser_ChoosesBelowAFolderWrittenAfterItWasListed) {
    CString base = tempFolder(L"mfc_browse_base");
    ::CreateDirectoryW(base + L"\\első", nullptr);
    ::CreateDirectoryW(base + L"\\Második", nullptr);
    g_startFolder = base + L"\\első";
    g_folderWrittenMeanwhile = base;
    // The answer differs from the folder on disk in its first letter's case and its closing
    // backslash, and must still lead to it.
    DialogDriver::queueFolderAnswer(base + L"\\második\\");
    CString chosen = browseForFolder();
    // Cleared at once, so that a later browse starts without a folder and touches no file times.
    g_startFolder.Empty();
    g_folderWrittenMeanwhile.Empty();
    EXPECT_EQ(chosen.CompareNoCase(base + L"\\Második"), 0) << CStringToUtf8(chosen);
}

namespace {
// Findings of the hook below, reset by the test before each dialog.
int realDialogsSeen = 0;
bool nameShown = false, filterShown = false;

BOOL CALLBACK lookAtControl(HWND control, LPARAM) {
    CString text;
    // FromHandle gives a wrapper for a control that has no object of its own.
    CWnd::FromHandle(control)->GetWindowText(text);
    if (text == L"defaults.ini") nameShown = true;
    wchar_t cls[32] = {};
    ::GetClassNameW(control, cls, 32);
    // Searching from -1 covers the whole list; the answer is an index, or a negative value when
    // the text is not there.
    if (CString(cls).CompareNoCase(L"ComboBox") == 0 &&
        ::SendMessageW(control, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                       reinterpret_cast<LPARAM>(L"INI files (*.ini)")) >= 0)
        filterShown = true;
    // TRUE keeps the enumeration going, since name and filter sit in different controls.
    return TRUE;
}

// Stands in for the person: looks at the first top-level dialog that opens, then cancels it.
LRESULT CALLBACK cancelDialogs(int code, WPARAM wParam, LPARAM lParam) {
    auto* m = reinterpret_cast<CWPRETSTRUCT*>(lParam);
    // This kind of hook runs after the window procedure has dealt with the message, so the dialog
    // has already filled its controls. Dialogs with WS_CHILD are panels inside another dialog and
    // are passed over.
    if (code == HC_ACTION && m->message == WM_INITDIALOG &&
        !(::GetWindowLongPtrW(m->hwnd, GWL_STYLE) & WS_CHILD)) {
        // The cancel further down is posted, not sent, so the dialog finishes opening and meets it
        // in its own message loop.
        ++realDialogsSeen;
        ::EnumChildWindows(m->hwnd, lookAtControl, 0);
        ::PostMessageW(m->hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}
}  // namespace

TEST(RealFileDialog, ShowsNameAndFilter_AndCancels_ClassicAndVistaStyle) {
    bool wasScripted = DialogDriver::isScripted();
    DialogDriver::setScripted(false);
    // Bound to the current thread, the hook sees only windows that run on it.
    HHOOK hook =
        ::SetWindowsHookExW(WH_CALLWNDPROCRET, cancelDialogs, nullptr, ::GetCurrentThreadId());
    struct Row {
        const char* name;
        BOOL open, vista;
    } rows[] = {{"classic open", TRUE, FALSE},
                {"classic save", FALSE, FALSE},
                {"vista open", TRUE, TRUE},
                {"vista save", FALSE, TRUE}};
    // Each row builds a new dialog, in the classic or the Vista style, so no result carries over.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        realDialogsSeen = 0;
        nameShown = filterShown = false;
        CFileDialog dlg(row.open, L"ini", L"defaults.ini", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                        L"INI files (*.ini)|*.ini||", nullptr, 0, row.vista);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_GE(realDialogsSeen, 1);
        EXPECT_TRUE(nameShown);
        EXPECT_TRUE(filterShown);
        // After a cancel the path is empty, although a name was proposed.
        EXPECT_EQ(dlg.GetPathName(), L"");
    }
    ::UnhookWindowsHookEx(hook);
    DialogDriver::setScripted(wasScripted);
}
