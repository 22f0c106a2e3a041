// Resource ids of the module's core: the start-up warning, the about box and their strings.
#pragma once

#define IDS_SETTINGS_LOAD_FAILED 119
#define IDS_DEFAULTS_LOAD_FAILED 120

#define IDD_ERROR_DLG 220
#define IDD_ABOUT_DLG 221
#define IDB_ABOUT_SIGN 226

#define IDC_ERROR_MESSAGE 261
#define IDC_ABOUT_PRODUCT 266
#define IDC_ABOUT_VERSION 268
#define IDC_ABOUT_VERSION_FRAME 272
