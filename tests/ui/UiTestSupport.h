// What the ui tests share: a fixture that scripts the dialog driver, and UTF-8 for messages.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "DialogDriver.h"
#include "StdAfx.h"

class ScriptedDialogTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// The driver's log, one line after another, for failure messages.
std::string driverLog();

std::string utf8(const CString& text);
// The labels of a tab control, joined by " | ".
std::string tabLabels(HWND tabs);

// Dark pixels (text) inside the control's client area, as the screen shows it after the whole
// window is painted again (a person uncovering it), and as the window's picture holds them.
int darkPixelsOnScreen(HWND window, HWND control);
int darkPixelsInPicture(HWND window, HWND control);
// The share of the part's pixels (a child's window rectangle) in which the window's picture
// differs from the screen after the whole window is painted again.
double pictureDiffersFromScreen(HWND window, HWND part);
