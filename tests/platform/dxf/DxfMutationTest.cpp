// Mutated copies of the sample drawings, from fixed seeds: every one ends in a clean refusal or
// in a read whose save reads back and saves again to the same bytes.
#include <gtest/gtest.h>
#include <windows.h>

#include <random>
#include <string>
#include <vector>

#include "DxfFile.h"
#include "DxfTestFiles.h"
#include "db.h"

namespace {

// Drives the drawing reader and writer with damaged input. The test lists the sample drawings,
// splits them into lines and has mutated() damage a new copy of the lines for every case, treating
// them as DXF pairs: a group code line followed by a value line. The text then goes through a
// file, a database, a save, a second database and a second save. One generator per drawing runs on
// through its cases, so a case depends on the draws made before it, and a change in how mutated()
// draws numbers changes the later cases too.
const int kCasesPerDrawing = 500;

std::wstring tempPath(const wchar_t* name) { return testFolderFile(L"dxf_mutation_test", name); }

// Returns an empty list when the folder is missing or nothing matches, which the drawing count
// check at the start of the test turns into a failure. The order is the one Windows lists the
// files in, and it matters: the test seeds by position in this list, so a new drawing can shift
// the seeds of others.
std::vector<std::wstring> sampleDrawings() {
    const std::wstring dir = L"" DXF_DRAWINGS_DIR;
    std::vector<std::wstring> files;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + L"\\*.d??").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return files;
    // The first call has already filled fd, so the name is used before the next one is fetched.
    // cFileName holds the bare name, hence the folder in front.
    do files.push_back(dir + L"\\" + fd.cFileName);
    while (FindNextFileW(h, &fd));
    FindClose(h);
    return files;
}

// Splits at newlines and drops them. A final newline adds no empty line, so "0\nEOF\n" and
// "0\nEOF" both give two lines, while an empty line in the middle is kept because it still counts
// as half of a pair.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t nl = text.find('\n', at);
        if (nl == std::string::npos) nl = text.size();
        lines.push_back(text.substr(at, nl - at));
        at = nl + 1;
    }
    return lines;
}

// Values and codes that reach the edges of what a reader checks.
const char* const kValues[] = {"",
                               "0",
                               "-1",
                               "1e308",
                               "-1.79e308",
                               "1.79e308",
                               "nan",
                               "inf",
                               "FFFFFFFFFFFFFFFF",
                               "7FFFFFFFFFFFFFFF",
                               "0",
                               "-0",
                               "99999999999999999999",
                               "abc",
                               "1e-320",
                               "SECTION",
                               "ENDSEC",
                               "EOF",
                               "{ACAD_REACTORS",
                               "}",
                               "ENTITIES",
                               "INSERT",
                               "VERTEX",
                               "SEQEND",
                               "BLOCK",
                               "ENDBLK",
                               "DICTIONARY",
                               "MTEXT",
                               "POLYLINE"};
// Codes of different value kinds, so that a value meets a code that expects another type, along
// with "x", which is no number at all.
const char* const kCodes[] = {"0",   "1",   "2",    "5",    "8",    "10",   "20",  "30",
                              "40",  "50",  "62",   "66",   "70",   "90",   "100", "102",
                              "330", "360", "1000", "1001", "1071", "999",  "-1",  "5000",
                              "x",   "3",   "350",  "280",  "71",   "1010", "1020"};

