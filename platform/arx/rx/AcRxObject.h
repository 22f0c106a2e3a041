// The root of every runtime class: class descriptor lookup, kind tests and checked casts.
#pragma once
#include "AcadErrorStatus.h"
#include "AdeskTypes.h"

class AcRxClass;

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
    virtual Acad::ErrorStatus copyFrom(const AcRxObject* other);
    virtual bool isEqualTo(const AcRxObject* other) const;

    static void rxInit();

protected:
    AcRxObject() = default;
};

// The declaration and definition macros a class uses to join the runtime class system.
#define ACRX_DECLARE_MEMBERS(CLASS_NAME)                                             \
private:                                                                            \
    static AcRxClass* gpDesc;                                                       \
                                                                                    \
public:                                                                             \
    static AcRxClass* desc();                                                       \
    static CLASS_NAME* cast(const AcRxObject* inPtr)                                \
    {                                                                               \
        return (inPtr == nullptr || !inPtr->isKindOf(CLASS_NAME::desc()))           \
                   ? nullptr                                                        \
                   : const_cast<CLASS_NAME*>(static_cast<const CLASS_NAME*>(inPtr)); \
    }                                                                               \
    AcRxClass* isA() const override;                                                \
    static void rxInit();                                                           \
    static void rxInit(void (*)(const AcRxClass*, ACHAR*&, int))

#define ACRX_DEFINE_MEMBERS_COMMON_(CLASS_NAME)                                  \
    AcRxClass* CLASS_NAME::gpDesc = nullptr;                                     \
    AcRxClass* CLASS_NAME::desc()                                                \
    {                                                                            \
        if (gpDesc == nullptr) gpDesc = acrxFindClass(L"" #CLASS_NAME);          \
        return gpDesc;                                                           \
    }                                                                            \
    AcRxClass* CLASS_NAME::isA() const { return CLASS_NAME::desc(); }            \
    void CLASS_NAME::rxInit(void (*)(const AcRxClass*, ACHAR*&, int)) { rxInit(); }

#define ACRX_DXF_DEFINE_MEMBERS(CLASS_NAME, PARENT_CLASS, DWG_VERSION, MAINTENANCE_VERSION, \
                                PROXY_FLAGS, DXF_NAME, APP)                                 \
    static AcRxObject* make##CLASS_NAME() { return new CLASS_NAME(); }                       \
    ACRX_DEFINE_MEMBERS_COMMON_(CLASS_NAME)                                                  \
    void CLASS_NAME::rxInit()                                                                \
    {                                                                                        \
        gpDesc = newAcRxClass(L"" #CLASS_NAME, L"" #PARENT_CLASS, DWG_VERSION,               \
                              MAINTENANCE_VERSION, PROXY_FLAGS, &make##CLASS_NAME,           \
                              L"" #DXF_NAME, L"" #APP);                                      \
        acrxBindDescSlot(gpDesc, &gpDesc);                                                   \
    }

#define ACRX_DXF_DEFINE_MEMBERS_TEXT(CLASS_NAME, PARENT_CLASS, DWG_VERSION,                 \
                                     MAINTENANCE_VERSION, PROXY_FLAGS, DXF_TEXT, APP_TEXT) \
    static AcRxObject* make##CLASS_NAME() { return new CLASS_NAME(); }                      \
    ACRX_DEFINE_MEMBERS_COMMON_(CLASS_NAME)                                                 \
    void CLASS_NAME::rxInit()                                                               \
    {                                                                                       \
        gpDesc = newAcRxClass(L"" #CLASS_NAME, L"" #PARENT_CLASS, DWG_VERSION,              \
                              MAINTENANCE_VERSION, PROXY_FLAGS, &make##CLASS_NAME,          \
                              DXF_TEXT, APP_TEXT);                                          \
        acrxBindDescSlot(gpDesc, &gpDesc);                                                  \
    }

#define ACRX_CONS_DEFINE_MEMBERS(CLASS_NAME, PARENT_CLASS, VERNO)                         \
    static AcRxObject* make##CLASS_NAME() { return new CLASS_NAME(); }                     \
    ACRX_DEFINE_MEMBERS_COMMON_(CLASS_NAME)                                                \
    void CLASS_NAME::rxInit()                                                              \
    {                                                                                      \
        gpDesc = newAcRxClass(L"" #CLASS_NAME, L"" #PARENT_CLASS, VERNO, 0, 0,             \
                              &make##CLASS_NAME, nullptr, nullptr);                        \
        acrxBindDescSlot(gpDesc, &gpDesc);                                                 \
    }

#define ACRX_NO_CONS_DEFINE_MEMBERS(CLASS_NAME, PARENT_CLASS)                              \
    ACRX_DEFINE_MEMBERS_COMMON_(CLASS_NAME)                                                \
    void CLASS_NAME::rxInit()                                                              \
    {                                                                                      \
        gpDesc = newAcRxClass(L"" #CLASS_NAME, L"" #PARENT_CLASS, 0, 0, 0, nullptr,        \
                              nullptr, nullptr);                                           \
        acrxBindDescSlot(gpDesc, &gpDesc);                                                 \
    }

#define ACRX_X_CALL(CLASS_NAME, PROTOCOL_CLASS) \
    PROTOCOL_CLASS::cast(CLASS_NAME->x(PROTOCOL_CLASS::desc()))

AcRxClass* acrxFindClass(const ACHAR* className);
// Remembers where a class caches its descriptor, so that deleting the class clears the cache.
void acrxBindDescSlot(AcRxClass* pClass, AcRxClass** slot);
