// What the XML export and the quantity report share: the scope question, the selection that
// limits them and the walk over model space.
#pragma once
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "PostOverlap.h"
#include "StdAfx.h"

class CTaskProgressDialog;
class TrfcPostPair;

// The selection set of selection mode, freed however the run ends.
class ExportSelection {
public:
    ExportSelection() = default;
    ExportSelection(const ExportSelection&) = delete;
    ExportSelection& operator=(const ExportSelection&) = delete;
    ~ExportSelection();
    // The editor's object selection; its status (RTNORM, RTCAN on Escape, RTERROR for none).
    int make();
    bool contains(AcDbObjectId id) const;

private:
    ads_name m_set = {0, 0};
    bool m_made = false;
};

enum class ExportScopeAnswer { kCancelled, kWholeDrawing, kSelection };

// Asks "only the selected objects?"; Enter, "I" and "i" choose the selection.
ExportScopeAnswer askExportScope();

// Calls `visit` with each entity of model space that opens for read and is in scope (every one
// for a null selection); the entity is closed after the call. `visit` returns false to stop
// the walk; the result is false when it did.
bool forEachModelSpaceEntity(const ExportSelection* selection,
                             const std::function<bool(AcDbEntity*)>& visit);

// The file part of a library path (after its last backslash) and its folder part.
std::wstring libraryFileName(const CString& libraryPath);
std::wstring libraryFolder(const CString& libraryPath);

// "tervezett", "megszüntetendő", "letakart" (only with `covered`), otherwise "meglévő".
std::wstring planningStateText(int state, bool covered);

// The run's progress dialog with its phases, shown without a parent, stepping by one.
std::unique_ptr<CTaskProgressDialog> makeExportProgress(
    std::initializer_list<const wchar_t*> tasks);

// Every byte of both exports' files goes through here; tests make it fail part way. Null: fwrite.
using ExportFileWriter = size_t (*)(const void* data, size_t size, FILE* file);
void setExportFileWriter(ExportFileWriter writer);
size_t writeExportBytes(const void* data, size_t size, FILE* file);
// Says that the file of the operation could not be written (nothing of it is left).
void printExportWriteFailed(const wchar_t* operation, const std::wstring& path);

// "nagy benyúlású", "konzol", otherwise "portál".
std::wstring pairKindText(int type);

struct ExportObject {
    Adesk::UInt32 objectNumber;
    AcDbObjectId id;
};

// The sign posts (numbered from 1) and then the post pairs in scope, in model-space order,
// with the overlap analysis of their posts.
struct ExportPosts {
    // False when the user cancelled the analysis.
    bool collect(const ExportSelection* selection, bool posts, bool pairs, double tolerance,
                 CTaskProgressDialog& progress);

    std::vector<ExportObject> posts;
    std::vector<ExportObject> pairs;
    PostOverlapResults results;
};
