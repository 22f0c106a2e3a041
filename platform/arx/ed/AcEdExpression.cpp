// Script expressions "(name arg ...)": a small reader for the LISP-style syntax the editor's
// scripts use, the functions the host knows (command, getvar, setvar, princ and registered
// ones) and the queue that ads_queueexpr fills.
#include <deque>
#include <map>

#include "AcEdCommandLine.h"
#include "AcEdCommandStack.h"
#include "AcEdHost.h"
#include "AcEdInput.h"
#include "AcEdSysVar.h"

namespace {

// Turns the text of one expression into a tree of nodes and evaluates that tree to a text value.
// acedHostEvaluate is the entry: Reader builds the tree, then evaluate and call walk it
// recursively, evaluating arguments before the function that takes them. Values are plain strings,
// and nil is the empty string. The function table, the queue and the record of unavailable
// expressions are shared through ex(). Queued expressions take the same path, but an unknown
// function in them is recorded as not available instead of being reported as an error.
struct Node {
    bool list = false;
    bool quoted = false;  // a string literal
    std::wstring atom;
    std::vector<Node> items;
};

// Reads one text, once: the position is not reset, and the text is held by reference, so it must
// outlive the reader.
class Reader {
public:
    explicit Reader(const std::wstring& text) : m_text(text) {}

    bool read(Node& out, std::wstring& error) {
        skipSpace();
        if (!readNode(out, error)) return false;
        skipSpace();
        // The whole text must be a single expression: "(a) (b)" is refused at the second opening
        // paren.
        if (m_pos != m_text.size()) {
            error = L"extra text after the expression";
            return false;
        }
        return true;
    }

private:
    void skipSpace() {
        while (m_pos < m_text.size() && iswspace(m_text[m_pos])) ++m_pos;
    }

    bool readNode(Node& out, std::wstring& error) {
        if (m_pos >= m_text.size()) {
            error = L"malformed list on input";
            return false;
        }
        // Reading and evaluating recurse per level: a script must not run the stack out.
        if (m_depth >= kMaxDepth) {
            error = L"expression nested too deeply";
            return false;
        }
        ++m_depth;
        const bool ok = readNodeAt(out, error);
        // Lowered on failure as well as success, so that siblings start from the same depth.
        --m_depth;
        return ok;
    }

    bool readNodeAt(Node& out, std::wstring& error) {
        const wchar_t c = m_text[m_pos];
        if (c == L'\'') {
            // The quote mark leaves no trace in the node: 'abc reads just like abc.
            ++m_pos;
            return readNode(out, error);
        }
        if (c == L'(') {
            ++m_pos;
            out.list = true;
            for (;;) {
                skipSpace();
                if (m_pos >= m_text.size()) {
                    error = L"malformed list on input";
                    return false;
                }
                if (m_text[m_pos] == L')') {
                    ++m_pos;
                    return true;
                }
                Node item;
                // An error in an inner item ends the whole read, and the message set deepest down
                // is the one reported.
                if (!readNode(item, error)) return false;
                out.items.push_back(std::move(item));
            }
        }
        if (c == L')') {
            error = L"extra right paren on input";
            return false;
        }
        if (c == L'"') {
            ++m_pos;
            // Marks the node even when the text is empty, so that evaluate does not take the
            // string "nil" for nil and call refuses a string as a function name.
            out.quoted = true;
            while (m_pos < m_text.size() && m_text[m_pos] != L'"') {
                wchar_t ch = m_text[m_pos++];
                if (ch == L'\\' && m_pos < m_text.size()) {
                    wchar_t e = m_text[m_pos++];
                    ch = e == L'n' ? L'\n' : e == L't' ? L'\t' : e == L'r' ? L'\r' : e;
                }
                out.atom += ch;
            }
            if (m_pos >= m_text.size()) {
                error = L"malformed string on input";
                return false;
            }
            ++m_pos;
            return true;
        }
        // A paren or a double quote ends an atom without needing a space, so (princ"x") still has
        // two items.
        while (m_pos < m_text.size() && !iswspace(m_text[m_pos]) && m_text[m_pos] != L'(' &&
               m_text[m_pos] != L')' && m_text[m_pos] != L'"')
            out.atom += m_text[m_pos++];
        return true;
    }

