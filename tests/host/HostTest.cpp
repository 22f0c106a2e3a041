// The host with the test module: the demo transcript, exit statuses and messages for bad
// input, and unloading that leaves nothing of a module behind.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>

#include "AcEdHost.h"
#include "HostExtensions.h"
#include "ed.h"
#include "rx.h"

namespace {

// The first call only measures and the second fills the buffer. The length is passed explicitly,
// so no terminating zero gets into the result, and an empty string gives an empty result.
std::wstring widen(const std::string& s) {
    int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), &w[0], n);
    return w;
}

// The reverse of widen, with the same two calls. The last two arguments have to be null, because
// the conversion to UTF-8 accepts no default character.
std::string narrow(const std::wstring& w) {
    int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                nullptr, nullptr);
    std::string s(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), &s[0], n, nullptr,
                        nullptr);
    return s;
}

// EXAMPLES_DIR is a Unix path and the tests run under Wine, where drive Z: is the root of the file
// system: /a/b becomes Z:\a\b.
std::wstring examplesDir() {
    std::wstring dir = L"Z:" + widen(EXAMPLES_DIR);
    for (auto& c : dir)
        if (c == L'/') c = L'\\';
    return dir;
}

// Runs arxhost.exe with the arguments and `input` on its standard input; returns its exit
// status and standard output.
int runProcess(const std::wstring& args, std::wstring& out, const std::string& input = "") {
    // The TRUE makes all four pipe ends inheritable, which the child needs for the two it uses as
    // its standard handles.
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE readEnd, writeEnd, inRead, inWrite;
    if (!CreatePipe(&readEnd, &writeEnd, &sa, 0)) return -1;
    if (!CreatePipe(&inRead, &inWrite, &sa, 0)) return -1;
    // The ends that stay in this process are taken out of the inheritance. A child holding its own
    // copy of inWrite would never see the end of its input.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = writeEnd;
    // Errors go into the same pipe, so they appear in `out` at the place where they were written.
    si.hStdError = writeEnd;
    si.hStdInput = inRead;
    PROCESS_INFORMATION pi{};
    // CreateProcessW may write into the command line, so it gets a buffer of its own and not a
    // literal.
    std::wstring cmd = L"arxhost.exe " + args;
    const BOOL started =
        CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    // The child now has its own copies. While this process kept writeEnd open, the read loop below
    // would wait for ever instead of seeing the end of the output.
    CloseHandle(writeEnd);
    CloseHandle(inRead);
    if (!started) {
        CloseHandle(readEnd);
        CloseHandle(inWrite);
        return -1;
    }
    // All input is written before any output is read, which suits the few short lines that the
    // tests send.
    DWORD put = 0;
    if (!input.empty())
        WriteFile(inWrite, input.data(), static_cast<DWORD>(input.size()), &put, nullptr);
    // Closing the pipe is what tells the child that its input has ended; the terminal test needs
    // this for its last prompts.
    CloseHandle(inWrite);
    // The bytes are gathered first and converted once at the end, since a read may stop in the
    // middle of a UTF-8 character.
    std::string bytes;
    char buf[4096];
    DWORD got;
    while (ReadFile(readEnd, buf, sizeof buf, &got, nullptr) && got > 0) bytes.append(buf, got);
    CloseHandle(readEnd);
    // Waits only after the output has been read to its end. The other way round, a child blocked
    // on a full pipe would never exit.
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    out = widen(bytes);
    return static_cast<int>(code);
}

