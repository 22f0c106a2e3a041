// MVSDF's XML export: the road markings, sign posts and post pairs of the drawing or of a
// selection, with their posts, annotations, tables, lamps, texts and parameters, written to
// "morvane.xml" in the user settings folder for the outside command that takes it.
#pragma once
#include <string>

#include "StdAfx.h"

// Writes the file; false when nothing was written (cancelled or failed; no file is left).
bool dbXMLExport();
// The path of the last run's file.
std::wstring xmlExportPath();
