// The quantity report: the passes over model space and the XHTML page.
#include "QuantityReport.h"

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "AppUtils.h"
#include "CTaskProgressDialog.h"
#include "DocSettings.h"
#include "ExportScope.h"
#include "PostOverlap.h"
#include "SettingsKeys.h"
#include "TrfcBlockEnt.h"
#include "TrfcLamp.h"
#include "TrfcPost.h"
#include "TrfcPostPair.h"
#include "TrfcTable.h"

namespace {
// Counts the signage objects of model space and writes the counts as an XHTML page. The export
// function asks for the scope, removes the old page, writes the page head and hands the drawing to
// a run object, which makes one pass per kind of object and fills a set of counters. The pass that
// merges overlapping posts comes before the ones that count posts, because these leave merged
// posts out. The sections are written from the counters after the last pass, and the file is
// deleted again if the user cancels or a write fails.
ReportClock g_clock = nullptr;
std::wstring g_reportPath;

const wchar_t* const kDeleteFailed =
    L"A c\u00e9lf\u00e1jl nem \u00edrhat\u00f3, \nmert m\u00e1sik szem\u00e9ly vagy program "
    L"haszn\u00e1lja.";

// std::wstring compares as UTF-16 code units here, as the page's order wants.
using Counter = std::map<std::wstring, int>;

void add(Counter& counter, const std::wstring& key) { ++counter[key]; }

// Keys come from file names, folders and materials and go into element content, where these three
// characters would break the markup. Quotes can stay, as no key is put into an attribute.
std::wstring escaped(const std::wstring& text) {
    std::wstring out;
    for (wchar_t c : text) {
        if (c == L'&')
            out += L"&amp;";
        else if (c == L'<')
            out += L"&lt;";
        else if (c == L'>')
            out += L"&gt;";
        else
            out += c;
    }
    return out;
}

// Trims the dollar signs at both ends and keeps those inside: $$A$B$ gives A$B.
std::wstring withoutDollars(std::wstring name) {
    const size_t first = name.find_first_not_of(L'$');
    // A name of dollar signs alone, or an empty one, has to leave here, since substr with npos as
    // its start would throw.
    if (first == std::wstring::npos) return L"";
    const size_t last = name.find_last_not_of(L'$');
    return name.substr(first, last - first + 1);
}

// The page in UTF-8 with its byte-order mark and CR LF line ends; every write is checked and
// the first failure sticks.
class ReportFile {
public:
    // The caller must ask isOpen after this: a failed open leaves ok() true and turns the writes
    // into no-ops.
    explicit ReportFile(const std::wstring& path) : m_path(path) {
        m_file = _wfopen(path.c_str(), L"wb");
        if (m_file) write("\xEF\xBB\xBF", 3);
    }
    ~ReportFile() { close(); }
    bool isOpen() const { return m_file != nullptr; }
    bool ok() const { return m_ok; }
    // One line; a line feed at its end becomes CR LF. Lines of any length are written whole.
    void line(const std::wstring& text) {
        std::wstring body = text;
        if (!body.empty() && body.back() == L'\n') body.pop_back();
        std::string bytes;
        if (!body.empty()) {
            // The first call only measures. The length is passed explicitly, so the size counts no
            // terminating zero, and an empty line skips both calls because a length of 0 is an
            // error to this function.
            const int size =
                WideCharToMultiByte(CP_UTF8, 0, body.c_str(), static_cast<int>(body.size()),
                                    nullptr, 0, nullptr, nullptr);
            bytes.resize(static_cast<size_t>(size));
            WideCharToMultiByte(CP_UTF8, 0, body.c_str(), static_cast<int>(body.size()),
                                bytes.data(), size, nullptr, nullptr);
        }
        bytes += "\r\n";
        write(bytes.data(), bytes.size());
    }
    // Closes the file; false when a write or the close failed.
    bool close() {
        // fclose flushes the last buffered bytes, so a full disk may show up only here. Clearing
        // the pointer lets close run again from discard or the destructor without closing twice.
        if (m_file && fclose(m_file) != 0) m_ok = false;
        m_file = nullptr;
        return m_ok;
    }
    void discard() {
        close();
        DeleteFileW(m_path.c_str());
    }

private:
    void write(const char* data, size_t size) {
        // After a failed write nothing more is written, so that the page cannot go on behind a
        // gap.
        if (!m_ok || !m_file) return;
        if (writeExportBytes(data, size, m_file) != size) m_ok = false;
    }

