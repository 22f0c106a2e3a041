// The input calls (acedGetString, acedGetPoint...), keywords, prompts and printing, running and
// queuing commands, and acedGetAppName.
#include <windows.h>

#include <cmath>
#include <cstdio>

#include "AcEdCommandLine.h"
#include "AcEdCommandStack.h"
#include "AcEdHost.h"
#include "AcEdInput.h"
#include "AcRxDynamicLinker.h"
#include "acedads.h"
#include "acutads.h"

namespace {

// Asks the user for values and runs commands from lists of items. acedInitGet leaves flags and
// keywords in shared state, and the next input call takes them, so they apply once. Most input
// calls pass a parse function to askFor, which reads again until there is a value, a keyword, an
// allowed Enter or a failed read. After RTKWORD the keyword waits in the shared state for
// acedGetInput. acedCmdS works the other way round: it turns a result-buffer list into input and
// runs the commands named there.
constexpr double kPi = 3.14159265358979323846;

struct Keyword {
    std::wstring local, global;
};

struct InitGet {
    int flags = 0;
    std::vector<Keyword> keywords;
};

// pending is set by acedInitGet and emptied by the next input call. lastKeyword means something
// only while hasKeyword is true.
struct GetState {
    InitGet pending;
    std::wstring lastKeyword;
    bool hasKeyword = false;
};

GetState& state() {
    static GetState* s = new GetState;
    return *s;
}

InitGet takeInitGet() {
    InitGet ig = std::move(state().pending);
    // Moving the struct empties its keywords at best but leaves the flags in place, so an explicit
    // reset is needed to keep them from reaching a second call.
    state().pending = InitGet{};
    return ig;
}

std::vector<std::wstring> words(const std::wstring& text) {
    std::vector<std::wstring> out;
    std::wstring w;
    for (wchar_t c : text) {
        if (iswspace(c) || c == L',') {
            // Runs of separators give no empty words: "Yes, No" becomes "Yes" and "No".
            if (!w.empty()) out.push_back(w);
            w.clear();
        } else {
            w += c;
        }
    }
    if (!w.empty()) out.push_back(w);
    return out;
}

// Typed text matches a keyword when it is its capital letters, or a beginning of the keyword
// that reaches at least to its last capital letter; a keyword without capitals is typed whole.
bool matchesKeyword(const std::wstring& typed, const std::wstring& keyword) {
    if (typed.empty() || typed.size() > keyword.size()) return false;
    std::wstring capitals;
    size_t lastCapital = std::wstring::npos;
    for (size_t i = 0; i < keyword.size(); ++i)
        if (IsCharUpperW(keyword[i])) {
            capitals += keyword[i];
            lastCapital = i;
        }
    // Lets the capitals stand alone even when they are not at the start: "x" matches "eXit".
    if (!capitals.empty() && acedHostSameName(typed, capitals)) return true;
    // For "LAyer" the last capital is at index 1, so two letters are needed: "la" and "lay" match,
    // "l" does not. For "eXit", "ex" matches and "e" does not.
    const size_t needed = lastCapital == std::wstring::npos ? keyword.size() : lastCapital + 1;
    return typed.size() >= needed && acedHostSameName(typed, keyword.substr(0, typed.size()));
}

// The keyword to hand back for typed text, or false.
bool findKeyword(const InitGet& ig, const std::wstring& typed, std::wstring& keyword) {
    // A leading underscore asks for the global names. A lone "_" is treated as ordinary text.
    const bool global = typed.size() > 1 && typed[0] == L'_';
    const std::wstring body = global ? typed.substr(1) : typed;
    // When the typed text fits several keywords, the first in the list wins.
    for (const Keyword& k : ig.keywords)
        if (matchesKeyword(body, global ? k.global : k.local)) {
            // The global name is handed back even when the local one was typed, so the caller
            // compares against one language only.
            keyword = k.global;
            return true;
        }
    return false;
}

// kInvalid lets askFor go on to try keywords. kRefused means the text was understood but is not
// allowed, so its message is shown and the prompt repeats.
enum class Parsed { kValue, kInvalid, kRefused };

// The loop every input call shares: read, Enter, keywords, the call's own parse, the message
// and the next try. `parse` writes its value only when it returns kValue.
int askFor(const ACHAR* prompt, const InitGet& ig, bool allowNull, const wchar_t* invalidMessage,
           const std::function<Parsed(const std::wstring&, std::wstring& message)>& parse,
           const wchar_t* keywordMessage = nullptr) {
    // Cleared first, so acedGetInput cannot return a keyword left from an earlier call.
    state().hasKeyword = false;
    for (;;) {
        std::wstring answer;
        const int rc = acedHostReadInput(prompt, AcEdInputMode::kWord, answer);
        if (rc != RTNORM) return rc;
        if (answer.empty()) {
            // Enter ends the call with RTNONE, which lets the caller apply a default, unless
            // RSG_NONULL demands an answer.
            if (allowNull && !(ig.flags & RSG_NONULL)) return RTNONE;
            acedHostWrite(std::wstring(invalidMessage) + L"\n");
            continue;
        }
        std::wstring message;
        // The value is tried before the keywords, so a keyword that also parses as a value is
        // taken as the value.
        const Parsed p = parse(answer, message);
        if (p == Parsed::kValue) return RTNORM;
        if (p == Parsed::kRefused) {
            acedHostWrite(message + L"\n");
            continue;
        }
        std::wstring keyword;
        if (findKeyword(ig, answer, keyword) || (ig.flags & RSG_OTHER)) {
            // keyword is still empty when only RSG_OTHER let the text through, and then the text
            // is kept as typed.
            state().lastKeyword = keyword.empty() ? answer : keyword;
            state().hasKeyword = true;
            return RTKWORD;
        }
        acedHostWrite(
            std::wstring(ig.keywords.empty() || !keywordMessage ? invalidMessage : keywordMessage) +
            L"\n");
    }
}

Parsed checkSign(const InitGet& ig, double v, std::wstring& message) {
    // Zero is stopped only by RSG_NOZERO; RSG_NONEG alone lets it pass.
    if ((ig.flags & RSG_NOZERO) && v == 0) {
        message = L"Value must be nonzero.";
        return Parsed::kRefused;
    }
    if ((ig.flags & RSG_NONEG) && v < 0) {
        message = L"Value must be positive.";
        return Parsed::kRefused;
    }
    return Parsed::kValue;
}

void lastPoint(ads_point pt) {
    resbuf rb{};
    if (acedGetVar(L"LASTPOINT", &rb) == RTNORM)
        for (int i = 0; i < 3; ++i) pt[i] = rb.resval.rpoint[i];
    else
        pt[0] = pt[1] = pt[2] = 0;
}

void setLastPoint(const ads_point pt) {
    resbuf rb{};
    rb.restype = RT3DPOINT;
    for (int i = 0; i < 3; ++i) rb.resval.rpoint[i] = pt[i];
    acedSetVar(L"LASTPOINT", &rb);
}

int getPointImpl(const ads_point base, const ACHAR* prompt, ads_point result, const InitGet& ig) {
    ads_point last;
    if (base) {
        // Works on a copy of the base, which is the reference point for parsing what the user
        // types.
        for (int i = 0; i < 3; ++i) last[i] = base[i];
    } else {
        lastPoint(last);
    }
    ads_point value;
    const int rc = askFor(
        prompt, ig, true, L"Invalid point.",
        [&](const std::wstring& a, std::wstring&) {
            return acedHostParsePoint(a, last, value) ? Parsed::kValue : Parsed::kInvalid;
        },
        L"Point or option keyword required.");
    if (rc == RTNORM) {
        // The result and LASTPOINT change only after a valid point, so Enter or a keyword leaves
        // both alone.
        for (int i = 0; i < 3; ++i) result[i] = value[i];
        setLastPoint(value);
    }
    return rc;
}

// A number typed, or a point whose relation to the base (asked for when missing) gives it.
int getMeasure(const ads_point base, const ACHAR* prompt, ads_real* result, const wchar_t* invalid,
               double (*fromNumber)(double),
               double (*fromPoints)(const ads_point, const ads_point)) {
    if (result == nullptr) return RTERROR;
    const InitGet ig = takeInitGet();
    double value = 0;
    ads_point typedPoint;
    bool gotPoint = false;
    ads_point last;
    lastPoint(last);
    int rc = askFor(prompt, ig, true, invalid, [&](const std::wstring& a, std::wstring& msg) {
        double v;
        // A plain number is tried first, and only text that is not a number is parsed as a point.
        if (acedHostParseReal(a, v)) {
            // The sign check sees the converted value, which for an angle is already in radians.
            const Parsed p = checkSign(ig, fromNumber(v), msg);
            if (p == Parsed::kValue) value = fromNumber(v);
            return p;
        }
        if (acedHostParsePoint(a, base ? base : last, typedPoint)) {
            gotPoint = true;
            return Parsed::kValue;
        }
        return Parsed::kInvalid;
    });
    if (rc != RTNORM) return rc;
    if (gotPoint) {
        ads_point first, second;
        // With a base, the typed point is the second one. Without a base it becomes the first, and
        // another point is asked for.
        if (base) {
            for (int i = 0; i < 3; ++i) first[i] = base[i], second[i] = typedPoint[i];
        } else {
            for (int i = 0; i < 3; ++i) first[i] = typedPoint[i];
            // The empty InitGet means that the caller's flags and keywords do not apply to this
            // second prompt.
            rc = getPointImpl(first, L"Specify second point: ", second, InitGet{});
            // Enter at the second prompt becomes a cancel, because RTNONE would tell the caller
            // that nothing had been entered at all.
            if (rc != RTNORM) return rc == RTNONE ? RTCAN : rc;
        }
        value = fromPoints(first, second);
        std::wstring msg;
        // A value from two points is known only after the input loop has ended, so a refusal here
        // ends the call instead of asking again. Two equal points under RSG_NOZERO, for example,
        // give distance 0 and RTERROR.
        if (checkSign(ig, value, msg) != Parsed::kValue) {
            acedHostWrite(msg + L"\n");
            return RTERROR;
        }
    }
    *result = value;
    return RTNORM;
}

double identity(double v) { return v; }
double degreesToRadians(double v) {
    // fmod keeps the sign of its first argument, so a negative remainder is raised by one turn:
    // 450 degrees gives pi/2, and -90 gives 3*pi/2.
    double r = std::fmod(v * kPi / 180.0, 2 * kPi);
    return r < 0 ? r + 2 * kPi : r;
}
double distanceOf(const ads_point a, const ads_point b) {
    return std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) +
                     (b[2] - a[2]) * (b[2] - a[2]));
}
double angleOf(const ads_point a, const ads_point b) {
    // The angle is measured in the XY plane and ignores Z. atan2 returns negative values below the
    // X axis: from (0,0) to (0,-1) it gives -pi/2, which becomes 3*pi/2.
    double r = std::atan2(b[1] - a[1], b[0] - a[0]);
    return r < 0 ? r + 2 * kPi : r;
}

