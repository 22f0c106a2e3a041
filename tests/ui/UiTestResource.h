// Ids of the ui test program's own dialogs: a page with a parameter list and a few other
// controls, and the pages of the generic tab host.
#pragma once

#define IDD_TEST_LIST 9001
#define IDC_TEST_LIST 204
#define IDC_TEST_EDIT 1001
#define IDC_TEST_CHECK 1002

#define IDD_TEST_PREVIEW 9002
#define IDC_TEST_PREVIEW 203

#define IDD_TEST_PAGE 9003
