// The input calls as a module's command meets them: result codes, values written only on
// success, keywords, refused and re-asked answers, Escape and the end of the input.
#include <gtest/gtest.h>

#include <cmath>

#include "EdScript.h"

namespace {

// The expected angles are built from this, because a typed angle is in degrees and the value
// handed back is in radians: 90 gives kPi / 2.
constexpr double kPi = 3.14159265358979323846;

// One run of the command T. The answers are the script text after "T\n", so an empty string means
// the script is used up when the prompt appears.
struct StringRow {
    const char* name;
    int cronly;
    std::wstring answers;
    int rc;
    std::wstring value;  // the buffer afterwards ("#" = sentinel left alone)
};

}  // namespace

// The buffer holds ten characters including the terminator, so nine typed characters are the
// longest answer that fits. An answer that is too long is refused whole, not cut: the tenth
// character gives RTINPUTTRUNCATED and nothing is stored.
TEST(EdGetString, Answers_ResultCodesAndBuffer) {
    const StringRow rows[] = {
        {"word ends at a space", 0, L"Kis Béla\n", RTNORM, L"Kis"},
        {"spaces allowed", 1, L"Kis Béla\n", RTNORM, L"Kis Béla"},
        {"Enter is an empty answer", 1, L"\n", RTNORM, L""},
        {"nine characters fit a buffer of ten", 0, L"123456789\n", RTNORM, L"123456789"},
        {"ten characters are refused", 0, L"1234567890\n", RTINPUTTRUNCATED, L"#"},
        {"Escape", 0, L"^C\n", RTCAN, L"#"},
        {"the script ends at the prompt", 0, L"", RTCAN, L"#"},
    };
    for (const StringRow& r : rows) {
        SCOPED_TRACE(r.name);
        int rc = 0;
        ACHAR buf[10];
        // The sentinel separates "nothing written" from "an empty answer written". Enter must
        // replace it with an empty string, while Escape and a refused answer must leave it.
        wcscpy(buf, L"#");
        // The body runs inside this call, so capturing the locals of the current row by reference
        // works. T is registered again for each row with that row's variables.
        runInCommand([&] { rc = acedGetString(r.cronly, L"Name: ", buf); }, r.answers);
        EXPECT_EQ(rc, r.rc);
        EXPECT_EQ(std::wstring(buf), r.value);
    }
}

// A refused string ends acedGetString at once; it isn't asked again. The command then finishes and
// the script goes on with the next line, "T", which starts the same body a second time. That run
// overwrites rc and buf, so the checks see the second answer.
TEST(EdGetString, OverLongAnswer_SaysSoAndLeavesTheRestOfTheScript) {
    ACHAR buf[4] = L"#";
    int rc = 0;
    // The full script is "T\nABCDE\nT\nABC\n". With a size of 4 there is room for three characters
    // and the terminator, so ABCDE is refused and ABC fits exactly.
    const std::wstring t =
        runInCommand([&] { rc = acedGetString(0, L"Code: ", buf, 4); }, L"ABCDE\nT\nABC\n");
    EXPECT_EQ(rc, RTNORM);  // the second T got "ABC"
    EXPECT_EQ(std::wstring(buf), L"ABC");
    // The first run can only be seen in the transcript, as its result code has been overwritten by
    // now. The message names the limit without the terminator: 4 - 1 = 3.
    EXPECT_NE(t.find(L"Code: ABCDE\nAnswer too long: at most 3 characters.\n"), std::wstring::npos)
        << std::string(t.begin(), t.end());
}

// With no answers the script is just "T\n", and the prompt itself meets the end. This has to count
// as a cancel, or a command that asks in a loop would never finish. The whole transcript is
// compared, so no further "Command: " prompt may follow.
TEST(EdGetString, EndOfScript_CancelsThePrompt) {
    int rc = 0;
    ACHAR buf[10];
    const std::wstring t = runInCommand([&] { rc = acedGetString(0, L"Name: ", buf); }, L"");
    EXPECT_EQ(rc, RTCAN);
    EXPECT_EQ(t, L"Command: T\nName: *Cancel*\n");
}

