// Resource ids of the progress dialogs of long operations.
#pragma once

#define IDD_TASK_PROGRESS 222
#define IDC_TASK_LIST 277
#define IDC_TASK_PROGRESS 279
#define IDC_TASK_PERCENT 280
