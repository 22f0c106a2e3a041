// MVQ and MVSDF: the quantity report, opened in the user's viewer, and the XML export, followed
// by the outside command that takes the file.
#pragma once
#include "StdAfx.h"

// Opens a written page; tests record the call. Null: the shell's "open" verb.
using ReportOpener = void (*)(const wchar_t* path);
void setReportOpener(ReportOpener opener);
