// MVS: the help file's welcome topic.
#include "CKerblinesARXApp.h"
#include "HelpTopic.h"

void CKerblinesARXApp::OnTrfcHelp() { showHelpTopic(nullptr, L"Welcome.html"); }
