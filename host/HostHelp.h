// HTML Help as the host takes it from a loaded module: each request is recorded and written
// to the command line, no help window is shown, so a script or a test sees which topic opens.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

struct HostHelpRequest {
    HWND owner;
    // The help file and topic as asked, "...\Morvane.chm::/Topic.html".
    std::wstring target;
    UINT command;
};

// Makes the module's look-up of the help viewer's entry find the host's recorder; false when
// the module does not import GetProcAddress.
bool hostBindHelp(HMODULE module);
std::vector<HostHelpRequest> hostHelpRequests();
void hostClearHelpRequests();
