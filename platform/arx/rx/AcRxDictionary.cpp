// Dictionaries of runtime objects and the system registry.
#include "AcRxDictionary.h"

#include "AcRxClass.h"

// Keeps named object pointers in a vector of pairs and searches it from the front by exact
// comparison, so a lookup slows as entries are added. Lookup, insertion and removal all answer a
// null key with null and change nothing.
ACRX_NO_CONS_DEFINE_MEMBERS(AcRxDictionary, AcRxObject)

AcRxObject* AcRxDictionary::at(const ACHAR* key) const {
    if (key == nullptr) return nullptr;
    for (const auto& e : m_entries)
        if (e.first == key) return e.second;
    // An entry that holds a null object gives this same result, so has() denies it while
    // numEntries() counts it.
    return nullptr;
}

AcRxObject* AcRxDictionary::atPut(const ACHAR* key, AcRxObject* pObject) {
    if (key == nullptr) return nullptr;
    // A known key is replaced in place and so keeps its position in keys().
    for (auto& e : m_entries)
        if (e.first == key) {
            AcRxObject* old = e.second;
            e.second = pObject;
            return old;
        }
    m_entries.emplace_back(key, pObject);
    return nullptr;
}

AcRxObject* AcRxDictionary::remove(const ACHAR* key) {
    if (key == nullptr) return nullptr;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        if (it->first == key) {
            AcRxObject* old = it->second;
            m_entries.erase(it);
            return old;
        }
    return nullptr;
}

std::vector<std::wstring> AcRxDictionary::keys() const {
    std::vector<std::wstring> out;
    for (const auto& e : m_entries) out.push_back(e.first);
    return out;
}

AcRxDictionary* acrxSysRegistry() {
    // Built on first use and never freed: modules may ask for it from static destructors.
    static AcRxDictionary* registry = new AcRxDictionary;
    return registry;
}
