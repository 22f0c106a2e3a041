// The editor's command-line calls that modules use: user input with acedInitGet control,
// prompts, system variables, running and queuing commands, the application's name.
#pragma once
#include <cstddef>

#include "adscodes.h"
#include "adsdef.h"

// Bits and keywords for the next input call only. Keywords are separated by spaces; the capital
// letters of each are its shortest accepted form; after a "_" come the global keywords, one per
// local keyword, which input calls hand back in place of the local ones.
int acedInitGet(int val, const ACHAR* kwl);

// Every call returns RTNORM with the value, RTNONE for Enter (where a value may be left out),
// RTKWORD when a keyword was typed (read it with acedGetInput), RTCAN on Escape or at the end of
// the input, RTINPUTTRUNCATED when an answer does not fit its buffer. The output is written
// only with RTNORM.
// cronly: nonzero lets the answer hold spaces (only a line end ends it). The answer holds at
// most bufLen - 1 characters; a longer one is refused with a message.
int acedGetString(int cronly, const ACHAR* prompt, ACHAR* result, size_t bufLen);
template <size_t N>
inline int acedGetString(int cronly, const ACHAR* prompt, ACHAR (&result)[N]) {
    return acedGetString(cronly, prompt, result, N);
}
int acedGetKword(const ACHAR* prompt, ACHAR* result, size_t bufLen);
template <size_t N>
inline int acedGetKword(const ACHAR* prompt, ACHAR (&result)[N]) {
    return acedGetKword(prompt, result, N);
}
// The keyword (or, with RSG_OTHER, the text) that the last input call answered RTKWORD with.
int acedGetInput(ACHAR* str, size_t bufLen);
template <size_t N>
inline int acedGetInput(ACHAR (&str)[N]) {
    return acedGetInput(str, N);
}
int acedGetPoint(const ads_point pt, const ACHAR* prompt, ads_point result);
int acedGetCorner(const ads_point pt, const ACHAR* prompt, ads_point result);
int acedGetReal(const ACHAR* prompt, ads_real* result);
int acedGetInt(const ACHAR* prompt, int* result);
// A number, or a point whose distance from pt (or from a first point asked for) is taken.
int acedGetDist(const ads_point pt, const ACHAR* prompt, ads_real* result);
// Degrees typed, radians returned (counterclockwise from the x axis), or a point's direction.
int acedGetAngle(const ads_point pt, const ACHAR* prompt, ads_real* result);
int acedGetOrient(const ads_point pt, const ACHAR* prompt, ads_real* result);

int acedPrompt(const ACHAR* str);

// Unknown names and wrong types give RTERROR and leave the buffer alone; a text value is a new
// copy that the caller frees (acutDelString or free).
int acedGetVar(const ACHAR* sym, struct resbuf* result);
int acedSetVar(const ACHAR* sym, const struct resbuf* val);

// Runs commands now with the given answers (typed items ended by RTNONE or 0); a command must
// finish with them, else its prompt is cancelled. RTNORM when every command ran to its end,
// RTCAN when one was cancelled, RTERROR for a command this host does not have.
int acedCommandS(int rtype, ...);
int acedCmdS(const struct resbuf* rb);
// Queues an expression for the editor to run after the current command.
int ads_queueexpr(const ACHAR* expr);

// The file name of the application that is running now (its command or its message handler).
const ACHAR* acedGetAppName();
