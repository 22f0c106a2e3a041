// Wrappers of the common controls: image list, list view, tree view and tab control.
#pragma once
#include "Controls.h"

// Gives image lists, list views, tree views and tab controls a typed interface, mostly as inline
// calls to the matching Windows macro. Calls that must build a structure or convert a result are
// defined out of line. CImageList owns a handle and frees it, while the three controls are windows
// and keep their state in the control, not in the object. A typical use creates the control, fills
// an image list and sets it, then inserts items that refer to images by index.
class CBitmap;
class CDC;

// Owner of one image list handle. A list received through Attach is destroyed with this object
// unless Detach takes it back first.
class CImageList : public CObject {
public:
    CImageList() = default;
    ~CImageList() override { DeleteImageList(); }
    // Copying is barred because two objects with the same handle would both destroy it.
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;
    // Null means there is no list. It is public and read directly by the controls; writing it by
    // hand would bypass the ownership kept by Attach and Detach.
    HIMAGELIST m_hImageList = nullptr;
    operator HIMAGELIST() const { return m_hImageList; }
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }
    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    // From a bitmap resource of the resource module, cut into images cx wide.
    BOOL Create(UINT bitmapId, int cx, int grow, COLORREF mask);
    BOOL Attach(HIMAGELIST h);
    HIMAGELIST Detach();
    BOOL DeleteImageList();
    int Add(CBitmap* bitmap, COLORREF mask);
    int Add(CBitmap* bitmap, CBitmap* mask);
    // The icon is copied into the list, so the caller still owns it and has to destroy it.
    int Add(HICON icon) { return ImageList_AddIcon(m_hImageList, icon); }
    int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
    // Later images move down by one: after removing 2, old image 3 is number 2, and items that use
    // it need a new index. An index of -1 removes all images.
    BOOL Remove(int index) { return ImageList_Remove(m_hImageList, index); }
    COLORREF SetBkColor(COLORREF c) { return ImageList_SetBkColor(m_hImageList, c); }
    BOOL Draw(CDC* dc, int image, POINT p, UINT style);
    BOOL GetImageInfo(int image, IMAGEINFO* info) const {
        return ImageList_GetImageInfo(m_hImageList, image, info);
    }
    static CImageList* FromHandle(HIMAGELIST h);
};

