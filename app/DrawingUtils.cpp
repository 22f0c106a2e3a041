// Drawing and database helpers shared by the whole module.
#include "DrawingUtils.h"

#include <cmath>
#include <cwchar>

namespace {
constexpr double kPi = 3.14159265358979323846;
// What saveTraits() hands to restoreTraits(). A restore needs an earlier save, or it would set
// these starting values on the draw.
struct SavedTraits {
    AcCmEntityColor color;
    AcDbObjectId layer;
    AcDbObjectId linetype;
    double linetypeScale = 0.0;
    AcDb::LineWeight lineWeight = AcDb::kLnWt000;
};
SavedTraits& savedTraits() {
    static SavedTraits traits;
    return traits;
}

bool isNamed(const AcString& name, const wchar_t* expected) {
    return _wcsicmp(name.kACharPtr(), expected) == 0;
}

// Integer mean of the three channels: palette red, 255, 0, 0, gives 85, which
// greyIndexOfBrightness() turns into 252.
int paletteBrightness(Adesk::UInt16 index) {
    const unsigned long rgb = acedGetRGB(index);
    return (GetRValue(rgb) + GetGValue(rgb) + GetBValue(rgb)) / 3;
}
}  // namespace

// The limits fall so: 51 gives 250 and 52 gives 251, 80 gives 251 and 81 gives 252, 190 gives 254
// and 191 gives 255.
Adesk::UInt16 greyIndexOfBrightness(int m) {
    if (m < 52) return 250;
    if (m <= 80) return 251;
    if (m <= 105) return 252;
    if (m <= 130) return 253;
    if (m <= 190) return 254;
    return 255;
}

AcCmColor greyColorOf(const AcDbEntity* entity) {
    AcCmColor color = entity->color();
    // Stays at white for a colour by layer or by block, as neither branch below then applies.
    int m = 255;
    // A true colour has no palette index: its own RGB gives the brightness.
    if (color.isByColor())
        m = (color.red() + color.green() + color.blue()) / 3;
    else if (!color.isByLayer() && !color.isByBlock())
        m = paletteBrightness(color.colorIndex());
    (void)color.setColorIndex(greyIndexOfBrightness(m));  // a grey of the palette: always taken
    return color;
}

AcCmColor colorByEntityKind(const AcDbEntity* entity) {
    const AcRxClass* kind = entity->isA();
    const bool outline = kind == AcDbCircle::desc() || kind == AcDbPolyline::desc() ||
                         kind == AcDbLine::desc() || kind == AcDbArc::desc() ||
                         kind == AcDbEllipse::desc();
    return colorWithIndex(entity, outline ? 252 : 255);
}

AcCmColor colorWithIndex(const AcDbEntity* entity, Adesk::UInt16 index) {
    AcCmColor color = entity->color();
    // An index the palette lacks leaves the entity's own colour.
    (void)color.setColorIndex(index);
    return color;
}

void copyDisplayProperties(const AcDbEntity* source, AcDbEntity* target) {
    const AcCmColor color = source->color();
    // A true colour has to go over whole, since an index would lose its RGB. The index branch also
    // carries by layer (256) and by block (0).
    if (color.isByColor())
        target->setColor(color, true);
    else
        target->setColorIndex(color.colorIndex(), true);
    AcString linetype;
    if (source->linetype(linetype) == Acad::eOk) target->setLinetype(linetype.kACharPtr(), true);
    target->setLinetypeScale(source->linetypeScale(), true);
    target->setLineWeight(source->lineWeight(), true);
    // A source outside a database may have no layer id; the target then keeps its own layer.
    if (!source->layerId().isNull()) target->setLayer(source->layerId(), true);
    const AcDbText* sourceText = AcDbText::cast(source);
    AcDbText* targetText = AcDbText::cast(target);
    // The source holds a width factor the target takes as well.
    if (sourceText && targetText) (void)targetText->setWidthFactor(sourceText->widthFactor());
}

