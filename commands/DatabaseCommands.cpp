// MVEXP and MVIMP: the database export and import. Until the import is written, its command
// says so instead of doing nothing.
#include "CKerblinesARXApp.h"
#include "DatabaseExport.h"

namespace {
void notYet(const wchar_t* what) {
    acutPrintf(L"%s: ebben a v\u00e1ltozatban m\u00e9g nem \u00e9rhet\u0151 el.\n", what);
}
}  // namespace

void CKerblinesARXApp::OnTrfcExport() { dbExport(); }

void CKerblinesARXApp::OnTrfcImport() { notYet(L"Adatb\u00e1zis import"); }
