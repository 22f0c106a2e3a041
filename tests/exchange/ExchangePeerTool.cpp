// Makes a new exchange database and its workbook as an export does, for peer_test.py:
//   exchangepeer PATH
#include <cstdio>

#include "DocSettings.h"
#include "ExchangeDatabase.h"
#include "SettingsKeys.h"

// Returns 2 for a wrong number of arguments, 1 when a setting, a driver or the database fails, and
// 0 when both files are finished.
int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return 2;
    AcDbDatabase* drawing = new AcDbDatabase(true, false);
    acdbHostApplicationServices()->setWorkingDatabase(drawing);
    // These are set before createNew, which fills the SETTINGS table. The text brings accents and
    // quotes, so the peer also reads back a value that needed escaping.
    if (setDocReal(DOC_BASEPOINTD, 1.5) != Acad::eOk ||
        setDocString(DOC_ANNO_TYPE, L"Árvíz 'x'") != Acad::eOk)
        return 1;
    int rc = 0;
    ExchangeDatabase db;
    try {
        CString access, excel;
        if (!findExchangeDrivers(access, excel)) return 1;
        db.createNew(access, excel, argv[1]);
        db.executeOnBoth(L"INSERT INTO [TABLA] ([ID],[OBJ_ID],[TIPUS]) VALUES (1,1,'tábla')");
        db.finish();
    } catch (CDBException* e) {
        std::fwprintf(stderr, L"exchangepeer: %ls\n", e->m_strError.GetString());
        e->Delete();
        rc = 1;
    }
    // The drawing is detached from the host before it is deleted.
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    delete drawing;
    return rc;
}
