// The host's run: arguments, documents, modules, the script or the terminal, and the end.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "AcEdHost.h"
#include "HostExtensions.h"
#include "HostModules.h"
#include "ed.h"
#include "rx.h"

namespace {

// Runs the host from its arguments to its exit code. runHost parses the options, opens or creates
// a drawing, loads the modules in the order given, feeds a script or standard input to the command
// loop, saves if asked, then tears down. Open documents are kept as names in the one list behind
// documents(), which hostDrawingLoaded and hostDrawingUnloading change while telling the modules.
// Once the modules start loading, a failure only sets the status, so the teardown at the end still
// runs.
struct HostOptions {
    std::vector<std::wstring> modules;
    std::wstring drawing, script, output;
    bool help = false;
};

const wchar_t kUsage[] =
    L"usage: arxhost [/ld MODULE]... [/i DRAWING] [/s SCRIPT] [/o OUTPUT-DRAWING]\n";

// Walks the arguments once, taking an option's value along with it. "/ld a.arx /ld b.arx /i x.dwg"
// gives two modules in that order and one drawing. Messages carry no full stop, because runHost
// adds it.
bool parseArgs(const std::vector<std::wstring>& args, HostOptions& o, std::wstring& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::wstring& a = args[i];
        // Tested before the general option check, which would take "--help" for an unknown option
        // "-help". Parsing goes on afterwards, so a wrong argument after /? still ends in the
        // error and not in the help.
        if (a == L"/?" || acedHostSameName(a, L"/help") || acedHostSameName(a, L"--help")) {
            o.help = true;
            continue;
        }
        if (a.size() < 2 || (a[0] != L'/' && a[0] != L'-')) {
            error = L"unexpected argument \"" + a + L"\"";
            return false;
        }
        const std::wstring name = a.substr(1);
        // Points at the field that takes one value. Null means either /ld, which may repeat, or an
        // unknown name, and the next test tells the two apart.
        std::wstring* single = acedHostSameName(name, L"i")   ? &o.drawing
                               : acedHostSameName(name, L"s") ? &o.script
                               : acedHostSameName(name, L"o") ? &o.output
                                                              : nullptr;
        if (single == nullptr && !acedHostSameName(name, L"ld")) {
            error = L"unknown option \"" + a + L"\"";
            return false;
        }
        // An empty value is refused because an empty field means "not given", both in the repeat
        // check below and in runHost.
        if (i + 1 >= args.size() || args[i + 1].empty()) {
            error = L"option \"" + a + L"\" needs a file name";
            return false;
        }
        // Steps past the value, so a value that starts with "/" is not read as an option. The
        // reference a still names the option itself, which the message below relies on.
        const std::wstring& value = args[++i];
        if (single == nullptr) {
            o.modules.push_back(value);
        } else if (!single->empty()) {
            error = L"option \"" + a + L"\" given twice";
            return false;
        } else {
            *single = value;
        }
    }
    return true;
}

// Script files are UTF-16 with its byte-order mark (what a Windows editor saves as "Unicode"),
// UTF-8 (with or without a byte-order mark) or, when their bytes are not valid UTF-8, in the
// ANSI code page. Other bytes with zeros among them are not text and are refused.
bool readScript(const std::wstring& path, std::wstring& text, std::wstring& error) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) {
        error = L"Cannot read the script \"" + path + L"\".";
        return false;
    }
    std::string bytes;
    char buf[65536];
    DWORD got = 0;
    while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got > 0) bytes.append(buf, got);
    CloseHandle(f);
    // compare clips the range to the length, so an empty or one-byte file simply does not match.
    const bool little = bytes.compare(0, 2, "\xFF\xFE") == 0,
               big = bytes.compare(0, 2, "\xFE\xFF") == 0;
    // A marked file with an odd number of bytes is not whole UTF-16 and falls through to the
    // checks below.
    if ((little || big) && bytes.size() % 2 == 0) {
        text.clear();
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            // Unsigned, so that bytes above 0x7F do not spread their sign bit into the other half.
            // Little-endian 41 00 gives 0x41 | 0 << 8 = 0x41, "A"; big-endian 00 41 gives the
            // same. Surrogate pairs pass through as two units.
            const unsigned char a = bytes[i], b = bytes[i + 1];
            text += static_cast<wchar_t>(little ? a | b << 8 : b | a << 8);
        }
        return true;
    }
    if (bytes.find('\0') != std::string::npos) {
        error = L"The script \"" + path +
                L"\" is not text: it is read as UTF-16 with its byte-order mark, UTF-8 or ANSI.";
        return false;
    }
    size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    const char* p = bytes.data() + start;
    const int len = static_cast<int>(bytes.size() - start);
    // MultiByteToWideChar fails on a length of zero, which would look like invalid UTF-8, so an
    // empty script is answered here.
    if (len == 0) {
        text.clear();
        return true;
    }
    UINT cp = CP_UTF8;
    // With the strict flag the call returns 0 for bytes that are not UTF-8, and that result
    // selects the ANSI code page. Without the flag, bad bytes would be replaced and the fallback
    // never reached.
    int n = MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, p, len, nullptr, 0);
    if (n == 0) {
        cp = CP_ACP;
        n = MultiByteToWideChar(cp, 0, p, len, nullptr, 0);
    }
    text.assign(n, L'\0');
    // Needs the code page and flags of the sizing call, since n was measured with them. The length
    // is explicit, so no terminator is counted or written.
    MultiByteToWideChar(cp, cp == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0, p, len, &text[0], n);
    return true;
}

