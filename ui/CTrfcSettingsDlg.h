// The settings dialog of MVB: a tree of sections and, beside it, the pane of the selected one.
// OK applies every pane, saves "settings.ini" and recomputes the posts and post pairs.
#pragma once
#include <map>

#include "CDlgTabNavigator.h"
#include "SettingsResource.h"
#include "StdAfx.h"

class CSettingsDialogPane;

// The sections in the order of the tree, of pane creation and of every pass over the panes.
enum TrfcSettingsSection : int {
    app_settings = 0,
    app_directories,
    doc_settings,
    doc_measure_post,
    doc_measure_post_anno,
    doc_measure_table,
    doc_measure_crosswalk,
    kSettingsSectionCount
};

class CTrfcSettingsDlg : public CDialog {
    DECLARE_DYNAMIC(CTrfcSettingsDlg)
public:
    enum { IDD = IDD_SETTINGS_DLG };
    explicit CTrfcSettingsDlg(const TrfcSettingsSection* startSection = nullptr,
                              CWnd* parent = nullptr);
    ~CTrfcSettingsDlg() override;

    INT_PTR DoModal() override;
    void OnOK() override;
    void OnCancel() override;

    // The defaults file operations of the document pane: they pass over every pane.
    virtual void SaveDefaultsIni(CString path);
    virtual void LoadDefaultsIni(CString path);

    CSettingsDialogPane* pane(TrfcSettingsSection section) const;
    CSettingsDialogPane* currentPane() const { return m_currentPane; }
    // Set from OK or Cancel on: focus checks of the panes stay quiet while the dialog closes.
    bool isEnding() const { return m_ending; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    afx_msg void OnTreeSelChanging(NMHDR* header, LRESULT* result);
    afx_msg void OnTreeSelChanged(NMHDR* header, LRESULT* result);
    afx_msg void OnHelp();
    DECLARE_MESSAGE_MAP()

    static HWND TabNavQuery(int code, CWnd* owner);

private:
    void recomputeScalableEntities();
    int sectionOfItem(HTREEITEM item) const;

    CDlgTabNavigator m_tabNavigator;
    const TrfcSettingsSection* m_startSection = nullptr;
    CTreeCtrl m_tree;
    CStatic m_paneFrame;
    std::map<int, HTREEITEM> m_sectionItems;
    std::map<int, CSettingsDialogPane*> m_sectionPanes;
    CSettingsDialogPane* m_currentPane = nullptr;
    bool m_ending = false;
};

void showSettingsDialog();
