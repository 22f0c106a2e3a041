// Resource ids of the post pair's pages: the general page and the page of one post.
#pragma once

#define IDD_EDIT_PPAIR 209
#define IDD_EDIT_PPAIR_POST 372

#define IDC_PPAIR_RIGHT_PREVIEW 216
#define IDC_PPAIR_LEFT_PREVIEW 217
#define IDC_PPAIR_LONG_REACH 220
#define IDC_PPAIR_CONSOLE 221
#define IDC_PPAIR_FOLLOW_TRACK 222
#define IDC_PPAIR_TYPE_LABEL 223
#define IDC_PPAIR_PORTAL 373
#define IDC_PPAIR_NO_POST 379
