// How parts of the host outside the command loop add their own commands and script
// expressions (drawing commands, dialog answers, pictures, grips) without touching it.
#pragma once
#include <functional>
#include <string>
#include <vector>

// A host command typed on the command line or in a script, such as SAVEAS. It asks for its
// answers through the ed layer's input calls (acedGetString...), as a module's command does.
using HostCommandFn = std::function<void()>;
void registerHostCommand(const std::wstring& name, HostCommandFn fn);

// A script expression "(name arg ...)": args are the parsed atoms (strings unquoted). It
// returns false with a message in `error` when the call is wrong; `result` is printed when
// not empty.
using HostExpressionFn = std::function<bool(const std::vector<std::wstring>& args,
                                            std::wstring& result, std::wstring& error)>;
void registerHostExpression(const std::wstring& name, HostExpressionFn fn);

// Registers at static-construction time: `static HostRegistration r([] { ... });`
struct HostRegistration {
    explicit HostRegistration(void (*fn)());
};
