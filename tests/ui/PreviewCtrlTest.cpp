// The block preview on a real dialog: a stack of example tables fitted to the control, the
// mouse hovering and clicking (posted as the mouse's messages), the frame on the picked block,
// single-block and single-entity shows, and the graphics objects it holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "CGsPreviewCtrl.h"
#include "DialogDriver.h"
#include "SignsTestSupport.h"
#include "TrfcBlockChain.h"
#include "TrfcTable.h"
#include "UiTestResource.h"
#include "UiTestSupport.h"
#include "WindowPicture.h"

namespace {

constexpr int kWidth = 200, kHeight = 300;  // the control, in pixels
// The select callback is a plain function pointer with no context argument, so its calls are
// collected in a global that SetUp clears.
std::vector<int> g_selected;
void recordSelected(int index) { g_selected.push_back(index); }

class PreviewDialog : public CDialog {
public:
    PreviewDialog() : CDialog(IDD_TEST_PREVIEW) {}
    CGsPreviewCtrl preview;
    // Both run while the control's window and view exist. Tests copy what they need into locals
    // there, since the window is gone when DoModal returns.
    std::function<void(PreviewDialog&)> onOpen, onClose;

protected:
    // The order matters: subclassing gives the control its window, MoveWindow gives it the size
    // the tests' numbers count on, and Init comes before anything is shown. onOpen is last, so it
    // finds a preview ready for use with its callback set.
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        preview.SubclassDlgItem(IDC_TEST_PREVIEW, this);
        preview.MoveWindow(10, 10, kWidth, kHeight);
        preview.Init(AcGeVector3d::kYAxis);
        preview.SetSelectCallback(&recordSelected);
        if (onOpen) onOpen(*this);
        return TRUE;
    }
    // onClose has to run before the base call, which ends the dialog. It hangs on Cancel alone, so
    // a test that uses onClose must end its script with a cancel step.
    void OnCancel() override {
        if (onClose) onClose(*this);
        CDialog::OnCancel();
    }
};

class Preview : public SignsTest {
protected:
    void SetUp() override {
        SignsTest::SetUp();
        DialogDriver::reset();
        DialogDriver::setScripted(true);
        g_selected.clear();
    }
    void TearDown() override {
        // Blocks from makeStack alone belong to the fixture. After makeChain they are left to the
        // chain, and deleting them here as well would free them twice.
        if (owned)
            for (TrfcBlock* b : stack) delete b;
        chain.reset();
        DialogDriver::setScripted(false);
        DialogDriver::reset();
        SignsTest::TearDown();
    }
    // Three example tables standing on one another, edges touching, in a post's table chain.
    void makeChain() {
        chain = std::make_unique<TrfcBlockChain>(AcGePoint3d::kOrigin, 0.0, kTrfcChainPostTables);
        makeStack();
        for (TrfcBlock* b : stack) ASSERT_EQ(chain->appendBlockUpward(b), Acad::eOk);
        // The list is read back from the chain, so stack[i] is the chain's block i, the same index
        // the preview reports for hovering and selecting.
        stack.clear();
        for (int i = 0; i < chain->size(); ++i) stack.push_back(chain->getAt(i));
        owned = false;
    }
    // Three example tables standing on one another, edges touching.
    void makeStack() {
        const wchar_t* files[] = {L"Tilalmi táblák\\T01 Behajtani tilos.dwg",
                                  L"Elsőbbségi táblák\\E03 Főútvonal.dwg",
                                  L"Kiegészítő táblák\\K01 Távolság.dwg"};
        // The running sum of the heights below: with heights h0 and h1 the tables stand at 0, h0
        // and h0 + h1, which makes the edges touch.
        double y = 0;
        for (const wchar_t* f : files) {
            auto* table = new TrfcTable(libraryBlock(L"Táblatár", f));
            table->setPosition(AcGePoint3d(0, y, 0));
            y += table->height();
            stack.push_back(table);
        }
    }
    // The client pixel of a world point in the preview's view.
    static CPoint pixelOf(const CGsPreviewCtrl& p, const AcGePoint3d& world) {
        AcGePoint3d d = world;
        d.transformBy(p.view()->worldToDeviceMatrix());
        return CPoint(static_cast<int>(d.x + 0.5), static_cast<int>(kHeight - d.y + 0.5));
    }
    INT_PTR run(PreviewDialog& dialog, const std::vector<DialogStep>& steps) {
        DialogDriver::queueSteps(IDD_TEST_PREVIEW, steps);
        return dialog.DoModal();
    }
    std::vector<TrfcBlock*> stack;
    std::unique_ptr<TrfcBlockChain> chain;
    // True while the fixture has to delete the blocks in stack itself; makeChain turns it off once
    // the chain has taken them.
    bool owned = true;
};

}  // namespace

