// DXF text to checked pairs; file reading; UTF-8 text with DXF caret escapes.
#include "DxfTokenizer.h"

#include <windows.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace dxf {

// Turns DXF text into a flat list of checked code and value pairs, with helpers for reading the
// file, converting strings and computing angles. readFileBytes fills a string; tokenize walks it
// two lines at a time, looks up the kind of value each group code demands and gives up at the
// first value that does not fit. Pairs point into that string, so it must outlive them unchanged.
// Failures are recorded in an Error, which keeps the first one. decodeText and encodeText convert
// strings in opposite directions.
const long double kPiL = 3.141592653589793238462643383279502884L;

// The tests run in rising order and rely on earlier ones having returned: 75 gets past the test
// for 59 and is an Integer. Codes in the gaps, such as 80 to 89, come out as Unknown, which makes
// tokenize reject the text.
static ValueKind valueKindSlow(int code) {
    if (code < 0) return ValueKind::Unknown;
    if (code <= 4 || (code >= 6 && code <= 9)) return ValueKind::String;
    if (code == 5) return ValueKind::Handle;
    if (code <= 59) return code >= 10 ? ValueKind::Real : ValueKind::Unknown;
    if (code <= 79) return ValueKind::Integer;
    if (code >= 90 && code <= 99) return ValueKind::Integer;
    if (code >= 100 && code <= 102) return ValueKind::String;
    if (code == 105) return ValueKind::Handle;
    if (code >= 110 && code <= 149) return ValueKind::Real;
    if (code >= 160 && code <= 179) return ValueKind::Integer;
    if (code >= 210 && code <= 239) return ValueKind::Real;
    if (code >= 270 && code <= 289) return ValueKind::Integer;
    if (code >= 290 && code <= 299) return ValueKind::Bool;
    if (code >= 300 && code <= 309) return ValueKind::String;
    if (code >= 310 && code <= 319) return ValueKind::Binary;
    if (code >= 320 && code <= 369) return ValueKind::Handle;
    if (code >= 370 && code <= 389) return ValueKind::Integer;
    if (code >= 390 && code <= 399) return ValueKind::Handle;
    if (code >= 400 && code <= 409) return ValueKind::Integer;
    if (code >= 410 && code <= 419) return ValueKind::String;
    if (code >= 420 && code <= 429) return ValueKind::Integer;
    if (code >= 430 && code <= 439) return ValueKind::String;
    if (code >= 440 && code <= 459) return ValueKind::Integer;
    if (code >= 460 && code <= 469) return ValueKind::Real;
    if (code >= 470 && code <= 479) return ValueKind::String;
    if (code >= 480 && code <= 481) return ValueKind::Handle;
    if (code == 999) return ValueKind::String;
    if (code >= 1000 && code <= 1009) return ValueKind::String;
    if (code >= 1010 && code <= 1059) return ValueKind::Real;
    if (code >= 1060 && code <= 1071) return ValueKind::Integer;
    return ValueKind::Unknown;
}

namespace {
// One entry for each code from 0 to 1071, the highest that valueKindSlow knows, so the lookup made
// for every pair is a single array access. A higher code needs the array, the loop and the bound
// in valueKind raised together.
struct KindTable {
    ValueKind kinds[1072];
    KindTable() {
        for (int c = 0; c < 1072; ++c) kinds[c] = valueKindSlow(c);
    }
};
const KindTable kKindTable;
}  // namespace

// tokenize passes codes up to 9999, so the bound check is what keeps 1072 and above from indexing
// past the table.
ValueKind valueKind(int code) {
    return code >= 0 && code < 1072 ? kKindTable.kinds[code] : ValueKind::Unknown;
}

// Finds the end by scanning, so the buffer must hold a line feed or a zero byte after the value.
// The zero matters for a last line without a line feed; a std::string supplies it.
std::string_view Pair::longText() const {
    // The value ends where its line does (the tokenizer split the text at line feeds).
    const char* e = chars;
    while (*e != '\n' && *e != '\0') ++e;
    // Drops one carriage return, as nextLine in tokenize does, so CRLF and LF files give the same
    // value.
    if (e > chars && e[-1] == '\r') --e;
    return std::string_view(chars, static_cast<size_t>(e - chars));
}

