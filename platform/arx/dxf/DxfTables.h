// Symbol table records and the non-graphical objects this layer keeps (dictionaries,
// xrecords, annotation scales) as DXF records, read strictly and written as peers expect.
#pragma once
#include <string>
#include <vector>

#include "DxfEntities.h"

namespace dxf {

struct TableEntryData {
    enum Kind { kLayer, kLinetype, kTextStyle, kRegApp, kBlockRecord, kOther };
    Kind kind = kOther;
    EntityCommon common;  // handle, owner, xdata; layers also their colour, linetype, weight
    std::wstring name;
    int flags = 0;
    bool plottable = true;
    // linetype
    std::wstring description;
    double patternLength = 0;
    std::vector<double> dashes;
    // text style
    double fixedHeight = 0, widthFactor = 1, oblique = 0, lastHeight = 0.2;
    int generation = 0;
    std::wstring font, bigFont;
    // block record
    uint64_t layout = 0;
    int units = 0;
    bool explodable = true, scalable = false;
};

Acad::ErrorStatus parseTableEntry(const Document& doc, const Record& r, TableEntryData& t,
                                  Error& err);
void writeTableEntry(Writer& w, const TableEntryData& t);
// "0 TABLE" with its name, handle and count, owned by nothing.
void writeTableHead(Writer& w, const char* name, uint64_t handle, size_t count);

// A group of an xrecord: codes 10 to 17 hold a whole point (their +10 and +20 groups).
using GroupValue = XDataItem;

struct ObjectData {
    enum Kind { kDictionary, kXrecord, kScale, kOther };
    Kind kind = kOther;
    EntityCommon common;  // only the object part is used
    // dictionary: name, handle, hard ownership (360) or soft (350)
    struct Entry {
        std::wstring name;
        uint64_t handle = 0;
        bool hard = false;
    };
    std::vector<Entry> entries;
    bool hardOwner = false;
    int mergeStyle = 1;
    // xrecord
    int cloning = 1;
    std::vector<GroupValue> data;
    // annotation scale
    std::wstring name;
    double paperUnits = 1, drawingUnits = 1;
    bool unitScale = false;
};

Acad::ErrorStatus parseObject(const Document& doc, const Record& r, ObjectData& o, Error& err);
void writeObject(Writer& w, const ObjectData& o);
// Groups of an xrecord or of extended data as pairs (points over their three codes).
void writeGroups(Writer& w, const std::vector<GroupValue>& groups);

}  // namespace dxf
