// The properties dialog of a post pair: the tab host on a copy of the pair, with the general
// page, one page per post and one page per chain of tables and lamps.
#pragma once
#include "CPropertyHostDlg.h"

class TrfcPostPair;

class CPPairPropertiesDlg : public CPropertyHostDlg {
    DECLARE_DYNAMIC(CPPairPropertiesDlg)
public:
    enum { IDD = IDD_PPAIR_PROPERTIES };
    // The pair is the copy to edit; it is not owned. Tabs: 0 general, 1 + i post i, 3 + i
    // chain i.
    CPPairPropertiesDlg(TrfcPostPair* pair, int initialTab, CWnd* parent = nullptr);
    TrfcPostPair* pair() const { return m_pair; }

protected:
    std::vector<Tab> tabs() override;
    CPropertyPageDlg* makePage(int tab) override;
    // Chains left empty are dropped from the copy, so OK removes them from the pair.
    void dropEmptyParts() override;

private:
    TrfcPostPair* m_pair;
};
