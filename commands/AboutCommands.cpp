// MVN: the about box.
#include "CKerblinesARXApp.h"
#include "CTrfcAboutDlg.h"

void CKerblinesARXApp::OnTrfcAbout() {
    CAcModuleResourceOverride resources;
    showAboutDialog();
}
