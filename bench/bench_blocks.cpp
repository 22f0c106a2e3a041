// Benchmark of the symbol block loader: every drawing of the example library loaded into a
// fresh drawing (cold: each file read and inserted), then requested again (warm: cache hits).
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "BlockLoader.h"
#include "BlockTestSupport.h"
#include "SettingsKeys.h"
#include "SettingsStore.h"

namespace {
using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}
}  // namespace

// Each round times two passes over the same list of files, and the sums are divided only when
// printed. The exit code is 1 when there are no files or when a warm request gave a wrong id, so a
// run also checks the cache.
int main() {
    const std::wstring library = exampleLibrary();
    setSetting(APP_SYMBOL_BASE_PATH, exampleFolder(L"Szimb\u00f3lumok").c_str());
    const std::vector<std::wstring> files = libraryDrawings(library);
    if (files.empty()) {
        std::fprintf(stderr, "no library drawings under %ls\n", library.c_str());
        return 1;
    }

    constexpr int kRounds = 20;
    double cold = 0, warm = 0;
    int failed = 0;
    AcDbDatabase* previous = acdbHostApplicationServices()->workingDatabase();
    for (int round = 0; round < kRounds; ++round) {
        // A new database per round makes the first pass cold again; it stays alive for the second
        // pass, which must find the definitions of the first.
        auto* db = new AcDbDatabase(true, false);
        acdbHostApplicationServices()->setWorkingDatabase(db);
        std::vector<AcDbObjectId> loaded;
        Clock::time_point start = Clock::now();
        for (const std::wstring& f : files)
            loaded.push_back(loadBlockDefinition(library.c_str(), f.c_str()).blockId);
        cold += millisecondsSince(start);
        start = Clock::now();
        for (size_t i = 0; i < files.size(); ++i)
            if (loadBlockDefinition(library.c_str(), files[i].c_str()).blockId != loaded[i] ||
                loaded[i].isNull())
                ++failed;
        warm += millisecondsSince(start);
        // The previous database is put back before the delete, so the host's working database is
        // not left pointing at a deleted object.
        acdbHostApplicationServices()->setWorkingDatabase(previous);
        delete db;
    }
    std::printf("block loader, %zu library drawings, %d rounds\n", files.size(), kRounds);
    // 400 ms summed over 20 rounds of 50 files print as 20 ms a pass and 0.4 ms a file.
    std::printf("  cold (read and insert): %8.2f ms a pass, %7.3f ms a file\n", cold / kRounds,
                cold / kRounds / files.size());
    std::printf("  warm (cache hits):      %8.2f ms a pass, %7.3f ms a file\n", warm / kRounds,
                warm / kRounds / files.size());
    if (failed) std::printf("  %d warm requests did not return the cached block\n", failed);
    return failed ? 1 : 0;
}
