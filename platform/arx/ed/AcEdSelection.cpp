// Selection sets, picks and the pick-first set over the working drawing's spaces, and the
// script expressions that make them (handent, ssget, sssetfirst).
#include "AcEdSelection.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <map>

#include "AcDbBlockTable.h"
#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcDbExtents.h"
#include "AcEdCommandLine.h"
#include "AcEdCommandStack.h"
#include "AcEdHost.h"
#include "AcEdInput.h"
#include "AcEdSysVar.h"
#include "AcRxClass.h"
#include "acedads.h"

namespace {

// Goes through a local ads_name so that `out` is written only when the id has a name.
int nameOf(AcDbObjectId id, Adesk::LongPtr* out) {
    ads_name n;
    if (acdbGetAdsName(n, id) != Acad::eOk) return RTERROR;
    out[0] = n[0];
    out[1] = n[1];
    return RTNORM;
}

// Second half of every set name given out here; findSet refuses a name that carries another value
// there.
constexpr Adesk::LongPtr kSetTag = 0x5353;

// State shared by the selection calls. Keys come from `next`, which starts at 1 and only grows, so
// the name of a freed set is not given to a later one. `previous` is a copy of its own and
// outlives the set it was taken from.
struct Sets {
    std::map<Adesk::LongPtr, std::vector<AcDbObjectId>> sets;
    Adesk::LongPtr next = 1;
    std::vector<AcDbObjectId> previous;
    AcEdHostView view;
};

// Built on first use and never destroyed, so it can be used during static construction and at
// exit, whatever the order of the files.
Sets& sets() {
    static Sets* s = new Sets;
    return *s;
}

// Null for a null, foreign or freed name. The pointer stays good while other sets are added or
// freed, because map entries do not move, but ends with acedSSFree of this set.
std::vector<AcDbObjectId>* findSet(const ads_name ss) {
    if (ss == nullptr || ss[1] != kSetTag) return nullptr;
    auto it = sets().sets.find(ss[0]);
    return it == sets().sets.end() ? nullptr : &it->second;
}

void nameSet(std::vector<AcDbObjectId> ids, ads_name ss) {
    const Adesk::LongPtr key = sets().next++;
    // The copy has to come before the move on the next line, which empties ids. Sets made by
    // acedSSAdd and acedSSGetFirst do not pass through here and so leave `previous` alone.
    sets().previous = ids;
    sets().sets[key] = std::move(ids);
    ss[0] = key;
    ss[1] = kSetTag;
}

AcDbDatabase* working() { return acdbHostApplicationServices()->workingDatabase(); }

// An id made from outside input (an entity name, a pick-first key) is looked at only when the
// working drawing holds it: anything else may point anywhere.
bool known(AcDbObjectId id) {
    AcDbDatabase* db = working();
    if (db == nullptr || id.isNull()) return false;
    // Lists the whole drawing for one id, so a loop over many ids costs their number times the
    // size of the drawing.
    std::vector<AcDbObjectId> all;
    db->getObjectIds(all);
    return std::find(all.begin(), all.end(), id) != all.end();
}

// known has to come first: the two later tests are then asked only of an id the working drawing
// holds.
bool live(AcDbObjectId id) { return known(id) && id.isValid() && !id.isErased(); }

// Gives the ids in the record's own order, which pickAt and lastEntity rely on to find the newest
// entity. A space that cannot be opened gives an empty list.
std::vector<AcDbObjectId> spaceEntities(AcDbObjectId spaceId) {
    std::vector<AcDbObjectId> out;
    AcDbBlockTableRecord* space = nullptr;
    if (acdbOpenObject(space, spaceId, AcDb::kForRead) != Acad::eOk) return out;
    for (AcDbObjectId id : space->entityIds())
        if (id.isValid() && !id.isErased()) out.push_back(id);
    // Only ids were copied, so the record can be closed before anyone opens the entities.
    space->close();
    return out;
}

std::vector<AcDbObjectId> currentSpace() {
    AcDbDatabase* db = working();
    return db ? spaceEntities(db->currentSpaceId()) : std::vector<AcDbObjectId>{};
}

bool extentsOf(AcDbObjectId id, AcDbExtents& ext) {
    AcDbEntity* ent = nullptr;
    if (acdbOpenAcDbEntity(ent, id, AcDb::kForRead) != Acad::eOk) return false;
    const bool ok = ent->getGeomExtents(ext) == Acad::eOk;
    ent->close();
    return ok;
}

// Puts two opposite corners, given in any order, into lowest and highest: (5,1) and (2,8) become
// (2,1) and (5,8). Z is dropped, as the selection tests work in plan.
void box(const AcGePoint3d& a, const AcGePoint3d& b, AcGePoint3d& lo, AcGePoint3d& hi) {
    lo.set(std::min(a.x, b.x), std::min(a.y, b.y), 0);
    hi.set(std::max(a.x, b.x), std::max(a.y, b.y), 0);
}

// Window: the entity's extents lie inside; crossing: they meet the box.
std::vector<AcDbObjectId> inBox(const AcGePoint3d& a, const AcGePoint3d& b, bool crossing) {
    AcGePoint3d lo, hi;
    box(a, b, lo, hi);
    std::vector<AcDbObjectId> out;
    for (AcDbObjectId id : currentSpace()) {
        AcDbExtents e;
        // An entity without extents can be neither inside nor crossing and is passed over.
        if (!extentsOf(id, e)) continue;
        const AcGePoint3d mn = e.minPoint(), mx = e.maxPoint();
        // Both tests count a touching edge. With a box from 0 to 10 in x and y, an entity from 8
        // to 12 in x and 2 to 4 in y meets the box (8 <= 10, 12 >= 0) but is not inside (12 > 10).
        // Only extents are compared, so a slanted line may count as crossing although the line
        // itself misses the box.
        const bool inside = mn.x >= lo.x && mn.y >= lo.y && mx.x <= hi.x && mx.y <= hi.y;
        const bool meets = mn.x <= hi.x && mx.x >= lo.x && mn.y <= hi.y && mx.y >= lo.y;
        if (crossing ? meets : inside) out.push_back(id);
    }
    return out;
}

// The topmost (last drawn) entity whose extents, widened by the pick box, hold the point.
bool pickAt(const AcGePoint3d& p, AcDbObjectId& picked) {
    resbuf rb{};
    short pickbox = 3;
    if (acedGetVar(L"PICKBOX", &rb) == RTNORM && rb.restype == RTSHORT) pickbox = rb.resval.rint;
    // PICKBOX is scaled to drawing units: with a view 500 units on its longer side a unit is 0.5,
    // and the default of 3 gives a tolerance of 1.5.
    const double tol = pickbox * acedHostViewUnitSize();
    const std::vector<AcDbObjectId> all = currentSpace();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        AcDbExtents e;
        if (!extentsOf(*it, e)) continue;
        const AcGePoint3d mn = e.minPoint(), mx = e.maxPoint();
        // The whole extents rectangle takes the pick, not just the drawn curve, so a point in the
        // middle of a circle picks the circle.
        if (p.x >= mn.x - tol && p.x <= mx.x + tol && p.y >= mn.y - tol && p.y <= mx.y + tol) {
            picked = *it;
            return true;
        }
    }
    return false;
}

