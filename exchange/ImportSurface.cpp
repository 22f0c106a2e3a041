// The road-surface phases of the database import: road markings from BLOKK, older crossings
// from ZEBRA, ZEBRA_ELEMEK and ZEBRA_PONTOK, crossings from GYALOGATKELO.
#include "ImportSurface.h"

#include <cmath>

#include "AreaSelection.h"
#include "BlockLoader.h"
#include "CTaskProgressReportDialog.h"
#include "ExchangeDatabase.h"
#include "ImportReaders.h"
#include "LegacyCrossWalks.h"
#include "SettingsKeys.h"
#include "TrfcBlockEnt.h"
#include "TrfcCrossWalk.h"

namespace {
constexpr const wchar_t* kYesText = L"igen";
constexpr const wchar_t* kCrossWalkKind = L"Gyalog\u00e1tkel\u0151hely";
constexpr const wchar_t* kOlderCrossWalkKind = L"R\u00e9gi gyalog\u00e1tkel\u0151hely";

// A single-number answer of a statement; 0 when it gives no row or no number.
int countOf(CDatabase& db, const wchar_t* sql) {
    // The statement has to name its result CNT, since the value is read by that name.
    CRecordset rs(&db);
    rs.Open(CRecordset::forwardOnly, sql, CRecordset::readOnly);
    return rs.IsEOF() ? 0 : importInt(rs, L"CNT");
}

// The points of the rows that `rs` stands on, (x, y, 0), to its end.
std::vector<AcGePoint3d> readPoints(CRecordset& rs, const wchar_t* x, const wchar_t* y) {
    std::vector<AcGePoint3d> points;
    for (; !rs.IsEOF(); rs.MoveNext())
        points.emplace_back(importReal(rs, x), importReal(rs, y), 0.0);
    return points;
}

// The (PX, PY, 0) of each row.
std::vector<AcGePoint3d> pointsOf(const ImportRows& rows) {
    std::vector<AcGePoint3d> points;
    points.reserve(rows.size());
    for (const ImportRow& row : rows)
        points.emplace_back(importReal(row, L"PX"), importReal(row, L"PY"), 0.0);
    return points;
}

// There is no tolerance, so this suits coordinates read from the same stored values and not
// calculated ones.
bool samePoint(const AcGePoint3d& a, const AcGePoint3d& b) { return a.x == b.x && a.y == b.y; }

CString handleText(AcDbObjectId id) {
    CString text;
    text.Format(L"%llX", static_cast<unsigned long long>(id.handle().value()));
    return text;
}
}  // namespace

bool importCyclePath(const CString& text) { return text == kYesText; }

double markingScaleFactor(double wantedHeight, double measuredHeight, double uniqueScale) {
    // A wanted 3 over a measured 1.5 with a unique scale of 2 gives 1. A measured height of 0
    // makes the quotient infinite or NaN, and a wanted height of 0 makes it 0; the factor is then
    // 1, so the marking does not shrink to nothing.
    const double factor = wantedHeight / (measuredHeight * uniqueScale);
    return std::isfinite(factor) && factor > 0.0 ? factor : 1.0;
}

// --- Road markings.

void buildRoadMarking(ImportRun& run, CRecordset& row, TrfcBlockEnt& marking) {
    const S_BLOCK_DESCRIPTOR descriptor =
        importBlock(run, APP_BLOCK_BASE_PATH, importLibraryPath(row));
    const AcGePoint3d at(importReal(row, L"PX"), importReal(row, L"PY"), 0.0);
    // The marking starts with factor 1, because the final factor needs the height that can be
    // measured once the block is set.
    marking.init(descriptor, at, importAngle(row, L"ELFORG"), 1.0);
    // The unique scale of a marking updated in place multiplies the factor too.
    const double height = importReal(row, L"MAGASSAG");
    // Reported when a height is wanted but the block has none to scale. The pending id stands in
    // for the handle, which a new marking does not have yet.
    if (marking.height() <= 0.0 && height > 0.0) {
        CString text;
        text.Format(
            L"A blokknak nincs magass\u00e1ga, a %s magass\u00e1g nem \u00e1ll\u00edthat\u00f3 be; "
            L"a m\u00e9retar\u00e1ny 1 marad",
            static_cast<LPCWSTR>(sqlReal(height)));
        run.progress().AddReportRow(descriptor.libraryPath, text, kPendingReportId);
    }
    marking.setScaleFactor(
        markingScaleFactor(height, marking.height(), marking.uniqueScaleFactor()));
    marking.setExternalId(importExternalId(row, L"KULSO_ID"));
    // With false, "letakart" gives 0 and not 3, so the type is 0, 1 or 2.
    marking.setType(
        static_cast<TRFC_BLOCK_ENT_TYPE>(importState(importText(row, L"KIHELY_TIP"), false)));
    ReadBlockAnno(run, marking, importInt(row, L"ID"));
}