Acad::ErrorStatus Error::set(Acad::ErrorStatus s, int atLine, std::wstring text) {
    if (status == Acad::eOk) {
        status = s;
        line = atLine;
        message = atLine > 0 ? L"line " + std::to_wstring(atLine) + L": " + text : text;
    }
    return status;
}

namespace {

std::string_view trimmed(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

// The cut is at 40 bytes, not characters; a UTF-8 sequence split there is decoded byte by byte by
// decodeText.
std::wstring quoted(std::string_view s) {
    if (s.size() > 40) s = s.substr(0, 40);
    return L"\"" + decodeText(s) + L"\"";
}

bool parseInteger(std::string_view s, int64_t& v) {
    s = trimmed(s);
    // from_chars does not accept a leading plus sign, so it is removed first.
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be consumed: "12.0" stops at the point and fails. A number beyond 64
    // bits fails through r.ec.
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Group codes: digits, maybe padded with blanks (the common case first).
bool parseCode(std::string_view s, int64_t& v) {
    size_t i = 0, n = s.size();
    while (i < n && s[i] == ' ') ++i;
    // Signs, a leading tab and blank lines go to the general parser. It can return a negative
    // code, which tokenize then refuses.
    if (i == n || s[i] < '0' || s[i] > '9') return parseInteger(s, v);
    int64_t x = 0;
    size_t digits = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9' && digits < 6) x = x * 10 + (s[i++] - '0'), ++digits;
    while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
    // Anything left over fails, including a seventh digit; the limit of six also keeps x from
    // overflowing.
    if (i != n) return false;
    v = x;
    return true;
}

// Plain decimals of at most 15 digits (most values): the integer of the digits divided by an
// exact power of ten is the correctly rounded value, as from_chars would give it.
bool parseShortDecimal(std::string_view s, double& v) {
    // Powers of ten up to 1e15 are exact in a double, and so is any 15-digit integer (below 2^53).
    // The single division is therefore the only rounding.
    static const double kPow10[] = {1,   1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    size_t i = 0, n = s.size();
    bool negative = false;
    if (i < n && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    long long mantissa = 0;
    int digits = 0, decimals = -1;
    for (; i < n; ++i) {
        char c = s[i];
        if (c >= '0' && c <= '9') {
            // Leading zeros count too, so "0.123456789012345" has 16 digits and is left to
            // from_chars.
            if (++digits > 15) return false;
            mantissa = mantissa * 10 + (c - '0');
            if (decimals >= 0) ++decimals;
        } else if (c == '.' && decimals < 0) {
            decimals = 0;
        } else {
            return false;
        }
    }
    if (digits == 0) return false;
    double x = static_cast<double>(mantissa);
    // For "-12.50" the mantissa is 1250 with 2 decimals: 1250 / 100 = 12.5, and the sign is
    // applied afterwards.
    if (decimals > 0 && mantissa != 0) x /= kPow10[decimals];  // "0.0" is common
    v = negative ? -x : x;
    return true;
}

// Tries the short form on the untrimmed text; padded values, exponents and long numbers fail there
// without touching v and take the slower route.
bool parseReal(std::string_view s, double& v) {
    if (parseShortDecimal(s, v)) return true;
    s = trimmed(s);
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    // from_chars also accepts "inf" and "nan"; subtracting either from itself gives NaN, which is
    // not equal to 0.
    return v - v == 0;  // neither infinite nor NaN
}

// At most 16 digits, the width of 64 bits. A "0x" prefix fails because parsing stops at the x.
bool parseHex(std::string_view s, int64_t& v) {
    s = trimmed(s);
    if (s.empty() || s.size() > 16) return false;
    uint64_t u = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), u, 16);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    // Handles with the top bit set become negative here; casting back to uint64_t restores them.
    v = static_cast<int64_t>(u);
    return true;
}

// Two digits make a byte, so an odd length fails. Empty text passes as zero bytes.
bool isHexText(std::string_view s) {
    if (s.size() % 2 != 0) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

// Counts the line feeds of the text and tells whether it holds a zero byte (a binary file),
// eight bytes at a time (the runtime's memchr goes byte by byte).
bool scanLines(std::string_view s, size_t& feeds) {
    const uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
    // The high bit of each byte that is zero in x, exactly: no borrow crosses bytes.
    auto zeroBytes = [&](uint64_t x) { return ~(((x & ~kHigh) + ~kHigh) | x) & kHigh; };
    size_t n = 0, i = 0;
    uint64_t nul = 0;
    for (; i + 8 <= s.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, s.data() + i, 8);
        nul |= zeroBytes(w);
        // The xor turns line feeds into zero bytes. Each flag is shifted down to 1, and the
        // multiplication sums all eight into the top byte: two feeds in the word give 2. The sum
        // is at most 8, so it cannot overflow.
        n += static_cast<size_t>(((zeroBytes(w ^ (kOnes * '\n')) >> 7) * kOnes) >> 56);
    }
    for (; i < s.size(); ++i) {
        n += s[i] == '\n';
        nul |= s[i] == '\0';
    }
    feeds = n;
    return nul != 0;
}

// Parses the value into the pair itself. Value errors name p.line + 1, since the value stands on
// the line below its code; an unknown code is reported at p.line.
Acad::ErrorStatus checkValue(Pair& p, ValueKind kind, Error& err) {
    switch (kind) {
        case ValueKind::String:
            p.integer = 0;
            return Acad::eOk;
        case ValueKind::Real:
            if (parseReal(p.text(), p.real)) return Acad::eOk;
            return err.set(Acad::eInvalidDxfCode, p.line + 1,
                           L"group " + std::to_wstring(p.code) + L" needs a real number, not " +
                               quoted(p.text()));
        case ValueKind::Integer:
        case ValueKind::Bool:
            // Covers signed and unsigned 32-bit numbers together, from -2147483648 to 4294967295.
            // Bool values are not limited to 0 and 1.
            if (parseInteger(p.text(), p.integer) && p.integer >= INT32_MIN &&
                p.integer <= UINT32_MAX)
                return Acad::eOk;
            // Codes 160 to 169 may use the full 64 bits; 170 to 179 keep to the range above.
            if (p.code >= 160 && p.code <= 169 && parseInteger(p.text(), p.integer))
                return Acad::eOk;
            return err.set(Acad::eInvalidDxfCode, p.line + 1,
                           L"group " + std::to_wstring(p.code) + L" needs an integer, not " +
                               quoted(p.text()));
        case ValueKind::Handle:
            if (parseHex(p.text(), p.integer)) return Acad::eOk;
            return err.set(Acad::eInvalidDxfCode, p.line + 1,
                           L"group " + std::to_wstring(p.code) +
                               L" needs a hexadecimal handle, not " + quoted(p.text()));
        case ValueKind::Binary:
            p.integer = 0;
            if (isHexText(trimmed(p.text()))) return Acad::eOk;
            return err.set(Acad::eInvalidDxfCode, p.line + 1,
                           L"group " + std::to_wstring(p.code) + L" needs hexadecimal bytes");
        case ValueKind::Unknown:
            break;
    }
    return err.set(Acad::eInvalidDxfCode, p.line, L"unknown group code " + std::to_wstring(p.code));
}

}  // namespace

Acad::ErrorStatus tokenize(std::string_view text, std::vector<Pair>& out, Error& err) {
    static const char kBinaryDxf[] = "AutoCAD Binary DXF";
    // The byte order mark has to go first, or it would become part of the first group code.
    if (text.size() >= 3 && std::memcmp(text.data(), "\xEF\xBB\xBF", 3) == 0) text.remove_prefix(3);
    // The two known signatures are tested before the scan for zero bytes so that the message can
    // name the format.
    if (text.substr(0, sizeof kBinaryDxf - 1) == kBinaryDxf)
        return err.set(Acad::eInvalidDwgVersion, 0, L"a binary DXF file: only DXF text is read");
    if (text.size() >= 6 && text.substr(0, 4) == "AC10" && text[4] >= '0' && text[4] <= '9')
        return err.set(Acad::eInvalidDwgVersion, 0,
                       L"a binary drawing file (" + decodeText(text.substr(0, 6)) +
                           L"): only DXF text is read");
    size_t feeds = 0;
    if (scanLines(text, feeds))
        return err.set(Acad::eInvalidDwgVersion, 0, L"a binary file, not DXF text");

    // A file cut short says so, whatever its last, broken value would say otherwise.
    {
        size_t e = text.size();
        while (e > 0 && (text[e - 1] == '\n' || text[e - 1] == '\r' || text[e - 1] == ' ')) --e;
        size_t b = text.rfind('\n', e ? e - 1 : 0);
        b = b == std::string_view::npos ? 0 : b + 1;
        // The length test must come first: for text of nothing but line ends, e is 0 while b can
        // be 1, and e - b would wrap around.
        if (e < 3 || trimmed(text.substr(b, e - b)) != "EOF") {
            int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) +
                        (!text.empty() && text.back() != '\n' ? 1 : 0);
            return err.set(Acad::eEndOfFile, lines, L"the file ends without \"0 EOF\": truncated");
        }
    }
    // Errors found above leave out as it was; later ones leave the pairs read so far in it.
    out.clear();
    // Two lines a pair: counted first, the vector never moves (a move of tens of megabytes).
    out.reserve(feeds / 2 + 1);
    const char* p = text.data();
    const char* end = p + text.size();
    int line = 1;
    const uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
    auto nextLine = [&](std::string_view& s) {
        if (p >= end) return false;
        // Lines are short: eight bytes at a time find their end sooner than a call of memchr.
        // The lowest flagged byte is exactly the first line feed (a borrow only runs upward).
        const char* nl = p;
        for (; end - nl >= 8; nl += 8) {
            uint64_t w;
            std::memcpy(&w, nl, 8);
            const uint64_t x = w ^ (kOnes * '\n');
            const uint64_t feeds = (x - kOnes) & ~x & kHigh;
            if (feeds) {
                // On a little-endian machine the lowest flag belongs to the earliest byte: a feed
                // in the third byte sets bit 23, and 23 >> 3 = 2.
                nl += __builtin_ctzll(feeds) >> 3;
                break;
            }
        }
        while (nl < end && *nl != '\n') ++nl;
        if (nl == end) nl = nullptr;
        const char* e = nl ? nl : end;
        s = std::string_view(p, (e > p && e[-1] == '\r') ? e - p - 1 : e - p);
        p = nl ? nl + 1 : end;
        return true;
    };
    bool sawEof = false;
    std::string_view codeText, value;
    while (nextLine(codeText)) {
        Pair pair;
        pair.line = line;
        int64_t code = 0;
        if (!parseCode(codeText, code) || code < 0 || code > 9999) {
            // A blank line at the very end is not a bad code; leaving the loop reports the missing
            // EOF instead.
            if (trimmed(codeText).empty() && p >= end) break;  // blank last line
            return err.set(Acad::eInvalidDxfCode, line,
                           L"group code " + quoted(codeText) + L" is not a number");
        }
        if (!nextLine(value))
            return err.set(
                Acad::eEndOfFile, line,
                L"the file ends after group code " + std::to_wstring(code) + L" without its value");
        line += 2;
        pair.code = static_cast<uint16_t>(code);
        pair.setText(value);
        if (checkValue(pair, valueKind(pair.code), err) != Acad::eOk) return err.status;
        // Comments are counted as lines but never reach the caller.
        if (pair.code == 999) continue;
        out.push_back(pair);
        // The EOF pair itself is stored, and whatever follows it is not read.
        if (pair.code == 0 && trimmed(value) == "EOF") {
            sawEof = true;
            break;
        }
    }
    // Reached when the last line reads EOF but is not the value of a group 0, which the earlier
    // check cannot tell.
    if (!sawEof)
        return err.set(Acad::eEndOfFile, line - 1, L"the file ends without \"0 EOF\": truncated");
    return Acad::eOk;
}

// Reads the degrees again from the text, because p.real is already rounded to double. Converting
// in long double and rounding once at the end loses less where that type is wider. "180" gives pi.
double angleOf(const Pair& p) {
    char buf[64];
    std::string_view t = trimmed(p.text());
    // strtold needs a terminated string, hence the copy; text of 64 characters or more falls back
    // to p.real.
    if (t.size() >= sizeof buf) return p.real * 3.14159265358979323846 / 180.0;
    std::memcpy(buf, t.data(), t.size());
    buf[t.size()] = 0;
    long double degrees = strtold(buf, nullptr);
    return static_cast<double>(degrees * kPiL / 180.0L);
}

Acad::ErrorStatus readFileBytes(const std::wstring& path, std::string& out, Error& err) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        DWORD e = GetLastError();
        bool missing = e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND;
        return err.set(missing ? Acad::eFileNotFound : Acad::eFileAccessErr, 0,
                       (missing ? L"no such file: " : L"cannot open: ") + path);
    }
    LARGE_INTEGER size;
    Acad::ErrorStatus es = Acad::eOk;
    // The limit of 2 GB less one byte also keeps line numbers within an int.
    if (!GetFileSizeEx(h, &size) || size.QuadPart > 0x7fffffff) {
        es = err.set(Acad::eFileAccessErr, 0, L"cannot read (size): " + path);
    } else {
        out.resize(static_cast<size_t>(size.QuadPart));
        size_t done = 0;
        while (done < out.size()) {
            DWORD got = 0;
            DWORD want = static_cast<DWORD>(std::min<size_t>(out.size() - done, 1u << 26));
            // Zero bytes read means the file ended before its reported size; without this test the
            // loop would not finish.
            if (!ReadFile(h, &out[done], want, &got, nullptr) || got == 0) {
                es = err.set(Acad::eFileAccessErr, 0, L"cannot read: " + path);
                break;
            }
            done += got;
        }
    }
    CloseHandle(h);
    return es;
}

