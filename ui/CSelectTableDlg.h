// The block picker: the folder tree of a block library and the drawings of the selected
// folder as thumbnails of their preview images; the result is the chosen drawing's path
// relative to the library folder.
#pragma once
#include "CAnchorLayout.h"
#include "StdAfx.h"
#include "resource.h"

class CSelectTableDlg : public CDialog {
public:
    enum { IDD = IDD_SELECT_TABLE };
    // The folder of the last file whose item changed, in any picker, while the module lives.
    static CString lastFolder;

    explicit CSelectTableDlg(const CString& libraryRoot, CWnd* pParent = nullptr);
    BOOL DestroyWindow() override;

    // Empty when nothing was chosen.
    CString selectedPath;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnFolderChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnFileChanging(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnFileDoubleClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnKeepFocus(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CListCtrl m_fileList;
    CTreeCtrl m_folderTree;
    CButton m_okButton;
    CImageList m_folderImages;
    CImageList m_fileImages;

private:
    void fillTree(const CString& folder, HTREEITEM parent);
    void fillFiles(const CString& pattern);
    CString itemPath(HTREEITEM item) const;
    void savePlacement();

    CAnchorLayout m_layout;
    CString m_root;
    bool m_placementSaved = false;
};
