// The system variable table and acedGetVar / acedSetVar.
#include "AcEdSysVar.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "AcEdCommandStack.h"
#include "AcEdHost.h"
#include "AcEdInput.h"
#include "acedads.h"
#include "acutads.h"

namespace {

// One variable. value.restype is set at definition and fixes the type for good: setVar converts to
// it and refresh refuses anything else. The three functions may be empty, which means no check and
// no owner outside the table.
struct SysVar {
    std::wstring name;
    resbuf value{};  // rstring, when a text, owned here
    bool readOnly = false;
    std::function<bool(const resbuf&)> accept;
    std::function<bool(resbuf&)> read;
    std::function<bool(const resbuf&)> write;
};

// Variables keep their order of definition. They live in a vector, so a pointer from find holds
// only until the next acedHostDefineSysVar, which may move them.
struct Table {
    std::vector<SysVar> vars;
    std::map<int, AcEdSysVarListener> listeners;
    int nextId = 1;
};

// Made on first use, since other files define variables from their own static objects, possibly
// before this file's. It is never destroyed.
Table& table() {
    static Table* t = new Table;
    return *t;
}

SysVar* find(const std::wstring& name) {
    for (auto& v : table().vars)
        if (acedHostSameName(v.name, name)) return &v;
    return nullptr;
}

// The types that convert, store and acedHostSysVarText can handle. A new type has to be added to
// all of them.
bool supported(short type) {
    return type == RTSHORT || type == RTLONG || type == RTREAL || type == RTSTR ||
           type == RTPOINT || type == RT3DPOINT;
}

std::wstring realText(double v) {
    wchar_t buf[64];
    // Eight significant digits, so 1234567.891 becomes "1234567.9" and reading the text back may
    // lose precision. _snwprintf writes no terminator when the buffer is full, hence the next
    // line.
    _snwprintf(buf, 63, L"%.8g", v);
    buf[63] = 0;
    return buf;
}

// The value converted to the variable's type, or false when the types do not fit.
bool convert(short type, const resbuf& in, resbuf& out) {
    out = resbuf{};
    out.restype = type;
    switch (type) {
        case RTSHORT:
            if (in.restype == RTSHORT)
                out.resval.rint = in.resval.rint;
            else if (in.restype == RTLONG && in.resval.rlong >= -32768 && in.resval.rlong <= 32767)
                out.resval.rint = static_cast<short>(in.resval.rlong);
            else
                return false;
            return true;
        case RTLONG:
            if (in.restype == RTLONG)
                out.resval.rlong = in.resval.rlong;
            else if (in.restype == RTSHORT)
                out.resval.rlong = in.resval.rint;
            else
                return false;
            return true;
        case RTREAL:
            if (in.restype == RTREAL || in.restype == RTANG)
                out.resval.rreal = in.resval.rreal;
            else if (in.restype == RTSHORT)
                out.resval.rreal = in.resval.rint;
            else if (in.restype == RTLONG)
                out.resval.rreal = in.resval.rlong;
            else
                return false;
            // Infinity and NaN are refused for real variables, whichever caller supplied them.
            return std::isfinite(out.resval.rreal);
        case RTSTR:
            if (in.restype != RTSTR || in.resval.rstring == nullptr) return false;
            out.resval.rstring = in.resval.rstring;  // borrowed until stored
            return true;
        case RTPOINT:
        case RT3DPOINT:
            if (in.restype != RTPOINT && in.restype != RT3DPOINT) return false;
            for (int i = 0; i < 3; ++i) out.resval.rpoint[i] = in.resval.rpoint[i];
            if (type == RTPOINT) out.resval.rpoint[2] = 0;
            return true;
        default:
            return false;
    }
}

// The old text is freed before the new one is copied, so `value` must not carry this variable's
// own text. `value` keeps its text; the table owns the copy.
void store(SysVar& v, const resbuf& value) {
    if (v.value.restype == RTSTR) acutDelString(v.value.resval.rstring);
    v.value = value;
    // The value may come from the middle of a caller's chain, and the table must not keep a link
    // into it.
    v.value.rbnext = nullptr;
    if (value.restype == RTSTR) v.value.resval.rstring = acutNewString(value.resval.rstring);
}

void notifyListeners(const std::wstring& name, bool ok) {
    // The copy lets a listener add or remove listeners during the round without upsetting the
    // loop. One that is removed meanwhile is still called this once. They run in order of their
    // ids.
    auto copy = table().listeners;
    for (auto& l : copy) l.second(name.c_str(), ok);
}

// A bound variable takes its value from its owner each time it is read.
void refresh(SysVar& v) {
    if (!v.read) return;
    resbuf current{};
    current.restype = v.value.restype;
    // If the owner declines, changes the type or gives a null text, the last stored value stays in
    // use. The text remains the owner's, as store makes a copy, and `accept` is not asked about
    // values read this way.
    if (v.read(current) && current.restype == v.value.restype &&
        (current.restype != RTSTR || current.resval.rstring != nullptr))
        store(v, current);
}

int setVar(SysVar& v, const resbuf& in) {
    resbuf converted;
    // The order counts: `write` comes last, so the owner hears only of values that were converted
    // and accepted, and its refusal keeps the table unchanged. A converted text still points into
    // `in` until store copies it.
    if (v.readOnly || !convert(v.value.restype, in, converted) ||
        (v.accept && !v.accept(converted)) || (v.write && !v.write(converted))) {
        notifyListeners(v.name, false);
        return RTERROR;
    }
    store(v, converted);
    notifyListeners(v.name, true);
    return RTNORM;
}

resbuf shortValue(short s) {
    resbuf rb{};
    rb.restype = RTSHORT;
    rb.resval.rint = s;
    return rb;
}

// Only borrows the text; acedHostDefineSysVar copies it through store, and nothing writes through
// the pointer.
resbuf textValue(const ACHAR* s) {
    resbuf rb{};
    rb.restype = RTSTR;
    rb.resval.rstring = const_cast<ACHAR*>(s);
    return rb;
}

// Looks at rint alone, so it fits only RTSHORT variables. Both ends are allowed.
std::function<bool(const resbuf&)> shortRange(short lo, short hi) {
    return [lo, hi](const resbuf& rb) { return rb.resval.rint >= lo && rb.resval.rint <= hi; };
}

// The variables the module and the host read, with the editor's defaults for a metric drawing.
struct Defaults {
    Defaults() {
        acedHostDefineSysVar(L"TRUSTEDPATHS", textValue(L""));
        acedHostDefineSysVar(L"GRIPCOLOR", shortValue(150), false, shortRange(1, 255));
        acedHostDefineSysVar(L"GRIPHOT", shortValue(12), false, shortRange(1, 255));
        acedHostDefineSysVar(L"GRIPHOVER", shortValue(11), false, shortRange(1, 255));
        acedHostDefineSysVar(L"CANNOSCALE", textValue(L"1:1"), false,
                             [](const resbuf& rb) { return rb.resval.rstring[0] != 0; });
        acedHostDefineSysVar(L"MEASUREMENT", shortValue(1), false, shortRange(0, 1));
        acedHostDefineSysVar(L"ANNOAUTOSCALE", shortValue(-4), false, shortRange(-4, 4));
        acedHostDefineSysVar(L"ANNOALLVISIBLE", shortValue(1), false, shortRange(0, 1));
        acedHostDefineSysVar(L"FILEDIA", shortValue(0), false, shortRange(0, 1));
        acedHostDefineSysVar(L"CMDECHO", shortValue(1), false, shortRange(0, 1));
        // All three coordinates start at zero.
        resbuf origin{};
        origin.restype = RT3DPOINT;
        acedHostDefineSysVar(L"LASTPOINT", origin);
    }
} defaults;

}  // namespace

