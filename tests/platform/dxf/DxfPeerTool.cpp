// dxfpeer.exe, the Windows side of the ezdxf peer tests:
//   dxfpeer roundtrip IN OUT   reads IN through readDwgFile and saves it as OUT
//   dxfpeer make OUT           saves a drawing of every kind of thing the database keeps
#include <cstdio>
#include <cstdlib>
#include <string>

#include "DxfFile.h"
#include "DxfTestEntity.h"
#include "db.h"
#include "dbent.h"

namespace {
// A step that fails makes the run fail: its figures or its file would be wrong.
void need(Acad::ErrorStatus es) {
    if (es == Acad::eOk) return;
    std::fprintf(stderr, "a step failed with status %d\n", static_cast<int>(es));
    // std::exit does not unwind the stack, so the open objects and the database of the caller are
    // not destroyed on this path.
    std::exit(1);
}

// Returns the exit code 1, so a caller can report and leave in one statement. The text comes from
// the drawing file code, which makes this fit for a failed read or save; other steps go through
// need().
int fail(const wchar_t* what) {
    std::fwprintf(stderr, L"dxfpeer: %ls: %ls\n", what, acdbDrawingFileErrorMessage());
    return 1;
}

// Takes over ent, which must be new and not yet in a database. If the block opens, the database
// owns the entity and it is closed here; if not, it is deleted and a null id comes back. The
// caller must not use the pointer afterwards in either case.
AcDbObjectId addTo(AcDbObjectId btrId, AcDbEntity* ent) {
    AcDbBlockTableRecord* btr = nullptr;
    AcDbObjectId id;
    if (acdbOpenObject(btr, btrId, AcDb::kForWrite) != Acad::eOk) {
        delete ent;
        return id;
    }
    need(btr->appendAcDbEntity(id, ent));
    ent->close();
    btr->close();
    return id;
}

// Names the record before adding it, because a symbol table files its records by name. The record
// is closed on return, so a caller that wants to change it must open it again through the id.
AcDbObjectId addRecord(AcDbDatabase& db, AcDbSymbolTableRecord* rec, const wchar_t* name,
                       AcDbObjectId tableId) {
    AcDbSymbolTable* t = nullptr;
    AcDbObjectId id;
    need(acdbOpenObject(t, tableId, AcDb::kForWrite));
    need(rec->setName(name));
    need(t->add(id, rec));
    rec->close();
    t->close();
    return id;
}

int make(const wchar_t* out) {
    AcDbDatabase db;
    need(db.setMeasurement(AcDb::kMetric));
    auto* layer = new AcDbLayerTableRecord;
    AcCmColor red;
    need(red.setColorIndex(1));
    layer->setColor(red);
    AcDbObjectId jel = addRecord(db, layer, L"JEL", db.layerTableId());
    // The application name has to be registered before the line below carries extended data under
    // it.
    addRecord(db, new AcDbRegAppTableRecord, L"MorvaneCrosswalk", db.regAppTableId());

    // A library-like block with attribute definitions.
    AcDbObjectId block = addRecord(db, new AcDbBlockTableRecord, L"TABLA", db.blockTableId());
    // The block gets its contents before a reference to it is placed in model space.
    addTo(block, new AcDbCircle(AcGePoint3d(0, 0.3, 0), AcGeVector3d::kZAxis, 0.3));
    addTo(block, new AcDbAttributeDefinition(AcGePoint3d(0, -0.1, 0), L"50", L"SZAM", L"Szám",
                                             db.textstyle()));

    AcDbObjectId ms = db.modelSpaceId();
    auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 5, 0));
    line->setLayer(jel);
    // Pairs of group code and value, ended by 0: the application name comes first, then a string
    // and a 16-bit integer. The chain remains the caller's to release.
    resbuf* xd = acutBuildList(1001, L"MorvaneCrosswalk", 1000, L"zebra", 1070, 3, 0);
    line->setXData(xd);
    acutRelRb(xd);
    addTo(ms, line);
    addTo(ms, new AcDbCircle(AcGePoint3d(3, 3, 0), AcGeVector3d::kZAxis, 1.5));
    addTo(ms, new AcDbArc(AcGePoint3d(0, 0, 0), 2, 0.3, 2.5));
    auto* ellipse = new AcDbEllipse;
    need(ellipse->set(AcGePoint3d(5, 5, 0), AcGeVector3d::kZAxis, AcGeVector3d(2, 0, 0), 0.5));
    addTo(ms, ellipse);
    auto* pl = new AcDbPolyline;
    // The bulge is the tangent of a quarter of the arc's angle, so 0.4 bends the first segment by
    // 4 * atan(0.4), about 1.52 radians or 87 degrees.
    need(pl->addVertexAt(0, AcGePoint2d(0, 0), 0.4));
    need(pl->addVertexAt(1, AcGePoint2d(4, 0)));
    need(pl->addVertexAt(2, AcGePoint2d(4, 3)));
    pl->setClosed(true);
    addTo(ms, pl);
    auto* hatch = new AcDbHatch;
    need(hatch->setPattern(AcDbHatch::kPreDefined, L"SOLID"));
    AcGePoint2dArray v;
    AcGeDoubleArray b;
    v.append(AcGePoint2d(0, 0));
    v.append(AcGePoint2d(1, 0));
    v.append(AcGePoint2d(1, 1));
    need(hatch->appendLoop(AcDbHatch::kExternal | AcDbHatch::kPolyline, v, b));
    addTo(ms, hatch);
    auto* text = new AcDbText(AcGePoint3d(1, 8, 0), L"Fő utca", db.textstyle(), 0.5, 0.2);
    addTo(ms, text);
    auto* mtext = new AcDbMText;
    mtext->setLocation(AcGePoint3d(1, 12, 0));
    mtext->setTextHeight(0.5);
    mtext->setWidth(8);
    // \P is the paragraph break of MText, so this is two lines of text.
    mtext->setContents(L"Két\\Psor");
    addTo(ms, mtext);
    auto* ref = new AcDbBlockReference(AcGePoint3d(20, 10, 0), block);
    ref->setRotation(0.3);
    AcDbObjectId refId = addTo(ms, ref);
    // addTo() has closed the reference, so it is opened again for writing before it can take an
    // attribute.
    AcDbBlockReference* open = nullptr;
    if (acdbOpenObject(open, refId, AcDb::kForWrite) == Acad::eOk) {
        auto* att = new AcDbAttribute(AcGePoint3d(20, 9.9, 0), L"40", L"SZAM", db.textstyle());
        att->setDatabaseDefaults(&db);
        need(open->appendAttribute(att));
        att->close();
        open->close();
    }
    auto* custom = new DxfTestEntity;
    // The ids among the entity's items point to the layer JEL, an object of the same drawing.
    custom->fillEveryItemType(jel);
    addTo(ms, custom);

    // The named-object dictionary: a dictionary with an xrecord and a custom object.
    AcDbDictionary* nod = nullptr;
    need(db.getNamedObjectsDictionary(nod, AcDb::kForWrite));
    auto* dict = new AcDbDictionary;
    AcDbObjectId dictId;
    // Once set, the new dictionary belongs to its parent but is still open, so it can take
    // entries. Children are closed before the dictionaries that hold them.
    need(nod->setAt(L"TRFC_TEST", dict, dictId));
    auto* xrec = new AcDbXrecord;
    AcDbObjectId xrecId;
    need(dict->setAt(L"Oszlopok_Jelzőoszlop.dwg", xrec, xrecId));
    resbuf* data = acutBuildList(70, 1, 1, L"Oszlopok\\Jelzőoszlop.dwg", 40, 0.5, 0);
    need(xrec->setFromRbChain(*data));
    acutRelRb(data);
    xrec->close();
    auto* obj = new DxfTestObject;
    obj->setText(L"beállítás");
    AcDbObjectId objId;
    need(dict->setAt(L"CUSTOM", obj, objId));
    obj->close();
    dict->close();
    nod->close();

    AcDbAnnotationScale scale;
    need(scale.setName(L"1:500"));
    // One paper unit stands for 0.5 drawing units. With millimetres on paper and metres in the
    // drawing that is 500 mm to 1 mm, the 1:500 of the name.
    need(scale.setPaperUnits(1));
    need(scale.setDrawingUnits(0.5));
    AcDbObjectContextCollection* scales =
        db.objectContextManager()->contextCollection(ACDB_ANNOTATIONSCALES_COLLECTION);
    need(scales->addContext(&scale));
    // Made current after it has joined the collection.
    need(scales->setCurrentContext(&scale));
    if (db.saveAs(out) != Acad::eOk) return fail(L"saving");
    return 0;
}

int roundTrip(const wchar_t* in, const wchar_t* out) {
    AcDbDatabase db(false, true);
    if (db.readDwgFile(in) != Acad::eOk) return fail(L"reading");
    if (db.saveAs(out) != Acad::eOk) return fail(L"saving");
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // The two classes must be registered, and the class hierarchy built after them, before a
    // drawing with their objects is read or made.
    DxfTestEntity::rxInit();
    DxfTestObject::rxInit();
    acrxBuildClassHierarchy();
    std::wstring mode = argc > 1 ? argv[1] : L"";
    // argc counts the program name, so IN and OUT make four. The exit code is 0 for success, 1 for
    // a failed step and 2 for a wrong command line.
    if (mode == L"roundtrip" && argc == 4) return roundTrip(argv[2], argv[3]);
    if (mode == L"make" && argc == 3) return make(argv[2]);
    std::fwprintf(stderr, L"usage: dxfpeer roundtrip IN OUT | dxfpeer make OUT\n");
    return 2;
}
