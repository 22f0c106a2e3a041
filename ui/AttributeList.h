// The parameter lists of library folders ("attributes.xml"): the rows that the property pages
// show for a block, and the name-to-default maps that the data exchange reads through a cache.
#pragma once
#include <map>
#include <vector>

#include "CListCtrlEd.h"
#include "StdAfx.h"
#include "TrfcBlock.h"

typedef std::map<CString, CString, TrfcWcsLess> AttributeDefaults;

// One Attribute element: the texts of its first Name, DefaultValue and ValueList children.
struct AttributeEntry {
    CString name;
    bool hasName = false;
    CString defaultValue;
    bool hasDefault = false;
    CString valueList;
    bool hasValueList = false;
};

// The Attribute elements of the file in document order; false (and nothing) for a file that
// is missing, cannot be read or parsed, or whose document element is not AttributeList.
bool readAttributeEntries(const CString& path, std::vector<AttributeEntry>* entries);

// The drop-down rows of one file for a block, in document order: entries with a Name and a
// ValueList; the block's stored user parameter as the value, its default when that is empty.
// The caller owns the rows (CListCtrlEd::AddRow takes them).
std::vector<ParameterRow*> attributeRows(const CString& path, const TrfcBlock* block);
// Adds those rows at the end of the list; the number added.
int appendAttributeRows(CListCtrlEd& list, const CString& path, const TrfcBlock* block);

// The files a page reads for a block of a library: "attributes.xml" of the library folder,
// then of the block's folder under it (the part of its library path before the last
// backslash); only the first when the block lies in the library folder itself.
std::vector<CString> attributeFilePaths(const CString& libraryFolder,
                                        const CString& blockLibraryPath);

// The exchange's reader: each path (compared exactly) is read once until the cache is emptied,
// a missing file included.
class AttributeListCache {
public:
    // The name-to-default map of the file: entries with a Name, the empty text for a missing
    // DefaultValue, a name listed again keeping its last default.
    const AttributeDefaults& readAttributeList(const CString& path);
    void clear() { m_maps.clear(); }
    // Files parsed since the cache was made (tests).
    int filesRead() const { return m_filesRead; }

private:
    std::map<CString, AttributeDefaults, TrfcWcsLess> m_maps;
    int m_filesRead = 0;
};
