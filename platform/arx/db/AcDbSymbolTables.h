// The layer, linetype, text style and registered-application tables and their records.
#pragma once
#include <string>
#include <vector>

#include "AcDbSymbolTable.h"
#include "gi.h"

// Declares four kinds of named record and the table that holds each kind. Records carry the data,
// with defaults set in the class, and override dwgInFields and dwgOutFields where they have fields
// of their own to file. Each table is tied to its record type and a typed iterator by a macro, so
// the typedefs must come after the records and before the tables. Most setters return a status
// marked nodiscard, which callers have to test, while the plain flag setters return nothing.
class AcDbLayerTableRecord : public AcDbSymbolTableRecord {
public:
    ACRX_DECLARE_MEMBERS(AcDbLayerTableRecord);
    AcDbLayerTableRecord();

    bool isFrozen() const;
    [[nodiscard]] Acad::ErrorStatus setIsFrozen(bool frozen);
    bool isOff() const;
    void setIsOff(bool off);
    bool VPDFLT() const;
    void setVPDFLT(bool frozen);
    bool isLocked() const;
    void setIsLocked(bool locked);
    bool isPlottable() const;
    [[nodiscard]] Acad::ErrorStatus setIsPlottable(bool plottable);
    // A constant answer: no such state is stored or filed for a layer.
    bool isHidden() const { return false; }
    AcCmColor color() const;
    void setColor(const AcCmColor& color);
    // Goes through color(), so the read check applies here too.
    AcCmEntityColor entityColor() const { return color().entityColor(); }
    AcDbObjectId linetypeObjectId() const;
    [[nodiscard]] Acad::ErrorStatus setLinetypeObjectId(AcDbObjectId id);
    AcDb::LineWeight lineWeight() const;
    [[nodiscard]] Acad::ErrorStatus setLineWeight(AcDb::LineWeight weight);
    // Points into the record's own string, so it stays good only until setDescription or
    // dwgInFields replaces the text.
    const ACHAR* description() const { return m_description.c_str(); }
    [[nodiscard]] Acad::ErrorStatus setDescription(const ACHAR* text);

    [[nodiscard]] Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    [[nodiscard]] Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

private:
    // A new layer is visible, thawed, unlocked and plottable. The colour and line weight defaults
    // are set in the constructor instead.
    bool m_frozen = false, m_off = false, m_vpdflt = false, m_locked = false, m_plottable = true;
    AcCmColor m_color;
    // Starts as a null id. It is filed as a hard pointer, a reference that keeps its target from
    // being purged.
    AcDbObjectId m_linetype;
    AcDb::LineWeight m_lineWeight;
    std::wstring m_description;
};

// A linetype as a comment text, a pattern length and a list of up to 12 dashes. Build a pattern by
// calling setNumDashes first and then setDashLengthAt for each index; the pattern length has to be
// set separately.
class AcDbLinetypeTableRecord : public AcDbSymbolTableRecord {
public:
    ACRX_DECLARE_MEMBERS(AcDbLinetypeTableRecord);
    AcDbLinetypeTableRecord();

    [[nodiscard]] Acad::ErrorStatus comments(ACHAR*& pString) const;
    [[nodiscard]] Acad::ErrorStatus comments(const ACHAR*& pString) const;
    [[nodiscard]] Acad::ErrorStatus setComments(const ACHAR* pString);
    // Another name for comments: both pairs of calls share m_comments, so setting one changes what
    // the other returns. The caller frees the returned copy.
    [[nodiscard]] Acad::ErrorStatus asciiDescription(ACHAR*& pString) const {
        return comments(pString);
    }
    [[nodiscard]] Acad::ErrorStatus setAsciiDescription(const ACHAR* pString) {
        return setComments(pString);
    }
    double patternLength() const;
    [[nodiscard]] Acad::ErrorStatus setPatternLength(double length);
    int numDashes() const;
    // Refuses counts below 0 or above 12 with eInvalidInput and leaves the dashes as they were.
    [[nodiscard]] Acad::ErrorStatus setNumDashes(int count);
    // Dashes are positive, gaps negative, dots zero.
    double dashLengthAt(int index) const;
    [[nodiscard]] Acad::ErrorStatus setDashLengthAt(int index, double value);
    bool isScaledToFit() const { return m_scaledToFit; }
    void setIsScaledToFit(bool scaledToFit);

    [[nodiscard]] Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    [[nodiscard]] Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

private:
    std::wstring m_comments;
    double m_patternLength = 0;
    // Its size is the dash count, so no separate counter has to be kept in step. Empty for a new
    // linetype.
    std::vector<double> m_dashes;
    bool m_scaledToFit = false;
};

// A text style holds sizes, flags, two font file names and a TrueType face side by side. Setting
// the face does not clear the file names or the reverse, so a caller switching from one to the
// other must clear the old one itself.
class AcDbTextStyleTableRecord : public AcDbSymbolTableRecord {
public:
    ACRX_DECLARE_MEMBERS(AcDbTextStyleTableRecord);
    AcDbTextStyleTableRecord();

