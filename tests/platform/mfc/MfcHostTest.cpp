// The host's script expressions for dialogs: a script queues steps, message-box and file
// answers and a picture, then a command opens the dialogs, which run as the script says.
#include <gtest/gtest.h>

#include <fstream>

#include "AcEdHost.h"
#include "DialogDriver.h"
#include "HostExtensions.h"
#include "MfcTestResource.h"
#include "afxwin.h"
#include "ed.h"

namespace {
// Carries what TSTDIALOG observed out to the tests. It lives as long as the process, so values
// from one run stay until the next overwrites them. The -99 marks are none of the button ids
// checked here.
struct Seen {
    INT_PTR result = -99;
    CString text;
    double number = 0;
    int box = -99;
    CString file;
} seen;

class CInner : public CDialog {
public:
    CInner() : CDialog(IDD_NESTED) {}
    CString m_text;
    double m_number = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override {
        // The same calls serve both directions: members fill the controls when the dialog opens,
        // and controls fill the members when OK is accepted. A cancelled dialog leaves the members
        // as they were.
        DDX_Text(dx, IDC_INNER_TEXT, m_text);
        DDX_Text(dx, IDC_INNER_NUMBER, m_number);
    }
};

HostRegistration commands([] {
    registerHostCommand(L"TSTDIALOG", [] {
        CInner dlg;
        seen.result = dlg.DoModal();
        seen.text = dlg.m_text;
        seen.number = dlg.m_number;
        seen.box = AfxMessageBox(L"Mentsük?", MB_YESNO);
        // FALSE makes this a save dialog, and "ini" is appended to a name given without an
        // extension: alap comes back as alap.ini.
        CFileDialog files(FALSE, L"ini", nullptr, OFN_HIDEREADONLY, L"INI files (*.ini)|*.ini||");
        seen.file = files.DoModal() == IDOK ? files.GetPathName() : CString(L"<cancel>");
    });
});

std::wstring writeScript(const std::string& utf8) {
    wchar_t dir[MAX_PATH], path[MAX_PATH];
    ::GetTempPathW(MAX_PATH, dir);
    ::GetTempFileNameW(dir, L"scr", 0, path);
    // Binary mode keeps the bytes and line ends unchanged. The temporary stream closes at the end
    // of this statement, so the script is complete before its path is returned.
    std::ofstream(path, std::ios::binary) << utf8;
    return path;
}
}  // namespace

TEST(HostDialogExpressions, ScriptAnswersDialogBoxAndChooser) {
    acedHostSetOutputSink([](const std::string&) {});
    // Answers must be queued before TSTDIALOG, which blocks in each dialog. Backslashes are
    // escaped twice: four here are two in the script and one in the path.
    std::wstring script = writeScript(
        "(dialog-picture \"inner_dialog.png\")\n"
        "(dialog-step 902 \"text\" 1201 \"Portál\")\n"
        "(dialog-step 902 \"text\" 1202 \"12.5\")\n"
        "(dialog-step 902 \"ok\")\n"
        "(message-box-answer \"yes\")\n"
        "(file-answer \"Z:\\\\tmp\\\\alap\")\n"
        "TSTDIALOG\n");
    acedHostClearTranscript();
    EXPECT_EQ(runHost({L"/s", script}), 0);
    std::wstring transcript = acedHostTranscript();
    ::DeleteFileW(script.c_str());
    EXPECT_EQ(seen.result, IDOK);
    EXPECT_EQ(seen.text, L"Portál");
    EXPECT_DOUBLE_EQ(seen.number, 12.5);
    EXPECT_EQ(seen.box, IDYES);
    EXPECT_EQ(seen.file, L"Z:\\tmp\\alap.ini");
    EXPECT_NE(transcript.find(L"; dialog: dialog 902: picture inner_dialog.png"),
              std::wstring::npos)
        << CStringToUtf8(transcript.c_str());
    EXPECT_NE(::GetFileAttributesW(L"inner_dialog.png"), INVALID_FILE_ATTRIBUTES);
}

TEST(HostDialogExpressions, WrongCalls_SayWhy) {
    acedHostSetOutputSink([](const std::string&) {});
    std::wstring script = writeScript(
        "(dialog-step 902 \"dance\")\n"
        "(message-box-answer \"maybe\")\n"
        "(file-answer)\n"
        "TSTDIALOG\n");
    acedHostClearTranscript();
    runHost({L"/s", script});
    std::wstring transcript = acedHostTranscript();
    ::DeleteFileW(script.c_str());
    for (const wchar_t* part :
         {L"dialog-step: unknown step \"dance\"", L"message-box-answer: one of",
          L"file-answer: a file path is needed", L"no scripted answer for dialog 902: cancelled"})
        EXPECT_NE(transcript.find(part), std::wstring::npos) << CStringToUtf8(part) << "\n"
                                                             << CStringToUtf8(transcript.c_str());
    // The rejected step queued nothing, so dialog 902 found no answer and cancelled itself instead
    // of waiting.
    EXPECT_EQ(seen.result, IDCANCEL);
}
