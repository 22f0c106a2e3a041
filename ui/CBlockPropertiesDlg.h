// The road marking's properties dialog: a tab host with one page, on which the user sees the
// marking, picks another library block for it, sets its planning state and edits its
// attribute texts and the library's parameters, all on a copy of the marking.
#pragma once
#include "BlockEntResource.h"
#include "CGsPreviewCtrl.h"
#include "CListCtrlEd.h"
#include "CPropertyHostDlg.h"
#include "StdAfx.h"

class TrfcBlockEnt;
class CEditBlockDlg;

class CBlockPropertiesDlg : public CPropertyHostDlg {
    DECLARE_DYNAMIC(CBlockPropertiesDlg)
public:
    enum { IDD = IDD_BLOCK_PROPERTIES };
    // The marking is the copy to edit; it is not owned.
    CBlockPropertiesDlg(TrfcBlockEnt* marking, UINT initialTab, CWnd* parent = nullptr);

    CEditBlockDlg* page() const;

protected:
    std::vector<Tab> tabs() override;
    CPropertyPageDlg* makePage(int tab) override;
    bool takesOwnKeys() const override { return false; }

private:
    TrfcBlockEnt* m_marking;
};

// The page of the marking's one tab.
class CEditBlockDlg : public CPropertyPageDlg {
    DECLARE_DYNAMIC(CEditBlockDlg)
public:
    enum { IDD = IDD_EDIT_BLOCK };
    CEditBlockDlg(TrfcBlockEnt* marking, CBlockPropertiesDlg* host, CWnd* parent = nullptr);
    ~CEditBlockDlg() override;

    // The parameter list's end-edit callback: to the page that exists, if any.
    static void OnParamEdited(const CString name, const CString text, bool isBlockAttribute);
    void ApplyParamEdit(const CString& name, const CString& text, bool isBlockAttribute);
    // Path tree, state list and parameter list from the marking as it is now.
    void RefreshPage();
    void FillParameterList();
    void ReadAttributeFile(const CString& path);
    // Picks a library block for the marking (button, and at once for the placeholder).
    void ChooseBlock();

    const CGsPreviewCtrl& preview() const { return m_preview; }
    const CListCtrlEd& parameterList() const { return m_params; }
    const CTreeCtrl& pathTree() const { return m_tree; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnStateChanged();
    afx_msg void OnChoose();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void showMarking();

    TrfcBlockEnt* m_marking;
    CGsPreviewCtrl m_preview;
    CListCtrlEd m_params;
    CComboBox m_state;
    CButton m_choose;
    CTreeCtrl m_tree;
    CImageList m_treeImages;
};