    std::wstring m_path;
    FILE* m_file = nullptr;
    bool m_ok = true;
};

// posts, pairs and markings are numbers of drawing objects, taken in the first pass, and they also
// size the progress ranges; tables and lamps grow while posts and pairs are read. The maps hold
// one count per displayed text.
struct ReportCounts {
    int posts = 0, pairs = 0, markings = 0, tables = 0, lamps = 0;
    Counter postTypes, postStates, postMaterials, pairKinds;
    Counter tableStates, tableFolders, lampStates, blockStates, blockTypes;
};

// A post that is counted adds one to each of three maps, so their sums are equal, which lets the
// page take its total from one of them.
void countReportPost(Adesk::UInt32 objectNumber, Adesk::UInt32 postIndex, const TrfcPostData& data,
                     const TrfcBlock* postBlock, const PostOverlapResults& results,
                     ReportCounts& counts) {
    // A post that another stands for must leave before the first map is touched, or the spot would
    // be counted twice.
    if (isMergedPost(results, objectNumber, postIndex)) return;
    add(counts.postStates, planningStateText(data.state, false));
    add(counts.postTypes,
        withoutDollars(postBlock ? libraryFileName(postBlock->descriptor().libraryPath) : L""));
    const std::wstring material = static_cast<const wchar_t*>(data.material);
    add(counts.postMaterials, material.empty() ? L"nincs megadva" : material);
}

// The table must not be null; the callers see to that. A block that is not a typed one counts as
// state 0.
void countReportTable(const TrfcBlock* table, ReportCounts& counts) {
    const auto* typed = TrfcTypedBlock::cast(table);
    add(counts.tableStates, planningStateText(typed ? typed->type() : 0, true));
    add(counts.tableFolders, libraryFolder(table->descriptor().libraryPath));
    ++counts.tables;
}

void countReportLamp(const TrfcBlock* lamp, ReportCounts& counts) {
    const auto* typed = TrfcTypedBlock::cast(lamp);
    add(counts.lampStates, planningStateText(typed ? typed->type() : 0, true));
    ++counts.lamps;
}

SYSTEMTIME now() {
    if (g_clock) return g_clock();
    SYSTEMTIME time;
    GetSystemTime(&time);
    return time;
}

std::wstring format(const wchar_t* pattern, ...) {
    wchar_t buffer[2048];
    va_list args;
    va_start(args, pattern);
    _vsnwprintf(buffer, 2047, pattern, args);
    va_end(args);
    // When the text fills the 2047 characters, _vsnwprintf writes no terminator, so it is set
    // here; longer text is cut.
    buffer[2047] = 0;
    return buffer;
}

// Written before the passes run, so the time on the page is that of the start of the count.
void writeHead(ReportFile& file, bool wholeDrawing) {
    file.line(L"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n");
    file.line(
        L"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
        L"\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n");
    file.line(L"<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"hu-HU\">\n");
    file.line(L"<head><title>Morvane riport</title><style type=\"text/css\">\n");
    file.line(
        L"body {font-family: \"Times New Roman\", Times, serif;} h1 {font-variant: "
        L"small-caps;}\n");
    file.line(
        L"td {padding-left: 6px;} .rowheader {font-weight: bold; font-variant: "
        L"small-caps;}\n");
    file.line(L".firstLevel {font-weight: bold;} .secondLevel {padding-left: 16px;}\n");
    file.line(L".thirdLevel {padding-left: 26px;} .fourthLevel {padding-left: 36px;}\n");
    file.line(L"</style></head>\n");
    file.line(L"<body><hr/><h1><u>Morvane riport</u></h1>\n");
    file.line(L"<table>\n");
    const SYSTEMTIME t = now();
    file.line(
        format(L"<tr><td><b>Riport k\u00e9sz\u00edt\u00e9s\u00e9nek id\u0151pontja</b></td>"
               L"<td>%d. %d. %d. %d:%d</td></tr>\n",
               t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute));
    file.line(format(L"<tr><td><b>Morvane verzi\u00f3sz\u00e1m</b></td><td>%s</td></tr>\n",
                     kProductVersion));
    file.line(format(L"<tr><td><b>Teljes rajz vagy kijel\u00f6l\u00e9s</b></td><td>%s</td></tr>\n",
                     wholeDrawing ? L"teljes rajz" : L"kijel\u00f6l\u00e9s"));
    file.line(L"</table>\n");
}

struct Group {
    const wchar_t* title;
    const Counter* counter;
};

// The heading is a finished line of markup. The titles go in as they are, being literals of this
// file; only the keys are escaped. A map gives its keys sorted, so equal counts give equal rows.
void writeSection(ReportFile& file, const wchar_t* heading, int total,
                  std::initializer_list<Group> groups) {
    file.line(heading);
    file.line(L"<table>\n");
    file.line(format(L"<tr><td><b>\u00d6sszesen</b></td><td>%d db</td></tr>\n", total));
    for (const Group& group : groups) {
        file.line(std::wstring(L"<tr><td class=\"firstLevel\">") + group.title +
                  L"</td><td></td></tr>\n");
        for (const auto& [key, count] : *group.counter)
            file.line(L"<tr><td class=\"secondLevel\">" + escaped(key) + L"</td><td>" +
                      std::to_wstring(count) + L" db</td></tr>\n");
    }
    file.line(L"</table>\n");
}

void writeSections(ReportFile& file, const ReportCounts& c) {
    // The number of post objects would not do as the total, since a pair brings up to two posts
    // and merged ones are left out. Two single posts and one full pair, with one post merged, give
    // 2 + 2 - 1 = 3.
    int counted = 0;
    for (const auto& entry : c.postStates) counted += entry.second;
    if (counted > 0)
        writeSection(file, L"<h2>Oszlopok</h2><hr/>\n", counted,
                     {{L"K\u00f6nyvt\u00e1ri t\u00edpus szerint", &c.postTypes},
                      {L"Kihelyez\u00e9s t\u00edpusa szerint", &c.postStates},
                      {L"Anyag szerint", &c.postMaterials}});
    if (c.pairs > 0)
        writeSection(file, L"<h2>Port\u00e1lok / Konzolok</h2><hr/>\n", c.pairs,
                     {{L"T\u00edpus szerint", &c.pairKinds}});
    if (c.tables > 0)
        writeSection(
            file, L"<h2>T\u00e1bl\u00e1k</h2><hr/>\n", c.tables,
            {{L"Kihelyez\u00e9s t\u00edpusa szerint", &c.tableStates},
             {L"K\u00f6nyvt\u00e1ri t\u00edpus els\u0151 r\u00e9sze szerint", &c.tableFolders}});
    if (c.lamps > 0)
        writeSection(file, L"<h2>L\u00e1mp\u00e1k</h2><hr/>\n", c.lamps,
                     {{L"Kihelyez\u00e9s t\u00edpusa szerint", &c.lampStates}});
    if (c.markings > 0)
        writeSection(file, L"<h2>Blokkok</h2><hr/>\n", c.markings,
                     {{L"Kihelyez\u00e9s t\u00edpusa szerint", &c.blockStates},
                      {L"K\u00f6nyvt\u00e1ri t\u00edpus szerint", &c.blockTypes}});
    // Outside the conditions, so that a drawing with nothing to count still gives a closed page.
    file.line(L"</body></html>\n");
}

// One pass per kind; false when the user cancelled.
class ReportRun {
public:
    ReportRun(const ExportSelection* selection, CTaskProgressDialog& progress)
        : m_selection(selection), m_progress(progress) {}

