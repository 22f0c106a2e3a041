// DXF pair writer and the temporary-file-then-replace save.
#include "DxfWriter.h"

#include <windows.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace dxf {

void Writer::code(int c) {
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, c);
    *r.ptr++ = '\n';
    m_out.append(buf, r.ptr);
}

void Writer::raw(int c, std::string_view value) {
    code(c);
    m_out.append(value);
    m_out.push_back('\n');
}

void Writer::text(int c, const wchar_t* value) { textN(c, value, value ? std::wcslen(value) : 0); }

void Writer::textN(int c, const wchar_t* value, size_t length) {
    code(c);
    if (value) appendEncodedText(m_out, value, length);
    m_out.push_back('\n');
}

void Writer::real(int c, double v) {
    code(c);
    char buf[40];
    if (v == 0) v = 0;  // no "-0"
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    // Shortest text that reads back to the same double; a point keeps it a real for every reader.
    bool plain = true;
    for (char* q = buf; q < r.ptr; ++q)
        if (*q == '.' || *q == 'e' || *q == 'n' || *q == 'i') plain = false;
    if (plain) {
        *r.ptr++ = '.';
        *r.ptr++ = '0';
    }
    *r.ptr++ = '\n';
    m_out.append(buf, r.ptr);
}

void Writer::angle(int c, double radians) {
    // The text is checked the way angleOf reads it: the shortest form of the nearest double
    // when that reads back, else more digits.
    long double degrees = radians * 180.0L / kPiL;
    auto readsBack = [&](const char* text) {
        return static_cast<double>(strtold(text, nullptr) * kPiL / 180.0L) == radians;
    };
    char buf[48];
    double d = static_cast<double>(degrees);
    if (d == 0) d = 0;
    auto r = std::to_chars(buf, buf + 40, d);
    *r.ptr = 0;
    if (!readsBack(buf)) {
        for (int digits : {19, 21, 24}) {
            __mingw_snprintf(buf, sizeof buf, "%.*Lg", digits, degrees);
            if (readsBack(buf)) break;
        }
        r.ptr = buf + std::strlen(buf);
    }
    code(c);
    m_out.append(buf, r.ptr);
    bool plain = true;
    for (char* q = buf; q < r.ptr; ++q)
        if (*q == '.' || *q == 'e' || *q == 'n' || *q == 'i') plain = false;
    if (plain) m_out += ".0";
    m_out.push_back('\n');
}

void Writer::integer(int c, int64_t v) {
    code(c);
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    *r.ptr++ = '\n';
    m_out.append(buf, r.ptr);
}

void Writer::handle(int c, uint64_t v) {
    code(c);
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v, 16);
    for (char* q = buf; q < r.ptr; ++q)
        if (*q >= 'a') *q = static_cast<char>(*q - 'a' + 'A');
    *r.ptr++ = '\n';
    m_out.append(buf, r.ptr);
}

void Writer::binary(int c, const void* data, size_t length) {
    static const char kHex[] = "0123456789ABCDEF";
    const unsigned char* b = static_cast<const unsigned char*>(data);
    // DXF keeps at most 127 bytes on one line; longer chunks continue on the same code.
    size_t done = 0;
    do {
        size_t n = std::min<size_t>(length - done, 127);
        code(c);
        for (size_t i = 0; i < n; ++i) {
            m_out.push_back(kHex[b[done + i] >> 4]);
            m_out.push_back(kHex[b[done + i] & 15]);
        }
        m_out.push_back('\n');
        done += n;
    } while (done < length);
}

void Writer::point(int c, double x, double y, double z) {
    real(c, x);
    real(c + 10, y);
    real(c + 20, z);
}

void Writer::point2d(int c, double x, double y) {
    real(c, x);
    real(c + 10, y);
}

Acad::ErrorStatus replaceFileAtomically(const std::wstring& path, const std::string& bytes,
                                        Error& err) {
    std::wstring tmp = path + L".~" + std::to_wstring(GetCurrentProcessId()) + L".tmp";
    HANDLE h = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return err.set(Acad::eFileAccessErr, 0, L"cannot create the file beside " + path);
    size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        DWORD put = 0;
        DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 26));
        ok = WriteFile(h, bytes.data() + done, want, &put, nullptr) && put == want;
        done += put;
    }
    ok = FlushFileBuffers(h) && ok;
    ok = CloseHandle(h) && ok;
    if (!ok) {
        DeleteFileW(tmp.c_str());
        return err.set(Acad::eFileSystemErr, 0, L"cannot write the drawing for " + path);
    }
    if (!MoveFileExW(tmp.c_str(), path.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(tmp.c_str());
        return err.set(Acad::eFileAccessErr, 0, L"cannot replace " + path);
    }
    return Acad::eOk;
}

}  // namespace dxf
