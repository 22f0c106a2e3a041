// Reading "attributes.xml".
#include "AttributeList.h"

#include "XmlReader.h"

namespace {
// Turns a parameter file into rows for a block's list or into a map of defaults. Both go through
// readAttributeEntries, which records which child elements were present, so each can apply its own
// rule: a row needs a name and a value list, a map entry only a name. The cache keeps its maps by
// path, while rows are built from the file again on each call.
constexpr const wchar_t* kAttributeFile = L"attributes.xml";
}

bool readAttributeEntries(const CString& path, std::vector<AttributeEntry>* entries) {
    XmlElement root;
    if (!readXmlFile(path, &root, nullptr) || root.name.CompareNoCase(L"AttributeList") != 0)
        return false;
    // Gathered apart and moved over the caller's vector at the end: success replaces the old
    // contents, failure leaves them as they were.
    std::vector<AttributeEntry> found;
    for (const XmlElement& e : root.children) {
        if (e.name.CompareNoCase(L"Attribute") != 0) continue;
        AttributeEntry entry;
        if (const XmlElement* n = e.firstChild(L"Name")) {
            entry.hasName = true;
            entry.name = n->text;
        }
        if (const XmlElement* d = e.firstChild(L"DefaultValue")) {
            entry.hasDefault = true;
            entry.defaultValue = d->text;
        }
        if (const XmlElement* v = e.firstChild(L"ValueList")) {
            entry.hasValueList = true;
            entry.valueList = v->text;
        }
        found.push_back(entry);
    }
    *entries = std::move(found);
    return true;
}

std::vector<ParameterRow*> attributeRows(const CString& path, const TrfcBlock* block) {
    std::vector<ParameterRow*> rows;
    std::vector<AttributeEntry> entries;
    if (!readAttributeEntries(path, &entries)) return rows;
    for (const AttributeEntry& e : entries) {
        if (!e.hasName || !e.hasValueList) continue;
        // An empty stored text cannot be told from a missing one here, so both fall back to the
        // default; a null block does the same.
        CString value = block != nullptr ? CString(block->getUserParam(e.name)) : CString();
        if (value.IsEmpty() && e.hasDefault) value = e.defaultValue;
        rows.push_back(new ParameterRow(e.name, value, e.valueList, false));
    }
    return rows;
}

int appendAttributeRows(CListCtrlEd& list, const CString& path, const TrfcBlock* block) {
    int added = 0;
    for (ParameterRow* row : attributeRows(path, block))
        if (list.AddRow(row) >= 0) ++added;
    return added;
}

std::vector<CString> attributeFilePaths(const CString& libraryFolder,
                                        const CString& blockLibraryPath) {
    std::vector<CString> paths{libraryFolder + L"\\" + kAttributeFile};
    const int slash = blockLibraryPath.ReverseFind(L'\\');
    // With library C:\Lib, the block path Signs\Stop\A.dwg adds C:\Lib\Signs\Stop\attributes.xml,
    // while A.dwg alone adds nothing.
    if (slash > 0)
        paths.push_back(libraryFolder + L"\\" + blockLibraryPath.Left(slash) + L"\\" +
                        kAttributeFile);
    return paths;
}

const AttributeDefaults& AttributeListCache::readAttributeList(const CString& path) {
    auto found = m_maps.find(path);
    if (found != m_maps.end()) return found->second;
    // The map is entered before the file is read, so a failed read leaves an empty map that later
    // calls find. References handed out stay valid while other paths are added, as std::map does
    // not move its elements, but clear() ends them.
    AttributeDefaults& defaults = m_maps[path];
    ++m_filesRead;
    std::vector<AttributeEntry> entries;
    if (readAttributeEntries(path, &entries))
        for (const AttributeEntry& e : entries)
            if (e.hasName) defaults[e.name] = e.defaultValue;
    return defaults;
}