void setTraitsFromEntity(const AcDbEntity* entity, AcGiWorldDraw* draw) {
    AcGiSubEntityTraits& traits = draw->subEntityTraits();
    const AcCmColor color = entity->color();
    // For a colour by layer or by block the traits keep the colour they already have.
    if (!color.isByLayer() && !color.isByBlock()) traits.setTrueColor(color.entityColor());
    traits.setLineType(entity->linetypeId());
    traits.setLineTypeScale(entity->linetypeScale());
    traits.setLineWeight(entity->lineWeight());
}

void applyByBlockProperties(AcDbVoidPtrArray& entities, AcDbObjectId layerId,
                            const AcCmColor& color, AcDb::LineWeight lineWeight,
                            const ACHAR* linetype) {
    // The pieces stay the caller's: they are neither closed nor deleted here. A piece of colour 3
    // keeps 3, while one by block takes the colour passed in. A null linetype leaves the linetypes
    // alone.
    for (int i = 0; i < entities.length(); ++i) {
        AcDbEntity* entity = AcDbEntity::cast(static_cast<AcRxObject*>(entities[i]));
        if (entity == nullptr) continue;
        entity->setLayer(layerId, true);
        if (entity->color().isByBlock()) entity->setColor(color, true);
        if (entity->lineWeight() == AcDb::kLnWtByBlock) entity->setLineWeight(lineWeight, true);
        AcString name;
        // Symbol names ignore case, and readers may spell the reserved name "BYBLOCK".
        if (linetype && entity->linetype(name) == Acad::eOk && isNamed(name, L"ByBlock"))
            entity->setLinetype(linetype, true);
    }
}

Acad::ErrorStatus forEachModelSpaceEntity(AcDbDatabase* db, AcDb::OpenMode mode,
                                          const std::function<void(AcDbEntity*)>& visit) {
    if (db == nullptr) return Acad::eNoDatabase;
    AcDbBlockTableRecord* space = nullptr;
    Acad::ErrorStatus es = getBlockTableRecord(db, ACDB_MODEL_SPACE, space, AcDb::kForRead);
    if (es != Acad::eOk) return es;
    AcDbBlockTableRecordIterator* it = nullptr;
    es = space->newIterator(it);
    if (es == Acad::eOk) {
        for (; !it->done(); it->step()) {
            AcDbEntity* entity = nullptr;
            if (it->getEntity(entity, mode) != Acad::eOk) continue;
            // Model space stays open for read during the walk, so visit may change an entity
            // opened for write but cannot open the space for write to add one. It must not close
            // or delete the entity, which is closed right after the call.
            visit(entity);
            entity->close();
        }
        delete it;
    }
    space->close();
    return es;
}

Acad::ErrorStatus normalizeToByBlock(AcDbDatabase* db) {
    if (db == nullptr) return Acad::eNoDatabase;
    AcDbBlockTableRecord* space = nullptr;
    Acad::ErrorStatus es = getBlockTableRecord(db, ACDB_MODEL_SPACE, space, AcDb::kForWrite);
    if (es != Acad::eOk) return es;
    AcDbBlockTableRecordIterator* it = nullptr;
    if (space->newIterator(it) == Acad::eOk) {
        for (; !it->done(); it->step()) {
            AcDbEntity* entity = nullptr;
            if (it->getEntity(entity, AcDb::kForWrite) != Acad::eOk) continue;
            // Index 0 is by block. An entity by layer would ignore the properties of the block
            // reference, and applyByBlockProperties() would pass over it; by block it follows
            // both.
            if (entity->color().isByLayer()) entity->setColorIndex(0);
            if (entity->lineWeight() == AcDb::kLnWtByLayer)
                entity->setLineWeight(AcDb::kLnWtByBlock);
            AcString name;
            if (entity->linetype(name) == Acad::eOk && isNamed(name, L"ByLayer"))
                entity->setLinetype(db->byBlockLinetype());
            entity->close();
        }
        delete it;
    }
    space->close();
    return Acad::eOk;
}

