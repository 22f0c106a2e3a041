// Helpers of the exchange tests that read what an export wrote: one column of a query on an
// exchange database through its ODBC driver.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StdAfx.h"

// The rows of the query's first column, as texts; a failed query is a test failure (and no rows).
std::vector<CString> queryColumn(const std::wstring& path, const wchar_t* sql);
