// Posts of different objects that stand on one spot are one physical post for the exchange: the
// analysis gives every post but one of each spot a reference to the post that stands for it.
#pragma once
#include <memory>
#include <vector>

#include "StdAfx.h"

class CTaskProgressDialog;

class PostOverlapData {
public:
    PostOverlapData(Adesk::Int32 objectNumber, const AcGePoint3d& position, bool fromPair,
                    Adesk::Int32 postIndex, double length)
        : objectNumber(objectNumber),
          position(position),
          fromPair(fromPair),
          postIndex(postIndex),
          length(length) {}
    virtual ~PostOverlapData() = default;

    Adesk::Int32 objectNumber;
    AcGePoint3d position;
    bool fromPair;
    Adesk::Int32 postIndex;
    double length;
    // The index of the entry that stands for this post; -1 when none.
    Adesk::Int32 rep = -1;
};

class PostOverlapFinalData {
public:
    PostOverlapFinalData(Adesk::UInt32 objectNumber, Adesk::UInt32 postIndex,
                         Adesk::UInt32 winnerObjectNumber, Adesk::UInt32 winnerPostIndex)
        : objectNumber(objectNumber),
          postIndex(postIndex),
          winnerObjectNumber(winnerObjectNumber),
          winnerPostIndex(winnerPostIndex) {}
    virtual ~PostOverlapFinalData() = default;

    Adesk::UInt32 objectNumber;
    Adesk::UInt32 postIndex;
    Adesk::UInt32 winnerObjectNumber;
    Adesk::UInt32 winnerPostIndex;
};

using PostOverlapEntries = std::vector<std::unique_ptr<PostOverlapData>>;
using PostOverlapResults = std::vector<std::unique_ptr<PostOverlapFinalData>>;

// Sets the entries' representatives; false when the user cancelled (only with honourCancel).
// The progress (optional) runs over 0 .. 2n, the search taking n - 1 steps.
bool findPostOverlaps(PostOverlapEntries& entries, double tolerance, CTaskProgressDialog* progress,
                      bool honourCancel);
// One result per entry with a representative, naming its direct representative.
PostOverlapResults collectPostOverlapResults(const PostOverlapEntries& entries,
                                             CTaskProgressDialog* progress);
// Whether the post (object number, post index) is represented by another.
bool isMergedPost(const PostOverlapResults& results, Adesk::UInt32 objectNumber,
                  Adesk::UInt32 postIndex);
