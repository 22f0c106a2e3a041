// Ids of the MFC test program's own resources.
#pragma once
// Numbers the test dialogs from 901, their controls from 1001 and the strings from 5001, so that
// the resources and the tests can share one set of names.
#define IDD_TEST 901
#define IDD_NESTED 902
#define IDD_PAGE 903
#define IDD_MODELESS 904
#define IDD_TABS 905
#define IDC_NAME 1001
#define IDC_KIND 1002
#define IDC_ENABLED 1003
#define IDC_ROWS 1004
#define IDC_TREE 1005
#define IDC_NESTED 1006
#define IDC_ASK 1007
#define IDC_PAGE_FRAME 1008
#define IDC_PAGE_TEXT 1101
#define IDC_PAGE_CHECK 1102
#define IDC_PAGE_STATE 1103
#define IDC_INNER_TEXT 1201
#define IDC_INNER_NUMBER 1202
#define IDC_INNER_FLAG 1203
#define IDC_TABS 1301
#define IDC_BAR 1302
#define IDS_TEST_HUNGARIAN 5001
#define IDS_TEST_FORMAT 5002
