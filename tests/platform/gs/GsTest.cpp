// The graphics system as the block preview relies on it: kernels by capability, devices bound
// to windows, views with their drawables and camera, the world-to-device matrix used for
// picking, and what the device paints (on update and for WM_PRINTCLIENT).
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>

#include "gi.h"
#include "gs.h"

namespace {

// Drives the graphics system with drawables whose content is a lambda. square() makes such
// drawables, Window gives a bare window for the device, and GsSet ties kernel, device, view and
// model together for the length of a test. The tests then read back records, extents, the
// world-to-device matrix or painted pixels. In tests using both helpers the Window is declared
// before the GsSet, so that the device is destroyed while its window still exists. Drawables stay
// the property of the test that made them.
class TestDrawable : public AcGiDrawable {
public:
    // What to draw; it may be left empty, in which case the drawable yields nothing.
    std::function<void(AcGiWorldDraw*)> drawing;
    // Read whenever the attributes are asked for, so a test sets it before the view looks.
    bool invisible = false;

protected:
    Adesk::UInt32 subSetAttributes(AcGiDrawableTraits*) override {
        return kDrawableIsAnEntity | (invisible ? kDrawableIsInvisible : 0);
    }
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* wd) override {
        // Calling an empty std::function would throw, hence the test.
        if (drawing) drawing(wd);
        // True tells the caller that the drawing is complete and needs no separate pass per
        // viewport.
        return true;
    }
};

// A filled square of the colour index, centre c, side s.
TestDrawable* square(const AcGePoint3d& c, double s, Adesk::UInt16 color) {
    // Allocated with new and handed out raw: the test deletes it, since erasing it from a view
    // does not.
    auto* d = new TestDrawable;
    // Captures by value on purpose. The lambda runs later, when the view draws, and by then the
    // referenced centre and the other arguments are gone.
    d->drawing = [=](AcGiWorldDraw* wd) {
        const double h = s / 2;
        // Corners run counter-clockwise from the lower left, at z = 0 whatever the z of c. Centre
        // (5, 0) and side 2 give x 4..6, y -1..1.
        const AcGePoint3d pts[4] = {{c.x - h, c.y - h, 0},
                                    {c.x + h, c.y - h, 0},
                                    {c.x + h, c.y + h, 0},
                                    {c.x - h, c.y + h, 0}};
        wd->subEntityTraits().setColor(color);
        wd->subEntityTraits().setFillType(kAcGiFillAlways);
        wd->geometry().polygon(4, pts);
    };
    return d;
}

struct Window {
    HWND hWnd;
    Window(int w, int h) {
        // A popup without a frame has a client area equal to the size asked for, which the pixel
        // and size checks count on. The system class Static needs no registration, and the window
        // is never shown.
        hWnd = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, w, h, nullptr, nullptr, nullptr,
                               nullptr);
    }
    ~Window() {
        // Guards against a window that was already destroyed.
        if (IsWindow(hWnd)) DestroyWindow(hWnd);
    }
};

// The kernel, device, view and model that the preview sets up, released in reverse.
struct GsSet {
    AcGsManager* manager = acgsGetGsManager();
    AcGsGraphicsKernel* kernel = nullptr;
    AcGsDevice* device = nullptr;
    AcGsView* view = nullptr;
    AcGsModel* model = nullptr;
    // The kernel comes first because the device, the view and the model are all made from it.
    explicit GsSet(HWND hWnd, int w, int h) {
        AcGsKernelDescriptor d;
        d.addRequirement(AcGsKernelDescriptor::k2DDrawing);
        d.addRequirement(AcGsKernelDescriptor::k3DDrawing);
        kernel = manager->acquireGraphicsKernel(d);
        device = manager->createAutoCADDevice(*kernel, hWnd);
        // Sets the size explicitly, so the matrix tests depend on these numbers and not on what
        // the window reports.
        device->onSize(w, h);
        view = kernel->createView();
        model = manager->createAutoCADModel(*kernel);
        device->add(view);
    }
    ~GsSet() {
        // Taking down starts with the contents: the view lets go of its drawables, leaves the
        // device and is deleted, and the kernel that made it all is released last.
        view->eraseAll();
        device->erase(view);
        kernel->deleteView(view);
        manager->destroyAutoCADModel(model);
        manager->destroyAutoCADDevice(device);
        manager->releaseGraphicsKernel(kernel);
    }
};

