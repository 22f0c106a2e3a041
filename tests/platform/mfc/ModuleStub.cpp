// A module DLL with the module's resources and its own copy of the MFC layer, as the real
// module links both; its exports let the test see what the copies share.
#include "DialogDriver.h"
#include "afxwin.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

extern "C" __declspec(dllexport) bool stubScripted() { return DialogDriver::isScripted(); }

extern "C" __declspec(dllexport) HINSTANCE stubResourceHandle() { return AfxGetResourceHandle(); }

extern "C" __declspec(dllexport) CWnd* stubSubclass(HWND h) {
    auto* wnd = new CStatic;
    if (wnd->SubclassWindow(h)) return wnd;
    delete wnd;
    return nullptr;
}

extern "C" __declspec(dllexport) void stubRelease(CWnd* wnd) { delete wnd; }