// Copies text into a caller's buffer, or refuses when it does not fit.
int copyOut(const std::wstring& text, ACHAR* out, size_t bufLen) {
    if (out == nullptr || bufLen == 0) return RTERROR;
    // The terminator counts: a buffer of 4 takes "Lin" but not "Line". When the text does not fit,
    // nothing is copied.
    if (text.size() + 1 > bufLen) {
        wchar_t msg[96];
        _snwprintf(msg, 95, L"Answer too long: at most %u characters.\n",
                   static_cast<unsigned>(bufLen - 1));
        // _snwprintf leaves out the terminator when the text fills the limit, so it is set by
        // hand.
        msg[95] = 0;
        acedHostWrite(msg);
        return RTINPUTTRUNCATED;
    }
    wmemcpy(out, text.c_str(), text.size() + 1);
    return RTNORM;
}

std::wstring itemText(const resbuf* rb) {
    wchar_t buf[160];
    switch (rb->restype) {
        case RTSTR:
            return rb->resval.rstring ? rb->resval.rstring : L"";
        case RTSHORT:
            return std::to_wstring(rb->resval.rint);
        case RTLONG:
            return std::to_wstring(rb->resval.rlong);
        case RTREAL:
        case RTANG:
            // Sixteen significant digits keep 0.1 as "0.1"; seventeen would print
            // 0.10000000000000001.
            _snwprintf(buf, 159, L"%.16g", rb->resval.rreal);
            break;
        case RTPOINT:
            _snwprintf(buf, 159, L"%.16g,%.16g", rb->resval.rpoint[0], rb->resval.rpoint[1]);
            break;
        case RT3DPOINT:
            // Coordinates are joined by commas without spaces, so that a point stays one word of
            // input.
            _snwprintf(buf, 159, L"%.16g,%.16g,%.16g", rb->resval.rpoint[0], rb->resval.rpoint[1],
                       rb->resval.rpoint[2]);
            break;
        default:
            // acedCmdS refuses other types before it gets here.
            return L"";
    }
    buf[159] = 0;
    return buf;
}

