// The post pair's properties dialog.
#include "CPPairPropertiesDlg.h"

#include "CEditBlockChainDlg.h"
#include "CEditPPairDlg.h"
#include "CEditPPairPostDlg.h"
#include "TrfcPostPair.h"

// Supplies the shared tab host with the tabs and pages that edit a post pair. tabs() and
// makePage() must keep the same order: tabs 0 to 2 are fixed and the chains follow, so tab 4 is
// chain 1. dropEmptyParts() removes chains and so shifts the later ones, which is why it belongs
// after the editing, in ClosePage.
IMPLEMENT_DYNAMIC(CPPairPropertiesDlg, CPropertyHostDlg)

CPPairPropertiesDlg::CPPairPropertiesDlg(TrfcPostPair* pair, int initialTab, CWnd* parent)
    : CPropertyHostDlg(IDD_PPAIR_PROPERTIES, initialTab, parent), m_pair(pair) {}

std::vector<CPropertyHostDlg::Tab> CPPairPropertiesDlg::tabs() {
    std::vector<Tab> t{{propertyTabLabel(IDS_TAB_GENERAL), L"PPair_Properties.html"},
                       {propertyTabLabel(IDS_TAB_POST1), L"PPair_PostProperties.html"},
                       {propertyTabLabel(IDS_TAB_POST2), L"PPair_PostProperties.html"}};
    for (int i = 0; m_pair != nullptr && i < m_pair->chainCount(); ++i)
        t.push_back({propertyLampTabLabel(i), L"PPair_Lamp.html"});
    return t;
}

CPropertyPageDlg* CPPairPropertiesDlg::makePage(int tab) {
    if (m_pair == nullptr) return nullptr;
    if (tab >= 3) {
        TrfcBlockChain* chain = m_pair->chainAt(tab - 3);
        return chain != nullptr ? new CEditBlockChainDlg(chain, m_pair->ptA(), this) : nullptr;
    }
    if (tab == 2) return new CEditPPairPostDlg(m_pair, 1, this);
    if (tab != 1) return new CEditPPairDlg(m_pair, this);
    return new CEditPPairPostDlg(m_pair, 0, this);
}

void CPPairPropertiesDlg::dropEmptyParts() {
    if (m_pair == nullptr) return;
    // The index moves on only past a chain that stays. After a removal the next chain has taken
    // the same index, so two empty chains are both removed at i = 0.
    for (int i = 0; i < m_pair->chainCount();) {
        const TrfcBlockChain* chain = m_pair->chainAt(i);
        if (chain == nullptr || chain->size() == 0)
            m_pair->removeChain(i);
        else
            ++i;
    }
}
