// The post overlap analysis: who stands for whom on one spot, by kind, length and order.
#include <gtest/gtest.h>

#include "PostOverlap.h"

namespace {
// The fields a case row varies. The object number, the z of 0 and the post index of 1 are filled
// in by representatives().
struct Post {
    double x, y;
    bool fromPair;
    double length;
};

// The representative index of each entry after the analysis.
std::vector<int> representatives(const std::vector<Post>& posts, double tolerance) {
    // Entries keep the order of the row's posts, so a representative is a zero-based position in
    // the row, while the object numbers start at 1.
    PostOverlapEntries entries;
    int number = 0;
    for (const Post& p : posts)
        entries.push_back(std::make_unique<PostOverlapData>(++number, AcGePoint3d(p.x, p.y, 0),
                                                            p.fromPair, 1, p.length));
    // EXPECT and not ASSERT, because the fatal macros can only be used in functions returning
    // void.
    EXPECT_TRUE(findPostOverlaps(entries, tolerance, nullptr, true));
    std::vector<int> reps;
    for (const auto& e : entries) reps.push_back(e->rep);
    return reps;
}
}  // namespace

TEST(PostOverlap, WhoStandsForWhom) {
    struct Row {
        const char* name;
        std::vector<Post> posts;
        double tolerance;
        std::vector<int> expected;
    };
    // In the expected lists -1 marks a post that stands for itself. {2, 2, -1} means posts 0 and 1
    // are represented by post 2. In the chain, 0 and 1.8 are further apart than the tolerance, yet
    // each neighbour is 0.9 away, so post 0 points to 1 and post 1 to 2.
    const Row rows[] = {
        {"no posts", {}, 1, {}},
        {"one post", {{0, 0, false, 1}}, 1, {-1}},
        {"the longest of three",
         {{0, 0, false, 1}, {0, 0, false, 2}, {0, 0, false, 3}},
         1,
         {2, 2, -1}},
        {"equal lengths: the first met", {{0, 0, false, 2}, {0, 0, false, 2}}, 1, {-1, 0}},
        {"a pair's post wins though shorter", {{0, 0, false, 6}, {0, 0, true, 3}}, 1, {1, -1}},
        {"x apart by exactly the tolerance", {{0, 0, false, 1}, {1, 0, false, 2}}, 1, {1, -1}},
        {"x apart by a little more", {{0, 0, false, 1}, {1.000001, 0, false, 2}}, 1, {-1, -1}},
        {"y apart", {{0, 0, false, 1}, {0, 5, false, 2}}, 1, {-1, -1}},
        {"a chain of spots",
         {{0, 0, false, 1}, {0.9, 0, false, 5}, {1.8, 0, false, 9}},
         1,
         {1, 2, -1}},
        {"tolerance 0: equal points only",
         {{0, 0, false, 1}, {0, 0, false, 2}, {0, 1e-9, false, 3}},
         0,
         {1, -1, -1}},
    };
    for (const Row& row : rows) {
        // All rows share one EXPECT line, so the trace is what tells which row failed.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(representatives(row.posts, row.tolerance), row.expected);
    }
}

// Object 2 is both a winner over 1 and merged into 3. The result for 1 still names 2, not the end
// of the chain.
TEST(PostOverlap, ResultsNameTheDirectRepresentative) {
    PostOverlapEntries entries;
    entries.push_back(std::make_unique<PostOverlapData>(1, AcGePoint3d(0, 0, 0), false, 1, 1));
    entries.push_back(std::make_unique<PostOverlapData>(2, AcGePoint3d(0.9, 0, 0), false, 1, 5));
    entries.push_back(std::make_unique<PostOverlapData>(3, AcGePoint3d(1.8, 0, 0), true, 2, 9));
    ASSERT_TRUE(findPostOverlaps(entries, 1, nullptr, false));
    const PostOverlapResults results = collectPostOverlapResults(entries, nullptr);
    // Fatal, since the lines below index both results.
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0]->objectNumber, 1u);
    EXPECT_EQ(results[0]->winnerObjectNumber, 2u);
    EXPECT_EQ(results[1]->objectNumber, 2u);
    EXPECT_EQ(results[1]->winnerObjectNumber, 3u);
    EXPECT_EQ(results[1]->winnerPostIndex, 2u);
    EXPECT_TRUE(isMergedPost(results, 1, 1));
    // The arguments are object number and post index. Object 3 was entered with post index 2 and
    // wins its spot, so it is not merged.
    EXPECT_FALSE(isMergedPost(results, 3, 2));
}