TEST_F(Preview, AChainFitsTheControlAndTheMousePicksOneBlock) {
    makeChain();
    ASSERT_EQ(stack.size(), 3u);
    double maxWidth = 0, maxHeight = 0;
    for (TrfcBlock* b : stack) {
        maxWidth = std::max(maxWidth, b->width());
        maxHeight = std::max(maxHeight, b->height());
    }
    // The centres of the lowest and the highest block, widened by half the largest height
    // each way, and a margin of 1.2: the height binds in this tall control.
    const double boxHeight = stack[2]->centroid().y - stack[0]->centroid().y + maxHeight;
    // Guards the expected numbers below: if the widest block needed more than the width that
    // follows from the height, the width would bind and the formulas would not apply.
    ASSERT_LT(maxWidth * 1.2, boxHeight * 1.2 * kWidth / kHeight);
    PreviewDialog dialog;
    dialog.onOpen = [&](PreviewDialog& d) {
        d.preview.ShowChain(*chain);
        // The mouse goes over block 0, then clicks block 1 twice, as a person aims at them.
        const CPoint lower = pixelOf(d.preview, stack[0]->centroid());
        const CPoint middle = pixelOf(d.preview, stack[1]->centroid());
        // The steps are queued from inside the open dialog because the pixels can be worked out
        // only after ShowChain has set the view. That is why run gets an empty list further down.
        DialogDriver::queueSteps(
            IDD_TEST_PREVIEW,
            {DialogStep::hover(IDC_TEST_PREVIEW, lower.x, lower.y),
             DialogStep::clickAt(IDC_TEST_PREVIEW, middle.x, middle.y),
             DialogStep::clickAt(IDC_TEST_PREVIEW, middle.x + 3, middle.y), DialogStep::cancel()});
    };
    // Neither a block index nor the -1 that stands for no selection, so a value that onClose never
    // wrote cannot pass for a result.
    int hovered = -2, selected = -2;
    bool frameVisible = false;
    AcGePoint3d framePosition;
    AcGeScale3d frameScale;
    double fieldHeight = 0, fieldWidth = 0;
    int drawables = 0;
    dialog.onClose = [&](PreviewDialog& d) {
        hovered = d.preview.hoveredIndex();
        selected = d.preview.selectedIndex();
        frameVisible = d.preview.highlight()->visibility() == AcDb::kVisible;
        framePosition = d.preview.highlight()->position();
        frameScale = d.preview.highlight()->scaleFactors();
        fieldHeight = d.preview.fieldHeight();
        fieldWidth = d.preview.fieldWidth();
        drawables = d.preview.view()->drawableCount();
        std::wstring error;
        // The result is ignored because the call also fails when the folder is already there; a
        // folder that is really absent shows up as a failed save.
        CreateDirectoryA(MV_PICTURE_DIR, nullptr);
        EXPECT_TRUE(afxSaveWindowPicture(
            d.preview.m_hWnd, winePath(MV_PICTURE_DIR "/preview_stack.png").c_str(), &error));
    };
    EXPECT_EQ(run(dialog, {}), IDCANCEL);
    const double h = stack[1]->height();
    EXPECT_NEAR(fieldHeight, boxHeight * 1.2, 1e-9);
    EXPECT_NEAR(fieldWidth, boxHeight * 1.2 * kWidth / kHeight, 1e-9) << "the control's shape kept";
    EXPECT_EQ(hovered, 1) << driverLog();
    EXPECT_EQ(selected, 1);
    // The second click lands 3 pixels to the right, still on block 1. A callback for it would make
    // the list {1, 1}.
    EXPECT_EQ(g_selected, std::vector<int>{1})
        << "a second click on the picked block calls nothing";
    EXPECT_TRUE(frameVisible);
    EXPECT_TRUE(pointNear(stack[1]->position(), framePosition));
    // The frame is fitted through its scale factors, which equal the block's width and height,
    // while its position is the block's own.
    EXPECT_NEAR(frameScale.sx, stack[1]->width(), 1e-9);
    EXPECT_NEAR(frameScale.sy, h, 1e-9);
    EXPECT_GT(drawables, 3) << "the frame and the exploded pieces of every block";
}

