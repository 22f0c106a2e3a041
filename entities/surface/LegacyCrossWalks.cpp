// Older crossings: the extended data, the state-change step and the conversion.
#include "LegacyCrossWalks.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

#include "AppUtils.h"
#include "TrfcCrossWalk.h"
#include "TrfcStateChangeData.h"

namespace {
// Handles crossings that exist only as loose entities sharing a group id in their extended data.
// Every pass over a block table record opens its entities one by one and lets readCrossWalkXData
// decide which are tagged and to which group they belong. On that rest the search for the highest
// id, the group's box, the erasure and the conversion. The conversion first gathers the corners of
// each group, then has rebuild() lay out a new crossing from them, and erases the old entities
// last.
AcDbDatabase* workingDatabase() { return acdbHostApplicationServices()->workingDatabase(); }

// The older crossing as its polylines hold it: four corners per stripe.
struct LegacyGroup {
    // Type and external id come from the first tagged entity met in the group; later ones do not
    // change them.
    int type = -1;
    int externalId = 0;
    // Corners lie stripe by stripe in the vertex order 0, 3, 2, 1, so stripe k starts at index 4k.
    // rebuild() picks its reference points by these positions.
    std::vector<AcGePoint3d> corners;
    int polylines = 0;
    bool shortPolyline = false;
    std::vector<AcDbObjectId> entities;
};

// A group can be rebuilt from the corners of at least four whole stripes.
constexpr int kMinRebuiltStripes = 4;

// Ids are unsigned 32-bit values held in an int: a real from 2^31 up keeps its bits, one that
// no 32-bit id can be reads as none, rather than overflowing.
int externalIdOfReal(double value) {
    const double whole = std::trunc(value);
    // Written as a negated range test so that NaN, which fails both comparisons, also gives 0. The
    // cast to a 64-bit integer below is defined only for values it can hold.
    if (!(whole > -2147483649.0 && whole < 4294967296.0)) return 0;
    // 4294967295.0 becomes the unsigned 4294967295 and is held as -1; writeCrossWalkXData turns -1
    // back into 4294967295.0, so the id survives a round trip.
    return static_cast<int>(static_cast<Adesk::UInt32>(static_cast<long long>(whole)));
}

bool sameApp(const resbuf* rb, const wchar_t* name) {
    return rb->restype == 1001 && rb->resval.rstring != nullptr &&
           wcscmp(rb->resval.rstring, name) == 0;
}

// The crossing rebuilt from the group, not yet in any drawing; null when the layout would not
// hold every stored stripe.
TrfcCrossWalk* rebuild(const LegacyGroup& group) {
    const std::vector<AcGePoint3d>& p = group.corners;
    const size_t n = p.size();
    // b and d are vertices 0 and 1 of the first stripe, a is vertex 0 of the fourth and c is
    // vertex 3 of the last. Index 12 is why the caller demands four stripes.
    const AcGePoint3d b = p[0], d = p[3], a = p[12], c = p[n - 3];
    const AcGeVector3d u = (a - b).normal();
    const AcGeVector3d side = d - b;
    // Coinciding reference corners give no direction to lay the crossing along.
    if (u.isZeroLength() || side.isZeroLength()) return nullptr;
    const AcGeVector3d sideUnit = side.normal();
    // Projects c onto the line through the first stripe's side, so the length is measured square
    // to that side, whichever end of its stripe c is. With b (0,0), d (0,4) and c (10.5,4) the
    // foot is (0,4) and the length 10.5 + 0.75 = 11.25.
    const AcGePoint3d foot = b + sideUnit * (c - b).dotProduct(sideUnit);
    const double length = c.distanceTo(foot) + 0.75;

    auto* crossing = new TrfcCrossWalk();
    crossing->setStartPoint(b - u * 0.5);
    crossing->setEndPoint(b + u * length);
    crossing->setAnglePoint(d - u * 0.5);
    crossing->setWidthPoint(d - u * 0.5);
    crossing->setPlacePoint(b);
    crossing->setState(crossWalkStateOfLegacyType(group.type));
    crossing->setExternalId(static_cast<Adesk::UInt32>(group.externalId));
    // Needs the points set above; the corners it computes are the base for the offsets below.
    crossing->computeStripes();
    const AcGePoint3dArray& computed = crossing->stripeCorners();
    // Offsets pair stored and computed corners by index, so a different count would attach them to
    // the wrong stripes. The crossing is in no drawing yet and can simply be deleted.
    if (computed.length() != static_cast<int>(n)) {
        delete crossing;
        return nullptr;
    }
    // Each offset is stored minus computed: a corner stored at x 2.1 and computed at 2.0 gets 0.1,
    // which keeps stripes where they were drawn.
    for (int i = 0; i < computed.length() && i < kCrossWalkSlots; ++i)
        crossing->setCornerOffset(i, p[i] - computed[i]);
    crossing->setInputStep(kCrossWalkPlaced);
    crossing->setModifiedFlag(false);
    return crossing;
}
}  // namespace