// Asks the window to paint into a memory bitmap, which works although the window is hidden. The
// coordinates are those of GDI, with y counted downwards from the top, unlike the matrix tests.
COLORREF pixelOfPrintClient(HWND hWnd, int w, int h, int x, int y) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen's context: a fresh memory context holds a monochrome bitmap, and one
    // made to match it would lose the colours.
    HBITMAP bmp = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = SelectObject(dc, bmp);
    // SendMessage returns after the painting is done, so the pixel can be read straight away.
    SendMessageW(hWnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    const COLORREF c = GetPixel(dc, x, y);
    // A bitmap cannot be deleted while it is selected, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return c;
}

// Compares x and y only; a wrong z goes unnoticed here.
void expectNear(const AcGePoint3d& actual, double x, double y) {
    EXPECT_NEAR(actual.x, x, 1e-9);
    EXPECT_NEAR(actual.y, y, 1e-9);
}

}  // namespace

TEST(GsKernel, OneKernelServesEveryDescriptorItsCapabilitiesCover) {
    AcGsManager* manager = acgsGetGsManager();
    AcGsKernelDescriptor both;
    both.addRequirement(AcGsKernelDescriptor::k2DDrawing);
    both.addRequirement(AcGsKernelDescriptor::k3DDrawing);
    AcGsKernelDescriptor none;
    AcGsKernelDescriptor other;
    // A requirement the kernel does not list, to provoke a refusal.
    other.addRequirement(AcUniqueString::Intern(L"Ray Tracing"));

    AcGsGraphicsKernel* a = manager->acquireGraphicsKernel(both);
    AcGsGraphicsKernel* b = manager->acquireGraphicsKernel(none);
    ASSERT_NE(a, nullptr);
    // An empty descriptor asks for nothing and so is met by the kernel already in use.
    EXPECT_EQ(a, b);
    // The exact count also depends on earlier tests having released what they acquired.
    EXPECT_EQ(a->refCount(), 2);
    EXPECT_TRUE(a->isCompatibleWith(both));
    // A refusal gives null and therefore needs no matching release.
    EXPECT_EQ(manager->acquireGraphicsKernel(other), nullptr);
    // Interning the same text gives an equal value, so a capability can be named by its string as
    // well as by the constant.
    EXPECT_EQ(AcUniqueString::Intern(L"2D Drawing"), AcGsKernelDescriptor::k2DDrawing);
    manager->releaseGraphicsKernel(b);
    manager->releaseGraphicsKernel(a);
}

TEST(GsDevice, IsBoundToAnExistingWindowAndCountedThere) {
    Window w(120, 80);
    AcGsManager* manager = acgsGetGsManager();
    AcGsGraphicsKernel* kernel = manager->acquireGraphicsKernel(AcGsKernelDescriptor());
    // A device needs a window; null is refused without creating anything.
    EXPECT_EQ(manager->createAutoCADDevice(*kernel, nullptr), nullptr);
    AcGsDevice* device = manager->createAutoCADDevice(*kernel, w.hWnd);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(manager->deviceCount(w.hWnd), 1);
    int width = 0, height = 0;
    device->getSize(width, height);
    EXPECT_EQ(width, 120) << "a new device takes the window's client size";
    // Changes the device alone. The window keeps its 120 x 80, and getSize must follow onSize.
    device->onSize(60, 40);
    device->getSize(width, height);
    EXPECT_EQ(width, 60);
    EXPECT_EQ(height, 40);
    manager->destroyAutoCADDevice(device);
    EXPECT_EQ(manager->deviceCount(w.hWnd), 0);
    manager->releaseGraphicsKernel(kernel);
}

