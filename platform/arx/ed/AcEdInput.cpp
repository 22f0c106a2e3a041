// Input sources, the script tokenizer and the one prompt call behind every input function.
#include "AcEdInput.h"

#include <cmath>
#include <cwchar>

#include "AcEdCommandLine.h"
#include "AcEdHost.h"
#include "adscodes.h"

namespace {

// One level of input: where tokens come from and the answers queued ahead of that source. Levels
// form a linked stack, so a nested scope neither sees nor uses up the answers pushed for the level
// below it.
struct InputContext {
    AcEdInputSource* source = nullptr;
    std::deque<std::wstring> pushed;
    InputContext* previous = nullptr;
};

// Returns a reference so that the scope's constructor and destructor can replace the top of the
// stack through it. It is null while no scope is open.
InputContext*& currentContext() {
    static InputContext* current = nullptr;
    return current;
}

// A line end separates in both modes, while a space separates only in word mode, so an answer read
// as a line may contain spaces.
bool isSeparator(wchar_t c, AcEdInputMode mode) {
    return c == L'\n' || (mode == AcEdInputMode::kWord && c == L' ');
}

constexpr double kPi = 3.14159265358979323846;

}  // namespace

AcEdInputSource::~AcEdInputSource() = default;

AcEdScriptInput::AcEdScriptInput(std::wstring text, std::function<bool(std::wstring&)> more,
                                 bool echoes)
    : m_more(std::move(more)), m_echoes(echoes) {
    // Line ends are "\n" from here on, whatever the file had.
    for (wchar_t c : text)
        if (c != L'\r') m_text += c;
}

// Asks the callback for more text and drops what has been read. False means that the input has
// ended or that there is no callback.
bool AcEdScriptInput::fill() {
    if (!m_more) return false;
    std::wstring chunk;
    if (!m_more(chunk)) return false;
    // The line ends in the consumed text must be counted before erase() removes them, or later
    // line numbers would be too low. The counter then restarts with the shortened buffer.
    lineAt(m_pos);
    m_counted = 0;
    m_text.erase(0, m_pos);
    m_pos = 0;
    for (wchar_t c : chunk)
        if (c != L'\r') m_text += c;
    return true;
}

// Counts on from where the last call stopped, so no line end is counted twice. The position must
// therefore not go back between calls.
int AcEdScriptInput::lineAt(size_t pos) {
    for (; m_counted < pos; ++m_counted)
        if (m_text[m_counted] == L'\n') ++m_line;
    return m_line;
}

bool AcEdScriptInput::atLineStart() const { return m_pos == 0 || m_text[m_pos - 1] == L'\n'; }

// Skips whole lines that start with a semicolon, several in a row if need be. A semicolon further
// along a line is ordinary text.
void AcEdScriptInput::skipComments() {
    for (;;) {
        if (m_pos >= m_text.size() && !fill()) return;
        if (!atLineStart() || m_text[m_pos] != L';') return;
        for (;;) {
            size_t nl = m_text.find(L'\n', m_pos);
            if (nl != std::wstring::npos) {
                m_pos = nl + 1;
                break;
            }
            // The comment runs past the buffered text, so the search for its line end goes on in
            // the next chunk.
            m_pos = m_text.size();
            if (!fill()) return;
        }
    }
}

// Collects text up to the matching parenthesis, across spaces, line ends and chunks. For "(a (b))"
// the depth goes 1, 2, 1, 0 and the last character ends the loop.
AcEdInputToken AcEdScriptInput::readExpression() {
    AcEdInputToken tok;
    tok.kind = AcEdInputToken::kText;
    tok.expression = true;
    int depth = 0;
    bool inString = false;
    const int line = lineAt(m_pos);
    for (;;) {
        if (m_pos >= m_text.size() && !fill()) {
            // What the open expression swallowed (QUIT included) is refused with it; the parser
            // says what is wrong with the expression, the input's user that it failed.
            std::wstring start = tok.text.substr(0, tok.text.find(L'\n'));
            if (start.size() > 40) start = start.substr(0, 40) + L"...";
            m_error = L"Error: the expression \"" + start + L"\" on line " + std::to_wstring(line) +
                      L" is not closed at the end of the input.";
            return tok;
        }
        wchar_t c = m_text[m_pos++];
        tok.text += c;
        if (inString) {
            // The character after a backslash is copied unexamined, so an escaped quote does not
            // end the string. Parentheses inside a string do not change the depth.
            if (c == L'\\' && (m_pos < m_text.size() || fill()))
                tok.text += m_text[m_pos++];
            else if (c == L'"')
                inString = false;
            continue;
        }
        if (c == L'"')
            inString = true;
        else if (c == L'(')
            ++depth;
        else if (c == L')' && --depth == 0)
            break;
    }
    // The space or line end after the closing parenthesis ends the expression, as a word's
    // separator ends the word.
    if ((m_pos < m_text.size() || fill()) && (m_text[m_pos] == L' ' || m_text[m_pos] == L'\n'))
        ++m_pos;
    return tok;
}

