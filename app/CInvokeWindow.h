// A hidden message-only window that runs functions on the editor's thread: code of the module
// posts a function to it and the window runs it when the editor's message loop delivers it.
#pragma once
#include "StdAfx.h"

using InvokeFunction = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The id of the registered window message "MyInvokeMessage".
UINT registerInvokeMessage();

class CInvokeWindow {
public:
    CInvokeWindow();
    ~CInvokeWindow();
    CInvokeWindow(const CInvokeWindow&) = delete;
    CInvokeWindow& operator=(const CInvokeWindow&) = delete;

    HWND handle() const { return m_hWnd; }
    // Queues the function to run with the argument; false when it could not be posted. Only
    // functions queued here run: the window ignores the message with any other parameters.
    bool post(InvokeFunction function, LPARAM argument);

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    HWND m_hWnd = nullptr;
};
