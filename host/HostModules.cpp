// Loading and unloading modules (LoadLibrary, acrxEntryPoint, FreeLibrary) and the ARX command.
#include "HostModules.h"

#include <windows.h>

#include <algorithm>

#include "AcEdHost.h"
#include "HostExtensions.h"
#include "HostHelp.h"
#include "HostShell.h"
#include "ed.h"
#include "rx.h"

namespace {

// Takes a module from file to running application and back, and offers both through the ARX
// command. hostLoadModule makes a record, loads the library under it, binds the host's recorders,
// checks the entry point and API version, then sends the start message and the open documents. A
// failure after LoadLibraryW has succeeded goes through release, as does an unload. The records
// from acrxHostApps are the shared state: broadcasts, listings and unloading work from them.
std::wstring fileNameOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring quoted(const std::wstring& s) { return L"\"" + s + L"\""; }

// Windows ends its texts with a full stop and a line break; these are trimmed so the code can
// follow, as in "The specified module could not be found (error 126)".
std::wstring systemMessage(DWORD code) {
    wchar_t* text = nullptr;
    // The system allocates the buffer and stores its address in text, hence the cast and the
    // LocalFree. Inserts are ignored because no arguments are supplied for them.
    FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring out = text ? text : L"";
    LocalFree(text);
    while (!out.empty() &&
           (out.back() == L'\n' || out.back() == L'\r' || out.back() == L' ' || out.back() == L'.'))
        out.pop_back();
    if (out.empty()) out = L"system error";
    return out + L" (error " + std::to_wstring(code) + L")";
}

AcRxEntryPointFn entryOf(const AcRxAppRecord* app) {
    return reinterpret_cast<AcRxEntryPointFn>(reinterpret_cast<void*>(
        GetProcAddress(static_cast<HMODULE>(app->module), "acrxEntryPoint")));
}

// A module written without the SDK's macro may let an exception out; it stops here.
AcRx::AppRetCode send(AcRxAppRecord* app, AcRx::AppMsgCode msg, void* pkt) {
    AcRxEntryPointFn entry = entryOf(app);
    if (entry == nullptr) return AcRx::kRetError;
    AcRxHostAppScope scope(app);
    try {
        return entry(msg, pkt);
    } catch (...) {
        acedHostWrite(quoted(fileNameOf(app->path)) + L" let an exception out of message " +
                      std::to_wstring(msg) + L".\n");
        return AcRx::kRetError;
    }
}

// Counts the ancestors of a class, 0 for one without a parent. The limit of 256 ends the walk even
// if the parent links form a loop.
int depthOf(const AcRxClass* c) {
    int d = 0;
    for (const AcRxClass* p = c->myParent(); p != nullptr && d < 256; p = p->myParent()) ++d;
    return d;
}

// Whatever the module registered and did not remove would point into freed code.
void removeLeftovers(AcRxAppRecord* app) {
    const std::wstring name = fileNameOf(app->path);
    std::vector<std::wstring> commands = acedHostCommandStack()->removeCommandsOfApp(app);
    if (!commands.empty()) {
        std::wstring list;
        for (const auto& c : commands) list += (list.empty() ? L"" : L", ") + c;
        acedHostWrite(quoted(name) + L" left commands registered (" + list + L"); removed.\n");
    }
    // Collected first, because deleting a class while walking the registry would change what is
    // being walked.
    std::vector<AcRxClass*> classes;
    for (AcRxClass* c : acrxRegisteredClasses())
        if (c->hostApp() == app) classes.push_back(c);
    if (classes.empty()) return;
    // Deepest first, so a derived class goes before its parent: one with three ancestors is
    // deleted before one with two.
    std::stable_sort(classes.begin(), classes.end(), [](const AcRxClass* a, const AcRxClass* b) {
        return depthOf(a) > depthOf(b);
    });
    std::wstring list, kept;
    for (AcRxClass* c : classes) {
        // Copied now, since the class may be gone when its name is added to the list of failures.
        const std::wstring className = c->name();
        list += (list.empty() ? L"" : L", ") + className;
        if (deleteAcRxClass(c) != Acad::eOk) kept += (kept.empty() ? L"" : L", ") + className;
    }
    acedHostWrite(quoted(name) + L" left classes registered (" + list + L"); removed.\n");
    if (!kept.empty()) acedHostWrite(L"These classes could not be removed: " + kept + L".\n");
}

// The order matters: the leftovers need the module's code, and both they and FreeLibrary need the
// record, which therefore goes last. No unload message is sent from here, so a caller that owes
// the module one sends it first.
void release(AcRxAppRecord* app) {
    removeLeftovers(app);
    if (app->module) FreeLibrary(static_cast<HMODULE>(app->module));
    acrxHostRemoveApp(app);
}

// Forced unloading overrides a lock and a refusal, but not a module that is running.
bool unloadApp(AcRxAppRecord* app, bool forced, std::wstring& error) {
    const std::wstring name = fileNameOf(app->path);
    if (!forced && app->locked) {
        error = quoted(name) + L" is locked and cannot be unloaded.";
        return false;
    }
    // Its code is on the stack: freeing it now would return into unmapped memory.
    if (app->busy > 0) {
        error = quoted(name) + L" is running and cannot be unloaded now.";
        return false;
    }
    // send stands before the test of forced, so the module gets its message even when its answer
    // will not count.
    if (send(app, AcRx::kUnloadAppMsg, app->module) != AcRx::kRetOK && !forced) {
        error = quoted(name) + L" refused to unload.";
        return false;
    }
    release(app);
    return true;
}

// Asks for an option and then, for Load and Unload, a file name. Any answer other than a normal
// one, such as a cancel, ends the command quietly.
void runArxCommand() {
    acedInitGet(0, L"? Load Unload Commands");
    ACHAR option[16];
    int rc = acedGetKword(L"Enter an option [?/Load/Unload/Commands]: ", option);
    if (rc != RTNORM) return;
    const std::wstring opt = option;
    if (opt == L"?") {
        std::vector<std::wstring> mods = hostLoadedModules();
        if (mods.empty()) acutPrintf(L"No modules loaded.\n");
        for (const auto& m : mods) acutPrintf(L"%ls\n", fileNameOf(m).c_str());
    } else if (opt == L"Commands") {
        AcEdCommandStack* stack = acedHostCommandStack();
        for (const auto& g : stack->groupNames()) {
            std::wstring line = g + L":";
            for (const AcEdCommand* c : stack->commandsOfGroup(g.c_str()))
                line += L" " + std::wstring(c->localName()) + L" (_" + c->globalName() + L")";
            acutPrintf(L"%ls\n", line.c_str());
        }
    } else {
        // Only Load and Unload are left at this point.
        const bool load = opt == L"Load";
        ACHAR path[MAX_PATH * 2];
        // The 1 lets the answer contain spaces, which file names may have; otherwise a space would
        // end the input.
        rc = acedGetString(
            1, load ? L"Enter ObjectARX file name: " : L"Enter ARX/DBX file name to unload: ",
            path);
        if (rc != RTNORM || path[0] == 0) return;
        std::wstring error;
        if (load ? hostLoadModule(path, error) : hostUnloadModule(path, error))
            acutPrintf(L"\"%ls\" %ls.\n", fileNameOf(path).c_str(), load ? L"loaded" : L"unloaded");
        else
            acutPrintf(L"%ls\n", error.c_str());
    }
}

HostRegistration arxCommand([] { registerHostCommand(L"ARX", runArxCommand); });

}  // namespace

