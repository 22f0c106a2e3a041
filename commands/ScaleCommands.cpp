// MVSCALEOFF and MVSCALEON: automatic scaling off and on for the next drawing load and the next
// change of the annotation scale.
#include "CKerblinesARXApp.h"
#include "ModuleState.h"

void CKerblinesARXApp::OnTrfcScaleOFF() { g_autoScaling = 0; }

void CKerblinesARXApp::OnTrfcScaleON() { g_autoScaling = 1; }
