// The block picker.
#include "CSelectTableDlg.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "AppUtils.h"
#include "SettingsKeys.h"
#include "SettingsStore.h"

// Shows the folders below a library root as a tree and the drawings of the selected folder as
// thumbnails, and leaves the chosen drawing in selectedPath, relative to that root. Selecting a
// folder leads through OnFolderChanged to fillFiles, which reloads the list and disables OK; a
// change in the file list then sets the path and enables OK. lastFolder is static, so the next
// dialog opens at the folder of the last pick, while the window's placement is kept in the
// application's profile.
CString CSelectTableDlg::lastFolder;

namespace {

constexpr UINT kKeepFocusMessage = 0x7101;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr wchar_t kProfileSection[] = L"SelectTablesDlg";
constexpr wchar_t kProfileEntry[] = L"WP";

// The entries of a search in the order NTFS lists them (by name, case ignored), whatever the
// file system under Wine keeps them in.
std::vector<WIN32_FIND_DATAW> findAll(const CString& pattern) {
    std::vector<WIN32_FIND_DATAW> found;
    WIN32_FIND_DATAW data{};
    HANDLE h = FindFirstFileW(pattern, &data);
    if (h == INVALID_HANDLE_VALUE) return found;
    // FindFirstFile has already delivered one entry, so it is stored before the next is asked for.
    // A search without a match has returned an empty list above.
    do found.push_back(data);
    while (FindNextFileW(h, &data));
    FindClose(h);
    // Names that differ only in case compare as equal and keep the order in which they were found.
    std::stable_sort(found.begin(), found.end(),
                     [](const WIN32_FIND_DATAW& a, const WIN32_FIND_DATAW& b) {
                         return CString(a.cFileName).CompareNoCase(b.cFileName) < 0;
                     });
    return found;
}

bool fileThere(const CString& path) {
    // A missing or unreachable path gives INVALID_FILE_ATTRIBUTES; a folder with the name does not
    // count as a file.
    const DWORD a = GetFileAttributesW(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The whole part of a product that should be whole: floating noise below it is not a unit less.
int wholePart(double v) { return static_cast<int>(std::floor(v + 1e-9)); }

// A white bitmap of the cell's size with the middle 60 % of the preview stretched onto it.
HBITMAP cellBitmap(HBITMAP preview, int width, int height) {
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    // Made compatible with the screen, not with the memory DC: a new memory DC holds a monochrome
    // bitmap, and a bitmap matched to it would have no colours.
    HBITMAP cell = ::CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ oldCell = ::SelectObject(dc, cell);
    RECT all{0, 0, width, height};
    HBRUSH white = ::CreateSolidBrush(kWhite);
    ::FillRect(dc, &all, white);
    ::DeleteObject(white);
    // Without a preview the cell stays plain white, so the file still gets a picture of the right
    // size.
    if (preview != nullptr) {
        BITMAP bm{};
        ::GetObjectW(preview, sizeof bm, &bm);
        // The preview needs a DC of its own as the source of the stretch. From a preview 200 wide,
        // the 120 columns starting at 40 are taken, over the full height.
        HDC source = ::CreateCompatibleDC(screen);
        HGDIOBJ oldSource = ::SelectObject(source, preview);
        ::SetStretchBltMode(dc, COLORONCOLOR);
        ::StretchBlt(dc, 0, 0, width, height, source, wholePart(bm.bmWidth * 0.2), 0,
                     wholePart(bm.bmWidth * 0.6), bm.bmHeight, SRCCOPY);
        ::SelectObject(source, oldSource);
        ::DeleteDC(source);
    }
    ::SelectObject(dc, oldCell);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    // The bitmap is no longer selected into a DC and belongs to the caller, who must delete it.
    return cell;
}

}  // namespace

CSelectTableDlg::CSelectTableDlg(const CString& libraryRoot, CWnd* pParent)
    : CDialog(IDD_SELECT_TABLE, pParent), m_root(libraryRoot) {}

BEGIN_MESSAGE_MAP(CSelectTableDlg, CDialog)
ON_NOTIFY(TVN_SELCHANGEDW, IDC_FOLDER_TREE, &CSelectTableDlg::OnFolderChanged)
ON_NOTIFY(LVN_ITEMCHANGING, IDC_FILE_LIST, &CSelectTableDlg::OnFileChanging)
ON_NOTIFY(NM_DBLCLK, IDC_FILE_LIST, &CSelectTableDlg::OnFileDoubleClick)
ON_WM_SIZE()
ON_WM_DESTROY()
ON_MESSAGE(kKeepFocusMessage, &CSelectTableDlg::OnKeepFocus)
END_MESSAGE_MAP()

void CSelectTableDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FILE_LIST, m_fileList);
    DDX_Control(pDX, IDC_FOLDER_TREE, m_folderTree);
    DDX_Control(pDX, IDOK, m_okButton);
}

