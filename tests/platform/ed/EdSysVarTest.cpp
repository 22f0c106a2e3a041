// System variables through acedGetVar / acedSetVar and the command line.
#include <gtest/gtest.h>

#include <cstdlib>

#include "AcEdHost.h"
#include "EdScript.h"

// Checks type and starting value of each variable by two routes, the typed resbuf and the text
// form. Tests further down set some of the same variables, such as GRIPCOLOR and ANNOAUTOSCALE, so
// the texts here are the values from before such a change.
TEST(EdSysVar, Table_TheVariablesTheModuleReads) {
    struct Row {
        const wchar_t* name;
        short type;
        const wchar_t* text;
    } rows[] = {
        {L"TRUSTEDPATHS", RTSTR, L""},      {L"GRIPHOVER", RTSHORT, L"11"},
        {L"GRIPHOT", RTSHORT, L"12"},       {L"GRIPCOLOR", RTSHORT, L"150"},
        {L"CANNOSCALE", RTSTR, L"1:1"},     {L"MEASUREMENT", RTSHORT, L"1"},
        {L"ANNOAUTOSCALE", RTSHORT, L"-4"}, {L"ANNOALLVISIBLE", RTSHORT, L"1"},
    };
    for (const auto& r : rows) {
        // Narrows the name character by character for the trace, which is enough because the names
        // are plain ASCII.
        SCOPED_TRACE(std::string(r.name, r.name + wcslen(r.name)));
        resbuf rb{};
        ASSERT_EQ(acedGetVar(r.name, &rb), RTNORM);
        EXPECT_EQ(rb.restype, r.type);
        std::wstring text;
        ASSERT_TRUE(acedHostSysVarText(r.name, text));
        EXPECT_EQ(text, r.text);
        // resval is a union, so its string pointer may be read, and freed, only when restype says
        // it is a string.
        if (rb.restype == RTSTR) {
            EXPECT_STREQ(rb.resval.rstring, r.text);
            free(rb.resval.rstring);  // the caller's copy
        }
    }
}

TEST(EdSysVar, SetVar_TypesRangesAndUnknownNames) {
    // The odd type number marks the resbuf as untouched: a read that fails must leave what the
    // caller passed in.
    resbuf sentinel{};
    sentinel.restype = 777;
    resbuf rb = sentinel;
    EXPECT_EQ(acedGetVar(L"NOSUCHVAR", &rb), RTERROR);
    EXPECT_EQ(rb.restype, 777);

    struct Row {
        const char* name;
        const wchar_t* var;
        resbuf value;
        int rc;
        // The value after the attempt, in text form. Null where there is no such variable to read
        // back.
        const wchar_t* after;
    };
    auto shortRb = [](short s) {
        resbuf r{};
        r.restype = RTSHORT;
        r.resval.rint = s;
        return r;
    };
    auto longRb = [](Adesk::Int32 l) {
        resbuf r{};
        r.restype = RTLONG;
        r.resval.rlong = l;
        return r;
    };
    // rstring isn't const, hence the cast. The resbuf only borrows the literal, so it must not be
    // released or written through.
    auto textRb = [](const wchar_t* s) {
        resbuf r{};
        r.restype = RTSTR;
        r.resval.rstring = const_cast<wchar_t*>(s);
        return r;
    };
    // The rows build on each other and their order matters. ANNOAUTOSCALE is set to 4 first, so
    // the refused 5 must leave 4. GRIPCOLOR becomes 7 from a long that fits, and 70000, too large
    // for a short, and the text "3" must both leave that 7.
    const Row rows[] = {
        {"short in range", L"ANNOAUTOSCALE", shortRb(4), RTNORM, L"4"},
        {"short out of range", L"ANNOAUTOSCALE", shortRb(5), RTERROR, L"4"},
        {"a long that fits a short", L"GRIPCOLOR", longRb(7), RTNORM, L"7"},
        {"a long that does not", L"GRIPCOLOR", longRb(70000), RTERROR, L"7"},
        {"text into a short", L"GRIPCOLOR", textRb(L"3"), RTERROR, L"7"},
        {"text", L"TRUSTEDPATHS", textRb(L"C:\\Könyvtár\\;D:\\x"), RTNORM, L"C:\\Könyvtár\\;D:\\x"},
        {"empty scale name", L"CANNOSCALE", textRb(L""), RTERROR, L"1:1"},
        {"unknown name", L"NOSUCHVAR", shortRb(1), RTERROR, nullptr},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(acedSetVar(r.var, &r.value), r.rc);
        std::wstring text;
        if (r.after) {
            ASSERT_TRUE(acedHostSysVarText(r.var, text));
            EXPECT_EQ(text, r.after);
        }
    }
}

// A listener is told the name and whether the set succeeded, for refused values too: -4 is
// accepted, 9 is refused for ANNOALLVISIBLE, and both are heard. The third set comes after the
// removal and must add nothing.
TEST(EdSysVar, Listener_HearsEveryAttempt) {
    std::vector<std::pair<std::wstring, bool>> heard;
    const int id = acedHostAddSysVarListener(
        [&](const ACHAR* name, bool ok) { heard.emplace_back(name, ok); });
    resbuf rb{};
    rb.restype = RTSHORT;
    rb.resval.rint = -4;
    acedSetVar(L"ANNOAUTOSCALE", &rb);
    rb.resval.rint = 9;
    acedSetVar(L"ANNOALLVISIBLE", &rb);
    // The listener refers to the local vector, so it has to be removed before the test returns.
    acedHostRemoveSysVarListener(id);
    acedSetVar(L"ANNOAUTOSCALE", &rb);
    EXPECT_EQ(heard, (std::vector<std::pair<std::wstring, bool>>{{L"ANNOAUTOSCALE", true},
                                                                 {L"ANNOALLVISIBLE", false}}));
}