TEST_F(Preview, SelectingNothingHidesTheFrameAndTellsThePage) {
    makeStack();
    PreviewDialog dialog;
    // Starts as the opposite of the expected value, so the check fails if onOpen never runs.
    bool frameVisible = true;
    dialog.onOpen = [&](PreviewDialog& d) {
        d.preview.ShowEntities(stack);
        d.preview.SelectElement(2);
        d.preview.SelectElement(7);  // not an index of the shown list: ignored
        d.preview.SelectElement(-1);
        frameVisible = d.preview.highlight()->visibility() == AcDb::kVisible;
    };
    EXPECT_EQ(run(dialog, {DialogStep::cancel()}), IDCANCEL);
    // Index 7 leaves no entry, while -1 is passed on: the callback's receiver has to expect -1 as
    // "nothing picked".
    EXPECT_EQ(g_selected, (std::vector<int>{2, -1}));
    EXPECT_FALSE(frameVisible);
}

TEST_F(Preview, OneBlockIsNotPickableAndAnEntityShowsAtItsSize) {
    makeStack();
    PreviewDialog dialog;
    int shown = -1, drawablesAfterTwoShows = -1, drawablesOfOne = -1;
    double fieldWidth = 0, fieldHeight = 0, refreshedWidth = 0;
    // The test keeps ownership of the line: it is shown by pointer and deleted after the dialog
    // has closed, so it must stay alive until then.
    auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
    dialog.onOpen = [&](PreviewDialog& d) {
        d.preview.ShowBlockEntity(stack[0]);
        shown = d.preview.shownCount();
        drawablesOfOne = d.preview.view()->drawableCount();
        d.preview.ShowEntity(line, AcGePoint3d(5, 0, 0), 10);
        fieldWidth = d.preview.fieldWidth();
        fieldHeight = d.preview.fieldHeight();
        drawablesAfterTwoShows = d.preview.view()->drawableCount();
        // The call names no centre or size, so the preview has to reuse those of the last
        // ShowEntity; the width read next would differ from 15 if it fitted the line anew.
        d.preview.RefreshEntity(line);
        refreshedWidth = d.preview.fieldWidth();
    };
    EXPECT_EQ(run(dialog, {DialogStep::clickAt(IDC_TEST_PREVIEW, kWidth / 2, kHeight / 2),
                           DialogStep::cancel()}),
              IDCANCEL);
    // A single block is shown without entering the list of pickable ones, so the scripted click in
    // the middle of the control finds nothing to select.
    EXPECT_EQ(shown, 0);
    EXPECT_GT(drawablesOfOne, 1);
    EXPECT_TRUE(g_selected.empty()) << "clicks after a single show do nothing";
    // 200 x 300 pixels: size 10 gives a field of 10 x 300 / 200 both ways.
    EXPECT_NEAR(fieldHeight, 15, 1e-9);
    EXPECT_NEAR(fieldWidth, 15, 1e-9);
    EXPECT_NEAR(refreshedWidth, 15, 1e-9) << "a refresh keeps the size";
    EXPECT_EQ(drawablesAfterTwoShows, 2) << "the frame and the one line: the block is gone";
    delete line;
}

TEST_F(Preview, InitAgainLeavesOneDeviceOnTheWindow) {
    PreviewDialog dialog;
    int devices = -1, afterDestroy = -1;
    HWND window = nullptr;
    dialog.onOpen = [&](PreviewDialog& d) {
        // This is the second Init on the same window, after the one in OnInitDialog, and with
        // another direction. A device left over from the first would make the count 2.
        d.preview.Init(AcGeVector3d::kXAxis);
        // Saved because the control loses its handle when the window is destroyed. Afterwards the
        // value serves only as the key for asking the manager.
        window = d.preview.m_hWnd;
        devices = acgsGetGsManager()->deviceCount(window);
    };
    EXPECT_EQ(run(dialog, {DialogStep::cancel()}), IDCANCEL);
    EXPECT_EQ(devices, 1);
    afterDestroy = acgsGetGsManager()->deviceCount(window);
    EXPECT_EQ(afterDestroy, 0) << "the control's destruction destroys its device";
}
