// Opening a topic of the module's help file; HTML Help is loaded on first use.
#include "HelpTopic.h"

#include "SettingsStore.h"

namespace {
// Builds a topic address inside the help file and passes it to HtmlHelpW, which is looked up at
// run time, so a machine without the control gets false instead of a load failure.
typedef HWND(WINAPI* HtmlHelpFn)(HWND, LPCWSTR, UINT, DWORD_PTR);
constexpr UINT kDisplayTopic = 0;

HtmlHelpFn htmlHelp() {
    // Runs once; a failed lookup is remembered as well and not retried. The library stays loaded
    // because the pointer refers into it.
    static HtmlHelpFn fn = [] {
        HMODULE library = LoadLibraryW(L"hhctrl.ocx");
        return library ? reinterpret_cast<HtmlHelpFn>(
                             reinterpret_cast<void*>(GetProcAddress(library, "HtmlHelpW")))
                       : nullptr;
    }();
    return fn;
}
}  // namespace

bool showHelpTopic(HWND owner, const wchar_t* topic) {
    const std::wstring file = applicationFolder() + L"help\\Morvane.chm";
    if (GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) {
        acutPrintf(L"A s\u00fag\u00f3 f\u00e1jl nem tal\u00e1lhat\u00f3: %ls\n", file.c_str());
        return false;
    }
    HtmlHelpFn fn = htmlHelp();
    if (fn == nullptr) return false;
    // Topic "a.htm" gives "...Morvane.chm::/a.htm"; a null topic leaves nothing after the slash.
    const std::wstring target = file + L"::/" + (topic ? topic : L"");
    return fn(owner, target.c_str(), kDisplayTopic, 0) != nullptr;
}
