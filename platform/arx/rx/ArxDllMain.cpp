// Classes of the layer register from static constructors in any order; their parents are bound
// once all of them exist.
#include <windows.h>

#include "AcRxClass.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) acrxBuildClassHierarchy();
    return TRUE;
}
