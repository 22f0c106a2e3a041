// The command table and its registration.
#include "CommandTable.h"

#include "CKerblinesARXApp.h"

namespace {
constexpr Adesk::Int32 kFlags = ACRX_CMD_TRANSPARENT;
}

const CommandRow kCommandRows[kCommandCount] = {
    {kCommandGroupMain, L"TrfcPost", L"MVO", kFlags, nullptr},
    {kCommandGroupMain, L"TrfcScaleOFF", L"MVSCALEOFF", kFlags, &CKerblinesARXApp::OnTrfcScaleOFF},
    {kCommandGroupMain, L"TrfcScaleON", L"MVSCALEON", kFlags, &CKerblinesARXApp::OnTrfcScaleON},
    {kCommandGroupMain, L"TrfcCrossWalk", L"MVZ", kFlags, nullptr},
    {kCommandGroupMain, L"TrfcSzerkeszt", L"MVTF", kFlags, nullptr},
    {kCommandGroupMain, L"TrfcSettings", L"MVB", kFlags, &CKerblinesARXApp::OnTrfcSettings},
    {kCommandGroupMain, L"TrfcPPair", L"MVK", kFlags, nullptr},
    {kCommandGroupMain, L"TrfcHelp", L"MVS", kFlags, &CKerblinesARXApp::OnTrfcHelp},
    {kCommandGroupMain, L"TrfcAbout", L"MVN", kFlags, &CKerblinesARXApp::OnTrfcAbout},
    {kCommandGroupMain, L"TrfcExport", L"MVEXP", kFlags, nullptr},
    {kCommandGroupMain, L"TrfcQuantityExport", L"MVQ", kFlags, nullptr},
    {kCommandGroupMain, L"TrfcXMLExport", L"MVSDF", kFlags, nullptr},
    {kCommandGroupMain, L"TrfcStateChange", L"MVST", kFlags, nullptr},
    {kCommandGroupMain, L"TrfcCheck", L"MVELL", kFlags, nullptr},
    {kCommandGroupMain, L"TrfcBlock", L"MVBLOKK", kFlags, nullptr},
    {kCommandGroupMain, L"TrfcImport", L"MVIMP", kFlags, nullptr},
    {kCommandGroupMain, L"TrfcPostSettings", L"MVT", kFlags, nullptr},
    {kCommandGroupMain, L"TrfcCrossWalkSettings", L"MVTS", kFlags, nullptr},
    {kCommandGroup2007, L"TrfcCrossWalk", L"MVG", kFlags, &CKerblinesARXApp::OnTrfcCrossWalk2007},
};

void registerCommands(HINSTANCE resources) {
    for (const CommandRow& row : kCommandRows) {
        if (row.handler == nullptr) continue;
        acedRegCmds->addCommand(row.group, row.globalName, row.localName, row.flags, row.handler,
                                nullptr, -1, resources);
    }
}

void unregisterCommands() {
    acedRegCmds->removeGroup(kCommandGroupMain);
    acedRegCmds->removeGroup(kCommandGroup2007);
}