    double textSize() const;
    [[nodiscard]] Acad::ErrorStatus setTextSize(double size);
    double xScale() const;
    [[nodiscard]] Acad::ErrorStatus setXScale(double scale);
    double obliquingAngle() const;
    [[nodiscard]] Acad::ErrorStatus setObliquingAngle(double angle);
    double priorSize() const;
    [[nodiscard]] Acad::ErrorStatus setPriorSize(double size);
    bool isShapeFile() const;
    void setIsShapeFile(bool shape);
    bool isVertical() const;
    void setIsVertical(bool vertical);
    Adesk::UInt8 flagBits() const;
    void setFlagBits(Adesk::UInt8 flags);
    // The first overload returns a copy to be freed by the caller, the second a pointer into the
    // record. The big font pair works the same way.
    [[nodiscard]] Acad::ErrorStatus fileName(ACHAR*& fileName) const;
    [[nodiscard]] Acad::ErrorStatus fileName(const ACHAR*& fileName) const;
    [[nodiscard]] Acad::ErrorStatus setFileName(const ACHAR* fileName);
    [[nodiscard]] Acad::ErrorStatus bigFontFileName(ACHAR*& fileName) const;
    [[nodiscard]] Acad::ErrorStatus bigFontFileName(const ACHAR*& fileName) const;
    [[nodiscard]] Acad::ErrorStatus setBigFontFileName(const ACHAR* fileName);
    // The TrueType face; the typeface is allocated with acutNewString.
    [[nodiscard]] Acad::ErrorStatus font(ACHAR*& typeface, bool& bold, bool& italic, int& charset,
                                         int& pitchAndFamily) const;
    [[nodiscard]] Acad::ErrorStatus setFont(const ACHAR* typeface, bool bold, bool italic,
                                            int charset, int pitchAndFamily);

    [[nodiscard]] Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    [[nodiscard]] Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

private:
    // The width factor starts at 1, which leaves text unscaled. dwgInFields also begins from these
    // defaults, since it reads into a newly built record.
    double m_textSize = 0, m_xScale = 1, m_oblique = 0, m_priorSize = 2.5;
    bool m_shape = false, m_vertical = false;
    Adesk::UInt8 m_flagBits = 0;
    std::wstring m_fileName, m_bigFont, m_typeface;
    bool m_bold = false, m_italic = false;
    int m_charset = 0, m_pitchAndFamily = 0;
};

// Has no fields of its own: the name kept by the base class is the whole content, so the inherited
// filing is enough.
class AcDbRegAppTableRecord : public AcDbSymbolTableRecord {
public:
    ACRX_DECLARE_MEMBERS(AcDbRegAppTableRecord);
    AcDbRegAppTableRecord();
};

// Iterators that differ only in the record type they are built for, one for each table below.
typedef AcDbTypedSymbolTableIterator<AcDbLayerTableRecord> AcDbLayerTableIterator;
typedef AcDbTypedSymbolTableIterator<AcDbLinetypeTableRecord> AcDbLinetypeTableIterator;
typedef AcDbTypedSymbolTableIterator<AcDbTextStyleTableRecord> AcDbTextStyleTableIterator;
typedef AcDbTypedSymbolTableIterator<AcDbRegAppTableRecord> AcDbRegAppTableIterator;

// The second macro takes the table, record and iterator types. A new kind of table needs the same
// three, plus its entry among the class definition macros in the source.
class AcDbLayerTable : public AcDbSymbolTable {
public:
    ACRX_DECLARE_MEMBERS(AcDbLayerTable);
    AcDbLayerTable();
    ACDB_DECLARE_SYMBOL_TABLE_MEMBERS(AcDbLayerTable, AcDbLayerTableRecord, AcDbLayerTableIterator)
};

class AcDbLinetypeTable : public AcDbSymbolTable {
public:
    ACRX_DECLARE_MEMBERS(AcDbLinetypeTable);
    AcDbLinetypeTable();
    ACDB_DECLARE_SYMBOL_TABLE_MEMBERS(AcDbLinetypeTable, AcDbLinetypeTableRecord,
                                      AcDbLinetypeTableIterator)
};

class AcDbTextStyleTable : public AcDbSymbolTable {
public:
    ACRX_DECLARE_MEMBERS(AcDbTextStyleTable);
    AcDbTextStyleTable();
    ACDB_DECLARE_SYMBOL_TABLE_MEMBERS(AcDbTextStyleTable, AcDbTextStyleTableRecord,
                                      AcDbTextStyleTableIterator)
};

// The table that acdbRegApp opens for write to look up and add application names.
class AcDbRegAppTable : public AcDbSymbolTable {
public:
    ACRX_DECLARE_MEMBERS(AcDbRegAppTable);
    AcDbRegAppTable();
    ACDB_DECLARE_SYMBOL_TABLE_MEMBERS(AcDbRegAppTable, AcDbRegAppTableRecord,
                                      AcDbRegAppTableIterator)
};

// Registers an application name in the working database: RTNORM when it is added, RTERROR when
// it was registered already (an expected answer), for an invalid name or without a database.
int acdbRegApp(const ACHAR* appName);
