// The page of one chain of tables or lamps: the chain in a preview where a block is picked;
// the picked block's folder and file, state, unique scale, supplementary flag and parameter
// rows; adding from the libraries or from a drawing file, moving and deleting. Every edit goes
// into the dialog's copy at once.
#pragma once
#include "AcUiComboBoxes.h"
#include "CGsPreviewCtrl.h"
#include "CListCtrlEd.h"
#include "CPropertyHostDlg.h"
#include "PostResource.h"
#include "StdAfx.h"

class TrfcBlockChain;

class CEditBlockChainDlg : public CPropertyPageDlg {
    DECLARE_DYNAMIC(CEditBlockChainDlg)
public:
    enum { IDD = IDD_EDIT_BLOCK_CHAIN };
    // A custom table's file is named after the owner's base point.
    CEditBlockChainDlg(TrfcBlockChain* chain, const AcGePoint3d& ownerBasePoint,
                       CPropertyHostDlg* host, CWnd* parent = nullptr);
    ~CEditBlockChainDlg() override;

    // The callbacks of the list and the preview: they reach the live page, nothing without one.
    static void OnParamEdited(const CString name, const CString text, bool isBlockAttribute);
    static void OnPreviewSelect(int index);

    void SelectBlock(int index);
    void FillParameterList();
    void ApplyParamEdit(const CString& name, const CString& text, bool isBlockAttribute);
    // Adds a table of the table library by its path relative to the library folder; false when
    // the chain refused it.
    bool AddTableFromPath(const CString& libraryPath);

    int selectedIndex() const { return m_selected; }
    static CEditBlockChainDlg* current() { return s_current; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnAddTable();
    afx_msg void OnAddLamp();
    afx_msg void OnDelete();
    afx_msg void OnMoveUp();
    afx_msg void OnMoveDown();
    afx_msg void OnStateChange();
    afx_msg void OnSupplementary();
    afx_msg void OnScaleFactorKillFocus();
    afx_msg void OnItemChanging(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void ImportCustomTable();
    DECLARE_MESSAGE_MAP()

private:
    void redraw(int select);
    void showScale(int index);

    static CEditBlockChainDlg* s_current;
    TrfcBlockChain* m_chain;
    AcGePoint3d m_ownerBasePoint;
    CGsPreviewCtrl m_preview;
    CListCtrlEd m_list;
    CComboBox m_state;
    int m_selected = -1;
    CAdUiBitmapButton m_addTable, m_addLamp, m_delete, m_up, m_down;
    CTreeCtrl m_tree;
    CButton m_supplementary;
    CEdit m_scale;
    CImageList m_treeImages;
};

// The free name of a custom table's drawing in the folder: "<x>_<y>_Morvane.dwg" after the
// point, with " (2)", " (3)"... before the extension while a file of that name exists.
CString customTableFileName(const CString& folder, const AcGePoint3d& point);