// The last entity of the current space only; one drawn later in another space is not seen.
bool lastEntity(AcDbObjectId& id) {
    const std::vector<AcDbObjectId> all = currentSpace();
    if (all.empty()) return false;
    id = all.back();
    return true;
}

// The pointer must lead to three doubles, since z is read as well.
bool toPoint(const void* p, AcGePoint3d& out) {
    if (p == nullptr) return false;
    const double* d = static_cast<const double*>(p);
    out.set(d[0], d[1], d[2]);
    return true;
}

// Only group 0 items carrying a text are tested; other groups are skipped, not refused. Each such
// item must match, so two different type names in one filter let nothing through. A null filter
// passes every id.
bool matchesFilter(AcDbObjectId id, const resbuf* filter) {
    for (const resbuf* rb = filter; rb; rb = rb->rbnext) {
        if (rb->restype != 0 || rb->resval.rstring == nullptr) continue;
        AcRxClass* c = id.objectClass();
        const ACHAR* dxf = c ? c->dxfName() : nullptr;
        if (dxf == nullptr || !acedHostSameName(dxf, rb->resval.rstring)) return false;
    }
    return true;
}

// The stored pick-first keys may be older than the drawing's present state, so each is turned back
// into an id and kept only while it is live. The host's own list is not changed by this.
std::vector<AcDbObjectId> pickFirstIds() {
    std::vector<AcDbObjectId> out;
    for (Adesk::LongPtr key : acedHostPickFirst()) {
        AcDbObjectId id;
        id.setFromOldId(key);
        if (live(id)) out.push_back(id);
    }
    return out;
}

