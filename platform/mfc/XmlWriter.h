// An XML writer with the calls of XmlLite's IXmlWriter that the module makes, writing UTF-8
// into a stream; unlike Wine's XmlLite it escapes every text and attribute value.
#pragma once
#include <objidl.h>
#include <xmllite.h>

#include <string>
#include <vector>

class CXmlWriter {
public:
    CXmlWriter() = default;
    CXmlWriter(const CXmlWriter&) = delete;
    CXmlWriter& operator=(const CXmlWriter&) = delete;

    HRESULT SetOutput(IUnknown* output);
    // XmlWriterProperty_Indent, XmlWriterProperty_ByteOrderMark,
    // XmlWriterProperty_OmitXmlDeclaration.
    HRESULT SetProperty(UINT property, LONG_PTR value);
    HRESULT WriteStartDocument(XmlStandalone standalone);
    HRESULT WriteStartElement(LPCWSTR prefix, LPCWSTR localName, LPCWSTR namespaceUri);
    HRESULT WriteAttributeString(LPCWSTR prefix, LPCWSTR localName, LPCWSTR namespaceUri,
                                 LPCWSTR value);
    HRESULT WriteElementString(LPCWSTR prefix, LPCWSTR localName, LPCWSTR namespaceUri,
                               LPCWSTR value);
    HRESULT WriteString(LPCWSTR text);
    HRESULT WriteWhitespace(LPCWSTR whitespace);
    HRESULT WriteEndElement();      // an empty element becomes "<x />"
    HRESULT WriteFullEndElement();  // always "</x>"
    HRESULT WriteEndDocument();     // closes every open element
    HRESULT Flush();
    ULONG AddRef() { return ++m_refs; }
    ULONG Release();

private:
    ~CXmlWriter();
    HRESULT check();
    void closeStartTag();
    void newLine(size_t depth);
    void append(const wchar_t* text, bool attribute);
    void appendRaw(const char* text) { m_buffer += text; }
    void appendName(const wchar_t* prefix, const wchar_t* localName);
    HRESULT spill(bool always);

    ULONG m_refs = 1;
    IStream* m_stream = nullptr;
    HRESULT m_error = S_OK;
    bool m_indent = false;
    bool m_byteOrderMark = true;
    bool m_omitDeclaration = false;
    bool m_startOpen = false;  // "<x" written, attributes may follow
    bool m_anything = false;
    std::vector<std::wstring> m_open;
    std::vector<bool> m_children;
    std::string m_buffer;
};

// Makes a writer with one reference, as CreateXmlWriter does.
HRESULT AfxCreateXmlWriter(CXmlWriter** writer);
