// CObject with run-time class records, and the exception classes thrown as pointers, as MFC does.
#pragma once
#include "AfxTypes.h"

class CObject;

struct CRuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;
    const CRuntimeClass* m_pBaseClass;
    CObject* (*m_pfnCreateObject)();
    CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
    bool IsDerivedFrom(const CRuntimeClass* base) const;
};

#define RUNTIME_CLASS(c) (&c::class##c)

#define DECLARE_DYNAMIC(c)               \
public:                                  \
    static const CRuntimeClass class##c; \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(c) \
    DECLARE_DYNAMIC(c)       \
    static CObject* CreateObject();

#define IMPLEMENT_RUNTIMECLASS_(c, base, create)                                             \
    const CRuntimeClass c::class##c = {#c, static_cast<int>(sizeof(c)), RUNTIME_CLASS(base), \
                                       create};                                              \
    const CRuntimeClass* c::GetRuntimeClass() const { return RUNTIME_CLASS(c); }

#define IMPLEMENT_DYNAMIC(c, base) IMPLEMENT_RUNTIMECLASS_(c, base, nullptr)
#define IMPLEMENT_DYNCREATE(c, base)             \
    CObject* c::CreateObject() { return new c; } \
    IMPLEMENT_RUNTIMECLASS_(c, base, &c::CreateObject)

#define DYNAMIC_DOWNCAST(c, p) \
    ((p) && (p)->IsKindOf(RUNTIME_CLASS(c)) ? static_cast<c*>(p) : nullptr)

class CObject {
public:
    static const CRuntimeClass classCObject;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject() = default;
    bool IsKindOf(const CRuntimeClass* c) const { return GetRuntimeClass()->IsDerivedFrom(c); }

protected:
    CObject() = default;
};

// Exceptions are thrown as `new` pointers and end with Delete(), so that the usual
// `catch (CException* e) { ...; e->Delete(); }` works.
class CException : public CObject {
    DECLARE_DYNAMIC(CException)
public:
    explicit CException(bool autoDelete = true) : m_bAutoDelete(autoDelete) {}
    // Copies at most maxChars - 1 characters and a terminating zero; false when there is no text.
    virtual BOOL GetErrorMessage(LPWSTR buffer, UINT maxChars, PUINT helpContext = nullptr) const;
    virtual int ReportError(UINT type = MB_OK, UINT messageId = 0) const;
    void Delete();

protected:
    bool m_bAutoDelete;
};

class CMemoryException : public CException {
    DECLARE_DYNAMIC(CMemoryException)
public:
    CMemoryException() : CException(false) {}
    BOOL GetErrorMessage(LPWSTR buffer, UINT maxChars, PUINT helpContext = nullptr) const override;
};

// Thrown by a failed dialog data exchange after the user was told why.
class CUserException : public CException {
    DECLARE_DYNAMIC(CUserException)
public:
    CUserException() = default;
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowUserException();

#define TRY try
#define CATCH(c, e) catch (c * e)
#define AND_CATCH(c, e) catch (c * e)
#define CATCH_ALL(e) catch (CException * e)
#define AND_CATCH_ALL(e) catch (CException * e)
#define END_CATCH
#define END_CATCH_ALL
#define THROW(e) throw e
#define THROW_LAST() throw