// Keeps `to` free of repeats and in order of first choice. Adding an id that is there, or removing
// one that is not, changes nothing.
void addUnique(std::vector<AcDbObjectId>& to, const std::vector<AcDbObjectId>& ids, bool remove) {
    for (AcDbObjectId id : ids) {
        auto it = std::find(to.begin(), to.end(), id);
        if (remove && it != to.end()) to.erase(it);
        if (!remove && it == to.end()) to.push_back(id);
    }
}

// Accepts any beginning of `word` that is at least as long as `shortest`, with an optional leading
// underscore. "W", "_Win" and "Window" all match Window. ALL needs its three letters, which leaves
// "A" free to mean Add.
bool isWord(const std::wstring& typed, const wchar_t* word, const wchar_t* shortest) {
    std::wstring t = typed;
    if (!t.empty() && t[0] == L'_') t.erase(0, 1);
    if (t.empty() || t.size() > wcslen(word)) return false;
    return t.size() >= wcslen(shortest) &&
           acedHostSameName(t, std::wstring(word).substr(0, t.size()));
}

bool askCorners(AcGePoint3d& a, AcGePoint3d& b) {
    ads_point p1, p2;
    if (acedGetPoint(nullptr, L"Specify first corner: ", p1) != RTNORM) return false;
    // The first corner is passed on as the base of the second question. The results are written
    // only after both answers, so a break leaves a and b as they were.
    if (acedGetCorner(p1, L"Specify opposite corner: ", p2) != RTNORM) return false;
    a.set(p1[0], p1[1], p1[2]);
    b.set(p2[0], p2[1], p2[2]);
    return true;
}

// The editor's "Select objects:" loop. RTNORM at Enter, RTCAN on Escape.
int selectInteractively(bool single, std::vector<AcDbObjectId>& chosen) {
    bool removing = false;
    for (;;) {
        std::wstring answer;
        if (acedHostReadInput(removing ? L"Remove objects: " : L"Select objects: ",
                              AcEdInputMode::kWord, answer) != RTNORM)
            return RTCAN;
        // Enter also ends the loop when nothing was chosen; acedSSGet turns the empty list into
        // RTERROR.
        if (answer.empty()) return RTNORM;
        std::vector<AcDbObjectId> found;
        AcDbObjectId one;
        AcGePoint3d a, b;
        ads_point typed;
        const ads_point origin = {0, 0, 0};
        if (isWord(answer, L"Last", L"L")) {
            if (lastEntity(one)) found.push_back(one);
        } else if (isWord(answer, L"Window", L"W") || isWord(answer, L"Crossing", L"C")) {
            const bool crossing = isWord(answer, L"Crossing", L"C");
            // Breaking off at a corner ends the whole selection, not just this window, and the
            // caller drops what was chosen so far.
            if (!askCorners(a, b)) return RTCAN;
            found = inBox(a, b, crossing);
        } else if (isWord(answer, L"ALL", L"ALL")) {
            found = currentSpace();
        } else if (isWord(answer, L"Previous", L"P")) {
            // Entities may have been erased since that set was made, so each is asked again.
            for (AcDbObjectId id : sets().previous)
                if (live(id)) found.push_back(id);
        } else if (isWord(answer, L"Remove", L"R")) {
            removing = true;
            continue;
        } else if (isWord(answer, L"Add", L"A")) {
            removing = false;
            continue;
        } else if (acedHostParseEntityName(answer, one)) {
            if (live(one)) found.push_back(one);
        } else if (acedHostParsePoint(answer, origin, typed)) {
            if (pickAt(AcGePoint3d(typed[0], typed[1], typed[2]), one)) found.push_back(one);
        } else {
            acedHostWrite(
                L"*Invalid selection*\nExpects a point or "
                L"Window/Last/Crossing/ALL/Previous/Add/Remove\n");
            continue;
        }
        // The size before the change gives the count of removed entities. If 5 are chosen and a
        // window finds 3, of which 2 are chosen already, the line reads "3 found, 6 total". If 2
        // are then found for removal and 1 of them is chosen, it reads "2 found, 1 removed, 5
        // total".
        const size_t before = chosen.size();
        addUnique(chosen, found, removing);
        std::wstring line = std::to_wstring(found.size()) + L" found";
        if (removing) line += L", " + std::to_wstring(before - chosen.size()) + L" removed";
        if (before > 0 || removing) line += L", " + std::to_wstring(chosen.size()) + L" total";
        acedHostWrite(line + L"\n");
        // With `single` a miss asks again; the first answer that finds something ends the loop,
        // even when a window brought several entities.
        if (single && !found.empty()) return RTNORM;
    }
}

