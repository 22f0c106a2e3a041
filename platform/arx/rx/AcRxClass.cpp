// The class dictionary: one per process, shared through the SDK layer's DLL.
#include "AcRxClass.h"

#include <windows.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <map>

namespace {

struct ClassRegistry {
    std::map<std::wstring, AcRxClass*> byName;
    std::vector<AcRxClass*> order;
};

// Built on first use: classes register from static constructors in any translation unit.
ClassRegistry& registry()
{
    static ClassRegistry* r = new ClassRegistry;
    return *r;
}

std::wstring orEmpty(const ACHAR* s) { return s ? std::wstring(s) : std::wstring(); }

}  // namespace

AcRxObject* AcRxClass::create() const { return m_factory ? m_factory() : nullptr; }

Acad::ErrorStatus AcRxClass::getClassVersion(int& dwgVersion, int& maintenanceVersion) const
{
    dwgVersion = m_dwgVersion;
    maintenanceVersion = m_maintenanceVersion;
    return Acad::eOk;
}

bool AcRxClass::isDerivedFrom(const AcRxClass* other) const
{
    if (other == nullptr) return false;
    for (const AcRxClass* c = this; c != nullptr; c = c->m_parent)
        if (c == other) return true;
    return false;
}

AcRxClass* acrxFindClass(const ACHAR* className)
{
    if (className == nullptr) return nullptr;
    auto& r = registry();
    auto it = r.byName.find(className);
    return it == r.byName.end() ? nullptr : it->second;
}

void acrxBindDescSlot(AcRxClass* pClass, AcRxClass** slot)
{
    if (pClass == nullptr || slot == nullptr) return;
    auto& slots = pClass->m_descSlots;
    if (std::find(slots.begin(), slots.end(), slot) == slots.end()) slots.push_back(slot);
}

AcRxClass* newAcRxClass(const ACHAR* className, const ACHAR* parentClassName, int dwgVersion,
                        int maintenanceVersion, int proxyFlags,
                        AcRxPseudoConstructor pseudoConstructor, const ACHAR* dxfName,
                        const ACHAR* appName)
{
    if (className == nullptr || *className == 0) acrx_abort(L"Class without a name");
    auto& r = registry();
    const std::wstring parent = orEmpty(parentClassName);
    if (AcRxClass* held = acrxFindClass(className)) {
        if (held->m_parentName != parent)
            acrx_abort(L"Class mismatch: %ls is registered with parent %ls, not %ls", className,
                       held->m_parentName.c_str(), parent.c_str());
        return held;
    }
    auto* c = new AcRxClass;
    c->m_name = className;
    c->m_parentName = parent;
    c->m_dxfName = orEmpty(dxfName);
    c->m_appName = orEmpty(appName);
    c->m_dwgVersion = dwgVersion;
    c->m_maintenanceVersion = maintenanceVersion;
    c->m_proxyFlags = proxyFlags;
    c->m_factory = pseudoConstructor;
    c->m_parent = parent.empty() ? nullptr : acrxFindClass(parent.c_str());
    r.byName[c->m_name] = c;
    r.order.push_back(c);
    return c;
}

void acrxBuildClassHierarchy()
{
    for (AcRxClass* c : registry().order)
        c->m_parent = c->m_parentName.empty() ? nullptr : acrxFindClass(c->m_parentName.c_str());
}

Acad::ErrorStatus deleteAcRxClass(AcRxClass* pClass)
{
    if (pClass == nullptr) return Acad::eNullObjectPointer;
    auto& r = registry();
    auto it = std::find(r.order.begin(), r.order.end(), pClass);
    if (it == r.order.end()) return Acad::eKeyNotFound;
    r.order.erase(it);
    r.byName.erase(pClass->m_name);
    for (AcRxClass* c : r.order)
        if (c->m_parent == pClass) c->m_parent = nullptr;
    for (AcRxClass** slot : pClass->m_descSlots)
        if (*slot == pClass) *slot = nullptr;
    delete pClass;
    return Acad::eOk;
}

std::vector<AcRxClass*> acrxRegisteredClasses() { return registry().order; }

void acrx_abort(const ACHAR* format, ...)
{
    wchar_t text[1024];
    va_list args;
    va_start(args, format);
    _vsnwprintf(text, 1023, format, args);
    va_end(args);
    text[1023] = 0;
    fwprintf(stderr, L"\nFATAL ERROR: %ls\n", text);
    fflush(stderr);
    ExitProcess(3);
}
