// The crossing commands: MVZ places a new crossing, MVTF converts the older crossings of model
// space.
#include "CKerblinesARXApp.h"
#include "LegacyCrossWalks.h"
#include "ModuleState.h"
#include "TrfcCrossWalk.h"
#include "TrfcCrossWalkJig.h"

namespace {
bool isAnswer(wchar_t c) { return c == L'g' || c == L'G' || c == L'k' || c == L'K'; }
}  // namespace

void CKerblinesARXApp::OnTrfcCrossWalk() {
    // Preset to a text that is no answer, so that the question is asked at least once.
    ACHAR answer[10] = L"Z";
    while (answer[0] != L'\0' && !isAnswer(answer[0])) {
        if (acedGetString(0,
                          L"Adja meg a gyalog\u00e1tkel\u0151hely t\u00edpus\u00e1t "
                          L"[Gyalogos/Ker\u00e9kp\u00e1r\u00faton] <Gyalogos>: ",
                          answer) != RTNORM)
            return;
    }
    g_cyclePathCrossing = (answer[0] == L'k' || answer[0] == L'K') ? 1 : 0;

    TrfcCrossWalkJig jig;
    auto* crossing = new TrfcCrossWalk();
    jig.doIt(crossing);
    if (crossing->objectId().isNull()) delete crossing;
}

void CKerblinesARXApp::OnTrfcSzerkeszt() { convertLegacyCrossWalks(); }