std::wstring quotedList(const std::vector<std::wstring>& items) {
    std::wstring s = L"(command";
    // Gives the record the look of a script call: the items FOO and 1,2 become (command "FOO"
    // "1,2").
    for (const auto& i : items) s += L" \"" + i + L"\"";
    return s + L")";
}

InitGet parseInitGet(int val, const ACHAR* kwl) {
    InitGet ig;
    ig.flags = val;
    if (kwl != nullptr) {
        std::vector<std::wstring> all = words(kwl);
        std::vector<std::wstring> locals, globals;
        bool inGlobals = false;
        for (const auto& w : all) {
            // A lone "_" separates local names from global ones; a word that merely starts with an
            // underscore does not.
            if (w == L"_")
                inGlobals = true;
            else
                (inGlobals ? globals : locals).push_back(w);
        }
        // Names are paired by position, and a local name without a partner serves as its own
        // global name: "Ja Nein _ Yes" gives Ja/Yes and Nein/Nein.
        for (size_t i = 0; i < locals.size(); ++i)
            ig.keywords.push_back({locals[i], i < globals.size() ? globals[i] : locals[i]});
    }
    return ig;
}

}  // namespace

int acedInitGet(int val, const ACHAR* kwl) {
    // Replaces whatever an earlier call left pending; flags and keywords do not add up.
    state().pending = parseInitGet(val, kwl);
    return RTNORM;
}

