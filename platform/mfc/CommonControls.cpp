// Common control wrappers.
#include "CommonControls.h"

#include <map>
#include <memory>

#include "Gdi.h"

// Turns typed calls on list view, tree view, tab and image list objects into the messages and
// functions of the Windows common controls. The insert, set and get methods mostly fill a zeroed
// structure, flag the valid fields in its mask and hand it to the control, which keeps the data.
// Create has to succeed, or a window be attached, before the rest work, since they act on m_hWnd.
// Image lists cross the border as raw handles: a CImageList goes in as its handle, and a handle
// that comes back is looked up in one shared table of non-owning wrappers.
HINSTANCE AfxGetResourceHandle();

// Each line pairs with a DECLARE_DYNAMIC in the header and names CWnd as the base. CImageList has
// no such line because it declares no run-time class.
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)

CImageList* CImageList::FromHandle(HIMAGELIST h) {
    // Temporary wrappers never own the list.
    struct Wrapper : CImageList {
        // Runs before the base destructor, which would otherwise destroy a list that still belongs
        // to someone else.
        ~Wrapper() override { Detach(); }
    };
    // One wrapper per handle, kept until the program ends, so repeated lookups of a handle give
    // the same pointer. Callers must not delete it. There is no lock around the table.
    static std::map<HIMAGELIST, std::unique_ptr<Wrapper>> wrappers;
    if (!h) return nullptr;
    // Indexing adds an empty slot for a handle not seen before. The null handle is turned away
    // earlier so that it never gets a slot.
    auto& slot = wrappers[h];
    if (!slot) {
        slot = std::make_unique<Wrapper>();
        slot->Attach(h);
    }
    return slot.get();
}

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
    return Attach(ImageList_Create(cx, cy, flags, initial, grow));
}
BOOL CImageList::Create(UINT bitmapId, int cx, int grow, COLORREF mask) {
    // The number of images follows from the bitmap width: a strip 80 pixels wide with cx 16 gives
    // 5 images. The image height is that of the bitmap.
    return Attach(ImageList_LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(bitmapId), cx, grow,
                                       mask, IMAGE_BITMAP, LR_CREATEDIBSECTION));
}
BOOL CImageList::Attach(HIMAGELIST h) { return afxAttachHandle(m_hImageList, h); }
HIMAGELIST CImageList::Detach() { return afxDetachHandle(m_hImageList); }
BOOL CImageList::DeleteImageList() {
    if (!m_hImageList) return FALSE;
    // The handle leaves the object before the list is destroyed, so a second call, or the
    // destructor after an explicit call, finds null and returns FALSE.
    return ImageList_Destroy(Detach());
}
int CImageList::Add(CBitmap* bitmap, COLORREF mask) {
    // Pixels of the mask colour become transparent. A bitmap several images wide adds them all,
    // and the result is the index of the first, or -1 on failure. The bitmap pointer is
    // dereferenced, so it must not be null.
    return ImageList_AddMasked(m_hImageList, *bitmap, mask);
}
int CImageList::Add(CBitmap* bitmap, CBitmap* mask) {
    // Only the mask may be null; the image bitmap must exist.
    return ImageList_Add(m_hImageList, *bitmap, mask ? static_cast<HBITMAP>(*mask) : nullptr);
}
BOOL CImageList::Draw(CDC* dc, int image, POINT p, UINT style) {
    return ImageList_Draw(m_hImageList, image, dc->m_hDC, p.x, p.y, style);
}

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(WC_LISTVIEWW, nullptr, style, rect, parent, id);
}
int CListCtrl::InsertColumn(int column, LPCWSTR heading, int format, int width, int subItem) {
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT | LVCF_FMT;
    // The structure is shared with reading calls and so has a non-const pointer; an insert only
    // reads the text. The same holds for the other const_casts on text here.
    col.pszText = const_cast<LPWSTR>(heading);
    col.fmt = format;
    // -1 means "not given": the field stays out of the mask and the control applies its own
    // default. A width of 120 with subItem -1 sends text, format and width only.
    if (width != -1) col.mask |= LVCF_WIDTH, col.cx = width;
    if (subItem != -1) col.mask |= LVCF_SUBITEM, col.iSubItem = subItem;
    return InsertColumn(column, &col);
}
int CListCtrl::InsertColumn(int column, const LVCOLUMNW* col) {
    return ListView_InsertColumn(m_hWnd, column, col);
}
int CListCtrl::InsertItem(int item, LPCWSTR text) {
    LVITEMW it{};
    it.mask = LVIF_TEXT;
    it.iItem = item;
    it.pszText = const_cast<LPWSTR>(text);
    return InsertItem(&it);
}
int CListCtrl::InsertItem(int item, LPCWSTR text, int image) {
    LVITEMW it{};
    it.mask = LVIF_TEXT | LVIF_IMAGE;
    it.iItem = item;
    it.iImage = image;
    it.pszText = const_cast<LPWSTR>(text);
    return InsertItem(&it);
}
int CListCtrl::InsertItem(const LVITEMW* item) { return ListView_InsertItem(m_hWnd, item); }
BOOL CListCtrl::SetItemText(int item, int subItem, LPCWSTR text) {
    LVITEMW it{};
    // This message takes the item index in WPARAM and needs no mask, unlike SetItem, which reads
    // both from the structure.
    it.iSubItem = subItem;
    it.pszText = const_cast<LPWSTR>(text);
    return static_cast<BOOL>(
        SendMessage(LVM_SETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it)));
}
CString CListCtrl::GetItemText(int item, int subItem) const {
    // LVM_GETITEMTEXT gives no length: grow until the text fits with room to spare.
    for (int size = 256;; size *= 4) {
        std::wstring buffer(static_cast<size_t>(size), L'\0');
        LVITEMW it{};
        it.iSubItem = subItem;
        it.pszText = &buffer[0];
        it.cchTextMax = size;
        int n = static_cast<int>(SendMessage(LVM_GETITEMTEXTW, static_cast<WPARAM>(item),
                                             reinterpret_cast<LPARAM>(&it)));
        // A count of size - 1 may mean truncated text, so it goes round again: 254 characters are
        // accepted at size 256, while 255 lead to a retry with 1024. The sizes end at 1048576,
        // where the text is returned even if it was cut.
        if (n < size - 1 || size >= (1 << 20)) return CString(buffer.c_str(), n);
    }
}
BOOL CListCtrl::SetItemData(int item, DWORD_PTR data) {
    LVITEMW it{};
    it.mask = LVIF_PARAM;
    it.iItem = item;
    it.lParam = static_cast<LPARAM>(data);
    return SetItem(&it);
}
DWORD_PTR CListCtrl::GetItemData(int item) const {
    LVITEMW it{};
    it.mask = LVIF_PARAM;
    it.iItem = item;
    // 0 stands both for a failed read and for a stored 0.
    return GetItem(&it) ? static_cast<DWORD_PTR>(it.lParam) : 0;
}
BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
    LVITEMW it{};
    it.state = state;
    // Only bits set in the mask change: state 0 with mask LVIS_SELECTED deselects the item and
    // leaves its focus alone. An item of -1 applies the change to every item.
    it.stateMask = mask;
    return static_cast<BOOL>(
        SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it)));
}
POSITION CListCtrl::GetFirstSelectedItemPosition() const {
    int i = GetNextItem(-1, LVNI_SELECTED);
    // The position is the index plus one, so item 0 gives 1 and "none found" (-1) gives null,
    // which ends the caller's loop.
    return reinterpret_cast<POSITION>(static_cast<INT_PTR>(i + 1));
}
int CListCtrl::GetNextSelectedItem(POSITION& pos) const {
    int i = static_cast<int>(reinterpret_cast<INT_PTR>(pos)) - 1;
    // The following item is looked up before this one is returned. With items 2 and 5 selected,
    // pos runs 3, 6, null while 2 and 5 are returned. Deleting item 2 inside the loop would leave
    // pos at 6, though the old item 5 has moved to 4.
    int next = GetNextItem(i, LVNI_SELECTED);
    pos = reinterpret_cast<POSITION>(static_cast<INT_PTR>(next + 1));
    return i;
}
BOOL CListCtrl::GetSubItemRect(int item, int subItem, int area, CRect& rect) const {
    // The rectangle also carries the request: the macro writes subItem into top and area into left
    // before sending, so earlier contents are lost.
    return ListView_GetSubItemRect(m_hWnd, item, subItem, area, &rect);
}
int CListCtrl::HitTest(CPoint p, UINT* flags) const {
    LVHITTESTINFO info{};
    info.pt = p;
    int i = ListView_HitTest(m_hWnd, &info);
    // The flags are filled even when no item is hit and the result is -1; they then tell where the
    // point lies.
    if (flags) *flags = info.flags;
    return i;
}
CImageList* CListCtrl::SetImageList(CImageList* list, int type) {
    // Returns the previous list as a non-owning wrapper, or null. Without LVS_SHAREIMAGELISTS the
    // list view destroys its image lists along with itself, so that style is needed when a
    // CImageList keeps ownership.
    return CImageList::FromHandle(
        ListView_SetImageList(m_hWnd, list ? list->m_hImageList : nullptr, type));
}
CImageList* CListCtrl::GetImageList(int type) const {
    return CImageList::FromHandle(ListView_GetImageList(m_hWnd, type));
}
CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
    return static_cast<CHeaderCtrl*>(CWnd::FromHandle(ListView_GetHeader(m_hWnd)));
}
CEdit* CListCtrl::GetEditControl() const {
    // The edit control exists only while a label is being edited, so the result should not be kept
    // beyond that.
    return static_cast<CEdit*>(CWnd::FromHandle(ListView_GetEditControl(m_hWnd)));
}

