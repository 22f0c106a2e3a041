// The XML reader: bytes decoded to UTF-16 first, then one recursive pass over the text.
#include "XmlReader.h"

#include <cwctype>

namespace {

// Turns the bytes of an XML document into a tree of XmlElement. parseXmlDocument has the whole
// input decoded to wide text, then a Parser walks that text with one position that its methods
// move forward. A parsing method that fails returns false through fail, which keeps the first
// message, and its callers just hand the false upwards. The tree grows in a local element and is
// moved to the caller's root at the very end, so a failed parse leaves root alone. readXmlFile
// only puts the reading of the bytes in front.
bool isSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

// Any unit above 0x7F passes, so accented letters and the halves of a surrogate pair are accepted
// in names without a table.
bool isNameStart(wchar_t c) { return std::iswalpha(c) || c == L'_' || c == L':' || c > 0x7F; }

bool isNameChar(wchar_t c) { return isNameStart(c) || std::iswdigit(c) || c == L'-' || c == L'.'; }

// Converts in two calls, the first without a buffer to learn the length. For UTF-8 the flag makes
// malformed bytes fail instead of turning into replacement characters.
bool decode(const std::string& bytes, UINT codePage, size_t skip, std::wstring* out) {
    // MultiByteToWideChar reports an error for a length of zero, so input with nothing behind the
    // skipped mark is answered here as empty text.
    if (bytes.size() == skip) return out->clear(), true;
    const char* data = bytes.data() + skip;
    const int size = static_cast<int>(bytes.size() - skip);
    const DWORD flags = codePage == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0;
    const int n = MultiByteToWideChar(codePage, flags, data, size, nullptr, 0);
    if (n <= 0) return false;
    out->assign(static_cast<size_t>(n), L'\0');
    return MultiByteToWideChar(codePage, flags, data, size, &(*out)[0], n) == n;
}

// Joins the bytes in pairs: 3C 00 in little-endian order has a = 0x3C and b = 0 and gives '<'. The
// bound i + 1 keeps the second byte of a pair inside the input, so an odd last byte is left out.
std::wstring fromUtf16(const std::string& bytes, size_t skip, bool bigEndian) {
    std::wstring s;
    for (size_t i = skip; i + 1 < bytes.size(); i += 2) {
        const unsigned char a = static_cast<unsigned char>(bytes[i]);
        const unsigned char b = static_cast<unsigned char>(bytes[i + 1]);
        s += static_cast<wchar_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    }
    return s;
}

// The encoding named in an XML declaration at the start of the (ASCII-compatible) bytes.
std::string declaredEncoding(const std::string& bytes) {
    // The declaration counts only at the very first byte. An empty result, here and below, makes
    // decodeDocument take the bytes as UTF-8.
    if (bytes.compare(0, 5, "<?xml") != 0) return std::string();
    const size_t end = bytes.find("?>");
    const size_t at = bytes.find("encoding", 0);
    // The word must stand before the first "?>"; an "encoding" found later belongs to the body of
    // the document.
    if (end == std::string::npos || at == std::string::npos || at > end) return std::string();
    size_t q = bytes.find_first_of("\"'", at);
    if (q == std::string::npos || q > end) return std::string();
    const size_t close = bytes.find(bytes[q], q + 1);
    if (close == std::string::npos || close > end) return std::string();
    std::string name = bytes.substr(q + 1, close - q - 1);
    // Upper case lets the caller compare without regard to case: "utf-8" and "Utf-8" both become
    // "UTF-8".
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

// The order of the tests matters. Byte-order marks come first, then a zero byte next to '<', which
// shows UTF-16 without a mark. Only then is the declaration searched, since it can be read byte by
// byte only in an ASCII-compatible encoding.
bool decodeDocument(const std::string& bytes, std::wstring* text, CString* error) {
    // The length is passed separately because two of the prefixes contain a zero byte, where a
    // comparison of C strings would stop.
    auto starts = [&](const char* prefix, size_t n) { return bytes.compare(0, n, prefix, n) == 0; };
    if (starts("\xEF\xBB\xBF", 3)) {
        if (decode(bytes, CP_UTF8, 3, text)) return true;
        *error = L"the text is not valid UTF-8";
        return false;
    }
    if (starts("\xFF\xFE", 2)) return *text = fromUtf16(bytes, 2, false), true;
    if (starts("\xFE\xFF", 2)) return *text = fromUtf16(bytes, 2, true), true;
    if (starts("<\0", 2)) return *text = fromUtf16(bytes, 0, false), true;
    if (starts("\0<", 2)) return *text = fromUtf16(bytes, 0, true), true;
    const std::string encoding = declaredEncoding(bytes);
    UINT codePage = CP_UTF8;
    if (encoding == "ISO-8859-1" || encoding == "LATIN1")
        codePage = 28591;
    else if (encoding == "ISO-8859-2")
        codePage = 28592;
    else if (encoding == "WINDOWS-1250")
        codePage = 1250;
    else if (!encoding.empty() && encoding != "UTF-8" && encoding != "US-ASCII") {
        *error = CString(L"unsupported encoding ") + CString(encoding.c_str());
        return false;
    }
    if (decode(bytes, codePage, 0, text)) return true;
    *error = L"the text is not valid UTF-8";
    return false;
}

// Holds the text by reference, so the string must outlive the parser. comment, doctype and element
// are entered with m_pos on their '<' and, on success, leave it just behind their last character.
class Parser {
public:
    explicit Parser(const std::wstring& text) : m_s(text) {}

    bool document(XmlElement* root, CString* error) {
        bool haveRoot = false;
        while (true) {
            skipSpace();
            if (atEnd()) break;
            // The longer openings are tested before the bare "<", which would match them too and
            // send a comment or a processing instruction to element.
            if (lookingAt(L"<?")) {
                if (!skipPast(L"?>", L"processing instruction")) break;
            } else if (lookingAt(L"<!--")) {
                if (!comment()) break;
            } else if (lookingAt(L"<!DOCTYPE")) {
                if (haveRoot) {
                    fail(L"a document type after the document element");
                    break;
                }
                if (!doctype()) break;
            } else if (lookingAt(L"<")) {
                if (haveRoot) {
                    fail(L"a second document element");
                    break;
                }
                if (!element(root, 0)) break;
                haveRoot = true;
            } else {
                fail(L"text outside the document element");
                break;
            }
        }
        // A break after a failure also arrives here, with its message already set; only input that
        // ended normally without an element gets this one.
        if (m_error.IsEmpty() && !haveRoot) fail(L"no document element");
        if (!m_error.IsEmpty()) {
            *error = m_error;
            return false;
        }
        return true;
    }

private:
    bool atEnd() const { return m_pos >= m_s.size(); }
    // compare shortens the range at the end of the text, so a remainder that is too short just
    // does not match. It throws when m_pos is beyond the size, so m_pos may reach the end but not
    // pass it.
    bool lookingAt(const wchar_t* s) const { return m_s.compare(m_pos, wcslen(s), s) == 0; }
    void skipSpace() {
        while (!atEnd() && isSpace(m_s[m_pos])) ++m_pos;
    }
    bool fail(const CString& what) {
        if (m_error.IsEmpty()) {
            int line = 1;
            for (size_t i = 0; i < m_pos && i < m_s.size(); ++i)
                if (m_s[i] == L'\n') ++line;
            m_error.Format(L"line %d: %s", line, what.GetString());
        }
        return false;
    }
    bool skipPast(const wchar_t* end, const wchar_t* what) {
        const size_t at = m_s.find(end, m_pos);
        if (at == std::wstring::npos) return fail(CString(L"unterminated ") + what);
        m_pos = at + wcslen(end);
        return true;
    }
    bool comment() {
        m_pos += 4;
        // Looks for "--" rather than "-->", so "<!-- a -- b -->" is refused at its inner dashes.
        // The search starts behind the opening, whose own dashes therefore cannot close the
        // comment.
        const size_t at = m_s.find(L"--", m_pos);
        if (at == std::wstring::npos) return fail(L"unterminated comment");
        if (m_s.compare(at, 3, L"-->") != 0) return fail(L"\"--\" inside a comment");
        m_pos = at + 3;
        return true;
    }
    // Skips the declaration without interpreting it. A '>' ends it only outside square brackets,
    // so "<!DOCTYPE a [<!ELEMENT a ANY>]>" ends at the last '>'. Entities declared inside stay
    // unknown to reference.
    bool doctype() {
        int depth = 0;
        for (m_pos += 9; !atEnd(); ++m_pos) {
            if (m_s[m_pos] == L'[') ++depth;
            if (m_s[m_pos] == L']') --depth;
            if (m_s[m_pos] == L'>' && depth <= 0) {
                ++m_pos;
                return true;
            }
        }
        return fail(L"unterminated document type");
    }
    bool name(CString* out) {
        if (atEnd() || !isNameStart(m_s[m_pos])) return fail(L"a name was expected");
        const size_t start = m_pos;
        while (!atEnd() && isNameChar(m_s[m_pos])) ++m_pos;
        *out = CString(m_s.substr(start, m_pos - start).c_str());
        return true;
    }
    // A reference after '&': appended to out.
    bool reference(std::wstring* out) {
        const size_t end = m_s.find(L';', m_pos);
        // The distance limit reports a stray '&' at once instead of pairing it with a far-off
        // semicolon. The longest plain hexadecimal form, "&#x10FFFF;", has a distance of 9.
        if (end == std::wstring::npos || end - m_pos > 12) return fail(L"a bad reference");
        const std::wstring ref = m_s.substr(m_pos + 1, end - m_pos - 1);
        m_pos = end + 1;
        static const struct {
            const wchar_t* name;
            wchar_t c;
        } named[] = {
            {L"lt", L'<'}, {L"gt", L'>'}, {L"amp", L'&'}, {L"quot", L'"'}, {L"apos", L'\''}};
        for (const auto& n : named)
            if (ref == n.name) return out->push_back(n.c), true;
        if (ref.size() > 1 && ref[0] == L'#') {
            const bool hex = ref[1] == L'x';
            wchar_t* stop = nullptr;
            const std::wstring digits = ref.substr(hex ? 2 : 1);
            const unsigned long code = std::wcstoul(digits.c_str(), &stop, hex ? 16 : 10);
            // "&#x;" fails for its empty digits and "&#12a;" because conversion stops at the 'a'.
            // A number too large for unsigned long comes back as its maximum, which the upper
            // bound refuses.
            if (!digits.empty() && *stop == 0 && code > 0 && code <= 0x10FFFF) {
                // Beyond 0xFFFF a character needs two UTF-16 units: 0x1F600 has the offset 0xF600,
                // whose upper ten bits give 0xD83D and lower ten bits 0xDE00.
                if (code >= 0x10000) {
                    out->push_back(static_cast<wchar_t>(0xD800 + ((code - 0x10000) >> 10)));
                    out->push_back(static_cast<wchar_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
                } else {
                    out->push_back(static_cast<wchar_t>(code));
                }
                return true;
            }
        }
        return fail(CString(L"unknown reference &") + ref.c_str() + L";");
    }
    // Leaves m_pos on the '>' or "/>" that ends the tag, because element must still tell an open
    // tag from an empty one.
    bool attributes() {
        while (true) {
            skipSpace();
            if (atEnd()) return fail(L"unterminated tag");
            if (m_s[m_pos] == L'>' || lookingAt(L"/>")) return true;
            CString attr;
            if (!name(&attr)) return false;
            skipSpace();
            if (atEnd() || m_s[m_pos] != L'=') return fail(L"\"=\" was expected");
            ++m_pos;
            skipSpace();
            if (atEnd() || (m_s[m_pos] != L'"' && m_s[m_pos] != L'\''))
                return fail(L"a quoted value was expected");
            const wchar_t quote = m_s[m_pos++];
            while (!atEnd() && m_s[m_pos] != quote) {
                if (m_s[m_pos] == L'<') return fail(L"\"<\" in an attribute value");
                if (m_s[m_pos] == L'&') {
                    // The reference is decoded only so that a bad one fails the parse. It moves
                    // m_pos itself, hence no step in this branch.
                    std::wstring ignored;
                    if (!reference(&ignored)) return false;
                } else {
                    ++m_pos;
                }
            }
            if (atEnd()) return fail(L"unterminated attribute value");
            ++m_pos;
        }
    }
    // Keeps the first run of character data that is not only white space.
    static void takeRun(std::wstring& run, XmlElement* e, bool* haveText) {
        if (!*haveText) {
            size_t a = 0, b = run.size();
            while (a < b && isSpace(run[a])) ++a;
            while (b > a && isSpace(run[b - 1])) --b;
            if (b > a) {
                e->text = CString(run.substr(a, b - a).c_str());
                *haveText = true;
            }
        }
        // Cleared even when nothing was kept, so runs on either side of a child are not joined:
        // "<a> x <b/> y </a>" gets the text "x".
        run.clear();
    }
    bool element(XmlElement* e, int depth) {
        // Bounds the call stack, since each nested element is one more recursive call. The
        // document element has depth 0, so 257 levels pass and the next one fails.
        if (depth > 256) return fail(L"elements nested too deeply");
        ++m_pos;
        if (!name(&e->name) || !attributes()) return false;
        if (lookingAt(L"/>")) {
            m_pos += 2;
            return true;
        }
        ++m_pos;
        std::wstring run;
        bool haveText = false;
        while (true) {
            if (atEnd()) return fail(L"element <" + e->name + L"> is not closed");
            const wchar_t c = m_s[m_pos];
            if (c == L'&') {
                if (!reference(&run)) return false;
            } else if (lookingAt(L"<![CDATA[")) {
                // The content joins the current run as it stands, with no references replaced and
                // without a takeRun: "a<![CDATA[&lt;]]>b" gives the text "a&lt;b".
                const size_t end = m_s.find(L"]]>", m_pos);
                if (end == std::wstring::npos) return fail(L"unterminated CDATA section");
                run += m_s.substr(m_pos + 9, end - m_pos - 9);
                m_pos = end + 3;
            } else if (lookingAt(L"</")) {
                takeRun(run, e, &haveText);
                m_pos += 2;
                CString closing;
                if (!name(&closing)) return false;
                // Closing names must match in case too, unlike the lookup in firstChild.
                if (closing != e->name)
                    return fail(L"</" + closing + L"> closes <" + e->name + L">");
                skipSpace();
                if (atEnd() || m_s[m_pos] != L'>') return fail(L"\">\" was expected");
                ++m_pos;
                return true;
            } else if (lookingAt(L"<!--")) {
                takeRun(run, e, &haveText);
                if (!comment()) return false;
            } else if (lookingAt(L"<?")) {
                takeRun(run, e, &haveText);
                if (!skipPast(L"?>", L"processing instruction")) return false;
            } else if (c == L'<') {
                takeRun(run, e, &haveText);
                e->children.emplace_back();
                // The reference to the new child stays valid during the call, because this
                // element's vector grows again only after the call has returned.
                if (!element(&e->children.back(), depth + 1)) return false;
            } else {
                run += c;
                ++m_pos;
            }
        }
    }

    const std::wstring& m_s;
    size_t m_pos = 0;
    CString m_error;
};

}  // namespace

// The result points into children, so it must not be used after that vector changes or the element
// is gone.
const XmlElement* XmlElement::firstChild(const wchar_t* childName) const {
    for (const XmlElement& c : children)
        if (c.name.CompareNoCase(childName) == 0) return &c;
    return nullptr;
}

bool parseXmlDocument(const std::string& bytes, XmlElement* root, CString* error) {
    std::wstring text;
    CString why;
    if (!decodeDocument(bytes, &text, &why)) {
        if (error != nullptr) *error = why;
        return false;
    }
    XmlElement parsed;
    if (!Parser(text).document(&parsed, &why)) {
        if (error != nullptr) *error = why;
        return false;
    }
    *root = std::move(parsed);
    return true;
}

bool readXmlFile(const CString& path, XmlElement* root, CString* error) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        if (error != nullptr) *error = L"the file cannot be opened";
        return false;
    }
    std::string bytes;
    LARGE_INTEGER size{};
    // Files of 64 << 20 = 67,108,864 bytes or more are refused, which keeps the length within the
    // DWORD of ReadFile and the int used in decode.
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart < (64 << 20);
    if (ok) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD read = 0;
        // An empty file skips the read and fails later in the parser, for lack of a document
        // element. A read that returns fewer bytes than asked counts as a failure.
        ok = bytes.empty() ||
             (ReadFile(file, &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr) &&
              read == bytes.size());
    }
    CloseHandle(file);
    if (!ok) {
        if (error != nullptr) *error = L"the file cannot be read";
        return false;
    }
    return parseXmlDocument(bytes, root, error);
}
