// The XML writer into a memory stream: escaping, element forms, indentation and failed writes.
#include <gtest/gtest.h>
#include <shlwapi.h>
#include <windows.h>

#include <string>

#include "XmlWriter.h"

namespace {

// Checks the exact bytes and the error results of the XML writer. Most tests use a helper that
// ties a writer to a memory stream, and its text is read by flushing the writer and then copying
// the stream's bytes. The last test writes to a file stream opened for reading only, to see how a
// failure is reported.
std::string streamText(IStream* stream) {
    HGLOBAL memory = nullptr;
    GetHGlobalFromStream(stream, &memory);
    STATSTG stat = {};
    stream->Stat(&stat, STATFLAG_NONAME);
    const char* p = static_cast<const char*>(GlobalLock(memory));
    // The length comes from the stream, because the memory block behind it can be larger than what
    // was written. The bytes are copied before the unlock, as the pointer isn't valid afterwards.
    std::string out(p, static_cast<size_t>(stat.cbSize.QuadPart));
    GlobalUnlock(memory);
    return out;
}

// Owns one writer and its output stream for the length of a test.
struct Written {
    IStream* stream = nullptr;
    CXmlWriter* writer = nullptr;
    explicit Written(bool indent) {
        // TRUE makes the stream free its memory block on the final release, so text has to be
        // copied out before then.
        CreateStreamOnHGlobal(nullptr, TRUE, &stream);
        AfxCreateXmlWriter(&writer);
        writer->SetOutput(stream);
        writer->SetProperty(XmlWriterProperty_Indent, indent);
    }
    ~Written() {
        if (writer) writer->Release();
        stream->Release();
    }
    std::string text() {
        // The writer may still be holding output, so it is flushed before the stream is read.
        writer->Flush();
        return streamText(stream);
    }
};

TEST(MfcXmlWriter, EscapesEveryTextAndAttributeValue) {
    Written w(false);
    ASSERT_EQ(w.writer->WriteStartDocument(XmlStandalone_Omit), S_OK);
    w.writer->WriteStartElement(nullptr, L"Morvane", nullptr);
    w.writer->WriteStartElement(nullptr, L"Text", nullptr);
    w.writer->WriteAttributeString(nullptr, L"id", nullptr, L"1 & \"2\" <3> 'ő'");
    w.writer->WriteWhitespace(L"\n");
    w.writer->WriteElementString(nullptr, L"ERTEK", nullptr, L"a<b & c>d \"ű\"");
    w.writer->WriteElementString(nullptr, L"URES", nullptr, L"");
    // The character U+0001 isn't allowed in XML 1.0, and the writer puts U+FFFD in its place, seen
    // below as the bytes EF BF BD.
    w.writer->WriteString(L"x\x01y");
    w.writer->WriteFullEndElement();
    w.writer->WriteStartElement(nullptr, L"Empty", nullptr);
    w.writer->WriteEndElement();
    // Morvane is still open here, and ending the document closes it.
    ASSERT_EQ(w.writer->WriteEndDocument(), S_OK);
    // The output starts with the UTF-8 byte order mark. Double quotes become &quot; in the
    // attribute but stay as they are in element text, and single quotes are kept. URES gets a full
    // closing tag although it is empty, while WriteEndElement shortens Empty to one tag.
    EXPECT_EQ(w.text(),
              "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><Morvane><Text id=\"1 &amp; "
              "&quot;2&quot; &lt;3&gt; '\xC5\x91'\">\n<ERTEK>a&lt;b &amp; c&gt;d "
              "\"\xC5\xB1\"</ERTEK><URES></URES>x\xEF\xBF\xBDy</Text><Empty /></Morvane>");
}

TEST(MfcXmlWriter, IndentsNestedElements) {
    Written w(true);
    w.writer->WriteStartDocument(XmlStandalone_Omit);
    w.writer->WriteStartElement(nullptr, L"A", nullptr);
    w.writer->WriteElementString(nullptr, L"B", nullptr, L"1");
    w.writer->WriteEndDocument();
    // Each level is indented by two spaces with CRLF line ends, and an element that holds only
    // text stays on one line.
    EXPECT_EQ(
        w.text(),
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<A>\r\n  <B>1</B>\r\n</A>");
}

TEST(MfcXmlWriter, MisuseAndWithoutOutputFail) {
    CXmlWriter* writer = nullptr;
    AfxCreateXmlWriter(&writer);
    // No output has been set yet, so there is nowhere to write.
    EXPECT_TRUE(FAILED(writer->WriteStartElement(nullptr, L"A", nullptr)));
    writer->Release();
    Written w(false);
    // With an output set, these calls still fail: no element is open to take the attribute or to
    // be ended, and x is not whitespace.
    EXPECT_TRUE(FAILED(w.writer->WriteAttributeString(nullptr, L"a", nullptr, L"1")));
    EXPECT_TRUE(FAILED(w.writer->WriteEndElement()));
    EXPECT_TRUE(FAILED(w.writer->WriteWhitespace(L"x")));
}

TEST(MfcXmlWriter, AFailedWriteIsReportedAndStays) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring path = std::wstring(temp) + L"mv_xml_readonly.xml";
    // The file must exist before it can be opened for reading, so an empty one is made and closed
    // first.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    CloseHandle(h);
    IStream* stream = nullptr;
    ASSERT_EQ(SHCreateStreamOnFileW(path.c_str(), STGM_READ, &stream), S_OK);
    CXmlWriter* w = nullptr;
    AfxCreateXmlWriter(&w);
    w->SetOutput(stream);
    w->WriteStartDocument(XmlStandalone_Omit);
    w->WriteElementString(nullptr, L"A", nullptr, L"1");
    // The results of the writes above are not checked, as the failure may surface only when the
    // output reaches the stream. From then on further writes fail too.
    EXPECT_TRUE(FAILED(w->Flush()));
    EXPECT_TRUE(FAILED(w->WriteElementString(nullptr, L"B", nullptr, L"2")));
    w->Release();
    stream->Release();
    DeleteFileW(path.c_str());
}

}  // namespace
