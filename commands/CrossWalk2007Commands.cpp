// MVG: the crossing command of the 2007 group hands over to the outside command "MorvaneCW".
#include "CKerblinesARXApp.h"

void CKerblinesARXApp::OnTrfcCrossWalk2007() { acedCommandS(RTSTR, L"MorvaneCW", RTNONE); }