int acedHostFindKeyword(const ACHAR* kwl, const std::wstring& typed, std::wstring& keyword) {
    const InitGet ig = parseInitGet(0, kwl);
    std::wstring found;
    if (!findKeyword(ig, typed, found)) return -1;
    // Turns the match into its position in the list: with "Ja Nein _ Yes No", typing "n" finds
    // "No" and returns 1. With no match, keyword is left unchanged.
    for (size_t i = 0; i < ig.keywords.size(); ++i)
        if (ig.keywords[i].global == found) {
            keyword = found;
            return static_cast<int>(i);
        }
    return -1;
}

int acedGetString(int cronly, const ACHAR* prompt, ACHAR* result, size_t bufLen) {
    // Strings use no keywords, but the pending set is still dropped so that it does not reach the
    // next input call.
    takeInitGet();
    if (result == nullptr || bufLen == 0) return RTERROR;
    std::wstring answer;
    const int rc =
        acedHostReadInput(prompt, cronly ? AcEdInputMode::kLine : AcEdInputMode::kWord, answer);
    if (rc != RTNORM) return rc;
    // There is no askFor loop here, so an empty answer is a valid result: it returns RTNORM with
    // an empty string, not RTNONE.
    return copyOut(answer, result, bufLen);
}

int acedGetKword(const ACHAR* prompt, ACHAR* result, size_t bufLen) {
    const InitGet ig = takeInitGet();
    if (result == nullptr || bufLen == 0) return RTERROR;
    std::wstring keyword;
    // The keywords are matched in the parse function below, so askFor gets a set without them and
    // without RSG_OTHER. A match then returns RTNORM with the text in result, not RTKWORD. The
    // remaining flags still reach askFor, so RSG_NONULL keeps its effect on Enter.
    InitGet noKeywords = ig;
    noKeywords.keywords.clear();
    noKeywords.flags &= ~RSG_OTHER;
    const int rc = askFor(prompt, noKeywords, true, L"Invalid option keyword.",
                          [&](const std::wstring& a, std::wstring&) {
                              if (findKeyword(ig, a, keyword)) return Parsed::kValue;
                              if (ig.flags & RSG_OTHER) {
                                  keyword = a;
                                  return Parsed::kValue;
                              }
                              return Parsed::kInvalid;
                          });
    if (rc != RTNORM) return rc;
    return copyOut(keyword, result, bufLen);
}

