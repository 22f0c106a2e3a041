// Documents over the host's drawings, text sent to the command line, palette colours and
// error status names.
#include "AcApDocManager.h"

#include <windows.h>

#include <map>
#include <memory>
#include <vector>

#include "AcCmEntityColor.h"
#include "AcDbAnnotationScale.h"
#include "AcDbDatabase.h"
#include "AcEdCommandLine.h"
#include "AcEdHost.h"
#include "AcEdInput.h"
#include "AcRxClass.h"

// Keeps one document object per drawing database and lets modules look documents up, lock them,
// switch between them and send them command text. The list behind docs() is the shared state: the
// manager, the iterator and the acedHost functions at the end all work on it, while the current
// document is not stored but derived from the host's working database. Sent text is quoted into an
// arxhost-send expression and queued; when that expression runs, its words are pushed as input for
// the prompts that follow. Two lookups, for palette colours and status names, stand apart from
// this.
ACRX_NO_CONS_DEFINE_MEMBERS(AcApDocument, AcRxObject)
ACRX_NO_CONS_DEFINE_MEMBERS(AcApDocManager, AcRxObject)

struct AcApDocAccess {
    // The constructor of AcApDocument is private, so this friend is the way in for code that is
    // not a member of the manager, such as acedHostActivateDocument.
    static AcApDocument* make(AcDbDatabase* db, const std::wstring& name) {
        return new AcApDocument(db, name);
    }
};

