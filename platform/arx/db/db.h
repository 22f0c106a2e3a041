// The drawing database: objects, entities, filers, symbol tables, dictionaries, Xrecords,
// annotation scales and result buffers.
#pragma once
#include "AcDbAnnotationScale.h"
#include "AcDbBlockTable.h"
#include "AcDbDatabase.h"
#include "AcDbDatabaseReactor.h"
#include "AcDbDictionary.h"
#include "AcDbDwgFiler.h"
#include "AcDbEntity.h"
#include "AcDbObject.h"
#include "AcDbObjectId.h"
#include "AcDbSymbolTable.h"
#include "AcDbSymbolTables.h"
#include "AcDbTypes.h"
#include "AcDbXrecord.h"
#include "AcString.h"
#include "AdsResbuf.h"
