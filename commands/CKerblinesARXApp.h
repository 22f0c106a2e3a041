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

    // Command handlers, named after the command's global name, each in the source file of its
    // feature (commands/*Commands.cpp); the command table runs their prologues.
    static void OnTrfcScaleOFF();
    static void OnTrfcScaleON();
    static void OnTrfcHelp();
    static void OnTrfcAbout();
    static void OnTrfcSettings();
    static void OnTrfcStateChange();
    static void OnTrfcPostSettings();
    static void OnTrfcCheck();
    static void OnTrfcExport();
    static void OnTrfcImport();
    static void OnTrfcCrossWalkSettings();
    static void OnTrfcCrossWalk2007();
    static void OnTrfcCrossWalk();
    static void OnTrfcBlock();
    static void OnTrfcSzerkeszt();
    static void OnTrfcPost();
    static void OnTrfcQuantityExport();
    static void OnTrfcPPair();
    static void OnTrfcXMLExport();

private:
    // Start-up steps 2 to 8: the module folder and both settings files; false ends start-up.
    bool loadSettingsFiles();
};
