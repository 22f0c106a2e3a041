// The sign post's properties dialog.
#include "CPostPropertiesDlg.h"

#include "TrfcPost.h"

// Supplies the tab list of the sign post's dialog and leaves the making of pages to pageFactory,
// so this code needs no page class. While that pointer is null the tabs appear without a page.
// Lamp chains follow the two fixed tabs.
IMPLEMENT_DYNAMIC(CPostPropertiesDlg, CPropertyHostDlg)

PostPageFactory CPostPropertiesDlg::pageFactory = nullptr;

CPostPropertiesDlg::CPostPropertiesDlg(TrfcPost* post, int initialTab, CWnd* parent)
    : CPropertyHostDlg(IDD_POST_PROPERTIES, initialTab, parent), m_post(post) {}

std::vector<CPropertyHostDlg::Tab> CPostPropertiesDlg::tabs() {
    std::vector<Tab> t{{propertyTabLabel(IDS_TAB_GENERAL), L"Post_Properties.html"},
                       {propertyTabLabel(IDS_TAB_TABLES), L"Post_Tables.html"}};
    for (int i = 0; m_post != nullptr && i < m_post->lampChainCount(); ++i)
        t.push_back({propertyLampTabLabel(i), L"Post_Lamps.html"});
    return t;
}

CPropertyPageDlg* CPostPropertiesDlg::makePage(int tab) {
    return pageFactory != nullptr ? pageFactory(this, m_post, tab) : nullptr;
}

void CPostPropertiesDlg::dropEmptyParts() {
    if (m_post == nullptr) return;
    // The index stays where it is after a removal, because the next chain has moved into it.
    for (int i = 0; i < m_post->lampChainCount();) {
        const TrfcBlockChain* chain = m_post->lampChainAt(i);
        if (chain == nullptr || chain->size() == 0)
            m_post->removeLampChain(i);
        else
            ++i;
    }
}
