// Shared parts of the post's pages.
#include "PostPageParts.h"

#include <cwchar>

#include "AttributeList.h"
#include "BlockLoader.h"
#include "CSelectTableDlg.h"
#include "SettingsKeys.h"
#include "SettingsStore.h"
#include "TrfcBlock.h"
#include "TrfcPost.h"
#include "resource.h"

namespace {
// Helpers that show a post's block path and parameters, carry an edited parameter back into the
// block and the post data, and let the user pick another block. These row names serve both as
// labels in fillPostParameterList and as keys in applyPostParameterEdit, so the two must keep
// using the same constants.
const wchar_t* const kRowText = L"Felirat";
const wchar_t* const kRowMaterial = L"Anyag";
const wchar_t* const kRowLength = L"Magass\u00e1g";
}  // namespace

void initPathTreeImages(CTreeCtrl& tree, CImageList& images) {
    tree.DeleteAllItems();
    images.Create(18, 22, ILC_COLOR16 | ILC_MASK, 2, 2);
    // The order gives the image numbers used by showBlockPath: 0 is the closed folder and 1 the
    // open one. White becomes transparent. The list copies each bitmap, so the local one may go.
    for (UINT id : {IDB_FOLDER_CLOSED, IDB_FOLDER_OPEN}) {
        CBitmap bitmap;
        bitmap.LoadBitmap(id);
        images.Add(&bitmap, RGB(255, 255, 255));
    }
    tree.SetImageList(&images, TVSIL_NORMAL);
}

// The tree does not own its image list, so the list is detached before it is deleted. The window
// may already be gone, in which case only the images are released.
void releasePathTreeImages(CTreeCtrl& tree, CImageList& images) {
    if (tree.GetSafeHwnd() != nullptr) {
        tree.DeleteAllItems();
        tree.SetImageList(nullptr, TVSIL_NORMAL);
    }
    images.DeleteImageList();
}

void insertParameterColumns(CListCtrlEd& list) {
    list.InsertColumn(0, L"Param\u00e9ter Neve", LVCFMT_LEFT, 125);
    list.InsertColumn(1, L"Param\u00e9ter \u00c9rt\u00e9ke", LVCFMT_LEFT, 165);
}

// Splits at the last backslash: Steel\$P1.dwg gives the folder Steel and, with plainFileName, the
// file P1.dwg. Dollar signs are removed only at the ends of the name. A path without a backslash
// gets a root with no text.
void showBlockPath(CTreeCtrl& tree, const CString& libraryPath, bool plainFileName) {
    const int slash = libraryPath.ReverseFind(L'\\');
    const CString folder = slash >= 0 ? libraryPath.Left(slash) : CString();
    CString file = slash >= 0 ? libraryPath.Mid(slash + 1) : libraryPath;
    if (plainFileName) file.Trim(L"$");
    tree.DeleteAllItems();
    HTREEITEM root = tree.InsertItem(folder, 0, 1, TVI_ROOT, TVI_LAST);
    HTREEITEM child = tree.InsertItem(file, 0, 1, root, TVI_LAST);
    tree.Expand(root, TVE_EXPAND);
    tree.SelectItem(child);
}

void addBlockAttributeRows(CListCtrlEd& list, const TrfcBlock& block) {
    for (int i = 0; i < block.attributeCount(); ++i) {
        const AcDbAttribute* attribute = block.attributeAt(i);
        if (attribute == nullptr) continue;
        // The tag is a copy that the caller must free; the row takes it into a CString first.
        ACHAR* tag = attribute->tag();
        list.AddRow(new ParameterRow(CString(tag), trfcAttributeShownText(attribute), true));
        acutDelString(tag);
    }
}

// Reads the number at the start and ignores what follows: 2.50 m gives 2.5, and text without a
// leading number gives 0.
double leadingNumber(const CString& text) { return std::wcstod(text.GetString(), nullptr); }

void fillStateList(CComboBox& list, bool withCovered) {
    list.ResetContent();
    list.AddString(L"Megl\u00e9v\u0151");
    list.AddString(L"Tervezett");
    list.AddString(L"Megsz\u00fcntetend\u0151");
    // Added last so that the first three states keep the indexes 0 to 2 with or without it.
    if (withCovered) list.AddString(L"Letakart");
}

// Rebuilds the list from nothing: the three fixed rows first, then the block's own attributes,
// then the rows from the attribute files. Only the fixed rows are built here with a false
// attribute flag.
void fillPostParameterList(CListCtrlEd& list, const CString& annotationText,
                           const TrfcPostData& data, const TrfcBlock& block) {
    list.DeleteAllItems();
    CString length;
    length.Format(L"%.2f", data.length);
    list.AddRow(new ParameterRow(kRowText, annotationText, false));
    list.AddRow(new ParameterRow(kRowMaterial, data.material, false));
    list.AddRow(new ParameterRow(kRowLength, length, false));
    addBlockAttributeRows(list, block);
    for (const CString& path :
         attributeFilePaths(getSetting(APP_POSTS_BASE_PATH), block.descriptor().libraryPath))
        appendAttributeRows(list, path, &block);
    list.EnableWindow(list.GetItemCount() > 0);
}

// Stores the text in the block, then mirrors material and length into the post data, the length as
// a number. Returns true only for the label row, whose text has no place in the data here, so the
// caller has to deal with it.
bool applyPostParameterEdit(TrfcBlock& block, TrfcPostData& data, const CString& name,
                            const CString& text, bool isBlockAttribute) {
    if (isBlockAttribute)
        block.setAttributeText(name.GetString(), text.GetString());
    else
        block.setUserParam(name.GetString(), text.GetString());
    if (name == kRowMaterial)
        data.material = text;
    else if (name == kRowLength)
        data.length = leadingNumber(text);
    return name == kRowText;
}

// Returns false and leaves chosen untouched if no path was picked. The picked path is relative to
// the post folder, so loading needs both.
bool choosePostBlock(S_BLOCK_DESCRIPTOR& chosen) {
    const CString folder = getSetting(APP_POSTS_BASE_PATH);
    CSelectTableDlg picker(folder, nullptr);
    picker.DoModal();
    if (picker.selectedPath.IsEmpty()) return false;
    chosen = loadBlockDefinition(folder.GetString(), picker.selectedPath.GetString());
    return true;
}
