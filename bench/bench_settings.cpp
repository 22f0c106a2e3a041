// Benchmark of the per-drawing settings behind entity drawing: 10,000 sign tables in model
// space drawn with every read going to the settings dictionary, then with the values kept per
// drawing; the dictionary reads counted and the drawing timed.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ClassTable.h"
#include "DocSettings.h"
#include "SettingsKeys.h"
#include "TrfcTable.h"

namespace {
// A step that fails makes the run fail: its figures or its file would be wrong.
void need(Acad::ErrorStatus es) {
    if (es == Acad::eOk) return;
    std::fprintf(stderr, "a step failed with status %d\n", static_cast<int>(es));
    std::exit(1);
}
using Clock = std::chrono::steady_clock;
constexpr int kTables = 10000;
constexpr int kRounds = 5;
// What a table's drawing asks: grey mode, then white mode, two keys each.
const wchar_t* const kAsked[4] = {DOC_USE_GRAYSCALE_TABLES, DOC_USE_OTHER_COLOR_TABLES,
                                  DOC_USE_WHITESCALE_TABLES, DOC_USE_OTHER_COLOR_TABLES};

// A 2 x 4 block with a frame, as a sign table's symbol.
AcDbObjectId makeSymbol(AcDbDatabase* db) {
    AcDbBlockTable* table = nullptr;
    if (db->getBlockTable(table, AcDb::kForWrite) != Acad::eOk) return AcDbObjectId();
    auto* record = new AcDbBlockTableRecord();
    need(record->setName(L"BENCH_SIGN"));
    AcDbObjectId id;
    const Acad::ErrorStatus es = table->add(id, record);
    table->close();
    if (es != Acad::eOk) {
        delete record;
        return AcDbObjectId();
    }
    const AcGePoint3d corners[] = {{-1, 0, 0}, {1, 0, 0}, {1, 4, 0}, {-1, 4, 0}};
    for (int i = 0; i < 4; ++i) {
        auto* line = new AcDbLine(corners[i], corners[(i + 1) % 4]);
        if (record->appendAcDbEntity(line) == Acad::eOk)
            line->close();
        else
            delete line;
    }
    record->close();
    return id;
}

std::vector<AcDbObjectId> placeTables(AcDbDatabase* db, AcDbObjectId symbol) {
    std::vector<AcDbObjectId> ids;
    AcDbBlockTableRecord* space = nullptr;
    if (acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) return ids;
    S_BLOCK_DESCRIPTOR descriptor;
    descriptor.blockKey = L"Bench_Sign.dwg";
    descriptor.libraryPath = L"Bench\\Sign.dwg";
    descriptor.blockId = symbol;
    for (int i = 0; i < kTables; ++i) {
        auto* sign = new TrfcTable(descriptor, AcGePoint3d(i % 100 * 10.0, i / 100 * 10.0, 0), 0.0);
        // Existing tables are the ones the grey and white modes ask about.
        sign->setType(kTrfcBlockExisting);
        AcDbObjectId id;
        if (space->appendAcDbEntity(id, sign) != Acad::eOk) {
            delete sign;
            continue;
        }
        sign->close();
        ids.push_back(id);
    }
    space->close();
    return ids;
}

struct Pass {
    double ms = 0;
    long long reads = 0;
    size_t records = 0;
};

Pass drawAll(const std::vector<AcDbObjectId>& ids) {
    Pass pass;
    const long long readsBefore = docSettingsDictionaryReads();
    const Clock::time_point start = Clock::now();
    AcGiRecordingWorldDraw wd;
    for (const AcDbObjectId& id : ids) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk) continue;
        entity->worldDraw(&wd);
        entity->close();
        pass.records += wd.records().size();
        wd.clear();
    }
    pass.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    pass.reads = docSettingsDictionaryReads() - readsBefore;
    return pass;
}
}  // namespace

int main() {
    registerCustomClasses();
    auto* db = new AcDbDatabase(true, false);
    acdbHostApplicationServices()->setWorkingDatabase(db);
    bool stored = setDocInt(DOC_CURRENT_SCALE, 1000) == Acad::eOk;
    // Both colour switches on: each drawing asks all four of its questions.
    for (const wchar_t* key :
         {DOC_USE_OTHER_COLOR_TABLES, DOC_USE_GRAYSCALE_TABLES, DOC_USE_WHITESCALE_TABLES})
        stored = setDocInt(key, 1) == Acad::eOk && stored;
    const std::vector<AcDbObjectId> ids = placeTables(db, makeSymbol(db));
    if (!stored || ids.size() != static_cast<size_t>(kTables)) {
        std::fprintf(stderr, "could not set up the drawing (%zu tables placed)\n", ids.size());
        return 1;
    }

    std::printf("per-drawing settings, %d sign tables drawn, best time of %d passes\n", kTables,
                kRounds);
    size_t records[2] = {0, 0};
    bool wrongReads = false;
    for (int cached = 0; cached < 2; ++cached) {
        setDocSettingsCaching(cached != 0);
        Pass best;
        long long firstReads = 0;
        for (int round = 0; round < kRounds; ++round) {
            const Pass pass = drawAll(ids);
            if (round == 0) firstReads = pass.reads;
            if (round == 0 || pass.ms < best.ms) best = pass;
        }
        records[cached] = best.records;
        std::printf("  %s\n",
                    cached ? "values kept per drawing" : "every read from the dictionary");
        std::printf(
            "    drawing: %5lld dictionary reads in the first pass, %8.2f ms a pass, %6.2f "
            "us a table\n",
            firstReads, best.ms, best.ms * 1000.0 / kTables);
        // The same questions without the drawing around them.
        const Clock::time_point start = Clock::now();
        long long sum = 0;
        for (int i = 0; i < kTables * 4; ++i) sum += getDocInt(kAsked[i % 4]);
        const double askedMs =
            std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        std::printf("    the %d reads alone: %8.2f ms, %6.3f us a read\n", kTables * 4, askedMs,
                    askedMs * 1000.0 / (kTables * 4));
        // Every switch was set to 1.
        if (sum != kTables * 4) wrongReads = true;
    }
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    delete db;
    unregisterCustomClasses();
    if (wrongReads) {
        std::printf("  a read gave another value than the drawing holds\n");
        return 1;
    }
    if (records[0] != records[1]) {
        std::printf("  the two passes drew differently (%zu and %zu records)\n", records[0],
                    records[1]);
        return 1;
    }
    return 0;
}
