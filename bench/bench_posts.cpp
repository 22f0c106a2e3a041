// bench_posts.exe: a drawing of 10,000 sign posts, each with three tables, a lamp chain with a
// lamp and an annotation, built, drawn once, saved and opened again; prints the times per
// 1,000 posts, the file size and the peak memory, and times ezdxf reading the same file.
#include <windows.h>
// psapi.h needs windows.h before it.
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "BlockLoader.h"
#include "ClassTable.h"
#include "DocSettings.h"
#include "DxfFile.h"
#include "PeerRun.h"
#include "SettingsKeys.h"
#include "SettingsStore.h"
#include "TrfcLamp.h"
#include "TrfcPost.h"
#include "TrfcTable.h"

namespace {
// The number aimed at; the rates printed at the end use the number of posts that were really
// added.
constexpr int kPosts = 10000;

double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The highest working set since the process started, so one call near the end covers building,
// saving and opening. The structure's size must be filled in before the call.
double peakMegabytes() {
    PROCESS_MEMORY_COUNTERS pmc{};
    pmc.cb = sizeof pmc;
    GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc);
    return pmc.PeakWorkingSetSize / (1024.0 * 1024.0);
}

// GetTempPathW ends its result with a backslash, so the name is simply appended.
std::wstring tempPath(const wchar_t* name) {
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    return std::wstring(dir) + name;
}

// The shipped post and table measures at 1 : 1000; false when one was not stored.
bool setMeasures() {
    const std::pair<const wchar_t*, double> reals[] = {
        {DOC_BASEPOINTD, 0.002},       {DOC_POST_ALPHA0, 1.570796},  {DOC_POST_MIN_AB, 0.005},
        {DOC_POST_MIN_CD, 0.003},      {DOC_ANNO_MIN_DIST, 0.02},    {DOC_ANNO_HEIGHT, 0.0025},
        {DOC_EXISTING_TABLE_D, 0.004}, {DOC_PLANNED_TABLE_D, 0.005}, {DOC_EXISTING_LAMP_D, 0.003},
        {DOC_PLANNED_LAMP_D, 0.004}};
    // The second setting is tried only when the first was stored.
    bool ok = setDocInt(DOC_CURRENT_SCALE, 1000) == Acad::eOk &&
              setDocInt(DOC_POST_DEFAULT_TYPE, 0) == Acad::eOk;
    // The call stands before the && ok, so every measure is still attempted after one has failed;
    // the other way round, the first failure would skip the rest.
    for (const auto& r : reals) ok = setDocReal(r.first, r.second) == Acad::eOk && ok;
    return ok;
}

// The loaded descriptors, kept together so that placePosts can use them again for each post
// without going back to the files.
struct Library {
    S_BLOCK_DESCRIPTOR post, tables[3], lamp;
};

// Called before the first time stamp, so reading the library is not counted as building. The
// folders of the tables and the lamp are passed straight to the loader.
Library loadLibrary() {
    const std::wstring root = MV_EXAMPLE_LIBRARY;
    setSetting(APP_SYMBOL_BASE_PATH, (root + L"\\Szimb\u00f3lumok").c_str());
    setSetting(APP_POSTS_BASE_PATH, (root + L"\\Oszlopt\u00e1r").c_str());
    const std::wstring tables = root + L"\\T\u00e1blat\u00e1r";
    Library l;
    l.post = loadBlockDefinition((root + L"\\Oszlopt\u00e1r").c_str(),
                                 L"Oszlopok\\Jelz\u0151oszlop.dwg");
    const wchar_t* files[3] = {
        L"Tilalmi t\u00e1bl\u00e1k\\T01 Behajtani tilos.dwg",
        L"Tilalmi t\u00e1bl\u00e1k\\T03 Sebess\u00e9gkorl\u00e1toz\u00e1s.dwg",
        L"Tilalmi t\u00e1bl\u00e1k\\T04 S\u00falykorl\u00e1toz\u00e1s.dwg"};
    for (int i = 0; i < 3; ++i) l.tables[i] = loadBlockDefinition(tables.c_str(), files[i]);
    l.lamp = loadBlockDefinition((root + L"\\L\u00e1mpat\u00e1r").c_str(),
                                 L"L\u00e1mp\u00e1k\\S\u00e1rga villog\u00f3.dwg");
    return l;
}

