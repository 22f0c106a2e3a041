// A small XML 1.0 reader for the library folders' parameter lists: elements, their first run
// of text, entity and character references, CDATA, comments and processing instructions;
// UTF-8 and UTF-16 (by byte-order mark or by the first bytes), and the declared encodings
// ISO-8859-1, ISO-8859-2 and windows-1250. Attributes are checked but not kept.
#pragma once
#include <string>
#include <vector>

#include "StdAfx.h"

struct XmlElement {
    CString name;
    // The first run of character data that is not only white space, without white space at
    // its ends; empty when the element has none.
    CString text;
    std::vector<XmlElement> children;

    // The first child whose name equals the given one, case ignored; null when none does.
    const XmlElement* firstChild(const wchar_t* childName) const;
};

// Parses the bytes of a document into its document element; false with a message (naming the
// line) for input that is not a well-formed document, and root left as it was.
bool parseXmlDocument(const std::string& bytes, XmlElement* root, CString* error);
// The same for a file; false also when the file cannot be read.
bool readXmlFile(const CString& path, XmlElement* root, CString* error);
