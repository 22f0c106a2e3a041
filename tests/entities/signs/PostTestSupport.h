// Helpers of the sign-post tests: a drawing with the post measures of the shipped defaults at
// 1 : 1000, the example library's posts, and posts placed point by point.
#pragma once
#include <memory>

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