    bool run(double tolerance) {
        m_progress.SetCurrentTask(0);
        // This pass only takes totals; its callback does not poll for cancelling, so the result is
        // not looked at.
        forEachModelSpaceEntity(m_selection, [this](AcDbEntity* e) {
            if (TrfcPost::cast(e)) ++m_counts.posts;
            if (TrfcPostPair::cast(e)) ++m_counts.pairs;
            if (TrfcBlockEnt::cast(e)) ++m_counts.markings;
            return true;
        });
        m_progress.SetCurrentTask(1);
        if (m_counts.markings > 0 && !markingPass()) return false;
        m_progress.SetCurrentTask(2);
        // Fills m_collected, from which the next two passes take their objects and the merge
        // results, so it cannot move behind them.
        if (!overlapPass(tolerance)) return false;
        m_progress.SetCurrentTask(3);
        if (m_counts.posts > 0 && !postPass()) return false;
        m_progress.SetCurrentTask(4);
        return m_counts.pairs == 0 || pairPass();
    }
    const ReportCounts& counts() const { return m_counts; }

private:
    bool stepAndPoll() {
        m_progress.StepIt();
        return !m_progress.CheckCancelButton();
    }
    void startRange(int count) {
        m_progress.SetRange(0, count);
        m_progress.SetPos(0);
    }
    bool markingPass() {
        startRange(m_counts.markings);
        return forEachModelSpaceEntity(m_selection, [this](AcDbEntity* e) {
            const TrfcBlockEnt* marking = TrfcBlockEnt::cast(e);
            if (!marking) return true;
            if (!stepAndPoll()) return false;
            add(m_counts.blockStates, planningStateText(marking->type(), false));
            add(m_counts.blockTypes, libraryFileName(marking->descriptor().libraryPath));
            return true;
        });
    }
    bool overlapPass(double tolerance) {
        return m_collected.collect(m_selection, m_counts.posts > 0, m_counts.pairs > 0, tolerance,
                                   m_progress);
    }
    bool postPass() {
        startRange(m_counts.posts);
        for (const ExportObject& collected : m_collected.posts) {
            if (!stepAndPoll()) return false;
            TrfcPost* post = nullptr;
            // An object that does not open is left out of the counts, though its progress step is
            // already taken.
            if (acdbOpenObject(post, collected.id, AcDb::kForRead) != Acad::eOk) continue;
            // A single post has the index 1, the posts of a pair have 1 and 2; the merge results
            // are searched by the same numbers.
            countReportPost(collected.objectNumber, 1, post->postData(), post->postBlock(),
                            m_collected.results, m_counts);
            const TrfcBlockChain& tables = post->tableChain();
            for (int i = 0; i < tables.size(); ++i)
                if (const TrfcBlock* table = tables.getAt(i)) countReportTable(table, m_counts);
            for (int k = 0; k < post->lampChainCount(); ++k) {
                const TrfcBlockChain* chain = post->lampChainAt(k);
                if (!chain) continue;
                for (int j = 0; j < chain->size(); ++j)
                    if (const TrfcBlock* lamp = chain->getAt(j)) countReportLamp(lamp, m_counts);
            }
            // The chains and blocks used above were got from the open post, so closing waits until
            // they are counted.
            post->close();
        }
        return true;
    }