std::wstring decodeText(std::string_view s) {
    // Most texts are plain ASCII without carets: taken over in one go up to the first byte
    // that is not.
    size_t i = 0, n = s.size();
    while (i < n && static_cast<unsigned char>(s[i]) < 0x80 && s[i] != '^') ++i;
    std::wstring w(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(i));
    if (i == n) return w;
    w.reserve(n);
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            char next = i + 1 < n ? s[i + 1] : 0;
            // "^J" becomes 'J' - '@' = 10, a line feed, and "^ " a plain caret. A caret before
            // anything else, or at the end, stays as it is.
            if (c == '^' && (next == ' ' || (next >= '@' && next <= '_'))) {
                w.push_back(next == ' ' ? L'^' : static_cast<wchar_t>(next - '@'));
                i += 2;
                continue;
            }
            w.push_back(c);
            ++i;
            continue;
        }
        int len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
        uint32_t cp = len == 4 ? (c & 0x07) : len == 3 ? (c & 0x0F) : (c & 0x1F);
        bool ok = len > 0 && i + len <= n;
        for (int k = 1; ok && k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            ok = (cc & 0xC0) == 0x80;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Refuses overlong forms and values past U+10FFFF: C0 8A would otherwise decode to a line
        // feed.
        if (ok &&
            (cp < 0x80 || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF))
            ok = false;
        // Only the first byte is taken as Windows-1252, then decoding resumes at the next one, so
        // a lone E9 becomes é and the text after it survives.
        if (!ok) {
            wchar_t ansi = 0;
            char b = static_cast<char>(c);
            MultiByteToWideChar(1252, 0, &b, 1, &ansi, 1);
            w.push_back(ansi ? ansi : L'?');
            ++i;
            continue;
        }
        // U+1F600 less 0x10000 is 0xF600, which splits into D83D and DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            w.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
            w.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            w.push_back(static_cast<wchar_t>(cp));
        }
        i += len;
    }
    return w;
}

