// Helpers of the exchange tests.
#include "ExchangeTestSupport.h"

#include "ExchangeDatabase.h"

namespace {
// Converts in two calls, the first of which only measures. Because the length is given as -1, the
// count includes the ending null: 0 means failure and 1 an empty text, and both return an empty
// string. The null is cut off again at the end.
std::string utf8Of(const wchar_t* text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return {};
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], n, nullptr, nullptr);
    out.resize(static_cast<size_t>(n - 1));
    return out;
}
}  // namespace

std::vector<CString> queryColumn(const std::wstring& path, const wchar_t* sql) {
    CDatabase connection;
    std::vector<CString> values;
    try {
        openExchangeConnection(connection, findAccessOdbcDriver(), path.c_str(), false);
        CRecordset rows(&connection);
        rows.Open(CRecordset::forwardOnly, sql, CRecordset::readOnly);
        for (; !rows.IsEOF(); rows.MoveNext()) {
            CString value;
            // Read into a CString, so a number or date also arrives as the text the driver makes
            // of it.
            rows.GetFieldValue(static_cast<short>(0), value);
            values.push_back(value);
        }
        rows.Close();
        connection.Close();
    } catch (CException* e) {
        // The query goes into the message as UTF-8, since a gtest message is a narrow stream.
        ADD_FAILURE() << "query failed: " << utf8Of(sql);
        e->Delete();
    }
    return values;
}