    bool pairPass() {
        startRange(m_counts.pairs);
        for (const ExportObject& collected : m_collected.pairs) {
            if (!stepAndPoll()) return false;
            TrfcPostPair* pair = nullptr;
            if (acdbOpenObject(pair, collected.id, AcDb::kForRead) != Acad::eOk) continue;
            add(m_counts.pairKinds, pairKindText(pair->pairType()));
            // missingPost counts from 1 while post counts from 0: the value 2 leaves only post 0,
            // reported as index 1, and a value that is neither 1 nor 2 leaves both.
            for (int post = 0; post < 2; ++post)
                if (pair->missingPost() != post + 1)
                    countReportPost(collected.objectNumber, post + 1, pair->postData(post),
                                    pair->postBlock(post), m_collected.results, m_counts);
            for (int k = 0; k < pair->chainCount(); ++k) {
                const TrfcBlockChain* chain = pair->chainAt(k);
                if (!chain) continue;
                for (int j = 0; j < chain->size(); ++j) {
                    const TrfcBlock* member = chain->getAt(j);
                    // The chains of a pair can mix kinds, so each member is sorted by its class;
                    // one that is neither table nor lamp is not counted.
                    if (TrfcTable::cast(member))
                        countReportTable(member, m_counts);
                    else if (TrfcLamp::cast(member))
                        countReportLamp(member, m_counts);
                }
            }
            pair->close();
        }
        return true;
    }