AcEdInputToken AcEdScriptInput::next(AcEdInputMode mode) {
    skipComments();
    if (m_pos >= m_text.size() && !fill()) return {};
    // compare() stops at the end of the text, so a lone "^" there is simply unequal and nothing is
    // read past the end.
    if (m_text.compare(m_pos, 2, L"^C") == 0 || m_text.compare(m_pos, 2, L"^c") == 0) {
        // "^C" alone on its line is Escape only, not Escape and then Enter.
        m_pos += 2;
        if ((m_pos < m_text.size() || fill()) && m_text[m_pos] == L'\n') ++m_pos;
        return {AcEdInputToken::kCancel, L"", false};
    }
    // Only a parenthesis at the start of an answer opens an expression; one inside a word stays
    // part of the word.
    if (m_text[m_pos] == L'(') return readExpression();
    AcEdInputToken tok;
    tok.kind = AcEdInputToken::kText;
    for (;;) {
        if (m_pos >= m_text.size() && !fill()) return tok;  // the end of the text ends the word
        wchar_t c = m_text[m_pos];
        if (isSeparator(c, mode)) {
            ++m_pos;
            return tok;
        }
        if (m_text.compare(m_pos, 2, L"^C") == 0 || m_text.compare(m_pos, 2, L"^c") == 0) {
            // Escape in the middle of a word throws the typed part away.
            m_pos += 2;
            return {AcEdInputToken::kCancel, L"", false};
        }
        tok.text += c;
        ++m_pos;
    }
}

AcEdItemInput::AcEdItemInput(std::vector<std::wstring> items)
    : m_items(items.begin(), items.end()) {}

// Each item is one complete answer whatever the mode, so spaces inside it do not split it.
AcEdInputToken AcEdItemInput::next(AcEdInputMode) {
    if (m_items.empty()) return {};
    AcEdInputToken tok{AcEdInputToken::kText, m_items.front(), false};
    m_items.pop_front();
    return tok;
}

// Only the address of the source is kept, so the source must outlive the scope.
AcEdInputScope::AcEdInputScope(AcEdInputSource& source) : m_previous(currentContext()) {
    auto* ctx = new InputContext;
    ctx->source = &source;
    ctx->previous = currentContext();
    currentContext() = ctx;
}

// Removes whatever level is on top, so scopes must end in the reverse order of their creation.
// Answers still queued in the level go with it.
AcEdInputScope::~AcEdInputScope() {
    InputContext* ctx = currentContext();
    currentContext() = static_cast<InputContext*>(m_previous);
    delete ctx;
}

void acedHostPushInput(const std::vector<std::wstring>& answers) {
    InputContext* ctx = currentContext();
    if (ctx == nullptr) return;
    // New answers go before those already waiting and keep their own order: pushing a and b onto a
    // queue holding c gives a, b, c. Without an open scope they are dropped.
    ctx->pushed.insert(ctx->pushed.begin(), answers.begin(), answers.end());
}

void acedHostClearPushedInput() {
    if (InputContext* ctx = currentContext()) ctx->pushed.clear();
}

bool acedHostHasPushedInput() {
    InputContext* ctx = currentContext();
    return ctx != nullptr && !ctx->pushed.empty();
}

AcEdInputToken acedHostNextToken(AcEdInputMode mode, bool& echoes) {
    InputContext* ctx = currentContext();
    if (ctx == nullptr) return {};
    // Pushed answers come before the source. They are never marked as expressions, so one that
    // starts with a parenthesis is returned as plain text and not evaluated.
    if (!ctx->pushed.empty()) {
        AcEdInputToken tok{AcEdInputToken::kText, ctx->pushed.front(), false};
        ctx->pushed.pop_front();
        echoes = true;
        return tok;
    }
    echoes = ctx->source->echoes();
    return ctx->source->next(mode);
}