// Returns the IDs of the posts that the database accepted, in order of creation, or an empty list
// when model space cannot be opened.
std::vector<AcDbObjectId> placePosts(AcDbDatabase* db, const Library& l) {
    std::vector<AcDbObjectId> ids;
    ids.reserve(kPosts);
    AcDbBlockTableRecord* ms = nullptr;
    if (acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) return ids;
    for (int i = 0; i < kPosts; ++i) {
        // The last post, 9999, stands in column 99 of row 99, at (3960, 5940).
        const AcGePoint3d a((i % 100) * 40.0, (i / 100) * 60.0, 0);
        auto* post = new TrfcPost();
        post->setInsertionPoint(a);
        post->setPostBlock(l.post);
        // States 0, 1 and 2 in turn, so that the drawing is not made of identical posts.
        post->setState(i % 3);
        post->setRotationPoint(a + AcGeVector3d(0, 10, 0));
        // Odd posts have their tables point 4 to the right of the post, even ones 4 to the left,
        // so both sides are built and drawn.
        post->setTablesPoint(a + AcGeVector3d(i % 2 ? 4 : -4, 20, 0), true);
        wchar_t text[32];
        swprintf(text, 32, L"O-%d", i);
        post->setAnnotationText(text);
        post->resetAnnotationPoint();
        for (const S_BLOCK_DESCRIPTOR& d : l.tables) {
            auto* table = new TrfcTable(d);
            // All tables of one post share a type, and the types 0 to 3 alternate from post to
            // post. Because 3 and 4 have no common factor, the pairs of state and type repeat only
            // every 12 posts.
            table->setType(static_cast<TRFC_BLOCK_TYPE>(i % 4));
            // A table that the chain refuses remains the caller's and is deleted here; an accepted
            // one belongs to the chain.
            if (post->tableChain().appendBlockUpward(table) != Acad::eOk) delete table;
        }
        post->addLampChain(a + AcGeVector3d(-10, 0, 0));
        auto* lamp = new TrfcLamp(l.lamp);
        if (post->lampChainAt(0)->appendBlockDownward(lamp) != Acad::eOk) delete lamp;
        post->setInputStep(kTrfcPostStepPlaced);
        AcDbObjectId id;
        // The post passes to the database only on success. Its ID is recorded in the same branch,
        // so the list never names a deleted post.
        if (ms->appendAcDbEntity(id, post) == Acad::eOk) {
            post->close();
            ids.push_back(id);
        } else {
            delete post;
        }
    }
    ms->close();
    return ids;
}

// A world draw that only counts what it is given, as a display would take it, so that the
// figure is the entities' own work; nested drawables are drawn through, as the editor does.
class CountingTraits : public AcGiDrawableTraits {
public:
    // The setters store the value and the getters return it, so an entity that reads a trait back,
    // for instance to restore it later, gets what was last set. Nothing here is counted.
    void setColor(const Adesk::UInt16 c) override { m_color = c; }
    void setTrueColor(const AcCmEntityColor& c) override { m_true = c; }
    void setLayer(const AcDbObjectId& id) override { m_layer = id; }
    void setLineType(const AcDbObjectId& id) override { m_lineType = id; }
    // Markers are dropped, as nothing is selected in this draw and there is no getter for them.
    void setSelectionMarker(const Adesk::LongPtr) override {}
    void setFillType(const AcGiFillType f) override { m_fill = f; }
    void setLineWeight(const AcDb::LineWeight w) override { m_weight = w; }
    void setLineTypeScale(double s) override { m_scale = s; }
    void setThickness(double t) override { m_thickness = t; }
    Adesk::UInt16 color() const override { return m_color; }
    AcCmEntityColor trueColor() const override { return m_true; }
    // Returns a reference to the member, so it stays valid only as long as the traits object does.
    const AcDbObjectId& layerId() const override { return m_layer; }
    const AcDbObjectId& lineTypeId() const override { return m_lineType; }
    AcGiFillType fillType() const override { return m_fill; }
    AcDb::LineWeight lineWeight() const override { return m_weight; }
    double lineTypeScale() const override { return m_scale; }
    double thickness() const override { return m_thickness; }

private:
    // Colour index 256 is BYLAYER, in agreement with the true colour and the line weight below.
    Adesk::UInt16 m_color = 256;
    AcCmEntityColor m_true{AcCmEntityColor::kByLayer};
    AcDbObjectId m_layer, m_lineType;
    AcGiFillType m_fill = kAcGiFillNever;
    AcDb::LineWeight m_weight = AcDb::kLnWtByLayer;
    double m_scale = 1.0, m_thickness = 0.0;
};

