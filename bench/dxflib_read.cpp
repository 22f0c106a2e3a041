// Native peer of the DXF benchmark: reads a drawing with Debian's dxflib and prints the time,
// what it saw and its peak memory on one line.
#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>

namespace {
struct Counter : DL_CreationAdapter {
    long lines = 0, inserts = 0, attributes = 0, blocks = 0;
    void addLine(const DL_LineData&) override { ++lines; }
    void addInsert(const DL_InsertData&) override { ++inserts; }
    void addAttribute(const DL_AttributeData&) override { ++attributes; }
    void addBlock(const DL_BlockData&) override { ++blocks; }
};
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: dxflib_read FILE.dxf\n");
        return 2;
    }
    Counter counter;
    DL_Dxf dxf;
    auto t0 = std::chrono::steady_clock::now();
    bool ok = dxf.in(argv[1], &counter);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("dxflib read %s %.3f s, %ld lines %ld inserts %ld attributes, peak %.1f MB\n",
                ok ? "ok" : "FAILED", seconds, counter.lines, counter.inserts, counter.attributes,
                usage.ru_maxrss / 1024.0);
    return ok ? 0 : 1;
}
