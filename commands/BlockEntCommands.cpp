// MVBLOKK places a new road marking.
#include "CKerblinesARXApp.h"
#include "TrfcBlockEnt.h"
#include "TrfcBlockJig.h"

void CKerblinesARXApp::OnTrfcBlock() {
    TrfcBlockJig jig;
    auto* marking = new TrfcBlockEnt();
    jig.doIt(marking);
    if (marking->objectId().isNull()) delete marking;
}
