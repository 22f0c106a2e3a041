// The module's application object: start-up, the per-drawing hook, shut-down, and the command
// handlers, as the editor's application messages and command stack reach them.
#pragma once
#include "StdAfx.h"

class CKerblinesARXApp : public AcRxArxApp {
public:
    CKerblinesARXApp() : AcRxArxApp(true, true) {}

    AcRx::AppRetCode On_kInitAppMsg(void* pkt) override;
    AcRx::AppRetCode On_kUnloadAppMsg(void* pkt) override;
    AcRx::AppRetCode On_kLoadDwgMsg(void* pkt) override;
    void RegisterServerComponents() override {}

    // Command handlers, named after the command's global name.
    static void OnTrfcScaleOFF();
    static void OnTrfcScaleON();
    static void OnTrfcHelp();
    static void OnTrfcAbout();
    static void OnTrfcSettings();
    static void OnTrfcCrossWalk2007();

private:
    // Start-up steps 2 to 8: the module folder and both settings files; false ends start-up.
    bool loadSettingsFiles();
};

// Prologue A of the commands: automatic scaling on.
void commandPrologueAutoScale();
// Prologue T: adds the module folder to TRUSTEDPATHS while start-up or an earlier command found
// it missing.
void commandPrologueTrustedPath();

// TRUSTEDPATHS of the editor lacks the module folder.
bool isTrustedPathMissing();
// Adds the module folder to TRUSTEDPATHS through the editor's command, unless it is there.
void addTrustedPath();

// Opens a topic of the module's help file "help\Morvane.chm"; false when it could not be shown.
bool showHelpTopic(HWND owner, const wchar_t* topic);