BOOL CSelectTableDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    setDialogTitle(m_hWnd);
    // The anchors are registered before the saved placement is restored below, because restoring
    // it can resize the window and run OnSize. The buttons keep to the bottom left, the tree
    // follows the height, and the list follows both height and width.
    m_layout.Init(m_hWnd);
    m_layout.Add(IDOK, CAnchorLayout::kLeft | CAnchorLayout::kBottom);
    m_layout.Add(IDCANCEL, CAnchorLayout::kLeft | CAnchorLayout::kBottom);
    m_layout.Add(IDC_FOLDER_TREE,
                 CAnchorLayout::kTop | CAnchorLayout::kLeft | CAnchorLayout::kBottom);
    m_layout.Add(IDC_FILE_LIST, CAnchorLayout::kTop | CAnchorLayout::kLeft | CAnchorLayout::kRight |
                                    CAnchorLayout::kBottom);
    selectedPath.Empty();
    m_folderImages.Create(18, 22, ILC_COLOR16 | ILC_MASK, 2, 2);
    // The order matters: closed becomes image 0 and open image 1, the defaults fillTree uses.
    for (UINT id : {IDB_FOLDER_CLOSED, IDB_FOLDER_OPEN}) {
        CBitmap bitmap;
        bitmap.LoadBitmap(id);
        m_folderImages.Add(&bitmap, kWhite);
    }
    m_folderTree.SetImageList(&m_folderImages, TVSIL_NORMAL);
    // This may already select lastFolder and so fill the file list; OK is disabled afterwards in
    // either case.
    fillTree(m_root, TVI_ROOT);
    m_okButton.EnableWindow(FALSE);
    if (CWinApp* app = AfxGetApp()) {
        LPBYTE data = nullptr;
        UINT size = 0;
        if (app->GetProfileBinary(kProfileSection, kProfileEntry, &data, &size)) {
            // An entry of a different size is not a placement this code can read and is ignored.
            if (size == sizeof(WINDOWPLACEMENT))
                SetWindowPlacement(reinterpret_cast<const WINDOWPLACEMENT*>(data));
            // GetProfileBinary allocates the buffer with new[], and the caller frees it whether or
            // not it was used.
            delete[] data;
        }
    }
    // The count covers the whole tree, so this applies when the library has a single folder
    // without subfolders.
    if (m_folderTree.GetCount() == 1) m_folderTree.SelectItem(m_folderTree.GetRootItem());
    return TRUE;
}

