// ODBC connection strings: reading the attributes and turning an Access-style one (a Windows
// path in DBQ) into what the SQLite driver under unixODBC takes; the dialect of statements.
#pragma once
#include <string>
#include <vector>

namespace afx_detail {

struct ConnectAttribute {
    std::wstring key;
    std::wstring value;  // braces removed, "}}" undone
};

// "ODBC;" in front is dropped; a value in braces may hold ";" and doubled closing braces.
std::vector<ConnectAttribute> parseConnectString(const std::wstring& text);
std::wstring joinConnectString(const std::vector<ConnectAttribute>& attributes);
const ConnectAttribute* findAttribute(const std::vector<ConnectAttribute>& attributes,
                                      const wchar_t* key);

// A Unix path as an SQLite URI: every byte outside plain letters, digits and "/._-~" escaped,
// so the connection string stays ASCII.
std::wstring sqliteUriOfUnixPath(const std::string& utf8Path);

// DBQ={C:\x.mdb} becomes Database=file:/... with NoCreat=1 (a missing file fails, as with
// Access); false with a message when the path has no Unix name.
bool translateAccessAttributes(std::vector<ConnectAttribute>& attributes, std::wstring& error);

// "DELETE * FROM" of the Access dialect as "DELETE FROM"; every other statement unchanged.
std::wstring translateAccessStatement(const std::wstring& sql);

}  // namespace afx_detail
