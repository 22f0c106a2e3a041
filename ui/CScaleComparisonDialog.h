// The scale comparison of a drawing being opened: the scales of its saved list, which of them
// the drawing has, which is current; OK adds the proposed ones to the drawing.
#pragma once
#include <vector>

#include "ScaleComparisonItem.h"
#include "ScalesResource.h"
#include "StdAfx.h"
#include "WhitePanel.h"

class CScaleComparisonDialog : public CDialog {
    DECLARE_DYNAMIC(CScaleComparisonDialog)
public:
    enum { IDD = IDD_SCALE_COMPARISON };
    // The items stay the caller's; the dialog edits them in place.
    CScaleComparisonDialog(std::vector<ScaleComparisonItem*> items, CWnd* parent = nullptr);
    ~CScaleComparisonDialog() override;

    // "%.6f" without trailing zeros.
    static CString unitText(double value);
    // The number after ": " of a display text.
    static int denominatorOf(const CString& scaleText);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void AddScaleRow(ScaleComparisonItem* item);
    afx_msg void OnRowChanged(NMHDR* header, LRESULT* result);
    afx_msg void OnHelp();
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

    void showRow(int row, const ScaleComparisonItem& item);

    std::vector<ScaleComparisonItem*> m_items;
    CStringArray m_rowTexts;
    CListCtrl m_scaleList;
    CImageList m_images;
    WhitePanelBrush m_white;
    bool m_filling = false;
};

class CEditScaleDialog : public CDialog {
    DECLARE_DYNAMIC(CEditScaleDialog)
public:
    enum { IDD = IDD_EDIT_SCALE };
    CEditScaleDialog(ScaleComparisonItem* item, CWnd* parent = nullptr);
    ScaleComparisonItem* GetScaleItem() const { return m_item; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnHelp();
    DECLARE_MESSAGE_MAP()

    ScaleComparisonItem* m_item;
    CEdit m_name, m_paper, m_drawing;
};
