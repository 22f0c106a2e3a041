// The editor object and its reactors, fed by the command line's command events and the system
// variables' change events; the current annotation scale kept in step with CANNOSCALE.
#include "AcEditorReactor.h"

#include <algorithm>
#include <vector>

#include "AcDbAnnotationScale.h"
#include "AcDbDatabase.h"
#include "AcEdCommandLine.h"
#include "AcEdCommandStack.h"
#include "AcEdSysVar.h"
#include "AcRxClass.h"
#include "AcRxDictionary.h"
#include "acedads.h"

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

// Set while the variable follows a change that the database made, so that the change is not
// handed back to the database.
bool gFollowingDatabase = false;

AcDbObjectContextCollection* scales(AcDbDatabase* db) {
    AcDbObjectContextManager* m = db ? db->objectContextManager() : nullptr;
    return m ? m->contextCollection(ACDB_ANNOTATIONSCALES_COLLECTION) : nullptr;
}

void variableChanged(const ACHAR* name, bool success) {
    if (success && !gFollowingDatabase && acedHostSameName(name, L"CANNOSCALE")) {
        AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
        resbuf rb{};
        if (AcDbObjectContextCollection* c = scales(db)) {
            if (acedGetVar(L"CANNOSCALE", &rb) == RTNORM && rb.restype == RTSTR) {
                AcDbObjectContext* scale = c->getContext(AcString(rb.resval.rstring));
                AcDbObjectContext* current = c->currentContext(nullptr);
                AcString currentName;
                if (current) current->getName(currentName);
                if (scale &&
                    (current == nullptr || !acedHostSameName(currentName.str(), rb.resval.rstring)))
                    c->setCurrentContext(scale);
                delete scale;
                delete current;
                acutDelString(rb.resval.rstring);
            }
        }
    }
    tell([&](AcEditorReactor* r) {
        r->sysVarChanged(name, success ? Adesk::kTrue : Adesk::kFalse);
    });
}

// The first reactor of the annotation scales: CANNOSCALE shows the working drawing's scale.
class ScaleFollower : public AcDbAnnotationScaleReactor {
public:
    void annotationScaleChanged(const AcDbDatabase* db, const AcDbViewport*,
                                const AcDbAnnotationScale* scale, const bool) override {
        if (scale == nullptr || db != acdbHostApplicationServices()->workingDatabase()) return;
        AcString name;
        if (scale->getName(name) != Acad::eOk) return;
        std::wstring shown;
        acedHostSysVarText(L"CANNOSCALE", shown);
        if (acedHostSameName(shown, name.str())) return;
        resbuf rb{};
        rb.restype = RTSTR;
        rb.resval.rstring = const_cast<ACHAR*>(name.kACharPtr());
        gFollowingDatabase = true;
        acedSetVar(L"CANNOSCALE", &rb);
        gFollowingDatabase = false;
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
        // A name that the working drawing lacks is refused, as the editor refuses it. Defined
        // here when this unit starts first; the variable's own definition then finds it taken.
        auto check = [](const resbuf& rb) {
            if (rb.resval.rstring == nullptr || rb.resval.rstring[0] == 0) return false;
            if (gFollowingDatabase) return true;
            AcDbObjectContextCollection* c =
                scales(acdbHostApplicationServices()->workingDatabase());
            return c == nullptr || c->hasContext(AcString(rb.resval.rstring));
        };
        resbuf first{};
        first.restype = RTSTR;
        first.resval.rstring = const_cast<ACHAR*>(L"1:1");
        if (!acedHostDefineSysVar(L"CANNOSCALE", first, false, check))
            acedHostSetSysVarCheck(L"CANNOSCALE", check);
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
