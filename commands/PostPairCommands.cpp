// The post-pair command: MVK places a new portal, long-reach portal or console.
#include "CKerblinesARXApp.h"
#include "TrfcPostPair.h"
#include "TrfcPostPairJig.h"

void CKerblinesARXApp::OnTrfcPPair() {
    TrfcPostPairJig jig;
    auto* pair = new TrfcPostPair();
    jig.doIt(pair);
    if (pair->objectId().isNull()) delete pair;
}