bool importRoadMarkings(ImportRun& run) {
    return run.runPhase(1, L"BLOKK", L"PX", L"PY", [&run](CRecordset& row) {
        // The cast of the working copy rests on the class named here: it stems from an existing
        // object of that class or from the maker. The empty last argument leaves nothing to run
        // after the copy back.
        run.importObject(
            row, TrfcBlockEnt::desc(), [] { return new TrfcBlockEnt(); },
            [&](AcDbEntity& copy) { buildRoadMarking(run, row, static_cast<TrfcBlockEnt&>(copy)); },
            {});
    });
}

// --- Crossings.

int applyCornerOffsets(TrfcCrossWalk& crossing, const std::vector<AcGePoint3d>& corners) {
    // The database holds absolute corners, the crossing holds offsets from its computed ones. The
    // old offsets are cleared first, or those of a crossing updated in place would distort the
    // base. A computed (10, 5) and a stored (10.2, 5) give the offset (0.2, 0).
    for (int i = 0; i < kCrossWalkSlots; ++i) crossing.setCornerOffset(i, AcGeVector3d());
    crossing.computeStripes();
    const AcGePoint3dArray geometric = crossing.stripeCorners();
    // With 16 computed corners, 12 rows leave the last four without an offset, and 20 rows return
    // a surplus of 4.
    const int used = std::min(static_cast<int>(corners.size()), geometric.length());
    for (int i = 0; i < used; ++i) crossing.setCornerOffset(i, corners[i] - geometric[i]);
    crossing.computeStripes();
    return static_cast<int>(corners.size()) - used;
}

void buildCrossWalk(ImportRun& run, CRecordset& row, TrfcCrossWalk& crossing) {
    const AcGePoint3d start(importReal(row, L"AX"), importReal(row, L"AY"), 0.0);
    const AcGePoint3d end(importReal(row, L"BX"), importReal(row, L"BY"), 0.0);
    const AcGePoint3d angle(importReal(row, L"CX"), importReal(row, L"CY"), 0.0);
    const AcGePoint3d place(importReal(row, L"EX"), importReal(row, L"EY"), 0.0);
    // The flag first: it sets the stripe width that the points lay out with.
    crossing.setOnCyclePath(importCyclePath(importText(row, L"KEREKPAROS")));
    crossing.setStartPoint(start);
    crossing.setEndPoint(end);
    crossing.setAnglePoint(angle);
    // Without a direction there is no side to measure the width along.
    const AcGeVector3d along = end - start;
    // The width is laid off from the start towards the end: from (0, 0) to (0, 10) a width of 4
    // gives the point (0, 4). When both ends coincide the width point is left alone.
    if (!along.isZeroLength())
        crossing.setWidthPoint(start + along.normal() * importReal(row, L"SZELESSEG"));
    crossing.setPlacePoint(place);
    crossing.setState(
        static_cast<Adesk::UInt32>(importState(importText(row, L"KIHELY_TIP"), false)));
    crossing.setExternalId(importExternalId(row, L"KULSO_ID"));

    // Corners are matched by position, so their rows are read in the order of their ids.
    const std::vector<AcGePoint3d> corners =
        pointsOf(run.dependentRows(kCrossWalkPointRows, importInt(row, L"ID")));
    // Runs after the flag and the points, because the offsets are measured against the stripes
    // that these lay out.
    const int unused = applyCornerOffsets(crossing, corners);
    if (unused > 0) {
        CString text;
        text.Format(
            L"%d sarokpont t\u00f6bb, mint ah\u00e1ny sarka a s\u00e1voknak van (%d); "
            L"ezek nincsenek felhaszn\u00e1lva",
            unused, crossing.stripeCorners().length());
        run.progress().AddReportRow(kCrossWalkKind, text, kPendingReportId);
    }
    crossing.setInputStep(kCrossWalkPlaced);
}

bool importCrossWalks(ImportRun& run) {
    // The start point (AX, AY) decides whether a crossing belongs to the area.
    return run.runPhase(3, L"GYALOGATKELO", L"AX", L"AY", [&run](CRecordset& row) {
        run.importObject(
            row, TrfcCrossWalk::desc(), [] { return new TrfcCrossWalk(); },
            [&](AcDbEntity& copy) { buildCrossWalk(run, row, static_cast<TrfcCrossWalk&>(copy)); },
            {});
    });
}

// --- Older crossings.

