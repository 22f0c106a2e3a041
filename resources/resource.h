// Ids of the module's resources: string table entries, bitmaps and (with their dialogs) the
// dialog templates and controls.
#pragma once

// Folder browser titles of the library folders pane.
#define IDS_TABLES_FOLDER_TITLE 101
#define IDS_LAMPS_FOLDER_TITLE 102
#define IDS_SYMBOLS_FOLDER_TITLE 118
#define IDS_MARKINGS_FOLDER_TITLE 131
#define IDS_POSTS_FOLDER_TITLE 147
// Messages of the document defaults pane.
#define IDS_DEFAULTS_SAVED 103
#define IDS_DEFAULTS_LOADED 104
#define IDS_DEFAULTS_PATH_BAD 105
// Tab labels of the property dialogs.
#define IDS_TAB_GENERAL 106
#define IDS_TAB_LAMP 107
#define IDS_TAB_TABLES 108
#define IDS_TAB_MARKING 143
#define IDS_TAB_CROSSWALK 145
#define IDS_TAB_POST1 148
#define IDS_TAB_POST2 149
// Prompts of the placement jigs.
#define IDS_PROMPT_POST_BASE 109
#define IDS_PROMPT_POST_ROTATION 110
#define IDS_PROMPT_POST_TABLES 111
#define IDS_PROMPT_PAIR_FIRST 112
#define IDS_PROMPT_PAIR_SECOND 113
#define IDS_PROMPT_PAIR_TRACK 115
#define IDS_PROMPT_MARKING_POINT 132
#define IDS_PROMPT_MARKING_ROTATION 133
#define IDS_PROMPT_CROSSWALK_START 137
#define IDS_PROMPT_CROSSWALK_END 138
#define IDS_PROMPT_CROSSWALK_ANGLE 139
#define IDS_PROMPT_CROSSWALK_PLACE 141
#define IDS_PROMPT_CROSSWALK_WIDTH 144
// Start-up errors.
#define IDS_SETTINGS_LOAD_FAILED 119
#define IDS_DEFAULTS_LOAD_FAILED 120
// Marker of supplementary tables.
#define IDS_SUPPLEMENTARY_MARKER 130

// Bitmaps: folder images (18 x 22) and state icons (16 x 16), white transparent.
#define IDB_FOLDER_CLOSED 203
#define IDB_FOLDER_OPEN 205
#define IDB_STATE_CURRENT 234
#define IDB_STATE_DONE 235
#define IDB_STATE_CANCELLED 237
#define IDB_STATE_PENDING 238
#define IDB_REPORT_ROW 245

// The property dialogs of posts and post pairs, and the block picker (AppPropertyDialogs.rc).
#define IDD_SELECT_TABLE 103
#define IDD_PPAIR_PROPERTIES 208
#define IDD_POST_PROPERTIES 210
#define IDC_FOLDER_TREE 201
#define IDC_FILE_LIST 202
#define IDC_PROPERTY_TABS 215
#define IDC_PROPERTY_HELP 260

// The crossing's properties dialog: the tab host and its one page.
#define IDD_CROSSWALK_PROPERTIES 373
#define IDD_EDIT_CROSSWALK 249
#define IDC_CROSSWALK_TABS 215
#define IDC_CROSSWALK_HELP 260
#define IDC_CROSSWALK_STATE 212
#define IDC_CROSSWALK_KIND 381