namespace {

// The list is made on first use and never deleted, so it can be used during static initialisation
// and no document is destroyed at process exit. Holding unique_ptr keeps each document at a fixed
// address when the vector grows, so a pointer handed out stays good until its drawing is closed.
std::vector<std::unique_ptr<AcApDocument>>& docs() {
    static auto* d = new std::vector<std::unique_ptr<AcApDocument>>;
    return *d;
}

// Searched from the top by acadErrorStatusText. A status without a row here is reported by number
// instead of by name.
const struct {
    Acad::ErrorStatus status;
    const ACHAR* name;
} kStatusNames[] = {
    {Acad::eOk, L"eOk"},
    {Acad::eNotImplementedYet, L"eNotImplementedYet"},
    {Acad::eNotApplicable, L"eNotApplicable"},
    {Acad::eInvalidInput, L"eInvalidInput"},
    {Acad::eAmbiguousInput, L"eAmbiguousInput"},
    {Acad::eAmbiguousOutput, L"eAmbiguousOutput"},
    {Acad::eOutOfMemory, L"eOutOfMemory"},
    {Acad::eBufferTooSmall, L"eBufferTooSmall"},
    {Acad::eInvalidOpenState, L"eInvalidOpenState"},
    {Acad::eEntityInInactiveLayout, L"eEntityInInactiveLayout"},
    {Acad::eHandleExists, L"eHandleExists"},
    {Acad::eNullHandle, L"eNullHandle"},
    {Acad::eBrokenHandle, L"eBrokenHandle"},
    {Acad::eUnknownHandle, L"eUnknownHandle"},
    {Acad::eHandleInUse, L"eHandleInUse"},
    {Acad::eNullObjectPointer, L"eNullObjectPointer"},
    {Acad::eNullObjectId, L"eNullObjectId"},
    {Acad::eNullBlockName, L"eNullBlockName"},
    {Acad::eContainerNotEmpty, L"eContainerNotEmpty"},
    {Acad::eNullEntityPointer, L"eNullEntityPointer"},
    {Acad::eIllegalEntityType, L"eIllegalEntityType"},
    {Acad::eKeyNotFound, L"eKeyNotFound"},
    {Acad::eDuplicateKey, L"eDuplicateKey"},
    {Acad::eInvalidIndex, L"eInvalidIndex"},
    {Acad::eDuplicateIndex, L"eDuplicateIndex"},
    {Acad::eAlreadyInDb, L"eAlreadyInDb"},
    {Acad::eOutOfDisk, L"eOutOfDisk"},
    {Acad::eDeletedEntry, L"eDeletedEntry"},
    {Acad::eNegativeValueNotAllowed, L"eNegativeValueNotAllowed"},
    {Acad::eInvalidExtents, L"eInvalidExtents"},
    {Acad::eInvalidAdsName, L"eInvalidAdsName"},
    {Acad::eInvalidSymbolTableName, L"eInvalidSymbolTableName"},
    {Acad::eInvalidKey, L"eInvalidKey"},
    {Acad::eWrongObjectType, L"eWrongObjectType"},
    {Acad::eWrongDatabase, L"eWrongDatabase"},
    {Acad::eObjectToBeDeleted, L"eObjectToBeDeleted"},
    {Acad::eInvalidDwgVersion, L"eInvalidDwgVersion"},
    {Acad::eAnonymousEntry, L"eAnonymousEntry"},
    {Acad::eIllegalReplacement, L"eIllegalReplacement"},
    {Acad::eEndOfObject, L"eEndOfObject"},
    {Acad::eEndOfFile, L"eEndOfFile"},
    {Acad::eIsReading, L"eIsReading"},
    {Acad::eIsWriting, L"eIsWriting"},
    {Acad::eNotOpenForRead, L"eNotOpenForRead"},
    {Acad::eNotOpenForWrite, L"eNotOpenForWrite"},
    {Acad::eNotThatKindOfClass, L"eNotThatKindOfClass"},
    {Acad::eInvalidBlockName, L"eInvalidBlockName"},
    {Acad::eMissingDxfField, L"eMissingDxfField"},
    {Acad::eDuplicateDxfField, L"eDuplicateDxfField"},
    {Acad::eInvalidDxfCode, L"eInvalidDxfCode"},
    {Acad::eInvalidResBuf, L"eInvalidResBuf"},
    {Acad::eBadDxfSequence, L"eBadDxfSequence"},
    {Acad::eFilerError, L"eFilerError"},
    {Acad::eVertexAfterFace, L"eVertexAfterFace"},
    {Acad::eInvalidFaceVertexIndex, L"eInvalidFaceVertexIndex"},
    {Acad::eInvalidMeshVertexIndex, L"eInvalidMeshVertexIndex"},
    {Acad::eOtherObjectsBusy, L"eOtherObjectsBusy"},
    {Acad::eMustFirstAddBlockToDb, L"eMustFirstAddBlockToDb"},
    {Acad::eCannotNestBlockDefs, L"eCannotNestBlockDefs"},
    {Acad::eDwgRecoveredOK, L"eDwgRecoveredOK"},
    {Acad::eDwgNotRecoverable, L"eDwgNotRecoverable"},
    {Acad::eDxfPartiallyRead, L"eDxfPartiallyRead"},
    {Acad::eDxfReadAborted, L"eDxfReadAborted"},
    {Acad::eDxbPartiallyRead, L"eDxbPartiallyRead"},
    {Acad::eDwgCRCDoesNotMatch, L"eDwgCRCDoesNotMatch"},
    {Acad::eDwgSentinelDoesNotMatch, L"eDwgSentinelDoesNotMatch"},
    {Acad::eDwgObjectImproperlyRead, L"eDwgObjectImproperlyRead"},
    {Acad::eNoInputFiler, L"eNoInputFiler"},
    {Acad::eDwgNeedsAFullSave, L"eDwgNeedsAFullSave"},
    {Acad::eDxbReadAborted, L"eDxbReadAborted"},
    {Acad::eFileLockedByACAD, L"eFileLockedByACAD"},
    {Acad::eFileAccessErr, L"eFileAccessErr"},
    {Acad::eFileSystemErr, L"eFileSystemErr"},
    {Acad::eFileInternalErr, L"eFileInternalErr"},
    {Acad::eFileTooManyOpen, L"eFileTooManyOpen"},
    {Acad::eFileNotFound, L"eFileNotFound"},
    {Acad::eDwkLockFileFound, L"eDwkLockFileFound"},
    {Acad::eWasErased, L"eWasErased"},
    {Acad::ePermanentlyErased, L"ePermanentlyErased"},
    {Acad::eWasOpenForRead, L"eWasOpenForRead"},
    {Acad::eWasOpenForWrite, L"eWasOpenForWrite"},
    {Acad::eWasOpenForUndo, L"eWasOpenForUndo"},
    {Acad::eWasNotifying, L"eWasNotifying"},
    {Acad::eWasOpenForNotify, L"eWasOpenForNotify"},
    {Acad::eOnLockedLayer, L"eOnLockedLayer"},
    {Acad::eMustOpenThruOwner, L"eMustOpenThruOwner"},
    {Acad::eSubentitiesStillOpen, L"eSubentitiesStillOpen"},
    {Acad::eAtMaxReaders, L"eAtMaxReaders"},
    {Acad::eIsWriteProtected, L"eIsWriteProtected"},
    {Acad::eIsXRefObject, L"eIsXRefObject"},
    {Acad::eNotAnEntity, L"eNotAnEntity"},
    {Acad::eHadMultipleReaders, L"eHadMultipleReaders"},
    {Acad::eDuplicateRecordName, L"eDuplicateRecordName"},
    {Acad::eXRefDependent, L"eXRefDependent"},
    {Acad::eSelfReference, L"eSelfReference"},
    {Acad::eMissingXRefBlock, L"eMissingXRefBlock"},
    {Acad::eWasNotErased, L"eWasNotErased"},
    {Acad::eWasNotOpenForWrite, L"eWasNotOpenForWrite"},
    {Acad::eInvalidContext, L"eInvalidContext"},
    {Acad::eNotInDatabase, L"eNotInDatabase"},
    {Acad::eNoDatabase, L"eNoDatabase"},
    {Acad::eLockViolation, L"eLockViolation"},
    {Acad::eInvalidLayer, L"eInvalidLayer"},
    {Acad::eNotInBlock, L"eNotInBlock"},
    {Acad::eWasOpenForClose, L"eWasOpenForClose"},
    {Acad::eDegenerateGeometry, L"eDegenerateGeometry"},
    {Acad::eNotInitializedYet, L"eNotInitializedYet"},
    {Acad::eRegappIdNotFound, L"eRegappIdNotFound"},
    {Acad::eAlreadyErased, L"eAlreadyErased"},
    {Acad::eInvalidFileExtension, L"eInvalidFileExtension"},
    {Acad::eMakeMeProxy, L"eMakeMeProxy"},
    {Acad::eUnknownClass, L"eUnknownClass"},
    {Acad::eNotAvailable, L"eNotAvailable"},
    {Acad::eInetBase, L"eInetBase"},
};

// Runs text that a module sent: its words become the answers that the next prompts read.
struct SendExpression {
    // Runs during static initialisation, through the sendExpression object below, so the classes
    // and the expression are registered without an explicit call.
    SendExpression() {
        AcApDocument::rxInit();
        AcApDocManager::rxInit();
        acedHostRegisterExpression(L"arxhost-send", [](const std::vector<std::wstring>& args,
                                                       std::wstring&, std::wstring&) {
            // Exactly one argument is accepted: sendStringToExecute quotes the whole text into a
            // single string.
            if (args.size() != 1) return false;
            AcEdScriptInput text(args[0]);
            std::vector<std::wstring> words;
            for (;;) {
                // Word mode splits the text as it would be split at a command prompt. The first
                // token that is not text, such as the end of the input, stops the loop.
                const AcEdInputToken tok = text.next(AcEdInputMode::kWord);
                if (tok.kind != AcEdInputToken::kText) break;
                words.push_back(tok.text);
            }
            // The words are pushed in one go after the whole text has been split. The command loop
            // then reads the first at its prompt, and the command it starts can read the following
            // ones as answers.
            acedHostPushInput(words);
            return true;
        });
    }
} sendExpression;

// Writes text as a string literal for the expression reader. Quotes and backslashes get a
// backslash in front, so C:\a becomes "C:\\a"; without that a quote in the text would end the
// literal early.
std::wstring quoted(const std::wstring& text) {
    std::wstring s = L"\"";
    for (wchar_t c : text) {
        if (c == L'"' || c == L'\\') s += L'\\';
        // A line end is written as a backslash and the letter n, which keeps the expression on one
        // line. The continue skips the append below, which would add the raw line end as well.
        if (c == L'\n') {
            s += L"\\n";
            continue;
        }
        s += c;
    }
    return s + L"\"";
}

}  // namespace

