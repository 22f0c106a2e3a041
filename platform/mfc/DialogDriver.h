// Drives dialogs as a person would, for tests and the host's scripts: scripted steps per
// dialog template run when the dialog's modal loop is idle; message boxes and file choosers
// take queued answers. Each step sends the messages that the person's input would cause.
#pragma once
#include <string>
#include <vector>

#include "CString.h"

class CDialog;

struct DialogStep {
    enum class Kind {
        Focus,
        SetText,
        Choose,
        ChooseIndex,
        DoubleClick,
        ClickCell,
        Check,
        Click,
        Key,
        Scroll,
        Hover,
        ClickAt,
        Ok,
        Cancel,
        Picture,
        Wait
    };
    Kind kind = Kind::Ok;
    int controlId = 0;
    CString text;
    int value = 0;
    int y = 0;  // with value as x: a point in the control's client area

    // Moves the focus to the control the way the dialog manager does (kill-focus included).
    static DialogStep focus(int id) { return {Kind::Focus, id, {}, 0}; }
    // Focuses an edit box (or editable combo box), selects its text and types the new text.
    static DialogStep setText(int id, const CString& text) { return {Kind::SetText, id, text, 0}; }
    // Picks the item with exactly this text: combo box, list box, list view, tree view (a
    // path of item texts joined by "\") or tab control (a click on the tab, which the host
    // may refuse in TCN_SELCHANGING).
    static DialogStep choose(int id, const CString& text) { return {Kind::Choose, id, text, 0}; }
    static DialogStep chooseIndex(int id, int index) { return {Kind::ChooseIndex, id, {}, index}; }
    // Chooses the item as above, then double-clicks it (list view, tree view, list box).
    static DialogStep doubleClick(int id, const CString& text) {
        return {Kind::DoubleClick, id, text, 0};
    }
    // Clicks the cell of a list view's item (found by its text) in the column, at its middle,
    // as the mouse would (the list's own click handling finds the cell from the point).
    static DialogStep clickCell(int id, const CString& itemText, int column) {
        return {Kind::ClickCell, id, itemText, column};
    }
    // Clicks a check box when its state differs from the wanted one.
    static DialogStep check(int id, bool on) { return {Kind::Check, id, {}, on ? 1 : 0}; }
    static DialogStep click(int id) { return {Kind::Click, id, {}, 0}; }
    // Presses a key (VK_RETURN, VK_ESCAPE, VK_TAB...) on the window that has the focus.
    static DialogStep key(int virtualKey) { return {Kind::Key, 0, {}, virtualKey}; }
    // One click on the down (right) arrow of the control's own scroll bar (SB_VERT or
    // SB_HORZ): the control gets the scroll messages that the bar sends it.
    static DialogStep scroll(int id, int bar = SB_VERT) { return {Kind::Scroll, id, {}, bar}; }
    // The mouse moves to the point of the control's client area.
    static DialogStep hover(int id, int x, int y) { return {Kind::Hover, id, {}, x, y}; }
    // The mouse moves to the point and clicks there.
    static DialogStep clickAt(int id, int x, int y) { return {Kind::ClickAt, id, {}, x, y}; }
    static DialogStep ok() { return {Kind::Ok, IDOK, {}, 0}; }
    static DialogStep cancel() { return {Kind::Cancel, IDCANCEL, {}, 0}; }
    // Saves a PNG picture of the dialog.
    static DialogStep picture(const CString& path) { return {Kind::Picture, 0, path, 0}; }
    // Does nothing for one turn: a modeless dialog's later steps wait for its next pump, so a
    // script presses Cancel of a progress dialog part way through the operation.
    static DialogStep wait() { return {Kind::Wait, 0, {}, 0}; }
};

namespace DialogDriver {
// While scripted, a dialog, message box or file chooser without an answer is cancelled and
// the log says so. Turning it on also starts answering message boxes on this thread.
void setScripted(bool on);
bool isScripted();
void queueStep(UINT templateId, const DialogStep& step);
void queueSteps(UINT templateId, const std::vector<DialogStep>& steps);
// IDOK, IDCANCEL, IDYES, IDNO, IDABORT, IDRETRY, IDIGNORE.
void queueMessageBoxAnswer(int buttonId);
void queueFileAnswer(const CString& path);
void queueFileCancel();
// The shell's folder browser (SHBrowseForFolder): the folder is selected and OK pressed; a
// folder that does not exist is not chosen (the browser is cancelled and the log says so).
void queueFolderAnswer(const CString& path);
void queueFolderCancel();
void queuePictureOfNextDialog(const CString& path);
// What happened, one line an event ("dialog 901 opened", "message box \"...\": 1" ...).
std::vector<CString> takeLog();
// Drops every queued step and answer and the log.
void reset();
// Runs the queued steps of the visible modeless dialogs of this thread (they have no modal
// loop of their own), pumping the messages after each step; the number of steps run.
int runModelessSteps();
// Where each log line is also written (standard error until set; null restores that).
void setNoteSink(void (*sink)(const CString& line));

// Script words: "focus ID", "text ID TEXT", "choose ID TEXT", "index ID N", "dblclick ID TEXT",
// "cell ID TEXT COLUMN", "check ID 0|1", "scroll ID V|H",
// "hover ID X Y", "clickat ID X Y",
// "click ID", "key ENTER|ESC|TAB|SPACE|UP|DOWN|...", "ok", "cancel", "picture PATH", "wait".
bool parseStep(const std::vector<std::wstring>& words, DialogStep* step, std::wstring* error);
// "OK", "CANCEL", "YES", "NO", "ABORT", "RETRY", "IGNORE" (case ignored) or a number.
bool parseButton(const std::wstring& word, int* buttonId);
}  // namespace DialogDriver

// Used by the layer itself.
void afxDriverDialogOpened(CDialog* dialog);
void afxDriverDialogClosed(CDialog* dialog);
// Runs one scripted step for the dialog; false when there was nothing to do.
bool afxDriverIdle(CDialog* dialog);
// When scripted: true with the answer (an empty path for Cancel).
bool afxDriverFileAnswer(bool open, CString* path);
void afxDriverNote(const CString& line);
void afxMarkLayerDialog(HWND hWnd, UINT templateId);
