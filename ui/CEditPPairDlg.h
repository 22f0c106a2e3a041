// The general page "Általános" of the post pair's dialog: both posts in two previews (the one
// with the smaller x on the left), the pair type and the follow-track flag, each change written
// into the dialog's copy of the pair at once.
#pragma once
#include "CGsPreviewCtrl.h"
#include "CPropertyHostDlg.h"
#include "PostPairResource.h"
#include "StdAfx.h"

class TrfcPostPair;

class CEditPPairDlg : public CPropertyPageDlg {
    DECLARE_DYNAMIC(CEditPPairDlg)
public:
    enum { IDD = IDD_EDIT_PPAIR };
    CEditPPairDlg(TrfcPostPair* pair, CPropertyHostDlg* host, CWnd* parent = nullptr);

    // The type buttons and the follow-track box from the pair: a portal's type cannot change
    // here, a one-post pair chooses between long reach and console.
    void EnableControls();
    const CGsPreviewCtrl& leftPreview() const { return m_left; }
    const CGsPreviewCtrl& rightPreview() const { return m_right; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnTypeLongReach();
    afx_msg void OnTypeConsole();
    afx_msg void OnTypePortal();
    afx_msg void OnFollowTrack();
    DECLARE_MESSAGE_MAP()

private:
    void setType(int type);

    TrfcPostPair* m_pair;
    CGsPreviewCtrl m_left;
    CGsPreviewCtrl m_right;
    CButton m_longReach;
    CButton m_console;
    CButton m_portal;
    CButton m_follow;
    CStatic m_typeLabel;
};