std::wstring setText(const ads_name ss) {
    return L"<Selection set: " + std::to_wstring(ss[0]) + L">";
}

// Reads back what setText wrote: "<Selection set: 7>" gives key 7. The set must still exist. A
// text without a number gives key 0, which findSet refuses because keys start at 1. The prefix
// test also keeps back() from being called on an empty text.
bool parseSetText(const std::wstring& text, ads_name ss) {
    const std::wstring head = L"<Selection set: ";
    if (text.compare(0, head.size(), head) != 0 || text.back() != L'>') return false;
    ss[0] = static_cast<Adesk::LongPtr>(_wtoi64(text.c_str() + head.size()));
    ss[1] = kSetTag;
    return findSet(ss) != nullptr;
}

// The constructor registers the script functions while static objects are built, before any script
// can run. A handler returns false for a call it cannot take and true with an empty result for
// nil.
struct Expressions {
    Expressions() {
        acedHostRegisterExpression(L"handent", [](const std::vector<std::wstring>& args,
                                                  std::wstring& result, std::wstring&) {
            if (args.size() != 1) return false;
            AcDbObjectId id;
            // A handle that names no entity is no error here: the script gets the empty result.
            result = acedHostEntityByHandle(args[0], id) ? acedHostEntityNameText(id) : L"";
            return true;
        });
        // (ssget ["MODE" ["x,y" "x,y"]]) answers "<Selection set: N>", or nil.
        acedHostRegisterExpression(L"ssget", [](const std::vector<std::wstring>& args,
                                                std::wstring& result, std::wstring& error) {
            // One mode and two points at most, which also keeps p[i - 1] inside the array.
            if (args.size() > 3) return false;
            ads_point p[2];
            const ads_point origin = {0, 0, 0};
            for (size_t i = 1; i < args.size(); ++i)
                if (!acedHostParsePoint(args[i], origin, p[i - 1])) {
                    error = L"bad point: " + args[i];
                    return false;
                }
            ads_name ss;
            // Cleared first, so an empty selection, an unknown mode and Escape all answer nil.
            // `ss` is read only after RTNORM, the one case in which it is written.
            result.clear();
            if (acedSSGet(args.empty() ? nullptr : args[0].c_str(),
                          args.size() > 1 ? p[0] : nullptr, args.size() > 2 ? p[1] : nullptr,
                          nullptr, ss) == RTNORM)
                result = setText(ss);
            return true;
        });
        // (sssetfirst nil SET-OR-ENTITY-NAME); (sssetfirst nil) clears.
        acedHostRegisterExpression(L"sssetfirst", [](const std::vector<std::wstring>& args,
                                                     std::wstring& result, std::wstring& error) {
            if (args.empty() || args.size() > 2) return false;
            ads_name ss;
            AcDbObjectId one;
            // args[0] must be present but is not looked at; only the second argument decides.
            if (args.size() == 1 || args[1].empty()) {
                acedSSSetFirst(nullptr, nullptr);
            } else if (parseSetText(args[1], ss)) {
                acedSSSetFirst(ss, nullptr);
            } else if (acedHostParseEntityName(args[1], one)) {
                // A single entity becomes the pick-first set directly, without a named set being
                // made for it.
                acedHostSetPickFirst({static_cast<Adesk::LongPtr>(one.asOldId())});
            } else {
                error = L"bad selection set: " + args[1];
                return false;
            }
            result = L"T";
            return true;
        });
    }
} expressions;

