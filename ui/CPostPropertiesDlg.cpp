// The sign post's properties dialog.
#include "CPostPropertiesDlg.h"

#include "CEditBlockChainDlg.h"
#include "CEditPostDlg.h"
#include "TrfcPost.h"

IMPLEMENT_DYNAMIC(CPostPropertiesDlg, CPropertyHostDlg)

CPostPropertiesDlg::CPostPropertiesDlg(TrfcPost* post, int initialTab, CWnd* parent)
    : CPropertyHostDlg(IDD_POST_PROPERTIES, initialTab, parent), m_post(post) {}

std::vector<CPropertyHostDlg::Tab> CPostPropertiesDlg::tabs() {
    std::vector<Tab> list = {{propertyTabLabel(IDS_TAB_GENERAL), L"Post_Properties.html"},
                             {propertyTabLabel(IDS_TAB_TABLES), L"Post_Tables.html"}};
    for (int i = 0; i < m_post->lampChainCount(); ++i)
        list.push_back({propertyLampTabLabel(i), L"Post_Lamps.html"});
    return list;
}

CPropertyPageDlg* CPostPropertiesDlg::makePage(int tab) {
    if (tab == 0) return new CEditPostDlg(m_post, this);
    TrfcBlockChain* chain = tab == 1 ? &m_post->tableChain() : m_post->lampChainAt(tab - 2);
    if (chain == nullptr) return nullptr;
    return new CEditBlockChainDlg(chain, m_post->ptA(), this);
}

void CPostPropertiesDlg::dropEmptyParts() {
    for (int i = 0; i < m_post->lampChainCount();) {
        if (m_post->lampChainAt(i)->size() == 0)
            m_post->removeLampChain(i);
        else
            ++i;
    }
}