// Takes the lines by value, so damage does not build up from case to case. Applies one to three
// changes and stops early once four lines or fewer are left.
std::string mutated(std::vector<std::string> lines, std::mt19937& rng) {
    // The remainder is taken directly because the standard fixes the output of mt19937 but not
    // that of its distributions. Zero is answered without a draw, which avoids a division by zero.
    auto below = [&](size_t n) { return n ? static_cast<size_t>(rng() % n) : 0; };
    const int count = 1 + static_cast<int>(below(3));
    for (int m = 0; m < count && lines.size() > 4; ++m) {
        // An odd last line belongs to no pair. With 7 lines there are 3 pairs, p is at most 2, and
        // 2 * p + 1 is at most 5, inside the list.
        const size_t pairs = lines.size() / 2;
        const size_t p = below(pairs), q = below(pairs);
        switch (below(8)) {
            case 0:
                lines[2 * p + 1] = kValues[below(std::size(kValues))];
                break;
            case 1:
                lines[2 * p] = kCodes[below(std::size(kCodes))];
                break;
            case 2:
                lines.erase(lines.begin() + 2 * p, lines.begin() + 2 * p + 2);
                break;
            case 3:
                lines.insert(lines.begin() + 2 * p, lines.begin() + 2 * p,
                             lines.begin() + 2 * p + 2);
                break;
            case 4:
                // The last pair has no follower to change places with, so it is left alone.
                if (p + 1 < pairs) {
                    std::swap(lines[2 * p], lines[2 * p + 2]);
                    std::swap(lines[2 * p + 1], lines[2 * p + 3]);
                }
                break;
            case 5: {
                // Pair q stays where it is and a copy lands in front of pair p, often in a section
                // or record where it does not belong. It is copied out first because the insertion
                // moves the elements.
                const std::vector<std::string> pair(lines.begin() + 2 * q,
                                                    lines.begin() + 2 * q + 2);
                lines.insert(lines.begin() + 2 * p, pair.begin(), pair.end());
                break;
            }
            case 6:
                // Cuts the drawing off at a random line, possibly between a code and its value, or
                // down to nothing.
                lines.resize(below(lines.size()));
                break;
            default: {
                std::string& line = lines[below(lines.size())];
                // The new byte can be a newline, which splits the line in the written text and
                // turns codes into values from there on.
                if (!line.empty()) line[below(line.size())] = static_cast<char>(rng() % 256);
                break;
            }
        }
    }
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

TEST(DxfMutation, SampleDrawings_CleanRefusalOrReadSaveReadBackSaveTheSame) {
    const std::vector<std::wstring> drawings = sampleDrawings();
    ASSERT_GE(drawings.size(), 5u);
    const std::wstring file = tempPath(L"mutated.dxf"), saved = tempPath(L"saved.dxf"),
                       again = tempPath(L"again.dxf");
    int refused = 0, read = 0;
    for (size_t d = 0; d < drawings.size(); ++d) {
        const std::vector<std::string> lines = linesOf(fileText(drawings[d]));
        ASSERT_GT(lines.size(), 100u);
        // A seed of its own for each drawing: 1000 for the first, 1001 for the second.
        std::mt19937 rng(static_cast<unsigned>(1000 + d));
        for (int n = 0; n < kCasesPerDrawing; ++n) {
            const std::string text = mutated(lines, rng);
            SCOPED_TRACE(std::string(drawings[d].begin(), drawings[d].end()) + ", case " +
                         std::to_string(n));
            ASSERT_TRUE(writeFileText(file, text));
            AcDbDatabase db(false, true);
            // Counted before the read, since a refused read must leave the database with as many
            // objects as it had.
            const size_t before = db.numberOfObjects();
            if (db.readDwgFile(file.c_str()) != Acad::eOk) {
                ++refused;
                EXPECT_NE(std::wstring(acdbDrawingFileErrorMessage()), L"");
                ASSERT_EQ(db.numberOfObjects(), before) << acdbDrawingFileErrorMessage() << "\n"
                                                        << text;
                continue;
            }
            ++read;
            ASSERT_EQ(db.saveAs(saved.c_str()), Acad::eOk) << acdbDrawingFileErrorMessage();
            AcDbDatabase back(false, true);
            ASSERT_EQ(back.readDwgFile(saved.c_str()), Acad::eOk)
                << acdbDrawingFileErrorMessage() << "\n"
                << text;
            ASSERT_EQ(back.saveAs(again.c_str()), Acad::eOk) << acdbDrawingFileErrorMessage();
            // The two saves are compared with each other and not with the mutated text, which the
            // reader may accept without keeping it word for word.
            ASSERT_TRUE(sameText(fileText(saved), fileText(again))) << text;
        }
    }
    printf("%d mutated drawings refused, %d read, saved and read back\n", refused, read);
    // Both outcomes must occur. If all cases went one way, the checks of the other branch would
    // never have run.
    EXPECT_GT(refused, 0);
    EXPECT_GT(read, 0);
}

}  // namespace
