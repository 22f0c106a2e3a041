// The editor's document manager (one document per drawing the host has opened), the
// queue of command text for after the current command, and small editor services: palette
// colours and the names of error statuses.
#pragma once
#include <string>

#include "AcRxObject.h"
#include "AcadErrorStatus.h"

class AcDbDatabase;

namespace AcAp {
enum DocLockMode {
    kNone = 0x00,
    kAutoWrite = 0x01,
    kNotLocked = 0x02,
    kWrite = 0x04,
    kProtectedAutoWrite = 0x14,
    kRead = 0x20,
    kXWrite = 0x40,
};
}  // namespace AcAp

class AcApDocument : public AcRxObject {
public:
    ACRX_DECLARE_MEMBERS(AcApDocument);
    ~AcApDocument() override;
    AcDbDatabase* database() const { return m_db; }
    const ACHAR* fileName() const { return m_name.c_str(); }
    const ACHAR* docTitle() const;
    AcAp::DocLockMode lockMode(bool bIncludeMyLocks = false) const;
    bool isQuiescent() const;

private:
    friend class AcApDocManager;
    friend struct AcApDocAccess;
    AcApDocument(AcDbDatabase* db, const std::wstring& name);
    AcDbDatabase* m_db;
    std::wstring m_name;
    std::wstring m_title;
    int m_locks = 0;
};

class AcApDocumentIterator {
public:
    ~AcApDocumentIterator();
    bool done() const;
    void step();
    AcApDocument* document() const;

private:
    friend class AcApDocManager;
    AcApDocumentIterator() = default;
    size_t m_index = 0;
};

class AcApDocManager : public AcRxObject {
public:
    ACRX_DECLARE_MEMBERS(AcApDocManager);
    ~AcApDocManager() override;
    // The document of the working drawing (null when the host has none).
    AcApDocument* curDocument() const;
    AcApDocument* mdiActiveDocument() const { return curDocument(); }
    AcApDocument* document(const AcDbDatabase* db) const;
    int documentCount() const;
    AcApDocumentIterator* newAcApDocumentIterator();
    [[nodiscard]] Acad::ErrorStatus setCurDocument(AcApDocument* doc,
                                                   AcAp::DocLockMode lock = AcAp::kNone,
                                                   bool activate = false);
    [[nodiscard]] Acad::ErrorStatus activateDocument(AcApDocument* doc, bool bPassScript = false);
    // Counted; eNotApplicable for a document this manager does not hold.
    [[nodiscard]] Acad::ErrorStatus lockDocument(AcApDocument* doc,
                                                 AcAp::DocLockMode mode = AcAp::kWrite,
                                                 const ACHAR* globalCmdName = nullptr,
                                                 const ACHAR* localCmdName = nullptr,
                                                 bool prompt = true);
    [[nodiscard]] Acad::ErrorStatus unlockDocument(AcApDocument* doc);
    // The text runs as typed at the next "Command:" prompt, after the current command ends:
    // commands and their answers, a space or a line end as Enter. Only the current document
    // runs commands in this host (eInvalidInput for another document or a null text).
    [[nodiscard]] Acad::ErrorStatus sendStringToExecute(AcApDocument* doc, const ACHAR* pszExecute,
                                                        bool bActivate = true,
                                                        bool bWrapUpInactiveDoc = false,
                                                        bool bEchoString = true);
};

AcApDocManager* acDocManagerPtr();
#define acDocManager acDocManagerPtr()
inline AcApDocument* curDoc() { return acDocManager->curDocument(); }

// The palette's colour of an index as a Windows COLORREF (GetRValue... read it); black
// outside 0..255.
unsigned long acedGetRGB(int color);
// The status's name ("eOk", "eInvalidInput"...); "Unknown error status N" for another number.
const ACHAR* acadErrorStatusText(Acad::ErrorStatus es);
