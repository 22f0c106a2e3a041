// The module's resource script as a module links it: string table texts, bitmaps, version
// block; and the resource handle switching of the editor's resource scope.
#include <gtest/gtest.h>

#include <vector>

#include "DialogDriver.h"
#include "MfcTestResource.h"
#include "afxwin.h"
#include "resource.h"

namespace {
// Loads the module once for the whole suite and frees it after the last test. The handle is static
// because the suite-level functions run without a fixture object. It is null if loading failed.
class ModuleResources : public ::testing::Test {
protected:
    static void SetUpTestSuite() { module = ::LoadLibraryW(L"mfc_test_module.dll"); }
    static void TearDownTestSuite() { ::FreeLibrary(module); }
    static HMODULE module;
};
HMODULE ModuleResources::module = nullptr;
}  // namespace

TEST_F(ModuleResources, StringTable_HoldsEveryEntryWithItsExactText) {
    ASSERT_NE(module, nullptr);
    struct Row {
        UINT id;
        const wchar_t* text;
    } rows[] = {
        {101, L"Tábla könyvtár:"},
        {102, L"Lámpa könyvtár:"},
        {103, L"Az alapértelmezett beállítások mentése sikeres!"},
        {104, L"Az alapértelmezett beállítások betöltése sikeres!"},
        {105, L"A megadott INI fájl elérési útja hibás, vagy írásvédett!"},
        {106, L"Általános"},
        {107, L"Lámpa"},
        {108, L"Táblák"},
        {109, L"Adja meg a beillesztési pontot (A):\n"},
        {110, L"Adja meg az oszlop elforgatását (B):\n"},
        {111, L"Adja meg a táblák beillesztési pontját (D):\n"},
        {112, L"Adja meg az első pontot:\n"},
        {113, L"Adja meg a második pontot:\n"},
        {115, L"Adja meg az útirány vektor irányát:\n"},
        {118, L"Szimbólum könyvtár:"},
        {119,
         L"Hiba történt az alkalamazás beállítások betöltésekor.\n\n(A '%s' fájl sérült, vagy nem "
         L"található)"},
        {120,
         L"Az alapértelmezett beállítások betöltése sikertelen. \n\n Kérjük, adja meg az INI fájl "
         L"elérési útját!"},
        {130, L"kiegészítő"},
        {131, L"Burkolati jel könyvtár:"},
        {132, L"Adja meg a beillesztési pontot:\n"},
        {133, L"Adja meg a blokk elforgatását <%f>:\n"},
        {137, L"Adja meg a kezdőpontot (A):\n"},
        {138, L"Adja meg a gyalogátkelőhely végpontját:\n"},
        {139, L"Adja meg a gyalogátkelőhely szögét:\n"},
        {141, L"Adja meg a gyalogátkelőhely kezdőhelyét:\n"},
        {143, L"Burkolati jel"},
        {144, L"Adja meg a gyalogátkelőhely szélességét:\n"},
        {145, L"Gyalogátkelőhely"},
        {147, L"Oszlop könyvtár:"},
        {148, L"Oszlop 1"},
        {149, L"Oszlop 2"},
    };
    // Until this object is destroyed, resource loads that name no module look in the test module.
    // Without it, LoadString would search this program's own resources.
    CAcModuleResourceOverride scope(module);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        CString s;
        // A missing entry ends the test here; a wrong text only records a failure, and the
        // remaining rows are still compared.
        ASSERT_TRUE(s.LoadString(row.id));
        EXPECT_EQ(s, row.text);
    }
    // 114 is a gap between 113 and 115. Windows stores strings in blocks of sixteen, so 112 to 127
    // share one block: the block exists but this entry is empty, and that must count as a failed
    // load, not as an empty text.
    CString missing;
    EXPECT_FALSE(missing.LoadString(114));
}