AcApDocument::AcApDocument(AcDbDatabase* db, const std::wstring& name) : m_db(db), m_name(name) {
    // Both kinds of separator count, and the last one wins: C:\work\plan.dwg gives the title
    // plan.dwg. A name without a separator is its own title.
    const size_t slash = name.find_last_of(L"\\/");
    m_title = slash == std::wstring::npos ? name : name.substr(slash + 1);
}
AcApDocument::~AcApDocument() = default;
const ACHAR* AcApDocument::docTitle() const { return m_title.c_str(); }
// Reports kWrite while at least one lock is held, whatever mode the lock was asked for, because
// only the count is kept.
AcAp::DocLockMode AcApDocument::lockMode(bool) const {
    return m_locks > 0 ? AcAp::kWrite : AcAp::kNotLocked;
}
// The count of running commands belongs to the whole command line, so the answer is the same for
// every document.
bool AcApDocument::isQuiescent() const { return !acedHostCommandActive(); }

AcApDocumentIterator::~AcApDocumentIterator() = default;
// The iterator holds an index into the live list, not a snapshot. Closing a document during a walk
// moves the later ones down by one, so a step after that can pass over one of them.
bool AcApDocumentIterator::done() const { return m_index >= docs().size(); }
void AcApDocumentIterator::step() { ++m_index; }
AcApDocument* AcApDocumentIterator::document() const {
    return done() ? nullptr : docs()[m_index].get();
}

