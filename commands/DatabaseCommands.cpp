// MVEXP and MVIMP: the database export and import.
#include "CKerblinesARXApp.h"
#include "DatabaseExport.h"
#include "DatabaseImport.h"

void CKerblinesARXApp::OnTrfcExport() { dbExport(); }

void CKerblinesARXApp::OnTrfcImport() { dbImport(); }
