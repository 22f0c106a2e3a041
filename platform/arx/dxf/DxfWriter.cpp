// DXF pair writer and the temporary-file-then-replace save.
#include "DxfWriter.h"

#include <windows.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace dxf {

namespace {
// "code\n" of every group code below 1072, made once.
struct CodeTable {
    char text[1072][8];  // eight bytes each, copied as one word
    unsigned char length[1072];
    CodeTable() {
        for (int c = 0; c < 1072; ++c) {
            auto r = std::to_chars(text[c], text[c] + 5, c);
            *r.ptr++ = '\n';
            length[c] = static_cast<unsigned char>(r.ptr - text[c]);
        }
    }
};
const CodeTable kCodes;

// A point, "e" or the text of a non-finite value makes a number a real for every reader.
bool looksReal(const char* b, const char* e) {
    for (const char* q = b; q < e; ++q)
        if (*q == '.' || *q == 'e' || *q == 'n' || *q == 'i') return true;
    return false;
}
}  // namespace

namespace {
// Pieces of writers that are gone, for the next save (see the document's buffers).
std::mutex& spareLock() {
    static std::mutex m;
    return m;
}
std::vector<char*>& sparePieces() {
    static std::vector<char*> pieces;
    return pieces;
}
const size_t kKeepAtMost = 1024;  // pieces, 256 MB
}  // namespace

void Writer::drop(char* piece, size_t capacity) {
    if (capacity == kPiece) {
        std::lock_guard<std::mutex> lock(spareLock());
        if (sparePieces().size() < kKeepAtMost) {
            sparePieces().push_back(piece);
            return;
        }
    }
    std::free(piece);
}

Writer::~Writer() {
    for (const Piece& p : m_pieces) drop(p.data, p.capacity);
    if (m_buf) drop(m_buf, m_cap);
}

void Writer::next(size_t n) {
    size_t cap = std::max(kPiece, n);
    char* b = nullptr;
    if (cap == kPiece) {
        std::lock_guard<std::mutex> lock(spareLock());
        if (!sparePieces().empty()) {
            b = sparePieces().back();
            sparePieces().pop_back();
        }
    }
    if (!b) b = static_cast<char*>(std::malloc(cap));
    if (!b) throw std::bad_alloc();
    if (m_buf) m_pieces.push_back({m_buf, m_len, m_cap});
    m_buf = b;
    m_cap = cap;
    m_len = 0;
}

void Writer::pieces(std::vector<std::string_view>& out) const {
    for (const Piece& p : m_pieces) out.emplace_back(p.data, p.length);
    if (m_len) out.emplace_back(m_buf, m_len);
}

std::string Writer::str() const {
    std::vector<std::string_view> parts;
    pieces(parts);
    std::string s;
    for (std::string_view p : parts) s += p;
    return s;
}

char* Writer::codeThen(int c, size_t valueRoom) {
    char* p = room(valueRoom + 24);
    if (c >= 0 && c < 1072) {
        std::memcpy(p, kCodes.text[c], 8);
        return p + kCodes.length[c];
    }
    auto r = std::to_chars(p, p + 15, c);
    *r.ptr++ = '\n';
    return r.ptr;
}

void Writer::code(int c) { m_len = codeThen(c, 0) - m_buf; }

void Writer::raw(int c, std::string_view value) {
    char* p = codeThen(c, value.size() + 1);
    // Most values are a few bytes: a loop beats a call of the runtime's memcpy.
    if (value.size() <= 16)
        for (size_t i = 0; i < value.size(); ++i) p[i] = value[i];
    else
        std::memcpy(p, value.data(), value.size());
    p[value.size()] = '\n';
    m_len = p + value.size() + 1 - m_buf;
}

void Writer::text(int c, const wchar_t* value) { textN(c, value, value ? std::wcslen(value) : 0); }

void Writer::textN(int c, const wchar_t* value, size_t length) {
    code(c);
    // ASCII without control characters or carets goes straight in.
    size_t i = 0;
    char* p = room(length + 1);
    for (; i < length; ++i) {
        wchar_t ch = value[i];
        if (ch < 0x20 || ch >= 0x80 || ch == '^') break;
        p[i] = static_cast<char>(ch);
    }
    m_len += i;
    if (i < length) {
        char* q = room(3 * (length - i));
        m_len = static_cast<size_t>(encodeText(q, value + i, length - i) - m_buf);
    }
    put("\n", 1);
}

// Values with at most six decimals below 1e9 (most coordinates) as n / 10^6: n and 10^6 are
// exact, so the division, like the reading of the decimal text, is the correctly rounded value,
// and the text reads back to the same double. Returns the end, or null for other values.
namespace {
// "00" to "99", for writing two digits at a time.
struct DigitPairs {
    char text[200];
    DigitPairs() {
        for (int i = 0; i < 100; ++i)
            text[2 * i] = char('0' + i / 10), text[2 * i + 1] = char('0' + i % 10);
    }
};
const DigitPairs kDigitPairs;
}  // namespace

