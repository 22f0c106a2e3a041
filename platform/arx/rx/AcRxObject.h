// The root of every runtime class: class descriptor lookup, kind tests and checked casts.
#pragma once
#include "AcadErrorStatus.h"
#include "AdeskTypes.h"

class AcRxClass;
// Called when a class's application name changes on save; kept for the SDK's signatures.
typedef void (*AppNameChangeFuncPtr)(const AcRxClass* classObj, ACHAR*& newAppName, int saveVer);

class AcRxObject {
public:
    virtual ~AcRxObject();

    static AcRxClass* desc();
    static AcRxObject* cast(const AcRxObject* inPtr) { return const_cast<AcRxObject*>(inPtr); }
    virtual AcRxClass* isA() const;

    bool isKindOf(const AcRxClass* aClass) const;
    AcRxObject* x(const AcRxClass* protocolClass) const;
    AcRxObject* queryX(const AcRxClass* protocolClass) const;

    virtual AcRxObject* clone() const;
    [[nodiscard]] virtual Acad::ErrorStatus copyFrom(const AcRxObject* other);
    virtual bool isEqualTo(const AcRxObject* other) const;

    static void rxInit();

protected:
    AcRxObject() = default;
};

// The declaration and definition macros a class uses to join the runtime class system.
// rxInit registers the class once: when the dictionary already holds the name for this class's
// own descriptor it does nothing, for another descriptor it stops the process ("Class
// mismatch"). desc() looks the class up by name once and keeps it in gpDesc; deleting the
// class clears gpDesc again.
#define ACRX_DECLARE_MEMBERS(CLASS_NAME)                                             \
private:                                                                             \
    static AcRxClass* gpDesc;                                                        \
                                                                                     \
public:                                                                              \
    static AcRxClass* desc();                                                        \
    static CLASS_NAME* cast(const AcRxObject* inPtr) {                               \
        return (inPtr == nullptr || !inPtr->isKindOf(CLASS_NAME::desc()))            \
                   ? nullptr                                                         \
                   : const_cast<CLASS_NAME*>(static_cast<const CLASS_NAME*>(inPtr)); \
    }                                                                                \
    AcRxClass* isA() const override;                                                 \
    static void rxInit();                                                            \
    static void rxInit(AppNameChangeFuncPtr func)

#define ACRX_DEFINE_MEMBERS_COMMON_(CLASS_NAME)                       \
    AcRxClass* CLASS_NAME::gpDesc = nullptr;                          \
    AcRxClass* CLASS_NAME::desc() {                                   \
        if (gpDesc == nullptr) {                                      \
            gpDesc = acrxFindClass(L"" #CLASS_NAME);                  \
            acrxBindDescSlot(gpDesc, &gpDesc);                        \
        }                                                             \
        return gpDesc;                                                \
    }                                                                 \
    AcRxClass* CLASS_NAME::isA() const { return CLASS_NAME::desc(); } \
    void CLASS_NAME::rxInit() { rxInit(static_cast<AppNameChangeFuncPtr>(nullptr)); }

#define ACRX_DEFINE_RXINIT_(CLASS_NAME, PARENT_TEXT, DWG_VERSION, MAINTENANCE_VERSION,       \
                            PROXY_FLAGS, FACTORY, DXF_TEXT, APP_TEXT)                        \
    void CLASS_NAME::rxInit(AppNameChangeFuncPtr func) {                                     \
        acrxRegisterClassOnce(gpDesc, L"" #CLASS_NAME, PARENT_TEXT, DWG_VERSION,             \
                              MAINTENANCE_VERSION, PROXY_FLAGS, FACTORY, DXF_TEXT, APP_TEXT, \
                              func);                                                         \
    }

// DXF_NAME and APP are written as plain tokens and made into text, as the SDK's macro does.
#define ACRX_DXF_DEFINE_MEMBERS(CLASS_NAME, PARENT_CLASS, DWG_VERSION, MAINTENANCE_VERSION,  \
                                PROXY_FLAGS, DXF_NAME, APP)                                  \
    ACRX_DXF_DEFINE_MEMBERS_TEXT(CLASS_NAME, PARENT_CLASS, DWG_VERSION, MAINTENANCE_VERSION, \
                                 PROXY_FLAGS, L"" #DXF_NAME, L"" #APP)

#define ACRX_DXF_DEFINE_MEMBERS_TEXT(CLASS_NAME, PARENT_CLASS, DWG_VERSION, MAINTENANCE_VERSION, \
                                     PROXY_FLAGS, DXF_TEXT, APP_TEXT)                            \
    static AcRxObject* make##CLASS_NAME() { return new CLASS_NAME(); }                           \
    ACRX_DEFINE_MEMBERS_COMMON_(CLASS_NAME)                                                      \
    ACRX_DEFINE_RXINIT_(CLASS_NAME, L"" #PARENT_CLASS, DWG_VERSION, MAINTENANCE_VERSION,         \
                        PROXY_FLAGS, &make##CLASS_NAME, DXF_TEXT, APP_TEXT)

#define ACRX_CONS_DEFINE_MEMBERS(CLASS_NAME, PARENT_CLASS, VERNO)                               \
    static AcRxObject* make##CLASS_NAME() { return new CLASS_NAME(); }                          \
    ACRX_DEFINE_MEMBERS_COMMON_(CLASS_NAME)                                                     \
    ACRX_DEFINE_RXINIT_(CLASS_NAME, L"" #PARENT_CLASS, VERNO, 0, 0, &make##CLASS_NAME, nullptr, \
                        nullptr)

#define ACRX_NO_CONS_DEFINE_MEMBERS(CLASS_NAME, PARENT_CLASS) \
    ACRX_DEFINE_MEMBERS_COMMON_(CLASS_NAME)                   \
    ACRX_DEFINE_RXINIT_(CLASS_NAME, L"" #PARENT_CLASS, 0, 0, 0, nullptr, nullptr, nullptr)

#define ACRX_X_CALL(CLASS_NAME, PROTOCOL_CLASS) \
    PROTOCOL_CLASS::cast(CLASS_NAME->x(PROTOCOL_CLASS::desc()))

AcRxClass* acrxFindClass(const ACHAR* className);
// Remembers where a class caches its descriptor, so that deleting the class clears the cache.
void acrxBindDescSlot(AcRxClass* pClass, AcRxClass** slot);
// The registration that every rxInit makes (see the macros above).
AcRxClass* acrxRegisterClassOnce(AcRxClass*& gpDesc, const ACHAR* className,
                                 const ACHAR* parentClassName, int dwgVersion,
                                 int maintenanceVersion, int proxyFlags,
                                 AcRxObject* (*pseudoConstructor)(), const ACHAR* dxfName,
                                 const ACHAR* appName, AppNameChangeFuncPtr func);
