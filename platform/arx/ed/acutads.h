// Utility calls of the editor's C interface: command-line output and result-buffer lists.
#pragma once
#include <cstdarg>

#include "adscodes.h"
#include "adsdef.h"

// Formats like printf with wide texts (%ls or %s for ACHAR texts) onto the command line.
int acutPrintf(const ACHAR* format, ...);

// A new result buffer of the type, zeroed; free a list with acutRelRb.
struct resbuf* acutNewRb(int type);
// Frees a whole list, with the texts and binary chunks its buffers own.
int acutRelRb(struct resbuf* rb);
// A list from type/value pairs ended by 0 or RTNONE: RTSTR takes a text, RTSHORT and RTLONG an
// int, RTREAL and RTANG a double, RTPOINT and RT3DPOINT a point; DXF group codes by range.
// Null for an unknown type or a null text.
struct resbuf* acutBuildList(int rtype, ...);
struct resbuf* acutBuildListV(int rtype, va_list args);
// Texts on the C heap, as result buffers hold them.
ACHAR* acutNewString(const ACHAR* text);
void acutDelString(ACHAR*& text);
// True for the types whose value is a text that the buffer owns.
bool acutRbHoldsText(int restype);