// The first definition of a name wins; a later one answers false and changes nothing. `initial` is
// not passed to `accept`, so a default outside the allowed range would be stored.
bool acedHostDefineSysVar(const ACHAR* name, const resbuf& initial, bool readOnly,
                          std::function<bool(const resbuf&)> accept) {
    if (name == nullptr || *name == 0 || find(name) != nullptr || !supported(initial.restype))
        return false;
    if (initial.restype == RTSTR && initial.resval.rstring == nullptr) return false;
    table().vars.push_back(SysVar{});
    // Taken after push_back, which may have moved the whole table.
    SysVar& v = table().vars.back();
    v.name = name;
    v.readOnly = readOnly;
    v.accept = std::move(accept);
    store(v, initial);
    return true;
}

bool acedHostBindSysVar(const ACHAR* name, std::function<bool(resbuf& value)> read,
                        std::function<bool(const resbuf& value)> write) {
    SysVar* v = name ? find(name) : nullptr;
    if (v == nullptr) return false;
    // Both functions are replaced together, and an empty one switches its direction off. The
    // stored value stays until the next read calls refresh.
    v->read = std::move(read);
    v->write = std::move(write);
    return true;
}

bool acedHostSetSysVarCheck(const ACHAR* name, std::function<bool(const resbuf&)> accept) {
    SysVar* v = name ? find(name) : nullptr;
    if (v == nullptr) return false;
    // Applies to later settings only; the present value is not checked again.
    v->accept = std::move(accept);
    return true;
}