TEST_F(ModuleResources, FormattedStartupMessage_NamesTheFile) {
    CAcModuleResourceOverride scope(module);
    CString text;
    // This Format overload takes a string id: it loads the text through the current resource
    // handle and then fills in %s, so the scope above must already be in place.
    text.Format(IDS_SETTINGS_LOAD_FAILED, L"C:\\Felhasználók\\settings.ini");
    EXPECT_EQ(text,
              L"Hiba történt az alkalamazás beállítások betöltésekor.\n\n(A "
              L"'C:\\Felhasználók\\settings.ini' fájl sérült, vagy nem található)");
}

TEST_F(ModuleResources, Bitmaps_HaveTheirSizes) {
    CAcModuleResourceOverride scope(module);
    struct Row {
        UINT id;
        int width, height;
    } rows[] = {{IDB_FOLDER_CLOSED, 18, 22},   {IDB_FOLDER_OPEN, 18, 22},
                {IDB_STATE_CURRENT, 16, 16},   {IDB_STATE_DONE, 16, 16},
                {IDB_STATE_CANCELLED, 16, 16}, {IDB_STATE_PENDING, 16, 16},
                {IDB_REPORT_ROW, 16, 16}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.LoadBitmap(row.id));
        BITMAP bm{};
        bitmap.GetBitmap(&bm);
        EXPECT_EQ(bm.bmWidth, row.width);
        EXPECT_EQ(bm.bmHeight, row.height);
        // The depth is checked too, because a load that converted the image to the screen's format
        // could report another value, such as 32.
        EXPECT_EQ(bm.bmBitsPixel, 24);
    }
}

TEST_F(ModuleResources, StateIcons_InAnImageList_WhiteIsTransparent) {
    CAcModuleResourceOverride scope(module);
    CImageList images;
    // The list starts empty and grows by three, so the fourth image added below also exercises a
    // second growth.
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR16 | ILC_MASK, 0, 3));
    const UINT order[] = {IDB_STATE_DONE, IDB_STATE_CURRENT, IDB_STATE_CANCELLED,
                          IDB_STATE_PENDING};
    for (int i = 0; i < 4; ++i) {
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.LoadBitmap(order[i]));
        // White pixels become the transparent part of the mask. Add returns the new image's index,
        // so position in order equals index in the list. The list copies the pixels, which lets
        // the bitmap go at the end of each pass.
        EXPECT_EQ(images.Add(&bitmap, RGB(255, 255, 255)), i);
    }
    EXPECT_EQ(images.GetImageCount(), 4);
    // The green tick of "done" drawn over red: the white around it lets the red through.
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    BITMAPINFO bi{};
    // The negative height makes the rows run from the top down; each pixel takes 32 bits.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 16, -16, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP canvas = ::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(canvas, nullptr);
    // The previous bitmap is kept so that it can be selected back before the canvas is deleted; a
    // bitmap still selected into a device context must not be deleted.
    HGDIOBJ old = dc.SelectObject(canvas);
    dc.FillSolidRect(0, 0, 16, 16, RGB(255, 0, 0));
    ASSERT_TRUE(images.Draw(&dc, 0, CPoint(0, 0), ILD_TRANSPARENT));
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(255, 0, 0));
    // Red must be exactly 0, which proves that the canvas colour was covered at this point. Green
    // only needs to exceed 100, since a 16-bit image list rounds the colour channels.
    COLORREF tick = dc.GetPixel(5, 10);
    EXPECT_EQ(GetRValue(tick), 0);
    EXPECT_GT(GetGValue(tick), 100);
    dc.SelectObject(old);
    ::DeleteObject(canvas);
}