TEST(GsView, KeepsItsDrawablesInOrderAndLeavesInvisibleOnesUndrawn) {
    Window w(100, 100);
    GsSet s(w.hWnd, 100, 100);
    TestDrawable* a = square({0, 0, 0}, 2, 1);
    TestDrawable* b = square({5, 0, 0}, 2, 3);
    TestDrawable* hidden = square({9, 0, 0}, 2, 5);
    hidden->invisible = true;
    EXPECT_TRUE(s.view->add(a, s.model));
    EXPECT_FALSE(s.view->add(a, s.model)) << "a drawable is in a view once";
    EXPECT_FALSE(s.view->add(nullptr, s.model));
    EXPECT_TRUE(s.view->add(b, s.model));
    EXPECT_TRUE(s.view->add(hidden, s.model));
    // The count includes the invisible drawable, while the records below have one entry fewer.
    EXPECT_EQ(s.view->drawableCount(), 3);
    std::vector<AcGiRecord> records = s.view->records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].traits.color.colorIndex(), 1);
    EXPECT_EQ(records[1].traits.color.colorIndex(), 3);
    AcGePoint3d lo, hi;
    // The squares span x -1..1 and 4..6, giving (-1,-1) to (6,1). Had the hidden square at x = 9
    // been counted, the upper x would be 10.
    ASSERT_TRUE(s.view->drawablesExtents(&lo, &hi));
    expectNear(lo, -1, -1);
    expectNear(hi, 6, 1);

    EXPECT_TRUE(s.view->erase(a));
    EXPECT_FALSE(s.view->erase(a));
    // The next drawable moves up to index 0 after the erase.
    EXPECT_EQ(s.view->drawableAt(0), b);
    s.view->eraseAll();
    EXPECT_EQ(s.view->drawableCount(), 0);
    // With nothing to measure the result is false, and the two points are not to be used.
    EXPECT_FALSE(s.view->drawablesExtents(&lo, &hi));
    delete a;
    delete b;
    delete hidden;
}

// The scale is the smaller of 200 / field width and 100 / field height, so the whole field stays
// visible. Field 20 x 10 gives 10 pixels a unit; 40 x 1 gives min(5, 100) = 5, so 5 units above
// the target land at 50 + 25 = 75.
TEST(GsView, WorldToDeviceMapsTheFieldOntoTheDeviceWithTheBindingDirectionFilled) {
    struct Case {
        const char* name;
        AcGeVector3d up;
        double fieldWidth, fieldHeight;
        AcGePoint3d world;
        double deviceX, deviceY;  // pixels, y upwards from the bottom edge
    };
    // Device 200 x 100, target (10, 5).
    const Case cases[] = {
        {"target at the centre", {0, 1, 0}, 20, 10, {10, 5, 0}, 100, 50},
        {"right edge of the field", {0, 1, 0}, 20, 10, {20, 5, 0}, 200, 50},
        {"top edge of the field", {0, 1, 0}, 20, 10, {10, 10, 0}, 100, 100},
        {"height binds: 10 units on 100 pixels", {0, 1, 0}, 10, 10, {15, 5, 0}, 150, 50},
        {"width binds: 40 units on 200 pixels", {0, 1, 0}, 40, 1, {10, 10, 0}, 100, 75},
        {"up vector +X turns +X to the top", {1, 0, 0}, 20, 10, {15, 5, 0}, 100, 100},
        {"a field of 0 maps one unit to one pixel", {0, 1, 0}, 0, 0, {12, 5, 0}, 102, 50},
    };
    Window w(200, 100);
    GsSet s(w.hWnd, 200, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The camera stands one unit above the target and looks straight down. Only the up vector
        // and the field change from case to case.
        s.view->setView({10, 5, 1}, {10, 5, 0}, c.up, c.fieldWidth, c.fieldHeight);
        const AcGeMatrix3d m = s.view->worldToDeviceMatrix();
        AcGePoint3d d = c.world;
        // transformBy changes the point in place, so it works on a copy and the case keeps its
        // world point for the way back.
        d.transformBy(m);
        expectNear(d, c.deviceX, c.deviceY);
        // Picking runs the matrix backwards.
        AcGePoint3d back = d;
        back.transformBy(m.inverse());
        expectNear(back, c.world.x, c.world.y);
    }
    EXPECT_FALSE(s.view->isPerspective());
}

