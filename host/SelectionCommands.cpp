// Host commands of the editor's view and annotation scale: ZOOM by two corners (the view that
// picks and grip sizes are measured in) and ANNOSCALE, which sets the drawing's current scale.
#include "AcEdHost.h"
#include "HostExtensions.h"
#include "arx.h"

namespace {

// Registers two interactive commands that prompt on the host's command line and apply the answer
// to the view or to the working database. Both loop on an answer they cannot use and leave quietly
// on an empty answer or any status other than RTNORM. isWord drops one leading underscore before
// comparing, so _W and W select the same option.
bool isWord(const std::wstring& typed, const wchar_t* word) {
    std::wstring t = typed;
    if (!t.empty() && t[0] == L'_') t.erase(0, 1);
    return acedHostSameName(t, word);
}

void zoom() {
    for (;;) {
        std::wstring answer;
        if (acedHostReadInput(L"Specify corner of window, enter a scale factor (nX or nXP), or\n"
                              L"[All/Center/Dynamic/Extents/Previous/Scale/Window/Object] "
                              L"<real time>: ",
                              AcEdInputMode::kWord, answer) != RTNORM ||
            answer.empty())
            return;
        ads_point first;
        const ads_point origin = {0, 0, 0};
        if (isWord(answer, L"W") || isWord(answer, L"Window")) {
            // The window option asks for its first corner separately; otherwise the answer itself
            // is tried as that corner, measured from the origin.
            if (acedGetPoint(nullptr, L"Specify first corner: ", first) != RTNORM) return;
        } else if (!acedHostParsePoint(answer, origin, first)) {
            acedHostWrite(L"This host zooms by two corners only.\n");
            continue;
        }
        ads_point second;
        if (acedGetCorner(first, L"Specify opposite corner: ", second) != RTNORM) return;
        // Corners sharing an x or a y enclose no area: (0,0) and (0,5) have zero width. This ends
        // the command instead of asking again.
        if (first[0] == second[0] || first[1] == second[1]) {
            acedHostWrite(L"*Invalid* The corners make no window.\n");
            return;
        }
        acedHostSetView(AcGePoint3d(first[0], first[1], 0), AcGePoint3d(second[0], second[1], 0));
        return;
    }
}

void annoscale() {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbObjectContextManager* m = db ? db->objectContextManager() : nullptr;
    AcDbObjectContextCollection* c =
        m ? m->contextCollection(ACDB_ANNOTATIONSCALES_COLLECTION) : nullptr;
    if (c == nullptr) {
        acedHostWrite(L"There is no drawing with annotation scales.\n");
        return;
    }
    std::wstring current;
    acedHostSysVarText(L"CANNOSCALE", current);
    for (;;) {
        std::wstring answer;
        // The name is read once, before the loop, and stays right because the loop repeats only
        // while nothing was changed.
        const std::wstring prompt = L"Enter the annotation scale name <" + current + L">: ";
        if (acedHostReadInput(prompt.c_str(), AcEdInputMode::kLine, answer) != RTNORM ||
            answer.empty())
            return;
        AcDbObjectContext* scale = c->getContext(AcString(answer));
        if (scale == nullptr) {
            acedHostWrite(L"The drawing has no annotation scale \"" + answer + L"\".\n");
            continue;
        }
        const Acad::ErrorStatus es = c->setCurrentContext(scale);
        // getContext returned a copy owned here. Deleting it is fine even after success, since
        // setCurrentContext only reads its name.
        delete scale;
        if (es != Acad::eOk)
            acedHostWrite(std::wstring(L"The annotation scale cannot be made current: ") +
                          acadErrorStatusText(es) + L"\n");
        return;
    }
}

// Constructing this object hands over the lambda that ties both command names to their functions.
HostRegistration commands([] {
    registerHostCommand(L"ZOOM", zoom);
    registerHostCommand(L"ANNOSCALE", annoscale);
});

}  // namespace
