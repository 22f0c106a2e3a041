// The application-name text that every custom class registers with, shared by the entities and
// the class table.
#pragma once
#include <string>

// "KERBLINEARXAPP|Product Desc:<description>|Company:...|WEB Address:...".
std::wstring customClassAppName(const wchar_t* description);
// The maker's web address that ends every application-name text.
const wchar_t* customClassWebAddress();