bool acedHostSysVarExists(const std::wstring& name) { return find(name) != nullptr; }

bool acedHostSysVarTakesText(const std::wstring& name) {
    SysVar* v = find(name);
    return v != nullptr && v->value.restype == RTSTR;
}

std::vector<std::wstring> acedHostSysVarNames() {
    std::vector<std::wstring> out;
    for (auto& v : table().vars) out.push_back(v.name);
    return out;
}

bool acedHostSysVarText(const std::wstring& name, std::wstring& text) {
    SysVar* v = find(name);
    if (v == nullptr) return false;
    // Has to come before the value is used, or a bound variable would show its last stored state.
    refresh(*v);
    const resbuf& rb = v->value;
    switch (rb.restype) {
        case RTSHORT:
            text = std::to_wstring(rb.resval.rint);
            break;
        case RTLONG:
            text = std::to_wstring(rb.resval.rlong);
            break;
        case RTREAL:
            text = realText(rb.resval.rreal);
            break;
        case RTSTR:
            text = rb.resval.rstring;
            break;
        case RTPOINT:
            text = realText(rb.resval.rpoint[0]) + L"," + realText(rb.resval.rpoint[1]);
            break;
        // Only RT3DPOINT is left here, since supported lets no other type into the table.
        default:
            text = realText(rb.resval.rpoint[0]) + L"," + realText(rb.resval.rpoint[1]) + L"," +
                   realText(rb.resval.rpoint[2]);
    }
    return true;
}

bool acedHostSetSysVarFromText(const std::wstring& name, const std::wstring& text,
                               std::wstring& error) {
    SysVar* v = find(name);
    // An unknown name, a read-only variable and a text that cannot be parsed end without telling
    // the listeners. They hear of a failure only once setVar has been reached.
    if (v == nullptr) {
        error = L"Unknown variable name.";
        return false;
    }
    if (v->readOnly) {
        error = L"** That variable is read-only **";
        return false;
    }
    resbuf in{};
    in.restype = v->value.restype;
    double real = 0;
    bool parsed = true;
    switch (v->value.restype) {
        case RTSTR:
            in.resval.rstring = const_cast<ACHAR*>(text.c_str());
            break;
        case RTSHORT:
        case RTLONG:
            // Whole numbers only: "2.5" fails the floor test. The limit keeps the cast to 32 bits
            // defined, at the cost of refusing -2147483648 too.
            parsed = acedHostParseReal(text, real) && real == std::floor(real) &&
                     std::fabs(real) < 2147483648.0;
            // Shorts also travel as a long so that convert can test their range: "40000" for a
            // short is parsed here and refused there.
            in.restype = RTLONG;
            in.resval.rlong = parsed ? static_cast<Adesk::Int32>(real) : 0;
            break;
        case RTREAL:
            parsed = acedHostParseReal(text, in.resval.rreal);
            break;
        // Both point types. For an RTPOINT variable convert clears the z that was parsed.
        default: {
            ads_point origin = {0, 0, 0};
            parsed = acedHostParsePoint(text, origin, in.resval.rpoint);
        }
    }
    if (!parsed || setVar(*v, in) != RTNORM) {
        error = L"Invalid value for " + v->name + L": " + text;
        return false;
    }
    return true;
}

int acedHostAddSysVarListener(AcEdSysVarListener listener) {
    // Ids start at 1 and are not used again, so an old id cannot remove a newer listener. Removing
    // an id that is not there does nothing.
    const int id = table().nextId++;
    table().listeners[id] = std::move(listener);
    return id;
}

void acedHostRemoveSysVarListener(int id) { table().listeners.erase(id); }

int acedGetVar(const ACHAR* sym, resbuf* result) {
    if (sym == nullptr || result == nullptr) return RTERROR;
    SysVar* v = find(sym);
    if (v == nullptr) return RTERROR;
    refresh(*v);
    // The whole item is overwritten, so the caller's link is saved and put back. A text that
    // `result` held before is not freed.
    resbuf* next = result->rbnext;
    *result = v->value;
    result->rbnext = next;
    // The caller gets a copy of its own to release with acutDelString, because the table's text is
    // freed at the next store.
    if (v->value.restype == RTSTR) result->resval.rstring = acutNewString(v->value.resval.rstring);
    return RTNORM;
}

// Uses the first item only, whatever follows it in the chain, and copies a text, so `val` stays
// the caller's to release.
int acedSetVar(const ACHAR* sym, const resbuf* val) {
    if (sym == nullptr || val == nullptr) return RTERROR;
    SysVar* v = find(sym);
    if (v == nullptr) return RTERROR;
    return setVar(*v, *val);
}