// The modules' answers are dropped, so one that fails does not keep the message from the rest.
void hostBroadcast(AcRx::AppMsgCode msg, void* pkt) {
    for (AcRxAppRecord* app : acrxHostApps()) send(app, msg, pkt);
}

bool hostLoadModule(const std::wstring& path, std::wstring& error) {
    if (path.empty()) {
        error = L"No module file given.";
        return false;
    }
    wchar_t full[MAX_PATH * 2];
    // Made absolute so that a relative and a full spelling of one file compare equal below. A
    // result as large as the buffer or larger means the path did not fit.
    DWORD n = GetFullPathNameW(path.c_str(), MAX_PATH * 2, full, nullptr);
    if (n == 0 || n >= MAX_PATH * 2) {
        error = L"Cannot load " + quoted(path) + L": the path is not valid.";
        return false;
    }
    const std::wstring fullPath = full;
    // The path is compared as well, so a record found for another path does not count as this file
    // already being loaded.
    if (acrxHostFindApp(fullPath) != nullptr &&
        acedHostSameName(acrxHostFindApp(fullPath)->path, fullPath)) {
        error = quoted(fileNameOf(fullPath)) + L" is already loaded.";
        return false;
    }
    const DWORD attributes = GetFileAttributesW(fullPath.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error = L"Cannot load " + quoted(path) + L": no such file.";
        return false;
    }
    // The record has to exist before LoadLibraryW, which runs the module's static constructors.
    AcRxAppRecord* app = acrxHostAddApp(fullPath);
    HMODULE module;
    {
        // Classes registered by the module's static constructors belong to it.
        AcRxHostAppScope scope(app);
        module = LoadLibraryW(fullPath.c_str());
    }
    if (module == nullptr) {
        error = L"Cannot load " + quoted(path) + L": " + systemMessage(GetLastError()) + L".";
        acrxHostRemoveApp(app);
        return false;
    }
    // Set before the checks below, because entryOf looks the entry up in this handle and release
    // frees it.
    app->module = module;
    // Bound before the start message, so requests the module makes while handling it are already
    // recorded.
    hostBindShell(module);
    hostBindHelp(module);
    if (entryOf(app) == nullptr) {
        error = L"Cannot load " + quoted(path) +
                L": it has no acrxEntryPoint, so it is not an ObjectARX application.";
        release(app);
        return false;
    }
    // The export is optional: a module without it is accepted, and one that has it must report
    // exactly this host's version.
    auto version = reinterpret_cast<AcRxGetApiVersionFn>(
        reinterpret_cast<void*>(GetProcAddress(module, "acrxGetApiVersion")));
    if (version != nullptr && version() != ACRX_API_VERSION) {
        error = L"Cannot load " + quoted(path) + L": built for API version " +
                std::to_wstring(version()) + L", this host has " +
                std::to_wstring(ACRX_API_VERSION) + L".";
        release(app);
        return false;
    }
    const AcRx::AppRetCode rc = send(app, AcRx::kInitAppMsg, module);
    if (rc != AcRx::kRetOK) {
        error = quoted(fileNameOf(fullPath)) + L" failed to initialise (returned " +
                std::to_wstring(rc) + L") and was unloaded.";
        release(app);
        return false;
    }
    // Sent to this module alone, since the others had the message when each document was opened or
    // when they were loaded themselves.
    std::vector<std::wstring> docs = hostDrawings();
    for (const auto& d : docs) send(app, AcRx::kLoadDwgMsg, const_cast<wchar_t*>(d.c_str()));
    return true;
}

