// Output, dispatch and the command loop of the host's command line.
#include "AcEdCommandLine.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <map>

#include "AcEdCommandStack.h"
#include "AcEdHost.h"
#include "AcEdInput.h"
#include "AcEdSysVar.h"
#include "AcRxDynamicLinker.h"
#include "adscodes.h"

namespace {

// Runs the host's command line: it reads tokens, finds the command, expression or system variable
// they name, runs it and writes prompts, echoes and output as one stream. The state returned by
// cl() is shared by all of this. Output passes through emit, which records the transcript and
// whether the cursor is at a line start, so that later text knows if it needs a line end first. A
// prompt is held back until something is written or answered after it. The command loop hands each
// typed name to acedHostRunCommand, which picks a body and lets runGuarded run it between the
// listener calls.
enum class LineState { kStart, kMid, kAnswered };

struct HostCommand {
    AcEdHostCommandFn fn;
    Adesk::Int32 flags;
};

struct CommandLine {
    LineState state = LineState::kStart;
    // Text of a prompt not yet written; it counts only while hasPendingPrompt is true, because
    // dropping a prompt clears just the flag.
    std::wstring pendingPrompt;
    bool hasPendingPrompt = false;
    std::wstring transcript;
    std::function<void(const std::string&)> sink;
    // Kept in order of registration, with one entry per name as acedHostSameName compares them.
    std::vector<std::pair<std::wstring, HostCommand>> hostCommands;
    std::vector<AcEdHostCommandListener*> listeners;
    std::vector<Adesk::LongPtr> pickFirst;
    // Only ever counts up. runGuarded compares its value before and after a command to see whether
    // a cancel happened in between.
    int cancels = 0;
    // Depth of running commands: above 1 when one command runs another.
    int activeCommands = 0;
    bool quit = false;
};

// Created on first use and never deleted, so other static objects can still reach it while the
// process starts or ends.
CommandLine& cl() {
    static CommandLine* c = new CommandLine;
    return *c;
}

// The first call only measures the bytes needed, the second fills them. The length is passed
// explicitly, so no terminator is counted. Empty text returns early because WideCharToMultiByte
// fails on a length of zero.
std::string toUtf8(const std::wstring& text) {
    if (text.empty()) return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                nullptr, nullptr);
    std::string out(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n, nullptr,
                        nullptr);
    return out;
}

void defaultSink(const std::string& bytes) {
    // Bytes as they are: UTF-8, "\n" line ends, whatever the console's code page.
    static bool binary = (_setmode(_fileno(stdout), _O_BINARY), true);
    (void)binary;
    fwrite(bytes.data(), 1, bytes.size(), stdout);
    fflush(stdout);
}

// Leaves the state at kStart after a line end and at kMid otherwise. Empty text changes nothing,
// not even the state.
void emit(const std::wstring& text) {
    if (text.empty()) return;
    CommandLine& c = cl();
    c.transcript += text;
    if (c.sink)
        c.sink(toUtf8(text));
    else
        defaultSink(toUtf8(text));
    c.state = text.back() == L'\n' ? LineState::kStart : LineState::kMid;
}

// Drops every carriage return, whether or not a line feed follows, so "a\r\nb" becomes "a\nb".
// Line ends are then a single character for the state tests.
std::wstring normalised(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'\r')
            out += text[i];
        else if (i + 1 >= text.size() || text[i + 1] != L'\n')
            continue;
    }
    return out;
}

// The pointer leads into the vector and is good only until a command is registered, so callers
// copy what they need before running anything.
const HostCommand* findHostCommand(const std::wstring& name) {
    for (const auto& e : cl().hostCommands)
        if (acedHostSameName(e.first, name)) return &e.second;
    return nullptr;
}

struct Typed {
    std::wstring name;
    bool global = false;
    bool transparent = false;
};

