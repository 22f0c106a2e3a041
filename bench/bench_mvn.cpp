// Benchmark of a dialog in the host: arxhost.exe loads Morvane.arx, runs MVN (the about box,
// closed by Escape) and quits, with the host's windows managed (as Wine treats them by default,
// waiting for a window manager on every hidden window) and unmanaged (as the prefix sets them).
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "TestFolders.h"

namespace {
using Clock = std::chrono::steady_clock;

// What the module prints for a drawing once it has started.
const char* const kLoaded = "MorvaneRibbon.dll";

const wchar_t* const kHostKey = L"Software\\Wine\\AppDefaults\\arxhost.exe\\X11 Driver";

// The per-program value for arxhost.exe: "Y", "N", or none (empty) for the prefix's own.
std::wstring hostManaged() {
    wchar_t value[8] = {};
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, kHostKey, L"Managed", RRF_RT_REG_SZ, nullptr, value,
                     &size) != ERROR_SUCCESS)
        return L"";
    return value;
}

void setHostManaged(const std::wstring& value) {
    if (value.empty()) {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kHostKey, L"Managed");
        return;
    }
    RegSetKeyValueW(HKEY_CURRENT_USER, kHostKey, L"Managed", REG_SZ, value.c_str(),
                    static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

// One run of the host in the benchmark's folder; the time in milliseconds, or -1 when it failed
// or its transcript lacks `expected`.
double runHost(const std::wstring& script, const std::string& expected) {
    const std::wstring folder = programFolder();
    ScratchFolder scratch(L"bench_mvn_output");
    const std::wstring output = scratch.file(L"host.txt");
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE out = CreateFileW(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) return -1;
    STARTUPINFOW start = {};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    start.hStdOutput = out;
    start.hStdError = out;
    std::wstring command = L"\"" + folder + L"arxhost.exe\" /ld Morvane.arx /s \"" + script + L"\"";
    PROCESS_INFORMATION process = {};
    const Clock::time_point begin = Clock::now();
    const BOOL started = CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr,
                                        folder.c_str(), &start, &process);
    CloseHandle(out);
    if (!started) return -1;
    WaitForSingleObject(process.hProcess, 60000);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    const std::string transcript = readBytes(output);
    if (code != 0 || transcript.find(expected) == std::string::npos) {
        std::fprintf(stderr, "the host failed (exit %lu):\n%s\n", code, transcript.c_str());
        return -1;
    }
    return ms;
}

// The median of `rounds` runs, or -1 when one failed.
double medianRun(const std::wstring& script, const std::string& expected, int rounds) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const double ms = runHost(script, expected);
        if (ms < 0) return -1;
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}
}  // namespace

int main() {
    // The hosts inherit this process's own local application data folder (the test support
    // sets LOCALAPPDATA), so the first run copies the shipped settings there.
    ScratchFolder scripts(L"bench_mvn_scripts");
    const std::wstring quitScript = scripts.file(L"quit.scr");
    const std::wstring mvnScript = scripts.file(L"mvn.scr");
    if (!writeBytes(quitScript, "QUIT\n") ||
        !writeBytes(mvnScript, "(dialog-step 221 key ESC)\nMVN\nQUIT\n")) {
        std::fprintf(stderr, "cannot write the scripts in %ls\n", scripts.path().c_str());
        return 1;
    }

    constexpr int kRounds = 5;
    const std::wstring previous = hostManaged();
    struct Mode {
        const wchar_t* value;
        const char* name;
        double quit = 0, mvn = 0;
    } modes[] = {{L"Y", "managed (Wine's default)"}, {L"N", "unmanaged (the prefix's)"}};
    bool failed = false;
    for (Mode& mode : modes) {
        setHostManaged(mode.value);
        runHost(quitScript, kLoaded);  // warm-up: the first run fills the user settings folder
        mode.quit = medianRun(quitScript, kLoaded, kRounds);
        mode.mvn = medianRun(mvnScript, "dialog 221 opened", kRounds);
        failed = failed || mode.quit < 0 || mode.mvn < 0;
    }
    setHostManaged(previous);

    std::printf("arxhost with Morvane.arx, median of %d runs\n", kRounds);
    for (const Mode& mode : modes) {
        std::printf("  windows %s\n", mode.name);
        std::printf("    load, quit:                        %8.0f ms\n", mode.quit);
        std::printf("    load, MVN closed by Escape, quit:  %8.0f ms\n", mode.mvn);
        std::printf("    MVN opened and closed:             %8.0f ms\n", mode.mvn - mode.quit);
    }
    return failed ? 1 : 0;
}