// Writes the text as UTF-8 without a byte-order mark. GetTempFileNameW creates the file under a
// unique name, and the caller has to delete it. The stream closes on return, so the script is
// complete before the host opens it.
std::wstring writeScript(const std::wstring& text) {
    wchar_t dir[MAX_PATH], path[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    GetTempFileNameW(dir, L"scr", 0, path);
    std::ofstream f(path, std::ios::binary);
    f << narrow(text);
    return path;
}

// Runs the host inside the test process, so the tests can look at its classes, commands and
// modules afterwards. Those are shared by the whole process, hence the unloading after each test.
class Host : public ::testing::Test {
protected:
    void SetUp() override {
        // Drops what would go to the console; the tests read the transcript instead.
        acedHostSetOutputSink([](const std::string&) {});
    }
    void TearDown() override {
        // Also covers tests that end with a module still loaded, on purpose or after a failed
        // assertion.
        hostUnloadAllModules();
        for (const auto& s : scripts) DeleteFileW(s.c_str());
    }

    // The host in this process on a script; returns the exit status, fills `transcript`.
    int run(const std::vector<std::wstring>& before, const std::wstring& script) {
        std::vector<std::wstring> args = before;
        // An empty script means that no /s is added, for rows whose own arguments name a script or
        // make the host stop before it reads any.
        if (!script.empty()) {
            scripts.push_back(writeScript(script));
            args.push_back(L"/s");
            args.push_back(scripts.back());
        }
        // The transcript belongs to the process and would otherwise still hold the text of earlier
        // runs. It is copied after runHost returns, so messages from the unloading at the end are
        // in it.
        acedHostClearTranscript();
        const int status = runHost(args);
        transcript = acedHostTranscript();
        return status;
    }

    bool has(const std::wstring& text) const { return transcript.find(text) != std::wstring::npos; }

    std::wstring transcript;
    std::vector<std::wstring> scripts;
};

// Looks in the three places where a module registers itself: classes, the command group and the
// list of applications. The last must be empty altogether, so no other module may be loaded
// either.
bool nothingOfTheModuleLeft() {
    return acrxFindClass(L"TstThing") == nullptr && acrxFindClass(L"TstChild") == nullptr &&
           acedRegCmds->commandsOfGroup(L"TSTMODULE").empty() && acrxHostApps().empty();
}

}  // namespace

// Starts the real program and compares its whole output, so one extra or missing line fails. The
// accented names also show that the script is read, and the output written, as UTF-8.
TEST(HostProcess, Demo_TranscriptOfTheExampleScript) {
    std::wstring out;
    const int status =
        runProcess(L"/ld tstmodule.arx /s \"" + examplesDir() + L"\\scripts\\demo.scr\"", out);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out,
              L"Command: TSTHELLO\n"
              L"Your name: Anna Kovács\n"
              L"Hello, Anna Kovács!\n"
              L"Command: TSTINFO\n"
              L"TstChild is a TstThing: yes\n"
              L"Module: tstmodule.arx\n"
              L"Drawings loaded: 1\n"
              L"Pick-first: 0\n"
              L"Not available in this host: (command \"_TSTOUTSIDE\")\n"
              L"Command: TSTHELLO\n"
              L"Your name: *Cancel*\n"
              L"Command: MVFOO\n"
              L"Unknown command \"MVFOO\".  Press F1 for help.\n"
              L"Command: _tsthello\n"
              L"Your name: Béla\n"
              L"Hello, Béla!\n"
              L"Command: QUIT\n")
        << narrow(out);
}

// The input ends after the second command. Its prompt is therefore cancelled, and the next command
// prompt finds nothing and ends the host with status 0.
TEST(HostProcess, Terminal_ReadsTheSameInputWithoutAScript) {
    std::wstring out;
    const int status = runProcess(L"/ld tstmodule.arx", out, "TSTHELLO\nKis Béla\n_TstHello\n");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out,
              L"Command: TSTHELLO\n"
              L"Your name: Kis Béla\n"
              L"Hello, Kis Béla!\n"
              L"Command: _TstHello\n"
              L"Your name: *Cancel*\n"
              L"Command: \n")
        << narrow(out);
}