TEST_F(ModuleResources, VersionBlock_NamesProductAndVersion) {
    wchar_t path[MAX_PATH];
    ASSERT_TRUE(::GetModuleFileNameW(module, path, MAX_PATH));
    DWORD size = ::GetFileVersionInfoSizeW(path, nullptr);
    ASSERT_GT(size, 0u);
    // The buffer must outlive both queries: VerQueryValueW copies nothing and sets value to point
    // inside it.
    std::vector<BYTE> info(size);
    ASSERT_TRUE(::GetFileVersionInfoW(path, 0, size, info.data()));
    wchar_t* value = nullptr;
    UINT length = 0;
    // The hexadecimal key joins the language id and the code page. A version block stored under
    // another pair would not be found by this path.
    ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\StringFileInfo\\040E04B0\\ProductName",
                                 reinterpret_cast<void**>(&value), &length));
    EXPECT_STREQ(value, L"Morvane 2018");
    ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\StringFileInfo\\040E04B0\\ProductVersion",
                                 reinterpret_cast<void**>(&value), &length));
    EXPECT_STREQ(value, L"11.0.0");
}

TEST(ResourceScope, RestoresThePreviousHandle_NestedScopesToo) {
    HINSTANCE self = AfxGetResourceHandle();
    HMODULE other = ::GetModuleHandleW(L"kernel32.dll");
    {
        CAcModuleResourceOverride outer(other);
        EXPECT_EQ(AfxGetResourceHandle(), other);
        {
            // Without an argument the scope switches to the calling module's own handle. Leaving
            // it must bring back kernel32, the handle of the enclosing scope, and not the one that
            // was current at the start.
            CAcModuleResourceOverride inner;
            EXPECT_EQ(AfxGetResourceHandle(), afxThisModule());
        }
        EXPECT_EQ(AfxGetResourceHandle(), other);
    }
    EXPECT_EQ(AfxGetResourceHandle(), self);
    // This program's own script: a Hungarian text intact through windres.
    CString s;
    ASSERT_TRUE(s.LoadString(IDS_TEST_HUNGARIAN));
    EXPECT_EQ(s, L"Árvíztűrő tükörfúrógép");
}

TEST_F(ModuleResources, ModuleCopyOfTheLayer_SharesWindowsAndScriptButKeepsItsResources) {
    ASSERT_NE(module, nullptr);
    using Flag = bool (*)();
    using Handle = HINSTANCE (*)();
    using Subclass = CWnd* (*)(HWND);
    using Release = void (*)(CWnd*);
    // GetProcAddress checks no signatures, so these function types must match the module's exports
    // exactly. The step through void* avoids compiler warnings about casts between unrelated
    // function types.
    auto scripted =
        reinterpret_cast<Flag>(reinterpret_cast<void*>(::GetProcAddress(module, "stubScripted")));
    auto resources = reinterpret_cast<Handle>(
        reinterpret_cast<void*>(::GetProcAddress(module, "stubResourceHandle")));
    auto subclass = reinterpret_cast<Subclass>(
        reinterpret_cast<void*>(::GetProcAddress(module, "stubSubclass")));
    auto release =
        reinterpret_cast<Release>(reinterpret_cast<void*>(::GetProcAddress(module, "stubRelease")));
    ASSERT_TRUE(scripted && resources && subclass && release);

    bool was = DialogDriver::isScripted();
    // Both values are tried, first the opposite and then the original. A flag private to the
    // module could match one of them by chance but not both. The second call also restores the
    // state for later tests.
    DialogDriver::setScripted(!was);
    EXPECT_EQ(scripted(), !was);
    DialogDriver::setScripted(was);
    EXPECT_EQ(scripted(), was);

    // Each side must answer with its own handle: the module's copy reports the module, while this
    // program's still reports the program.
    EXPECT_EQ(resources(), module);
    EXPECT_EQ(AfxGetResourceHandle(), afxThisModule());

    // A popup of a built-in class needs no parent and no class registration. It lacks WS_VISIBLE,
    // so nothing appears on screen.
    HWND h = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                               nullptr);
    CWnd* theirs = subclass(h);
    ASSERT_NE(theirs, nullptr);
    // The object was made inside the module, yet this program's lookup returns the same pointer,
    // so both sides use one table of permanent windows.
    EXPECT_EQ(CWnd::FromHandlePermanent(h), theirs);
    // Releasing destroys the window and also removes its table entry. The test therefore makes no
    // DestroyWindow call of its own, and must not use theirs after this line.
    release(theirs);
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);
}