// Items are addressed by zero-based index, which shifts when items are inserted, deleted or
// sorted. Data that must stay with an item belongs in its item data.
class CListCtrl : public CWnd {
    DECLARE_DYNAMIC(CListCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int InsertColumn(int column, LPCWSTR heading, int format = LVCFMT_LEFT, int width = -1,
                     int subItem = -1);
    int InsertColumn(int column, const LVCOLUMNW* col);
    BOOL DeleteColumn(int column) { return ListView_DeleteColumn(m_hWnd, column); }
    BOOL GetColumn(int column, LVCOLUMNW* col) const {
        return ListView_GetColumn(m_hWnd, column, col);
    }
    int GetColumnWidth(int column) const { return ListView_GetColumnWidth(m_hWnd, column); }
    // Besides a pixel width, cx may be LVSCW_AUTOSIZE or LVSCW_AUTOSIZE_USEHEADER in report view.
    BOOL SetColumnWidth(int column, int cx) { return ListView_SetColumnWidth(m_hWnd, column, cx); }
    // With LVS_SORTASCENDING the control returns the sorted index of the new item.
    int InsertItem(int item, LPCWSTR text);
    int InsertItem(int item, LPCWSTR text, int image);
    int InsertItem(const LVITEMW* item);
    BOOL SetItem(const LVITEMW* item) { return ListView_SetItem(m_hWnd, item); }
    // The caller sets mask and iItem first, and for text also a buffer and its size in cchTextMax.
    BOOL GetItem(LVITEMW* item) const { return ListView_GetItem(m_hWnd, item); }
    BOOL SetItemText(int item, int subItem, LPCWSTR text);
    CString GetItemText(int item, int subItem) const;
    BOOL SetItemData(int item, DWORD_PTR data);
    DWORD_PTR GetItemData(int item) const;
    BOOL SetItemState(int item, UINT state, UINT mask);
    UINT GetItemState(int item, UINT mask) const {
        return ListView_GetItemState(m_hWnd, item, mask);
    }
    int GetItemCount() const { return ListView_GetItemCount(m_hWnd); }
    BOOL SetItemCount(int count) {
        // For an LVS_OWNERDATA list this sets the real item count. For other lists it only
        // reserves memory, and GetItemCount stays as it was. The result is TRUE whatever the
        // control answers.
        ListView_SetItemCount(m_hWnd, count);
        return TRUE;
    }
    UINT GetSelectedCount() const { return ListView_GetSelectedCount(m_hWnd); }
    // The search starts after the given item, so -1 is needed to include item 0. It returns -1
    // when nothing more matches.
    int GetNextItem(int item, int flags) const { return ListView_GetNextItem(m_hWnd, item, flags); }
    POSITION GetFirstSelectedItemPosition() const;
    int GetNextSelectedItem(POSITION& pos) const;
    // Later items move down by one, so a loop that deletes several should run from the highest
    // index to the lowest.
    BOOL DeleteItem(int item) { return ListView_DeleteItem(m_hWnd, item); }
    BOOL DeleteAllItems() { return ListView_DeleteAllItems(m_hWnd); }
    BOOL EnsureVisible(int item, BOOL partialOk) {
        return ListView_EnsureVisible(m_hWnd, item, partialOk);
    }
    BOOL GetItemRect(int item, LPRECT rect, UINT code) const {
        // The macro passes code in through rect->left, so the rectangle needs no initial value but
        // may not be null.
        return ListView_GetItemRect(m_hWnd, item, rect, code);
    }
    BOOL GetSubItemRect(int item, int subItem, int area, CRect& rect) const;
    int GetTopIndex() const { return ListView_GetTopIndex(m_hWnd); }
    // Counts the items that fit fully in list or report view: with top index 10 and 20 per page,
    // rows 10 to 29 are visible. In the icon views it is the total number of items.
    int GetCountPerPage() const { return ListView_GetCountPerPage(m_hWnd); }
    BOOL Scroll(CSize size) { return ListView_Scroll(m_hWnd, size.cx, size.cy); }
    BOOL Arrange(UINT code) { return ListView_Arrange(m_hWnd, code); }
    // Only marks the items; they are painted at the next WM_PAINT, or at once if UpdateWindow
    // follows.
    BOOL RedrawItems(int first, int last) { return ListView_RedrawItems(m_hWnd, first, last); }
    BOOL Update(int item) { return ListView_Update(m_hWnd, item); }
    int HitTest(LVHITTESTINFO* info) const { return ListView_HitTest(m_hWnd, info); }
    int HitTest(CPoint p, UINT* flags = nullptr) const;
    // Also fills iSubItem, which the point version of HitTest does not report.
    int SubItemHitTest(LVHITTESTINFO* info) { return ListView_SubItemHitTest(m_hWnd, info); }
    int FindItem(LVFINDINFOW* find, int start = -1) const {
        return ListView_FindItem(m_hWnd, start, find);
    }
    CImageList* SetImageList(CImageList* list, int type);
    CImageList* GetImageList(int type) const;
    // Replaces the whole set of extended styles, so bits missing from style are switched off. To
    // add one, combine it with GetExtendedStyle() first.
    DWORD SetExtendedStyle(DWORD style) { return ListView_SetExtendedListViewStyle(m_hWnd, style); }
    DWORD GetExtendedStyle() const { return ListView_GetExtendedListViewStyle(m_hWnd); }
    BOOL SetBkColor(COLORREF c) { return ListView_SetBkColor(m_hWnd, c); }
    BOOL SetTextBkColor(COLORREF c) { return ListView_SetTextBkColor(m_hWnd, c); }
    BOOL SetTextColor(COLORREF c) { return ListView_SetTextColor(m_hWnd, c); }
    int SetHotItem(int index) { return ListView_SetHotItem(m_hWnd, index); }
    int GetHotItem() const { return ListView_GetHotItem(m_hWnd); }
    CHeaderCtrl* GetHeaderCtrl() const;
    CEdit* GetEditControl() const;
};

// Items are addressed by handle, which stays the same while other items come and go and ends with
// the item itself.
class CTreeCtrl : public CWnd {
    DECLARE_DYNAMIC(CTreeCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    HTREEITEM InsertItem(LPCWSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(LPCWSTR text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                         HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(const TVINSERTSTRUCTW* insert);
    // Takes the whole subtree along, so handles to the children become invalid too.
    BOOL DeleteItem(HTREEITEM item) { return TreeView_DeleteItem(m_hWnd, item); }
    BOOL DeleteAllItems() { return TreeView_DeleteAllItems(m_hWnd); }
    // This is the first top-level item; further ones are reached as its siblings.
    HTREEITEM GetRootItem() const { return TreeView_GetRoot(m_hWnd); }
    HTREEITEM GetChildItem(HTREEITEM item) const { return TreeView_GetChild(m_hWnd, item); }
    // Null after the last sibling. A loop that deletes items must fetch the next one before
    // deleting the current one.
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const {
        return TreeView_GetNextSibling(m_hWnd, item);
    }
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const {
        return TreeView_GetPrevSibling(m_hWnd, item);
    }
    HTREEITEM GetParentItem(HTREEITEM item) const { return TreeView_GetParent(m_hWnd, item); }
    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const {
        return TreeView_GetNextItem(m_hWnd, item, code);
    }
    HTREEITEM GetSelectedItem() const { return TreeView_GetSelection(m_hWnd); }
    // Made in code, the selection still sends TVN_SELCHANGING and TVN_SELCHANGED (TVC_UNKNOWN).
    BOOL SelectItem(HTREEITEM item) { return TreeView_SelectItem(m_hWnd, item); }
    // The first expansion notifies the parent; while TVIS_EXPANDEDONCE stays set, later calls do
    // not.
    BOOL Expand(HTREEITEM item, UINT code) { return TreeView_Expand(m_hWnd, item, code); }
    BOOL EnsureVisible(HTREEITEM item) { return TreeView_EnsureVisible(m_hWnd, item); }
    CString GetItemText(HTREEITEM item) const;
    BOOL SetItemText(HTREEITEM item, LPCWSTR text);
    BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
    DWORD_PTR GetItemData(HTREEITEM item) const;
    BOOL SetItemImage(HTREEITEM item, int image, int selectedImage);
    BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
    // Looks for a real child. An item that shows a button through cChildren but has no child
    // inserted yet gives FALSE.
    BOOL ItemHasChildren(HTREEITEM item) const { return GetChildItem(item) != nullptr; }
    UINT GetCount() const { return TreeView_GetCount(m_hWnd); }
    HTREEITEM HitTest(CPoint p, UINT* flags = nullptr) const;
    CImageList* SetImageList(CImageList* list, int type);
    CImageList* GetImageList(int type) const;
};

// Holds the tabs only. Showing the page that belongs to the current tab is up to the owner, also
// after SetCurSel.
class CTabCtrl : public CWnd {
    DECLARE_DYNAMIC(CTabCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    LONG InsertItem(int item, LPCWSTR text);
    LONG InsertItem(int item, LPCWSTR text, int image);
    BOOL DeleteItem(int item) { return TabCtrl_DeleteItem(m_hWnd, item); }
    BOOL DeleteAllItems() { return TabCtrl_DeleteAllItems(m_hWnd); }
    int GetItemCount() const { return TabCtrl_GetItemCount(m_hWnd); }
    // -1 when no tab is selected.
    int GetCurSel() const { return TabCtrl_GetCurSel(m_hWnd); }
    // As TCM_SETCURSEL: no TCN_SELCHANGING / TCN_SELCHANGE.
    int SetCurSel(int item) { return TabCtrl_SetCurSel(m_hWnd, item); }
    BOOL GetItemRect(int item, LPRECT rect) const {
        return TabCtrl_GetItemRect(m_hWnd, item, rect);
    }
    // Works in place: with larger TRUE a display area becomes the window rectangle around it, with
    // FALSE a window rectangle becomes the display area inside.
    void AdjustRect(BOOL larger, LPRECT rect) { TabCtrl_AdjustRect(m_hWnd, larger, rect); }
    CImageList* SetImageList(CImageList* list);
};
