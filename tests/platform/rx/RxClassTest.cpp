// Conformance of runtime classes: registration in any order, the class dictionary, the
// declaration and definition macros, deletion, and "Class mismatch".
#include <gtest/gtest.h>

#include "rx.h"

namespace {

// Exercises the class registry by two routes: descriptors made by hand with newAcRxClass, and
// classes registered by the macros' rxInit. Either way a class names its parent by string, and
// acrxBuildClassHierarchy turns the name into a pointer, so the tests register first, build next
// and then ask about parents, kinds and casts. The registry outlives a single test, so the
// hand-made classes are deleted again, while the macro classes may already be registered when a
// test starts.
class TstBase : public AcRxObject {
public:
    ACRX_DECLARE_MEMBERS(TstBase);
};
class TstDerived : public TstBase {
public:
    ACRX_DECLARE_MEMBERS(TstDerived);
};
class TstOther : public AcRxObject {
public:
    ACRX_DECLARE_MEMBERS(TstOther);
};

}  // namespace

// The bare tokens become text with their quotes kept: the application name is expected as
// KERBLINEARXAPP followed by two quoted pieces, each line break between them reduced to one space.
ACRX_DXF_DEFINE_MEMBERS(TstBase, AcRxObject, 31, 125, 0, Morvane Blokk,
                        KERBLINEARXAPP
                        "|Product Desc: base"
                        "|Company: Brantovia Ltd")
ACRX_DXF_DEFINE_MEMBERS_TEXT(TstDerived, TstBase, 31, 125, 1, L"Morvane Blokk",
                             L"KERBLINEARXAPP |Product Desc: Gyalogátkelőhely")
ACRX_CONS_DEFINE_MEMBERS(TstOther, AcRxObject, 2)

TEST(RxClass, Hierarchy_BoundByNameWhateverTheOrder) {
    // This class is made before the parent it names, so only the later build can link the two.
    AcRxClass* child = newAcRxClass(L"TstChild", L"TstParent");
    AcRxClass* grandChild = newAcRxClass(L"TstGrandChild", L"TstChild");
    EXPECT_EQ(child->myParent(), nullptr);  // the parent is not there yet
    AcRxClass* parent = newAcRxClass(L"TstParent", L"AcRxObject");
    acrxBuildClassHierarchy();
    EXPECT_EQ(child->myParent(), parent);
    EXPECT_EQ(grandChild->myParent(), child);
    EXPECT_EQ(parent->myParent(), AcRxObject::desc());
    EXPECT_TRUE(grandChild->isDerivedFrom(AcRxObject::desc()));
    EXPECT_FALSE(parent->isDerivedFrom(child));
    // Children are deleted before their parents, and the lookup below shows that the name leaves
    // the dictionary too.
    for (AcRxClass* c : {grandChild, child, parent}) EXPECT_EQ(deleteAcRxClass(c), Acad::eOk);
    EXPECT_EQ(acrxFindClass(L"TstChild"), nullptr);
}

TEST(RxClass, Macros_RegisterWithEveryFieldAndShareADxfName) {
    TstDerived::rxInit();  // before its parent, as the module's class table does
    TstBase::rxInit();
    TstOther::rxInit();
    acrxBuildClassHierarchy();

    AcRxClass* base = TstBase::desc();
    AcRxClass* derived = TstDerived::desc();
    ASSERT_NE(base, nullptr);
    ASSERT_NE(derived, nullptr);
    EXPECT_STREQ(base->name(), L"TstBase");
    EXPECT_STREQ(base->parentName(), L"AcRxObject");
    EXPECT_EQ(derived->myParent(), base);
    // Both start at zero, so 31 and 125 can only have come from getClassVersion.
    int dwg = 0, maint = 0;
    EXPECT_EQ(Acad::eOk, derived->getClassVersion(dwg, maint));
    EXPECT_EQ(dwg, 31);
    EXPECT_EQ(maint, 125);
    EXPECT_EQ(derived->proxyFlags(), 1);
    EXPECT_STREQ(base->dxfName(), L"Morvane Blokk");
    // Parent and child carry the same DXF name, so it does not identify a class; the dictionary
    // lookup below goes by class name.
    EXPECT_STREQ(derived->dxfName(), L"Morvane Blokk");
    EXPECT_STREQ(base->appName(),
                 L"KERBLINEARXAPP \"|Product Desc: base\" \"|Company: Brantovia Ltd\"");
    EXPECT_STREQ(derived->appName(), L"KERBLINEARXAPP |Product Desc: Gyalogátkelőhely");
    // The macro for this class takes no DXF name, and that shows as a null pointer, not as an
    // empty string.
    EXPECT_EQ(TstOther::desc()->dxfName(), nullptr);
    EXPECT_EQ(acrxClassDictionary->at(L"TstDerived"), derived);

    // A second rxInit of the class's own descriptor is no mismatch.
    TstBase::rxInit();
    EXPECT_EQ(TstBase::desc(), base);
}

