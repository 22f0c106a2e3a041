// Default message handlers of the application base classes.
#include "AcRxArxApp.h"

#include "AcRxDynamicLinker.h"

// Takes application messages with an untyped packet and answers each with a return code.
// EntryPoint picks the handler for the message and hands back its result. The constructor only
// stores its two flags; they take effect when the init message arrives, whose handler also keeps
// the packet and registers components. The other handlers here accept their message and do
// nothing.
AcRxDbxApp::AcRxDbxApp(bool unloadable, bool mdiAware)
    : m_bUnloadable(unloadable), m_bMDIAware(mdiAware) {}

AcRxDbxApp::~AcRxDbxApp() = default;

AcRx::AppRetCode AcRxDbxApp::On_kInitAppMsg(void* pkt) {
    // Stored first, so that the instance handle is already set when RegisterServerComponents runs.
    // The same packet identifies the application in the two calls that follow.
    m_hdllInstance = pkt;
    if (m_bUnloadable) acrxUnlockApplication(pkt);
    if (m_bMDIAware) acrxRegisterAppMDIAware(pkt);
    // Comes last, after the application has been unlocked and registered as its flags ask.
    RegisterServerComponents();
    return AcRx::kRetOK;
}

// This handler and those below it ignore the packet and return kRetOK, so a message that needs no
// work is not reported as an error.
AcRx::AppRetCode AcRxDbxApp::On_kUnloadAppMsg(void*) { return AcRx::kRetOK; }
AcRx::AppRetCode AcRxDbxApp::On_kLoadDwgMsg(void*) { return AcRx::kRetOK; }
AcRx::AppRetCode AcRxDbxApp::On_kUnloadDwgMsg(void*) { return AcRx::kRetOK; }
AcRx::AppRetCode AcRxDbxApp::On_kInvkSubrMsg(void*) { return AcRx::kRetOK; }
AcRx::AppRetCode AcRxDbxApp::On_kCfgMsg(void*) { return AcRx::kRetOK; }
AcRx::AppRetCode AcRxDbxApp::On_kEndMsg(void*) { return AcRx::kRetOK; }
AcRx::AppRetCode AcRxDbxApp::On_kQuitMsg(void*) { return AcRx::kRetOK; }
AcRx::AppRetCode AcRxDbxApp::On_kSaveMsg(void*) { return AcRx::kRetOK; }
AcRx::AppRetCode AcRxDbxApp::On_kDependencyMsg(void*) { return AcRx::kRetOK; }
AcRx::AppRetCode AcRxDbxApp::On_kNoDependencyMsg(void*) { return AcRx::kRetOK; }
AcRx::AppRetCode AcRxDbxApp::On_kOleUnloadAppMsg(void*) { return AcRx::kRetOK; }
AcRx::AppRetCode AcRxDbxApp::On_kPreQuitMsg(void*) { return AcRx::kRetOK; }
AcRx::AppRetCode AcRxDbxApp::On_kInitDialogMsg(void*) { return AcRx::kRetOK; }
AcRx::AppRetCode AcRxDbxApp::On_kEndDialogMsg(void*) { return AcRx::kRetOK; }
AcRx::AppRetCode AcRxDbxApp::On_kSuspendMsg(void*) { return AcRx::kRetOK; }
AcRx::AppRetCode AcRxDbxApp::On_kInitTabGroupMsg(void*) { return AcRx::kRetOK; }
AcRx::AppRetCode AcRxDbxApp::On_kEndTabGroupMsg(void*) { return AcRx::kRetOK; }
// Empty by default, so initialisation goes through with nothing to register.
void AcRxDbxApp::RegisterServerComponents() {}

// Keeps no state of its own between messages; a new message code needs a case here, or it ends in
// the default branch.
AcRx::AppRetCode AcRxDbxApp::EntryPoint(AcRx::AppMsgCode msg, void* pkt) {
    switch (msg) {
        case AcRx::kInitAppMsg:
            return On_kInitAppMsg(pkt);
        case AcRx::kUnloadAppMsg:
            return On_kUnloadAppMsg(pkt);
        case AcRx::kLoadDwgMsg:
            return On_kLoadDwgMsg(pkt);
        case AcRx::kUnloadDwgMsg:
            return On_kUnloadDwgMsg(pkt);
        case AcRx::kInvkSubrMsg:
            return On_kInvkSubrMsg(pkt);
        case AcRx::kCfgMsg:
            return On_kCfgMsg(pkt);
        case AcRx::kEndMsg:
            return On_kEndMsg(pkt);
        case AcRx::kQuitMsg:
            return On_kQuitMsg(pkt);
        case AcRx::kSaveMsg:
            return On_kSaveMsg(pkt);
        case AcRx::kDependencyMsg:
            return On_kDependencyMsg(pkt);
        case AcRx::kNoDependencyMsg:
            return On_kNoDependencyMsg(pkt);
        case AcRx::kOleUnloadAppMsg:
            return On_kOleUnloadAppMsg(pkt);
        case AcRx::kPreQuitMsg:
            return On_kPreQuitMsg(pkt);
        case AcRx::kInitDialogMsg:
            return On_kInitDialogMsg(pkt);
        case AcRx::kEndDialogMsg:
            return On_kEndDialogMsg(pkt);
        case AcRx::kSuspendMsg:
            return On_kSuspendMsg(pkt);
        case AcRx::kInitTabGroupMsg:
            return On_kInitTabGroupMsg(pkt);
        case AcRx::kEndTabGroupMsg:
            return On_kEndTabGroupMsg(pkt);
        // Reached by kNullMsg and by codes outside the enum, such as 18. They get kRetOK, so an
        // unknown message does not count as a failure.
        default:
            return AcRx::kRetOK;
    }
}

// Adds no handling here; both flags go straight to the base class, which applies them at
// initialisation.
AcRxArxApp::AcRxArxApp(bool unloadable, bool mdiAware) : AcRxDbxApp(unloadable, mdiAware) {}