// Defines PICKBOX with the same 3 that pickAt falls back on. The check sees a value already
// converted to a short, so reading rint is right.
struct PickBox {
    PickBox() {
        resbuf rb{};
        rb.restype = RTSHORT;
        rb.resval.rint = 3;
        acedHostDefineSysVar(L"PICKBOX", rb, false, [](const resbuf& v) {
            return v.resval.rint >= 0 && v.resval.rint <= 50;
        });
    }
} pickBox;

}  // namespace

// Each mode fills `chosen`, then the filter, the test for an empty list and the naming follow for
// all of them. Every failing return comes before nameSet, so it leaves `ss` and the previous set
// untouched.
int acedSSGet(const ACHAR* str, const void* pt1, const void* pt2, const resbuf* filter,
              ads_name ss) {
    if (ss == nullptr) return RTERROR;
    std::wstring mode = str ? str : L"";
    // "_W" is handled as "W"; a lone "_" becomes empty and asks interactively.
    if (!mode.empty() && mode[0] == L'_') mode.erase(0, 1);
    std::vector<AcDbObjectId> chosen;
    AcGePoint3d a, b;
    AcDbObjectId one;
    if (mode.empty() || acedHostSameName(mode, L":S")) {
        // The mode is either empty or ":S" here, so not being empty means a single answer.
        const int rc = selectInteractively(!mode.empty(), chosen);
        if (rc != RTNORM) return rc;
    } else if (acedHostSameName(mode, L"I")) {
        chosen = pickFirstIds();
    } else if (acedHostSameName(mode, L"X")) {
        if (AcDbDatabase* db = working()) {
            for (AcDbObjectId space : {db->modelSpaceId(), db->paperSpaceId()})
                for (AcDbObjectId id : spaceEntities(space))
                    if (matchesFilter(id, filter)) chosen.push_back(id);
        }
    } else if (acedHostSameName(mode, L"L")) {
        if (lastEntity(one)) chosen.push_back(one);
    } else if (acedHostSameName(mode, L"W") || acedHostSameName(mode, L"C")) {
        // A missing corner is an error; this mode does not fall back on asking for it.
        if (!toPoint(pt1, a) || !toPoint(pt2, b)) return RTERROR;
        chosen = inBox(a, b, acedHostSameName(mode, L"C"));
    } else if (acedHostSameName(mode, L"P")) {
        for (AcDbObjectId id : sets().previous)
            if (live(id)) chosen.push_back(id);
    } else {
        return RTERROR;
    }
    // X was filtered while it was collected; the other modes are filtered here. The filter only
    // reads, so running it twice would give the same list.
    if (mode != L"X") {
        std::vector<AcDbObjectId> kept;
        for (AcDbObjectId id : chosen)
            if (matchesFilter(id, filter)) kept.push_back(id);
        chosen.swap(kept);
    }
    if (chosen.empty()) return RTERROR;
    nameSet(std::move(chosen), ss);
    return RTNORM;
}

int acedSSFree(const ads_name sname) {
    if (findSet(sname) == nullptr) return RTERROR;
    // Only the set goes. `previous` holds its own copy, so "P" still works after the set is freed.
    sets().sets.erase(sname[0]);
    return RTNORM;
}

// The count includes entities erased since the set was made, because sets are not tidied when the
// drawing changes.
int acedSSLength(const ads_name sname, Adesk::Int32* len) {
    const std::vector<AcDbObjectId>* s = findSet(sname);
    if (s == nullptr || len == nullptr) return RTERROR;
    *len = static_cast<Adesk::Int32>(s->size());
    return RTNORM;
}