AcApDocManager::~AcApDocManager() = default;

// May add to the list although it is const: a working drawing without a document gets one here, so
// documentCount can grow after this call.
AcApDocument* AcApDocManager::curDocument() const {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (db == nullptr) return nullptr;
    if (AcApDocument* d = document(db)) return d;
    // A drawing that the host made working without telling the manager.
    const ACHAR* file = nullptr;
    // A database that has no file name yet, or fails to give one, is listed as Drawing1.dwg.
    std::wstring name =
        db->getFilename(file) == Acad::eOk && file && *file ? file : L"Drawing1.dwg";
    docs().emplace_back(AcApDocAccess::make(db, name));
    return docs().back().get();
}

// Documents are matched by database address. Both places that create one refuse a null database
// first, so a null db finds nothing.
AcApDocument* AcApDocManager::document(const AcDbDatabase* db) const {
    for (auto& d : docs())
        if (d->database() == db) return d.get();
    return nullptr;
}

int AcApDocManager::documentCount() const { return static_cast<int>(docs().size()); }
// The iterator is created with new and not kept here, so the caller must delete it.
AcApDocumentIterator* AcApDocManager::newAcApDocumentIterator() { return new AcApDocumentIterator; }

Acad::ErrorStatus AcApDocManager::setCurDocument(AcApDocument* doc, AcAp::DocLockMode, bool) {
    // Looking the document up by its own database and comparing addresses proves that this manager
    // holds it. The pointer is read to do so, and must therefore still point to a live object.
    if (doc == nullptr || document(doc->database()) != doc) return Acad::eInvalidInput;
    acedHostActivateDocument(doc->database(), doc->fileName());
    return Acad::eOk;
}

Acad::ErrorStatus AcApDocManager::activateDocument(AcApDocument* doc, bool) {
    return setCurDocument(doc);
}

Acad::ErrorStatus AcApDocManager::lockDocument(AcApDocument* doc, AcAp::DocLockMode, const ACHAR*,
                                               const ACHAR*, bool) {
    // Locks nest: after two calls, the document reports kWrite until unlockDocument has been
    // called twice.
    if (doc == nullptr || document(doc->database()) != doc) return Acad::eNotApplicable;
    ++doc->m_locks;
    return Acad::eOk;
}

