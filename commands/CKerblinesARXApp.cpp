// Start-up, shut-down and the per-drawing hook of the module; the command handlers live in the
// source file of their feature.
#include "CKerblinesARXApp.h"

#include "AnnotationScales.h"
#include "AppResource.h"
#include "AppUtils.h"
#include "CErrorDlg.h"
#include "CInvokeWindow.h"
#include "ClassTable.h"
#include "CommandTable.h"
#include "ModuleState.h"
#include "PropertyDialogRegistration.h"
#include "PropertyDialogs.h"
#include "SettingsStore.h"

namespace {
// Static construction registers the invoke message before the first editor message.
const UINT g_invokeMessage = registerInvokeMessage();

void showWarning(const CString& text) {
    CAcModuleResourceOverride resources;
    CErrorDlg dialog(text, nullptr);
    dialog.DoModal();
}

// The chooser of a defaults file: true with the chosen path on OK.
bool chooseDefaultsFile(std::wstring* path) {
    CAcModuleResourceOverride resources;
    CFileDialog dialog(TRUE, L"ini", path->c_str(), OFN_HIDEREADONLY, L"INI files (*.ini)|*.ini||",
                       nullptr, 0, TRUE);
    if (dialog.DoModal() != IDOK) return false;
    *path = dialog.GetPathName().GetString();
    return true;
}

void replaceAll(std::wstring& text, const std::wstring& what, const std::wstring& with) {
    for (size_t at = text.find(what); at != std::wstring::npos;
         at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}
}  // namespace

bool CKerblinesARXApp::loadSettingsFiles() {
    initModuleFolder();
    const std::wstring settingsPath = prepareUserSettingsFolder();
    if (!loadSettings(settingsPath)) {
        CString text;
        text.Format(moduleString(IDS_SETTINGS_LOAD_FAILED), settingsPath.c_str());
        showWarning(text);
        return false;
    }

    std::wstring defaultsPath = getSetting(DEFAULTS_INI_PATH).str();
    bool changed = false;
    if (defaultsPath.empty()) {
        defaultsPath = prepareUserSettingsFolder();
        replaceAll(defaultsPath, L"settings.ini", L"defaults.ini");
        changed = true;
    }
    bool loaded = loadDefaults(defaultsPath);
    if (!loaded) {
        changed = true;
        showWarning(moduleString(IDS_DEFAULTS_LOAD_FAILED));
    }
    while (!loaded && chooseDefaultsFile(&defaultsPath)) loaded = loadDefaults(defaultsPath);
    if (!loaded) return false;

    if (changed) {
        setSetting(DEFAULTS_INI_PATH, defaultsPath);
        saveSettings(prepareUserSettingsFolder());
    }
    return true;
}

AcRx::AppRetCode CKerblinesARXApp::On_kInitAppMsg(void* pkt) {
    acrxBuildClassHierarchy();
    if (!loadSettingsFiles()) return AcRx::kRetError;

    const AcRx::AppRetCode result = AcRxArxApp::On_kInitAppMsg(pkt);
    if (result != AcRx::kRetOK) return result;
    registerCustomClasses();
    registerModulePropertyDialogs();
    registerCommands(afxThisModule());

    g_invokeWindow = new CInvokeWindow();
    attachEditorReactor();
    attachAnnoScaleReactor();
    g_trustedPathPending = isTrustedPathMissing() ? 1 : 0;
    return result;
}

AcRx::AppRetCode CKerblinesARXApp::On_kUnloadAppMsg(void* pkt) {
    delete g_invokeWindow;
    g_invokeWindow = nullptr;
    detachEditorReactor();
    detachAnnoScaleReactor();
    unregisterCommands();
    unregisterPropertyDialogs();
    unregisterCustomClasses();
    AcRxArxApp::On_kUnloadAppMsg(pkt);
    return AcRx::kRetOK;
}

AcRx::AppRetCode CKerblinesARXApp::On_kLoadDwgMsg(void* pkt) {
    const AcRx::AppRetCode result = AcRxArxApp::On_kLoadDwgMsg(pkt);
    ads_queueexpr(L"(command \"_RIBBON\")");
    ads_queueexpr(L"(command \"_NETLOAD\" \"MorvaneRibbon.dll\")");
    // The drawing was read while another one was current: its posts hold its own scale's layout,
    // and their sizes are taken from it here, also when automatic scaling is off.
    adoptDrawingScale();
    if (g_autoScaling) compareScales();
    return result;
}