// The index starts at 0: a set of 3 takes 0 to 2. The sign is tested before the cast, which would
// turn -1 into a huge index.
int acedSSName(const ads_name ss, Adesk::Int32 i, ads_name entres) {
    const std::vector<AcDbObjectId>* s = findSet(ss);
    if (s == nullptr || entres == nullptr || i < 0 || static_cast<size_t>(i) >= s->size())
        return RTERROR;
    return nameOf((*s)[static_cast<size_t>(i)], entres);
}

int acedSSMemb(const ads_name ename, const ads_name ss) {
    const std::vector<AcDbObjectId>* s = findSet(ss);
    AcDbObjectId id;
    // A name that cannot be resolved gives the same RTERROR as an entity outside the set, so the
    // caller cannot tell the two apart.
    if (s == nullptr || acdbGetObjectId(id, ename) != Acad::eOk) return RTERROR;
    return std::find(s->begin(), s->end(), id) != s->end() ? RTNORM : RTERROR;
}

int acedSSAdd(const ads_name ename, const ads_name sname, ads_name result) {
    if (result == nullptr) return RTERROR;
    AcDbObjectId id;
    const bool hasEntity = ename != nullptr && acdbGetObjectId(id, ename) == Acad::eOk;
    // A null ename is allowed, one that names no live entity is not. The test comes before a key
    // is taken, so a refused call creates no set.
    if (ename != nullptr && (!hasEntity || !live(id))) return RTERROR;
    if (sname == nullptr) {
        const Adesk::LongPtr key = sets().next++;
        // With both names null this makes an empty set to be filled later, which acedSSGet never
        // returns.
        sets().sets[key] = hasEntity ? std::vector<AcDbObjectId>{id} : std::vector<AcDbObjectId>{};
        result[0] = key;
        result[1] = kSetTag;
        return RTNORM;
    }
    std::vector<AcDbObjectId>* s = findSet(sname);
    if (s == nullptr) return RTERROR;
    // An entity that is in the set already is not added twice, and the call still answers RTNORM.
    if (hasEntity) addUnique(*s, {id}, false);
    result[0] = sname[0];
    result[1] = sname[1];
    return RTNORM;
}

int acedSSDel(const ads_name ename, const ads_name ss) {
    std::vector<AcDbObjectId>* s = findSet(ss);
    AcDbObjectId id;
    if (s == nullptr || acdbGetObjectId(id, ename) != Acad::eOk) return RTERROR;
    auto it = std::find(s->begin(), s->end(), id);
    if (it == s->end()) return RTERROR;
    // The entities behind the removed one move down by one, so a loop that deletes while counting
    // up with acedSSName skips some. Counting down avoids this.
    s->erase(it);
    return RTNORM;
}

// The second name is ignored. An unknown set leaves the pick-first set as it was; a known set
// whose entities are all erased empties it and still answers RTNORM.
int acedSSSetFirst(const ads_name pset, const ads_name) {
    if (pset == nullptr) {
        acedHostSetPickFirst({});
        return RTNORM;
    }
    const std::vector<AcDbObjectId>* s = findSet(pset);
    if (s == nullptr) return RTERROR;
    std::vector<Adesk::LongPtr> keys;
    for (AcDbObjectId id : *s)
        if (live(id)) keys.push_back(static_cast<Adesk::LongPtr>(id.asOldId()));
    acedHostSetPickFirst(keys);
    return RTNORM;
}

int acedSSGetFirst(resbuf** gset, resbuf** pset) {
    // Both results are cleared first, so they hold null on each later return unless a set is
    // named. gset never receives anything but null.
    if (gset) *gset = nullptr;
    if (pset == nullptr) return RTNORM;
    *pset = nullptr;
    std::vector<AcDbObjectId> ids = pickFirstIds();
    if (ids.empty()) return RTNORM;
    // The item is allocated before the set is stored; a failed allocation then leaves no set
    // behind that nobody has a name for.
    resbuf* rb = acutNewRb(RTPICKS);
    if (rb == nullptr) return RTERROR;
    const Adesk::LongPtr key = sets().next++;
    // Each call makes another set. The caller releases the item with acutRelRb and the set,
    // separately, with acedSSFree.
    sets().sets[key] = std::move(ids);
    rb->resval.rlname[0] = key;
    rb->resval.rlname[1] = kSetTag;
    *pset = rb;
    return RTNORM;
}

