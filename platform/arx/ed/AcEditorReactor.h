// Editor reactors: a module's object told when commands start and end and when system
// variables change, attached to the editor object of the system registry ("AcEditor").
#pragma once
#include "AcRxObject.h"
#include "AdeskTypes.h"

class AcRxEventReactor : public AcRxObject {
public:
    ACRX_DECLARE_MEMBERS(AcRxEventReactor);
    ~AcRxEventReactor() override;
};

class AcRxEvent : public AcRxObject {
public:
    ACRX_DECLARE_MEMBERS(AcRxEvent);
    ~AcRxEvent() override;
    virtual void addReactor(AcRxEventReactor* newObj) = 0;
    virtual void removeReactor(AcRxEventReactor* delObj) = 0;
};

class AcEditorReactor : public AcRxEventReactor {
public:
    ACRX_DECLARE_MEMBERS(AcEditorReactor);
    ~AcEditorReactor() override;
    // The command's global name ("QUIT", "TRFCPOST"...), as the command stack knows it.
    virtual void commandWillStart(const ACHAR* cmdStr);
    virtual void commandEnded(const ACHAR* cmdStr);
    virtual void commandCancelled(const ACHAR* cmdStr);
    virtual void commandFailed(const ACHAR* cmdStr);
    virtual void unknownCommand(const ACHAR* cmdStr, void* pReserved);
    // After every attempt to set a variable (acedSetVar, a script, the variable's command),
    // with whether the value was taken.
    virtual void sysVarChanged(const ACHAR* varName, Adesk::Boolean success);
};

// Reactors are told in the order they were added; one that removes itself (or another) while
// being told is safe.
class AcEditor : public AcRxEvent {
public:
    ACRX_DECLARE_MEMBERS(AcEditor);
    ~AcEditor() override;
    void addReactor(AcRxEventReactor* newObj) override;
    void removeReactor(AcRxEventReactor* delObj) override;
};

#define ACED_EDITOR_OBJ L"AcEditor"
AcEditor* acedEditorPtr();
#define acedEditor acedEditorPtr()
