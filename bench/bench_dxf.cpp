// bench_dxf.exe: saves and reads a drawing of 100,000 lines and 10,000 block references with
// attributes, prints the times, the file size and the peak memory, and times two peers on the
// same file: ezdxf reading and writing it, and dxflib (native) reading it.
#include <windows.h>
// psapi.h needs windows.h before it.
#include <malloc.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "DxfFile.h"
#include "PeerRun.h"
#include "db.h"
#include "dbent.h"

namespace {
// A step that fails makes the run fail: its figures or its file would be wrong.
void need(Acad::ErrorStatus es) {
    if (es == Acad::eOk) return;
    std::fprintf(stderr, "a step failed with status %d\n", static_cast<int>(es));
    std::exit(1);
}

const int kLines = 100000;
const int kReferences = 10000;

// Seconds from a steady clock, which a change of the system time does not move; only differences
// between two calls mean anything.
double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The highest working set since the process started, not the present one. The peers are processes
// of their own and do not count in it.
double peakMegabytes() {
    PROCESS_MEMORY_COUNTERS pmc{};
    pmc.cb = sizeof pmc;
    GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc);
    return pmc.PeakWorkingSetSize / (1024.0 * 1024.0);
}

// Builds the block that the references of fill point to: a circle and two attribute definitions.
// Objects added to the database belong to it, so they are closed here, not deleted, and the caller
// gets the id instead of an open pointer.
AcDbObjectId makeBlock(AcDbDatabase& db) {
    AcDbBlockTable* t = nullptr;
    need(db.getBlockTable(t, AcDb::kForWrite));
    auto* btr = new AcDbBlockTableRecord;
    need(btr->setName(L"TABLA"));
    AcDbObjectId id;
    need(t->add(id, btr));
    t->close();
    auto* c = new AcDbCircle(AcGePoint3d(0, 0.3, 0), AcGeVector3d::kZAxis, 0.3);
    need(btr->appendAcDbEntity(c));
    c->close();
    // The tags must stay the same as those that fill gives to its attributes, as the tag is what
    // ties an attribute to its definition.
    for (const wchar_t* tag : {L"SZAM", L"MEGJEGYZES"}) {
        auto* d =
            new AcDbAttributeDefinition(AcGePoint3d(0, -0.1, 0), L"50", tag, L"", db.textstyle());
        need(btr->appendAcDbEntity(d));
        d->close();
    }
    btr->close();
    return id;
}

void fill(AcDbDatabase& db) {
    AcDbObjectId block = makeBlock(db);
    AcDbBlockTableRecord* ms = nullptr;
    // Model space is opened once and stays open for writing through both loops, so the build time
    // holds no reopening for each of the 110,000 entities.
    need(acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForWrite));
    for (int i = 0; i < kLines; ++i) {
        // Lines lie 1000 to a row. For i = 2345 the column is 345 and, by integer division, the
        // row is 2, so x = 517.5 and y = 4.5.
        double x = (i % 1000) * 1.5, y = (i / 1000) * 2.25;
        auto* l = new AcDbLine(AcGePoint3d(x, y, 0), AcGePoint3d(x + 1.25, y + 0.75, 0));
        need(ms->appendAcDbEntity(l));
        l->close();
    }
    for (int i = 0; i < kReferences; ++i) {
        auto* r = new AcDbBlockReference(AcGePoint3d(i * 3.0, -10, 0), block);
        // Converts whole degrees to radians; i = 450 gives 90 degrees.
        r->setRotation((i % 360) * 0.0174532925199432957);
        AcDbObjectId rid;
        // The reference enters model space before its attributes are appended, so that they join
        // an object which is already in the database.
        need(ms->appendAcDbEntity(rid, r));
        wchar_t value[32];
        // The texts run from "30" to "129" and repeat every 100 references; i = 250 gives "80".
        swprintf(value, 32, L"%d", 30 + i % 100);
        auto* a1 =
            new AcDbAttribute(AcGePoint3d(i * 3.0, -10.1, 0), value, L"SZAM", db.textstyle());
        a1->setDatabaseDefaults(&db);
        need(r->appendAttribute(a1));
        a1->close();
        auto* a2 = new AcDbAttribute(AcGePoint3d(i * 3.0, -10.2, 0), L"tábla", L"MEGJEGYZES",
                                     db.textstyle());
        a2->setDatabaseDefaults(&db);
        need(r->appendAttribute(a2));
        a2->close();
        r->close();
    }
    ms->close();
}

// GetTempPathW returns the folder with its closing backslash, so the name is appended directly.
std::wstring tempPath(const wchar_t* name) {
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    return std::wstring(dir) + name;
}

}  // namespace

