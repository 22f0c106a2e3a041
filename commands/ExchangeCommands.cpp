// MVQ and MVSDF: the quantity report, opened in the user's viewer, and the XML export, followed
// by the outside command that takes the file.
#include "ExchangeCommands.h"

#include "CKerblinesARXApp.h"
#include "QuantityReport.h"
#include "XmlExport.h"

namespace {
ReportOpener g_opener = nullptr;
}

void setReportOpener(ReportOpener opener) { g_opener = opener; }

void CKerblinesARXApp::OnTrfcQuantityExport() {
    const std::wstring path = dbQuantityExport();
    if (path.empty()) return;
    if (g_opener)
        g_opener(path.c_str());
    else
        ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void CKerblinesARXApp::OnTrfcXMLExport() {
    // The outside command takes whatever the export left, also after a cancel.
    dbXMLExport();
    acedCommandS(RTSTR, L"MVSDFEXP", RTNONE);
}
