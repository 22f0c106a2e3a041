// The XML writer: tags, escaped values, indentation and buffered UTF-8 output.
#include "XmlWriter.h"

#include <windows.h>

// Builds XML text in a UTF-8 memory buffer and hands it to a COM stream in large pieces. The write
// calls return E_UNEXPECTED until SetOutput has supplied a stream. They append markup to m_buffer,
// and spill passes it on once it reaches 65536 bytes or when a flush forces it. m_open and
// m_children grow and shrink together, one entry per open element, while m_startOpen marks a start
// tag whose '>' is still pending. The first failed stream write stays in m_error and is returned
// by later calls until SetOutput resets it.
HRESULT AfxCreateXmlWriter(CXmlWriter** writer) {
    if (!writer) return E_POINTER;
    *writer = new CXmlWriter();
    return S_OK;
}

CXmlWriter::~CXmlWriter() {
    if (m_stream) m_stream->Release();
}

// The last release flushes what is still buffered, but the result of that flush is lost. A caller
// that must know whether the output arrived calls Flush first.
ULONG CXmlWriter::Release() {
    ULONG n = --m_refs;
    if (n == 0) {
        Flush();
        delete this;
    }
    return n;
}

// Text buffered for the old stream is forced out before that stream is released, then the element
// state and the kept error start afresh. The indent, byte order mark and declaration settings
// survive the change. A null output just detaches the writer.
HRESULT CXmlWriter::SetOutput(IUnknown* output) {
    if (m_stream) {
        spill(true);
        m_stream->Release();
        m_stream = nullptr;
    }
    m_error = S_OK;
    m_open.clear();
    m_children.clear();
    m_startOpen = m_anything = false;
    if (!output) return S_OK;
    HRESULT hr = output->QueryInterface(IID_IStream, reinterpret_cast<void**>(&m_stream));
    if (FAILED(hr)) m_stream = nullptr;
    return hr;
}

HRESULT CXmlWriter::SetProperty(UINT property, LONG_PTR value) {
    switch (property) {
        case XmlWriterProperty_Indent:
            m_indent = value != 0;
            return S_OK;
        case XmlWriterProperty_ByteOrderMark:
            m_byteOrderMark = value != 0;
            return S_OK;
        case XmlWriterProperty_OmitXmlDeclaration:
            m_omitDeclaration = value != 0;
            return S_OK;
        default:
            // Unknown properties are accepted and ignored, so setting one does not stop the
            // caller.
            return S_OK;
    }
}

HRESULT CXmlWriter::check() {
    if (!m_stream) return E_UNEXPECTED;
    return m_error;
}

// The '>' is held back so that attributes can still be added and WriteEndElement can choose " />".
// Anything that writes content must call this first.
void CXmlWriter::closeStartTag() {
    if (!m_startOpen) return;
    m_buffer += '>';
    m_startOpen = false;
}

void CXmlWriter::newLine(size_t depth) {
    // Before any output there is no line to end, so a document without a declaration does not
    // begin with a blank line. Depth 2 gives CRLF and four spaces.
    if (!m_indent || !m_anything) return;
    m_buffer += "\r\n";
    m_buffer.append(2 * depth, ' ');
}