void CSelectTableDlg::fillTree(const CString& folder, HTREEITEM parent) {
    // Each folder is inserted and then searched itself, depth first. "." and ".." must be skipped
    // or the recursion would not end; a folder named exactly "Temp" is left out at every level.
    for (const WIN32_FIND_DATAW& entry : findAll(folder + L"\\*.*")) {
        const CString name = entry.cFileName;
        if (name == L"." || name == L".." ||
            (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 || name == L"Temp")
            continue;
        const CString path = folder + L"\\" + name;
        int closedImage = 0, openImage = 1;
        // folder.bmp is tried first and sets both images; folder_open.bmp then replaces only the
        // open one. With just folder.bmp at index 2 the folder uses 2 and 2, with both files 2 and
        // 3, with just folder_open.bmp 0 and 2.
        for (const wchar_t* icon : {L"folder.bmp", L"folder_open.bmp"}) {
            const CString file = path + L"\\" + icon;
            if (!fileThere(file)) continue;
            HBITMAP bitmap = static_cast<HBITMAP>(::LoadImageW(
                nullptr, file, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
            if (bitmap == nullptr) continue;
            // The image list keeps its own copy, so the loaded bitmap can be deleted at once.
            const int index = ImageList_AddMasked(m_folderImages.m_hImageList, bitmap, kWhite);
            ::DeleteObject(bitmap);
            if (index < 0) continue;
            if (wcscmp(icon, L"folder.bmp") == 0) closedImage = index;
            openImage = index;
        }
        HTREEITEM item = m_folderTree.InsertItem(name, closedImage, openImage, parent);
        // The item's parents are already in the tree, so the selection handler can build its path
        // and load the files right here.
        if (path == lastFolder) m_folderTree.SelectItem(item);
        fillTree(path, item);
    }
}

CString CSelectTableDlg::itemPath(HTREEITEM item) const {
    CString path;
    // Walks from the item up to the top, putting each name in front: item B below A gives "A\B".
    // The library root is not part of the result, and a null item gives an empty path.
    for (HTREEITEM i = item; i != nullptr; i = m_folderTree.GetParentItem(i))
        path = path.IsEmpty() ? m_folderTree.GetItemText(i)
                              : m_folderTree.GetItemText(i) + L"\\" + path;
    return path;
}

void CSelectTableDlg::OnFolderChanged(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    HTREEITEM item = reinterpret_cast<NMTREEVIEWW*>(pNMHDR)->itemNew.hItem;
    if (item == nullptr) return;
    m_folderTree.Expand(item, TVE_EXPAND);
    fillFiles(m_root + L"\\" + itemPath(item) + L"\\*.dwg");
}

void CSelectTableDlg::fillFiles(const CString& pattern) {
    m_fileList.DeleteAllItems();
    const std::vector<WIN32_FIND_DATAW> files = findAll(pattern);
    // Keeps the last backslash: "lib\A\*.dwg" becomes "lib\A\", ready for a file name to be
    // appended.
    const CString folder = pattern.Left(pattern.ReverseFind(L'\\') + 1);
    int width = 100, height = 50;
    if (!files.empty()) {
        HBITMAP preview = nullptr;
        HPALETTE palette = nullptr;
        // The first drawing's preview sets the cell size for the whole folder, but never below 100
        // by 50. The bitmap and the palette belong to the caller and are deleted after measuring.
        if (acdbGetPreviewBitmapFromDwg(folder + files.front().cFileName, &preview, &palette)) {
            BITMAP bm{};
            ::GetObjectW(preview, sizeof bm, &bm);
            if (bm.bmWidth > width) width = bm.bmWidth;
            if (bm.bmHeight > height) height = bm.bmHeight;
            ::DeleteObject(preview);
            if (palette != nullptr) ::DeleteObject(palette);
        }
    }
    // The setting holds 0 to 4; a value outside keeps the nearest size.
    const int size = std::max(0, std::min(4, getSettingInt(BLOCK_VIEW_SIZE)));
    // Setting 0 gives 0.4, 3 gives full size and 4 gives 1.2.
    const double factor = 0.4 + 0.2 * size;
    // The width counts only the 60 % that cellBitmap shows. A 200 by 100 preview at setting 1,
    // factor 0.6, gives 120 * 0.6 = 72 by 60. At least 1 is kept, so the image list can be
    // created.
    const int cellWidth = std::max(1, wholePart(wholePart(width * 0.6) * factor));
    const int cellHeight = std::max(1, wholePart(height * factor));
    // The control lets go of the old image list before it is destroyed and made again in the new
    // cell size.
    m_fileList.SetImageList(nullptr, LVSIL_NORMAL);
    m_fileImages.DeleteImageList();
    m_fileImages.Create(cellWidth, cellHeight, ILC_COLOR16 | ILC_MASK, 4, 4);
    m_fileList.SetImageList(&m_fileImages, LVSIL_NORMAL);
    m_fileList.SetBkColor(kWhite);
    // Counts the rows shown, not the files, since names starting with "$" are left out.
    int next = 0;
    for (const WIN32_FIND_DATAW& file : files) {
        const CString name = file.cFileName;
        if (name.Left(1) == L"$") continue;
        HBITMAP preview = nullptr;
        HPALETTE palette = nullptr;
        if (!acdbGetPreviewBitmapFromDwg(folder + name, &preview, &palette)) preview = nullptr;
        HBITMAP cell = cellBitmap(preview, cellWidth, cellHeight);
        // White becomes transparent, and the image list copies the cell.
        const int image = ImageList_AddMasked(m_fileImages.m_hImageList, cell, kWhite);
        ::DeleteObject(cell);
        if (preview != nullptr) ::DeleteObject(preview);
        if (palette != nullptr) ::DeleteObject(palette);
        // "A1.dwg" is shown as "A1", and OnFileChanging puts the extension back. A name whose only
        // dot is its first character is shown whole.
        const int dot = name.ReverseFind(L'.');
        m_fileList.InsertItem(next++, dot > 0 ? name.Left(dot) : name, image);
    }
    m_fileList.Arrange(LVA_ALIGNTOP);
    // Done last, so a path set by a notification during the refill does not survive; OK waits for
    // a new pick.
    m_okButton.EnableWindow(FALSE);
    selectedPath.Empty();
}

void CSelectTableDlg::OnFileChanging(NMHDR* pNMHDR, LRESULT* pResult) {
    // The notification arrives before the change takes effect, so the item comes from it and not
    // from the list's selection. FALSE lets the change go ahead, and a negative index names no
    // single item.
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
    *pResult = FALSE;
    if (change->iItem < 0) return;
    m_okButton.EnableWindow(TRUE);
    const CString folder = itemPath(m_folderTree.GetSelectedItem());
    selectedPath = folder + L"\\" + m_fileList.GetItemText(change->iItem, 0) + L".dwg";
    // Stored with the root in front, the form fillTree compares with; selectedPath stays relative
    // to the root.
    lastFolder = m_root + L"\\" + folder;
}

void CSelectTableDlg::OnFileDoubleClick(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    // A double click on empty space has index -1 and is ignored.
    if (reinterpret_cast<const NMITEMACTIVATE*>(pNMHDR)->iItem >= 0) OnOK();
}

void CSelectTableDlg::OnOK() { CDialog::OnOK(); }

void CSelectTableDlg::OnCancel() {
    // The caller finds no path after Cancel, while lastFolder keeps the folder.
    selectedPath.Empty();
    CDialog::OnCancel();
}

void CSelectTableDlg::savePlacement() {
    // Both DestroyWindow and OnDestroy call this, and the flag lets the first call with a live
    // window do the work.
    if (m_placementSaved || m_hWnd == nullptr) return;
    m_placementSaved = true;
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    CWinApp* app = AfxGetApp();
    if (app != nullptr && GetWindowPlacement(&placement))
        app->WriteProfileBinary(kProfileSection, kProfileEntry,
                                reinterpret_cast<LPBYTE>(&placement), sizeof placement);
}

BOOL CSelectTableDlg::DestroyWindow() {
    // Saved before the base call, since the placement can be read only while the window exists.
    savePlacement();
    return CDialog::DestroyWindow();
}

// The modal loop may end the window without the virtual call: the placement is saved then.
void CSelectTableDlg::OnDestroy() {
    savePlacement();
    CDialog::OnDestroy();
}

void CSelectTableDlg::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    // A size message can come before DoDataExchange has attached the list, hence the window check.
    // The icons are arranged again because the new width changes how many fit in a row.
    if (m_layout.Apply(true) && m_fileList.m_hWnd != nullptr) m_fileList.Arrange(LVA_ALIGNTOP);
}

LRESULT CSelectTableDlg::OnKeepFocus(WPARAM, LPARAM) { return TRUE; }
