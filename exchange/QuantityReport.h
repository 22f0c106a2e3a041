// MVQ's quantity report: the signage objects of the drawing or of a selection counted by kind,
// state, material and library type, written as an XHTML page in the user settings folder.
#pragma once
#include <string>

#include "StdAfx.h"

// The path of the written page, or empty when nothing was written (cancelled or failed).
std::wstring dbQuantityExport();

// The clock of the creation time (UTC); tests fix it for a byte-exact page. Null: the system's.
using ReportClock = SYSTEMTIME (*)();
void setReportClock(ReportClock clock);
