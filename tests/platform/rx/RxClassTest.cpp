// Conformance of runtime classes: registration in any order, hierarchy, deletion.
#include <gtest/gtest.h>

#include "rx.h"

TEST(RxClass, Hierarchy_BoundByNameWhateverTheOrder)
{
    AcRxClass* child = newAcRxClass(L"TstChild", L"TstParent");
    AcRxClass* grandChild = newAcRxClass(L"TstGrandChild", L"TstChild");
    AcRxClass* parent = newAcRxClass(L"TstParent", L"AcRxObject");
    acrxBuildClassHierarchy();
    EXPECT_EQ(child->myParent(), parent);
    EXPECT_EQ(grandChild->myParent(), child);
    EXPECT_TRUE(grandChild->isDerivedFrom(AcRxObject::desc()));
    EXPECT_FALSE(parent->isDerivedFrom(child));
    for (AcRxClass* c : {grandChild, child, parent}) EXPECT_EQ(deleteAcRxClass(c), Acad::eOk);
    EXPECT_EQ(acrxFindClass(L"TstChild"), nullptr);
}
