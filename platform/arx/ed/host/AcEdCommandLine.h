// The command line as the host runs it: output with its transcript, the host's own commands and
// script expressions, dispatch of a typed name, the command loop, expressions queued by
// modules, the pick-first set and listeners of command events.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "AdeskTypes.h"
#include "accmd.h"

class AcEdInputSource;

// --- Output. Line ends are "\n" ("\r\n" and a lone "\r" are written as "\n" and nothing).
// A prompt starts on a fresh line; an echoed answer ends its line unless the next output
// starts with a line end of its own, so "\nText" after an answer gives no blank line.
void acedHostWrite(const std::wstring& text);
// Shown when the next answer is read (dropped at the end of input, so a transcript does not
// end in a prompt nobody answered).
void acedHostWritePrompt(const std::wstring& prompt);
void acedHostFlushPrompt();
void acedHostDropPrompt();
// The answer after its prompt; `shown` false when the terminal has already shown it.
void acedHostEcho(const std::wstring& answer, bool shown);
// Ends the current line, if any (at exit).
void acedHostEndLine();
// Everything written since the start or the last clear, as it was shown.
std::wstring acedHostTranscript();
void acedHostClearTranscript();
// Where output goes besides the transcript: UTF-8 bytes; by default standard output.
void acedHostSetOutputSink(std::function<void(const std::string& utf8)> sink);

// --- Host commands and expressions.
using AcEdHostCommandFn = std::function<void()>;
void acedHostRegisterCommand(const std::wstring& name, AcEdHostCommandFn fn,
                             Adesk::Int32 flags = ACRX_CMD_MODAL);
// args: the atoms after the name (strings unquoted, nested expressions evaluated). False with
// `error` when the call is wrong; `result` is printed (at the command prompt) or taken as the
// answer (at another prompt) when not empty.
using AcEdHostExpressionFn = std::function<bool(const std::vector<std::wstring>& args,
                                                std::wstring& result, std::wstring& error)>;
void acedHostRegisterExpression(const std::wstring& name, AcEdHostExpressionFn fn);

// --- Dispatch. A typed name runs the host command of that name, the command whose local name
// matches, or with a leading "_" the command whose global name matches (any case); "." before
// the name is allowed, "'" asks for a transparent run. A system variable's name asks for its
// new value.
enum class AcEdRunResult { kRan, kCancelled, kUnknown, kNotTransparent };
AcEdRunResult acedHostRunCommand(const std::wstring& typed);
bool acedHostIsCommand(const std::wstring& typed);
// Counts prompts cancelled so far (a command that saw one ends as cancelled).
void acedHostNoteCancel();
// True while a command runs.
bool acedHostCommandActive();

// Reads commands at "Command: " until the input ends or QUIT; expressions queued by modules run
// before each prompt. Returns the number of commands run.
int acedHostRunCommandLoop(AcEdInputSource& source);
void acedHostRequestQuit();
bool acedHostQuitRequested();

// --- Expressions: "(name arg ...)". `queued` marks expressions that modules queued
// (ads_queueexpr): one that names no host function or command is recorded and said to be not
// available, rather than reported as an error.
bool acedHostEvaluate(const std::wstring& text, bool queued, std::wstring& result);
void acedHostQueueExpression(const std::wstring& text);
// Runs queued expressions until one of them leaves answers to read or none is left.
void acedHostRunQueuedExpressions();
// What the host could not run: outside commands and functions, as written.
std::vector<std::wstring> acedHostNotAvailable();
void acedHostClearNotAvailable();
// Records and prints an outside command or function that this host does not have.
void acedHostRecordNotAvailable(const std::wstring& what);

// --- The pick-first set: objects selected before a command. A command without
// ACRX_CMD_USEPICKSET starts with it cleared; a command without ACRX_CMD_REDRAW ends with it
// cleared. Entries are the selection layer's object keys.
void acedHostSetPickFirst(const std::vector<Adesk::LongPtr>& keys);
std::vector<Adesk::LongPtr> acedHostPickFirst();

// --- Command events, for editor reactors.
class AcEdHostCommandListener {
public:
    virtual ~AcEdHostCommandListener() = default;
    virtual void commandWillStart(const ACHAR* globalName) {}
    virtual void commandEnded(const ACHAR* globalName) {}
    virtual void commandCancelled(const ACHAR* globalName) {}
    virtual void commandFailed(const ACHAR* globalName) {}
    virtual void unknownCommand(const ACHAR* typed) {}
};
void acedHostAddCommandListener(AcEdHostCommandListener* listener);
void acedHostRemoveCommandListener(AcEdHostCommandListener* listener);
