// The table of loaded applications.
#include "AcRxDynamicLinker.h"

#include <windows.h>

#include <algorithm>
#include <memory>

namespace {

// Keeps one record per application and tracks which one is running. The host adds a record by
// path, and once its module handle is set, the SDK calls find it by that handle to change its lock
// and MDI flags. Queries by name go through the path instead. AcRxHostAppScope switches the
// current application and restores the previous one, so nested calls unwind in order.
struct AppTable {
    // Held by pointer so that a record keeps its address when the vector grows.
    std::vector<std::unique_ptr<AcRxAppRecord>> apps;
    AcRxAppRecord* current = nullptr;
};

AppTable& table() {
    static AppTable* t = new AppTable;
    return *t;
}

bool sameText(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

std::wstring fileNameOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// Cuts at the last dot only: "tool.v2.arx" gives "tool.v2".
std::wstring stemOf(const std::wstring& path) {
    std::wstring name = fileNameOf(path);
    const size_t dot = name.find_last_of(L'.');
    return dot == std::wstring::npos ? name : name.substr(0, dot);
}

AcRxAppRecord* byName(const ACHAR* name) {
    // The null test comes first because a wstring cannot be built from a null pointer.
    return name == nullptr ? nullptr : acrxHostFindApp(std::wstring(name));
}

}  // namespace

AcRxAppRecord* acrxHostAddApp(const std::wstring& fullPath) {
    table().apps.push_back(std::make_unique<AcRxAppRecord>());
    table().apps.back()->path = fullPath;
    return table().apps.back().get();
}

// The record is freed here. An open AcRxHostAppScope still points to it and would decrement its
// busy count later, so remove an application only when busy is zero.
void acrxHostRemoveApp(AcRxAppRecord* app) {
    auto& apps = table().apps;
    if (table().current == app) table().current = nullptr;
    apps.erase(
        std::remove_if(apps.begin(), apps.end(),
                       [app](const std::unique_ptr<AcRxAppRecord>& p) { return p.get() == app; }),
        apps.end());
}

std::vector<AcRxAppRecord*> acrxHostApps() {
    std::vector<AcRxAppRecord*> out;
    for (auto& p : table().apps) out.push_back(p.get());
    return out;
}

AcRxAppRecord* acrxHostFindApp(void* module) {
    // Records not yet loaded have a null module, so a null handle would otherwise match the first
    // of them.
    if (module == nullptr) return nullptr;
    for (auto& p : table().apps)
        if (p->module == module) return p.get();
    return nullptr;
}

AcRxAppRecord* acrxHostFindApp(const std::wstring& nameOrPath) {
    if (nameOrPath.empty()) return nullptr;
    // Full paths are tried over the whole table before bare names. Among applications with the
    // same file name, the one added first wins.
    for (auto& p : table().apps)
        if (sameText(p->path, nameOrPath)) return p.get();
    for (auto& p : table().apps)
        if (sameText(fileNameOf(p->path), nameOrPath) || sameText(stemOf(p->path), nameOrPath))
            return p.get();
    return nullptr;
}

AcRxAppRecord* acrxHostCurrentApp() { return table().current; }

// The previous application is saved before the switch. A null app is allowed and makes the host
// current, with no busy count to keep.
AcRxHostAppScope::AcRxHostAppScope(AcRxAppRecord* app) : m_previous(table().current), m_app(app) {
    table().current = app;
    if (app) ++app->busy;
}

AcRxHostAppScope::~AcRxHostAppScope() {
    if (m_app) --m_app->busy;
    table().current = m_previous;
}

bool acrxUnlockApplication(void* appId) {
    AcRxAppRecord* app = acrxHostFindApp(appId);
    if (app == nullptr) return false;
    app->locked = false;
    return true;
}

bool acrxLockApplication(void* appId) {
    AcRxAppRecord* app = acrxHostFindApp(appId);
    if (app == nullptr) return false;
    app->locked = true;
    return true;
}

bool acrxApplicationIsLocked(const ACHAR* moduleName) {
    AcRxAppRecord* app = byName(moduleName);
    // An unknown name gives false, the same answer as an unlocked application.
    return app != nullptr && app->locked;
}

bool acrxRegisterAppMDIAware(void* appId) {
    AcRxAppRecord* app = acrxHostFindApp(appId);
    if (app == nullptr) return false;
    app->mdiAware = true;
    return true;
}

bool acrxRegisterAppNotMDIAware(void* appId) {
    AcRxAppRecord* app = acrxHostFindApp(appId);
    if (app == nullptr) return false;
    app->mdiAware = false;
    return true;
}

bool acrxIsAppMDIAware(const ACHAR* moduleName) {
    AcRxAppRecord* app = byName(moduleName);
    return app != nullptr && app->mdiAware;
}
