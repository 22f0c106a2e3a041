// The command table and its registration: the stack calls each row through its dispatcher.
#include "CommandTable.h"

#include "CKerblinesARXApp.h"

namespace {
// Binds each command name to its handler, flags and prologue, and enters the rows in the editor's
// command stack. The stack is given a row's dispatcher instead of its handler, so calling a
// command first applies the prologue and then runs the handler. Registration goes row by row,
// while removal goes by group name. The base flag is transparent, which lets a command be started
// while another is active.
constexpr Adesk::Int32 kFlags = ACRX_CMD_TRANSPARENT;
// The commands that act on the pre-selected object keep the pick-first set.
constexpr Adesk::Int32 kPickFirst = kFlags | ACRX_CMD_USEPICKSET;
// The prologue column.
constexpr CommandPrologue kNone = CommandPrologue::kNone;
// Sets g_autoScaling to 1 before the handler runs: after MVSCALEOFF has set it to 0, MVELL turns
// it on again, while MVQ, a kNone row, leaves it at 0.
constexpr CommandPrologue kA = CommandPrologue::kAutoScale;
constexpr CommandPrologue kAT = CommandPrologue::kAutoScaleTrustedPath;
}  // namespace

// Rows may change places, since each dispatcher is generated from a row's index, but kCommandCount
// must equal their number. TrfcCrossWalk stands twice as a global name, told apart by its group.
const CommandRow kCommandRows[kCommandCount] = {
    {kCommandGroupMain, L"TrfcPost", L"MVO", kFlags, &CKerblinesARXApp::OnTrfcPost, kAT},
    {kCommandGroupMain, L"TrfcScaleOFF", L"MVSCALEOFF", kFlags, &CKerblinesARXApp::OnTrfcScaleOFF,
     kNone},
    {kCommandGroupMain, L"TrfcScaleON", L"MVSCALEON", kFlags, &CKerblinesARXApp::OnTrfcScaleON,
     kNone},
    {kCommandGroupMain, L"TrfcCrossWalk", L"MVZ", kFlags, &CKerblinesARXApp::OnTrfcCrossWalk, kAT},
    {kCommandGroupMain, L"TrfcSzerkeszt", L"MVTF", kFlags, &CKerblinesARXApp::OnTrfcSzerkeszt,
     kNone},
    {kCommandGroupMain, L"TrfcSettings", L"MVB", kFlags, &CKerblinesARXApp::OnTrfcSettings, kAT},
    {kCommandGroupMain, L"TrfcPPair", L"MVK", kFlags, &CKerblinesARXApp::OnTrfcPPair, kAT},
    {kCommandGroupMain, L"TrfcHelp", L"MVS", kFlags, &CKerblinesARXApp::OnTrfcHelp, kAT},
    {kCommandGroupMain, L"TrfcAbout", L"MVN", kFlags, &CKerblinesARXApp::OnTrfcAbout, kAT},
    {kCommandGroupMain, L"TrfcExport", L"MVEXP", kFlags, &CKerblinesARXApp::OnTrfcExport, kA},
    {kCommandGroupMain, L"TrfcQuantityExport", L"MVQ", kFlags,
     &CKerblinesARXApp::OnTrfcQuantityExport, kNone},
    {kCommandGroupMain, L"TrfcXMLExport", L"MVSDF", kFlags, &CKerblinesARXApp::OnTrfcXMLExport,
     kA},
    {kCommandGroupMain, L"TrfcStateChange", L"MVST", kFlags, &CKerblinesARXApp::OnTrfcStateChange,
     kAT},
    {kCommandGroupMain, L"TrfcCheck", L"MVELL", kFlags, &CKerblinesARXApp::OnTrfcCheck, kA},
    {kCommandGroupMain, L"TrfcBlock", L"MVBLOKK", kFlags, &CKerblinesARXApp::OnTrfcBlock, kAT},
    {kCommandGroupMain, L"TrfcImport", L"MVIMP", kFlags, &CKerblinesARXApp::OnTrfcImport, kA},
    {kCommandGroupMain, L"TrfcPostSettings", L"MVT", kPickFirst,
     &CKerblinesARXApp::OnTrfcPostSettings, kA},
    {kCommandGroupMain, L"TrfcCrossWalkSettings", L"MVTS", kPickFirst,
     &CKerblinesARXApp::OnTrfcCrossWalkSettings, kA},
    {kCommandGroup2007, L"TrfcCrossWalk", L"MVG", kFlags, &CKerblinesARXApp::OnTrfcCrossWalk2007,
     kNone},
};

void registerCommands(HINSTANCE resources) {
    // Bound by reference because commandDispatcher works out the index from the row's address
    // inside kCommandRows; a copy would lie outside the array.
    for (const CommandRow& row : kCommandRows) {
        if (row.handler == nullptr) continue;
        const Acad::ErrorStatus es =
            acedRegCmds->addCommand(row.group, row.globalName, row.localName, row.flags,
                                    commandDispatcher(row), nullptr, -1, resources);
        // A refused command is reported and the loop goes on, so the remaining rows still get
        // registered.
        if (es != Acad::eOk)
            acutPrintf(L"A parancs nem regisztr\u00e1lhat\u00f3: %ls (%ls)\n", row.localName,
                       acadErrorStatusText(es));
    }
}

// A row placed in a third group would need its own removeGroup call here.
void unregisterCommands() {
    // A group that holds no command (none registered) is none to remove.
    (void)acedRegCmds->removeGroup(kCommandGroupMain);
    (void)acedRegCmds->removeGroup(kCommandGroup2007);
}
