// Where the command line's input comes from: a token source that the host sets (a script, the
// terminal, the items of acedCommandS), read through one prompt call that every input function
// of the editor (acedGetString..., jigs, selection) shares.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "adsdef.h"

// How an answer ends: at a space or a line end (commands, words, points), or at a line end only
// (texts that may hold spaces).
enum class AcEdInputMode { kWord, kLine };

struct AcEdInputToken {
    enum Kind { kText, kCancel, kEnd };
    Kind kind = kEnd;
    std::wstring text;        // for kText; empty is Enter
    bool expression = false;  // text is "(...)", to be evaluated
};

class AcEdInputSource {
public:
    virtual ~AcEdInputSource();
    virtual AcEdInputToken next(AcEdInputMode mode) = 0;
    // Whether answers are echoed after their prompt: yes for scripts, no for a terminal that
    // shows what is typed.
    virtual bool echoes() const { return true; }
};

// The editor's script format: a space or a line end is Enter (only a line end when the
// prompt takes spaces), "^C" is Escape, "(...)" an expression, a line that starts with ";"
// a comment. `more` is asked for further text when the text runs out (the terminal).
class AcEdScriptInput : public AcEdInputSource {
public:
    explicit AcEdScriptInput(std::wstring text, std::function<bool(std::wstring&)> more = {},
                             bool echoes = true);
    AcEdInputToken next(AcEdInputMode mode) override;
    bool echoes() const override { return m_echoes; }
    // Why the input ended early (an expression still open at its end), or empty.
    const std::wstring& error() const { return m_error; }

private:
    bool fill();
    int lineAt(size_t pos);
    bool atLineStart() const;
    void skipComments();
    AcEdInputToken readExpression();

    std::wstring m_text;
    size_t m_pos = 0;
    std::function<bool(std::wstring&)> m_more;
    bool m_echoes;
    std::wstring m_error;
    size_t m_counted = 0;  // m_line counts the line ends before this position
    int m_line = 1;
};

// A fixed list of answers; when they run out, a prompt gets Escape (acedCommandS must finish
// its commands with what it was given).
class AcEdItemInput : public AcEdInputSource {
public:
    explicit AcEdItemInput(std::vector<std::wstring> items);
    AcEdInputToken next(AcEdInputMode mode) override;
    bool empty() const { return m_items.empty(); }

private:
    std::deque<std::wstring> m_items;
};

// Makes a source the current one for the lifetime of the scope; answers pushed in front
// (acedHostPushInput) belong to the scope that pushed them.
class AcEdInputScope {
public:
    explicit AcEdInputScope(AcEdInputSource& source);
    ~AcEdInputScope();
    AcEdInputScope(const AcEdInputScope&) = delete;
    AcEdInputScope& operator=(const AcEdInputScope&) = delete;

private:
    void* m_previous;
};

// Answers that the current source gives before its own, such as the arguments of
// (command "NAME" "arg"...).
void acedHostPushInput(const std::vector<std::wstring>& answers);
// Drops the pushed answers (a cancelled command takes its pending arguments with it).
void acedHostClearPushedInput();

// The next raw token: pushed answers first, then the current source (kEnd without one).
// `shown` tells whether the answer still needs its echo.
AcEdInputToken acedHostNextToken(AcEdInputMode mode, bool& shown);
bool acedHostHasPushedInput();

// Prints the prompt, reads one answer and echoes it. Expressions are evaluated on the way (a
// result becomes the answer); "'NAME" runs a transparent command and asks again. Returns RTNORM
// with the answer, or RTCAN on Escape or when the input has ended (the prompt is cancelled).
int acedHostReadInput(const ACHAR* prompt, AcEdInputMode mode, std::wstring& answer);

// Parses "x,y" or "x,y,z", "@dx,dy[,dz]" relative to `last`, "dist<angle" (degrees) and
// "@dist<angle". A missing z is 0 (or last's z when relative). False leaves `pt` alone.
bool acedHostParsePoint(const std::wstring& text, const ads_point last, ads_point pt);
// Parses a whole real number written with a decimal point; false leaves `value` alone.
bool acedHostParseReal(const std::wstring& text, double& value);
// The keyword of a list (as acedInitGet takes it) that typed text names: its index, with the
// global keyword in `keyword`; -1 when none matches.
int acedHostFindKeyword(const ACHAR* keywordList, const std::wstring& typed, std::wstring& keyword);
