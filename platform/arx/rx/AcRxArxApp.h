// The application base classes a module derives its one application object from, and the
// macro that exports the module's entry points to it.
#pragma once
#include "AcRx.h"

class AcRxDbxApp {
public:
    // unloadable: the application unlocks itself at initialisation, so ARX Unload may remove
    // it; mdiAware: it works with several open drawings.
    explicit AcRxDbxApp(bool unloadable = true, bool mdiAware = true);
    virtual ~AcRxDbxApp();

    // Initialisation records the module instance, unlocks the application and registers it as
    // MDI-aware as the switches say, then calls RegisterServerComponents.
    virtual AcRx::AppRetCode On_kInitAppMsg(void* pkt);
    virtual AcRx::AppRetCode On_kUnloadAppMsg(void* pkt);
    virtual AcRx::AppRetCode On_kLoadDwgMsg(void* pkt);
    virtual AcRx::AppRetCode On_kUnloadDwgMsg(void* pkt);
    virtual AcRx::AppRetCode On_kInvkSubrMsg(void* pkt);
    virtual AcRx::AppRetCode On_kCfgMsg(void* pkt);
    virtual AcRx::AppRetCode On_kEndMsg(void* pkt);
    virtual AcRx::AppRetCode On_kQuitMsg(void* pkt);
    virtual AcRx::AppRetCode On_kSaveMsg(void* pkt);
    virtual AcRx::AppRetCode On_kDependencyMsg(void* pkt);
    virtual AcRx::AppRetCode On_kNoDependencyMsg(void* pkt);
    virtual AcRx::AppRetCode On_kOleUnloadAppMsg(void* pkt);
    virtual AcRx::AppRetCode On_kPreQuitMsg(void* pkt);
    virtual AcRx::AppRetCode On_kInitDialogMsg(void* pkt);
    virtual AcRx::AppRetCode On_kEndDialogMsg(void* pkt);
    virtual AcRx::AppRetCode On_kSuspendMsg(void* pkt);
    virtual AcRx::AppRetCode On_kInitTabGroupMsg(void* pkt);
    virtual AcRx::AppRetCode On_kEndTabGroupMsg(void* pkt);
    virtual void RegisterServerComponents();

    // Hands a message to its handler; unknown messages return kRetOK.
    virtual AcRx::AppRetCode EntryPoint(AcRx::AppMsgCode msg, void* pkt);

    void* GetModuleInstance() const { return m_hdllInstance; }
    bool IsUnloadable() const { return m_bUnloadable; }
    bool IsMDIAware() const { return m_bMDIAware; }

protected:
    bool m_bUnloadable;
    bool m_bMDIAware;
    void* m_hdllInstance = nullptr;
};

class AcRxArxApp : public AcRxDbxApp {
public:
    explicit AcRxArxApp(bool unloadable = true, bool mdiAware = true);
};

// Defines the module's one application object and exports acrxEntryPoint and
// acrxGetApiVersion. No exception leaves the entry point: one that escapes a handler becomes
// the error return.
#define IMPLEMENT_ARX_ENTRYPOINT(CLASSNAME)                                                \
    CLASSNAME theArxApp;                                                                   \
    extern "C" __declspec(dllexport) AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, \
                                                                     void* pkt) {          \
        try {                                                                              \
            return theArxApp.EntryPoint(msg, pkt);                                         \
        } catch (...) {                                                                    \
            return AcRx::kRetError;                                                        \
        }                                                                                  \
    }                                                                                      \
    extern "C" __declspec(dllexport) int acrxGetApiVersion() { return ACRX_API_VERSION; }
