// Tolerances of the geometry library and the global tolerance that comparisons default to.
#pragma once

class AcGeTol {
public:
    AcGeTol() = default;
    AcGeTol(double equalPoint, double equalVector) : m_point(equalPoint), m_vector(equalVector) {}
    double equalPoint() const { return m_point; }
    double equalVector() const { return m_vector; }
    void setEqualPoint(double val) { m_point = val; }
    void setEqualVector(double val) { m_vector = val; }

private:
    double m_point = 1.0e-10;
    double m_vector = 1.0e-10;
};

struct AcGeContext {
    static AcGeTol gTol;
};

// Status of geometry operations that can fail on degenerate input.
namespace AcGe {
enum ErrorCondition {
    kOk = 0,
    k0This = 1,
    k0Arg1 = 2,
    k0Arg2 = 3,
    kPerpendicularArg1Arg2 = 4,
    kEqualArg1Arg2 = 5,
    kEqualArg1Arg3 = 6,
    kEqualArg2Arg3 = 7,
    kLinearlyDependentArg1Arg2Arg3 = 8,
    kArg1TooBig = 9,
    kArg1OnThis = 10,
    kArg1InsideThis = 11,
    kNonCoplanarGeometry = 12,
    kDegenerateGeometry = 13,
    kSingularPoint = 14,
};
}  // namespace AcGe
typedef AcGe::ErrorCondition AcGeError;