// Any other value, the -1 of an unread type included, counts as existing.
Adesk::UInt32 crossWalkStateOfLegacyType(int type) {
    switch (type) {
        case kLegacyPlanned:
            return kCrossWalkPlanned;
        case kLegacyRemoved:
            return kCrossWalkRemoved;
        default:
            return kCrossWalkExisting;
    }
}

bool readCrossWalkXData(const AcDbEntity* entity, CWData& data) {
    // Asks for the data of all applications in one chain, which the caller owns and must release.
    // The tag is recognised only at its head.
    resbuf* chain = entity->xData(nullptr);
    if (chain == nullptr) return false;
    bool tagged = true;
    int item = 0;
    // Position in the chain decides the meaning of an item, and the group code must match it. The
    // first mismatch ends the loop with false, by which time earlier fields of data may already be
    // filled; callers use them only on true.
    for (const resbuf* rb = chain; rb != nullptr && item < 9 && tagged; rb = rb->rbnext, ++item) {
        switch (item) {
            case 0:
                tagged = sameApp(rb, kCrossWalkXDataApp);
                break;
            case 2:
                tagged = sameApp(rb, kCrossWalkParamsApp);
                break;
            case 1:
            case 3:
                tagged = rb->restype == 1000;
                if (tagged) {
                    // The ids are stored as text; a missing or non-numeric string reads as 0.
                    const int value = rb->resval.rstring ? _wtoi(rb->resval.rstring) : 0;
                    (item == 1 ? data.m_groupId : data.m_type) = value;
                }
                break;
            case 6:
                tagged = rb->restype == 1010;
                if (tagged)
                    data.m_basePoint.set(rb->resval.rpoint[0], rb->resval.rpoint[1],
                                         rb->resval.rpoint[2]);
                break;
            // Items 4, 5, 7 and 8 are all reals and share this check.
            default:
                tagged = rb->restype == 1040;
                if (!tagged) break;
                if (item == 4) data.m_length = rb->resval.rreal;
                if (item == 5) data.m_width = rb->resval.rreal;
                if (item == 7) data.m_rotation = rb->resval.rreal;
                if (item == 8) data.m_externalId = externalIdOfReal(rb->resval.rreal);
                break;
        }
    }
    acutRelRb(chain);
    return tagged;
}

void writeCrossWalkXData(AcDbEntity* entity, const CWData& data) {
    // Extended data is accepted only for application names registered in the drawing, so both come
    // before setXData.
    acdbRegApp(kCrossWalkXDataApp);
    acdbRegApp(kCrossWalkParamsApp);
    CString group, type;
    group.Format(L"%d", data.m_groupId);
    type.Format(L"%d", data.m_type);
    ads_point base = {data.m_basePoint.x, data.m_basePoint.y, data.m_basePoint.z};
    // The order of the items is the one readCrossWalkXData expects by position; both must change
    // together.
    resbuf* chain =
        acutBuildList(1001, kCrossWalkXDataApp, 1000, group.GetString(), 1001, kCrossWalkParamsApp,
                      1000, type.GetString(), 1040, data.m_length, 1040, data.m_width, 1010, base,
                      1040, data.m_rotation, 1040,
                      static_cast<double>(static_cast<Adesk::UInt32>(data.m_externalId)), 0);
    if (chain == nullptr) return;
    entity->setXData(chain);
    // The entity keeps its own copy, so the list is released here.
    acutRelRb(chain);
}

