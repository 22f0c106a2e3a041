// Runs a script through the command loop with output kept out of the test log, and a host
// command whose body a test sets.
#pragma once
#include <functional>
#include <string>

#include "AcEdHost.h"
#include "ed.h"

inline std::wstring runScript(const std::wstring& script) {
    acedHostSetOutputSink([](const std::string&) {});
    acedHostClearTranscript();
    AcEdScriptInput input(script);
    acedHostRunCommandLoop(input);
    return acedHostTranscript();
}

// The command T runs `body`; the script gives its answers after "T\n".
inline std::wstring runInCommand(const std::function<void()>& body, const std::wstring& answers) {
    acedHostRegisterCommand(L"T", body);
    return runScript(L"T\n" + answers);
}
