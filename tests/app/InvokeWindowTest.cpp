// The invoke window runs what the module queued, once, on the posting thread's message loop,
// and nothing that another sender asks for.
#include <gtest/gtest.h>

#include "CInvokeWindow.h"

namespace {
int g_calls = 0;
LPARAM g_argument = 0;

LRESULT recordCall(HWND, UINT, WPARAM, LPARAM lParam) {
    ++g_calls;
    g_argument = lParam;
    return 0;
}

void pumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}
}  // namespace

TEST(InvokeWindow, QueuedFunctionRunsOnceWithItsArgument) {
    g_calls = 0;
    CInvokeWindow window;
    ASSERT_NE(window.handle(), nullptr);
    ASSERT_TRUE(window.post(&recordCall, 1234));
    EXPECT_EQ(g_calls, 0);
    pumpMessages();
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(g_argument, 1234);
    pumpMessages();
    EXPECT_EQ(g_calls, 1);
}

TEST(InvokeWindow, ForeignMessagesAreIgnored) {
    g_calls = 0;
    CInvokeWindow window;
    // Another sender hands a function address and made-up tokens: nothing runs.
    PostMessageW(window.handle(), registerInvokeMessage(), 1,
                 reinterpret_cast<LPARAM>(&recordCall));
    PostMessageW(window.handle(), registerInvokeMessage(), 0,
                 reinterpret_cast<LPARAM>(&recordCall));
    SendMessageW(window.handle(), registerInvokeMessage(), 77, 0x1234);
    pumpMessages();
    EXPECT_EQ(g_calls, 0);
}

TEST(InvokeWindow, WindowAndClassGoAwayAndComeBack) {
    HWND first = nullptr;
    {
        CInvokeWindow window;
        first = window.handle();
        ASSERT_NE(first, nullptr);
    }
    EXPECT_FALSE(IsWindow(first));
    CInvokeWindow again;
    EXPECT_NE(again.handle(), nullptr);
}
