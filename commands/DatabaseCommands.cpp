// MVEXP and MVIMP: the database export and import. Their exchange database, workbook and
// statements are in place beneath them; until the export and the import are written, the
// commands say so instead of doing nothing.
#include "CKerblinesARXApp.h"
#include "DatabaseImport.h"

namespace {
void notYet(const wchar_t* what) {
    acutPrintf(L"%s: ebben a v\u00e1ltozatban m\u00e9g nem \u00e9rhet\u0151 el.\n", what);
}
}  // namespace

void CKerblinesARXApp::OnTrfcExport() { notYet(L"Adatb\u00e1zis export"); }

void CKerblinesARXApp::OnTrfcImport() { dbImport(); }
