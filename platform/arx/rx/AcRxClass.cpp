// The class dictionary: one per process, shared through the SDK layer's DLL, kept in the system
// registry under "ClassDictionary".
#include "AcRxClass.h"

#include <windows.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "AcRxDictionary.h"
#include "AcRxDynamicLinker.h"

namespace {

// Built on first use: classes register from static constructors in any translation unit.
struct ClassRegistry {
    AcRxDictionary* dictionary = nullptr;
    // Registration order, walked to bind parents and to list classes. deleteAcRxClass frees a
    // descriptor only if it finds it here; the dictionary owns nothing.
    std::vector<AcRxClass*> order;
};

ClassRegistry& registry() {
    static ClassRegistry* r = [] {
        auto* reg = new ClassRegistry;
        reg->dictionary = new AcRxDictionary;
        // Publishing the dictionary here lets the acrxClassDictionary macro reach the same object
        // that registration uses.
        acrxSysRegistry()->atPut(ACRX_CLASS_DICTIONARY, reg->dictionary);
        return reg;
    }();
    return *r;
}

std::wstring orEmpty(const ACHAR* s) { return s ? std::wstring(s) : std::wstring(); }

// A deeper chain than this can only be a cycle made by two classes naming each other.
constexpr int kMaxDepth = 256;

}  // namespace

AcRxObject* AcRxClass::create() const { return m_factory ? m_factory() : nullptr; }

Acad::ErrorStatus AcRxClass::getClassVersion(int& dwgVersion, int& maintenanceVersion) const {
    dwgVersion = m_dwgVersion;
    maintenanceVersion = m_maintenanceVersion;
    return Acad::eOk;
}

// A class counts as derived from itself, and null gives false. The walk follows bound parent
// pointers, so a class registered before its parent fails tests against its ancestors until
// acrxBuildClassHierarchy has run.
bool AcRxClass::isDerivedFrom(const AcRxClass* other) const {
    if (other == nullptr) return false;
    int depth = 0;
    for (const AcRxClass* c = this; c != nullptr && depth < kMaxDepth; c = c->m_parent, ++depth)
        if (c == other) return true;
    return false;
}

AcRxClass* acrxFindClass(const ACHAR* className) {
    if (className == nullptr) return nullptr;
    // The cast is unchecked, so this dictionary may hold nothing but AcRxClass objects.
    return static_cast<AcRxClass*>(registry().dictionary->at(className));
}

// desc() passes a null class when its lookup fails, and nothing is bound then. The slot must live
// as long as the class, because deleteAcRxClass writes through it.
void acrxBindDescSlot(AcRxClass* pClass, AcRxClass** slot) {
    if (pClass == nullptr || slot == nullptr) return;
    auto& slots = pClass->m_descSlots;
    if (std::find(slots.begin(), slots.end(), slot) == slots.end()) slots.push_back(slot);
}

AcRxClass* acrxRegisterClassOnce(AcRxClass*& gpDesc, const ACHAR* className,
                                 const ACHAR* parentClassName, int dwgVersion,
                                 int maintenanceVersion, int proxyFlags,
                                 AcRxPseudoConstructor pseudoConstructor, const ACHAR* dxfName,
                                 const ACHAR* appName, AppNameChangeFuncPtr func) {
    if (AcRxClass* held = acrxFindClass(className)) {
        // A repeated rxInit ends here. A second definition of the same class name has its own
        // gpDesc, which differs from the held descriptor, so it goes on to the abort.
        if (held == gpDesc) return held;
        acrx_abort(L"Class mismatch: %ls", className);
    }
    gpDesc = newAcRxClass(className, parentClassName, dwgVersion, maintenanceVersion, proxyFlags,
                          pseudoConstructor, dxfName, appName, func);
    acrxBindDescSlot(gpDesc, &gpDesc);
    return gpDesc;
}