AcDbObjectId appendOlderCrossingStripe(ImportRun& run, const CWData& data,
                                       const std::vector<AcGePoint3d>& outline, int elementId,
                                       std::vector<AcDbObjectId>* appended) {
    // `appended` collects what reaches the drawing, so the caller can take back a half-drawn
    // crossing. The outline's id is returned even when its fill or strike fails, and a null id
    // when there is no outline.
    std::vector<AcGePoint3d> points = outline;
    // A closing point that repeats the first is the closed flag's work.
    if (points.size() > 2 && samePoint(points.front(), points.back())) points.pop_back();
    if (points.size() < 2) {
        CString text;
        text.Format(L"Az elemnek nincs k\u00e9t pontja (ZEBRA_ELEMEK %d); kimaradt", elementId);
        run.progress().AddReportRow(kOlderCrossWalkKind, text, L"");
        return AcDbObjectId();
    }

    auto* polyline = new AcDbPolyline();
    for (size_t i = 0; i < points.size(); ++i)
        (void)polyline->addVertexAt(static_cast<unsigned>(i), AcGePoint2d(points[i].x, points[i].y),
                                    0.0, -1.0, -1.0);
    // The stripes of the drawing are closed outlines; a hatch needs one.
    if (points.size() > 2) polyline->setClosed(true);
    writeCrossWalkXData(polyline, data);
    AcDbObjectId outlineId;
    Acad::ErrorStatus es = run.appendToModelSpace(polyline, outlineId);
    // An entity that was not appended still belongs to this function and is deleted; once
    // appended, it belongs to the drawing and is just closed. The hatch and the strike follow the
    // same rule.
    if (es != Acad::eOk) {
        delete polyline;
        return AcDbObjectId();
    }
    // Closed before the hatch is built, since the hatch reaches the outline by its id and the
    // opening for write further down would fail while it is still open here.
    polyline->close();
    if (appended) appended->push_back(outlineId);

    if (data.m_type == kLegacyPlanned) {
        auto* hatch = new AcDbHatch();
        AcDbObjectIdArray loop;
        loop.append(outlineId);
        (void)hatch->setNormal(AcGeVector3d::kZAxis);
        (void)hatch->setElevation(0.0);
        (void)hatch->setPattern(AcDbHatch::kPreDefined, L"SOLID");
        (void)hatch->setAssociative(true);
        // Each step runs if the one before it succeeded, so a hatch without a usable loop is not
        // appended. On failure the outline stays and the report row carries its handle.
        es = hatch->appendLoop(AcDbHatch::kDefault, loop);
        if (es == Acad::eOk) es = hatch->evaluateHatch();
        AcDbObjectId hatchId;
        if (es == Acad::eOk) {
            writeCrossWalkXData(hatch, data);
            es = run.appendToModelSpace(hatch, hatchId);
        }
        if (es != Acad::eOk) {
            delete hatch;
            run.progress().AddReportRow(kOlderCrossWalkKind,
                                        L"A s\u00e1v kit\u00f6lt\u00e9se nem k\u00e9sz\u00fclt el",
                                        handleText(outlineId));
        } else {
            // An associative hatch follows its boundary through persistent reactors on the
            // boundary objects. They store the hatch's id, which exists after the append and not
            // before.
            AcDbObjectIdArray associated;
            (void)hatch->getAssocObjIds(associated);
            for (int i = 0; i < associated.length(); ++i) {
                AcDbObject* object = nullptr;
                if (acdbOpenObject(object, associated[i], AcDb::kForWrite) != Acad::eOk) continue;
                object->addPersistentReactor(hatchId);
                object->close();
            }
            hatch->close();
            if (appended) appended->push_back(hatchId);
        }
    } else if (data.m_type == kLegacyRemoved) {
        auto* strike =
            new AcDbBlockReference(data.m_basePoint, getSystemBlock(kSystemTableEliminate));
        (void)strike->setScaleFactors(AcGeScale3d(data.m_length, data.m_width, 1.0));
        (void)strike->setRotation(data.m_rotation);
        writeCrossWalkXData(strike, data);
        AcDbObjectId strikeId;
        if (run.appendToModelSpace(strike, strikeId) == Acad::eOk) {
            strike->close();
            if (appended) appended->push_back(strikeId);
        } else {
            delete strike;
        }
    }
    return outlineId;
}

namespace {
// Erases what a group left in the drawing when it cannot be completed.
void eraseAll(const std::vector<AcDbObjectId>& ids) {
    for (const AcDbObjectId& id : ids) {
        AcDbObject* object = nullptr;
        // An object that cannot be opened is passed over, so that the rest is still erased.
        if (acdbOpenObject(object, id, AcDb::kForWrite) != Acad::eOk) continue;
        (void)object->erase();
        object->close();
    }
}
}  // namespace

