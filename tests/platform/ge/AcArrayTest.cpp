// Conformance of the SDK's growable array.
#include <gtest/gtest.h>

#include "ge.h"

namespace {
// Checks index edits, searching, tolerance comparison, copying and range errors of the SDK arrays.
// The edit table runs each operation on a fresh 1, 2, 3, and items copies the result into a
// std::vector so that whole contents can be compared and printed on failure.
std::vector<int> items(const AcDbIntArray& a) { return std::vector<int>(a.begin(), a.end()); }
}  // namespace

TEST(AcArray, EditsByIndex) {
    struct Row {
        const char* name;
        // Lambdas without captures convert to this plain function pointer, so a row's edit can use
        // only the array it is given.
        void (*edit)(AcDbIntArray&);
        std::vector<int> expected;
    } rows[] = {
        {"append", [](AcDbIntArray& a) { EXPECT_EQ(a.append(9), 3); }, {1, 2, 3, 9}},
        {"insert at the front", [](AcDbIntArray& a) { a.insertAt(0, 0); }, {0, 1, 2, 3}},
        {"insert at the end", [](AcDbIntArray& a) { a.insertAt(3, 4); }, {1, 2, 3, 4}},
        {"remove at", [](AcDbIntArray& a) { a.removeAt(1); }, {1, 3}},
        {"remove first", [](AcDbIntArray& a) { a.removeFirst(); }, {2, 3}},
        {"remove last", [](AcDbIntArray& a) { a.removeLast(); }, {1, 2}},
        {"remove a value", [](AcDbIntArray& a) { EXPECT_TRUE(a.remove(2)); }, {1, 3}},
        {"remove a missing value", [](AcDbIntArray& a) { EXPECT_FALSE(a.remove(7)); }, {1, 2, 3}},
        {"reverse", [](AcDbIntArray& a) { a.reverse(); }, {3, 2, 1}},
        {"grow logical length", [](AcDbIntArray& a) { a.setLogicalLength(5); }, {1, 2, 3, 0, 0}},
        {"shrink logical length", [](AcDbIntArray& a) { a.setLogicalLength(1); }, {1}},
        {"sub-array", [](AcDbIntArray& a) { a.removeSubArray(0, 1); }, {3}},
        {"append itself", [](AcDbIntArray& a) { a.append(a); }, {1, 2, 3, 1, 2, 3}},
        {"set at", [](AcDbIntArray& a) { a.setAt(2, 8); }, {1, 2, 8}},
        {"swap", [](AcDbIntArray& a) { a.swap(0, 2); }, {3, 2, 1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        AcDbIntArray a;
        a.append(1);
        a.append(2);
        a.append(3);
        r.edit(a);
        EXPECT_EQ(items(a), r.expected);
        EXPECT_EQ(a.length(), a.logicalLength());
    }
}

TEST(AcArray, FindAndContains) {
    AcDbIntArray a;
    for (int v : {5, 6, 5}) a.append(v);
    int at = -1;
    EXPECT_TRUE(a.find(5, at));
    EXPECT_EQ(at, 0);
    // The third argument is the start index: from 1 on, the next 5 is at index 2.
    EXPECT_TRUE(a.find(5, at, 1));
    EXPECT_EQ(at, 2);
    // The marker value shows that a failed search leaves the output argument untouched.
    at = 42;
    EXPECT_FALSE(a.find(7, at));
    EXPECT_EQ(at, 42);
    EXPECT_EQ(a.find(6), 1);
    EXPECT_EQ(a.find(7), -1);
    EXPECT_TRUE(a.contains(6));
    EXPECT_FALSE(a.contains(6, 2));
    EXPECT_EQ(a.first(), 5);
    EXPECT_EQ(a.last(), 5);
}

TEST(AcArray, PointsCompareWithinTolerance) {
    AcGePoint3dArray pts;
    pts.append(AcGePoint3d(1, 2, 3));
    EXPECT_TRUE(pts.contains(AcGePoint3d(1 + 1e-12, 2, 3)));
    EXPECT_FALSE(pts.contains(AcGePoint3d(1.001, 2, 3)));
    AcGePoint3dArray copy = pts;
    // Changing the copy must not reach the original, so assignment copies the elements.
    copy[0].x = 9;
    EXPECT_EQ(pts[0].x, 1.0);
    EXPECT_TRUE(AcGePoint3dArray().isEmpty());
    // Length 0 with a grow length of 8; elements added by the next call start at the origin.
    AcGePoint3dArray sized(0, 8);
    sized.setLogicalLength(2);
    EXPECT_TRUE(sized[1] == AcGePoint3d::kOrigin);
}

TEST(AcArrayDeathTest, IndexOutOfRangeStopsLoudly) {
    AcDbIntArray a;
    a.append(1);
    // The statement runs in a child process and its error output must match the text. With one
    // element, 1 is the first invalid index.
    EXPECT_DEATH(a.at(1), "out of range");
    EXPECT_DEATH(a.removeAt(-1), "out of range");
}