// Takes the prefixes off a typed name. One apostrophe counts, and only in first place; dots and
// underscores may follow in any mix. "'_.ZOOM" gives the name ZOOM with transparent and global
// set, while a dot alone sets nothing.
Typed parseTyped(const std::wstring& typed) {
    Typed t;
    size_t i = 0;
    if (i < typed.size() && typed[i] == L'\'') {
        t.transparent = true;
        ++i;
    }
    while (i < typed.size() && (typed[i] == L'.' || typed[i] == L'_')) {
        if (typed[i] == L'_') t.global = true;
        ++i;
    }
    t.name = typed.substr(i);
    return t;
}

template <typename F>
void notify(F f) {
    // Walks a copy of the list, so a listener may add or remove listeners from its callback. One
    // removed during the round is still called in it and must stay alive until the round ends.
    for (AcEdHostCommandListener* l : std::vector<AcEdHostCommandListener*>(cl().listeners)) f(l);
}

AcEdRunResult runGuarded(const std::wstring& globalName, Adesk::Int32 flags, AcRxAppRecord* app,
                         const std::function<void()>& body) {
    CommandLine& c = cl();
    // The pick set is emptied before the command unless it asked to use it, and emptied again
    // afterwards unless it has the redraw flag. Listeners therefore already see the result in
    // commandWillStart and in the closing call.
    if (!(flags & ACRX_CMD_USEPICKSET)) c.pickFirst.clear();
    const int cancelsBefore = c.cancels;
    notify([&](AcEdHostCommandListener* l) { l->commandWillStart(globalName.c_str()); });
    bool failed = false;
    {
        // The scope ties app to the body alone; it and the active count are undone before the
        // closing listener call.
        AcRxHostAppScope appScope(app);
        ++c.activeCommands;
        // No exception leaves a command: the editor reports it and goes back to its prompt.
        try {
            body();
        } catch (const std::exception& e) {
            failed = true;
            acedHostWrite(L"\nCommand " + globalName + L" failed: ");
            std::string what = e.what();
            acedHostWrite(std::wstring(what.begin(), what.end()) + L"\n");
        } catch (...) {
            failed = true;
            acedHostWrite(L"\nCommand " + globalName + L" failed.\n");
        }
        --c.activeCommands;
    }
    if (!(flags & ACRX_CMD_REDRAW)) c.pickFirst.clear();
    const bool cancelled = c.cancels != cancelsBefore;
    notify([&](AcEdHostCommandListener* l) {
        // A failure outranks a cancel in what listeners hear. The return value looks at the cancel
        // alone, so a command that threw without a cancel returns kRan.
        if (failed)
            l->commandFailed(globalName.c_str());
        else if (cancelled)
            l->commandCancelled(globalName.c_str());
        else
            l->commandEnded(globalName.c_str());
    });
    return cancelled ? AcEdRunResult::kCancelled : AcEdRunResult::kRan;
}

// Asks until a value is accepted or the user gives up. The current value is read again on each
// round, and a rejected answer prints its error before the next prompt.
void runSysVarCommand(const std::wstring& name) {
    for (;;) {
        std::wstring current;
        acedHostSysVarText(name, current);
        std::wstring upper = name;
        CharUpperBuffW(&upper[0], static_cast<DWORD>(upper.size()));
        const bool text = acedHostSysVarTakesText(name);
        const std::wstring prompt = L"Enter new value for " + upper +
                                    (text ? L", or . for none" : L"") + L" <" + current + L">: ";
        std::wstring answer;
        if (acedHostReadInput(prompt.c_str(), text ? AcEdInputMode::kLine : AcEdInputMode::kWord,
                              answer) != RTNORM)
            return;
        // Enter alone keeps the current value. That leaves no way to type an empty text, so a
        // single dot stands for it.
        if (answer.empty()) return;
        if (text && answer == L".") answer.clear();
        std::wstring error;
        if (acedHostSetSysVarFromText(name, answer, error)) return;
        acedHostWrite(error + L"\n");
    }
}

}  // namespace