Acad::ErrorStatus AcApDocManager::unlockDocument(AcApDocument* doc) {
    // The test for zero keeps the count from going negative, which would make a later lock look
    // like no lock.
    if (doc == nullptr || document(doc->database()) != doc || doc->m_locks == 0)
        return Acad::eNotApplicable;
    --doc->m_locks;
    return Acad::eOk;
}

Acad::ErrorStatus AcApDocManager::sendStringToExecute(AcApDocument* doc, const ACHAR* text, bool,
                                                      bool, bool) {
    // The null tests come first because curDocument can create a document as a side effect.
    if (text == nullptr || doc == nullptr || doc != curDocument()) return Acad::eInvalidInput;
    // Nothing runs here. The command loop works through the queue before it shows its next prompt,
    // so the running command finishes first.
    acedHostQueueExpression(L"(arxhost-send " + quoted(text) + L")");
    return Acad::eOk;
}

// One manager serves the whole process. It is created on the first call and never deleted, and it
// has no state of its own, since the documents live in docs().
AcApDocManager* acDocManagerPtr() {
    static AcApDocManager* manager = new AcApDocManager;
    return manager;
}

unsigned long acedGetRGB(int color) {
    // The range is tested before the cast to eight bits, which would otherwise turn 256 into index
    // 0.
    if (color < 0 || color > 255) return 0;
    const Adesk::UInt32 rgb = AcCmEntityColor::lookUpRGB(static_cast<Adesk::UInt8>(color));
    // The looked-up value has red in its high byte and a COLORREF has it in the low byte, so the
    // channels are taken apart and repacked: 0xFF8000 becomes 0x000080FF.
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

const ACHAR* acadErrorStatusText(Acad::ErrorStatus es) {
    for (const auto& s : kStatusNames)
        if (s.status == es) return s.name;
    // The buffer is reused, so the text for an unknown number lasts only until the next unknown
    // number on the same thread; names from the table stay valid. The prefix takes 21 characters
    // and a 32-bit number at most 11, so 48 leaves room for the terminator.
    static thread_local wchar_t unknown[48];
    swprintf(unknown, 48, L"Unknown error status %d", static_cast<int>(es));
    return unknown;
}

// Finds or creates the document of db, then makes that drawing the working one. The name is used
// only for a new document; one already listed keeps the name it has.
AcApDocument* acedHostActivateDocument(AcDbDatabase* db, const std::wstring& name) {
    if (db == nullptr) return nullptr;
    AcApDocument* doc = acDocManager->document(db);
    if (doc == nullptr) {
        // The document is listed before the drawing becomes working, so that a call to curDocument
        // from then on finds it and does not add a second one for the same database.
        docs().emplace_back(AcApDocAccess::make(db, name));
        doc = docs().back().get();
    }
    acdbHostApplicationServices()->setWorkingDatabase(db);
    // cannoscale hands over an object that the caller owns, so it is deleted once the change has
    // been announced.
    if (AcDbAnnotationScale* scale = db->cannoscale()) {
        acdbNotifyAnnotationScaleChanged(db, scale, true);
        delete scale;
    }
    return doc;
}

// Destroys the document, so pointers to it must not be used afterwards. The database itself is
// only compared here, not deleted.
void acedHostCloseDocument(AcDbDatabase* db) {
    auto& d = docs();
    for (auto it = d.begin(); it != d.end(); ++it)
        if ((*it)->database() == db) {
            // Erasing invalidates the iterator, so the loop must stop here; one document per
            // database means there is no second match to look for.
            d.erase(it);
            break;
        }
    // If the closed drawing was the working one, the first document left in the list takes over,
    // or none if the list is empty. The erase has to come first, or front() could be the drawing
    // being closed.
    if (acdbHostApplicationServices()->workingDatabase() == db)
        acdbHostApplicationServices()->setWorkingDatabase(d.empty() ? nullptr
                                                                    : d.front()->database());
}
