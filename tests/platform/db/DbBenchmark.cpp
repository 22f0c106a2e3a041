// Benchmark of the database paths that reading and saving a large drawing takes: appending
// 100,000 entities and 10,000 more in blocks, opening and closing each by id, handle lookups,
// and copying every entity through the in-memory filer.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "DbTestClasses.h"

namespace {
// A step that fails makes the run fail: its figures or its file would be wrong.
void need(Acad::ErrorStatus es) {
    if (es == Acad::eOk) return;
    std::fprintf(stderr, "a step failed with status %d\n", static_cast<int>(es));
    std::exit(1);
}
// QuadPart counts ticks and the frequency is ticks per second, so a difference of 25,000,000 ticks
// at 10,000,000 per second comes out as 2.5 s.
double seconds(LARGE_INTEGER a, LARGE_INTEGER b, LARGE_INTEGER f) {
    return static_cast<double>(b.QuadPart - a.QuadPart) / static_cast<double>(f.QuadPart);
}
}  // namespace

int main() {
    LARGE_INTEGER freq, t0, t1;
    QueryPerformanceFrequency(&freq);
    AcDbDatabase db(true);
    std::vector<AcDbObjectId> ids;
    // Room for 100,000 + 100 × 100 = 110,000 ids is taken before the clock starts, so growth of
    // the vector does not count as append time.
    ids.reserve(110000);

    QueryPerformanceCounter(&t0);
    AcDbBlockTableRecord* ms = nullptr;
    need(acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForWrite));
    for (int i = 0; i < 100000; ++i) {
        auto* e = new DbPlainEntity;
        AcDbObjectId id;
        need(ms->appendAcDbEntity(id, e));
        // Closed at once, because the loops further down open the same entities again by id.
        e->close();
        ids.push_back(id);
    }
    ms->close();
    for (int b = 0; b < 100; ++b) {
        AcDbBlockTable* table = nullptr;
        need(db.getBlockTable(table, AcDb::kForWrite));
        auto* block = new AcDbBlockTableRecord;
        // A name starting with *U asks for an anonymous block, so the same text can serve in 100
        // passes without a clash of names.
        need(block->setName(L"*U"));
        need(table->add(block));
        // The table is done with once the block is in it; the block itself stays open to take its
        // 100 entities.
        table->close();
        for (int i = 0; i < 100; ++i) {
            auto* e = new DbTestEntity;
            AcDbObjectId id;
            need(block->appendAcDbEntity(id, e));
            e->close();
            ids.push_back(id);
        }
        block->close();
    }
    QueryPerformanceCounter(&t1);
    printf("append 110000 entities: %.3f s\n", seconds(t0, t1, freq));

    QueryPerformanceCounter(&t0);
    size_t opened = 0;
    for (const auto& id : ids) {
        AcDbEntity* e = nullptr;
        // A failed open does not stop the run here, it lowers the printed count below 110,000.
        if (acdbOpenObject(e, id, AcDb::kForRead) == Acad::eOk) {
            ++opened;
            e->close();
        }
    }
    QueryPerformanceCounter(&t1);
    printf("open/close %zu entities: %.3f s\n", opened, seconds(t0, t1, freq));

    QueryPerformanceCounter(&t0);
    size_t found = 0;
    for (const auto& id : ids) {
        AcDbObjectId back;
        // A lookup counts as found if the handle leads back to the very id it was taken from;
        // false asks for no new id to be made.
        if (db.getAcDbObjectId(back, false, id.handle()) == Acad::eOk && back == id) ++found;
    }
    QueryPerformanceCounter(&t1);
    printf("handle lookups %zu: %.3f s\n", found, seconds(t0, t1, freq));

    QueryPerformanceCounter(&t0);
    size_t items = 0;
    for (const auto& id : ids) {
        AcDbEntity* e = nullptr;
        if (acdbOpenObject(e, id, AcDb::kForRead) != Acad::eOk) continue;
        // A new filer for each entity keeps items().size() to that entity's own items; its
        // construction is part of the measured time.
        AcDbDeepCloneFiler f;
        need(e->dwgOut(&f));
        items += f.items().size();
        e->close();
    }
    QueryPerformanceCounter(&t1);
    printf("filed %zu items of 110000 entities: %.3f s\n", items, seconds(t0, t1, freq));
    return 0;
}
