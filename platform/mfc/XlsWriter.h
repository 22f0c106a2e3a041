// An Excel 97-2003 workbook writer: BIFF8 sheets of numbers and texts in the "Workbook" stream
// of a compound file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace afx_detail {

struct XlsCell {
    enum Kind { Empty, Number, Text } kind = Empty;
    double number = 0;
    std::wstring text;
};

struct XlsSheet {
    std::wstring name;
    std::vector<std::vector<XlsCell>> rows;  // the first row holds the column names
};

constexpr size_t kXlsMaxRows = 65536;  // rows of a BIFF8 sheet, the name row included
constexpr size_t kXlsMaxColumns = 256;

std::vector<uint8_t> buildXlsWorkbookStream(const std::vector<XlsSheet>& sheets);
std::vector<uint8_t> buildCompoundFile(const std::wstring& streamName,
                                       const std::vector<uint8_t>& stream);

// Writes beside the target and moves the finished file into its place; false with the system's
// reason when it cannot be written (the target is then unchanged).
bool writeXlsWorkbook(const std::wstring& path, const std::vector<XlsSheet>& sheets,
                      std::wstring& error);

}  // namespace afx_detail
