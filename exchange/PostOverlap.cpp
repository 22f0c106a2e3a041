// The post overlap analysis.
#include "PostOverlap.h"

#include <cmath>

#include "CTaskProgressDialog.h"

namespace {
// Finds posts that stand on one spot and lets one of them stand for the others. The search
// compares the entries pairwise, an entry already represented taking part through its
// representative, and records the outcome in the rep fields as indexes into the same vector, so
// the vector must keep its order until the results are collected. The collection turns those
// indexes into object and post numbers, and a lookup over its list tells whether a post was
// merged. The search has to run before the collection, which only reads what it left.
int candidateOf(const PostOverlapEntries& entries, int index) {
    const int rep = entries[static_cast<size_t>(index)]->rep;
    return rep >= 0 ? rep : index;
}
}  // namespace

bool findPostOverlaps(PostOverlapEntries& entries, double tolerance, CTaskProgressDialog* progress,
                      bool honourCancel) {
    const int n = static_cast<int>(entries.size());
    if (n == 0) return true;
    if (progress != nullptr) {
        progress->SetRange(0, 2 * n);
        progress->SetPos(0);
    }
    for (int i = 0; i < n - 1; ++i) {
        if (progress != nullptr) {
            progress->StepIt();
            if (honourCancel && progress->CheckCancelButton()) return false;
        }
        int c = candidateOf(entries, i);
        // The spot of this pass stays the first candidate's, whoever wins on the way.
        const double x = entries[static_cast<size_t>(c)]->position.x;
        const double y = entries[static_cast<size_t>(c)]->position.y;
        double lc = entries[static_cast<size_t>(c)]->length;
        bool pc = entries[static_cast<size_t>(c)]->fromPair;
        // Lengths 3, 5 and 4 on one spot, all of one kind: in the first pass entry 1 beats entry
        // 0, which gets rep 1, and then entry 2, which gets rep 1 as well. The second pass finds c
        // and d both 1 and skips the pair.
        for (int j = i + 1; j < n; ++j) {
            const int d = candidateOf(entries, j);
            if (d == c) continue;
            const PostOverlapData& other = *entries[static_cast<size_t>(d)];
            // The tolerance applies to x and y separately, so the area is a square with its edge
            // included; z is not compared.
            if (std::fabs(x - other.position.x) > tolerance ||
                std::fabs(y - other.position.y) > tolerance)
                continue;
            const double ld = other.length;
            const bool pd = other.fromPair;
            // A post of a pair wins over a sign post; between posts of one kind the longer, and
            // on equal lengths the earlier.
            if ((pc == pd && lc >= ld) || (pc && !pd)) {
                entries[static_cast<size_t>(j)]->rep = c;
            } else {
                entries[static_cast<size_t>(i)]->rep = d;
                c = d;
                lc = ld;
                pc = pd;
            }
        }
    }
    return true;
}

PostOverlapResults collectPostOverlapResults(const PostOverlapEntries& entries,
                                             CTaskProgressDialog* progress) {
    PostOverlapResults results;
    for (const auto& entry : entries) {
        if (progress != nullptr) progress->StepIt();
        // An entry that nothing else stands for still has -1 and gives no result.
        if (entry->rep < 0) continue;
        const PostOverlapData& winner = *entries[static_cast<size_t>(entry->rep)];
        results.push_back(
            std::make_unique<PostOverlapFinalData>(static_cast<Adesk::UInt32>(entry->objectNumber),
                                                   static_cast<Adesk::UInt32>(entry->postIndex),
                                                   static_cast<Adesk::UInt32>(winner.objectNumber),
                                                   static_cast<Adesk::UInt32>(winner.postIndex)));
    }
    return results;
}

bool isMergedPost(const PostOverlapResults& results, Adesk::UInt32 objectNumber,
                  Adesk::UInt32 postIndex) {
    for (const auto& result : results)
        if (result->objectNumber == objectNumber && result->postIndex == postIndex) return true;
    return false;
}
