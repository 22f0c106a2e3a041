// Drawing files of the database as DXF text: what readDwgFile and saveAs run.
#pragma once
#include "AcDbDatabase.h"
#include "DxfTokenizer.h"

namespace dxf {

// Reads a DXF file into a database made without a default drawing. Everything in the file is
// checked before the database changes; on failure the database is left as it was.
Acad::ErrorStatus readDatabase(AcDbDatabase* db, const wchar_t* path, Error& err);
// Writes the database to a temporary file beside the path and then puts it in the path's place.
Acad::ErrorStatus saveDatabase(const AcDbDatabase* db, const wchar_t* path, Error& err);

}  // namespace dxf

// The message of the last drawing file read or save that failed in this process ("" after one
// that succeeded), for the host's and tests' reports.
const ACHAR* acdbDrawingFileErrorMessage();
