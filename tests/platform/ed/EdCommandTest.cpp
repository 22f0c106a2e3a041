// The command stack and how a typed name reaches a command: local and global names, groups,
// flags, the pick-first set, acedCommandS and queued expressions.
#include <gtest/gtest.h>

#include "AcEdHost.h"
#include "EdScript.h"

namespace {

// Command functions take no arguments and return nothing, so they leave their traces in globals.
// This one lists the commands that ran, in order; SetUp empties it before each test.
std::vector<std::wstring> g_ran;
void cmdA() { g_ran.push_back(L"A"); }
void cmdB() { g_ran.push_back(L"B"); }
void cmdC() { g_ran.push_back(L"C"); }

// The tests expect 0 or 2 here, so 99 means that the command did not run at all.
size_t g_pickFirstSeen = 99;
void cmdPick() { g_pickFirstSeen = acedHostPickFirst().size(); }

std::wstring g_answer;
// The nonzero first argument lets the answer contain spaces, which the "a b" case of acedCommandS
// relies on. Any result other than RTNORM is recorded as a cancel.
void cmdAsk() {
    ACHAR buf[64];
    if (acedGetString(1, L"Value: ", buf) == RTNORM)
        g_answer = buf;
    else
        g_answer = L"<cancel>";
}

// The command stack is one global object shared by all tests. TearDown removes every group, so
// that names left by one test do not count as duplicates in the next.
class EdCommands : public ::testing::Test {
protected:
    void SetUp() override {
        g_ran.clear();
        stack = acedRegCmds;
        ASSERT_NE(stack, nullptr);
    }
    void TearDown() override {
        for (const auto& g : stack->groupNames())
            EXPECT_EQ(Acad::eOk, stack->removeGroup(g.c_str()));
    }
    AcEdCommandStack* stack = nullptr;
};

}  // namespace

TEST_F(EdCommands, AddCommand_RefusesBadAndDuplicateEntries) {
    // The rows run in order on one stack, and the duplicate rows depend on the first one having
    // been added. Names are compared without regard to case: "tstone" clashes with "TstOne" and
    // "one" with "ONE". A global name must be unique only within its group.
    struct Row {
        const char* name;
        const wchar_t *group, *global, *local;
        AcRxFunctionPtr fn;
        Acad::ErrorStatus es;
    } rows[] = {
        {"first entry", L"G", L"TstOne", L"ONE", cmdA, Acad::eOk},
        {"same global name in the group", L"G", L"tstone", L"UNO", cmdA, Acad::eDuplicateKey},
        {"same local name in the group", L"G", L"TstOther", L"one", cmdA, Acad::eDuplicateKey},
        {"same global name in another group", L"H", L"TstOne", L"EGY", cmdB, Acad::eOk},
        {"no handler", L"G", L"TstTwo", L"TWO", nullptr, Acad::eInvalidInput},
        {"no local name", L"G", L"TstTwo", nullptr, cmdA, Acad::eInvalidInput},
        {"space in a name", L"G", L"Tst Two", L"TWO", cmdA, Acad::eInvalidInput},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(stack->addCommand(r.group, r.global, r.local, ACRX_CMD_MODAL, r.fn), r.es);
    }
    // The group added last is on top, so H comes before G.
    EXPECT_EQ(stack->groupNames(), (std::vector<std::wstring>{L"H", L"G"}));
}

