// A module DLL that holds nothing but the module's resources, as the real module links them.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
