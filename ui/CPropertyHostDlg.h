// What the property dialogs share: a modal tab host that shows one page at a time, a modeless
// child dialog inside its tab control, built anew on every tab change; Enter and Escape from a
// page end the dialog; the pages write into the entity's copy at once, so the host only shows,
// closes and helps.
#pragma once
#include <vector>

#include "CDlgTabNavigator.h"
#include "StdAfx.h"
#include "resource.h"

class CPropertyPageDlg;

// A page laid into its host's tab control below the tabs, as every property host shows them.
void placePageBelowTabs(CTabCtrl& tabs, CWnd& page);

class CPropertyHostDlg : public CDialog {
    DECLARE_DYNAMIC(CPropertyHostDlg)
public:
    struct Tab {
        CString label;
        const wchar_t* helpTopic;
    };

    CPropertyHostDlg(UINT templateId, int initialTab, CWnd* parent);
    ~CPropertyHostDlg() override;

    // Runs with the module's resources current.
    INT_PTR DoModal() override;
    // Replaces the current page by the page of the selected tab; an open cell edit of the old
    // page is committed first.
    virtual void ShowPage();
    // Drops what the edited copy no longer needs (empty chains) and destroys the page; the
    // caller calls it after DoModal, before it copies anything back.
    virtual void ClosePage();

    void OnOK() override;
    void OnCancel() override;
    CPropertyPageDlg* currentPage() const { return m_page; }
    int tabCount() const { return static_cast<int>(m_tabList.size()); }

    static HWND TabNavQuery(int code, CWnd* owner);

protected:
    // The tabs in order.
    virtual std::vector<Tab> tabs() = 0;
    // A new page for the tab, not created yet.
    virtual CPropertyPageDlg* makePage(int tab) = 0;
    // What ClosePage does to the copy before the page goes.
    virtual void dropEmptyParts() {}
    // True: Enter and Escape on the host's own controls end the dialog and TAB there goes
    // through the host's navigator. False: the dialog manager keeps those keys (Enter presses
    // the focused button), as the single-page hosts of markings and crossings want.
    virtual bool takesOwnKeys() const { return true; }

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    afx_msg void OnTabChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnHelpButton();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg LRESULT OnKeepFocus(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CDlgTabNavigator m_tabNavigator;
    CTabCtrl m_tabs;
    int m_initialTab;

private:
    void destroyPage(bool commitEdits);
    CPropertyPageDlg* m_page = nullptr;
    std::vector<Tab> m_tabList;
};

// A page of a property host: a child dialog on the host's tab control, white unless asked to
// keep the dialog colours, whose Enter and Escape end the host, and whose last tab stop hands
// the focus on to the host.
class CPropertyPageDlg : public CDialog {
    DECLARE_DYNAMIC(CPropertyPageDlg)
public:
    enum class Background { White, DialogColours };
    CPropertyPageDlg(UINT templateId, CPropertyHostDlg* host, CWnd* parent = nullptr,
                     Background background = Background::White);
    ~CPropertyPageDlg() override;
    // A child window of the tab control, hidden until the host shows it.
    BOOL CreatePage(CWnd* tabControl);
    CPropertyHostDlg* host() const { return m_host; }

    static HWND TabNavQuery(int code, CWnd* owner);

protected:
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // A page never ends itself: the dialog manager's Enter and Escape do nothing here.
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg LRESULT OnKeepFocus(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CDlgTabNavigator m_tabNavigator;

private:
    UINT m_templateId;
    CPropertyHostDlg* m_host;
    Background m_background;
    HBRUSH m_whiteBrush = nullptr;
};

// A tab label from the module's string table; a lamp tab's label with its 1-based number.
CString propertyTabLabel(UINT stringId);
CString propertyLampTabLabel(int chainIndex);
