// Annotation scales: the comparison at opening, applying the current scale, and the reactors.
#include "AnnotationScales.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <memory>

#include "CScaleComparisonDialog.h"
#include "DocSettings.h"
#include "DrawingUtils.h"
#include "ModuleState.h"
#include "ScaleComparisonItem.h"
#include "SettingsKeys.h"
#include "TrfcScalable.h"

namespace {
// Null when there is no database or no context manager, so callers test the result before using
// it.
AcDbObjectContextCollection* annotationScales(AcDbDatabase* db) {
    AcDbObjectContextManager* manager = db ? db->objectContextManager() : nullptr;
    return manager ? manager->contextCollection(ACDB_ANNOTATIONSCALES_COLLECTION) : nullptr;
}

CString scaleText(int denominator) {
    CString text;
    text.Format(L"1 : %d", denominator);
    return text;
}

class CEditorReactor : public AcEditorReactor {
public:
    // Once this command has ended, automatic scaling is off and CAnnoScaleReactor ignores later
    // scale changes.
    void commandEnded(const ACHAR* command) override {
        if (command != nullptr && std::wcscmp(command, L"EXPORTC3DDRAWING") == 0) g_autoScaling = 0;
    }
    // Only reports the new value on the command line. ANNOAUTOSCALE is off when negative, so -4
    // prints "no" and 4 prints "yes"; ANNOALLVISIBLE is off at 0.
    void sysVarChanged(const ACHAR* name, Adesk::Boolean) override {
        if (name == nullptr) return;
        const bool autoScale = std::wcscmp(name, L"ANNOAUTOSCALE") == 0;
        const bool allVisible = std::wcscmp(name, L"ANNOALLVISIBLE") == 0;
        if (!autoScale && !allVisible) return;
        resbuf value = {};
        if (acedGetVar(name, &value) != RTNORM) return;
        const int number = value.restype == RTSHORT ? value.resval.rint : 0;
        if (autoScale)
            acutPrintf(L"\r\nAuto scaling: %s\r\n", number < 0 ? L"no" : L"yes");
        else
            acutPrintf(L"\r\nAnno visible: %s\r\n", number < 1 ? L"no" : L"yes");
    }
};

// Passes a change of the current scale on to the posts. Calls made while the scale is being
// initialized are skipped, as are all calls while automatic scaling is off.
class CAnnoScaleReactor : public AcDbAnnotationScaleReactor {
public:
    void annotationScaleChanged(const AcDbDatabase*, const AcDbViewport*,
                                const AcDbAnnotationScale* scale,
                                const bool initializing) override {
        if (!initializing && g_autoScaling) applyAnnotationScale(scale);
    }
};

// Owned here and null until attached; the detach functions delete them and set them back to null.
CEditorReactor* g_editorReactor = nullptr;
CAnnoScaleReactor* g_annoScaleReactor = nullptr;
}  // namespace

int scaleDenominator(double paperUnits, double drawingUnits) {
    // Written as a negation so that a NaN paper size is refused along with zero and negative ones.
    // The result 0 means "no usable scale".
    if (!(paperUnits > 0.0) || !std::isfinite(drawingUnits)) return 0;
    // With 2 paper units to 1 drawing unit this is 1 / 2 x 1000 = 500; with 1 to 2 it is 2000.
    return static_cast<int>(std::lround(drawingUnits / paperUnits * 1000.0));
}

int scaleDenominator(const AcDbAnnotationScale& scale) {
    double paper = 0.0, drawing = 0.0;
    if (scale.getPaperUnits(paper) != Acad::eOk || scale.getDrawingUnits(drawing) != Acad::eOk)
        return 0;
    return scaleDenominator(paper, drawing);
}

std::vector<int> parseScaleList(const CString& list) {
    std::vector<int> entries;
    CString rest = list;
    while (!rest.IsEmpty()) {
        const int slash = rest.Find(L'/');
        // Covers both a last piece without a slash and an empty piece. For "1000//200" the rest
        // becomes "/200", which reads as 0 and ends the loop, so the result is 1000 alone.
        if (slash <= 0) {
            entries.push_back(_wtoi(rest));
            break;
        }
        entries.push_back(_wtoi(rest.Left(slash)));
        rest = rest.Mid(slash + 1);
    }
    // A scale of 0 or below has no units to propose and divides by nothing.
    std::vector<int> usable;
    for (int n : entries)
        if (n > 0) usable.push_back(n);
    return usable;
}

void adoptDrawingScale() {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (db == nullptr) return;
    // Read once before the walk, so every entity gets the same scale.
    const int n = getDocInt(DOC_CURRENT_SCALE);
    (void)forEachModelSpaceEntity(db, AcDb::kForRead, [n](AcDbEntity* entity) {
        TrfcScalable* scalable = TrfcScalable::cast(entity);
        if (scalable == nullptr) return;
        // Nothing filed changes; written all the same so that the editor shows the new sizes.
        // One that cannot be written still takes them.
        (void)entity->upgradeOpen();
        scalable->adoptDrawingScale(n);
    });
}