// Each run saves a fresh drawing and reads the file back; the machine may be shared, so the
// best of a few runs is the figure. "--runs N" sets their number, "--no-peers" skips the peers.
int wmain(int argc, wchar_t** argv) {
    int runs = 3;
    bool peers = true;
    for (int i = 1; i < argc; ++i) {
        if (std::wcscmp(argv[i], L"--no-peers") == 0) peers = false;
        if (std::wcscmp(argv[i], L"--runs") == 0 && i + 1 < argc)
            runs = std::max(1, _wtoi(argv[++i]));
    }
    std::wstring file = tempPath(L"bench_dxf.dxf");
    // The bests start at a huge value so that the first run replaces them.
    double build = 1e9, save = 1e9, open = 1e9, lastOpen = 0, firstSave = 0, firstOpen = 0;
    for (int run = 0; run < runs; ++run) {
        double t0 = now();
        auto* db = new AcDbDatabase;
        fill(*db);
        double t1 = now();
        if (db->saveAs(file.c_str()) != Acad::eOk) {
            std::fwprintf(stderr, L"bench_dxf: save failed: %ls\n", acdbDrawingFileErrorMessage());
            return 1;
        }
        double t2 = now();
        // Deleting the database and constructing the empty one fall between t2 and t3, and so
        // count neither as save nor as open.
        delete db;
        // The arguments ask for a database without the default drawing, as readDwgFile expects an
        // empty one to fill.
        auto* back = new AcDbDatabase(false, true);
        double t3 = now();
        if (back->readDwgFile(file.c_str()) != Acad::eOk) {
            std::fwprintf(stderr, L"bench_dxf: read failed: %ls\n", acdbDrawingFileErrorMessage());
            return 1;
        }
        double t4 = now();
        delete back;
        build = std::min(build, t1 - t0);
        save = std::min(save, t2 - t1);
        open = std::min(open, t4 - t3);
        lastOpen = t4 - t3;
        if (run == 0) firstSave = t2 - t1, firstOpen = t4 - t3;
    }
    double peak = peakMegabytes();

    WIN32_FILE_ATTRIBUTE_DATA fa{};
    GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &fa);
    // The size comes in two 32-bit halves. The upper one is widened before the shift, because
    // shifting a 32-bit value by 32 is undefined.
    double mb = ((static_cast<unsigned long long>(fa.nFileSizeHigh) << 32) | fa.nFileSizeLow) /
                (1024.0 * 1024.0);
    std::printf("bench_dxf: %d lines, %d block references with 2 attributes each; best of %d\n",
                kLines, kReferences, runs);
    std::printf("  build %.3f s, save %.3f s, open %.3f s, open + save %.3f s\n", build, save, open,
                open + save);
    // The first run has no buffers of an earlier read or save to take again; drawings read
    // and dropped before must not slow the last one down.
    std::printf("  first run: save %.3f s, open %.3f s; open of the last run %.3f s\n", firstSave,
                firstOpen, lastOpen);
    std::printf("  file %.1f MB, peak memory %.1f MB\n", mb, peak);
    // Puts the figures out before the wait for the peers, which may take up to 600 seconds for the
    // first and 300 for the second.
    std::fflush(stdout);

    if (!peers) {
        DeleteFileW(file.c_str());
        return 0;
    }
    std::string unixFile = unixPath(file);
    std::string out;
    if (unixFile.empty()) {
        std::printf("  peers: the file has no Unix path (not under Wine?)\n");
        return 0;
    }
    // A value of -1 means no figure. sscanf leaves a variable alone when the output does not match
    // its pattern, and the comparison for that peer is then not printed.
    double ezdxfRead = -1, ezdxfWrite = -1, dxflibRead = -1;
    // BENCH_PEER_EZDXF must be a string literal, since it is joined to its neighbours at compile
    // time. The second path names a separate file for the written copy, so the drawing stays there
    // for the dxflib run.
    if (runUnixCommand(
            "/usr/bin/python3 " BENCH_PEER_EZDXF " '" + unixFile + "' '" + unixFile + ".ezdxf.dxf'",
            600, out)) {
        std::printf("  %s", out.c_str());
        std::sscanf(out.c_str(), "ezdxf read %lf s, write %lf s", &ezdxfRead, &ezdxfWrite);
    } else {
        std::printf("  ezdxf: did not run\n");
    }
    if (runUnixCommand(BENCH_PEER_DXFLIB " '" + unixFile + "'", 300, out)) {
        std::printf("  %s", out.c_str());
        std::sscanf(out.c_str(), "dxflib read ok %lf s", &dxflibRead);
    } else {
        std::printf("  dxflib: did not run\n");
    }
    // With 6 s read and 4 s write against 0.5 s for open + save, this prints 20 times.
    if (ezdxfRead > 0)
        std::printf("  open + save is %.0f times faster than ezdxf's read + write\n",
                    (ezdxfRead + ezdxfWrite) / (open + save));
    if (dxflibRead > 0)
        std::printf("  open + save takes %.2f of dxflib's read alone\n",
                    (open + save) / dxflibRead);
    // The drawing can go only now, as both peers were given its path.
    DeleteFileW(file.c_str());
    DeleteFileW((file + L".ezdxf.dxf").c_str());
    return 0;
}