BOOL CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(WC_TREEVIEWW, nullptr, style, rect, parent, id);
}
HTREEITEM CTreeCtrl::InsertItem(LPCWSTR text, HTREEITEM parent, HTREEITEM after) {
    TVINSERTSTRUCTW ins{};
    ins.hParent = parent;
    ins.hInsertAfter = after;
    ins.item.mask = TVIF_TEXT;
    ins.item.pszText = const_cast<LPWSTR>(text);
    return InsertItem(&ins);
}
HTREEITEM CTreeCtrl::InsertItem(LPCWSTR text, int image, int selectedImage, HTREEITEM parent,
                                HTREEITEM after) {
    TVINSERTSTRUCTW ins{};
    ins.hParent = parent;
    ins.hInsertAfter = after;
    ins.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    ins.item.pszText = const_cast<LPWSTR>(text);
    ins.item.iImage = image;
    ins.item.iSelectedImage = selectedImage;
    return InsertItem(&ins);
}
HTREEITEM CTreeCtrl::InsertItem(const TVINSERTSTRUCTW* insert) {
    return TreeView_InsertItem(m_hWnd, insert);
}
CString CTreeCtrl::GetItemText(HTREEITEM item) const {
    for (int size = 256;; size *= 4) {
        std::wstring buffer(static_cast<size_t>(size), L'\0');
        TVITEMW it{};
        it.mask = TVIF_TEXT;
        it.hItem = item;
        it.pszText = &buffer[0];
        it.cchTextMax = size;
        // The read reports only success, not a length, so the length is taken from the terminator
        // below. A failed read gives an empty string.
        if (!TreeView_GetItem(m_hWnd, &it)) return CString();
        CString text(buffer.c_str());
        // Same growth rule as in the list view: a text that fills the buffer to size - 1 is read
        // again with four times the room, up to 1048576.
        if (text.GetLength() < size - 1 || size >= (1 << 20)) return text;
    }
}
BOOL CTreeCtrl::SetItemText(HTREEITEM item, LPCWSTR text) {
    TVITEMW it{};
    it.mask = TVIF_TEXT;
    it.hItem = item;
    it.pszText = const_cast<LPWSTR>(text);
    return TreeView_SetItem(m_hWnd, &it);
}
BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data) {
    TVITEMW it{};
    it.mask = TVIF_PARAM;
    it.hItem = item;
    it.lParam = static_cast<LPARAM>(data);
    return TreeView_SetItem(m_hWnd, &it);
}
DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const {
    TVITEMW it{};
    it.mask = TVIF_PARAM;
    it.hItem = item;
    return TreeView_GetItem(m_hWnd, &it) ? static_cast<DWORD_PTR>(it.lParam) : 0;
}
BOOL CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage) {
    TVITEMW it{};
    it.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    it.hItem = item;
    it.iImage = image;
    it.iSelectedImage = selectedImage;
    return TreeView_SetItem(m_hWnd, &it);
}
BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const {
    TVITEMW it{};
    it.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    it.hItem = item;
    // On failure both output arguments keep the values the caller gave them.
    if (!TreeView_GetItem(m_hWnd, &it)) return FALSE;
    image = it.iImage, selectedImage = it.iSelectedImage;
    return TRUE;
}
HTREEITEM CTreeCtrl::HitTest(CPoint p, UINT* flags) const {
    TVHITTESTINFO info{};
    info.pt = p;
    HTREEITEM item = TreeView_HitTest(m_hWnd, &info);
    if (flags) *flags = info.flags;
    return item;
}
CImageList* CTreeCtrl::SetImageList(CImageList* list, int type) {
    // The tree view never destroys the list, so the CImageList must outlive its use here. A null
    // list removes the current one.
    return CImageList::FromHandle(
        TreeView_SetImageList(m_hWnd, list ? list->m_hImageList : nullptr, type));
}
CImageList* CTreeCtrl::GetImageList(int type) const {
    return CImageList::FromHandle(TreeView_GetImageList(m_hWnd, type));
}

BOOL CTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(WC_TABCONTROLW, nullptr, style, rect, parent, id);
}
LONG CTabCtrl::InsertItem(int item, LPCWSTR text) {
    TCITEMW it{};
    it.mask = TCIF_TEXT;
    it.pszText = const_cast<LPWSTR>(text);
    // Tabs at this index and after it move up by one. The result is the new index, or -1 on
    // failure.
    return TabCtrl_InsertItem(m_hWnd, item, &it);
}
LONG CTabCtrl::InsertItem(int item, LPCWSTR text, int image) {
    TCITEMW it{};
    it.mask = TCIF_TEXT | TCIF_IMAGE;
    it.pszText = const_cast<LPWSTR>(text);
    it.iImage = image;
    return TabCtrl_InsertItem(m_hWnd, item, &it);
}
CImageList* CTabCtrl::SetImageList(CImageList* list) {
    // A tab control has a single image list, hence no type argument, and leaves its destruction to
    // the owner.
    return CImageList::FromHandle(
        TabCtrl_SetImageList(m_hWnd, list ? list->m_hImageList : nullptr));
}
