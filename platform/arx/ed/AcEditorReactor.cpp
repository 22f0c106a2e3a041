// The editor object and its reactors, fed by the command line's command events and the system
// variables' change events; the current annotation scale kept in step with CANNOSCALE.
#include "AcEditorReactor.h"

#include <algorithm>
#include <vector>

#include "AcDbAnnotationScale.h"
#include "AcDbDatabase.h"
#include "AcEdCommandLine.h"
#include "AcEdCommandStack.h"
#include "AcEdHost.h"
#include "AcEdSysVar.h"
#include "AcRxClass.h"
#include "AcRxDictionary.h"
#include "acedads.h"
#include "acutads.h"

ACRX_NO_CONS_DEFINE_MEMBERS(AcRxEventReactor, AcRxObject)
ACRX_NO_CONS_DEFINE_MEMBERS(AcRxEvent, AcRxObject)
ACRX_NO_CONS_DEFINE_MEMBERS(AcEditorReactor, AcRxEventReactor)
ACRX_NO_CONS_DEFINE_MEMBERS(AcEditor, AcRxEvent)

namespace {

std::vector<AcEditorReactor*>& reactors() {
    static std::vector<AcEditorReactor*>* r = new std::vector<AcEditorReactor*>;
    return *r;
}

template <typename F>
void tell(F f) {
    const std::vector<AcEditorReactor*> snapshot = reactors();
    for (AcEditorReactor* r : snapshot) {
        const auto& live = reactors();
        if (std::find(live.begin(), live.end(), r) != live.end()) f(r);
    }
}

class CommandEvents : public AcEdHostCommandListener {
public:
    void commandWillStart(const ACHAR* name) override {
        tell([&](AcEditorReactor* r) { r->commandWillStart(name); });
    }
    void commandEnded(const ACHAR* name) override {
        tell([&](AcEditorReactor* r) { r->commandEnded(name); });
    }
    void commandCancelled(const ACHAR* name) override {
        tell([&](AcEditorReactor* r) { r->commandCancelled(name); });
    }
    void commandFailed(const ACHAR* name) override {
        tell([&](AcEditorReactor* r) { r->commandFailed(name); });
    }
    void unknownCommand(const ACHAR* typed) override {
        tell([&](AcEditorReactor* r) { r->unknownCommand(typed, nullptr); });
    }
};

AcDbObjectContextCollection* scales(AcDbDatabase* db) {
    AcDbObjectContextManager* m = db ? db->objectContextManager() : nullptr;
    return m ? m->contextCollection(ACDB_ANNOTATIONSCALES_COLLECTION) : nullptr;
}

void variableChanged(const ACHAR* name, bool success) {
    tell([&](AcEditorReactor* r) {
        r->sysVarChanged(name, success ? Adesk::kTrue : Adesk::kFalse);
    });
}

// CANNOSCALE is the working drawing's current annotation scale: read from it, and set on it
// (a name the drawing lacks is refused, as the editor refuses it).
bool readScale(resbuf& value) {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbAnnotationScale* scale = db ? db->cannoscale() : nullptr;
    if (scale == nullptr) return false;
    AcString name;
    scale->getName(name);
    delete scale;
    static std::wstring shown;
    shown = name.str();
    value.restype = RTSTR;
    value.resval.rstring = const_cast<ACHAR*>(shown.c_str());
    return true;
}

bool writeScale(const resbuf& value) {
    AcDbObjectContextCollection* c = scales(acdbHostApplicationServices()->workingDatabase());
    if (c == nullptr) return true;
    AcDbObjectContext* scale = c->getContext(AcString(value.resval.rstring));
    if (scale == nullptr) return false;
    const Acad::ErrorStatus es = c->setCurrentContext(scale);
    delete scale;
    return es == Acad::eOk;
}

// The first reactor of the annotation scales: a change that the drawing made (a module, a
// host command) is a change of CANNOSCALE for the editor reactors. A change made through the
// variable is told by the variable itself.
bool gWritingScale = false;

class ScaleFollower : public AcDbAnnotationScaleReactor {
public:
    void annotationScaleChanged(const AcDbDatabase* db, const AcDbViewport*,
                                const AcDbAnnotationScale*, const bool initializing) override {
        if (gWritingScale || db != acdbHostApplicationServices()->workingDatabase()) return;
        if (!initializing) variableChanged(L"CANNOSCALE", true);
    }
};

struct EditorSetup {
    EditorSetup() {
        AcRxEventReactor::rxInit();
        AcRxEvent::rxInit();
        AcEditorReactor::rxInit();
        AcEditor::rxInit();
        acedEditorPtr();
        static CommandEvents commands;
        acedHostAddCommandListener(&commands);
        acedHostAddSysVarListener(&variableChanged);
        static ScaleFollower follower;
        acdbAddAnnotationScaleReactor(&follower);
        // Defined here when this unit starts first; the variable's own definition then finds
        // the name taken.
        resbuf first{};
        first.restype = RTSTR;
        first.resval.rstring = const_cast<ACHAR*>(L"1:1");
        acedHostDefineSysVar(L"CANNOSCALE", first, false,
                             [](const resbuf& rb) { return rb.resval.rstring[0] != 0; });
        acedHostBindSysVar(L"CANNOSCALE", readScale, [](const resbuf& value) {
            gWritingScale = true;
            const bool ok = writeScale(value);
            gWritingScale = false;
            return ok;
        });
    }
} editorSetup;

}  // namespace

AcRxEventReactor::~AcRxEventReactor() = default;
AcRxEvent::~AcRxEvent() = default;

AcEditorReactor::~AcEditorReactor() {
    auto& r = reactors();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}
void AcEditorReactor::commandWillStart(const ACHAR*) {}
void AcEditorReactor::commandEnded(const ACHAR*) {}
void AcEditorReactor::commandCancelled(const ACHAR*) {}
void AcEditorReactor::commandFailed(const ACHAR*) {}
void AcEditorReactor::unknownCommand(const ACHAR*, void*) {}
void AcEditorReactor::sysVarChanged(const ACHAR*, Adesk::Boolean) {}

AcEditor::~AcEditor() = default;

void AcEditor::addReactor(AcRxEventReactor* newObj) {
    AcEditorReactor* r = AcEditorReactor::cast(newObj);
    auto& list = reactors();
    if (r && std::find(list.begin(), list.end(), r) == list.end()) list.push_back(r);
}

void AcEditor::removeReactor(AcRxEventReactor* delObj) {
    auto& list = reactors();
    list.erase(std::remove(list.begin(), list.end(), delObj), list.end());
}

AcEditor* acedEditorPtr() {
    static AcEditor* editor = [] {
        auto* e = new AcEditor;
        acrxSysRegistry()->atPut(ACED_EDITOR_OBJ, e);
        return e;
    }();
    return editor;
}
