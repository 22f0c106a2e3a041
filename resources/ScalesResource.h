// Resource ids of the scale comparison and the scale editor.
#pragma once

#define IDD_SCALE_COMPARISON 364
#define IDC_SCALE_LIST 365
#define IDC_SCALE_HELP 260
#define IDD_EDIT_SCALE 366
#define IDC_SCALE_NAME 367
#define IDC_SCALE_PAPER 368
#define IDC_SCALE_DRAWING 369