// The geometry and the world draw refer to each other, so the name is declared here and the two
// functions that look inside the world draw are defined after it.
class CountingWorldDraw;
// Each primitive call ends in add() and counts as one, whatever its size: a polyline of 50 points
// weighs the same as a circle. The arguments are ignored, so no display work enters the timing.
class CountingGeometry : public AcGiWorldGeometry {
public:
    // The pointer is not owned. The world draw holds this object as a member, so it lives at least
    // as long.
    explicit CountingGeometry(CountingWorldDraw* owner) : m_owner(owner) {}
    Adesk::Boolean circle(const AcGePoint3d&, const double, const AcGeVector3d&) const override {
        return add();
    }
    Adesk::Boolean circle(const AcGePoint3d&, const AcGePoint3d&,
                          const AcGePoint3d&) const override {
        return add();
    }
    Adesk::Boolean circularArc(const AcGePoint3d&, const double, const AcGeVector3d&,
                               const AcGeVector3d&, const double,
                               const AcGiArcType) const override {
        return add();
    }
    Adesk::Boolean circularArc(const AcGePoint3d&, const AcGePoint3d&, const AcGePoint3d&,
                               const AcGiArcType) const override {
        return add();
    }
    Adesk::Boolean polyline(const Adesk::UInt32, const AcGePoint3d*, const AcGeVector3d*,
                            Adesk::LongPtr) const override {
        return add();
    }
    Adesk::Boolean polygon(const Adesk::UInt32, const AcGePoint3d*) const override { return add(); }
    Adesk::Boolean text(const AcGePoint3d&, const AcGeVector3d&, const AcGeVector3d&, const double,
                        const double, const double, const ACHAR*) const override {
        return add();
    }
    Adesk::Boolean text(const AcGePoint3d&, const AcGeVector3d&, const AcGeVector3d&, const ACHAR*,
                        const Adesk::Int32, const Adesk::Boolean,
                        const AcGiTextStyle&) const override {
        return add();
    }
    Adesk::Boolean xline(const AcGePoint3d&, const AcGePoint3d&) const override { return add(); }
    Adesk::Boolean ray(const AcGePoint3d&, const AcGePoint3d&) const override { return add(); }
    Adesk::Boolean worldLine(const AcGePoint3d[2]) const override { return add(); }
    // Not a primitive itself: it only hands the nested drawable back to the same world draw.
    Adesk::Boolean draw(AcGiDrawable* drawable) const override;
    // Pushed transforms are not kept, because a count does not depend on where a primitive lies;
    // both directions are therefore the identity.
    AcGeMatrix3d getModelToWorldTransform() const override { return AcGeMatrix3d(); }
    AcGeMatrix3d getWorldToModelTransform() const override { return AcGeMatrix3d(); }
    Adesk::Boolean pushModelTransform(const AcGeVector3d&) override { return false; }
    Adesk::Boolean pushModelTransform(const AcGeMatrix3d&) override { return false; }
    Adesk::Boolean popModelTransform() override { return false; }
    void setExtents(AcGePoint3d*) const override {}

private:
    Adesk::Boolean add() const;
    CountingWorldDraw* m_owner;
};

