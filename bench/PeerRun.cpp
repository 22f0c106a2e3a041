// Native peers of the benchmark, started from the Windows program under Wine.
#include "PeerRun.h"

#include <windows.h>

#include <fstream>
#include <sstream>

namespace {

// Carries a command to the Unix shell and its output back through the temporary folder.
// runUnixCommand wraps the command in a script that writes to a ".part" file and renames it to
// ".out" at the end, then polls for the second name. unixPath supplies the names that the shell
// sees.
std::string quoteForShell(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::wstring widen(const std::string& s) {
    // With the length -1 the count includes the closing zero: "ab" gives n = 3 and a string of 2
    // characters.
    int n = MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, nullptr, 0);
    std::wstring w(n > 0 ? n - 1 : 0, L'\0');
    if (n > 1) MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, &w[0], n);
    return w;
}

}  // namespace

std::string unixPath(const std::wstring& windowsPath) {
    typedef char*(CDECL * Fn)(const wchar_t*);
    static Fn fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!fn) return "";
    char* p = fn(windowsPath.c_str());
    if (!p) return "";
    std::string s(p);
    // Wine allocates the returned name on the process heap, so it is copied and released there.
    HeapFree(GetProcessHeap(), 0, p);
    return s;
}

bool runUnixCommand(const std::string& shellCommand, double timeoutSeconds, std::string& output) {
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    std::wstring base = std::wstring(dir) + L"bench_peer_" +
                        std::to_wstring(GetCurrentProcessId()) + L"_" +
                        std::to_wstring(GetTickCount64());
    std::wstring done = base + L".out";
    std::string tmpU = unixPath(base + L".part"), doneU = unixPath(done);
    if (tmpU.empty() || doneU.empty()) return false;
    // The rename within one folder makes the finished file appear in one step. The ";" runs it
    // after a failed command as well, so a true result means that the command ended, not that it
    // succeeded.
    std::string script = "(" + shellCommand + ") >" + quoteForShell(tmpU) + " 2>&1; mv " +
                         quoteForShell(tmpU) + " " + quoteForShell(doneU);
    // One argument for sh in double quotes: the script holds neither quotes nor backslashes
    // that the Windows command line parser would take.
    if (script.find_first_of("\"\\") != std::string::npos) return false;
    std::wstring cmd = L"/bin/sh -c \"" + widen(script) + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    ULONGLONG until = GetTickCount64() + static_cast<ULONGLONG>(timeoutSeconds * 1000);
    while (GetFileAttributesW(done.c_str()) == INVALID_FILE_ATTRIBUTES) {
        // A timeout ends only the wait; the command itself is not stopped.
        if (GetTickCount64() > until) return false;
        Sleep(50);
    }
    std::ifstream in(done.c_str(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    output = ss.str();
    in.close();
    DeleteFileW(done.c_str());
    return true;
}
