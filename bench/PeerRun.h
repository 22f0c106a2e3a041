// Runs a native Linux program from the Windows benchmark (Wine starts Unix programs but does
// not wait for them): its output goes to a file that appears only when the program has ended.
#pragma once
#include <string>

// Runs `shellCommand` with /bin/sh; true with the command's output in `output` when it ended
// within `timeoutSeconds`.
bool runUnixCommand(const std::string& shellCommand, double timeoutSeconds, std::string& output);
// The Unix path of a Windows path (Z:\... under Wine), or "" when Wine cannot say.
std::string unixPath(const std::wstring& windowsPath);