AcRxClass* newAcRxClass(const ACHAR* className, const ACHAR* parentClassName, int dwgVersion,
                        int maintenanceVersion, int proxyFlags,
                        AcRxPseudoConstructor pseudoConstructor, const ACHAR* dxfName,
                        const ACHAR* appName, AppNameChangeFuncPtr) {
    if (className == nullptr || *className == 0) acrx_abort(L"Class without a name");
    if (acrxFindClass(className) != nullptr)
        acrx_abort(L"Class mismatch: %ls is already registered", className);
    auto& r = registry();
    auto* c = new AcRxClass;
    c->m_name = className;
    c->m_parentName = orEmpty(parentClassName);
    c->m_dxfName = orEmpty(dxfName);
    c->m_appName = orEmpty(appName);
    c->m_dwgVersion = dwgVersion;
    c->m_maintenanceVersion = maintenanceVersion;
    c->m_proxyFlags = proxyFlags;
    c->m_factory = pseudoConstructor;
    // Null when no AcRxHostAppScope is open, as for classes registered before any module loads.
    c->m_app = acrxHostCurrentApp();
    // Null also when the parent is not registered yet; acrxBuildClassHierarchy looks it up again
    // by the stored name.
    c->m_parent = c->m_parentName.empty() ? nullptr : acrxFindClass(c->m_parentName.c_str());
    r.dictionary->atPut(c->m_name.c_str(), c);
    r.order.push_back(c);
    return c;
}

void acrxBuildClassHierarchy() {
    auto& order = registry().order;
    for (AcRxClass* c : order)
        c->m_parent = c->m_parentName.empty() ? nullptr : acrxFindClass(c->m_parentName.c_str());
    // Two classes that name each other as parents would make every kind test loop; such a
    // class keeps no parent and the fault is said.
    for (AcRxClass* c : order) {
        int depth = 0;
        const AcRxClass* p = c->m_parent;
        // Ends at a root, back at c, or after 256 steps. If A and B name each other, the walk from
        // A goes B, A and unbinds A; B then reaches a root and keeps A as its parent. The depth
        // limit is for a class that hangs below a cycle without being part of it, since its walk
        // never meets c.
        while (p != nullptr && p != c && depth < kMaxDepth) {
            p = p->myParent();
            ++depth;
        }
        if (p == c || depth >= kMaxDepth) {
            fwprintf(stderr, L"Class %ls is its own ancestor; its parent is unbound.\n",
                     c->m_name.c_str());
            c->m_parent = nullptr;
        }
    }
}

Acad::ErrorStatus deleteAcRxClass(AcRxClass* pClass) {
    if (pClass == nullptr) return Acad::eNullObjectPointer;
    auto& r = registry();
    // The pointer is compared by address before it is used, so one that was already deleted gives
    // eKeyNotFound and is not dereferenced.
    auto it = std::find(r.order.begin(), r.order.end(), pClass);
    if (it == r.order.end()) return Acad::eKeyNotFound;
    r.order.erase(it);
    r.dictionary->remove(pClass->m_name.c_str());
    // Children and cached gpDesc slots are cleared before the delete; otherwise isDerivedFrom and
    // desc() would follow a freed descriptor. Clearing a slot also makes the next desc() look the
    // name up again.
    for (AcRxClass* c : r.order)
        if (c->m_parent == pClass) c->m_parent = nullptr;
    for (AcRxClass** slot : pClass->m_descSlots)
        if (*slot == pClass) *slot = nullptr;
    delete pClass;
    return Acad::eOk;
}

std::vector<AcRxClass*> acrxRegisteredClasses() { return registry().order; }

void acrx_abort(const ACHAR* format, ...) {
    wchar_t text[1024];
    va_list args;
    va_start(args, format);
    // A message that fills the buffer is left without a terminator by this call, so the last
    // element is set by hand; longer text is cut at 1023 characters.
    _vsnwprintf(text, 1023, format, args);
    va_end(args);
    text[1023] = 0;
    fwprintf(stderr, L"\nFATAL ERROR: %ls\n", text);
    fflush(stderr);
    // The command line shows it too: a batch transcript is read from standard output.
    fwprintf(stdout, L"\nFATAL ERROR: %ls\n", text);
    // ExitProcess does not flush the C streams, so both are flushed before it.
    fflush(stdout);
    ExitProcess(3);
}
