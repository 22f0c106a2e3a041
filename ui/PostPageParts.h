// What the post page and the chain page show alike: the block's folder and file in a path
// tree, the block's attributes as list rows, a number typed into a row or box.
#pragma once
#include "CListCtrlEd.h"
#include "StdAfx.h"

class TrfcBlock;

// The closed and open folder images of a path tree.
void initPathTreeImages(CTreeCtrl& tree, CImageList& images);
// The library path as a folder item with the file under it, selected; the post page shows a
// state variant's file ("$" or "$$" in front) under its plain name.
void showBlockPath(CTreeCtrl& tree, const CString& libraryPath, bool plainFileName);
// One edit-box row per attribute, in the block's order, flagged as block attributes.
void addBlockAttributeRows(CListCtrlEd& list, const TrfcBlock& block);
// The longest leading decimal number of the text; 0 when it begins with none.
double leadingNumber(const CString& text);
// The planning-state items of a page's state list; tables and lamps have the covered state too.
void fillStateList(CComboBox& list, bool withCovered);
