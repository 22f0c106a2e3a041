// Helpers of the sign-entity tests: a working drawing with known document defaults and the
// example library, test blocks built in the drawing, and records written item by item.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BlockDescriptor.h"
#include "StdAfx.h"
#include "TestFolders.h"
#include "TrfcBlock.h"

// Z:\...\examples\library\<sub> as Wine sees this checkout.
std::wstring libraryFolder(const wchar_t* sub);
// A Unix path as Wine's drive Z: names it.
std::wstring winePath(const char* unixPath);

::testing::AssertionResult pointNear(const AcGePoint3d& expected, const AcGePoint3d& actual,
                                     double tol = 1e-9);
::testing::AssertionResult vectorNear(const AcGeVector3d& expected, const AcGeVector3d& actual,
                                      double tol = 1e-9);

// The items an object files, through an in-memory filer of the kind.
std::vector<AcDbFilerItem> filedItems(const AcDbObject* object,
                                      AcDb::FilerType type = AcDb::kCopyFiler);
// Reads the items into the object through an in-memory filer of the kind; the reader's status.
Acad::ErrorStatus readItems(AcDbObject* object, std::vector<AcDbFilerItem> items,
                            AcDb::FilerType type, size_t* consumed = nullptr);
// "" when equal, else the first difference. Ids of two drawings compare by their handles.
enum CompareIds { kIdsExactly, kIdsByHandle };
std::string compareItems(const std::vector<AcDbFilerItem>& a, const std::vector<AcDbFilerItem>& b,
                         CompareIds ids = kIdsExactly);

// The items as text, one line each (type, integer, reals, text, id by handle), for comparing
// records with the committed ones byte for byte.
std::string itemsText(const std::vector<AcDbFilerItem>& items);
// The text of a file beside the tests (tests/entities/signs/<name>); empty when missing.
std::string fixtureText(const char* name);

// One field value for the hand-made records.
AcDbFilerItem item(AcDbFilerItem::Type type);
AcDbFilerItem uint32Item(Adesk::UInt32 value);
AcDbFilerItem int16Item(Adesk::Int16 value);
AcDbFilerItem int32Item(Adesk::Int32 value);
AcDbFilerItem uint16Item(Adesk::UInt16 value);
AcDbFilerItem boolItem(bool value);
AcDbFilerItem doubleItem(double value);
AcDbFilerItem stringItem(const wchar_t* value);
AcDbFilerItem pointItem(AcDbFilerItem::Type type, const AcGePoint3d& value);
AcDbFilerItem idItem(AcDbObjectId id);

// What a hand-made block record holds.
struct HandBlockRecord {
    Adesk::UInt32 version = kTrfcRecordVersion;
    AcDbObjectId block;
    AcGePoint3d position{1, 2, 0};
    double rotation = 0.5;
    double scale = 3.0;
    double width = 3.0, height = 6.0, uniqueScale = 1.5;
    Adesk::Int16 direction = -1;
    std::vector<std::pair<std::wstring, std::wstring>> params;
    std::vector<std::pair<AcDbObjectId, std::wstring>> attributes;
    Adesk::UInt32 externalId = 77;
};
// The record of that version, written through the block's record declaration: the fields that
// the version lacks are left out.
std::vector<AcDbFilerItem> handBlockRecord(const HandBlockRecord& r);

// The model-space id of an entity appended to the drawing (closed again).
AcDbObjectId appendToModelSpace(AcDbDatabase* db, AcDbEntity* entity);

// The index of the first grip of that name (and of that chain, when given) among the grips the
// host's grip driver gets from the entity; -1 when there is none.
int gripIndexOf(AcDbObjectId id, const wchar_t* name, int chain = -1);

// A drawing's entity opened as T for a scope, closed at its end.
template <class T>
class Opened {
public:
    explicit Opened(AcDbObjectId id, AcDb::OpenMode mode = AcDb::kForRead) {
        EXPECT_EQ(Acad::eOk, acdbOpenObject(m_object, id, mode));
    }
    ~Opened() {
        if (m_object) m_object->close();
    }
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    T* get() const { return m_object; }

private:
    T* m_object = nullptr;
};

// A fresh working drawing, the classes registered, document defaults for 1 : 1000 and the
// example library's symbol folder.
class SignsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A named block holding the entities (appended and closed).
    AcDbObjectId makeBlock(const ACHAR* name, const std::vector<AcDbEntity*>& entities);
    S_BLOCK_DESCRIPTOR descriptorOf(AcDbObjectId block, const wchar_t* path = L"Test\\B.dwg");
    // Upright: a 2 x 4 rectangle standing on the insertion point (x -1..1, y 0..4) with two
    // attributes NAME ("Alpha", at (0, 1)) and CODE (invisible), and a third tagged "name".
    AcDbObjectId uprightBlock();
    // Hanging: a 1 x 2 rectangle below the insertion point (x -0.5..0.5, y -2..0).
    AcDbObjectId hangingBlock();
    // Saves the drawing under the name in the scratch folder, reads it into `into` and gives the
    // ids of its model space (empty when either fails, with the failure reported).
    std::vector<AcDbObjectId> saveAndReopen(const wchar_t* name, AcDbDatabase& into);
    // build/pictures/<name>.svg and .png (the PNG when the machine has the converter).
    void writePicture(const std::vector<AcGiRecord>& records, const wchar_t* name);
    // A library drawing loaded as a block.
    S_BLOCK_DESCRIPTOR libraryBlock(const wchar_t* base, const wchar_t* path);
    // The model-space id of an entity appended to the drawing (closed again).
    AcDbObjectId appendEntity(AcDbEntity* entity);
    // The drawing made the host's current document under the name, its output silenced and its
    // view the box from `low` to `high`, so that grip expressions find entities by handle and
    // grips have a size; closed again by closeHostDocument.
    void openHostDocument(const wchar_t* name, const AcGePoint3d& low, const AcGePoint3d& high);
    void closeHostDocument();

    AcDbDatabase* db = nullptr;
    ScratchFolder folder{L"mv_signs"};

private:
    AcDbDatabase* m_previous = nullptr;
};
