// The scope of an export run: the question, the selection and the model-space walk.
#include "ExportScope.h"

#include "AppUtils.h"
#include "CTaskProgressDialog.h"
#include "DrawingUtils.h"
#include "TrfcPost.h"
#include "TrfcPostPair.h"

namespace {
ExportFileWriter g_writer = nullptr;
}

void setExportFileWriter(ExportFileWriter writer) { g_writer = writer; }

size_t writeExportBytes(const void* data, size_t size, FILE* file) {
    // The element size is 1, so both paths return a count of bytes and a result below `size` means
    // a short write.
    return g_writer ? g_writer(data, size, file) : fwrite(data, 1, size, file);
}

void printExportWriteFailed(const wchar_t* operation, const std::wstring& path) {
    acutPrintf(L"Database error (%s): A c\u00e9lf\u00e1jl nem \u00edrhat\u00f3: %s", operation,
               path.c_str());
}

ExportSelection::~ExportSelection() {
    // Only a set that make() obtained is freed; after Escape or an empty selection m_set names no
    // set.
    if (m_made) acedSSFree(m_set);
}

int ExportSelection::make() {
    // With every filter argument null the user picks freely on screen. One call per object, as the
    // destructor frees a single set.
    const int rc = acedSSGet(nullptr, nullptr, nullptr, nullptr, m_set);
    m_made = rc == RTNORM;
    return rc;
}

bool ExportSelection::contains(AcDbObjectId id) const {
    // A selection that was never made contains nothing, so a walk with it visits no entity, while
    // a null selection pointer visits all that open.
    if (!m_made) return false;
    ads_name name;
    return acdbGetAdsName(name, id) == Acad::eOk && acedSSMemb(name, m_set) == RTNORM;
}

ExportScopeAnswer askExportScope() {
    ACHAR answer[10] = {};
    // The first argument 0 lets a space end the input just as Enter does, and the limit of 10
    // counts the terminator. Any text other than empty, "I" or "i" means the whole drawing, not
    // only "N".
    if (acedGetString(0, L"Csak a kijel\u00f6lt elemek export\u00e1l\u00e1sa [I/N] <I>: ", answer,
                      10) != RTNORM)
        return ExportScopeAnswer::kCancelled;
    const std::wstring text = answer;
    if (text.empty() || text == L"I" || text == L"i") return ExportScopeAnswer::kSelection;
    return ExportScopeAnswer::kWholeDrawing;
}

bool forEachModelSpaceEntity(const ExportSelection* selection,
                             const std::function<bool(AcDbEntity*)>& visit) {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTableRecord* modelSpace = nullptr;
    // True says only that `visit` did not stop the walk; a model space that cannot be opened gives
    // it too, with nothing visited.
    if (getBlockTableRecord(db, ACDB_MODEL_SPACE, modelSpace, AcDb::kForRead) != Acad::eOk)
        return true;
    AcDbBlockTableRecordIterator* it = nullptr;
    bool finished = true;
    if (modelSpace->newIterator(it) == Acad::eOk) {
        for (; !it->done(); it->step()) {
            AcDbEntity* entity = nullptr;
            if (it->getEntity(entity, AcDb::kForRead) != Acad::eOk) continue;
            const bool inScope = !selection || selection->contains(entity->objectId());
            // An entity out of scope never reaches `visit` and never ends the walk.
            const bool goOn = !inScope || visit(entity);
            // Closed before the stop is acted on, so a visitor that returns false leaves no entity
            // open.
            entity->close();
            if (!goOn) {
                finished = false;
                break;
            }
        }
        delete it;
    }
    modelSpace->close();
    return finished;
}

std::wstring libraryFileName(const CString& libraryPath) {
    return pathFileName(static_cast<const wchar_t*>(libraryPath));
}

std::wstring libraryFolder(const CString& libraryPath) {
    return pathDirectory(static_cast<const wchar_t*>(libraryPath));
}

std::wstring planningStateText(int state, bool covered) {
    switch (state) {
        case 1:
            return L"tervezett";
        case 2:
            return L"megsz\u00fcntetend\u0151";
        // State 3 without `covered` leaves the switch and is reported as existing, like any
        // unknown state.
        case 3:
            if (covered) return L"letakart";
            break;
        default:
            break;
    }
    return L"megl\u00e9v\u0151";
}

std::unique_ptr<CTaskProgressDialog> makeExportProgress(
    std::initializer_list<const wchar_t*> tasks) {
    auto dialog = std::make_unique<CTaskProgressDialog>();
    CStringArray names;
    for (const wchar_t* task : tasks) names.Add(task);
    dialog->SetTasks(names);
    dialog->SetSelectCurrentRow(FALSE);
    dialog->SetStep(1);
    {
        // The dialog template is looked up in this module's resources instead of the host's; the
        // braces restore the host's as soon as the window exists.
        CAcModuleResourceOverride resources;
        dialog->Create(nullptr);
    }
    dialog->ShowWindow(SW_SHOW);
    return dialog;
}

std::wstring pairKindText(int type) {
    if (type == 1) return L"nagy beny\u00fal\u00e1s\u00fa";
    if (type == 2) return L"konzol";
    return L"port\u00e1l";
}

// Both walks share one counter: 3 posts and 2 pairs get the numbers 1 to 3, then 4 and 5. The
// lists are appended to and the counter starts at 0, so call it on a fresh object. After a cancel
// the lists are filled but `results` is not.
bool ExportPosts::collect(const ExportSelection* selection, bool withPosts, bool withPairs,
                          double tolerance, CTaskProgressDialog& progress) {
    PostOverlapEntries entries;
    Adesk::UInt32 number = 0;
    if (withPosts)
        forEachModelSpaceEntity(selection, [&](AcDbEntity* e) {
            const TrfcPost* post = TrfcPost::cast(e);
            if (!post) return true;
            posts.push_back({++number, post->objectId()});
            entries.push_back(std::make_unique<PostOverlapData>(
                static_cast<Adesk::Int32>(number), post->ptA(), false, 1, post->postData().length));
            return true;
        });
    if (withPairs)
        forEachModelSpaceEntity(selection, [&](AcDbEntity* e) {
            const TrfcPostPair* pair = TrfcPostPair::cast(e);
            if (!pair) return true;
            pairs.push_back({++number, pair->objectId()});
            // Both posts of a pair go in under the pair's number, told apart by 1 or 2.
            // missingPost() counts from 1: with 2 the loop adds index 0 and skips index 1, and
            // with 0 it adds both.
            for (int post = 0; post < 2; ++post)
                if (pair->missingPost() != post + 1)
                    entries.push_back(std::make_unique<PostOverlapData>(
                        static_cast<Adesk::Int32>(number), pair->postPoint(post), true, post + 1,
                        pair->postData(post).length));
            return true;
        });
    if (entries.empty()) return true;
    if (!findPostOverlaps(entries, tolerance, &progress, true)) return false;
    results = collectPostOverlapResults(entries, &progress);
    return true;
}