TEST(RxClass, KindAndCast_FollowTheHierarchy) {
    // Registered again in each test that needs them, so a test can run alone or after the others;
    // this relies on a repeated rxInit keeping the existing descriptor.
    TstBase::rxInit();
    TstDerived::rxInit();
    TstOther::rxInit();
    acrxBuildClassHierarchy();

    // The object is made through its descriptor and held as an AcRxObject, so the answers below
    // rest on the runtime class, not on the pointer's type. The test owns it and deletes it at the
    // end.
    AcRxObject* obj = TstDerived::desc()->create();
    ASSERT_NE(obj, nullptr);
    AcRxObject* other = TstOther::desc()->create();
    struct Row {
        const char* name;
        const AcRxObject* object;
        const AcRxClass* cls;
        bool kind;
    } rows[] = {
        {"own class", obj, TstDerived::desc(), true},
        {"parent class", obj, TstBase::desc(), true},
        {"root", obj, AcRxObject::desc(), true},
        {"unrelated class", obj, TstOther::desc(), false},
        {"parent is not its child", other, TstDerived::desc(), false},
        {"null class", obj, nullptr, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.object->isKindOf(r.cls), r.kind);
    }
    EXPECT_EQ(obj->isA(), TstDerived::desc());
    EXPECT_EQ(TstBase::cast(obj), obj);
    EXPECT_EQ(TstOther::cast(obj), nullptr);
    EXPECT_EQ(TstDerived::cast(other), nullptr);
    EXPECT_EQ(TstBase::cast(nullptr), nullptr);
    delete obj;
    delete other;
}

TEST(RxClass, Delete_ClearsTheCachedDescriptorAndUnbindsChildren) {
    TstBase::rxInit();
    TstDerived::rxInit();
    acrxBuildClassHierarchy();
    AcRxClass* derived = TstDerived::desc();
    // The parent goes while its child is still registered. The child's descriptor must stay usable
    // with a null parent instead of pointing at the deleted one.
    EXPECT_EQ(deleteAcRxClass(TstBase::desc()), Acad::eOk);
    EXPECT_EQ(TstBase::desc(), nullptr);
    EXPECT_EQ(derived->myParent(), nullptr);
    EXPECT_EQ(deleteAcRxClass(nullptr), Acad::eNullObjectPointer);

    // Registered again (a module loaded again), the parent is found again.
    TstBase::rxInit();
    acrxBuildClassHierarchy();
    ASSERT_NE(TstBase::desc(), nullptr);
    // Compared with a fresh desc() because the second registration made a new descriptor; a
    // pointer kept from before the deletion would be stale.
    EXPECT_EQ(derived->myParent(), TstBase::desc());
}

TEST(RxClass, Cycle_IsBrokenNotLoopedOver) {
    AcRxClass* a = newAcRxClass(L"TstCycleA", L"TstCycleB");
    AcRxClass* b = newAcRxClass(L"TstCycleB", L"TstCycleA");
    acrxBuildClassHierarchy();
    // With both links in place the walk from A to B and back to A would never reach a root, so
    // this call returning at all is part of the check.
    EXPECT_FALSE(a->isDerivedFrom(AcRxObject::desc()));
    // Which of the two links is dropped is left open; one null parent is enough to end the walk.
    EXPECT_TRUE(a->myParent() == nullptr || b->myParent() == nullptr);
    EXPECT_EQ(Acad::eOk, deleteAcRxClass(a));
    EXPECT_EQ(Acad::eOk, deleteAcRxClass(b));
}

TEST(RxClassDeathTest, ClassMismatch_StopsTheProcess) {
    // This style starts the statement in a new process, so TstBase has not been registered there
    // by an earlier test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            newAcRxClass(L"TstBase", L"AcRxObject");  // someone else took the name first
            TstBase::rxInit();
        },
        ::testing::ExitedWithCode(3), "Class mismatch: TstBase");
    // Two hand-made descriptors with the same name also stop the process, even though they name
    // the same parent.
    EXPECT_EXIT(
        {
            newAcRxClass(L"TstTwice", L"AcRxObject");
            newAcRxClass(L"TstTwice", L"AcRxObject");
        },
        ::testing::ExitedWithCode(3), "Class mismatch");
}