void acedHostWrite(const std::wstring& raw) {
    std::wstring text = normalised(raw);
    if (text.empty()) return;
    acedHostFlushPrompt();
    // After an echoed answer the cursor is still on the prompt's line. The added line end puts the
    // output below it, unless the text brings its own: "Command: LINE" is followed by the message
    // on a new line.
    if (cl().state == LineState::kAnswered && text[0] != L'\n') text.insert(0, 1, L'\n');
    emit(text);
}

// Holds the prompt back instead of writing it. An earlier prompt still waiting goes out first, so
// it is not lost.
void acedHostWritePrompt(const std::wstring& raw) {
    acedHostFlushPrompt();
    std::wstring prompt = normalised(raw);
    // Leading line ends are stripped because the flush adds one itself when the cursor is not at a
    // line start; keeping them would leave blank lines.
    size_t lead = prompt.find_first_not_of(L'\n');
    prompt.erase(0, lead == std::wstring::npos ? prompt.size() : lead);
    CommandLine& c = cl();
    c.pendingPrompt = prompt;
    c.hasPendingPrompt = true;
}

void acedHostFlushPrompt() {
    CommandLine& c = cl();
    if (!c.hasPendingPrompt) return;
    // Cleared before writing, so a sink that writes in turn does not send the same prompt again.
    c.hasPendingPrompt = false;
    if (c.state != LineState::kStart) emit(L"\n");
    emit(c.pendingPrompt);
}

void acedHostDropPrompt() { cl().hasPendingPrompt = false; }

void acedHostEcho(const std::wstring& answer, bool shown) {
    acedHostFlushPrompt();
    CommandLine& c = cl();
    // An answer that is not to be shown still brings out its prompt, but the line is then treated
    // as finished and the next output adds no line end.
    if (!shown) {
        c.state = LineState::kStart;
        return;
    }
    emit(normalised(answer));
    // Set after emit, which would have left kMid or kStart. It also holds for an empty answer, so
    // output after a bare Enter starts on a new line.
    c.state = LineState::kAnswered;
}

void acedHostEndLine() {
    acedHostDropPrompt();
    if (cl().state != LineState::kStart) emit(L"\n");
}

std::wstring acedHostTranscript() { return cl().transcript; }
void acedHostClearTranscript() { cl().transcript.clear(); }
// An empty function sends the output back to stdout.
void acedHostSetOutputSink(std::function<void(const std::string&)> sink) {
    cl().sink = std::move(sink);
}

void acedHostRegisterCommand(const std::wstring& name, AcEdHostCommandFn fn, Adesk::Int32 flags) {
    auto& cmds = cl().hostCommands;
    for (auto& e : cmds)
        if (acedHostSameName(e.first, name)) {
            // Registering a name again replaces the function and flags but keeps the entry's place
            // and its first spelling.
            e.second = {std::move(fn), flags};
            return;
        }
    cmds.emplace_back(name, HostCommand{std::move(fn), flags});
}

// Looks in the same three places as acedHostRunCommand, so a name accepted here is one that it can
// resolve.
bool acedHostIsCommand(const std::wstring& typed) {
    const Typed t = parseTyped(typed);
    if (t.name.empty()) return false;
    return findHostCommand(t.name) != nullptr ||
           acedHostCommandStack()->lookupCmd(t.name.c_str(), t.global) != nullptr ||
           acedHostSysVarExists(t.name);
}

