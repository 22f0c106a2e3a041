// The shell's verbs of a loaded module (ShellExecuteW) as the host takes them: recorded and
// written to the command line, never run, so a script or a test sees what would open.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

struct HostShellRequest {
    std::wstring verb;
    std::wstring file;
};

// Points the module's import of ShellExecuteW at the host's recorder; false when the module
// does not import it.
bool hostBindShell(HMODULE module);
std::vector<HostShellRequest> hostShellRequests();
void hostClearShellRequests();