int maxCrossWalkGroupId(const AcDbBlockTableRecord* record) {
    int highest = 0;
    AcDbBlockTableRecordIterator* it = nullptr;
    if (record == nullptr || record->newIterator(it) != Acad::eOk) return 0;
    for (; !it->done(); it->step()) {
        AcDbEntity* entity = nullptr;
        if (it->getEntity(entity, AcDb::kForRead) != Acad::eOk) continue;
        // A new CWData for each entity, so that a chain that ends early shows defaults and not the
        // previous entity's values.
        CWData data;
        if (readCrossWalkXData(entity, data) && data.m_groupId > highest) highest = data.m_groupId;
        entity->close();
    }
    delete it;
    return highest;
}

AcDbExtents crossWalkGroupExtents(int groupId) {
    AcDbExtents box;
    AcDbDatabase* db = workingDatabase();
    AcDbBlockTableRecord* ms = nullptr;
    if (db == nullptr || acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForRead) != Acad::eOk)
        return box;
    AcDbBlockTableRecordIterator* it = nullptr;
    if (ms->newIterator(it) == Acad::eOk) {
        for (; !it->done(); it->step()) {
            AcDbEntity* entity = nullptr;
            if (it->getEntity(entity, AcDb::kForRead) != Acad::eOk) continue;
            CWData data;
            AcDbExtents own;
            if (readCrossWalkXData(entity, data) && data.m_groupId == groupId &&
                entity->getGeomExtents(own) == Acad::eOk) {
                // Heights are dropped: an entity from (1,2,5) to (3,4,9) adds (1,2,0) and (3,4,0).
                // Without a match the box stays as constructed, holding no point.
                box.addPoint(AcGePoint3d(own.minPoint().x, own.minPoint().y, 0.0));
                box.addPoint(AcGePoint3d(own.maxPoint().x, own.maxPoint().y, 0.0));
            }
            entity->close();
        }
        delete it;
    }
    ms->close();
    return box;
}

bool crossWalkStateChange(int groupId, int type) {
    const TrfcStateChangeData& options = stateChangeOptions();
    int mode = 0;
    bool erase = false;
    // At most one step per call: a planned crossing becomes existing and does not go on to
    // removed, even with both options on.
    if (options.crossingPlannedToExisting && type == kLegacyPlanned)
        mode = 1;
    else if (options.crossingExistingToRemoved && type == kLegacyExisting)
        mode = 2;
    else if (options.crossingRemovedToErased && type == kLegacyRemoved)
        erase = true;
    if (mode != 0) {
        CString expression;
        // For mode 1 and group 12 this gives (Command "MORVANECWMOD" "1" "12"). It is only queued,
        // so the drawing is unchanged when this function returns.
        expression.Format(kCrossWalkModifyExpression, mode, groupId);
        ads_queueexpr(expression.GetString());
    }
    return erase;
}

