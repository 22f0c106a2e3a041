// The editor's application messages, the application return codes and the API version that a
// module reports, with the numbers the SDK documents.
#pragma once

namespace AcRx {
enum AppMsgCode {
    kNullMsg = -1,
    kInitAppMsg = 0,
    kUnloadAppMsg = 1,
    kLoadDwgMsg = 2,
    kUnloadDwgMsg = 3,
    kInvkSubrMsg = 4,
    kCfgMsg = 5,
    kEndMsg = 6,
    kQuitMsg = 7,
    kSaveMsg = 8,
    kDependencyMsg = 9,
    kNoDependencyMsg = 10,
    kOleUnloadAppMsg = 11,
    kPreQuitMsg = 12,
    kInitDialogMsg = 13,
    kEndDialogMsg = 14,
    kSuspendMsg = 15,
    kInitTabGroupMsg = 16,
    kEndTabGroupMsg = 17
};

enum AppRetCode { kRetOK = 0, kRetError = 3 };
}  // namespace AcRx

// The version of this layer's interface; the host refuses a module that reports another.
#define ACRX_API_VERSION 1

typedef AcRx::AppRetCode (*AcRxEntryPointFn)(AcRx::AppMsgCode msg, void* pkt);
typedef int (*AcRxGetApiVersionFn)();
