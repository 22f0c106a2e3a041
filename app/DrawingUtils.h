// Drawing and database helpers that the entities, commands, dialogs and the data exchange
// share: grey and white colours of sign tables, display properties and draw traits, ByBlock
// handling of library symbols, symbol-table lookups, copies through an in-memory filer, a
// point-in-polygon test and small text and file functions.
#pragma once
#include <functional>

#include "StdAfx.h"

// Colours. greyColorOf maps by brightness onto the greys 250 (darkest) to 255 (white); a colour
// by layer or by block counts as white.
AcCmColor greyColorOf(const AcDbEntity* entity);
// 252 for exactly a circle, polyline, line, arc or ellipse (not a derived class); 255 otherwise.
AcCmColor colorByEntityKind(const AcDbEntity* entity);
AcCmColor colorWithIndex(const AcDbEntity* entity, Adesk::UInt16 index);
// The grey index of a brightness (the mean of red, green and blue, 0..255).
Adesk::UInt16 greyIndexOfBrightness(int brightness);

// Colour, linetype (by name), linetype scale, lineweight and layer, sub-entities too; a text
// also takes the other text's width factor.
void copyDisplayProperties(const AcDbEntity* source, AcDbEntity* target);
// The entity's true colour (unless by layer or by block), linetype, scale and lineweight.
void setTraitsFromEntity(const AcDbEntity* entity, AcGiWorldDraw* draw);
// Exploded pieces take the owner's layer, and its colour, lineweight and linetype where they
// are by block.
void applyByBlockProperties(AcDbVoidPtrArray& entities, AcDbObjectId layerId,
                            const AcCmColor& color, AcDb::LineWeight lineWeight,
                            const ACHAR* linetype);
// Every model-space entity by layer becomes by block (colour, lineweight, linetype); returns
// the status of opening model space.
Acad::ErrorStatus normalizeToByBlock(AcDbDatabase* db);

// One module-wide saved set of draw traits: a nested save overwrites it.
void saveTraits(AcGiWorldDraw* draw);
void restoreTraits(AcGiWorldDraw* draw);

// The live record of that name, opened in the mode; the caller closes it.
Acad::ErrorStatus getBlockTableRecord(AcDbDatabase* db, const ACHAR* name,
                                      AcDbBlockTableRecord*& record, AcDb::OpenMode mode);
// Every live entity of the drawing's model space, opened in the mode for the call and closed
// after it; an entity that cannot be opened is passed over.
Acad::ErrorStatus forEachModelSpaceEntity(AcDbDatabase* db, AcDb::OpenMode mode,
                                          const std::function<void(AcDbEntity*)>& visit);
// A new object of the same class filled through a deep-clone filer, in no database; null when
// the class cannot be created or the copy could not be read back.
AcDbObject* cloneViaFiler(const AcDbObject* source);
// The same copy into an existing object open for write; a null source changes nothing, and
// a copy that fails to read back leaves the target as it was.
Acad::ErrorStatus copyViaFiler(AcDbObject* target, const AcDbObject* source);
// The linetype of the working drawing, loaded from ACADISO.LIN (metric) or ACAD.LIN when
// missing; the id is written only on eOk.
Acad::ErrorStatus loadLinetype(const ACHAR* name, AcDbObjectId& id);
Acad::ErrorStatus getTextStyleId(const ACHAR* name, AcDbObjectId& id);

// "ERROR (<operation>): <status text>" in a message box; nothing for eOk.
void showErrorStatus(Acad::ErrorStatus status, const ACHAR* operation);
// The window's text as a decimal number (_wtof rules); 0.0 for no window.
double windowTextToDouble(const CWnd* window);
// Trailing zeros after a decimal point removed, and the point when nothing follows it.
CString trimNumberText(CString text);
bool fileExists(const ACHAR* path);
// Winding test in x and y; an empty polygon holds no point.
bool isPointInPolygon(const AcGePoint3d& point, AcGePoint3dArray polygon);
