// Keeps child windows anchored to the edges of their parent when the parent's size changes.
#pragma once
#include "StdAfx.h"

class CAnchorLayout {
public:
    enum : unsigned {
        kTop = 0x1,
        kLeft = 0x2,
        kRight = 0x4,
        kBottom = 0x8,
        kPinTop = 0x100,
        kPinLeft = 0x200,
        kPinRight = 0x400,
        kPinBottom = 0x800,
    };

    CAnchorLayout() = default;
    ~CAnchorLayout();
    CAnchorLayout(const CAnchorLayout&) = delete;
    CAnchorLayout& operator=(const CAnchorLayout&) = delete;

    // false when the handle is not a window.
    bool Init(HWND parent);
    bool Add(int controlId, unsigned flags);
    // false (nothing added) when the window's rectangle cannot be read.
    bool AddWindow(HWND window, unsigned flags);
    // Moves every anchored window for the parent's new client rectangle; false when that
    // cannot be read.
    bool Apply(bool repaint);

private:
    struct Entry {
        HWND window;
        unsigned flags;
        RECT rect;
        Entry* next;
    };
    HWND m_parent = nullptr;
    RECT m_client{};
    Entry* m_first = nullptr;
};