    static constexpr int kMaxDepth = 200;
    const std::wstring& m_text;
    size_t m_pos = 0;
    int m_depth = 0;
};

struct Expressions {
    std::vector<std::pair<std::wstring, AcEdHostExpressionFn>> functions;
    std::deque<std::wstring> queue;
    std::vector<std::wstring> notAvailable;
};

Expressions& ex() {
    // Created on first use, so registrations made by static initializers work whatever order those
    // run in.
    static Expressions* e = new Expressions;
    return *e;
}

const AcEdHostExpressionFn* findFunction(const std::wstring& name) {
    // The pointer refers into the vector and may go stale when a new name is registered.
    for (const auto& f : ex().functions)
        if (acedHostSameName(f.first, name)) return &f.second;
    return nullptr;
}

// Writes a node back as text for messages, with single spaces between items. Quotes and
// backslashes in strings are escaped again, but a newline stays a real newline.
std::wstring spelled(const Node& n) {
    if (n.quoted) {
        std::wstring s = L"\"";
        for (wchar_t c : n.atom) {
            if (c == L'"' || c == L'\\') s += L'\\';
            s += c;
        }
        return s + L"\"";
    }
    if (!n.list) return n.atom;
    std::wstring s = L"(";
    for (size_t i = 0; i < n.items.size(); ++i) s += (i ? L" " : L"") + spelled(n.items[i]);
    return s + L")";
}

// kNotAvailable is kept apart from kError because acedHostEvaluate records it instead of printing
// an error line.
enum class Outcome { kValue, kError, kNotAvailable };

// Declared ahead because evaluate and call use each other.
Outcome evaluate(const Node& n, bool queued, std::wstring& value, std::wstring& error);

Outcome call(const Node& n, bool queued, std::wstring& value, std::wstring& error) {
    // An empty list is nil.
    if (n.items.empty()) {
        value.clear();
        return Outcome::kValue;
    }
    const Node& head = n.items[0];
    if (head.list || head.quoted) {
        error = L"bad function: " + spelled(head);
        return Outcome::kError;
    }
    std::vector<std::wstring> args;
    for (size_t i = 1; i < n.items.size(); ++i) {
        std::wstring v;
        Outcome o = evaluate(n.items[i], queued, v, error);
        // Arguments are evaluated from left to right before the name is looked up, and the first
        // failure stops the call. Output from earlier arguments has been written by then.
        if (o != Outcome::kValue) return o;
        args.push_back(v);
    }
    const std::wstring& name = head.atom;
    value.clear();
    if (acedHostSameName(name, L"command") || acedHostSameName(name, L"command-s") ||
        acedHostSameName(name, L"vl-cmdf")) {
        if (args.empty()) return Outcome::kValue;
        // Only the first argument is tested as a command name. The test comes before the push, so
        // input for an unknown command is not left waiting.
        if (!acedHostIsCommand(args[0])) return Outcome::kNotAvailable;
        acedHostPushInput(args);
        return Outcome::kValue;
    }
    if (const AcEdHostExpressionFn* fn = findFunction(name)) {
        if ((*fn)(args, value, error)) return Outcome::kValue;
        // A function that fails without a message, such as getvar with no argument, is reported
        // with its call: "bad arguments: (getvar)".
        if (error.empty()) error = L"bad arguments: " + spelled(n);
        return Outcome::kError;
    }
    if (queued) return Outcome::kNotAvailable;
    error = L"no function definition: " + name;
    return Outcome::kError;
}

Outcome evaluate(const Node& n, bool queued, std::wstring& value, std::wstring& error) {
    if (n.list) return call(n, queued, value, error);
    // There are no variables here: an atom other than nil evaluates to its own text.
    value = (!n.quoted && acedHostSameName(n.atom, L"nil")) ? std::wstring() : n.atom;
    return Outcome::kValue;
}

bool builtinGetvar(const std::vector<std::wstring>& args, std::wstring& result,
                   std::wstring& error) {
    if (args.size() != 1) return false;
    if (acedHostSysVarText(args[0], result)) return true;
    error = L"unknown variable: " + args[0];
    return false;
}

bool builtinSetvar(const std::vector<std::wstring>& args, std::wstring& result,
                   std::wstring& error) {
    if (args.size() != 2) return false;
    if (!acedHostSysVarExists(args[0])) {
        error = L"unknown variable: " + args[0];
        return false;
    }
    if (!acedHostSetSysVarFromText(args[0], args[1], error)) return false;
    // The value is read back after setting, so the expression yields what the variable now holds,
    // not what was typed.
    return acedHostSysVarText(args[0], result);
}

bool builtinPrinc(const std::vector<std::wstring>& args, std::wstring&, std::wstring&) {
    // Arguments are written one after another with no separator or newline, and the expression's
    // value stays empty.
    for (const auto& a : args) acedHostWrite(a);
    return true;
}

struct Builtins {
    Builtins() {
        acedHostRegisterExpression(L"getvar", builtinGetvar);
        acedHostRegisterExpression(L"setvar", builtinSetvar);
        acedHostRegisterExpression(L"princ", builtinPrinc);
        acedHostRegisterExpression(L"prompt", builtinPrinc);
    }
} builtins;

}  // namespace

