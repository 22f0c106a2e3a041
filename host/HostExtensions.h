// How parts of the host outside the command loop add their own commands and script
// expressions (drawing commands, dialog answers, pictures, grips) without touching it, how the
// drawing database plugs in, and how a C++ test driver runs the host in its own process.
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

// Drawing files, filled in by the drawing database. Each returns false with a message in
// `error`. Until they are registered, /i and /o stop the host with a message saying so, and
// the host starts with one drawing that has no database.
struct HostDrawingHooks {
    // Opens a drawing file as the current document.
    std::function<bool(const std::wstring& path, std::wstring& error)> open;
    // Makes a new empty drawing the current document.
    std::function<bool(std::wstring& error)> create;
    // Saves the current document's drawing under path.
    std::function<bool(const std::wstring& path, std::wstring& error)> save;
    // Closes the current document and frees its drawing. At the end the drawings go before
    // the modules, as the editor closes its documents first: a module's custom objects need
    // their module's code to be destroyed.
    std::function<void()> close;
};
void registerDrawingHooks(const HostDrawingHooks& hooks);
const HostDrawingHooks& drawingHooks();

// The documents: a drawing command that opens or creates one calls hostDrawingLoaded (every
// loaded module gets the load-drawing message), one that closes it calls hostDrawingUnloading
// first (the unload-drawing message).
void hostDrawingLoaded(const std::wstring& name);
void hostDrawingUnloading(const std::wstring& name);
std::vector<std::wstring> hostDrawings();

// Modules. Loading sends the initialisation message (a module that answers with an error is
// unloaded again) and then a load-drawing message for each open document. Unloading refuses a
// locked module; the unload message comes before FreeLibrary, and commands or classes that
// the module left registered are removed (with a warning) while its code is still there.
bool hostLoadModule(const std::wstring& path, std::wstring& error);
bool hostUnloadModule(const std::wstring& nameOrPath, std::wstring& error);
void hostUnloadAllModules();
std::vector<std::wstring> hostLoadedModules();

// The whole host on these arguments (without the program's name), as arxhost.exe runs it:
// 0 when the script ran to its end, 1 when a module, a drawing or the script could not be
// read or saved, 2 for wrong arguments.
int runHost(const std::vector<std::wstring>& args);
