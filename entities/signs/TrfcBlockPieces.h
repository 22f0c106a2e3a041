// The pieces of a library block in the grey and white colour modes, made once per block
// definition and mode and shared by every block that draws them, until the definition changes.
#pragma once
#include <vector>

#include "StdAfx.h"

// Grey: the entity's colour becomes the grey of its brightness; white: the colour of its kind.
void trfcApplyColourModes(AcDbEntity* entity, bool grey, bool white);

// Copies of the definition's entities in the block's own coordinates, in definition order, with
// the colour modes applied; null when the definition cannot be read. The pieces stay owned by
// the cache and last until the definition, one of its entities or the drawing changes.
const std::vector<AcDbEntity*>* trfcSharedBlockPieces(AcDbObjectId blockId, bool grey, bool white);

// Whether the shared pieces drawn under this block transform show what the transformed copies
// would: a turn, a move and one scale for every axis, not mirrored.
bool trfcDrawsSharedPieces(const AcGeMatrix3d& blockTransform);