// Grows the string to the worst case of three bytes a unit, encodes in place and cuts it back to
// the returned end. The position is kept as an index because resize may move the buffer.
void appendEncodedText(std::string& out, const wchar_t* t, size_t n) {
    const size_t at = out.size();
    out.resize(at + 3 * n);
    out.resize(static_cast<size_t>(encodeText(&out[at], t, n) - out.data()));
}

// The caller must provide 3 * n bytes. Returns the end of the output and writes no terminating
// zero.
char* encodeText(char* out, const wchar_t* t, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        uint32_t c = static_cast<uint16_t>(t[i]);
        if (c < 0x80) {
            // Control characters must be escaped: a raw line feed would split the value and shift
            // every pair after it. 10 + 64 gives 'J', so it is written as "^J", which decodeText
            // reverses.
            if (c < 0x20) {
                *out++ = '^';
                *out++ = static_cast<char>(c + 64);
            } else if (c == '^') {
                *out++ = '^';
                *out++ = ' ';
            } else {
                *out++ = static_cast<char>(c);
            }
            continue;
        }
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && t[i + 1] >= 0xDC00 && t[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<uint16_t>(t[i + 1]) - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;  // a lone surrogate has no UTF-8 form
        }
        // Two units of a surrogate pair become four bytes: within three a unit.
        if (c < 0x800) {
            *out++ = static_cast<char>(0xC0 | (c >> 6));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *out++ = static_cast<char>(0xE0 | (c >> 12));
            *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            *out++ = static_cast<char>(0xF0 | (c >> 18));
            *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace dxf