void saveTraits(AcGiWorldDraw* draw) {
    const AcGiSubEntityTraits& traits = draw->subEntityTraits();
    SavedTraits& saved = savedTraits();
    saved.color = traits.trueColor();
    saved.linetype = traits.lineTypeId();
    saved.linetypeScale = traits.lineTypeScale();
    saved.lineWeight = traits.lineWeight();
    saved.layer = traits.layerId();
}

void restoreTraits(AcGiWorldDraw* draw) {
    AcGiSubEntityTraits& traits = draw->subEntityTraits();
    const SavedTraits& saved = savedTraits();
    traits.setTrueColor(saved.color);
    traits.setLineType(saved.linetype);
    traits.setLineTypeScale(saved.linetypeScale);
    traits.setLineWeight(saved.lineWeight);
    traits.setLayer(saved.layer);
}

Acad::ErrorStatus getBlockTableRecord(AcDbDatabase* db, const ACHAR* name,
                                      AcDbBlockTableRecord*& record, AcDb::OpenMode mode) {
    if (db == nullptr) return Acad::eNoDatabase;
    AcDbBlockTable* table = nullptr;
    // The mode goes to the table as well, so asking for a record for write needs the table free
    // for write too.
    Acad::ErrorStatus es = db->getBlockTable(table, mode);
    if (es != Acad::eOk) return es;
    AcDbBlockTableRecord* found = nullptr;
    es = table->getAt(name, found, mode);
    table->close();
    // The record stays open although its table is closed. After a failure the caller's pointer is
    // unchanged.
    if (es == Acad::eOk) record = found;
    return es;
}

AcDbObject* cloneViaFiler(const AcDbObject* source) {
    if (source == nullptr) return nullptr;
    AcRxObject* made = source->isA()->create();
    AcDbObject* copy = AcDbObject::cast(made);
    if (copy == nullptr) {
        delete made;
        return nullptr;
    }
    if (copyViaFiler(copy, source) != Acad::eOk) {
        // A plain delete is allowed because the copy was never added to a database.
        delete copy;
        return nullptr;
    }
    return copy;
}

Acad::ErrorStatus copyViaFiler(AcDbObject* target, const AcDbObject* source) {
    if (source == nullptr || target == nullptr) return Acad::eNullObjectPointer;
    // dwgIn() may stop halfway with part of the target overwritten, so the target's present state
    // is recorded first. If even that fails, nothing has been changed yet.
    AcDbDeepCloneFiler backup;
    Acad::ErrorStatus es = target->dwgOut(&backup);
    if (es != Acad::eOk) return es;
    AcDbDeepCloneFiler filer;
    es = source->dwgOut(&filer);
    if (es == Acad::eOk) {
        // Writing leaves the filer at its end; without the rewind dwgIn() would not start at the
        // first item written.
        filer.seek(0, AcDb::kSeekFromStart);
        es = target->dwgIn(&filer);
    }
    if (es != Acad::eOk) {
        backup.seek(0, AcDb::kSeekFromStart);
        // The target's own record from a moment ago: what it refuses now is said, the first
        // failure is the answer all the same.
        const Acad::ErrorStatus restored = target->dwgIn(&backup);
        if (restored != Acad::eOk)
            acutPrintf(L"Az objektum nem \u00e1ll\u00edthat\u00f3 vissza (%ls)\n",
                       acadErrorStatusText(restored));
    }
    return es;
}

namespace {
Acad::ErrorStatus findLinetype(AcDbDatabase* db, const ACHAR* name, AcDbObjectId* id) {
    AcDbLinetypeTable* table = nullptr;
    Acad::ErrorStatus es = db->getLinetypeTable(table, AcDb::kForRead);
    if (es != Acad::eOk) return es;
    es = table->getAt(name, *id, true);
    // Closed before returning, since loadLinetype() may go on to load into this table, which has
    // to be opened for write then.
    table->close();
    return es;
}
}  // namespace