// Pairs the saved list with the drawing's own scales, offers the rest as proposals in a dialog,
// then applies the current scale. That last step runs without a saved list too.
void compareScales() {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (db == nullptr) return;
    AcDbObjectContextCollection* scales = annotationScales(db);
    const CString saved = getDocString(DOC_SCALE_LIST);
    if (!saved.IsEmpty()) {
        std::vector<int> listed = parseScaleList(saved);
        std::vector<std::unique_ptr<ScaleComparisonItem>> items;
        if (scales != nullptr) {
            std::unique_ptr<AcDbObjectContext> current(scales->currentContext(nullptr));
            AcString currentName;
            if (current) current->getName(currentName);
            std::unique_ptr<AcDbObjectContextCollectionIterator> it(scales->newIterator());
            for (it->start(); !it->done(); it->next()) {
                AcDbObjectContext* context = nullptr;
                if (it->getContext(context) != Acad::eOk) continue;
                // The iterator hands over a context that the caller must delete; owning it here
                // frees it on every continue below.
                std::unique_ptr<AcDbObjectContext> owned(context);
                auto* scale = AcDbAnnotationScale::cast(context);
                if (scale == nullptr) continue;
                const int n = scaleDenominator(*scale);
                auto found = std::find(listed.begin(), listed.end(), n);
                if (found == listed.end()) continue;
                // Each match uses up one entry, so what is left in the list afterwards are the
                // scales the drawing lacks. A number listed twice and matched once is still
                // proposed once.
                listed.erase(found);
                AcString name;
                scale->getName(name);
                double paper = 0.0, drawing = 0.0;
                if (scale->getPaperUnits(paper) != Acad::eOk ||
                    scale->getDrawingUnits(drawing) != Acad::eOk)
                    continue;
                items.push_back(std::make_unique<ScaleComparisonItem>(
                    name == currentName, scaleText(n), CString(name.kACharPtr()), paper, drawing,
                    kScaleOriginBuiltIn));
            }
        }
        for (int n : listed) {
            // Keeps the smaller side at 1: 500 gives 2 paper units to 1 drawing unit, 2000 gives 1
            // to 2. scaleDenominator turns both back into the listed number.
            const bool below = n < 1000;
            items.push_back(std::make_unique<ScaleComparisonItem>(
                false, scaleText(n), L"MV " + scaleText(n), below ? 1000.0 / n : 1.0,
                below ? 1.0 : n / 1000.0, kScaleOriginProposed));
        }
        // The dialog gets plain pointers while items keeps ownership, so items has to outlive it.
        std::vector<ScaleComparisonItem*> rows;
        for (auto& item : items) rows.push_back(item.get());
        CAcModuleResourceOverride resources;
        auto dialog = std::make_unique<CScaleComparisonDialog>(rows, nullptr);
        const INT_PTR r = dialog->DoModal();
        // Only OK rewrites the saved list; leaving the dialog in another way keeps it for a later
        // comparison.
        if (r == IDOK) DocSettingsWriter().setString(DOC_SCALE_LIST, L"");
    }
    if (scales != nullptr) {
        // Fetched again after the dialog, so that the scale current at this point is the one
        // applied. With no current context the cast gives null, which applyAnnotationScale
        // ignores.
        std::unique_ptr<AcDbObjectContext> current(scales->currentContext(nullptr));
        applyAnnotationScale(AcDbAnnotationScale::cast(current.get()));
    }
}

// Stores the scale in the drawing first and then switches the entities of model space. A null
// scale, or one without a usable denominator, changes nothing.
void applyAnnotationScale(const AcDbAnnotationScale* scale) {
    if (scale == nullptr) return;
    const int n = scaleDenominator(*scale);
    if (n <= 0) return;
    DocSettingsWriter writer;
    writer.setInt(DOC_CURRENT_SCALE, n);
    // If the setting could not be written, no entity is switched, so the posts do not move to a
    // scale the drawing does not record.
    if (writer.status() != Acad::eOk) return;
    // Posts that cannot be opened for write keep their layout; the others switch.
    (void)forEachModelSpaceEntity(acdbHostApplicationServices()->workingDatabase(), AcDb::kForWrite,
                                  [n](AcDbEntity* entity) {
                                      // Entities of other kinds give null here and are passed
                                      // over.
                                      if (TrfcScalable* scalable = TrfcScalable::cast(entity))
                                          scalable->setScale(n);
                                  });
}

void attachEditorReactor() {
    if (g_editorReactor == nullptr) g_editorReactor = new CEditorReactor();
    if (AcEditor* editor = AcEditor::cast(acrxSysRegistry()->at(ACED_EDITOR_OBJ)))
        editor->addReactor(g_editorReactor);
}

void detachEditorReactor() {
    if (g_editorReactor == nullptr) return;
    // The editor holds only the pointer, so the reactor is taken off before it is deleted;
    // otherwise the next editor event would call a freed object.
    if (AcEditor* editor = AcEditor::cast(acrxSysRegistry()->at(ACED_EDITOR_OBJ)))
        editor->removeReactor(g_editorReactor);
    delete g_editorReactor;
    g_editorReactor = nullptr;
}

void attachAnnoScaleReactor() {
    // A second call does nothing, so one scale change is not handled twice.
    if (g_annoScaleReactor != nullptr) return;
    g_annoScaleReactor = new CAnnoScaleReactor();
    acdbAddAnnotationScaleReactor(g_annoScaleReactor);
}

// Without a reactor attached this does nothing, so it can be called at unload whatever happened
// before. Removal comes before the delete, as for the editor reactor.
void detachAnnoScaleReactor() {
    if (g_annoScaleReactor == nullptr) return;
    acdbRemoveAnnotationScaleReactor(g_annoScaleReactor);
    delete g_annoScaleReactor;
    g_annoScaleReactor = nullptr;
}
