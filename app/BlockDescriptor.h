// The description of one library block as the entities, the block pages and the import pass it
// around: which file it came from, the file's stamp when it was read, and the loaded block.
#pragma once
#include "StdAfx.h"

// The texts are held by value: a copy is independent and nothing has to be freed.
struct S_BLOCK_DESCRIPTOR {
    CString blockKey;      // the library path with every backslash replaced by "_"
    CString libraryPath;   // relative to its base folder, as requested
    CString sourceStamp;   // "<size> <yy/mm/dd HH:MM:SS>" of the file, local time
    AcDbObjectId blockId;  // the block table record of the loaded block; null when none
};
