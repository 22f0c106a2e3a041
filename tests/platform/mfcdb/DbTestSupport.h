// Helpers of the database tests: scratch folders, the installer calls the module makes, and the
// connection strings of the exchange database and its workbook.
#pragma once
#include <string>
#include <vector>

std::wstring makeTestFolder(const std::wstring& name);
void removeTestFolder(const std::wstring& folder);
bool fileExists(const std::wstring& path);
std::vector<std::wstring> installedDrivers();
// SQLConfigDataSourceW with "CREATE_DB=", as the export creates a database.
bool createAccessFile(const std::wstring& path);
std::wstring accessConnectString(const std::wstring& path);
std::wstring workbookConnectString(const std::wstring& path);