    const ExportSelection* m_selection;
    CTaskProgressDialog& m_progress;
    ReportCounts m_counts;
    ExportPosts m_collected;
};

}  // namespace

void setReportClock(ReportClock clock) { g_clock = clock; }

std::wstring dbQuantityExport() {
    g_reportPath = getLocalAppDataFolder() + L"morvane_report.xhtml";
    const double tolerance = getDocLength(DOC_POST_OVERLAP_ERR, L"wcs");
    // Asked before the old page goes, so that Escape leaves everything as it was.
    const ExportScopeAnswer answer = askExportScope();
    if (answer == ExportScopeAnswer::kCancelled) return L"";
    if (GetFileAttributesW(g_reportPath.c_str()) != INVALID_FILE_ATTRIBUTES &&
        !DeleteFileW(g_reportPath.c_str())) {
        acutPrintf(L"%s", kDeleteFailed);
        return L"";
    }
    ExportSelection selection;
    const bool wholeDrawing = answer == ExportScopeAnswer::kWholeDrawing;
    if (!wholeDrawing) selection.make();

    // A first run on a fresh profile finds no settings folder yet.
    CreateDirectoryW(getLocalAppDataFolder().c_str(), nullptr);
    ReportFile file(g_reportPath);
    if (!file.isOpen()) {
        printExportWriteFailed(L"dbQuantityExport", g_reportPath);
        return L"";
    }
    writeHead(file, wholeDrawing);
    // The five titles match the task numbers 0 to 4 set in ReportRun::run, in the same order.
    std::unique_ptr<CTaskProgressDialog> progress = makeExportProgress(
        {L"Modellt\u00e9r analiz\u00e1l\u00e1sa", L"\"Morvane Blokk\" -ok kigy\u0171jt\u00e9se",
         L"Oszlop egyez\u00e9sek keres\u00e9se", L"\"Morvane Oszlop\" -ok kigy\u0171jt\u00e9se",
         L"\"Morvane Bef\u00fcggeszt\u00e9s / Konzol\" -ok kigy\u0171jt\u00e9se"});
    ReportRun run(wholeDrawing ? nullptr : &selection, *progress);
    if (!run.run(tolerance)) {
        progress->Abort();
        // The head has already gone to the file, so a cancelled run has to remove it.
        file.discard();
        return L"";
    }
    writeSections(file, run.counts());
    // The page counts as written only after a successful close, which is why the progress is
    // finished after it.
    if (!file.close()) {
        progress->Abort();
        file.discard();
        printExportWriteFailed(L"dbQuantityExport", g_reportPath);
        return L"";
    }
    progress->Finish();
    return g_reportPath;
}
