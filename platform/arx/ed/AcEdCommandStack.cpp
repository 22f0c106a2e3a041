// Command groups and their commands.
#include "AcEdCommandStack.h"

#include <windows.h>

#include <algorithm>

#include "AcEdHost.h"
#include "AcRxClass.h"
#include "AcRxDynamicLinker.h"

// Keeps the editor's commands in named groups, ordered from the top of the stack, and finds, adds,
// reorders and removes them. The one stack is built by a static initializer, which also puts it
// into the system registry. Additions, lookups and removals all work on m_groups, whose order
// decides which of two commands with the same name is found. The stack owns its commands, so a
// pointer it hands out lasts only until that command is removed.
ACRX_NO_CONS_DEFINE_MEMBERS(AcEdCommand, AcRxObject)
ACRX_NO_CONS_DEFINE_MEMBERS(AcEdCommandStack, AcRxObject)

bool acedHostSameName(const std::wstring& a, const std::wstring& b) {
    // The comparison is ordinal and ignores case, so the user's locale has no influence on which
    // names are equal.
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

namespace {

bool validName(const ACHAR* name) {
    if (name == nullptr || *name == 0) return false;
    for (const ACHAR* p = name; *p; ++p)
        if (*p == L' ' || *p == L'\t' || *p == L'\n') return false;
    return true;
}

// The stack exists from the start: modules find it in the system registry.
struct StackSetup {
    StackSetup() {
        // Both classes are initialised before the first stack object is created and entered in the
        // registry.
        AcEdCommand::rxInit();
        AcEdCommandStack::rxInit();
        acedHostCommandStack();
    }
} stackSetup;

}  // namespace

AcEdCommandStack* acedHostCommandStack() {
    // Built once, on the first call, and never deleted, so the registry entry does not point at a
    // destroyed object while other statics are torn down at exit.
    static AcEdCommandStack* stack = [] {
        auto* s = new AcEdCommandStack;
        acrxSysRegistry()->atPut(ACRX_COMMAND_DOCK, s);
        return s;
    }();
    return stack;
}

AcEdCommandStack::~AcEdCommandStack() = default;

AcEdCommandStack::Group* AcEdCommandStack::findGroup(const ACHAR* name) {
    // The result points into m_groups, so inserting, erasing or rotating groups makes it stale.
    for (auto& g : m_groups)
        if (acedHostSameName(g.name, name)) return &g;
    return nullptr;
}

Acad::ErrorStatus AcEdCommandStack::addCommand(
    const ACHAR* cmdGroupName, const ACHAR* cmdGlobalName, const ACHAR* cmdLocalName,
    Adesk::Int32 commandFlags, AcRxFunctionPtr functionAddr, AcEdUIContext* UIContext, int fcode,
    HINSTANCE__* hResourceHandle, AcEdCommand** cmdPtrRet) {
    // Everything is checked before the first change, so a refused call leaves the stack as it was.
    if (!validName(cmdGroupName) || !validName(cmdGlobalName) || !validName(cmdLocalName) ||
        functionAddr == nullptr)
        return Acad::eInvalidInput;
    Group* group = findGroup(cmdGroupName);
    if (group != nullptr) {
        // Global names are compared with global names and local with local, inside this group
        // only. Another group may hold the same name, and the higher group then wins the lookup.
        for (auto& c : group->commands)
            if (acedHostSameName(c->m_global, cmdGlobalName) ||
                acedHostSameName(c->m_local, cmdLocalName))
                return Acad::eDuplicateKey;
    } else {
        m_groups.insert(m_groups.begin(), Group{cmdGroupName, {}});
        // The pointer is taken after the insertion, because inserting moves the elements of
        // m_groups.
        group = &m_groups.front();
    }
    std::unique_ptr<AcEdCommand> cmd(new AcEdCommand);
    // The command takes the spelling of the existing group: adding to "Tools" when "TOOLS" is
    // there stores "TOOLS".
    cmd->m_group = group->name;
    cmd->m_global = cmdGlobalName;
    cmd->m_local = cmdLocalName;
    cmd->m_flags = commandFlags;
    cmd->m_fn = functionAddr;
    cmd->m_ui = UIContext;
    cmd->m_fcode = fcode;
    cmd->m_resource = hResourceHandle;
    // removeCommandsOfApp later compares this pointer to find what an application added.
    cmd->m_app = acrxHostCurrentApp();
    // Taken before the move empties cmd. The caller gets a borrowed pointer and must not delete
    // it.
    if (cmdPtrRet != nullptr) *cmdPtrRet = cmd.get();
    group->commands.push_back(std::move(cmd));
    return Acad::eOk;
}

AcEdCommand* AcEdCommandStack::lookupCmd(const ACHAR* cmdName, bool globalFlag, bool,
                                         bool skipUndefed) const {
    if (cmdName == nullptr) return nullptr;
    for (const auto& g : m_groups)
        for (const auto& c : g.commands) {
            // Passing over an undefined command lets one of the same name in a lower group be
            // found instead.
            if (skipUndefed && (c->m_flags & ACRX_CMD_UNDEFINED)) continue;
            if (acedHostSameName(globalFlag ? c->m_global : c->m_local, cmdName)) return c.get();
        }
    return nullptr;
}

AcEdCommand* AcEdCommandStack::lookupGlobalCmd(const ACHAR* cmdName) const {
    return lookupCmd(cmdName, true);
}

AcEdCommand* AcEdCommandStack::lookupLocalCmd(const ACHAR* cmdName) const {
    return lookupCmd(cmdName, false);
}

Acad::ErrorStatus AcEdCommandStack::removeCmd(const ACHAR* cmdGroupName,
                                              const ACHAR* cmdGlobalName) {
    if (cmdGroupName == nullptr || cmdGlobalName == nullptr) return Acad::eInvalidInput;
    Group* group = findGroup(cmdGroupName);
    if (group == nullptr) return Acad::eKeyNotFound;
    auto& cmds = group->commands;
    auto it = std::find_if(cmds.begin(), cmds.end(), [&](const std::unique_ptr<AcEdCommand>& c) {
        return acedHostSameName(c->m_global, cmdGlobalName);
    });
    if (it == cmds.end()) return Acad::eKeyNotFound;
    cmds.erase(it);
    // A group goes with its last command, as it does in removeCommandsOfApp.
    if (cmds.empty()) return removeGroup(cmdGroupName);
    return Acad::eOk;
}

Acad::ErrorStatus AcEdCommandStack::removeGroup(const ACHAR* groupName) {
    if (groupName == nullptr) return Acad::eInvalidInput;
    for (auto it = m_groups.begin(); it != m_groups.end(); ++it)
        if (acedHostSameName(it->name, groupName)) {
            m_groups.erase(it);
            return Acad::eOk;
        }
    return Acad::eKeyNotFound;
}

Acad::ErrorStatus AcEdCommandStack::popGroupToTop(const ACHAR* groupName) {
    if (groupName == nullptr) return Acad::eInvalidInput;
    for (auto it = m_groups.begin(); it != m_groups.end(); ++it)
        if (acedHostSameName(it->name, groupName)) {
            // Moves one group to the front and keeps the order of the others: with A, B, C and C
            // chosen, the result is C, A, B. A group already on top stays put.
            std::rotate(m_groups.begin(), it, it + 1);
            return Acad::eOk;
        }
    return Acad::eKeyNotFound;
}

std::vector<std::wstring> AcEdCommandStack::groupNames() const {
    std::vector<std::wstring> out;
    for (const auto& g : m_groups) out.push_back(g.name);
    return out;
}

std::vector<const AcEdCommand*> AcEdCommandStack::commandsOfGroup(const ACHAR* groupName) const {
    // The pointers are borrowed from the stack, in the order the commands were added. An unknown
    // group gives an empty list.
    std::vector<const AcEdCommand*> out;
    if (groupName == nullptr) return out;
    for (const auto& g : m_groups)
        if (acedHostSameName(g.name, groupName))
            for (const auto& c : g.commands) out.push_back(c.get());
    return out;
}

std::vector<std::wstring> AcEdCommandStack::removeCommandsOfApp(const AcRxAppRecord* app) {
    std::vector<std::wstring> removed;
    // Commands added by the host carry a null application, so a null argument must not reach the
    // comparison below, where it would remove them all.
    if (app == nullptr) return removed;
    for (auto& g : m_groups) {
        auto& cmds = g.commands;
        for (auto it = cmds.begin(); it != cmds.end();) {
            if ((*it)->m_app == app) {
                removed.push_back((*it)->m_local);
                // erase returns the element after the removed one, so the iterator advances by
                // hand only when nothing was erased.
                it = cmds.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Emptied groups are erased after the loop, since erasing them inside it would invalidate the
    // iteration over m_groups.
    m_groups.erase(std::remove_if(m_groups.begin(), m_groups.end(),
                                  [](const Group& g) { return g.commands.empty(); }),
                   m_groups.end());
    return removed;
}
