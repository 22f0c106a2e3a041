// Ids of the road marking's properties dialog: the tab host and its one page.
#pragma once

#define IDD_BLOCK_PROPERTIES 144
#define IDD_EDIT_BLOCK 341
#define IDC_BLOCK_TABS 215
#define IDC_BLOCK_HELP 260
#define IDC_BLOCK_TREE 201
#define IDC_BLOCK_PREVIEW 203
#define IDC_BLOCK_PARAMS 204
#define IDC_BLOCK_STATE 212
#define IDC_BLOCK_CHOOSE 342
