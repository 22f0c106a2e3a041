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