TEST(GsView, ZoomExtentsCentresTheBoxAndFitsTheFieldToIt) {
    Window w(200, 100);
    GsSet s(w.hWnd, 200, 100);
    // Starts with the camera one unit above the target, the direction that zoomExtents has to
    // preserve.
    s.view->setView({0, 0, 1}, {0, 0, 0}, {0, 1, 0}, 1, 1);
    // The box spans 8 x 2 units around (6, 5); these become the field and the new target.
    EXPECT_TRUE(s.view->zoomExtents({2, 4, 0}, {10, 6, 0}));
    expectNear(s.view->target(), 6, 5);
    expectNear(s.view->position(), 6, 5);
    EXPECT_NEAR(s.view->position().z, 1, 1e-12) << "the camera keeps its direction";
    EXPECT_NEAR(s.view->fieldWidth(), 8, 1e-12);
    EXPECT_NEAR(s.view->fieldHeight(), 2, 1e-12);
    // The scale is min(200 / 8, 100 / 2) = 25 pixels a unit. The corner lies 4 right and 1 up of
    // the centre: 100 + 100 = 200 and 50 + 25 = 75.
    AcGePoint3d corner(10, 6, 0);
    corner.transformBy(s.view->worldToDeviceMatrix());
    expectNear(corner, 200, 75);
    // A factor of 2 magnifies, so the field shrinks to half, from 8 to 4.
    s.view->zoom(2);
    EXPECT_NEAR(s.view->fieldWidth(), 4, 1e-12);
    s.view->zoom(0);
    EXPECT_NEAR(s.view->fieldWidth(), 4, 1e-12) << "a zoom factor of 0 changes nothing";
}

TEST(GsDevice, PaintsItsViewsOnTheBackgroundAndAnswersPrintClient) {
    Window w(100, 100);
    GsSet s(w.hWnd, 100, 100);
    TestDrawable* red = square({0, 0, 0}, 4, 1);
    TestDrawable* green = square({5, 5, 0}, 2, 3);
    s.view->add(red, s.model);
    s.view->add(green, s.model);
    // 20 x 20 units on 100 pixels: 5 pixels a unit, the origin at (50, 50).
    s.view->setView({0, 0, 1}, {0, 0, 0}, {0, 1, 0}, 20, 20);
    // The red square reaches 2 units, or 10 pixels, from the centre, so this pixel lies well
    // inside its edges.
    EXPECT_EQ(pixelOfPrintClient(w.hWnd, 100, 100, 50, 50), RGB(255, 0, 0));
    EXPECT_EQ(pixelOfPrintClient(w.hWnd, 100, 100, 75, 25), RGB(0, 255, 0))
        << "world (5, 5) lies up and to the right";
    // Pixel (5, 95) is world (-9, -9), clear of both squares.
    EXPECT_EQ(pixelOfPrintClient(w.hWnd, 100, 100, 5, 95), RGB(0, 0, 0))
        << "the background is the model space's black";
    AcGsColor white{255, 255, 255, 0};
    s.device->setBackgroundColor(white);
    // No update call is needed in between: the next print request paints with the current
    // background, and the same holds for the erase below.
    EXPECT_EQ(pixelOfPrintClient(w.hWnd, 100, 100, 5, 95), RGB(255, 255, 255));
    s.view->erase(green);
    EXPECT_EQ(pixelOfPrintClient(w.hWnd, 100, 100, 75, 25), RGB(255, 255, 255))
        << "an erased drawable is drawn no more";
    delete red;
    delete green;
}

TEST(GsDevice, ADestroyedWindowLeavesTheDeviceHarmless) {
    AcGsManager* manager = acgsGetGsManager();
    AcGsGraphicsKernel* kernel = manager->acquireGraphicsKernel(AcGsKernelDescriptor());
    // Created directly and not through Window, because losing the window midway is the point of
    // the test.
    HWND hWnd = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                                nullptr, nullptr);
    AcGsDevice* device = manager->createAutoCADDevice(*kernel, hWnd);
    AcGsView* view = kernel->createView();
    device->add(view);
    DestroyWindow(hWnd);
    // Must cope with the missing window; afterwards the device reports null instead of a stale
    // handle.
    device->update();
    EXPECT_EQ(device->window(), nullptr);
    // Deleted without first taking it out of the device, which has to notice by itself.
    kernel->deleteView(view);
    EXPECT_EQ(device->viewCount(), 0) << "a deleted view leaves its device";
    manager->destroyAutoCADDevice(device);
    manager->releaseGraphicsKernel(kernel);
}
