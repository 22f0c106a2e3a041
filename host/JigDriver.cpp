// Script text of a person's drag input (cursor moves, typed points, grip clicks and drags), and
// running such text through the command loop.
#include <cwchar>

#include "AcEdHost.h"
#include "EditDriver.h"
#include "arx.h"

namespace {
// Builds command script lines from points, entity handles and grip indexes, then runs a script and
// returns its transcript. The builders only make text; nothing acts on the drawing until editRun
// passes it to the command loop.
std::wstring number(double v) {
    wchar_t buf[64];
    // Seventeen significant digits let a finite double survive the trip through text: 0.1 is
    // written as 0.10000000000000001.
    swprintf(buf, 64, L"%.17g", v);
    return buf;
}

std::wstring handleOf(AcDbObjectId id) {
    ACHAR hex[32] = L"0";
    id.handle().getIntoAsciiBuffer(hex, 32);
    return hex;
}
}  // namespace

std::wstring editPoint(const AcGePoint3d& p) {
    return number(p.x) + L"," + number(p.y) + L"," + number(p.z);
}

std::wstring editCursor(const AcGePoint3d& p) { return L"(cursor " + editPoint(p) + L")"; }

std::wstring editDrag(const std::vector<AcGePoint3d>& samples, const AcGePoint3d& final) {
    std::wstring s;
    for (const AcGePoint3d& p : samples) s += editCursor(p) + L"\n";
    return s + editPoint(final) + L"\n";
}

std::wstring editGripClick(AcDbObjectId id, int index) {
    return L"(grip-click \"" + handleOf(id) + L"\" " + std::to_wstring(index) + L")\n";
}

std::wstring editGripDrag(AcDbObjectId id, int index) {
    return L"(grip-drag \"" + handleOf(id) + L"\" " + std::to_wstring(index) + L")\n";
}

std::wstring editRun(const std::wstring& script) {
    // Cleared before the run so that the returned text holds nothing from earlier commands.
    acedHostClearTranscript();
    AcEdScriptInput input(script);
    acedHostRunCommandLoop(input);
    return acedHostTranscript();
}