// Characters XML cannot hold (most controls, lone surrogates) become U+FFFD.
void CXmlWriter::append(const wchar_t* text, bool attribute) {
    if (!text) return;
    std::wstring out;
    for (const wchar_t* p = text; *p; ++p) {
        wchar_t c = *p;
        switch (c) {
            case L'&':
                out += L"&amp;";
                continue;
            case L'<':
                out += L"&lt;";
                continue;
            case L'>':
                out += L"&gt;";
                continue;
            default:
                break;
        }
        // A parser turns literal tabs and line breaks in an attribute value into spaces, so they
        // are written as character references there; in element text they stay as they are.
        if (attribute) {
            if (c == L'"') {
                out += L"&quot;";
                continue;
            }
            if (c == L'\t') {
                out += L"&#9;";
                continue;
            }
            if (c == L'\n') {
                out += L"&#10;";
                continue;
            }
            if (c == L'\r') {
                out += L"&#13;";
                continue;
            }
        }
        if (c < 0x20 && c != L'\t' && c != L'\n' && c != L'\r') c = 0xFFFD;
        if (c == 0xFFFE || c == 0xFFFF) c = 0xFFFD;
        if (c >= 0xD800 && c <= 0xDBFF) {
            // A valid pair is copied whole and p skips its second half: D83D DE00 stays, but D83D
            // before 'a' becomes U+FFFD and 'a'. Looking at p[1] is in bounds because at worst it
            // is the terminator.
            if (p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
                out += c;
                out += *++p;
                continue;
            }
            c = 0xFFFD;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        out += c;
    }
    if (out.empty()) return;
    // The first call only measures, as the byte count differs from the number of UTF-16 units: one
    // U+00E9 needs two bytes. The second writes straight into the enlarged buffer.
    int n = WideCharToMultiByte(CP_UTF8, 0, out.data(), static_cast<int>(out.size()), nullptr, 0,
                                nullptr, nullptr);
    size_t at = m_buffer.size();
    m_buffer.resize(at + n);
    WideCharToMultiByte(CP_UTF8, 0, out.data(), static_cast<int>(out.size()), &m_buffer[at], n,
                        nullptr, nullptr);
}

void CXmlWriter::appendName(const wchar_t* prefix, const wchar_t* localName) {
    if (prefix && *prefix) {
        append(prefix, false);
        m_buffer += ':';
    }
    append(localName, false);
}

// Without always, a buffer under 65536 bytes stays in memory. The buffer is cleared only after all
// of it has been written.
HRESULT CXmlWriter::spill(bool always) {
    if (!m_stream || FAILED(m_error)) return m_error;
    if (!always && m_buffer.size() < 65536) return S_OK;
    size_t done = 0;
    while (done < m_buffer.size()) {
        ULONG written = 0;
        HRESULT hr = m_stream->Write(m_buffer.data() + done,
                                     static_cast<ULONG>(m_buffer.size() - done), &written);
        // A stream may take less than offered, so the loop goes on from done: of 70000 bytes with
        // 40000 accepted, the next write starts at offset 40000. Success with zero bytes counts as
        // a full medium, otherwise the loop would never end.
        if (FAILED(hr) || written == 0) {
            m_error = FAILED(hr) ? hr : STG_E_MEDIUMFULL;
            return m_error;
        }
        done += written;
    }
    m_buffer.clear();
    return S_OK;
}

HRESULT CXmlWriter::WriteStartDocument(XmlStandalone standalone) {
    if (HRESULT hr = check(); FAILED(hr)) return hr;
    // The declaration must come before everything else. The byte order mark is written only here,
    // so a document begun directly with an element has none.
    if (m_anything) return E_UNEXPECTED;
    if (m_byteOrderMark) m_buffer += "\xEF\xBB\xBF";
    if (!m_omitDeclaration) {
        m_buffer += "<?xml version=\"1.0\" encoding=\"UTF-8\"";
        if (standalone == XmlStandalone_Yes) m_buffer += " standalone=\"yes\"";
        if (standalone == XmlStandalone_No) m_buffer += " standalone=\"no\"";
        m_buffer += "?>";
        m_anything = true;
    }
    return spill(false);
}

// The namespace URI is ignored and no xmlns attribute is made from it.
HRESULT CXmlWriter::WriteStartElement(LPCWSTR prefix, LPCWSTR localName, LPCWSTR) {
    if (HRESULT hr = check(); FAILED(hr)) return hr;
    if (!localName || !*localName) return E_INVALIDARG;
    closeStartTag();
    // Only a child element sets the parent's flag, text does not; so the end tag of a text-only
    // element stays on the text's line.
    if (!m_children.empty()) m_children.back() = true;
    newLine(m_open.size());
    m_buffer += '<';
    appendName(prefix, localName);
    // The qualified name is kept because the end tag must repeat it exactly.
    m_open.push_back((prefix && *prefix ? std::wstring(prefix) + L":" : std::wstring()) +
                     localName);
    m_children.push_back(false);
    m_startOpen = true;
    m_anything = true;
    return spill(false);
}

HRESULT CXmlWriter::WriteAttributeString(LPCWSTR prefix, LPCWSTR localName, LPCWSTR,
                                         LPCWSTR value) {
    if (HRESULT hr = check(); FAILED(hr)) return hr;
    if (!m_startOpen || !localName || !*localName) return E_UNEXPECTED;
    m_buffer += ' ';
    appendName(prefix, localName);
    m_buffer += "=\"";
    append(value, true);
    m_buffer += '"';
    return spill(false);
}

// A null and an empty value both give "<x></x>", because the element is closed with a full end
// tag.
HRESULT CXmlWriter::WriteElementString(LPCWSTR prefix, LPCWSTR localName, LPCWSTR namespaceUri,
                                       LPCWSTR value) {
    HRESULT hr = WriteStartElement(prefix, localName, namespaceUri);
    if (FAILED(hr)) return hr;
    if (value) {
        closeStartTag();
        append(value, false);
    }
    return WriteFullEndElement();
}

HRESULT CXmlWriter::WriteString(LPCWSTR text) {
    if (HRESULT hr = check(); FAILED(hr)) return hr;
    if (m_open.empty()) return E_UNEXPECTED;
    closeStartTag();
    append(text, false);
    return spill(false);
}

HRESULT CXmlWriter::WriteWhitespace(LPCWSTR whitespace) {
    if (HRESULT hr = check(); FAILED(hr)) return hr;
    if (!whitespace) return S_OK;
    // The whole text is checked before anything is written, so a rejected call leaves the output
    // and the pending start tag unchanged.
    for (const wchar_t* p = whitespace; *p; ++p)
        if (*p != L' ' && *p != L'\t' && *p != L'\n' && *p != L'\r') return E_INVALIDARG;
    closeStartTag();
    append(whitespace, false);
    return spill(false);
}

HRESULT CXmlWriter::WriteEndElement() {
    if (HRESULT hr = check(); FAILED(hr)) return hr;
    if (m_open.empty()) return E_UNEXPECTED;
    // A start tag still pending means the element has no content, so it needs neither a line break
    // nor a repeated name.
    if (m_startOpen) {
        m_buffer += " />";
        m_startOpen = false;
        m_open.pop_back();
        m_children.pop_back();
        return spill(false);
    }
    return WriteFullEndElement();
}

HRESULT CXmlWriter::WriteFullEndElement() {
    if (HRESULT hr = check(); FAILED(hr)) return hr;
    if (m_open.empty()) return E_UNEXPECTED;
    closeStartTag();
    // The depth is one less than the stack size because the element is still on it. This lines the
    // end tag up with its start tag: with indentation, a root holding one child closes at column
    // zero.
    if (m_children.back()) newLine(m_open.size() - 1);
    m_buffer += "</";
    append(m_open.back().c_str(), false);
    m_buffer += '>';
    m_open.pop_back();
    m_children.pop_back();
    return spill(false);
}

HRESULT CXmlWriter::WriteEndDocument() {
    if (HRESULT hr = check(); FAILED(hr)) return hr;
    while (!m_open.empty()) {
        HRESULT hr = WriteEndElement();
        if (FAILED(hr)) return hr;
    }
    return spill(false);
}

HRESULT CXmlWriter::Flush() {
    if (HRESULT hr = check(); FAILED(hr)) return hr;
    HRESULT hr = spill(true);
    if (FAILED(hr)) return hr;
    hr = m_stream->Commit(STGC_DEFAULT);
    // Streams that do not implement Commit have already received the bytes, so E_NOTIMPL counts as
    // success.
    return hr == E_NOTIMPL ? S_OK : hr;
}