AcEdRunResult acedHostRunCommand(const std::wstring& typed) {
    const Typed t = parseTyped(typed);
    const bool nested = cl().activeCommands > 0;
    Adesk::Int32 flags = ACRX_CMD_MODAL;
    std::wstring globalName;
    AcRxAppRecord* app = nullptr;
    std::function<void()> body;

    // Host commands come before module commands, and those before system variables, so a name used
    // twice runs the earlier kind. The function is copied into body, which lets a command register
    // others while it runs.
    if (const HostCommand* hc = t.name.empty() ? nullptr : findHostCommand(t.name)) {
        flags = hc->flags;
        CharUpperBuffW(&(globalName = t.name)[0], static_cast<DWORD>(t.name.size()));
        body = hc->fn;
    } else if (AcEdCommand* cmd =
                   t.name.empty() ? nullptr
                                  : acedHostCommandStack()->lookupCmd(t.name.c_str(), t.global)) {
        // Copied out: the command may remove its own group while it runs.
        flags = cmd->commandFlags();
        globalName = cmd->globalName();
        app = cmd->hostApp();
        AcRxFunctionPtr fn = cmd->functionAddr();
        body = [fn] { fn(); };
    } else if (!t.name.empty() && acedHostSysVarExists(t.name)) {
        // Marked transparent, so a variable can be set with a leading apostrophe while another
        // command is active.
        flags = ACRX_CMD_TRANSPARENT;
        globalName = t.name;
        const std::wstring name = t.name;
        body = [name] { runSysVarCommand(name); };
    } else {
        acedHostWrite(L"Unknown command \"" + t.name + L"\".  Press F1 for help.\n");
        notify([&](AcEdHostCommandListener* l) { l->unknownCommand(typed.c_str()); });
        return AcEdRunResult::kUnknown;
    }
    // The flag matters only for a name typed with an apostrophe during another command. The check
    // comes before runGuarded, so a refused command leaves the pick set alone and listeners hear
    // nothing.
    if (t.transparent && nested && !(flags & ACRX_CMD_TRANSPARENT)) {
        acedHostWrite(L"** That command may not be invoked transparently **\n");
        return AcEdRunResult::kNotTransparent;
    }
    return runGuarded(globalName, flags, app, body);
}

void acedHostNoteCancel() { ++cl().cancels; }
bool acedHostCommandActive() { return cl().activeCommands > 0; }

int acedHostRunCommandLoop(AcEdInputSource& source) {
    AcEdInputScope scope(source);
    CommandLine& c = cl();
    // A quit request made before the loop starts is forgotten; only one made while it runs ends
    // it.
    c.quit = false;
    int ran = 0;
    while (!c.quit) {
        acedHostRunQueuedExpressions();
        // A queued expression may have asked to quit, so this is tested again before a prompt is
        // prepared.
        if (c.quit) break;
        acedHostWritePrompt(L"Command: ");
        bool shown = true;
        AcEdInputToken tok = acedHostNextToken(AcEdInputMode::kWord, shown);
        if (tok.kind == AcEdInputToken::kEnd) {
            // The prompt is still pending at the end of the input, and dropping it keeps an
            // unanswered "Command: " out of the output.
            acedHostDropPrompt();
            break;
        }
        if (tok.kind == AcEdInputToken::kCancel) {
            acedHostEcho(L"*Cancel*", true);
            // Answers still waiting were meant for what was just cancelled; left in place, they
            // would be read as command names.
            acedHostClearPushedInput();
            continue;
        }
        acedHostEcho(tok.text, shown);
        if (tok.expression) {
            std::wstring result;
            if (acedHostEvaluate(tok.text, false, result) && !result.empty())
                acedHostWrite(result + L"\n");
            continue;
        }
        if (tok.text.empty()) continue;
        // Counts each result other than kUnknown, so cancelled commands and refused transparent
        // ones are included.
        if (acedHostRunCommand(tok.text) != AcEdRunResult::kUnknown) ++ran;
    }
    acedHostEndLine();
    return ran;
}

void acedHostRequestQuit() { cl().quit = true; }
bool acedHostQuitRequested() { return cl().quit; }

void acedHostSetPickFirst(const std::vector<Adesk::LongPtr>& keys) { cl().pickFirst = keys; }
std::vector<Adesk::LongPtr> acedHostPickFirst() { return cl().pickFirst; }

void acedHostAddCommandListener(AcEdHostCommandListener* listener) {
    auto& ls = cl().listeners;
    // A null or already listed listener is ignored, so nobody is called twice in a round and one
    // removal is enough.
    if (listener && std::find(ls.begin(), ls.end(), listener) == ls.end()) ls.push_back(listener);
}

void acedHostRemoveCommandListener(AcEdHostCommandListener* listener) {
    auto& ls = cl().listeners;
    ls.erase(std::remove(ls.begin(), ls.end(), listener), ls.end());
}
