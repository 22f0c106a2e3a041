// What the block loader needs of a report dialog: the import's progress dialog implements it,
// so a missing library file becomes a row of that dialog's report.
#pragma once
#include "StdAfx.h"

class BlockReportSink {
public:
    virtual ~BlockReportSink() = default;
    // object kind, description, id: appended as one report row.
    virtual void AddReportRow(CString object, CString description, CString id) = 0;
};
