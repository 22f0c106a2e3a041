// Shared parts of the post's pages.
#include "PostPageParts.h"

#include <cwchar>

#include "TrfcBlock.h"
#include "resource.h"

void initPathTreeImages(CTreeCtrl& tree, CImageList& images) {
    tree.DeleteAllItems();
    images.Create(18, 22, ILC_COLOR16 | ILC_MASK, 2, 2);
    for (UINT id : {IDB_FOLDER_CLOSED, IDB_FOLDER_OPEN}) {
        CBitmap bitmap;
        bitmap.LoadBitmap(id);
        images.Add(&bitmap, RGB(255, 255, 255));
    }
    tree.SetImageList(&images, TVSIL_NORMAL);
}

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
        ACHAR* tag = attribute->tag();
        CString value;
        if (attribute->isMTextAttribute()) {
            if (AcDbMText* text = attribute->getMTextAttribute()) {
                value = text->contentsConst();
                delete text;
            }
        } else {
            value = attribute->textStringConst();
        }
        list.AddRow(new ParameterRow(CString(tag), value, true));
        acutDelString(tag);
    }
}

double leadingNumber(const CString& text) { return std::wcstod(text.GetString(), nullptr); }

void fillStateList(CComboBox& list, bool withCovered) {
    list.ResetContent();
    list.AddString(L"Megl\u00e9v\u0151");
    list.AddString(L"Tervezett");
    list.AddString(L"Megsz\u00fcntetend\u0151");
    if (withCovered) list.AddString(L"Letakart");
}