int acedGetInput(ACHAR* str, size_t bufLen) {
    // True only after an input call returned RTKWORD. The keyword is not used up by reading it, so
    // a caller whose buffer was too small can try again with a larger one.
    if (!state().hasKeyword) return RTERROR;
    return copyOut(state().lastKeyword, str, bufLen);
}

int acedGetPoint(const ads_point pt, const ACHAR* prompt, ads_point result) {
    if (result == nullptr) return RTERROR;
    const InitGet ig = takeInitGet();
    return getPointImpl(pt, prompt, result, ig);
}

int acedGetCorner(const ads_point pt, const ACHAR* prompt, ads_point result) {
    // Unlike acedGetPoint, a corner needs its base point.
    if (pt == nullptr || result == nullptr) return RTERROR;
    const InitGet ig = takeInitGet();
    return getPointImpl(pt, prompt, result, ig);
}

int acedGetReal(const ACHAR* prompt, ads_real* result) {
    if (result == nullptr) return RTERROR;
    const InitGet ig = takeInitGet();
    double value = 0;
    const int rc = askFor(prompt, ig, true, L"Requires numeric value.",
                          [&](const std::wstring& a, std::wstring& msg) {
                              double v;
                              if (!acedHostParseReal(a, v)) return Parsed::kInvalid;
                              const Parsed p = checkSign(ig, v, msg);
                              if (p == Parsed::kValue) value = v;
                              return p;
                          });
    // Written only for RTNORM, so a default placed in result beforehand survives Enter.
    if (rc == RTNORM) *result = value;
    return rc;
}

int acedGetInt(const ACHAR* prompt, int* result) {
    if (result == nullptr) return RTERROR;
    const InitGet ig = takeInitGet();
    int value = 0;
    const int rc = askFor(prompt, ig, true, L"Requires an integer value.",
                          [&](const std::wstring& a, std::wstring& msg) {
                              double v;
                              // The spelling counts as well as the value: "1e3" and "5." are whole
                              // numbers but are refused because of the exponent and the point.
                              if (!acedHostParseReal(a, v) || v != std::floor(v) ||
                                  a.find_first_of(L".eE") != std::wstring::npos)
                                  return Parsed::kInvalid;
                              // Limits the answer to 16 bits although result is an int: 40000 gets
                              // its own message and the prompt repeats. Checking before the cast
                              // also keeps the conversion within range.
                              if (v < -32768 || v > 32767) {
                                  msg = L"Value must be between -32768 and 32767.";
                                  return Parsed::kRefused;
                              }
                              const Parsed p = checkSign(ig, v, msg);
                              if (p == Parsed::kValue) value = static_cast<int>(v);
                              return p;
                          });
    if (rc == RTNORM) *result = value;
    return rc;
}

int acedGetDist(const ads_point pt, const ACHAR* prompt, ads_real* result) {
    return getMeasure(pt, prompt, result, L"Requires numeric distance or two points.", identity,
                      distanceOf);
}

int acedGetAngle(const ads_point pt, const ACHAR* prompt, ads_real* result) {
    return getMeasure(pt, prompt, result, L"Requires valid numeric angle or second point.",
                      degreesToRadians, angleOf);
}

int acedGetOrient(const ads_point pt, const ACHAR* prompt, ads_real* result) {
    return acedGetAngle(pt, prompt, result);
}

