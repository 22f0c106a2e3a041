// Database reactors: told when an object of a database they watch is added, changed (at the
// close of a write opening that changed it) or erased, and when the database itself goes.
#pragma once
#include "AcDbTypes.h"
#include "AcRxObject.h"

class AcDbDatabase;
class AcDbObject;

class AcDbDatabaseReactor : public AcRxObject {
public:
    ACRX_DECLARE_MEMBERS(AcDbDatabaseReactor);
    ~AcDbDatabaseReactor() override;
    virtual void objectAppended(const AcDbDatabase* dwg, const AcDbObject* dbObj);
    virtual void objectModified(const AcDbDatabase* dwg, const AcDbObject* dbObj);
    virtual void objectErased(const AcDbDatabase* dwg, const AcDbObject* dbObj,
                              Adesk::Boolean pErased = true);
    // The database is being destroyed; it drops its reactors afterwards.
    virtual void goodbye(const AcDbDatabase* dwg);
};
