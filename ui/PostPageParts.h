// What the post pages and the chain page show alike: the block's folder and file in a path
// tree, the block's attributes as list rows, a number typed into a row or box, and the rows,
// edits and block picker of a post, whether a sign post's or one of a pair's.
#pragma once
#include "CListCtrlEd.h"
#include "StdAfx.h"

class TrfcBlock;
class TrfcPostData;
struct S_BLOCK_DESCRIPTOR;

// The closed and open folder images of a path tree, and their release with the tree's items.
void initPathTreeImages(CTreeCtrl& tree, CImageList& images);
void releasePathTreeImages(CTreeCtrl& tree, CImageList& images);
// The two columns of a page's parameter list.
void insertParameterColumns(CListCtrlEd& list);
// The library path as a folder item with the file under it, selected; the post page shows a
// state variant's file ("$" or "$$" in front) under its plain name.
void showBlockPath(CTreeCtrl& tree, const CString& libraryPath, bool plainFileName);
// One edit-box row per attribute, in the block's order, flagged as block attributes.
void addBlockAttributeRows(CListCtrlEd& list, const TrfcBlock& block);
// The longest leading decimal number of the text; 0 when it begins with none.
double leadingNumber(const CString& text);
// The planning-state items of a page's state list; tables and lamps have the covered state too.
void fillStateList(CComboBox& list, bool withCovered);

// A post's rows: "Felirat", "Anyag", "Magasság", the post block's attributes, then the post
// library's parameter lists with the block as the source of stored values; the list is enabled
// only with rows.
void fillPostParameterList(CListCtrlEd& list, const CString& annotationText,
                           const TrfcPostData& data, const TrfcBlock& block);
// An edited row of a post: the attribute's text, or a user parameter of the post block (the
// fixed rows too); "Anyag" and "Magasság" also go into the post record. True for "Felirat",
// whose text the caller gives to its post.
bool applyPostParameterEdit(TrfcBlock& block, TrfcPostData& data, const CString& name,
                            const CString& text, bool isBlockAttribute);
// A post block chosen in the picker over the post library; false when the picker was cancelled.
bool choosePostBlock(S_BLOCK_DESCRIPTOR& chosen);
