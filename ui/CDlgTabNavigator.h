// Moves the keyboard focus out of a child page or pane at its last tab stop: child dialogs are
// not part of their host's tab order, so TAB would otherwise cycle inside the page for ever.
#pragma once
#include "StdAfx.h"

class CDlgTabNavigator {
public:
    // Query codes: 0 the owner's first tab stop, 1 the window that takes the focus after the
    // owner, 2 the owner's last tab stop.
    using Query = HWND (*)(int code, CWnd* owner);

    void Init(Query query, CWnd* owner);
    // True when the message was a TAB that this record handled.
    BOOL PreTranslateMessage(CWnd* owner, MSG* msg);
    BOOL HandleTab();

    // The query every host, page and pane answers alike.
    static HWND StandardQuery(int code, CWnd* owner);
    static HWND FindFirstTabStop(HWND window);
    static HWND FindLastTabStop(HWND window);

private:
    Query m_query = nullptr;
    CWnd* m_owner = nullptr;
};