// A bound variable has no value of its own here: reads and writes go through the two functions,
// and the local string is the one place where the scale lives. A false from the write function
// becomes RTERROR for the caller.
TEST(EdSysVar, Bound_ReadsAndWritesThroughItsOwner) {
    std::wstring scale = L"1:500";
    ASSERT_TRUE(acedHostBindSysVar(
        L"CANNOSCALE",
        [&](resbuf& rb) {
            // Hands out a pointer into the local string without allocating. acedGetVar gives its
            // caller a separate copy, which is why the free below doesn't touch the string's own
            // memory.
            rb.resval.rstring = const_cast<wchar_t*>(scale.c_str());
            return true;
        },
        [&](const resbuf& rb) {
            if (wcscmp(rb.resval.rstring, L"1:3") == 0) return false;  // not a scale of the drawing
            scale = rb.resval.rstring;
            return true;
        }));
    resbuf rb{};
    ASSERT_EQ(acedGetVar(L"CANNOSCALE", &rb), RTNORM);
    EXPECT_STREQ(rb.resval.rstring, L"1:500");
    free(rb.resval.rstring);
    resbuf in{};
    in.restype = RTSTR;
    in.resval.rstring = const_cast<wchar_t*>(L"1:1000");
    EXPECT_EQ(acedSetVar(L"CANNOSCALE", &in), RTNORM);
    EXPECT_EQ(scale, L"1:1000");
    in.resval.rstring = const_cast<wchar_t*>(L"1:3");
    EXPECT_EQ(acedSetVar(L"CANNOSCALE", &in), RTERROR);
    std::wstring text;
    // The text form asks the owner as well, so it shows 1:1000, the last value accepted, after 1:3
    // was refused.
    acedHostSysVarText(L"CANNOSCALE", text);
    EXPECT_EQ(text, L"1:1000");
    // Only a variable that exists can be bound.
    EXPECT_FALSE(acedHostBindSysVar(L"NOSUCHVAR", {}, {}));
}

// A variable name typed as a command prompts for the value with the current one in angle brackets.
// The space after GRIPHOT ends the name, so 300 answers the prompt, is refused, and 5 answers the
// repeated one. The path is read as a whole line and keeps its space.
TEST(EdSysVar, CommandLine_TypedNameAsksForTheValue) {
    std::wstring error;
    // Sets known starting values, since both appear in the expected prompts as <> and <12>.
    ASSERT_TRUE(acedHostSetSysVarFromText(L"TRUSTEDPATHS", L"", error));
    ASSERT_TRUE(acedHostSetSysVarFromText(L"GRIPHOT", L"12", error));
    const std::wstring t = runScript(
        L"GRIPHOT 300\n5\nTRUSTEDPATHS\nC:\\Program Files\\Mod\n(getvar \"griphot\")\n"
        L"TRUSTEDPATHS\n.\n(setvar \"MEASUREMENT\" 0)\n");
    std::wstring paths;
    acedHostSysVarText(L"TRUSTEDPATHS", paths);
    // The answer "." stands for no text at all, so the path typed earlier is gone.
    EXPECT_EQ(paths, L"");
    EXPECT_EQ(t,
              L"Command: GRIPHOT\n"
              L"Enter new value for GRIPHOT <12>: 300\n"
              L"Invalid value for GRIPHOT: 300\n"
              L"Enter new value for GRIPHOT <12>: 5\n"
              L"Command: TRUSTEDPATHS\n"
              L"Enter new value for TRUSTEDPATHS, or . for none <>: C:\\Program Files\\Mod\n"
              L"Command: (getvar \"griphot\")\n"
              L"5\n"
              L"Command: TRUSTEDPATHS\n"
              L"Enter new value for TRUSTEDPATHS, or . for none <C:\\Program Files\\Mod>: .\n"
              L"Command: (setvar \"MEASUREMENT\" 0)\n"
              L"0\n");
}

// The arguments are pairs of type and value, closed by a single 0. The function can't check
// variable arguments, so each value must have the C++ type its code calls for, such as a double
// for RTREAL.
TEST(EdResbuf, BuildListAndRelease) {
    const ads_point p = {1, 2, 3};
    resbuf* list = acutBuildList(RTSTR, L"Kerékpárúton", RTSHORT, 5, RTREAL, 2.5, RT3DPOINT, p,
                                 RTLONG, 70000, 0);
    ASSERT_NE(list, nullptr);
    std::vector<short> types;
    for (resbuf* r = list; r; r = r->rbnext) types.push_back(r->restype);
    EXPECT_EQ(types, (std::vector<short>{RTSTR, RTSHORT, RTREAL, RT3DPOINT, RTLONG}));
    EXPECT_STREQ(list->resval.rstring, L"Kerékpárúton");
    EXPECT_EQ(list->rbnext->resval.rint, 5);
    EXPECT_EQ(list->rbnext->rbnext->rbnext->resval.rpoint[Z], 3);
    EXPECT_EQ(list->rbnext->rbnext->rbnext->rbnext->resval.rlong, 70000);
    // Releases the whole chain from its head, with the string inside it. The list can't be used
    // after this, so its checks come first.
    EXPECT_EQ(acutRelRb(list), RTNORM);
    // A null string or an unknown type code gives null for the whole list, not a shorter one.
    EXPECT_EQ(acutBuildList(RTSTR, static_cast<const wchar_t*>(nullptr), 0), nullptr);
    EXPECT_EQ(acutBuildList(4242, 1, 0), nullptr);
}
