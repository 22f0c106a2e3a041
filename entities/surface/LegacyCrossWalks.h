// Older crossings: groups of plain polylines and hatches tagged with extended data that names
// the group and the crossing's parameters; their reader and writer, the state-change step, the
// erasure of groups and the conversion into crossing entities (MVTF).
#pragma once
#include <set>

#include "StdAfx.h"

constexpr const wchar_t* kCrossWalkXDataApp = L"MorvaneCrosswalk";
constexpr const wchar_t* kCrossWalkParamsApp = L"MorvaneCWParams";
// The queued outside command that changes an older crossing: mode, then group id.
constexpr const wchar_t* kCrossWalkModifyExpression = L"(Command \"MORVANECWMOD\" \"%d\" \"%d\")";

// The older-crossing types as every reader takes them.
enum LegacyCrossWalkType { kLegacyPlanned = 0, kLegacyExisting = 1, kLegacyRemoved = 2 };

class CWData {
public:
    virtual ~CWData() = default;

    int m_groupId = -1;
    int m_type = -1;
    AcGePoint3d m_basePoint;
    double m_length = 0.0;
    double m_width = 0.0;
    double m_rotation = 0.0;
    int m_externalId = 0;
};

// True when the entity's extended data begins with the older-crossing layout; a chain that ends
// early still counts, with the fields read so far.
bool readCrossWalkXData(const AcDbEntity* entity, CWData& data);
// Registers both applications and sets the nine items; other applications' data stay.
void writeCrossWalkXData(AcDbEntity* entity, const CWData& data);
// The highest group id among the tagged entities of the record; 0 without any.
int maxCrossWalkGroupId(const AcDbBlockTableRecord* record);
// The XY box of the tagged entities of the group in the working drawing's model space.
AcDbExtents crossWalkGroupExtents(int groupId);
// One tagged entity's step of the state-change pass; true when its group is to be erased.
bool crossWalkStateChange(int groupId, int type);
// Erases the groups' entities of model space, asking once per group when confirmation is on.
void deleteCrossWalkGroups(const std::set<int>& groupIds, AcDbBlockTableRecord* modelSpace);
// MVTF: every older crossing of model space rebuilt as a crossing entity.
void convertLegacyCrossWalks();
// The crossing state of an older crossing's type.
Adesk::UInt32 crossWalkStateOfLegacyType(int type);
