// The class table.
#include "ClassTable.h"

#include <cwchar>

#include "StdAfx.h"
#include "TrfcBlockChain.h"
#include "TrfcBlockEnt.h"
#include "TrfcCrossWalk.h"
#include "TrfcLamp.h"
#include "TrfcPost.h"
#include "TrfcPostPair.h"
#include "TrfcScalable.h"
#include "TrfcTable.h"

// Ties the module's custom entity classes to the host's runtime class system. Registration walks
// these rows to call each rxInit and then links the hierarchy. Removal walks a separate list of
// names and looks up the row for each, so both arrays must hold the same names: one spelt
// differently would match no row, and its class would not be deleted.
const CustomClassRow kCustomClasses[kCustomClassCount] = {
    {L"TrfcCrossWalk", L"AcDbEntity", &TrfcCrossWalk::rxInit, &TrfcCrossWalk::desc},
    {L"TrfcTable", L"TrfcTypedBlock", &TrfcTable::rxInit, &TrfcTable::desc},
    {L"TrfcBlockEnt", L"TrfcBlock", &TrfcBlockEnt::rxInit, &TrfcBlockEnt::desc},
    {L"TrfcLamp", L"TrfcTypedBlock", &TrfcLamp::rxInit, &TrfcLamp::desc},
    {L"TrfcPost", L"TrfcScalable", &TrfcPost::rxInit, &TrfcPost::desc},
    {L"TrfcBlockChain", L"AcDbEntity", &TrfcBlockChain::rxInit, &TrfcBlockChain::desc},
    {L"TrfcBlock", L"AcDbEntity", &TrfcBlock::rxInit, &TrfcBlock::desc},
    {L"TrfcPostPair", L"TrfcScalable", &TrfcPostPair::rxInit, &TrfcPostPair::desc},
    {L"TrfcTypedBlock", L"TrfcBlock", &TrfcTypedBlock::rxInit, &TrfcTypedBlock::desc},
    {L"TrfcScalable", L"AcDbEntity", &TrfcScalable::rxInit, &TrfcScalable::desc},
};

// TrfcLamp and TrfcTable go before TrfcTypedBlock, which with TrfcBlockEnt goes before TrfcBlock;
// a new class must likewise stand ahead of its parent.
const wchar_t* const kCustomClassDeleteOrder[kCustomClassCount] = {
    L"TrfcLamp",       L"TrfcTable",      L"TrfcPost",     L"TrfcPostPair", L"TrfcScalable",
    L"TrfcTypedBlock", L"TrfcBlockChain", L"TrfcBlockEnt", L"TrfcBlock",    L"TrfcCrossWalk"};

void registerCustomClasses() {
    for (const CustomClassRow& row : kCustomClasses)
        if (row.rxInit != nullptr) row.rxInit();
    // Must follow the whole loop, because a row may precede its parent, as TrfcTable precedes
    // TrfcTypedBlock.
    acrxBuildClassHierarchy();
}

void unregisterCustomClasses() {
    for (const wchar_t* name : kCustomClassDeleteOrder) {
        for (const CustomClassRow& row : kCustomClasses) {
            if (std::wcscmp(row.name, name) != 0 || row.desc == nullptr) continue;
            // A class that cannot go now the host removes, and says so, before the unmapping.
            if (AcRxClass* cls = row.desc()) (void)deleteAcRxClass(cls);
        }
    }
}
