// Component-wise comparison of points and vectors for the geometry tests.
#pragma once
#include <gtest/gtest.h>

#include "ge.h"

// Compares points by coordinate within an absolute tolerance, so a failure names the axis that is
// off; vectors are passed through the same check as points.
inline void expectPoint(const AcGePoint3d& actual, const AcGePoint3d& expected,
                        double eps = 1e-12) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

inline void expectVector(const AcGeVector3d& actual, const AcGeVector3d& expected,
                         double eps = 1e-12) {
    expectPoint(AcGePoint3d(actual.x, actual.y, actual.z),
                AcGePoint3d(expected.x, expected.y, expected.z), eps);
}
