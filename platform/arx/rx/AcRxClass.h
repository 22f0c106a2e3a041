// Class descriptors, the class dictionary and class registration.
#pragma once
#include <string>
#include <vector>

#include "AcRxObject.h"

struct AcRxAppRecord;
typedef AcRxObject* (*AcRxPseudoConstructor)();

class AcRxClass : public AcRxObject {
public:
    ACRX_DECLARE_MEMBERS(AcRxClass);

    const ACHAR* name() const { return m_name.c_str(); }
    const ACHAR* dxfName() const { return m_dxfName.empty() ? nullptr : m_dxfName.c_str(); }
    const ACHAR* appName() const { return m_appName.empty() ? nullptr : m_appName.c_str(); }
    const ACHAR* parentName() const { return m_parentName.c_str(); }
    AcRxClass* myParent() const { return m_parent; }
    int proxyFlags() const { return m_proxyFlags; }
    [[nodiscard]] Acad::ErrorStatus getClassVersion(int& dwgVersion, int& maintenanceVersion) const;
    AcRxPseudoConstructor constructor() const { return m_factory; }
    // A new object of this class, or null for a class without a factory.
    AcRxObject* create() const;
    bool isDerivedFrom(const AcRxClass* other) const;
    // The application that was current when the class was registered (null: the host).
    AcRxAppRecord* hostApp() const { return m_app; }

private:
    friend AcRxClass* newAcRxClass(const ACHAR*, const ACHAR*, int, int, int, AcRxPseudoConstructor,
                                   const ACHAR*, const ACHAR*, AppNameChangeFuncPtr);
    friend void acrxBuildClassHierarchy();
    friend Acad::ErrorStatus deleteAcRxClass(AcRxClass*);
    friend void acrxBindDescSlot(AcRxClass*, AcRxClass**);
    AcRxClass() = default;

    std::wstring m_name;
    std::wstring m_parentName;
    std::wstring m_dxfName;
    std::wstring m_appName;
    int m_dwgVersion = 0;
    int m_maintenanceVersion = 0;
    int m_proxyFlags = 0;
    AcRxPseudoConstructor m_factory = nullptr;
    AcRxClass* m_parent = nullptr;
    AcRxAppRecord* m_app = nullptr;
    std::vector<AcRxClass**> m_descSlots;
};

// Registers a class in the class dictionary. A name that the dictionary already holds stops
// the process ("Class mismatch"), as the editor does: two descriptors for one name would make
// every lookup by name ambiguous. Several classes may share one DXF name.
AcRxClass* newAcRxClass(const ACHAR* className, const ACHAR* parentClassName, int dwgVersion = 0,
                        int maintenanceVersion = 0, int proxyFlags = 0,
                        AcRxPseudoConstructor pseudoConstructor = nullptr,
                        const ACHAR* dxfName = nullptr, const ACHAR* appName = nullptr,
                        AppNameChangeFuncPtr func = nullptr);
// Binds every class to its parent by name; classes may have been registered in any order.
void acrxBuildClassHierarchy();
// Removes a class from the dictionary and frees its descriptor; its children lose their parent
// until the hierarchy is built again.
[[nodiscard]] Acad::ErrorStatus deleteAcRxClass(AcRxClass* pClass);
// Every registered class, in registration order.
std::vector<AcRxClass*> acrxRegisteredClasses();
// Prints the message and ends the process, as the editor's fatal error does.
[[noreturn]] void acrx_abort(const ACHAR* format, ...);