TEST_F(EdCommands, Dispatch_LocalNameOrUnderscoreGlobalName) {
    ASSERT_EQ(stack->addCommand(L"G", L"TrfcPost", L"MVO", ACRX_CMD_MODAL, cmdA), Acad::eOk);
    // The runs field says whether the typed name must reach the command. A local name is typed
    // bare and a global name needs the underscore; mixing the two forms gives an unknown command.
    struct Row {
        const char* name;
        std::wstring typed;
        bool runs;
    } rows[] = {
        {"local name", L"MVO", true},
        {"local name in any case", L"mvo", true},
        {"underscore and global name", L"_TrfcPost", true},
        {"global name in any case", L"_TRFCPOST", true},
        {"dot prefix", L"._MVO", false},
        {"dot before the local name", L".MVO", true},
        {"global name without underscore", L"TrfcPost", false},
        {"underscore and local name", L"_MVO", false},
        {"prefix of the name", L"MV", false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        g_ran.clear();
        const std::wstring t = runScript(r.typed + L"\n");
        EXPECT_EQ(g_ran.size(), r.runs ? 1u : 0u);
        if (!r.runs) {
            EXPECT_NE(
                t.find(L"Unknown command \"" + r.typed.substr(r.typed.find_first_not_of(L"._")) +
                       L"\".  Press F1 for help.\n"),
                std::wstring::npos)
                << std::string(t.begin(), t.end());
        }
    }
}

TEST_F(EdCommands, Groups_TopGroupWinsAndRemovalTakesTheWholeGroup) {
    // The module's two groups share the global name "TrfcCrossWalk" with different local names.
    EXPECT_EQ(Acad::eOk, stack->addCommand(L"KerblinesARX", L"TrfcCrossWalk", L"MVZ",
                                           ACRX_CMD_TRANSPARENT, cmdA));
    EXPECT_EQ(Acad::eOk, stack->addCommand(L"TrfcMorvane2007", L"TrfcCrossWalk", L"MVG",
                                           ACRX_CMD_TRANSPARENT, cmdB));
    // A space ends a command name as Enter does, so this one line runs three commands. The global
    // name reaches B because its group was added last and is on top.
    runScript(L"MVZ MVG _TrfcCrossWalk\n");
    EXPECT_EQ(g_ran, (std::vector<std::wstring>{L"A", L"B", L"B"}));

    // Moving the other group to the top changes which command the shared global name reaches,
    // without registering anything again.
    ASSERT_EQ(stack->popGroupToTop(L"KerblinesARX"), Acad::eOk);
    g_ran.clear();
    runScript(L"_TrfcCrossWalk\n");
    EXPECT_EQ(g_ran, (std::vector<std::wstring>{L"A"}));

    // Group names also ignore case. The second removal finds nothing, which shows that the first
    // one took the group.
    EXPECT_EQ(stack->removeGroup(L"kerblinesarx"), Acad::eOk);
    EXPECT_EQ(stack->removeGroup(L"KerblinesARX"), Acad::eKeyNotFound);
    EXPECT_EQ(stack->lookupLocalCmd(L"MVZ"), nullptr);
    EXPECT_NE(stack->lookupLocalCmd(L"MVG"), nullptr);
    // Removing the last command of a group removes the group too, so the list is empty afterwards.
    EXPECT_EQ(stack->removeCmd(L"TrfcMorvane2007", L"TrfcCrossWalk"), Acad::eOk);
    EXPECT_TRUE(stack->groupNames().empty());
}

TEST_F(EdCommands, PickFirst_KeptOnlyForCommandsWithUsePickSet) {
    EXPECT_EQ(Acad::eOk, stack->addCommand(L"G", L"TstPick", L"PICK",
                                           ACRX_CMD_MODAL | ACRX_CMD_USEPICKSET, cmdPick));
    EXPECT_EQ(Acad::eOk, stack->addCommand(L"G", L"TstPlain", L"PLAIN", ACRX_CMD_MODAL, cmdPick));
    EXPECT_EQ(Acad::eOk,
              stack->addCommand(L"G", L"TstRedraw", L"KEEP",
                                ACRX_CMD_MODAL | ACRX_CMD_USEPICKSET | ACRX_CMD_REDRAW, cmdPick));
    // The seen field is the selection size inside the command and after is the size once it has
    // ended. Two entities are selected before each row.
    struct Row {
        const char* name;
        std::wstring typed;
        size_t seen;
        size_t after;
    } rows[] = {
        {"use-pick-set sees the selection, which ends with it", L"PICK", 2, 0},
        {"a command without the flag starts with it cleared", L"PLAIN", 0, 0},
        {"with REDRAW the selection stays", L"KEEP", 2, 2},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // The selection is set again for each row because the first two commands leave it empty.
        acedHostSetPickFirst({101, 102});
        g_pickFirstSeen = 99;
        runScript(r.typed + L"\n");
        EXPECT_EQ(g_pickFirstSeen, r.seen);
        EXPECT_EQ(acedHostPickFirst().size(), r.after);
    }
}

TEST_F(EdCommands, Transparent_OnlyFlaggedCommandsRunInsideAPrompt) {
    EXPECT_EQ(Acad::eOk, stack->addCommand(L"G", L"TstAsk", L"ASK", ACRX_CMD_MODAL, cmdAsk));
    EXPECT_EQ(Acad::eOk, stack->addCommand(L"G", L"TstSee", L"SEE", ACRX_CMD_TRANSPARENT, cmdB));
    EXPECT_EQ(Acad::eOk, stack->addCommand(L"G", L"TstModal", L"MODAL", ACRX_CMD_MODAL, cmdC));
    // ASK opens a prompt, and the apostrophe starts a command inside it. SEE runs, MODAL is
    // refused with a message, and "final" still answers the open prompt, so neither of them ended
    // ASK.
    const std::wstring t = runScript(L"ASK\n'SEE\n'MODAL\nfinal\n");
    EXPECT_EQ(g_ran, (std::vector<std::wstring>{L"B"}));
    EXPECT_EQ(g_answer, L"final");
    EXPECT_NE(t.find(L"** That command may not be invoked transparently **"), std::wstring::npos);
}

TEST_F(EdCommands, CommandS_RunsWithItsItemsAndCancelsWhenTheyRunOut) {
    acedHostRegisterCommand(L"ASK", cmdAsk);
    // The arguments are pairs of a type and a value, closed by RTNONE or by 0; the rows use both.
    // The items after the command name answer its prompts. A name the host does not know gives
    // RTERROR.
    struct Row {
        const char* name;
        std::function<int()> call;
        int rc;
        std::wstring answer;
    } rows[] = {
        {"command with its answer",
         [] { return acedCommandS(RTSTR, L"ASK", RTSTR, L"a b", RTNONE); }, RTNORM, L"a b"},
        {"numbers become text", [] { return acedCommandS(RTSTR, L"ASK", RTSHORT, 12, 0); }, RTNORM,
         L"12"},
        {"answers missing", [] { return acedCommandS(RTSTR, L"ASK", RTNONE); }, RTCAN, L"<cancel>"},
        {"outside command", [] { return acedCommandS(RTSTR, L"MVSDFEXP", RTNONE); }, RTERROR, L"-"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // The dash shows whether ASK ran: it remains only in the last row, where no command is
        // started.
        g_answer = L"-";
        int rc = 0;
        runInCommand([&] { rc = r.call(); }, L"");
        EXPECT_EQ(rc, r.rc);
        EXPECT_EQ(g_answer, r.answer);
    }
    // This relies on the row with the unknown command being the last, since its entry is then at
    // the end of the list.
    EXPECT_EQ(acedHostNotAvailable().back(), L"(command \"MVSDFEXP\")");
}

TEST_F(EdCommands, CommandS_LeavesTheScriptToTheCommandsAfterIt) {
    acedHostRegisterCommand(L"ASK", cmdAsk);
    EXPECT_EQ(Acad::eOk, stack->addCommand(L"G", L"TstB", L"B", ACRX_CMD_MODAL, cmdB));
    // ASK gets no answer while "B" waits in the script. It must be cancelled instead of taking "B"
    // as its value, and B must then run as a command of its own.
    runInCommand([] { acedCommandS(RTSTR, L"ASK", RTNONE); }, L"B\n");
    EXPECT_EQ(g_answer, L"<cancel>");
    EXPECT_EQ(g_ran, (std::vector<std::wstring>{L"B"}));
}

TEST_F(EdCommands, QueuedExpressions_RunAfterTheCommand) {
    acedHostRegisterCommand(L"ASK", cmdAsk);
    // The list of unavailable expressions outlasts a test, so it is emptied before its exact
    // content is compared.
    acedHostClearNotAvailable();
    const std::wstring t = runInCommand(
        [] {
            // Queuing only stores the expression. The line printed last in this function therefore
            // comes first in the transcript, and the three expressions follow in the order they
            // were queued.
            ads_queueexpr(L"(command \"_RIBBON\")");
            ads_queueexpr(L"(command \"ASK\" \"queued\")");
            ads_queueexpr(L"(command \"_NETLOAD\" \"MorvaneRibbon.dll\")");
            acutPrintf(L"in the command\n");
        },
        L"");
    EXPECT_EQ(g_answer, L"queued");
    EXPECT_EQ(acedHostNotAvailable(),
              (std::vector<std::wstring>{L"(command \"_RIBBON\")",
                                         L"(command \"_NETLOAD\" \"MorvaneRibbon.dll\")"}));
    // The whole transcript is compared because the order is the point: an unavailable expression
    // is reported in its turn and does not stop the ones after it.
    EXPECT_EQ(t,
              L"Command: T\n"
              L"in the command\n"
              L"Not available in this host: (command \"_RIBBON\")\n"
              L"Command: ASK\n"
              L"Value: queued\n"
              L"Not available in this host: (command \"_NETLOAD\" \"MorvaneRibbon.dll\")\n");
}

TEST_F(EdCommands, Expressions_TypedInTheScript) {
    acedHostRegisterCommand(L"ASK", cmdAsk);
    // The function receives its arguments as text. It returns true with a result, or false with an
    // error that the host prints after "; error: ".
    acedHostRegisterExpression(L"tst-twice", [](const std::vector<std::wstring>& args,
                                                std::wstring& result, std::wstring& error) {
        if (args.size() != 1) {
            error = L"tst-twice takes one argument";
            return false;
        }
        result = args[0] + args[0];
        return true;
    });
    // An expression on its own line prints its result, while one typed at a prompt answers it: the
    // last ASK gets "cdcd" from (tst-twice "cd"). The errors between them do not stop the script.
    const std::wstring t = runScript(
        L"(command \"ASK\" \"x y\")\n(tst-twice \"ab\")\n(tst-twice)\n(nosuch 1)\n"
        L"ASK (tst-twice \"cd\")\n(unclosed\n");
    EXPECT_EQ(g_answer, L"cdcd");
    EXPECT_NE(t.find(L"Value: x y\n"), std::wstring::npos);
    EXPECT_NE(t.find(L"\nabab\n"), std::wstring::npos);
    EXPECT_NE(t.find(L"; error: tst-twice takes one argument\n"), std::wstring::npos);
    EXPECT_NE(t.find(L"; error: no function definition: nosuch\n"), std::wstring::npos);
    // An expression still open at the end of the script swallowed the rest: the input ends
    // with an error instead of running what it swallowed.
    AcEdScriptInput open(L"(unclosed\nQUIT\n");
    acedHostRunCommandLoop(open);
    EXPECT_NE(open.error().find(L"is not closed at the end of the input"), std::wstring::npos);

    // With 100000 levels, a reader that recursed without a limit would exhaust the stack and end
    // the test process. The limit turns this into an ordinary error message.
    const std::wstring deep = runScript(L"(princ " + std::wstring(100000, L'(') +
                                        std::wstring(100000, L')') + L")\n");
    EXPECT_NE(deep.find(L"; error: expression nested too deeply\n"), std::wstring::npos);
}

TEST_F(EdCommands, Listeners_HearStartEndCancelAndUnknown) {
    struct Recorder : AcEdHostCommandListener {
        std::vector<std::wstring> events;
        void commandWillStart(const ACHAR* n) override {
            events.push_back(L"start " + std::wstring(n));
        }
        void commandEnded(const ACHAR* n) override { events.push_back(L"end " + std::wstring(n)); }
        void commandCancelled(const ACHAR* n) override {
            events.push_back(L"cancel " + std::wstring(n));
        }
        void unknownCommand(const ACHAR* n) override {
            events.push_back(L"unknown " + std::wstring(n));
        }
    } rec;
    EXPECT_EQ(Acad::eOk, stack->addCommand(L"G", L"TstAsk", L"LASK", ACRX_CMD_MODAL, cmdAsk));
    // The recorder is a local object registered by its address, so it must be removed from the
    // host before the test returns.
    acedHostAddCommandListener(&rec);
    runScript(L"LASK\nv\nLASK\n^C\nNOPE\n");
    acedHostRemoveCommandListener(&rec);
    // The command events carry the global name although the local name LASK was typed; the unknown
    // event carries the typed name. After ^C the command function still returns normally, yet the
    // listener hears a cancel and no end.
    EXPECT_EQ(rec.events,
              (std::vector<std::wstring>{L"start TstAsk", L"end TstAsk", L"start TstAsk",
                                         L"cancel TstAsk", L"unknown NOPE"}));
}

TEST_F(EdCommands, Exception_InACommandIsReportedAndTheLoopGoesOn) {
    acedHostRegisterCommand(L"THROW", [] { throw std::runtime_error("boom"); });
    EXPECT_EQ(Acad::eOk, stack->addCommand(L"G", L"TstA", L"A", ACRX_CMD_MODAL, cmdA));
    // The exception must stop at the command loop: its text goes to the transcript, and the A
    // still waiting in the script runs afterwards.
    const std::wstring t = runScript(L"THROW\nA\n");
    EXPECT_NE(t.find(L"Command THROW failed: boom\n"), std::wstring::npos);
    EXPECT_EQ(g_ran, (std::vector<std::wstring>{L"A"}));
}
