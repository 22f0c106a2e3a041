// A module built only for tests, in the manner of a real one: an application object, a class
// registered before its parent, and two commands (one asks and prints, one reports what the
// runtime and the editor gave it). Environment variables make it misbehave on purpose:
// TSTMODULE_INIT=fail answers the initialisation with an error after registering,
// TSTMODULE_UNLOAD=leak leaves its classes and commands behind, TSTMODULE_LOCK=1 keeps it
// locked, TSTMODULE_SELFUNLOAD=1 makes TSTINFO ask the host to unload the module itself.
#include <windows.h>

#include "AcEdHost.h"
#include "arx.h"

class TstThing : public AcRxObject {
public:
    ACRX_DECLARE_MEMBERS(TstThing);
};

class TstChild : public TstThing {
public:
    ACRX_DECLARE_MEMBERS(TstChild);
};

ACRX_DXF_DEFINE_MEMBERS(TstThing, AcRxObject, 31, 125, 0, Tst Thing, TSTMODULE | Product Desc
                        : test thing)
ACRX_DXF_DEFINE_MEMBERS(TstChild, TstThing, 31, 125, 0, Tst Thing, TSTMODULE | Product Desc
                        : test child)

namespace {

int g_drawingsLoaded = 0;

bool envIs(const wchar_t* name, const wchar_t* value) {
    wchar_t buf[64];
    DWORD n = GetEnvironmentVariableW(name, buf, 64);
    return n > 0 && n < 64 && lstrcmpiW(buf, value) == 0;
}

void onHello() {
    ACHAR name[16];
    if (acedGetString(1, L"\nYour name: ", name) != RTNORM) return;
    acutPrintf(L"Hello, %s!\n", name);
}

void onInfo() {
    AcRxObject* obj = TstChild::desc() ? TstChild::desc()->create() : nullptr;
    acutPrintf(L"%s is a %s: %s\n", obj ? obj->isA()->name() : L"?", TstThing::desc()->name(),
               TstThing::cast(obj) ? L"yes" : L"no");
    delete obj;
    const ACHAR* app = acedGetAppName();
    const ACHAR* slash = wcsrchr(app, L'\\');
    acutPrintf(L"Module: %s\n", slash ? slash + 1 : app);
    acutPrintf(L"Drawings loaded: %d\n", g_drawingsLoaded);
    acutPrintf(L"Pick-first: %d\n", static_cast<int>(acedHostPickFirst().size()));
    ads_queueexpr(L"(command \"_TSTOUTSIDE\")");
    if (envIs(L"TSTMODULE_SELFUNLOAD", L"1")) {
        const int rc =
            acedCommandS(RTSTR, L"ARX", RTSTR, L"Unload", RTSTR, L"tstmodule.arx", RTNONE);
        acutPrintf(L"Still here: %s\n", rc == RTNORM ? L"yes" : L"no");
    }
}

}  // namespace

class CTstModuleApp : public AcRxArxApp {
public:
    CTstModuleApp() : AcRxArxApp(!envIs(L"TSTMODULE_LOCK", L"1"), true) {}

    AcRx::AppRetCode On_kInitAppMsg(void* pkt) override {
        AcRx::AppRetCode rc = AcRxArxApp::On_kInitAppMsg(pkt);
        TstChild::rxInit();
        TstThing::rxInit();
        acrxBuildClassHierarchy();
        // A module whose commands cannot be registered refuses to load.
        if (acedRegCmds->addCommand(L"TSTMODULE", L"TstHello", L"TSTHELLO", ACRX_CMD_MODAL,
                                    onHello) != Acad::eOk ||
            acedRegCmds->addCommand(L"TSTMODULE", L"TstInfo", L"TSTINFO",
                                    ACRX_CMD_TRANSPARENT | ACRX_CMD_USEPICKSET,
                                    onInfo) != Acad::eOk)
            return AcRx::kRetError;
        if (envIs(L"TSTMODULE_INIT", L"fail")) return AcRx::kRetError;
        return rc;
    }

    AcRx::AppRetCode On_kUnloadAppMsg(void* pkt) override {
        if (!envIs(L"TSTMODULE_UNLOAD", L"leak")) {
            // What cannot be removed here the host removes, and says so, before unmapping.
            (void)acedRegCmds->removeGroup(L"TSTMODULE");
            (void)deleteAcRxClass(TstChild::desc());
            (void)deleteAcRxClass(TstThing::desc());
        }
        return AcRxArxApp::On_kUnloadAppMsg(pkt);
    }

    AcRx::AppRetCode On_kLoadDwgMsg(void* pkt) override {
        ++g_drawingsLoaded;
        return AcRxArxApp::On_kLoadDwgMsg(pkt);
    }
};

IMPLEMENT_ARX_ENTRYPOINT(CTstModuleApp)
