// The command stack: command groups, each holding commands by global and local name, found
// through the system registry under "ACAD_REGISTERED_COMMANDS" (acedRegCmds).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "AcRxDictionary.h"
#include "AcRxObject.h"
#include "accmd.h"

struct HINSTANCE__;
struct AcRxAppRecord;
class AcEdUIContext;

class AcEdCommand : public AcRxObject {
public:
    ACRX_DECLARE_MEMBERS(AcEdCommand);
    AcRxFunctionPtr functionAddr() const { return m_fn; }
    Adesk::Int32 commandFlags() const { return m_flags; }
    const ACHAR* globalName() const { return m_global.c_str(); }
    const ACHAR* localName() const { return m_local.c_str(); }
    const ACHAR* groupName() const { return m_group.c_str(); }
    int functionCode() const { return m_fcode; }
    HINSTANCE__* resourceHandle() const { return m_resource; }
    AcEdUIContext* UIContext() const { return m_ui; }
    // The application that was current when the command was added (null: the host).
    AcRxAppRecord* hostApp() const { return m_app; }

private:
    friend class AcEdCommandStack;
    AcEdCommand() = default;
    std::wstring m_group, m_global, m_local;
    Adesk::Int32 m_flags = 0;
    AcRxFunctionPtr m_fn = nullptr;
    AcEdUIContext* m_ui = nullptr;
    int m_fcode = -1;
    HINSTANCE__* m_resource = nullptr;
    AcRxAppRecord* m_app = nullptr;
};

class AcEdCommandStack : public AcRxObject {
public:
    ACRX_DECLARE_MEMBERS(AcEdCommandStack);
    AcEdCommandStack() = default;
    ~AcEdCommandStack() override;

    // eInvalidInput for a missing name or handler or a name with a space; eDuplicateKey when
    // the group already holds the global or the local name. A new group goes on top.
    [[nodiscard]] Acad::ErrorStatus addCommand(
        const ACHAR* cmdGroupName, const ACHAR* cmdGlobalName, const ACHAR* cmdLocalName,
        Adesk::Int32 commandFlags, AcRxFunctionPtr functionAddr, AcEdUIContext* UIContext = nullptr,
        int fcode = -1, HINSTANCE__* hResourceHandle = nullptr, AcEdCommand** cmdPtrRet = nullptr);
    // Names compare without regard to case; groups are searched from the top of the stack.
    AcEdCommand* lookupGlobalCmd(const ACHAR* cmdName) const;
    AcEdCommand* lookupLocalCmd(const ACHAR* cmdName) const;
    AcEdCommand* lookupCmd(const ACHAR* cmdName, bool globalFlag, bool allGroups = true,
                           bool skipUndefed = false) const;
    [[nodiscard]] Acad::ErrorStatus removeCmd(const ACHAR* cmdGroupName,
                                              const ACHAR* cmdGlobalName);
    [[nodiscard]] Acad::ErrorStatus removeGroup(const ACHAR* groupName);
    [[nodiscard]] Acad::ErrorStatus popGroupToTop(const ACHAR* groupName);

    // Host side: group names from the top, the commands of one group, and removal of what an
    // application left behind.
    std::vector<std::wstring> groupNames() const;
    std::vector<const AcEdCommand*> commandsOfGroup(const ACHAR* groupName) const;
    std::vector<std::wstring> removeCommandsOfApp(const AcRxAppRecord* app);

private:
    struct Group {
        std::wstring name;
        std::vector<std::unique_ptr<AcEdCommand>> commands;
    };
    Group* findGroup(const ACHAR* name);
    std::vector<Group> m_groups;  // top of the stack first
};

#define acedRegCmds AcEdCommandStack::cast(acrxSysRegistry()->at(ACRX_COMMAND_DOCK))