class CountingWorldDraw : public AcGiWorldDraw {
public:
    AcGiRegenType regenType() const override { return kAcGiStandardDisplay; }
    // Never asks for an abort, so that each entity draws itself completely.
    Adesk::Boolean regenAbort() const override { return false; }
    // The interface makes this function const but wants a reference that can be changed, which is
    // why the two members are mutable.
    AcGiSubEntityTraits& subEntityTraits() const override { return m_traits; }
    AcGiGeometry* rawGeometry() const override { return &m_geometry; }
    Adesk::Boolean isDragging() const override { return false; }
    Adesk::UInt32 numberOfIsolines() const override { return 4; }
    AcGiWorldGeometry& geometry() const override { return m_geometry; }
    CountingTraits& traits() const { return m_traits; }
    // Raised by the geometry through its owner pointer. It starts at 0 in each new world draw, so
    // it covers one pass over the drawing.
    size_t primitives = 0;

private:
    mutable CountingTraits m_traits;
    // At this point the geometry only stores the pointer and does not use it, so passing an object
    // still under construction does no harm.
    mutable CountingGeometry m_geometry{this};
};

Adesk::Boolean CountingGeometry::add() const {
    ++m_owner->primitives;
    // In AcGi a primitive function returns false to let drawing go on; true would tell the entity
    // to stop, and the count would be short.
    return false;
}

Adesk::Boolean CountingGeometry::draw(AcGiDrawable* drawable) const {
    if (drawable == nullptr) return false;
    // The attributes are set first, as the drawable's own primitives rely on them. Its drawing
    // comes back through m_owner, so blocks nested to any depth add to the same count.
    drawable->setAttributes(&m_owner->traits());
    drawable->worldDraw(m_owner);
    return false;
}

// Every post of model space drawn once into the counting draw; the number of primitives.
size_t drawAll(AcDbDatabase* db) {
    AcDbBlockTableRecord* ms = nullptr;
    if (acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForRead) != Acad::eOk) return 0;
    // The IDs are copied and model space is closed before any entity is opened, so the record is
    // not held open during the drawing.
    const std::vector<AcDbObjectId> ids = ms->entityIds();
    ms->close();
    CountingWorldDraw wd;
    for (AcDbObjectId id : ids) {
        AcDbEntity* entity = nullptr;
        // An entity that cannot be opened is left out without a message; it shows only as a lower
        // count.
        if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk) continue;
        entity->worldDraw(&wd);
        entity->close();
    }
    return wd.primitives;
}
}  // namespace

