// Inserting another database's model space as a block, and loading linetypes from .LIN files.
#include "AcDbDatabase.h"

Acad::ErrorStatus AcDbDatabase::insert(AcDbObjectId&, const ACHAR*, AcDbDatabase*, bool)
{
    return Acad::eNotImplementedYet;
}

Acad::ErrorStatus AcDbDatabase::loadLineTypeFile(const ACHAR*, const ACHAR*)
{
    return Acad::eNotImplementedYet;
}
