// MVB: the settings dialog.
#include "CKerblinesARXApp.h"
#include "CTrfcSettingsDlg.h"

void CKerblinesARXApp::OnTrfcSettings() { showSettingsDialog(); }
