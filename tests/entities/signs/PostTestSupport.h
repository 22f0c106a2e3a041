// Helpers of the sign-post tests: a drawing with the post measures of the shipped defaults at
// 1 : 1000, the example library's posts, and posts placed point by point.
#pragma once
#include <initializer_list>
#include <memory>
#include <optional>

#include "RecordFields.h"
#include "SignsTestSupport.h"
#include "TrfcPost.h"

constexpr double kPi = 3.14159265358979323846;

class PostTest : public SignsTest {
protected:
    void SetUp() override;
    // Switches the drawing and the post to the scale.
    void switchScale(TrfcPost& post, int scale);
    // A post placed as the jig places it: A, B, then D with the bend derived.
    std::unique_ptr<TrfcPost> placed(const AcGePoint3d& a, const AcGePoint3d& b,
                                     const AcGePoint3d& d, const wchar_t* text = L"");
    // A sign table and a lamp of the example library, sized by the drawing.
    TrfcBlock* table(const wchar_t* file = L"Tilalmi t\u00e1bl\u00e1k\\T01 Behajtani tilos.dwg");
    TrfcBlock* lamp();
    // The post block of the example library's default post.
    S_BLOCK_DESCRIPTOR defaultPost();
    // The model-space id of a post appended to the drawing (closed again).
    AcDbObjectId append(std::unique_ptr<TrfcPost> post);
};

// The rows a part draws by itself, as expected rows of kind, points and text.
void drawnBy(AcDbEntity* part, std::vector<AcGiExpected>& out, bool dragging = false);
AcGiExpected segment(const AcGePoint3d& a, const AcGePoint3d& b);

// A hand-made record of a post or pair of the version, walking T's record table; before the
// version `sinceOwnBlocks` the field `blocksField` holds instead the host part of a block
// reference for each post of the states that is not "none" (kTrfcPostNone).
template <class T>
std::vector<AcDbFilerItem> handRecordOf(T& source, Adesk::UInt32 version,
                                        const wchar_t* blocksField, Adesk::UInt32 sinceOwnBlocks,
                                        std::initializer_list<int> states) {
    AcDbMemoryFiler filer(AcDb::kFileFiler);
    source.TrfcScalable::dwgOutFields(&filer);
    filer.writeUInt32(version);
    for (const TrfcRecordField<T>& field : T::recordPart()) {
        if (field.since > version || version == 0) continue;
        if (std::wstring(field.name) == blocksField && version < sinceOwnBlocks) {
            for (int state : states) {
                AcDbBlockReference old(source.ptA(), AcDbObjectId());
                if (state != kTrfcPostNone) {
                    EXPECT_EQ(Acad::eOk, old.dwgOutFields(&filer));
                }
            }
            continue;
        }
        field.write(source, &filer);
    }
    return filer.items();
}

// Where the items of the field whose name starts with `name` start in a record the source
// files, its version word at `versionAt`.
template <class T>
size_t recordFieldAt(const T& source, size_t versionAt, const wchar_t* name) {
    size_t at = versionAt + 1;
    for (const TrfcRecordField<T>& field : T::recordPart()) {
        if (std::wstring(field.name).find(name) == 0) break;
        AcDbMemoryFiler one(AcDb::kFileFiler);
        field.write(source, &one);
        at += one.items().size();
    }
    return at;
}

// Where the version word of a post's or pair's own part stands in its record: after the
// per-scale part's host part (at 0), its version and count, and the scale and record of each
// snapshot.
size_t scalableVersionAt();
size_t ownVersionAt(size_t snapshots, size_t snapshotItems);

// One change to a good record: the item at `at` replaced by the value, or, without a value, the
// record ending before it; the status a read of the changed record gives.
struct RecordChange {
    const char* name;
    size_t at;
    std::optional<AcDbFilerItem> value;
    bool cut;  // the record ends after the changed item
    Acad::ErrorStatus status;
    std::vector<AcDbFilerItem> applied(std::vector<AcDbFilerItem> items) const;
};
