// The standard entities as DXF records: what each record holds, read strictly from its pairs
// (a group code the record does not define is an error) and written back with the subclass
// markers and owners that peers expect.
#pragma once
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "DxfDocument.h"
#include "DxfWriter.h"

namespace dxf {

struct P3 {
    double x = 0, y = 0, z = 0;
};

// One group of extended data (codes 1000-1071), 1001 included.
struct XDataItem {
    int code = 0;
    std::wstring text;
    double real[3] = {0, 0, 0};
    int64_t integer = 0;
    std::vector<unsigned char> bytes;
};

struct ObjectCommon {
    uint64_t handle = 0;
    uint64_t owner = 0;
    uint64_t extensionDictionary = 0;
    std::vector<uint64_t> reactors;
    std::vector<XDataItem> xdata;
};

struct EntityCommon : ObjectCommon {
    std::wstring layer = L"0";
    std::wstring linetype;  // empty: not written, by layer
    int color = 256;
    int32_t trueColor = -1;  // 0x00RRGGBB, or -1 for none
    std::wstring colorName;
    int lineweight = -1;
    double linetypeScale = 1.0;
    bool invisible = false;
    bool paperSpace = false;
    int32_t transparency = -1;
};

struct MTextData {
    P3 position;
    double height = 0;
    double width = 0;
    double lineSpacing = 1;
    int attachment = 1;
    int direction = 5;
    P3 normal{0, 0, 1};
    P3 xDirection{1, 0, 0};
    double rotation = 0;
    std::wstring style;
    std::wstring contents;
};

// What each kind of record holds beyond the common part; one record kind may serve several
// types (CIRCLE and ARC, TEXT, ATTDEF and ATTRIB).
struct Vertex {
    double x = 0, y = 0, startWidth = 0, endWidth = 0, bulge = 0;
};

struct LineData {
    P3 start, end;
    P3 normal{0, 0, 1};
    double thickness = 0;
};

struct CircleData {
    P3 center;
    P3 normal{0, 0, 1};
    double radius = 0, thickness = 0;
    double startAngle = 0, endAngle = 0;  // arcs
};

struct EllipseData {
    P3 center, majorAxis;
    P3 normal{0, 0, 1};
    double ratio = 1;
    double startParam = 0, endParam = 0;
};

struct LwPolylineData {
    std::vector<Vertex> vertices;
    int flags = 0;
    double constWidth = 0, elevation = 0, thickness = 0;
    P3 normal{0, 0, 1};
};

struct VertexData {
    P3 position;
    double startWidth = 0, endWidth = 0, bulge = 0;
    bool hasStartWidth = false, hasEndWidth = false;
    int flags = 0;
};

// The old polyline record: its vertices are VERTEX records that follow it.
struct PolylineData {
    int flags = 0;
    double elevation = 0, thickness = 0;
    double startWidth = 0, endWidth = 0;  // of vertices that give none
    P3 normal{0, 0, 1};
    std::vector<VertexData> vertices;
};

// TEXT, and the text part of ATTDEF and ATTRIB with their attribute part.
struct TextData {
    P3 position, alignment;
    P3 normal{0, 0, 1};
    bool hasAlignment = false;
    double thickness = 0, height = 0, rotation = 0, widthFactor = 1, oblique = 0;
    std::wstring text;
    std::wstring style;  // empty: Standard
    int generation = 0, hAlign = 0, vAlign = 0;
    std::wstring tag, prompt;
    int flags = 0;
    int fieldLength = 0;
    bool lockPosition = false;
    bool hasMText = false;
    MTextData mtext;
};

struct InsertData {
    std::wstring name;
    P3 position;
    P3 scale{1, 1, 1};
    P3 normal{0, 0, 1};
    double rotation = 0, thickness = 0;
    int columns = 1, rows = 1;
    double columnSpacing = 0, rowSpacing = 0;
    bool attributesFollow = false;
};

struct HatchData {
    struct Edge {
        int type = 1;                                     // 1 line, 2 arc, 3 ellipse
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;            // line ends; centre and major axis end
        double radius = 0, startAngle = 0, endAngle = 0;  // arc: radius; ellipse: ratio
        bool ccw = true;
    };
    struct Loop {
        int flags = 0;
        bool polyline = false;
        bool closed = true;
        std::vector<Vertex> vertices;  // x, y, bulge
        std::vector<Edge> edges;
        std::vector<uint64_t> sources;
    };
    struct PatternLine {
        double angle = 0, baseX = 0, baseY = 0, offsetX = 0, offsetY = 0;
        std::vector<double> dashes;
    };
    P3 position;  // its z is the elevation
    P3 normal{0, 0, 1};
    std::vector<Loop> loops;
    std::wstring patternName = L"SOLID";
    bool solid = true;
    bool associative = false;
    int hatchStyle = 0, patternType = 1;
    double patternAngle = 0, patternScale = 1;
    bool patternDouble = false;
    std::vector<PatternLine> patternLines;
    std::vector<std::pair<double, double>> seeds;
};

struct BlockData {
    std::wstring name, description;
    int flags = 0;
    P3 position;  // the base point
};

struct EntityData {
    enum Kind {
        kLine,
        kCircle,
        kArc,
        kEllipse,
        kLwPolyline,
        kText,
        kAttDef,
        kAttrib,
        kInsert,
        kHatch,
        kBlockBegin,
        kBlockEnd,
        kSeqEnd,
        kMText,
        kPolyline,
        kVertex,
        kOther
    };
    Kind kind = kOther;
    EntityCommon common;
    std::variant<std::monostate, LineData, CircleData, EllipseData, LwPolylineData, TextData,
                 MTextData, InsertData, HatchData, BlockData, PolylineData, VertexData>
        part;

    template <class D>
    D& as() {
        return std::get<D>(part);
    }
    template <class D>
    const D& as() const {
        return std::get<D>(part);
    }
    // Makes the record one of kind k holding D.
    template <class D>
    D& make(Kind k) {
        kind = k;
        return part.template emplace<D>();
    }
};

// Reads the record as one of the kinds above; a record of another type gives kOther with only
// its common part read (the caller keeps such records whole).
Acad::ErrorStatus parseEntity(const Document& doc, const Record& r, EntityData& e, Error& err);
// The common part of any record, for objects and for entities of other types: handle,
// owner, reactors, extension dictionary, extended data. `rest` receives the indices of the
// pairs that are not part of it.
Acad::ErrorStatus parseCommon(const Document& doc, const Record& r, EntityCommon& c,
                              std::vector<size_t>* rest, bool isEntity, Error& err);

void writeEntity(Writer& w, const EntityData& e);
// "0 TYPE", handle, reactors, extension dictionary, owner; then for entities the AcDbEntity
// part. Extended data is written by writeXData at the record's end.
void writeObjectHead(Writer& w, const char* type, const ObjectCommon& c, int handleCode = 5);
void writeEntityHead(Writer& w, const char* type, const EntityCommon& c);
void writeXData(Writer& w, const std::vector<XDataItem>& xdata);

}  // namespace dxf
