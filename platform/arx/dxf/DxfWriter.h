// Writes DXF group code / value pairs into memory and puts the text in place of a file only
// when all of it has been written.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "AcadErrorStatus.h"
#include "DxfTokenizer.h"

namespace dxf {

class Writer {
public:
    Writer() = default;
    ~Writer() { std::free(m_buf); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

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

    // The text written so far (valid until the next write).
    std::string_view data() const { return std::string_view(m_buf ? m_buf : "", m_len); }

private:
    // Room for n more bytes at the end of a buffer that grows without being cleared first.
    char* room(size_t n) {
        if (m_len + n > m_cap) grow(n);
        return m_buf + m_len;
    }
    void grow(size_t n);
    void put(const char* p, size_t n) {
        char* d = room(n);
        // Most pieces are a few bytes: a loop beats a call of the runtime's memcpy.
        if (n <= 16)
            for (size_t i = 0; i < n; ++i) d[i] = p[i];
        else
            std::memcpy(d, p, n);
        m_len += n;
    }
    void code(int c);
    char* m_buf = nullptr;
    size_t m_cap = 0;
    size_t m_len = 0;
};

// Writes the parts, one after the other, to a new file beside `path` and then moves it over
// `path`; on any failure `path` is left as it was and the partial file is removed.
Acad::ErrorStatus replaceFileAtomically(const std::wstring& path,
                                        const std::vector<std::string_view>& parts, Error& err);
inline Acad::ErrorStatus replaceFileAtomically(const std::wstring& path, std::string_view bytes,
                                               Error& err) {
    return replaceFileAtomically(path, std::vector<std::string_view>{bytes}, err);
}

}  // namespace dxf