void deleteCrossWalkGroups(const std::set<int>& groupIds, AcDbBlockTableRecord* modelSpace) {
    if (modelSpace == nullptr) return;
    const bool confirm = stateChangeOptions().confirmDelete != 0;
    // The answer for each group, kept for the whole pass: its first entity asks, the others follow
    // the answer without a new question.
    std::map<int, bool> decisions;
    AcDbBlockTableRecordIterator* it = nullptr;
    if (modelSpace->newIterator(it) != Acad::eOk) return;
    for (; !it->done(); it->step()) {
        AcDbEntity* entity = nullptr;
        if (it->getEntity(entity, AcDb::kForWrite) != Acad::eOk) continue;
        CWData data;
        if (readCrossWalkXData(entity, data) && groupIds.count(data.m_groupId) != 0) {
            if (!confirm) {
                eraseOrSay(entity);
            } else {
                auto decided = decisions.find(data.m_groupId);
                if (decided == decisions.end()) {
                    (void)entity->highlight();  // only shows which crossing is meant
                    // The view moves before the question, as the message box holds up the pass
                    // until it is answered.
                    zoomToExtents(crossWalkGroupExtents(data.m_groupId));
                    const int answer = ::MessageBoxW(
                        nullptr,
                        L"Biztosan t\u00f6r\u00f6lni akarja a kiemelt "
                        L"gyalog\u00e1tkel\u0151helyet?",
                        L"Morvane - T\u00f6rl\u00e9s meger\u0151s\u00edt\u00e9se", MB_OKCANCEL);
                    (void)entity->unhighlight();
                    // A refusal is stored too; otherwise the next entity of the group would ask
                    // again.
                    decided = decisions.emplace(data.m_groupId, answer == IDOK).first;
                    if (decided->second) eraseOrSay(entity);
                } else if (decided->second) {
                    eraseOrSay(entity);
                }
            }
        }
        entity->close();
    }
    delete it;
}

void convertLegacyCrossWalks() {
    AcDbDatabase* db = workingDatabase();
    AcDbBlockTableRecord* ms = nullptr;
    if (db == nullptr || acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk)
        return;

    // Gathering is finished and the iterator deleted before anything is appended or erased, so the
    // walk never runs over a record that is changing.
    std::map<int, LegacyGroup> groups;
    AcDbBlockTableRecordIterator* it = nullptr;
    if (ms->newIterator(it) == Acad::eOk) {
        for (; !it->done(); it->step()) {
            AcDbEntity* entity = nullptr;
            if (it->getEntity(entity, AcDb::kForRead) != Acad::eOk) continue;
            CWData data;
            if (readCrossWalkXData(entity, data)) {
                auto found = groups.find(data.m_groupId);
                if (found == groups.end()) {
                    found = groups.emplace(data.m_groupId, LegacyGroup()).first;
                    found->second.type = data.m_type;
                    found->second.externalId = data.m_externalId;
                }
                LegacyGroup& group = found->second;
                // Tagged entities of every kind are listed for erasure, but only polylines count
                // as stripes and supply corners.
                group.entities.push_back(entity->objectId());
                if (auto* outline = AcDbPolyline::cast(entity)) {
                    ++group.polylines;
                    if (outline->numVerts() < 4) group.shortPolyline = true;
                    // This order is what rebuild() indexes by and what its comparison with the
                    // computed corners relies on. Vertices past the fourth are ignored.
                    for (unsigned v : {0u, 3u, 2u, 1u}) {
                        AcGePoint3d corner;
                        if (outline->getPointAt(v, corner) == Acad::eOk)
                            group.corners.push_back(corner);
                    }
                }
            }
            entity->close();
        }
        delete it;
    }

    // A group is replaced only when its crossing holds every stored stripe; its entities go
    // only once the crossing is in the drawing.
    for (const auto& entry : groups) {
        const LegacyGroup& group = entry.second;
        if (group.shortPolyline || group.polylines < kMinRebuiltStripes) continue;
        TrfcCrossWalk* crossing = rebuild(group);
        if (crossing == nullptr) continue;
        AcDbObjectId id;
        if ((!ms->isWriteEnabled() && ms->upgradeOpen() != Acad::eOk) ||
            ms->appendAcDbEntity(id, crossing) != Acad::eOk) {
            // A crossing that was not appended still belongs to this function; once appended it is
            // the drawing's and is only closed. The old entities of a failed group stay untouched.
            delete crossing;
            continue;
        }
        crossing->close();
        for (const AcDbObjectId& entityId : group.entities) {
            AcDbEntity* entity = nullptr;
            // An entity that cannot be opened for writing stays in the drawing beside the new
            // crossing.
            if (acdbOpenObject(entity, entityId, AcDb::kForWrite) != Acad::eOk) continue;
            eraseOrSay(entity);
            entity->close();
        }
    }
    ms->close();
}
