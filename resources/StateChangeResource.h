// Resource ids of the state-change options dialog.
#pragma once

#define IDD_STATE_CHANGE 343
#define IDC_STATE_ALL_OBJECTS 344
#define IDC_STATE_SELECTED 345
#define IDC_STATE_CHECK_ALL 346
#define IDC_STATE_CHECK_NONE 347
// The fourteen transitions, in the order of the options record.
#define IDC_STATE_FIRST_TRANSITION 348
#define IDC_STATE_TABLE_TO_REMOVED 352
#define IDC_STATE_TABLE_TO_COVERED 354
#define IDC_STATE_LAST_TRANSITION 361
#define IDC_STATE_CONFIRM 362
#define IDC_STATE_NO_CONFIRM 363
#define IDC_STATE_HELP 260
