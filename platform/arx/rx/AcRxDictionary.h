// Named dictionaries of runtime objects and the system registry that holds the editor's
// services (the class dictionary, the command stack) under their documented keys.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "AcRxObject.h"

#define ACRX_CLASS_DICTIONARY L"ClassDictionary"
#define ACRX_COMMAND_DOCK L"ACAD_REGISTERED_COMMANDS"

class AcRxDictionary : public AcRxObject {
public:
    ACRX_DECLARE_MEMBERS(AcRxDictionary);
    AcRxDictionary() = default;

    AcRxObject* at(const ACHAR* key) const;
    // Puts the object under the key and returns the object that was there, or null.
    AcRxObject* atPut(const ACHAR* key, AcRxObject* pObject);
    // Takes the entry out and returns its object (not freed), or null for an unknown key.
    AcRxObject* remove(const ACHAR* key);
    bool has(const ACHAR* key) const { return at(key) != nullptr; }
    Adesk::UInt32 numEntries() const { return static_cast<Adesk::UInt32>(m_entries.size()); }
    // The dictionary holds its objects without owning them.
    bool deletesObjects() const { return false; }
    bool isCaseSensitive() const { return true; }
    // Keys in the order they were first put.
    std::vector<std::wstring> keys() const;

private:
    std::vector<std::pair<std::wstring, AcRxObject*>> m_entries;
};

// The process-wide registry of the editor's services.
AcRxDictionary* acrxSysRegistry();
#define acrxClassDictionary AcRxDictionary::cast(acrxSysRegistry()->at(ACRX_CLASS_DICTIONARY))
