// MVQ and MVSDF: the quantity report, opened in the user's viewer, and the XML export, followed
// by the outside command that takes the file.
#include "CKerblinesARXApp.h"
#include "QuantityReport.h"
#include "XmlExport.h"

void CKerblinesARXApp::OnTrfcQuantityExport() {
    const std::wstring path = dbQuantityExport();
    if (!path.empty())
        ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void CKerblinesARXApp::OnTrfcXMLExport() {
    // The outside command takes whatever the export left, also after a cancel.
    dbXMLExport();
    acedCommandS(RTSTR, L"MVSDFEXP", RTNONE);
}