bool hostUnloadModule(const std::wstring& nameOrPath, std::wstring& error) {
    // Tried first as given, then as a full path, so a path relative to the current directory also
    // finds its module.
    AcRxAppRecord* app = acrxHostFindApp(nameOrPath);
    if (app == nullptr) {
        wchar_t full[MAX_PATH * 2];
        DWORD n = GetFullPathNameW(nameOrPath.c_str(), MAX_PATH * 2, full, nullptr);
        if (n > 0 && n < MAX_PATH * 2) app = acrxHostFindApp(std::wstring(full));
    }
    if (app == nullptr) {
        error = quoted(nameOrPath) + L" is not loaded.";
        return false;
    }
    return unloadApp(app, false, error);
}

void hostUnloadAllModules() {
    // A copy, because each unload removes its record from the registry. Going backwards unloads
    // the latest module first, so one that builds on an earlier module goes before it.
    std::vector<AcRxAppRecord*> apps = acrxHostApps();
    std::wstring ignored;
    for (auto it = apps.rbegin(); it != apps.rend(); ++it) unloadApp(*it, true, ignored);
}

std::vector<std::wstring> hostLoadedModules() {
    std::vector<std::wstring> out;
    for (AcRxAppRecord* app : acrxHostApps()) out.push_back(app->path);
    return out;
}
