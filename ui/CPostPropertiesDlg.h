// The properties dialog of a sign post: the tab host on a copy of the post, with the general
// page, the tables page and one page per lamp chain.
#pragma once
#include "CPropertyHostDlg.h"

class TrfcPost;
class CPostPropertiesDlg;

// Makes the page of a tab (0 general, 1 tables, 2 + i lamp chain i); null shows no page.
using PostPageFactory = CPropertyPageDlg* (*)(CPostPropertiesDlg* host, TrfcPost* post, int tab);

class CPostPropertiesDlg : public CPropertyHostDlg {
    DECLARE_DYNAMIC(CPostPropertiesDlg)
public:
    enum { IDD = IDD_POST_PROPERTIES };
    // The post is the copy to edit; it is not owned.
    CPostPropertiesDlg(TrfcPost* post, int initialTab, CWnd* parent = nullptr);
    TrfcPost* post() const { return m_post; }

    // The pages of the post's tabs, set where the page classes are.
    static PostPageFactory pageFactory;

protected:
    std::vector<Tab> tabs() override;
    CPropertyPageDlg* makePage(int tab) override;
    // Lamp chains left empty are dropped from the copy, so OK removes them from the post.
    void dropEmptyParts() override;

private:
    TrfcPost* m_post;
};