char* sixDecimals(char* p, double v) {
    if (!(v > -1e9 && v < 1e9)) return nullptr;
    long long n = static_cast<long long>(v);
    if (static_cast<double>(n) == v) {
        n *= 1000000;  // a whole number (many are) reads back without the division's check
    } else {
        double scaled = v * 1e6;
        n = static_cast<long long>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
        if (static_cast<double>(n) / 1e6 != v) return nullptr;
    }
    if (n < 0) {
        *p++ = '-';
        n = -n;
    }
    unsigned whole = static_cast<unsigned>(n / 1000000),
             fraction = static_cast<unsigned>(n % 1000000);
    const char* pairs = kDigitPairs.text;
    if (whole < 10) {
        *p++ = static_cast<char>('0' + whole);
    } else if (whole < 100) {
        std::memcpy(p, pairs + 2 * whole, 2);
        p += 2;
    } else {
        char digits[12];
        char* d = digits + sizeof digits;
        do {
            d -= 2;
            std::memcpy(d, pairs + 2 * (whole % 100), 2);
            whole /= 100;
        } while (whole > 0);
        if (*d == '0') ++d;  // "05" of an odd number of digits
        while (d < digits + sizeof digits) *p++ = *d++;
    }
    *p++ = '.';
    if (fraction == 0) {
        *p++ = '0';
        return p;
    }
    // The six decimals, without the zeros at their end.
    unsigned a = fraction / 10000, b = fraction / 100 % 100, c = fraction % 100;
    std::memcpy(p, pairs + 2 * a, 2);
    std::memcpy(p + 2, pairs + 2 * b, 2);
    std::memcpy(p + 4, pairs + 2 * c, 2);
    int length = c != 0 ? 6 : b != 0 ? 4 : 2;
    if (p[length - 1] == '0') --length;
    return p + length;
}

void Writer::real(int c, double v) {
    char* p = codeThen(c, 40);
    if (v == 0) v = 0;  // no "-0"
    if (char* e = sixDecimals(p, v)) {
        *e++ = '\n';
        m_len = e - m_buf;
        return;
    }
    // Shortest text that reads back to the same double.
    auto r = std::to_chars(p, p + 36, v);
    if (!looksReal(p, r.ptr)) {
        *r.ptr++ = '.';
        *r.ptr++ = '0';
    }
    *r.ptr++ = '\n';
    m_len = r.ptr - m_buf;
}

void Writer::angle(int c, double radians) {
    // The text is checked the way angleOf reads it: the shortest form of the nearest double
    // when that reads back, else more digits.
    long double degrees = radians * 180.0L / kPiL;
    if (std::isfinite(radians) && !std::isfinite(static_cast<double>(degrees))) {
        // More degrees than a double holds would not read back: the same direction within
        // one turn is written instead.
        radians = std::fmod(radians, static_cast<double>(2 * kPiL));
        degrees = radians * 180.0L / kPiL;
    }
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
    put(buf, r.ptr - buf);
    if (!looksReal(buf, r.ptr)) put(".0", 2);
    put("\n", 1);
}

void Writer::integer(int c, int64_t v) {
    char* p = codeThen(c, 24);
    auto r = std::to_chars(p, p + 22, v);
    *r.ptr++ = '\n';
    m_len = r.ptr - m_buf;
}

void Writer::handle(int c, uint64_t v) {
    char* p = codeThen(c, 24);
    auto r = std::to_chars(p, p + 22, v, 16);
    for (char* q = p; q < r.ptr; ++q)
        if (*q >= 'a') *q = static_cast<char>(*q - 'a' + 'A');
    *r.ptr++ = '\n';
    m_len = r.ptr - m_buf;
}

void Writer::binary(int c, const void* data, size_t length) {
    static const char kHex[] = "0123456789ABCDEF";
    const unsigned char* b = static_cast<const unsigned char*>(data);
    // DXF keeps at most 127 bytes on one line; longer chunks continue on the same code.
    size_t done = 0;
    do {
        size_t n = std::min<size_t>(length - done, 127);
        code(c);
        char* p = room(2 * n + 1);
        for (size_t i = 0; i < n; ++i) {
            p[2 * i] = kHex[b[done + i] >> 4];
            p[2 * i + 1] = kHex[b[done + i] & 15];
        }
        p[2 * n] = '\n';
        m_len += 2 * n + 1;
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

namespace {

// "<file>.~<process id>.tmp" of saves that were killed part way: those whose process is gone.
// A save in progress keeps its file open without sharing, so it could not be removed anyway.
void removeStaleTemporaries(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? L"" : path.substr(0, slash + 1);
    const std::wstring name = path.substr(folder.size()) + L".~";
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((path + L".~*.tmp").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        std::wstring file = found.cFileName;
        if (file.size() <= name.size() + 4 || file.compare(0, name.size(), name) != 0) continue;
        std::wstring pid = file.substr(name.size(), file.size() - name.size() - 4);
        if (pid.find_first_not_of(L"0123456789") != std::wstring::npos || pid.size() > 10) continue;
        const DWORD id = static_cast<DWORD>(std::wcstoul(pid.c_str(), nullptr, 10));
        if (id == GetCurrentProcessId()) continue;
        if (HANDLE running = OpenProcess(SYNCHRONIZE, FALSE, id)) {
            const bool alive = WaitForSingleObject(running, 0) == WAIT_TIMEOUT;
            CloseHandle(running);
            if (alive) continue;
        }
        DeleteFileW((folder + file).c_str());
    } while (FindNextFileW(find, &found));
    FindClose(find);
}

}  // namespace

Acad::ErrorStatus replaceFileAtomically(const std::wstring& path,
                                        const std::vector<std::string_view>& parts, Error& err) {
    // Wine's MoveFileEx replaces a read-only file, which Windows refuses.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return err.set(Acad::eFileAccessErr, 0, path + L" is read-only");
    std::wstring tmp = path + L".~" + std::to_wstring(GetCurrentProcessId()) + L".tmp";
    HANDLE h = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return err.set(Acad::eFileAccessErr, 0, L"cannot create the file beside " + path);
    bool ok = true;
    for (std::string_view bytes : parts) {
        size_t done = 0;
        while (ok && done < bytes.size()) {
            DWORD put = 0;
            DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 26));
            ok = WriteFile(h, bytes.data() + done, want, &put, nullptr) && put == want;
            done += put;
        }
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
    removeStaleTemporaries(path);
    return Acad::eOk;
}

}  // namespace dxf
