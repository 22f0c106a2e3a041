// Script expressions that answer what a script cannot type: the steps of a dialog (by its
// template id), message boxes, file choosers, the folder browser, and pictures of dialogs. The host
// runs without a person at the screen, so a dialog, box or chooser without an answer is cancelled
// and said.
#include "AcEdHost.h"
#include "DialogDriver.h"
#include "HostExtensions.h"
#include "ed.h"

namespace {
// Turns script expressions into calls on DialogDriver, which holds whatever is queued; no state is
// kept here. Each handler checks its arguments first and queues nothing when they are wrong,
// returning false with a message in `error`. Most handlers only queue an answer, so a script gives
// it ahead of the dialog that is to use it, while dialog-modeless acts at once. The registration
// object at the end ties the expression names to the handlers and makes this transcript writer the
// driver's note sink.
void toTranscript(const CString& line) { acedHostWrite(L"; dialog: " + line.str() + L"\n"); }

bool dialogStep(const std::vector<std::wstring>& args, std::wstring&, std::wstring& error) {
    int templateId = 0;
    // The size test comes first, so args[0] is read only when it exists, and the range from
    // args.begin() + 1 below holds at least one word. With three arguments, the id is the first
    // and parseStep gets the other two.
    if (args.size() < 2 || !DialogDriver::parseButton(args[0], &templateId)) {
        error = L"dialog-step: a dialog template id and a step are needed";
        return false;
    }
    DialogStep step;
    if (!DialogDriver::parseStep(std::vector<std::wstring>(args.begin() + 1, args.end()), &step,
                                 &error)) {
        error = L"dialog-step: " + error;
        return false;
    }
    DialogDriver::queueStep(static_cast<UINT>(templateId), step);
    return true;
}

bool dialogPicture(const std::vector<std::wstring>& args, std::wstring&, std::wstring& error) {
    if (args.size() != 1 || args[0].empty()) {
        error = L"dialog-picture: a file path is needed";
        return false;
    }
    DialogDriver::queuePictureOfNextDialog(CString(args[0]));
    return true;
}

bool messageBoxAnswer(const std::vector<std::wstring>& args, std::wstring&, std::wstring& error) {
    int button = 0;
    if (args.size() != 1 || !DialogDriver::parseButton(args[0], &button)) {
        error = L"message-box-answer: one of OK, CANCEL, YES, NO, ABORT, RETRY, IGNORE";
        return false;
    }
    DialogDriver::queueMessageBoxAnswer(button);
    return true;
}

bool fileAnswer(const std::vector<std::wstring>& args, std::wstring&, std::wstring& error) {
    // An empty path is refused, not taken as a cancel; cancelling has its own expression,
    // file-cancel.
    if (args.size() != 1 || args[0].empty()) {
        error = L"file-answer: a file path is needed";
        return false;
    }
    DialogDriver::queueFileAnswer(CString(args[0]));
    return true;
}

bool folderAnswer(const std::vector<std::wstring>& args, std::wstring&, std::wstring& error) {
    if (args.size() != 1 || args[0].empty()) {
        error = L"folder-answer: a folder path is needed";
        return false;
    }
    DialogDriver::queueFolderAnswer(CString(args[0]));
    return true;
}

bool noArguments(const std::vector<std::wstring>& args, const wchar_t* name, std::wstring& error) {
    // `error` is written only on refusal, so callers can pass their own `error` straight through.
    if (args.empty()) return true;
    error = std::wstring(name) + L" takes no arguments";
    return false;
}

bool folderCancel(const std::vector<std::wstring>& args, std::wstring&, std::wstring& error) {
    if (!noArguments(args, L"folder-cancel", error)) return false;
    DialogDriver::queueFolderCancel();
    return true;
}

// Modeless dialogs (progress, reports) have no modal loop: their steps run when a script says.
bool dialogModeless(const std::vector<std::wstring>& args, std::wstring& result,
                    std::wstring& error) {
    if (!noArguments(args, L"dialog-modeless", error)) return false;
    // The driver's return value goes back to the script as decimal text; the other handlers leave
    // `result` alone.
    result = std::to_wstring(DialogDriver::runModelessSteps());
    return true;
}

bool fileCancel(const std::vector<std::wstring>& args, std::wstring&, std::wstring& error) {
    if (!noArguments(args, L"file-cancel", error)) return false;
    DialogDriver::queueFileCancel();
    return true;
}

// Constructed during static initialization, in no defined order relative to such objects in other
// source files, so code added to this lambda must not count on another file's registrations being
// there.
HostRegistration registration([] {
    DialogDriver::setNoteSink(&toTranscript);
    DialogDriver::setScripted(true);
    registerHostExpression(L"dialog-step", dialogStep);
    registerHostExpression(L"dialog-picture", dialogPicture);
    registerHostExpression(L"message-box-answer", messageBoxAnswer);
    registerHostExpression(L"file-answer", fileAnswer);
    registerHostExpression(L"file-cancel", fileCancel);
    registerHostExpression(L"folder-answer", folderAnswer);
    registerHostExpression(L"dialog-modeless", dialogModeless);
    registerHostExpression(L"folder-cancel", folderCancel);
});
}  // namespace
