// The post page "Általános" of the sign post's dialog: the post in a preview, its block's
// folder and file, its state, follow-rotation flag and parameter rows, each edit written into
// the dialog's copy of the post at once.
#pragma once
#include "CGsPreviewCtrl.h"
#include "CListCtrlEd.h"
#include "CPropertyHostDlg.h"
#include "PostResource.h"
#include "StdAfx.h"

class TrfcPost;

class CEditPostDlg : public CPropertyPageDlg {
    DECLARE_DYNAMIC(CEditPostDlg)
public:
    enum { IDD = IDD_EDIT_POST };
    CEditPostDlg(TrfcPost* post, CPropertyHostDlg* host, CWnd* parent = nullptr);
    ~CEditPostDlg() override;

    // The list's end-edit callback: reaches the live page, nothing without one.
    static void OnParamEdited(const CString name, const CString text, bool isBlockAttribute);
    void ApplyParamEdit(const CString& name, const CString& text, bool isBlockAttribute);
    // Every control read again from the post.
    void RefreshPage();
    void FillParameterList();

    static CEditPostDlg* current() { return s_current; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnStateChange();
    afx_msg void OnChoosePost();
    afx_msg void OnFollowRotation();
    DECLARE_MESSAGE_MAP()

private:
    static CEditPostDlg* s_current;
    TrfcPost* m_post;
    CGsPreviewCtrl m_preview;
    CListCtrlEd m_list;
    CComboBox m_state;
    CButton m_follow;
    CButton m_choose;
    CTreeCtrl m_tree;
    CImageList m_treeImages;
};