int acedEntSel(const ACHAR* str, ads_name entres, ads_point ptres) {
    std::wstring answer;
    if (acedHostReadInput(str ? str : L"Select object: ", AcEdInputMode::kWord, answer) != RTNORM)
        return RTCAN;
    AcDbObjectId id;
    // Stays at 0,0,0 when the answer is an entity name, and ptres then receives that instead of a
    // picked point.
    ads_point typed = {0, 0, 0};
    const ads_point origin = {0, 0, 0};
    bool found = false;
    if (acedHostParseEntityName(answer, id)) {
        found = live(id);
    } else if (acedHostParsePoint(answer, origin, typed)) {
        found = pickAt(AcGePoint3d(typed[0], typed[1], typed[2]), id);
    }
    if (!found) return RTERROR;
    // The entity name is written before the point, so if it fails ptres is left as it was. Either
    // result may be null when the caller does not want it.
    if (entres && nameOf(id, entres) != RTNORM) return RTERROR;
    if (ptres)
        for (int i = 0; i < 3; ++i) ptres[i] = typed[i];
    return RTNORM;
}

int acdbEntLast(ads_name result) {
    AcDbObjectId id;
    if (result == nullptr || !lastEntity(id)) return RTERROR;
    return nameOf(id, result);
}

Acad::ErrorStatus acedGetCurrentSelectionSet(AcDbObjectIdArray& sset) {
    // Emptied first: the result replaces what the caller's array held.
    sset.setLogicalLength(0);
    for (AcDbObjectId id : pickFirstIds()) sset.append(id);
    return Acad::eOk;
}

std::wstring acedHostEntityNameText(AcDbObjectId id) {
    // The name text carries the handle, so acedHostParseEntityName can find the entity again from
    // the text alone, as in "<Entity name: 2F>".
    ACHAR hex[32] = L"0";
    id.handle().getIntoAsciiBuffer(hex, 32);
    return std::wstring(L"<Entity name: ") + hex + L">";
}

bool acedHostParseEntityName(const std::wstring& text, AcDbObjectId& id) {
    const std::wstring head = L"<Entity name: ";
    // The prefix has 14 characters, so at least one character of handle and the closing bracket
    // must follow. "<Entity name: 2F>" has 17 and yields 17 - 14 - 1 = 2 characters, "2F".
    if (text.size() <= head.size() + 1 || text.compare(0, head.size(), head) != 0 ||
        text.back() != L'>')
        return false;
    return acedHostEntityByHandle(text.substr(head.size(), text.size() - head.size() - 1), id);
}

bool acedHostEntityByHandle(const std::wstring& handle, AcDbObjectId& id) {
    AcDbDatabase* db = working();
    const AcDbHandle h(handle.c_str());
    AcDbObjectId found;
    // The false asks for an existing object only; a handle not in use must not create an id.
    if (db == nullptr || h.isNull() || db->getAcDbObjectId(found, false, h) != Acad::eOk ||
        !found.isValid())
        return false;
    AcDbEntity* ent = nullptr;
    // Opening it as an entity weeds out handles of other objects, such as table records. `id` is
    // written only after this has worked.
    if (acdbOpenAcDbEntity(ent, found, AcDb::kForRead) != Acad::eOk) return false;
    ent->close();
    id = found;
    return true;
}

const AcEdHostView& acedHostView() { return sets().view; }

void acedHostSetView(const AcGePoint3d& c1, const AcGePoint3d& c2) {
    // The corners may come in any order; box sorts them, so lowerLeft never exceeds upperRight in
    // the size computed below.
    box(c1, c2, sets().view.lowerLeft, sets().view.upperRight);
}

double acedHostViewUnitSize() {
    const AcEdHostView& v = sets().view;
    const double side = std::max(v.upperRight.x - v.lowerLeft.x, v.upperRight.y - v.lowerLeft.y);
    // A thousandth of the view's longer side: 500 by 200 gives 0.5. A view without size counts as
    // 1.0, so that pick tolerances do not shrink to zero.
    return side > 0 ? side / 1000.0 : 1.0;
}
