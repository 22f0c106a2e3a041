// The sign post's properties dialog: the post page, the tables page and one page per lamp
// chain, on a copy of the post.
#pragma once
#include "CPropertyHostDlg.h"

class TrfcPost;

class CPostPropertiesDlg : public CPropertyHostDlg {
    DECLARE_DYNAMIC(CPostPropertiesDlg)
public:
    enum { IDD = IDD_POST_PROPERTIES };
    // The post is the copy to edit; it is not owned.
    CPostPropertiesDlg(TrfcPost* post, int initialTab, CWnd* parent = nullptr);

    TrfcPost* post() const { return m_post; }

protected:
    std::vector<Tab> tabs() override;
    CPropertyPageDlg* makePage(int tab) override;
    // Lamp chains emptied on their pages leave the post.
    void dropEmptyParts() override;

private:
    TrfcPost* m_post;
};