Acad::ErrorStatus loadLinetype(const ACHAR* name, AcDbObjectId& id) {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (db == nullptr) return Acad::eNoDatabase;
    if (name == nullptr) return Acad::eInvalidInput;
    AcDbObjectId found;
    Acad::ErrorStatus es = findLinetype(db, name, &found);
    // A missing name leads to the file; another failure goes back as it is. Loading yields a
    // status but no id, so the lookup runs a second time.
    if (es == Acad::eKeyNotFound) {
        const ACHAR* file = db->measurement() == AcDb::kMetric ? L"ACADISO.LIN" : L"ACAD.LIN";
        es = db->loadLineTypeFile(name, file);
        if (es == Acad::eOk) es = findLinetype(db, name, &found);
    }
    if (es == Acad::eOk) id = found;
    return es;
}

Acad::ErrorStatus getTextStyleId(const ACHAR* name, AcDbObjectId& id) {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (db == nullptr) return Acad::eNoDatabase;
    if (name == nullptr) return Acad::eInvalidInput;
    AcDbTextStyleTable* table = nullptr;
    Acad::ErrorStatus es = db->getTextStyleTable(table, AcDb::kForRead);
    if (es != Acad::eOk) return es;
    // A local takes the result, so id keeps its value when the style is not found; unlike
    // loadLinetype() there is no file to fall back on.
    AcDbObjectId found;
    es = table->getAt(name, found, true);
    table->close();
    if (es == Acad::eOk) id = found;
    return es;
}

void showErrorStatus(Acad::ErrorStatus status, const ACHAR* operation) {
    if (status == Acad::eOk) return;
    CString text;
    text.Format(L"ERROR (%s): %s \n", operation ? operation : L"", acadErrorStatusText(status));
    AfxMessageBox(text, MB_OK);
}

double windowTextToDouble(const CWnd* window) {
    if (window == nullptr || window->GetSafeHwnd() == nullptr) return 0.0;
    CString text;
    window->GetWindowText(text);
    // _wtof() stops at the first character that does not fit: "3.5 m" gives 3.5, and "abc" gives
    // 0.0, the same as a typed zero.
    return _wtof(text);
}

CString trimNumberText(CString text) {
    // Without this test "100" would shrink to "1". With a point, "2.500" becomes "2.5", and
    // "3.000" becomes first "3." and then "3".
    if (text.Find(L'.') < 0) return text;
    int length = text.GetLength();
    while (length > 0 && text[length - 1] == L'0') --length;
    if (length > 0 && text[length - 1] == L'.') --length;
    return text.Left(length);
}

bool fileExists(const ACHAR* path) {
    if (path == nullptr || *path == 0) return false;
    // True means that the file could be opened for reading: a directory fails here, and so does a
    // file that someone holds without read sharing. Write sharing is granted so that a file
    // another program is writing can still pass.
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

bool isPointInPolygon(const AcGePoint3d& point, AcGePoint3dArray polygon) {
    const int n = polygon.length();
    if (n == 0) return false;
    // The direction from the point to a corner. Summed from corner to corner, the turns make a
    // full circle when the outline goes round the point, and cancel out when it does not.
    auto angleOf = [&](int i) {
        return std::atan2(polygon[i].y - point.y, polygon[i].x - point.x);
    };
    auto step = [](double from, double to) {
        double d = to - from;
        // atan2() jumps from pi to -pi at the negative x axis. From 135 to -135 degrees the raw
        // difference is -270, and adding a full turn gives the true step of 90.
        if (d < -kPi) d += 2 * kPi;
        if (d > kPi) d -= 2 * kPi;
        return d;
    };
    double a = angleOf(0);
    const double first = a;
    double sum = 0.0;
    for (int i = 1; i < n; ++i) {
        const double b = angleOf(i);
        sum += step(a, b);
        a = b;
    }
    // Closes the outline, so the first corner need not be repeated at the end; a repeated one adds
    // a step of 0.
    sum += step(a, first);
    // Seen from the centre of a square, four steps of 90 degrees make 360; from outside the sum is
    // 0. Half a turn lies midway and leaves room for rounding, and fabs() accepts corners listed
    // in either direction.
    return std::fabs(sum) >= kPi;
}
