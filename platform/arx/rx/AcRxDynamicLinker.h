// The applications loaded into the process: where each came from, whether it may be unloaded,
// whether it works with several drawings, and which one is running now (for acedGetAppName and
// for tying classes and commands to the module that registered them).
#pragma once
#include <string>
#include <vector>

#include "AdeskTypes.h"

struct AcRxAppRecord {
    std::wstring path;       // full path of the module file
    void* module = nullptr;  // its module handle once loaded
    bool locked = true;      // an application stays locked until it unlocks itself
    bool mdiAware = false;
    int busy = 0;  // its commands or message handlers running now: it cannot be unloaded
};

// Application ids as the SDK hands them around are the module handles that the host passes
// with the initialisation message.
bool acrxUnlockApplication(void* appId);
bool acrxLockApplication(void* appId);
bool acrxApplicationIsLocked(const ACHAR* moduleName);
bool acrxRegisterAppMDIAware(void* appId);
bool acrxRegisterAppNotMDIAware(void* appId);
bool acrxIsAppMDIAware(const ACHAR* moduleName);

// Host side. Records live until acrxHostRemoveApp; their addresses serve as keys.
AcRxAppRecord* acrxHostAddApp(const std::wstring& fullPath);
void acrxHostRemoveApp(AcRxAppRecord* app);
std::vector<AcRxAppRecord*> acrxHostApps();
// By module handle, full path or file name (case-insensitive), or null.
AcRxAppRecord* acrxHostFindApp(void* module);
AcRxAppRecord* acrxHostFindApp(const std::wstring& nameOrPath);
AcRxAppRecord* acrxHostCurrentApp();

// Makes an application the current (and a busy) one for the lifetime of the scope.
class AcRxHostAppScope {
public:
    explicit AcRxHostAppScope(AcRxAppRecord* app);
    ~AcRxHostAppScope();
    AcRxHostAppScope(const AcRxHostAppScope&) = delete;
    AcRxHostAppScope& operator=(const AcRxHostAppScope&) = delete;

private:
    AcRxAppRecord* m_previous;
    AcRxAppRecord* m_app;
};
