// Writes DXF group code / value pairs into memory and puts the text in place of a file only
// when all of it has been written.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "AcadErrorStatus.h"
#include "DxfTokenizer.h"

namespace dxf {

class Writer {
public:
    Writer() { m_out.reserve(1 << 16); }

    // An ASCII value as it is (names of sections, classes, subclass markers).
    void raw(int code, std::string_view value);
    // A text value, UTF-8 with caret escapes.
    void text(int code, const wchar_t* value);
    void text(int code, const std::wstring& value) { textN(code, value.data(), value.size()); }
    void textN(int code, const wchar_t* value, size_t length);
    void real(int code, double value);
    // An angle given in radians, written in degrees: the shortest text when that reads back
    // to the same radians (see angleOf), else 21 significant digits.
    void angle(int code, double radians);
    void integer(int code, int64_t value);
    void handle(int code, uint64_t value);
    void binary(int code, const void* data, size_t length);
    // code, code + 10 and code + 20
    void point(int code, double x, double y, double z);
    void point2d(int code, double x, double y);

    const std::string& data() const { return m_out; }
    std::string& data() { return m_out; }

private:
    void code(int c);
    std::string m_out;
};

// Writes `bytes` to a new file beside `path` and then moves it over `path`; on any failure
// `path` is left as it was and the partial file is removed.
Acad::ErrorStatus replaceFileAtomically(const std::wstring& path, const std::string& bytes,
                                        Error& err);

}  // namespace dxf