// Prompts again until there is an answer or a cancel; the answer is written only with RTNORM.
int acedHostReadInput(const ACHAR* prompt, AcEdInputMode mode, std::wstring& answer) {
    const std::wstring promptText = prompt ? prompt : L"";
    for (;;) {
        acedHostWritePrompt(promptText);
        bool echoes = true;
        AcEdInputToken tok = acedHostNextToken(mode, echoes);
        if (tok.kind != AcEdInputToken::kText) {
            acedHostEcho(L"*Cancel*", true);
            acedHostNoteCancel();
            // Answers queued for the cancelled prompt must not reach the next one.
            acedHostClearPushedInput();
            return RTCAN;
        }
        acedHostEcho(tok.text, echoes);
        if (tok.expression) {
            std::wstring result;
            // An expression that fails or gives an empty result does not count as an answer, so
            // the prompt is repeated.
            if (acedHostEvaluate(tok.text, false, result) && !result.empty()) {
                answer = result;
                return RTNORM;
            }
            continue;
        }
        // A known command typed with a leading apostrophe runs in the middle of the prompt, and
        // the same question is then asked again. Other text with an apostrophe is returned as the
        // answer.
        if (tok.text.size() > 1 && tok.text[0] == L'\'' && acedHostIsCommand(tok.text)) {
            acedHostRunCommand(tok.text);
            continue;
        }
        answer = tok.text;
        return RTNORM;
    }
}

bool acedHostParseReal(const std::wstring& text, double& value) {
    // Decimal notation only: wcstod would also take "inf", "nan" and hexadecimal.
    if (text.empty() || text.find_first_not_of(L"0123456789+-.eE") != std::wstring::npos)
        return false;
    wchar_t* end = nullptr;
    double v = wcstod(text.c_str(), &end);
    // The whole text must be used up: "1-2" passes the character check but stops at the minus
    // sign. "1e400" overflows to infinity and is refused too.
    if (end == text.c_str() || *end != 0 || !std::isfinite(v)) return false;
    value = v;
    return true;
}

// Reads "x,y", "x,y,z" or "distance<angle in degrees>", with "@" for an offset from the last
// point. With last at (10,20,5), "@3,4" gives (13,24,5), while "3,4" gives (3,4,0).
bool acedHostParsePoint(const std::wstring& text, const ads_point last, ads_point pt) {
    std::wstring body = text;
    bool relative = false;
    if (!body.empty() && body[0] == L'@') {
        relative = true;
        body.erase(0, 1);
        // A lone "@" means the last point itself, written as a zero offset.
        if (body.empty()) body = L"0,0";
    }
    const ads_point origin = {0, 0, 0};
    // Without a last point, a relative entry is measured from the origin.
    const double* base = relative && last ? last : origin;
    double out[3];
    const size_t lt = body.find(L'<');
    if (lt != std::wstring::npos) {
        double dist, angle;
        if (!acedHostParseReal(body.substr(0, lt), dist) ||
            !acedHostParseReal(body.substr(lt + 1), angle))
            return false;
        // The angle runs counter-clockwise from +X: "@10<90" from (1,2,0) gives (1,12,0), and Z
        // stays that of the base.
        out[0] = base[0] + dist * std::cos(angle * kPi / 180.0);
        out[1] = base[1] + dist * std::sin(angle * kPi / 180.0);
        out[2] = base[2];
    } else {
        std::vector<std::wstring> parts;
        size_t start = 0;
        for (;;) {
            size_t comma = body.find(L',', start);
            // After the last comma the length is huge, and substr() cuts it to the rest of the
            // text. An empty part is kept and then refused by the number parser.
            parts.push_back(body.substr(start, comma - start));
            if (comma == std::wstring::npos) break;
            start = comma + 1;
        }
        if (parts.size() < 2 || parts.size() > 3) return false;
        double v[3] = {0, 0, 0};
        for (size_t i = 0; i < parts.size(); ++i)
            if (!acedHostParseReal(parts[i], v[i])) return false;
        for (int i = 0; i < 3; ++i) out[i] = base[i] + v[i];
        if (parts.size() == 2 && !relative) out[2] = 0;
    }
    // The result is copied only once everything has parsed, so a refused text leaves pt as it was,
    // and pt may be the same array as last.
    for (int i = 0; i < 3; ++i) pt[i] = out[i];
    return true;
}
