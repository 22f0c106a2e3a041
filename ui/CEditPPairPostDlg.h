// The page of one post of a post pair ("Oszlop 1", "Oszlop 2"): as the sign post's page, the
// post in a preview, its block's folder and file, its state and parameter rows, with "Nincs
// oszlop" (no post) in place of the follow-rotation box. Every edit goes into the dialog's
// copy of the pair at once.
#pragma once
#include "CGsPreviewCtrl.h"
#include "CListCtrlEd.h"
#include "CPropertyHostDlg.h"
#include "PostPairResource.h"
#include "PostResource.h"
#include "StdAfx.h"

class TrfcPostPair;

class CEditPPairPostDlg : public CPropertyPageDlg {
    DECLARE_DYNAMIC(CEditPPairPostDlg)
public:
    enum { IDD = IDD_EDIT_PPAIR_POST };
    // Post 0 stands at A, post 1 at B.
    CEditPPairPostDlg(TrfcPostPair* pair, int post, CPropertyHostDlg* host, CWnd* parent = nullptr);
    ~CEditPPairPostDlg() override;

    // The list's end-edit callback: reaches the live page, nothing without one.
    static void OnParamEdited(const CString name, const CString text, bool isBlockAttribute);
    void ApplyParamEdit(const CString& name, const CString& text, bool isBlockAttribute);
    // Every control read again from the pair; a missing post's controls are disabled.
    void RefreshPage();
    void FillParameterList();

    static CEditPPairPostDlg* current() { return s_current; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnStateChange();
    afx_msg void OnChoosePost();
    afx_msg void OnNoPost();
    DECLARE_MESSAGE_MAP()

private:
    bool isMissing() const;

    static CEditPPairPostDlg* s_current;
    TrfcPostPair* m_pair;
    int m_post;
    CGsPreviewCtrl m_preview;
    CListCtrlEd m_list;
    CComboBox m_state;
    CButton m_noPost;
    CButton m_choose;
    CTreeCtrl m_tree;
    CImageList m_treeImages;
};
