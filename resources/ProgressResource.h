// Resource ids of the progress dialogs of long operations.
#pragma once

#define IDD_TASK_PROGRESS 222
#define IDC_TASK_LIST 277
#define IDC_TASK_PROGRESS 279
#define IDC_TASK_PERCENT 280

// The dialogs with a report list.
#define IDD_REPORT_PROGRESS 317
#define IDD_CHECK_PROGRESS 224
#define IDC_REPORT_LIST 306
#define IDC_REPORT_SHOW_OBJECT 308
#define IDC_REPORT_SAVE 319
