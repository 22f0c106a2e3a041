// The white panel under the controls of the about box, the progress dialogs and the scale
// comparison: its statics and buttons paint on white, every other control keeps its colours.
#pragma once
#include "StdAfx.h"

class WhitePanelBrush {
public:
    WhitePanelBrush() = default;
    ~WhitePanelBrush();
    WhitePanelBrush(const WhitePanelBrush&) = delete;
    WhitePanelBrush& operator=(const WhitePanelBrush&) = delete;

    // The brush for the control, or `standard` when the control is neither a static nor a
    // button.
    HBRUSH forControl(CDC* dc, CWnd* control, HBRUSH standard);
    HBRUSH brush();

private:
    HBRUSH m_brush = nullptr;
};
