// The about box and the start-up warning from the module's own resources: their texts, the
// product-name font, and the keys and button that close the about box.
#include <gtest/gtest.h>

#include "CErrorDlg.h"
#include "CTrfcAboutDlg.h"
#include "DialogDriver.h"

namespace {
// Runs the about box and the warning modally against the real module's resources and checks what
// they show. Each test queues the step that will end the dialog, then calls DoModal; the derived
// dialogs copy their texts during OnInitDialog so that they can be compared after the window is
// gone. The module is loaded once and its handle is shared by the tests, with SetUp stopping a
// test when loading failed.
HINSTANCE moduleResources() {
    static HINSTANCE module = LoadLibraryW(L"Morvane.arx");
    return module;
}

// Texts longer than 511 characters are cut to fit the buffer with its terminator.
CString textOf(HWND window) {
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

// Records what the box shows once it is initialised.
class InspectedAbout : public CTrfcAboutDlg {
public:
    CString title, product, version;
    LOGFONTW productFont = {};
    int expectedHeight = 0;

protected:
    BOOL OnInitDialog() override {
        const BOOL result = CTrfcAboutDlg::OnInitDialog();
        // The base class has to finish first, since these reads are meant to see the texts and
        // font it leaves in the controls.
        title = textOf(m_hWnd);
        product = textOf(::GetDlgItem(m_hWnd, IDC_ABOUT_PRODUCT));
        version = textOf(::GetDlgItem(m_hWnd, IDC_ABOUT_VERSION));
        HFONT font = reinterpret_cast<HFONT>(
            ::SendMessageW(::GetDlgItem(m_hWnd, IDC_ABOUT_PRODUCT), WM_GETFONT, 0, 0));
        GetObjectW(font, sizeof productFont, &productFont);
        HDC dc = ::GetDC(m_hWnd);
        // A negative height asks for the character height rather than the cell height. At 96 dots
        // per inch, 14 points give 14 * 96 / 72 = 18.67, which MulDiv rounds to 19, so -19 is
        // expected.
        expectedHeight = -MulDiv(14, GetDeviceCaps(dc, LOGPIXELSY), 72);
        ::ReleaseDC(m_hWnd, dc);
        return result;
    }
};

class InspectedError : public CErrorDlg {
public:
    using CErrorDlg::CErrorDlg;
    CString title, message;

protected:
    BOOL OnInitDialog() override {
        const BOOL result = CErrorDlg::OnInitDialog();
        title = textOf(m_hWnd);
        message = textOf(::GetDlgItem(m_hWnd, IDC_ERROR_MESSAGE));
        return result;
    }
};

class DialogTest : public testing::Test {
protected:
    // Scripted mode is switched on after a reset so that no steps from an earlier test are left;
    // TearDown undoes both, even when a test fails.
    void SetUp() override {
        ASSERT_NE(moduleResources(), nullptr);
        DialogDriver::reset();
        DialogDriver::setScripted(true);
    }
    void TearDown() override {
        DialogDriver::setScripted(false);
        DialogDriver::reset();
    }
};
}  // namespace

TEST_F(DialogTest, About_ShowsProductVersionAndItsFont) {
    CAcModuleResourceOverride resources(moduleResources());
    // The step must be queued before DoModal, which does not return until the dialog has ended.
    DialogDriver::queueStep(IDD_ABOUT_DLG, DialogStep::click(IDOK));
    InspectedAbout box;
    EXPECT_EQ(box.DoModal(), IDOK);
    EXPECT_STREQ(box.title, L"Morvane - N\u00e9vjegy");
    EXPECT_STREQ(box.product, L"Morvane 2018");
    EXPECT_STREQ(box.version, L"11.0.0");
    EXPECT_EQ(box.productFont.lfHeight, box.expectedHeight);
    EXPECT_EQ(box.productFont.lfWeight, FW_BOLD);
    EXPECT_STREQ(box.productFont.lfFaceName, L"Tahoma");
}

TEST_F(DialogTest, About_EnterEscAndCloseButtonEndIt) {
    struct Row {
        const char* name;
        DialogStep step;
        int result;
    };
    // Enter gives the same result as Esc, IDCANCEL; only the click on the button returns IDOK.
    const Row rows[] = {
        {"Enter", DialogStep::key(VK_RETURN), IDCANCEL},
        {"Esc", DialogStep::key(VK_ESCAPE), IDCANCEL},
        {"close button", DialogStep::click(IDOK), IDOK},
    };
    CAcModuleResourceOverride resources(moduleResources());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts with an empty queue and log, so a leftover from one row cannot end or
        // fail the next.
        DialogDriver::reset();
        DialogDriver::queueStep(IDD_ABOUT_DLG, row.step);
        CTrfcAboutDlg box(nullptr);
        EXPECT_EQ(box.DoModal(), row.result);
        // Find returns -1 when the text is absent. This shows that the queued step ended the box
        // and that the driver did not run out of answers.
        for (const CString& line : DialogDriver::takeLog())
            EXPECT_EQ(line.Find(L"no scripted answer"), -1) << line.GetString();
    }
}

TEST_F(DialogTest, Warning_KeepsTheLineBreaksOfItsText) {
    CAcModuleResourceOverride resources(moduleResources());
    CString format;
    ASSERT_TRUE(format.LoadString(IDS_SETTINGS_LOAD_FAILED));
    CString text;
    // The path replaces the placeholder in the loaded string, and the expected text keeps both
    // line feeds in front of the bracketed part.
    text.Format(format, L"C:\\Morvane 2018\\settings.ini");
    EXPECT_STREQ(text,
                 L"Hiba t\u00f6rt\u00e9nt az alkalamaz\u00e1s be\u00e1ll\u00edt\u00e1sok "
                 L"bet\u00f6lt\u00e9sekor.\n\n(A 'C:\\Morvane 2018\\settings.ini' f\u00e1jl "
                 L"s\u00e9r\u00fclt, vagy nem tal\u00e1lhat\u00f3)");
    DialogDriver::queueStep(IDD_ERROR_DLG, DialogStep::ok());
    InspectedError warning(text, nullptr);
    warning.DoModal();
    EXPECT_STREQ(warning.title, L"Morvane - Figyelmeztet\u00e9s");
    // The control must hold the very text passed in, line feeds included.
    EXPECT_STREQ(warning.message, text);

    // This string is compared as loaded, without formatting, so the spaces around its line breaks
    // count too.
    ASSERT_TRUE(format.LoadString(IDS_DEFAULTS_LOAD_FAILED));
    EXPECT_STREQ(format,
                 L"Az alap\u00e9rtelmezett be\u00e1ll\u00edt\u00e1sok bet\u00f6lt\u00e9se "
                 L"sikertelen. \n\n K\u00e9rj\u00fck, adja meg az INI f\u00e1jl "
                 L"el\u00e9r\u00e9si \u00fatj\u00e1t!");
}