bool importOlderCrossings(ImportRun& run) {
    CDatabase& db = run.database();
    CTaskProgressReportDialog& progress = run.progress();
    const ImportArea& area = run.area();
    // Imported groups are numbered after those of the drawing, so they never join one.
    const int groupOffset = maxCrossWalkGroupId(run.modelSpace());

    const int count = countOf(db, L"SELECT count(*) AS CNT FROM ZEBRA_ELEMEK");
    progress.SetCurrentTask(2);
    progress.SetRange(0, count);
    progress.SetPos(0);

    // A point on the boundary is inside, as in every other area test of the exchange.
    AcGePoint3dArray inside;
    // The query's box narrows the rows down first, then the boundary test picks the base points
    // that lie inside.
    if (area.active) {
        CRecordset rs(&db);
        rs.SetParamValue(1, area.minX);
        rs.SetParamValue(2, area.maxX);
        rs.SetParamValue(3, area.minY);
        rs.SetParamValue(4, area.maxY);
        rs.Open(CRecordset::forwardOnly,
                L"SELECT BX, BY FROM ZEBRA WHERE BX >= ? AND BX <= ? AND BY >= ? AND BY <= ?",
                CRecordset::readOnly);
        AcGePoint3dArray candidates;
        for (const AcGePoint3d& p : readPoints(rs, L"BX", L"BY")) candidates.append(p);
        inside = pointsInsideBoundary(candidates, area.boundary);
    }

    // The stripes of one crossing come together, so that a Cancel ends after a whole crossing
    // and an error takes back the crossing it interrupted.
    int group = 0;
    // inGroup says that the current crossing has been started. It is kept apart from `group` so
    // that a first ZEBRA_ID of 0 still counts as new.
    bool inGroup = false, cancelled = false;
    std::vector<AcDbObjectId> groupIds;
    try {
        CRecordset elements(&db);
        elements.Open(CRecordset::forwardOnly, L"SELECT * FROM ZEBRA_ELEMEK ORDER BY ZEBRA_ID, ID",
                      CRecordset::readOnly);
        for (; !elements.IsEOF(); elements.MoveNext()) {
            const int elementId = importInt(elements, L"ID");
            const int zebraId = importInt(elements, L"ZEBRA_ID");
            const bool sameGroup = inGroup && zebraId == group;
            if (!sameGroup) {
                // After a Cancel on the second of five stripes the other three are still drawn,
                // and the phase ends here on the first row of the next crossing.
                if (cancelled) return false;
                group = zebraId;
                inGroup = false;
                // The crossing before is complete, so a later error must not erase it.
                groupIds.clear();
            }
            if (!cancelled && !run.stepRow()) {
                cancelled = true;
                // Nothing of this crossing is drawn yet, so the phase can stop at once.
                if (!sameGroup) return false;
            }

            CWData data;
            {
                const ImportRows& zebras = run.dependentRows(kZebraRows, zebraId);
                if (zebras.empty()) {
                    CString text;
                    text.Format(
                        L"Az elemhez nincs ZEBRA sor (ZEBRA_ELEMEK %d, ZEBRA_ID %d); "
                        L"kimaradt",
                        elementId, zebraId);
                    progress.AddReportRow(kOlderCrossWalkKind, text, L"");
                    continue;
                }
                const ImportRow& zebra = zebras.front();
                data.m_groupId = zebraId + groupOffset;
                data.m_type = importInt(zebra, L"TIPUS");
                data.m_basePoint.set(importReal(zebra, L"BX"), importReal(zebra, L"BY"), 0.0);
                data.m_length = importReal(zebra, L"HOSSZ");
                data.m_width = importReal(zebra, L"SZELESSEG");
                data.m_rotation = importAngle(zebra, L"ELFORG");
                // The field is an int, so an id above 2147483647 turns negative but keeps its 32
                // bits.
                data.m_externalId = static_cast<int>(importExternalId(zebra, L"KULSO_ID"));
            }
            if (area.active) {
                bool found = false;
                // Both points come from BX and BY through the same conversion, which lets an exact
                // comparison match them.
                for (int i = 0; i < inside.length(); ++i)
                    found = found || samePoint(inside[i], data.m_basePoint);
                if (!found) continue;
            }

            const std::vector<AcGePoint3d> points =
                pointsOf(run.dependentRows(kZebraPointRows, elementId));
            // From here on a Cancel waits for the end of this crossing.
            inGroup = true;
            const AcDbObjectId id =
                appendOlderCrossingStripe(run, data, points, elementId, &groupIds);
            if (!id.isNull()) progress.FillPendingReportIds(handleText(id));
        }
    } catch (CDBException*) {
        // The list holds the interrupted crossing alone, so finished ones stay. The bare throw
        // passes the same exception pointer on, so it must not be deleted here.
        eraseAll(groupIds);
        throw;
    }
    // A Cancel during the last crossing lets the loop run out, and the caller learns of it here.
    return !cancelled;
}