void acedHostRegisterExpression(const std::wstring& name, AcEdHostExpressionFn fn) {
    for (auto& f : ex().functions)
        if (acedHostSameName(f.first, name)) {
            // Registering a known name, in any case, replaces its function, so a built-in can be
            // overridden.
            f.second = std::move(fn);
            return;
        }
    ex().functions.emplace_back(name, std::move(fn));
}

bool acedHostEvaluate(const std::wstring& text, bool queued, std::wstring& result) {
    Node root;
    std::wstring error;
    Reader reader(text);
    if (!reader.read(root, error)) {
        acedHostWrite(L"; error: " + error + L"\n");
        return false;
    }
    std::wstring value;
    switch (evaluate(root, queued, value, error)) {
        case Outcome::kValue:
            // result is written only on success; on failure the caller's text stays as it was.
            result = value;
            return true;
        case Outcome::kNotAvailable:
            // Records the whole expression, not just the part that failed: a queued (princ (foo))
            // with foo unknown is kept in full.
            acedHostRecordNotAvailable(spelled(root));
            return false;
        case Outcome::kError:
            acedHostWrite(L"; error: " + error + L"\n");
            return false;
    }
    return false;
}

void acedHostQueueExpression(const std::wstring& text) { ex().queue.push_back(text); }

void acedHostRunQueuedExpressions() {
    // An expression may push command input, and that input has to be consumed before the next
    // expression runs. The rest stays queued for a later call.
    while (!ex().queue.empty() && !acedHostHasPushedInput() && !acedHostQuitRequested()) {
        std::wstring text = ex().queue.front();
        // Removed before it is evaluated, so an expression that fails is not run again. The text
        // is copied first because popping destroys it.
        ex().queue.pop_front();
        std::wstring result;
        acedHostEvaluate(text, true, result);
    }
}

void acedHostRecordNotAvailable(const std::wstring& what) {
    ex().notAvailable.push_back(what);
    acedHostWrite(L"Not available in this host: " + what + L"\n");
}

std::vector<std::wstring> acedHostNotAvailable() { return ex().notAvailable; }
void acedHostClearNotAvailable() { ex().notAvailable.clear(); }
