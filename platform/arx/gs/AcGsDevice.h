// A graphics device bound to a window: it shows its views there, drawn with GDI from what
// their drawables record in a world drawing, and answers WM_PRINTCLIENT with the same picture.
#pragma once
#include <windows.h>

#include <vector>

#include "AcGs.h"

class AcGsView;
class AcGsGraphicsKernel;

class AcGsDevice {
public:
    virtual ~AcGsDevice();

    virtual bool add(AcGsView* view);
    virtual bool erase(AcGsView* view);
    virtual void eraseAll();
    virtual void onSize(int width, int height);
    virtual void getSize(int& width, int& height) const;
    virtual void setBackgroundColor(AcGsColor color);
    virtual AcGsColor getBackgroundColor() const { return m_background; }
    virtual void invalidate();
    // Draws every view on the window now.
    virtual void update(AcGsDCRect* pUpdatedRect = nullptr);
    AcGsGraphicsKernel& graphicsKernel() const { return *m_kernel; }

    HWND window() const { return m_window; }
    int viewCount() const { return static_cast<int>(m_views.size()); }
    // Paints the views into the context (its origin the device's lower left corner moved to
    // the top); the host's pictures and WM_PRINTCLIENT use it.
    void paint(HDC dc) const;

protected:
    friend class AcGsManager;
    AcGsDevice(AcGsGraphicsKernel* kernel, HWND window);

private:
    static LRESULT CALLBACK subclassProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    AcGsGraphicsKernel* m_kernel;
    HWND m_window;
    std::vector<AcGsView*> m_views;
    int m_width = 0;
    int m_height = 0;
    // The editor's model space.
    AcGsColor m_background{0, 0, 0, 0};
};