int acedPrompt(const ACHAR* str) {
    if (str == nullptr) return RTERROR;
    acedHostWrite(str);
    return RTNORM;
}

int acutPrintf(const ACHAR* format, ...) {
    if (format == nullptr) return 0;
    va_list args;
    va_start(args, format);
    va_list copy;
    // Measuring the length uses up an argument list, so it works on a copy and the original is
    // left for the formatting.
    va_copy(copy, args);
    // msvcrt's own formatter: "%s" takes a wide text here, as the SDK's callers expect.
    const int n = _vscwprintf(format, copy);
    va_end(copy);
    // Covers both an empty text, which needs no output, and a formatting failure, whose negative
    // code is passed on.
    if (n <= 0) {
        va_end(args);
        return n;
    }
    // One extra place holds the terminator, and the resize below drops it again: "abc" has n = 3,
    // is formatted into 4 characters and is written as 3.
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    _vsnwprintf(&text[0], text.size(), format, args);
    va_end(args);
    text.resize(static_cast<size_t>(n));
    acedHostWrite(text);
    return n;
}

int acedCmdS(const resbuf* rb) {
    std::vector<std::wstring> items;
    // The whole list is checked and converted to text before anything runs, so a wrong type
    // returns RTERROR with no command started. RTNONE ends the list early.
    for (const resbuf* p = rb; p != nullptr; p = p->rbnext) {
        if (p->restype == RTNONE) break;
        if (p->restype != RTSTR && p->restype != RTSHORT && p->restype != RTLONG &&
            p->restype != RTREAL && p->restype != RTANG && p->restype != RTPOINT &&
            p->restype != RT3DPOINT)
            return RTERROR;
        items.push_back(itemText(p));
    }
    AcEdItemInput input(items);
    // Declared after input, so it is destroyed first, while the object it refers to still exists.
    AcEdInputScope scope(input);
    int rc = RTNORM;
    for (;;) {
        bool shown = true;
        AcEdInputToken tok = acedHostNextToken(AcEdInputMode::kWord, shown);
        if (tok.kind == AcEdInputToken::kEnd) break;
        // An empty item between commands counts as a bare Enter and is passed over.
        if (tok.text.empty()) continue;
        if (!acedHostIsCommand(tok.text)) {
            // Text that should name a command but does not ends the run. The remaining items are
            // collected so that the record shows the whole unused part. Commands earlier in the
            // list have already run.
            std::vector<std::wstring> rest{tok.text};
            for (;;) {
                AcEdInputToken more = acedHostNextToken(AcEdInputMode::kWord, shown);
                if (more.kind == AcEdInputToken::kEnd) break;
                rest.push_back(more.text);
            }
            acedHostRecordNotAvailable(quotedList(rest));
            return RTERROR;
        }
        // Only a cancel stops the sequence; after other outcomes the loop goes on to the next
        // item.
        if (acedHostRunCommand(tok.text) == AcEdRunResult::kCancelled) {
            rc = RTCAN;
            break;
        }
    }
    return rc;
}

int acedCommandS(int rtype, ...) {
    va_list args;
    va_start(args, rtype);
    resbuf* list = acutBuildListV(rtype, args);
    va_end(args);
    // A null list is an error only when the first type announced some content; a call with 0 or
    // RTNONE is simply empty.
    if (list == nullptr && rtype != 0 && rtype != RTNONE) return RTERROR;
    const int rc = acedCmdS(list);
    // The list was built here, so it is released here, whatever acedCmdS returned.
    acutRelRb(list);
    return rc;
}

int ads_queueexpr(const ACHAR* expr) {
    if (expr == nullptr || *expr == 0) return RTERROR;
    // Nothing is parsed yet, so RTNORM means only that the text was queued. Mistakes in it show up
    // when acedHostRunQueuedExpressions evaluates it.
    acedHostQueueExpression(expr);
    return RTNORM;
}

const ACHAR* acedGetAppName() {
    const AcRxAppRecord* app = acrxHostCurrentApp();
    // Points into the application record's own string, so it must not be freed or kept beyond the
    // record's life. With no current application it is an empty text, not null.
    return app ? app->path.c_str() : L"";
}