TEST_F(Host, BadInput_ClearMessageAndExitStatus) {
    // The message is only a part that the transcript must contain. The status is 2 for a wrong
    // command line and 1 when a file cannot be used or an expression stays open. A prompt cut
    // short or an answer refused, such as 19 characters where 15 are allowed, still ends with 0.
    struct Row {
        const char* name;
        std::vector<std::wstring> args;
        std::wstring script;
        int status;
        std::wstring message;
    } rows[] = {
        {"missing module file",
         {L"/ld", L"nosuch.arx"},
         L"QUIT\n",
         1,
         L"Cannot load \"nosuch.arx\": no such file.\n"},
        {"module without acrxEntryPoint",
         {L"/ld", L"tstnoentry.arx"},
         L"QUIT\n",
         1,
         L"it has no acrxEntryPoint, so it is not an ObjectARX application.\n"},
        {"a drawing to open that does not exist",
         {L"/i", L"plan.dwg"},
         L"",
         1,
         L"Cannot open \"plan.dwg\": "},
        {"a drawing to save into a missing folder",
         {L"/o", L"nosuchdir\\out.dwg"},
         L"QUIT\n",
         1,
         L"Cannot save \"nosuchdir\\out.dwg\": "},
        {"missing script",
         {L"/s", L"nosuch.scr"},
         L"",
         1,
         L"Cannot read the script \"nosuch.scr\".\n"},
        {"unknown option", {L"/x"}, L"", 2, L"arxhost: unknown option \"/x\".\nusage: arxhost"},
        {"option without its value", {L"/ld"}, L"", 2, L"needs a file name"},
        {"script ends in the middle of a prompt",
         {L"/ld", L"tstmodule.arx"},
         L"TSTHELLO\n",
         0,
         L"Command: TSTHELLO\nYour name: *Cancel*\n"},
        // Once swallowed the rest of the script, QUIT included, and ended well.
        {"a parenthesis left open at the end",
         {L"/ld", L"tstmodule.arx"},
         L"(setq a\nTSTHELLO\nBéla\nQUIT\n",
         1,
         L"Error: the expression \"(setq a\" on line 1 is not closed at the end of the input.\n"},
        {"over-long answer",
         {L"/ld", L"tstmodule.arx"},
         L"TSTHELLO\n0123456789abcdefXYZ\n",
         0,
         L"Your name: 0123456789abcdefXYZ\nAnswer too long: at most 15 characters.\n"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(run(r.args, r.script), r.status);
        EXPECT_TRUE(has(r.message)) << narrow(transcript);
        // No row gets as far as the greeting, so a command that went on with a bad or missing
        // answer would show here.
        EXPECT_FALSE(has(L"Hello,"));
        // A run that fails must clean up as fully as one that ends well.
        EXPECT_TRUE(nothingOfTheModuleLeft());
    }
}

TEST_F(Host, ScriptEncoding_Utf16Utf8OrTheAnsiCodePage_AndNothingElse) {
    // The length is given because the text is full of zero bytes; without it the string would end
    // at the first of them.
    const std::string utf16le("\xFF\xFET\0S\0T\0H\0E\0L\0L\0O\0\r\0\n\0B\0\xE9\0l\0a\0\r\0\n\0",
                              32);
    std::string utf16be = utf16le;
    // Swaps the two bytes of each unit, the mark included: FF FE becomes FE FF.
    for (size_t i = 0; i + 1 < utf16be.size(); i += 2) std::swap(utf16be[i], utf16be[i + 1]);
    // The readable rows must all greet the same name, which proves that the accented letter was
    // decoded and not just the ASCII part. UTF-16 without its mark is refused instead of guessed.
    struct Row {
        const char* name;
        std::string bytes;
        int status;
        std::wstring message;
    } rows[] = {
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBFTSTHELLO\r\nB\xC3\xA9la\r\n", 0,
         L"Hello, Béla!\n"},
        {"ANSI (not valid UTF-8)", "TSTHELLO\r\nB\xE9la\r\n", 0, L"Hello, Béla!\n"},
        // Once run as nothing at all, without a word.
        {"UTF-16, little-endian, with its byte-order mark", utf16le, 0, L"Hello, Béla!\n"},
        {"UTF-16, big-endian, with its byte-order mark", utf16be, 0, L"Hello, Béla!\n"},
        {"UTF-16 without a byte-order mark", utf16le.substr(2), 1, L"is not text"},
        {"bytes that are no text", std::string("\x00\x01\x02MZ", 5), 1, L"is not text"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        wchar_t dir[MAX_PATH], path[MAX_PATH];
        GetTempPathW(MAX_PATH, dir);
        GetTempFileNameW(dir, L"scr", 0, path);
        // Noted before anything is written, so TearDown deletes the file whatever happens next.
        scripts.push_back(path);
        // Written byte for byte, not through writeScript, which would turn every row into UTF-8.
        std::ofstream(path, std::ios::binary) << r.bytes;
        EXPECT_EQ(run({L"/ld", L"tstmodule.arx", L"/s", path}, L""), r.status);
        EXPECT_TRUE(has(r.message)) << narrow(transcript);
    }
}

TEST_F(Host, UnloadAndLoadAgain_LeavesNothingOfTheFirstLoad) {
    std::wstring error;
    ASSERT_TRUE(hostLoadModule(L"tstmodule.arx", error)) << narrow(error);
    ASSERT_NE(acrxFindClass(L"TstChild"), nullptr);
    EXPECT_EQ(acrxFindClass(L"TstChild")->myParent(), acrxFindClass(L"TstThing"));
    // The second load is refused but must leave the first in place, since the unload below still
    // has to succeed.
    EXPECT_FALSE(hostLoadModule(L"tstmodule.arx", error));
    EXPECT_EQ(error, L"\"tstmodule.arx\" is already loaded.");
    ASSERT_TRUE(hostUnloadModule(L"tstmodule.arx", error)) << narrow(error);
    EXPECT_TRUE(nothingOfTheModuleLeft());
    // With the module gone, unloading it again is reported as a failure.
    EXPECT_FALSE(hostUnloadModule(L"tstmodule.arx", error));

    // Through the ARX command in a script, and the module's class and commands work again.
    EXPECT_EQ(run({},
                  L"ARX\nLoad\ntstmodule.arx\nTSTINFO\nARX\nUnload\ntstmodule\nTSTINFO\n"
                  L"ARX L tstmodule.arx\nARX ?\nTSTINFO\n"),
              0);
    // After the reload the class must again have its parent, so the registration was made afresh
    // and does not lean on the first load.
    EXPECT_TRUE(
        has(L"Enter ObjectARX file name: tstmodule.arx\n\"tstmodule.arx\" loaded.\n"
            L"Command: TSTINFO\nTstChild is a TstThing: yes\n"))
        << narrow(transcript);
    // The script unloads by the name without its extension. The command that worked just before
    // must now be unknown.
    EXPECT_TRUE(
        has(L"\"tstmodule\" unloaded.\nCommand: TSTINFO\n"
            L"Unknown command \"TSTINFO\".  Press F1 for help.\n"));
    // The list names the module once, although it has been loaded several times by now, the last
    // time with the short form "ARX L".
    EXPECT_TRUE(has(L"Enter an option [?/Load/Unload/Commands]: ?\ntstmodule.arx\n"));
    // The clean-up messages contain the word "left", as in "left commands registered". Its absence
    // shows that the module removed everything itself.
    EXPECT_FALSE(has(L"left"));
    EXPECT_TRUE(nothingOfTheModuleLeft());  // the host unloaded it at the end
}

TEST_F(Host, FailedInitialisation_UnloadsAndRemovesWhatItRegistered) {
    // The host runs in this process, so the module sees the variable. It has to be set before the
    // load.
    SetEnvironmentVariableW(L"TSTMODULE_INIT", L"fail");
    EXPECT_EQ(run({L"/ld", L"tstmodule.arx"}, L"QUIT\n"), 1);
    // The three messages must follow each other directly: the commands go first, then the classes,
    // and the failure is reported once nothing remains.
    EXPECT_TRUE(
        has(L"\"tstmodule.arx\" left commands registered (TSTHELLO, TSTINFO); removed.\n"
            L"\"tstmodule.arx\" left classes registered (TstChild, TstThing); removed.\n"
            L"\"tstmodule.arx\" failed to initialise (returned 3) and was unloaded.\n"))
        << narrow(transcript);
    EXPECT_TRUE(nothingOfTheModuleLeft());
}

TEST_F(Host, LeakingUnload_IsCleanedUpSoTheModuleLoadsAgain) {
    SetEnvironmentVariableW(L"TSTMODULE_UNLOAD", L"leak");
    std::wstring error;
    ASSERT_TRUE(hostLoadModule(L"tstmodule.arx", error));
    // Cleared so that the search below can only find what the unload itself reports.
    acedHostClearTranscript();
    ASSERT_TRUE(hostUnloadModule(L"tstmodule.arx", error));
    EXPECT_NE(acedHostTranscript().find(L"left classes registered (TstChild, TstThing)"),
              std::wstring::npos);
    EXPECT_TRUE(nothingOfTheModuleLeft());
    // A class left behind would get in the way of registering it again. The module stays loaded
    // here and TearDown removes it.
    ASSERT_TRUE(hostLoadModule(L"tstmodule.arx", error)) << narrow(error);
}

TEST_F(Host, LockedModule_RefusesArxUnloadButGoesAtTheEnd) {
    SetEnvironmentVariableW(L"TSTMODULE_LOCK", L"1");
    // Answers may follow a command on the same line, separated by spaces. The refusal is not an
    // error of the run, so the script goes on and the status is 0.
    EXPECT_EQ(run({L"/ld", L"tstmodule.arx"}, L"ARX U tstmodule.arx\nTSTHELLO Ede\n"), 0);
    EXPECT_TRUE(has(L"\"tstmodule.arx\" is locked and cannot be unloaded.\n"));
    EXPECT_TRUE(has(L"Hello, Ede!\n"));
    // The lock holds only against the ARX command; at its end the host unloads the module all the
    // same.
    EXPECT_TRUE(nothingOfTheModuleLeft());
}

TEST_F(Host, SelfUnload_RefusedWhileTheModuleRuns) {
    SetEnvironmentVariableW(L"TSTMODULE_SELFUNLOAD", L"1");
    // TSTINFO asks for its own module to be unloaded while its code is still running. Granting
    // this would remove the code it has to return to, so the request is refused and the next
    // command still works.
    EXPECT_EQ(run({L"/ld", L"tstmodule.arx"}, L"TSTINFO\nTSTHELLO Ede\n"), 0);
    EXPECT_TRUE(has(L"\"tstmodule.arx\" is running and cannot be unloaded now.\nStill here: yes\n"))
        << narrow(transcript);
    EXPECT_TRUE(has(L"Hello, Ede!\n"));
}

TEST_F(Host, Drawings_HooksAndLoadDrawingMessages) {
    std::vector<std::wstring> calls;
    HostDrawingHooks hooks;
    hooks.open = [&](const std::wstring& p, std::wstring&) {
        calls.push_back(L"open " + p);
        return true;
    };
    // Fails on purpose: the text put into e must come back after "Cannot save", and the false must
    // turn the exit status into 1.
    hooks.save = [&](const std::wstring& p, std::wstring& e) {
        calls.push_back(L"save " + p);
        e = L"disk full";
        return false;
    };
    registerDrawingHooks(hooks);
    // Stands for a second drawing opened during the session, which should raise the module's count
    // from 1 to 2.
    registerHostCommand(L"TSTNEWDOC", [] { hostDrawingLoaded(L"Second.dwg"); });
    EXPECT_EQ(run({L"/ld", L"tstmodule.arx", L"/i", L"plan.dwg", L"/o", L"out.dwg"},
                  L"TSTINFO\nTSTNEWDOC\nTSTINFO\n"),
              1);
    // The hooks refer to local variables of this test, so they must be gone before it returns.
    // Only EXPECT is used above, so this line is reached even when a check fails.
    registerDrawingHooks({});
    // Each hook runs once, the open before the script and the save after it.
    EXPECT_EQ(calls, (std::vector<std::wstring>{L"open plan.dwg", L"save out.dwg"}));
    EXPECT_TRUE(has(L"Drawings loaded: 1\n"));
    EXPECT_TRUE(has(L"Drawings loaded: 2\n"));
    EXPECT_TRUE(has(L"Cannot save \"out.dwg\": disk full\n"));
}

namespace {

// Wine's MoveFileEx replaces a read-only file, where Windows refuses.
TEST_F(Host, ReadOnlyDrawing_SaveRefusedAndTheFileLeftAsItIs) {
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    const std::wstring file = std::wstring(dir) + L"host_read_only.dwg";
    // The same refusal gives two statuses: a failed SAVEAS is only a command in the script and
    // leaves 0, while a failed /o is the host's own task and gives 1.
    struct Row {
        const char* name;
        std::vector<std::wstring> args;
        std::wstring script;
        int status;
    } rows[] = {
        {"SAVEAS", {}, L"SAVEAS\n" + file + L"\nQUIT\n", 0},
        {"/o", {L"/o", file}, L"QUIT\n", 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // The file is read-only after the first round, and perhaps after an interrupted run. The
        // stream below could not open it for writing in that state.
        SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
        std::ofstream(file.c_str(), std::ios::binary) << "old";
        SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY);
        EXPECT_EQ(run(r.args, r.script), r.status);
        EXPECT_TRUE(has(L"Cannot save \"" + file + L"\": " + file + L" is read-only\n"))
            << narrow(transcript);
        // A message alone would not prove that the file was spared, so its content and its
        // attribute are both checked.
        std::ifstream in(file.c_str(), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
        EXPECT_NE(GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    }
    // DeleteFileW refuses a read-only file, so the attribute is taken off first.
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(file.c_str());
}

}  // namespace
