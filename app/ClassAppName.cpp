// The application-name text of the custom classes.
#include "ClassAppName.h"

namespace {
constexpr const wchar_t* kAppName = L"KERBLINEARXAPP";
constexpr const wchar_t* kMakerName = L"Brantovia Ltd";
constexpr const wchar_t* kMakerWebAddress = L"https://morvane.brantovia.example";
}  // namespace

const wchar_t* customClassWebAddress() { return kMakerWebAddress; }

std::wstring customClassAppName(const wchar_t* description) {
    return std::wstring(kAppName) + L"|Product Desc:" + (description ? description : L"") +
           L"|Company:" + kMakerName + L"|WEB Address:" + kMakerWebAddress;
}