// The capitals of a keyword are the part that must be typed. For "eXit" both "x" and "ex" match,
// but "e" stops before the capital and is refused. In a list with "_", the words before it are the
// local ones and the words after it the global ones in the same order, so "i" finds Igen, the
// first, and yields Yes.
TEST(EdGetKword, Keywords_MatchByCapitalsAndPrefix) {
    struct Row {
        const char* name;
        int flags;
        const wchar_t* keywords;
        std::wstring answers;
        int rc;
        std::wstring value;
        // Null means that the transcript isn't looked at for this row, not that it must be free of
        // messages.
        const wchar_t* message;  // printed before the accepted answer, or null
    } rows[] = {
        {"first letter", 0, L"Gyalogos Kerékpárúton", L"g\n", RTNORM, L"Gyalogos", nullptr},
        {"whole word any case", 0, L"Gyalogos Kerékpárúton", L"KERÉKPÁRÚTON\n", RTNORM,
         L"Kerékpárúton", nullptr},
        {"capital in the middle", 0, L"eXit", L"x\n", RTNORM, L"eXit", nullptr},
        {"prefix short of the capital", 0, L"eXit", L"e\nex\n", RTNORM, L"eXit",
         L"Invalid option keyword."},
        {"unknown word asks again", 0, L"Yes No", L"maybe\nn\n", RTNORM, L"No",
         L"Invalid option keyword."},
        {"Enter without NONULL", 0, L"Yes No", L"\n", RTNONE, L"#", nullptr},
        {"Enter with NONULL asks again", RSG_NONULL, L"Yes No", L"\ny\n", RTNORM, L"Yes",
         L"Invalid option keyword."},
        {"local keyword gives the global one", 0, L"Igen Nem _ Yes No", L"i\n", RTNORM, L"Yes",
         nullptr},
        {"underscore takes the global one", 0, L"Igen Nem _ Yes No", L"_No\n", RTNORM, L"No",
         nullptr},
        {"RSG_OTHER takes any text", RSG_OTHER, L"Yes No", L"whatever\n", RTNORM, L"whatever",
         nullptr},
        {"Escape", 0, L"Yes No", L"^C\n", RTCAN, L"#", nullptr},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        int rc = 0;
        ACHAR buf[32] = L"#";
        // A refused keyword is asked again within the same acedGetKword call, so one T is enough
        // for several answers. For "maybe\nn\n" the first line prints the message, the second
        // gives No, and rc shows only the final result.
        const std::wstring t = runInCommand(
            [&] {
                // This has to stand directly before the input call, because the flags and keywords
                // serve one call and are then dropped.
                acedInitGet(r.flags, r.keywords);
                rc = acedGetKword(L"Option: ", buf);
            },
            r.answers);
        EXPECT_EQ(rc, r.rc);
        EXPECT_EQ(std::wstring(buf), r.value);
        if (r.message) {
            EXPECT_NE(t.find(r.message), std::wstring::npos);
        }
    }
}

// Both prompts get the answer "y". The first matches Yes. The second has no keyword list any more,
// so its "y" is refused, the prompt is repeated, and the script has ended by then, which gives
// RTCAN.
TEST(EdGetKword, InitGet_AppliesToTheNextCallOnly) {
    int first = 0, second = 0;
    ACHAR buf[16];
    runInCommand(
        [&] {
            acedInitGet(0, L"Yes No");
            first = acedGetKword(L"A: ", buf);
            second = acedGetKword(L"B: ", buf);  // no keywords left: nothing matches
        },
        L"y\ny\n");
    EXPECT_EQ(first, RTNORM);
    EXPECT_EQ(second, RTCAN);
}