// One line from standard input: the console's own reader when it is a console, else UTF-8
// bytes from a pipe or file.
bool readTerminalLine(std::wstring& line) {
    acedHostFlushPrompt();
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode;
    // GetConsoleMode fails for a pipe or a file, which is how the two kinds of input are told
    // apart.
    if (GetConsoleMode(in, &mode)) {
        wchar_t buf[1024];
        DWORD got = 0;
        if (!ReadConsoleW(in, buf, 1024, &got, nullptr) || got == 0) return false;
        line.assign(buf, got);
        return true;
    }
    std::string bytes;
    char c;
    DWORD got = 0;
    // Reads one byte at a time so that nothing after the line feed is taken from the pipe. A line
    // feed byte never occurs inside a longer UTF-8 sequence, so the cut cannot split a character.
    while (ReadFile(in, &c, 1, &got, nullptr) && got == 1) {
        bytes += c;
        if (c == '\n') break;
    }
    // Only an end with nothing read counts as the end of input; a last line without a line feed is
    // still returned.
    if (bytes.empty()) return false;
    int n =
        MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    line.assign(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), &line[0], n);
    return true;
}

// Built on first use, so it does not depend on the order in which static objects are constructed.
std::vector<std::wstring>& documents() {
    static std::vector<std::wstring> docs;
    return docs;
}

void say(const std::wstring& text) { acedHostWrite(text + L"\n"); }

HostRegistration quitCommand([] { registerHostCommand(L"QUIT", [] { acedHostRequestQuit(); }); });

}  // namespace

// The name is stored before the message goes out, so a module's handler already finds it in the
// list, and the packet points at the stored copy.
void hostDrawingLoaded(const std::wstring& name) {
    documents().push_back(name);
    hostBroadcast(AcRx::kLoadDwgMsg, const_cast<wchar_t*>(documents().back().c_str()));
}

// The message goes out while the name is still listed, since the packet points into that entry. An
// unknown name does nothing, and of two equal names only the first is removed.
void hostDrawingUnloading(const std::wstring& name) {
    auto& docs = documents();
    for (auto it = docs.begin(); it != docs.end(); ++it)
        if (*it == name) {
            hostBroadcast(AcRx::kUnloadDwgMsg, const_cast<wchar_t*>(it->c_str()));
            docs.erase(it);
            return;
        }
}

std::vector<std::wstring> hostDrawings() { return documents(); }

int runHost(const std::vector<std::wstring>& args) {
    HostOptions o;
    std::wstring error;
    if (!parseArgs(args, o, error)) {
        say(L"arxhost: " + error + L".");
        acedHostWrite(kUsage);
        return 2;
    }
    if (o.help) {
        acedHostWrite(kUsage);
        return 0;
    }
    // The list outlives a run, so a second run in the same process must not start with the names
    // of the first.
    documents().clear();
    const HostDrawingHooks& hooks = drawingHooks();
    if (!o.drawing.empty()) {
        if (!hooks.open) {
            say(L"Cannot open \"" + o.drawing +
                L"\": this host has no drawing database to read it into.");
            return 1;
        }
        if (!hooks.open(o.drawing, error)) {
            say(L"Cannot open \"" + o.drawing + L"\": " + error);
            return 1;
        }
        hostDrawingLoaded(o.drawing);
    } else {
        // Without a create hook this is no error: the run goes on with a document that is only a
        // name.
        if (hooks.create && !hooks.create(error)) {
            say(L"Cannot create a new drawing: " + error);
            return 1;
        }
        hostDrawingLoaded(L"Drawing1.dwg");
    }

    int status = 0;
    // The document is already listed, so hostLoadModule can tell each module about it. The first
    // failure skips the remaining modules, the script and the save, but not the teardown.
    for (const auto& m : o.modules) {
        if (!hostLoadModule(m, error)) {
            say(error);
            status = 1;
            break;
        }
    }
    if (status == 0) {
        if (!o.script.empty()) {
            std::wstring text;
            if (readScript(o.script, text, error)) {
                AcEdScriptInput input(text);
                acedHostRunCommandLoop(input);
                if (!input.error().empty()) {
                    say(input.error());
                    status = 1;
                }
            } else {
                say(error);
                status = 1;
            }
        } else {
            HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
            DWORD mode;
            const bool console = GetConsoleMode(in, &mode) != 0;
            AcEdScriptInput input(L"", readTerminalLine, !console);
            acedHostRunCommandLoop(input);
            if (!input.error().empty()) {
                say(input.error());
                status = 1;
            }
        }
    }
    // Saves only after a run without errors, so a failed script does not write its half-done
    // drawing over the output file.
    if (status == 0 && !o.output.empty()) {
        if (!hooks.save) {
            say(L"Cannot save \"" + o.output +
                L"\": this host has no drawing database to write it from.");
            status = 1;
        } else if (!hooks.save(o.output, error)) {
            say(L"Cannot save \"" + o.output + L"\": " + error);
            status = 1;
        }
    }
    // Works on a copy, because hostDrawingUnloading erases from the shared list during the loop.
    // The last opened goes first.
    std::vector<std::wstring> docs = documents();
    for (auto it = docs.rbegin(); it != docs.rend(); ++it) hostDrawingUnloading(*it);
    if (hooks.close) hooks.close();
    hostUnloadAllModules();
    acedHostEndLine();
    return status;
}
