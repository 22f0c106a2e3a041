// Focus and recorded help requests of the property host tests.
#include "PropertyHostTestSupport.h"

#include "CPropertyHostDlg.h"
#include "HostHelp.h"
#include "SettingsStore.h"

// Goes by the parent of the focused control, so only a direct child of the host or page counts.
// Without a focus in this thread GetFocus gives null, the parent is null too, and the answer is
// "elsewhere".
std::string focusPlace(HWND host, const CPropertyPageDlg* page) {
    const HWND parent = ::GetParent(::GetFocus());
    if (parent != nullptr && parent == host) return "host";
    if (page != nullptr && parent != nullptr && parent == page->GetSafeHwnd()) return "page";
    return "elsewhere";
}

// The folder in force is read in the initialiser list, before the body points the application at
// the scratch folder, so the destructor can put it back.
RecordedHelp::RecordedHelp() : m_folder(L"mv_help"), m_previousFolder(applicationFolder()) {
    CreateDirectoryW(m_folder.file(L"help").c_str(), nullptr);
    writeBytes(m_folder.file(L"help\\Morvane.chm"), "ITSF");
    setApplicationFolder(m_folder.path());
    m_bound = hostBindHelp(GetModuleHandleW(nullptr));
    hostClearHelpRequests();
}

RecordedHelp::~RecordedHelp() {
    hostClearHelpRequests();
    setApplicationFolder(m_previousFolder);
}

std::string RecordedHelp::topics() const {
    const std::wstring file = m_folder.file(L"help\\Morvane.chm::/");
    std::string joined;
    for (const HostHelpRequest& request : hostHelpRequests()) {
        std::wstring topic = request.target;
        // A target that starts with the help file's path is cut to the page name after "::/";
        // another target keeps its whole text.
        if (topic.compare(0, file.size(), file) == 0) topic = topic.substr(file.size());
        if (request.command != 0) topic += L" (not a topic display)";
        if (!joined.empty()) joined += " | ";
        // Characters outside ASCII become '?', which keeps the joined text plain bytes.
        for (wchar_t c : topic) joined += c < 128 ? static_cast<char>(c) : '?';
    }
    return joined;
}

std::vector<HWND> RecordedHelp::owners() const {
    std::vector<HWND> owners;
    for (const HostHelpRequest& request : hostHelpRequests()) owners.push_back(request.owner);
    return owners;
}
