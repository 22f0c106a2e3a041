// What the tests of the property hosts share: where the focus is, and the help requests of a
// help button as the host records them (a help file in a scratch application folder, since
// only a file that exists is opened, and the host's recorder bound into the test program).
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "TestFolders.h"

class CPropertyPageDlg;

// "host" when the focus is on a control of the host, "page" on one of the page, else
// "elsewhere".
std::string focusPlace(HWND host, const CPropertyPageDlg* page);

class RecordedHelp {
public:
    RecordedHelp();
    ~RecordedHelp();
    bool bound() const { return m_bound; }
    // The topics asked for since, in order, joined by " | "; a request outside the help file
    // shows whole.
    std::string topics() const;
    // The owner window of each request.
    std::vector<HWND> owners() const;

private:
    ScratchFolder m_folder;
    std::wstring m_previousFolder;
    bool m_bound = false;
};
