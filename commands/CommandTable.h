// The module's commands: one row per command in the editor's command stack, in registration
// order. A row without a handler is a command whose work is not built yet.
#pragma once
#include "CommandDispatch.h"
#include "StdAfx.h"

struct CommandRow {
    const wchar_t* group;
    const wchar_t* globalName;
    const wchar_t* localName;
    Adesk::Int32 flags;
    AcRxFunctionPtr handler;
    CommandPrologue prologue;
};

constexpr const wchar_t* kCommandGroupMain = L"KerblinesARX";
constexpr const wchar_t* kCommandGroup2007 = L"TrfcMorvane2007";
constexpr int kCommandCount = 19;
extern const CommandRow kCommandRows[kCommandCount];

void registerCommands(HINSTANCE resources);
void unregisterCommands();
