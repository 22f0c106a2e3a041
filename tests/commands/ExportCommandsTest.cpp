// MVEXP from a host script with the module loaded: a crossing placed by MVZ goes into a new
// exchange database chosen in the file dialog; Escape at a question writes nothing.
#include <gtest/gtest.h>

#include "CommandTestSupport.h"
#include "ExchangeTestSupport.h"
#include "TestFolders.h"
#include "arx.h"

namespace {
class ExportCommandsTest : public ModuleCommandTest {
protected:
    ScratchFolder folder{L"mv_mvexp"};
};
}  // namespace

TEST_F(ExportCommandsTest, CrossingIntoANewDatabase_EscapeWritesNothing) {
    run(L"MVZ\n\n(cursor 1,1)\n0,0\n6,0\n0,3\n3\n0,0\n");
    ASSERT_EQ(entities().size(), 1u);
    ACHAR handle[32] = {};
    entities()[0].handle().getIntoAsciiBuffer(handle, 32);

    const std::wstring path = folder.file(L"mvexp.mdb");
    std::wstring quoted;
    for (wchar_t c : path) quoted += c == L'\\' ? std::wstring(L"\\\\") : std::wstring(1, c);
    const std::wstring out = run(L"(file-answer \"" + quoted + L"\")\nMVEXP\n\n\nN\n");
    EXPECT_EQ(out.find(L"Database error"), std::wstring::npos)
        << std::string(out.begin(), out.end());
    EXPECT_EQ(queryColumn(path, L"SELECT HANDLE FROM GYALOGATKELO"), std::vector<CString>{handle});
    EXPECT_TRUE(fileExistsAt(folder.file(L"mvexp.xls")));

    const std::wstring other = folder.file(L"escaped.mdb");
    run(L"MVEXP\n\nB\n" + other + L"\n^C\n");
    EXPECT_FALSE(fileExistsAt(other));
    EXPECT_FALSE(fileExistsAt(folder.file(L"escaped.xls")));
}