// A point call has three kinds of outcome that aren't a cancel: RTNORM with a point, RTNONE for a
// bare Enter and RTKWORD for a keyword. Only RTNORM may write the point.
TEST(EdGetPoint, PointsKeywordsAndEnter) {
    struct Row {
        const char* name;
        const wchar_t* keywords;
        std::wstring answers;
        int rc;
        double x, y, z;
        std::wstring keyword;
    } rows[] = {
        {"2D point", nullptr, L"1,2\n", RTNORM, 1, 2, 0, L""},
        {"3D point", nullptr, L"1,2,3\n", RTNORM, 1, 2, 3, L""},
        {"relative to the base point", nullptr, L"@1,1\n", RTNORM, 11, 21, 0, L""},
        {"text asks again", nullptr, L"abc\n4,5\n", RTNORM, 4, 5, 0, L""},
        {"Enter", nullptr, L"\n", RTNONE, -9, -9, -9, L""},
        {"keyword", L"Undo Close", L"u\n", RTKWORD, -9, -9, -9, L"Undo"},
        {"Escape", nullptr, L"^C\n", RTCAN, -9, -9, -9, L""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        int rc = 0;
        // No row has -9 as an answer, so a coordinate still at -9 proves that the call left the
        // point alone.
        ads_point pt = {-9, -9, -9};
        ACHAR kw[16] = L"";
        // The base point serves "@" answers: "@1,1" gives 10 + 1 and 20 + 1, hence 11,21. Plain
        // coordinates such as "1,2" ignore it.
        const ads_point base = {10, 20, 0};
        runInCommand(
            [&] {
                acedInitGet(0, r.keywords);
                rc = acedGetPoint(base, L"Point: ", pt);
                // RTKWORD only tells that a keyword was chosen. Its text has to be fetched
                // separately, here while the command is still running, and it comes back as
                // spelled in the list: "u" gives "Undo".
                if (rc == RTKWORD) acedGetInput(kw);
            },
            r.answers);
        EXPECT_EQ(rc, r.rc);
        // Exact comparison works because the rows use small whole numbers, which a double holds
        // without rounding.
        EXPECT_EQ(pt[X], r.x);
        EXPECT_EQ(pt[Y], r.y);
        EXPECT_EQ(pt[Z], r.z);
        EXPECT_EQ(std::wstring(kw), r.keyword);
    }
}

// Five input calls share one table by reducing each result to one double. A refused number is
// asked again inside the call, so these rows carry two answers: "40000" lies above 32767 and is
// refused, then "9" is returned.
TEST(EdGetNumbers, RealIntDistAngleCorner) {
    enum Kind { kReal, kInt, kDist, kAngle, kCorner };
    struct Row {
        const char* name;
        Kind kind;
        int flags;
        std::wstring answers;
        int rc;
        double value;
        const wchar_t* message;
    } rows[] = {
        {"real", kReal, 0, L"2.5\n", RTNORM, 2.5, nullptr},
        {"real refuses text", kReal, 0, L"x\n3\n", RTNORM, 3, L"Requires numeric value."},
        {"real refuses a negative with NONEG", kReal, RSG_NONEG, L"-1\n1\n", RTNORM, 1,
         L"Value must be positive."},
        {"real refuses zero with NOZERO", kReal, RSG_NOZERO, L"0\n2\n", RTNORM, 2,
         L"Value must be nonzero."},
        {"int", kInt, 0, L"-7\n", RTNORM, -7, nullptr},
        {"int refuses a fraction", kInt, 0, L"7.5\n8\n", RTNORM, 8, L"Requires an integer value."},
        {"int refuses a value beyond 16 bits", kInt, 0, L"40000\n9\n", RTNORM, 9,
         L"Value must be between -32768 and 32767."},
        {"int Enter", kInt, 0, L"\n", RTNONE, -1, nullptr},
        {"distance as a number", kDist, 0, L"3\n", RTNORM, 3, nullptr},
        {"distance to a point from the base", kDist, 0, L"3,4\n", RTNORM, 5, nullptr},
        {"angle in degrees", kAngle, 0, L"90\n", RTNORM, kPi / 2, nullptr},
        {"negative angle turns positive", kAngle, 0, L"-90\n", RTNORM, 3 * kPi / 2, nullptr},
        {"angle towards a point", kAngle, 0, L"0,1\n", RTNORM, kPi / 2, nullptr},
        {"corner", kCorner, 0, L"2,3\n", RTNORM, 2, nullptr},
        {"end of input", kReal, 0, L"", RTCAN, -1, nullptr},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        int rc = 0;
        double value = -1;
        // With the base at the origin the typed point gives the result directly: 3,4 lies at
        // distance 5 and 0,1 in the direction of 90 degrees.
        const ads_point base = {0, 0, 0};
        const std::wstring t = runInCommand(
            [&] {
                // Null for the keywords leaves only the flags in force. They must be set anew for
                // each row.
                acedInitGet(r.flags, nullptr);
                int i = -1;
                ads_point pt = {-1, -1, -1};
                switch (r.kind) {
                    case kReal:
                        rc = acedGetReal(L"Value: ", &value);
                        break;
                    case kInt:
                        rc = acedGetInt(L"Value: ", &i);
                        // The integer is copied only on RTNORM, so after a bare Enter value still
                        // has its starting -1, which is what that row expects.
                        if (rc == RTNORM) value = i;
                        break;
                    case kDist:
                        rc = acedGetDist(base, L"Value: ", &value);
                        break;
                    case kAngle:
                        rc = acedGetAngle(base, L"Value: ", &value);
                        break;
                    case kCorner:
                        rc = acedGetCorner(base, L"Value: ", pt);
                        // X stands for the corner in this table: "2,3" gives 2.
                        if (rc == RTNORM) value = pt[X];
                        break;
                }
            },
            r.answers);
        EXPECT_EQ(rc, r.rc);
        // The tolerance is for the angles, which pass through a conversion from degrees to
        // radians.
        EXPECT_NEAR(value, r.value, 1e-12);
        if (r.message) {
            EXPECT_NE(t.find(r.message), std::wstring::npos);
        }
    }
}

// A leading line end starts a new line only when the cursor isn't already at the start of one. The
// typed answer has ended its own line, so "\nHello" follows without a blank line. "\r\n" is
// recorded as a single "\n".
TEST(EdOutput, Transcript_LineEndsAsTheCommandLineShowsThem) {
    const std::wstring t = runInCommand(
        [] {
            ACHAR buf[16];
            acedGetString(0, L"\nName: ", buf);
            acutPrintf(L"\nHello, %s.", buf);  // wide %s, leading line end after an answer
            acutPrintf(L" Number %d, %ls.\r\n", 7, L"wide");
            acedPrompt(L"Done");
        },
        L"Béla\n");
    EXPECT_EQ(t, L"Command: T\nName: Béla\nHello, Béla. Number 7, wide.\nDone\n");
}