// Arguments other than --no-peers are ignored.
int wmain(int argc, wchar_t** argv) {
    bool peers = true;
    for (int i = 1; i < argc; ++i)
        if (std::wcscmp(argv[i], L"--no-peers") == 0) peers = false;
    // Done before any post is made or read: without their registered classes, the custom entities
    // in the file could not be created again as TrfcPost objects.
    registerCustomClasses();
    const std::wstring file = tempPath(L"bench_posts.dxf");

    auto* db = new AcDbDatabase(true, false);
    // Set before the measures and the library, since neither of those calls names a database.
    acdbHostApplicationServices()->setWorkingDatabase(db);
    // Only reported; the run goes on.
    if (!setMeasures()) std::printf("bench_posts: the measures were not all stored\n");
    const Library library = loadLibrary();
    const double t0 = now();
    const std::vector<AcDbObjectId> ids = placePosts(db, library);
    const double t1 = now();
    const size_t drawn = drawAll(db);
    const double t2 = now();
    // Saved after the first drawing, so whatever the entities work out on being drawn is counted
    // there and not here.
    if (db->saveAs(file.c_str()) != Acad::eOk) {
        std::fwprintf(stderr, L"bench_posts: save failed: %ls\n", acdbDrawingFileErrorMessage());
        return 1;
    }
    const double t3 = now();
    // The services must let go of the drawing before it is deleted. Deleting it also means that
    // the two drawings are never in memory together.
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    delete db;

    // Built without the default contents, as readDwgFile needs a database that is still empty.
    // Making it is left out of the opening time.
    auto* back = new AcDbDatabase(false, true);
    const double t4 = now();
    if (back->readDwgFile(file.c_str()) != Acad::eOk) {
        std::fwprintf(stderr, L"bench_posts: read failed: %ls\n", acdbDrawingFileErrorMessage());
        return 1;
    }
    const double t5 = now();
    // From here on the entities are drawn against the reopened drawing, as they were drawn against
    // the first one before.
    acdbHostApplicationServices()->setWorkingDatabase(back);
    // The same pass as before saving, so an equal count is a simple check that the posts came
    // through the file. It compares numbers of primitives, not their shapes.
    const size_t drawnBack = drawAll(back);
    const double t6 = now();
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    delete back;
    const double peak = peakMegabytes();

    WIN32_FILE_ATTRIBUTE_DATA fa{};
    GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &fa);
    // The high half is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined. If the query failed, the zeroed structure gives 0 MB.
    const double mb =
        ((static_cast<unsigned long long>(fa.nFileSizeHigh) << 32) | fa.nFileSizeLow) /
        (1024.0 * 1024.0);
    // Scales a whole run to 1,000 posts: 0.1 for 10,000. With the further factor of 1000 for
    // milliseconds, a build of 2.5 s prints as 250.0 ms. The lower bound of 1 avoids a division by
    // zero when no post was added.
    const double per = 1000.0 / static_cast<double>(std::max<size_t>(ids.size(), 1));
    std::printf(
        "bench_posts: %zu posts, each with 3 tables, a lamp chain with a lamp and an "
        "annotation\n",
        ids.size());
    std::printf(
        "  per 1,000 posts: build %.1f ms, draw %.1f ms (%zu primitives in all, into a draw "
        "that only counts them), save "
        "%.1f ms, open %.1f ms, draw after opening %.1f ms\n",
        (t1 - t0) * per * 1000, (t2 - t1) * per * 1000, drawn, (t3 - t2) * per * 1000,
        (t5 - t4) * per * 1000, (t6 - t5) * per * 1000);
    std::printf("  whole drawing: save %.3f s, open %.3f s, open + save %.3f s\n", t3 - t2, t5 - t4,
                (t5 - t4) + (t3 - t2));
    std::printf("  file %.1f MB, peak memory %.1f MB%s\n", mb, peak,
                drawnBack == drawn ? "" : " (the reopened drawing drew differently!)");
    // The child process may take long, so the figures so far are written out before it starts.
    std::fflush(stdout);

    if (peers) {
        // The peer is a Unix program and needs the path in that form. An empty result means there
        // is none, and the command is then not run.
        const std::string unixFile = unixPath(file);
        std::string out;
        // Negative until parsed, so a peer that did not run, or whose line does not match the
        // pattern below, leaves the comparison out.
        double ezdxfRead = -1, ezdxfWrite = -1;
        if (!unixFile.empty() && runUnixCommand("/usr/bin/python3 " BENCH_PEER_EZDXF " '" +
                                                    unixFile + "' '" + unixFile + ".ezdxf.dxf'",
                                                900, out)) {
            std::printf("  %s", out.c_str());
            // The pattern depends on the wording of the peer script's output, so the two must be
            // changed together.
            std::sscanf(out.c_str(), "ezdxf read %lf s, write %lf s", &ezdxfRead, &ezdxfWrite);
        } else {
            std::printf("  ezdxf: did not run\n");
        }
        // The comparison favours the peer: its reading alone is set against opening and saving
        // here. For example, 12 s against 2 s + 1 s prints 4.0.
        if (ezdxfRead > 0)
            std::printf("  open + save is %.1f times faster than ezdxf's read alone\n",
                        ezdxfRead / ((t5 - t4) + (t3 - t2)));
        // The copy that the peer was told to write; if there is none, the call simply fails.
        DeleteFileW((file + L".ezdxf.dxf").c_str());
    }
    // Deleted last, because the peer reads this same file.
    DeleteFileW(file.c_str());
    return 0;
}
