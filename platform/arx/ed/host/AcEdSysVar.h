// System variables: a table of typed values that acedGetVar and acedSetVar read and write,
// which the host's own parts and later layers extend.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "adsdef.h"

// Defines a variable with its type (RTSHORT, RTLONG, RTREAL, RTSTR, RTPOINT, RT3DPOINT) and
// first value; `accept` may refuse a value (range). False when the name is taken or the type
// is not one of those.
bool acedHostDefineSysVar(const ACHAR* name, const resbuf& initial, bool readOnly = false,
                          std::function<bool(const resbuf&)> accept = {});
// Ties a defined variable to its owner (a per-drawing value such as CANNOSCALE): `read` fills
// in the current value (a text stays the owner's; it is copied), `write` takes a checked new
// value and may refuse it. Either may be empty.
bool acedHostBindSysVar(const ACHAR* name, std::function<bool(resbuf& value)> read,
                        std::function<bool(const resbuf& value)> write);
// Replaces the check of a defined variable (a later layer knows which values are valid).
bool acedHostSetSysVarCheck(const ACHAR* name, std::function<bool(const resbuf&)> accept);
bool acedHostSysVarExists(const std::wstring& name);
bool acedHostSysVarTakesText(const std::wstring& name);
std::vector<std::wstring> acedHostSysVarNames();
// The value as the command line shows it ("1", "0.5", "1,2,3", the text).
bool acedHostSysVarText(const std::wstring& name, std::wstring& text);
// Sets the value from typed text; false with a message in `error`.
bool acedHostSetSysVarFromText(const std::wstring& name, const std::wstring& text,
                               std::wstring& error);

// Called after every attempt to set a known variable, with whether it took.
using AcEdSysVarListener = std::function<void(const ACHAR* name, bool success)>;
int acedHostAddSysVarListener(AcEdSysVarListener listener);
void acedHostRemoveSysVarListener(int id);
