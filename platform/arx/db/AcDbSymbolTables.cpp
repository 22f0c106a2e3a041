// Layer, linetype, text style and registered-application records with their filed fields.
#include "AcDbSymbolTables.h"

#include "AcDbDatabase.h"
#include "AcDbInternal.h"
#include "AcRxClass.h"

// Stores the settings of layers, linetypes, text styles and registered applications, and moves the
// first three to and from a filer. Getters and setters check access first, so a record must be
// open in the right mode. Each dwgOutFields writes the base class fields and then its own; the
// matching dwgInFields reads them back in the same order into locals, which replace the members
// only once reading has succeeded. acdbRegApp uses a table and a record together: it opens the
// working database's table, adds a record under the new name and closes both.
ACRX_DXF_DEFINE_MEMBERS(AcDbLayerTableRecord, AcDbSymbolTableRecord, 0, 0, 0, LAYER, ACDB)
ACRX_DXF_DEFINE_MEMBERS(AcDbLinetypeTableRecord, AcDbSymbolTableRecord, 0, 0, 0, LTYPE, ACDB)
ACRX_DXF_DEFINE_MEMBERS(AcDbTextStyleTableRecord, AcDbSymbolTableRecord, 0, 0, 0, STYLE, ACDB)
ACRX_DXF_DEFINE_MEMBERS(AcDbRegAppTableRecord, AcDbSymbolTableRecord, 0, 0, 0, APPID, ACDB)
ACRX_DXF_DEFINE_MEMBERS(AcDbLayerTable, AcDbSymbolTable, 0, 0, 0, LAYER_TABLE, ACDB)
ACRX_DXF_DEFINE_MEMBERS(AcDbLinetypeTable, AcDbSymbolTable, 0, 0, 0, LTYPE_TABLE, ACDB)
ACRX_DXF_DEFINE_MEMBERS(AcDbTextStyleTable, AcDbSymbolTable, 0, 0, 0, STYLE_TABLE, ACDB)
ACRX_DXF_DEFINE_MEMBERS(AcDbRegAppTable, AcDbSymbolTable, 0, 0, 0, APPID_TABLE, ACDB)

AcDbLayerTable::AcDbLayerTable() = default;
AcDbLinetypeTable::AcDbLinetypeTable() = default;
AcDbTextStyleTable::AcDbTextStyleTable() = default;
AcDbRegAppTable::AcDbRegAppTable() = default;
AcDbRegAppTableRecord::AcDbRegAppTableRecord() = default;

// ---- layer ---------------------------------------------------------------------------------

AcDbLayerTableRecord::AcDbLayerTableRecord() : m_lineWeight(AcDb::kLnWtByLwDefault) {
    (void)m_color.setColorIndex(7);  // a valid index: never refused
}

bool AcDbLayerTableRecord::isFrozen() const {
    assertReadEnabled();
    return m_frozen;
}
// The write check has to come before the assignment, so that a record not open for write is caught
// while its old value is still in place. The setters that follow keep the same order.
Acad::ErrorStatus AcDbLayerTableRecord::setIsFrozen(bool frozen) {
    assertWriteEnabled();
    m_frozen = frozen;
    return Acad::eOk;
}
bool AcDbLayerTableRecord::isOff() const {
    assertReadEnabled();
    return m_off;
}
void AcDbLayerTableRecord::setIsOff(bool off) {
    assertWriteEnabled();
    m_off = off;
}
// Kept apart from m_frozen: setting one of the two flags leaves the other as it was, and both are
// filed.
bool AcDbLayerTableRecord::VPDFLT() const {
    assertReadEnabled();
    return m_vpdflt;
}
void AcDbLayerTableRecord::setVPDFLT(bool frozen) {
    assertWriteEnabled();
    m_vpdflt = frozen;
}
bool AcDbLayerTableRecord::isLocked() const {
    assertReadEnabled();
    return m_locked;
}
void AcDbLayerTableRecord::setIsLocked(bool locked) {
    assertWriteEnabled();
    m_locked = locked;
}
bool AcDbLayerTableRecord::isPlottable() const {
    assertReadEnabled();
    return m_plottable;
}
Acad::ErrorStatus AcDbLayerTableRecord::setIsPlottable(bool plottable) {
    assertWriteEnabled();
    m_plottable = plottable;
    return Acad::eOk;
}
// Returned by value, so changing the result does not touch the layer until it is handed back
// through setColor.
AcCmColor AcDbLayerTableRecord::color() const {
    assertReadEnabled();
    return m_color;
}
void AcDbLayerTableRecord::setColor(const AcCmColor& color) {
    assertWriteEnabled();
    m_color = color;
}
AcDbObjectId AcDbLayerTableRecord::linetypeObjectId() const {
    assertReadEnabled();
    return m_linetype;
}
// Only the id is stored. The object behind it is neither opened nor checked here, and a null id is
// taken as well.
Acad::ErrorStatus AcDbLayerTableRecord::setLinetypeObjectId(AcDbObjectId id) {
    assertWriteEnabled();
    m_linetype = id;
    return Acad::eOk;
}
AcDb::LineWeight AcDbLayerTableRecord::lineWeight() const {
    assertReadEnabled();
    return m_lineWeight;
}
Acad::ErrorStatus AcDbLayerTableRecord::setLineWeight(AcDb::LineWeight weight) {
    assertWriteEnabled();
    m_lineWeight = weight;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbLayerTableRecord::setDescription(const ACHAR* text) {
    assertWriteEnabled();
    // A null text clears the description; assigning a null pointer to a std::wstring would be
    // undefined behaviour.
    m_description = text ? text : L"";
    return Acad::eOk;
}

// The order and width of these writes are the record's filed format. dwgInFields must read the
// same sequence, so a field added, moved or resized here needs the same change there.
Acad::ErrorStatus AcDbLayerTableRecord::dwgOutFields(AcDbDwgFiler* f) const {
    Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgOutFields(f);
    if (es != Acad::eOk) return es;
    f->writeBool(m_frozen);
    f->writeBool(m_off);
    f->writeBool(m_vpdflt);
    f->writeBool(m_locked);
    f->writeBool(m_plottable);
    // The colour is filed as its packed 32-bit value, which dwgInFields turns back into an
    // AcCmColor through setColor.
    f->writeUInt32(m_color.color());
    f->writeHardPointerId(m_linetype);
    f->writeInt16(static_cast<Adesk::Int16>(m_lineWeight));
    f->writeString(m_description.c_str());
    return f->filerStatus();
}

// Reads in two phases: first into locals, then into the members. If the filer fails or the colour
// is refused, this class's fields keep their old values, although the base class has already read
// its part.
Acad::ErrorStatus AcDbLayerTableRecord::dwgInFields(AcDbDwgFiler* f) {
    Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgInFields(f);
    if (es != Acad::eOk) return es;
    bool frozen = m_frozen, off = m_off, vpdflt = m_vpdflt, locked = m_locked,
         plottable = m_plottable;
    Adesk::UInt32 color = m_color.color();
    AcDbHardPointerId linetype = m_linetype;
    // The enum is carried through a 16-bit integer, the width that dwgOutFields writes, and cast
    // back once the read has succeeded.
    Adesk::Int16 weight = static_cast<Adesk::Int16>(m_lineWeight);
    AcString description(m_description);
    f->readBool(&frozen);
    f->readBool(&off);
    f->readBool(&vpdflt);
    f->readBool(&locked);
    f->readBool(&plottable);
    f->readUInt32(&color);
    f->readHardPointerId(&linetype);
    f->readInt16(&weight);
    f->readString(description);
    // One test covers the nine reads above, because no member has been changed yet.
    if (f->filerStatus() != Acad::eOk) return f->filerStatus();
    AcCmColor filedColor;
    // The 32-bit value comes from the filer and setColor can refuse it, so it is tried on a
    // temporary colour before the first member is assigned.
    es = filedColor.setColor(color);
    if (es != Acad::eOk) return es;
    m_frozen = frozen;
    m_off = off;
    m_vpdflt = vpdflt;
    m_locked = locked;
    m_plottable = plottable;
    m_color = filedColor;
    m_linetype = linetype;
    m_lineWeight = static_cast<AcDb::LineWeight>(weight);
    m_description = description.str();
    return Acad::eOk;
}

// ---- linetype ------------------------------------------------------------------------------

AcDbLinetypeTableRecord::AcDbLinetypeTableRecord() = default;

// Gives the caller a copy made with acutNewString, to be freed with acutDelString. If the
// allocation fails, pString is left as it was.
Acad::ErrorStatus AcDbLinetypeTableRecord::comments(ACHAR*& pString) const {
    assertReadEnabled();
    ACHAR* copy = acutNewString(m_comments.c_str());
    if (copy == nullptr) return Acad::eOutOfMemory;
    pString = copy;
    return Acad::eOk;
}
// Gives a pointer into the record's own string, with no copy. The caller must not free it, and it
// must not be used after the comments are changed or the record is gone.
Acad::ErrorStatus AcDbLinetypeTableRecord::comments(const ACHAR*& pString) const {
    assertReadEnabled();
    pString = m_comments.c_str();
    return Acad::eOk;
}
Acad::ErrorStatus AcDbLinetypeTableRecord::setComments(const ACHAR* pString) {
    assertWriteEnabled();
    m_comments = pString ? pString : L"";
    return Acad::eOk;
}
double AcDbLinetypeTableRecord::patternLength() const {
    assertReadEnabled();
    return m_patternLength;
}
// Zero is accepted and negative lengths are refused before the write check. The length is stored
// independently of the dashes: changing a dash does not recompute it.
Acad::ErrorStatus AcDbLinetypeTableRecord::setPatternLength(double length) {
    if (length < 0) return Acad::eNegativeValueNotAllowed;
    assertWriteEnabled();
    m_patternLength = length;
    return Acad::eOk;
}
int AcDbLinetypeTableRecord::numDashes() const {
    assertReadEnabled();
    return static_cast<int>(m_dashes.size());
}
// Accepts 0 to 12, the same range that dwgInFields enforces, so a count set here can be read back.
// Growing keeps the existing dashes and fills with 0.0: {0.5, -0.25} set to 3 becomes {0.5, -0.25,
// 0.0}. Shrinking drops dashes from the end.
Acad::ErrorStatus AcDbLinetypeTableRecord::setNumDashes(int count) {
    if (count < 0 || count > 12) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_dashes.resize(static_cast<size_t>(count), 0.0);
    return Acad::eOk;
}
// An index out of range gives 0.0, which is also the value of a dot, so callers should take their
// bounds from numDashes.
double AcDbLinetypeTableRecord::dashLengthAt(int index) const {
    assertReadEnabled();
    if (index < 0 || index >= static_cast<int>(m_dashes.size())) return 0.0;
    return m_dashes[static_cast<size_t>(index)];
}
// Replaces an existing dash only; call setNumDashes first to make room. With 3 dashes, indexes 0
// to 2 are accepted and 3 gives eInvalidIndex.
Acad::ErrorStatus AcDbLinetypeTableRecord::setDashLengthAt(int index, double value) {
    if (index < 0 || index >= static_cast<int>(m_dashes.size())) return Acad::eInvalidIndex;
    assertWriteEnabled();
    m_dashes[static_cast<size_t>(index)] = value;
    return Acad::eOk;
}
void AcDbLinetypeTableRecord::setIsScaledToFit(bool scaledToFit) {
    assertWriteEnabled();
    m_scaledToFit = scaledToFit;
}

Acad::ErrorStatus AcDbLinetypeTableRecord::dwgOutFields(AcDbDwgFiler* f) const {
    Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgOutFields(f);
    if (es != Acad::eOk) return es;
    f->writeString(m_comments.c_str());
    f->writeDouble(m_patternLength);
    f->writeBool(m_scaledToFit);
    // The count goes ahead of the dashes because the reader needs it to know how many doubles
    // follow.
    f->writeInt16(static_cast<Adesk::Int16>(m_dashes.size()));
    for (double d : m_dashes) f->writeDouble(d);
    return f->filerStatus();
}

// Reads the fixed fields and the count, checks the count, then reads that many dashes. The members
// are assigned only after both status checks, so a failed read never leaves new comments beside
// old dashes.
Acad::ErrorStatus AcDbLinetypeTableRecord::dwgInFields(AcDbDwgFiler* f) {
    Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgInFields(f);
    if (es != Acad::eOk) return es;
    AcString comments(m_comments);
    double length = m_patternLength;
    bool fit = m_scaledToFit;
    Adesk::Int16 n = 0;
    f->readString(comments);
    f->readDouble(&length);
    f->readBool(&fit);
    f->readInt16(&n);
    if (f->filerStatus() != Acad::eOk) return f->filerStatus();
    // The count must be checked before it sizes the vector: -1 cast to size_t would ask for an
    // enormous allocation. 12 passes, while 13 marks the filer itself as failed, so its later
    // users see the error too.
    if (n < 0 || n > 12) {
        f->setFilerStatus(Acad::eDwgObjectImproperlyRead);
        return f->filerStatus();
    }
    std::vector<double> dashes(static_cast<size_t>(n), 0.0);
    for (auto& d : dashes) f->readDouble(&d);
    if (f->filerStatus() != Acad::eOk) return f->filerStatus();
    m_comments = comments.str();
    m_patternLength = length;
    m_scaledToFit = fit;
    m_dashes = std::move(dashes);
    return Acad::eOk;
}

// ---- text style ----------------------------------------------------------------------------

AcDbTextStyleTableRecord::AcDbTextStyleTableRecord() = default;

// Generates a checked getter and setter for one field. The setter stores the value as given and
// returns eOk. The macro is undefined after its last use, to keep the name out of the rest of the
// code.
#define STYLE_GETSET(TYPE, GET, SET, MEMBER)                      \
    TYPE AcDbTextStyleTableRecord::GET() const {                  \
        assertReadEnabled();                                      \
        return MEMBER;                                            \
    }                                                             \
    Acad::ErrorStatus AcDbTextStyleTableRecord::SET(TYPE value) { \
        assertWriteEnabled();                                     \
        MEMBER = value;                                           \
        return Acad::eOk;                                         \
    }
STYLE_GETSET(double, textSize, setTextSize, m_textSize)
STYLE_GETSET(double, xScale, setXScale, m_xScale)
STYLE_GETSET(double, obliquingAngle, setObliquingAngle, m_oblique)
STYLE_GETSET(double, priorSize, setPriorSize, m_priorSize)
#undef STYLE_GETSET

bool AcDbTextStyleTableRecord::isShapeFile() const {
    assertReadEnabled();
    return m_shape;
}
void AcDbTextStyleTableRecord::setIsShapeFile(bool shape) {
    assertWriteEnabled();
    m_shape = shape;
}
bool AcDbTextStyleTableRecord::isVertical() const {
    assertReadEnabled();
    return m_vertical;
}
void AcDbTextStyleTableRecord::setIsVertical(bool vertical) {
    assertWriteEnabled();
    m_vertical = vertical;
}
// The byte is kept and filed whole. It is separate from m_shape and m_vertical, which are not
// derived from it or written into it here.
Adesk::UInt8 AcDbTextStyleTableRecord::flagBits() const {
    assertReadEnabled();
    return m_flagBits;
}
void AcDbTextStyleTableRecord::setFlagBits(Adesk::UInt8 flags) {
    assertWriteEnabled();
    m_flagBits = flags;
}

// This overload allocates a copy that the caller frees; the const one lends the record's own
// buffer. The type of the argument picks between them, so ACHAR* means ownership and const ACHAR*
// means a borrowed pointer.
Acad::ErrorStatus AcDbTextStyleTableRecord::fileName(ACHAR*& fileName) const {
    assertReadEnabled();
    ACHAR* copy = acutNewString(m_fileName.c_str());
    if (copy == nullptr) return Acad::eOutOfMemory;
    fileName = copy;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbTextStyleTableRecord::fileName(const ACHAR*& fileName) const {
    assertReadEnabled();
    fileName = m_fileName.c_str();
    return Acad::eOk;
}
Acad::ErrorStatus AcDbTextStyleTableRecord::setFileName(const ACHAR* fileName) {
    assertWriteEnabled();
    m_fileName = fileName ? fileName : L"";
    return Acad::eOk;
}
// Follows the ownership rule of fileName, for the big font's file.
Acad::ErrorStatus AcDbTextStyleTableRecord::bigFontFileName(ACHAR*& fileName) const {
    assertReadEnabled();
    ACHAR* copy = acutNewString(m_bigFont.c_str());
    if (copy == nullptr) return Acad::eOutOfMemory;
    fileName = copy;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbTextStyleTableRecord::bigFontFileName(const ACHAR*& fileName) const {
    assertReadEnabled();
    fileName = m_bigFont.c_str();
    return Acad::eOk;
}
Acad::ErrorStatus AcDbTextStyleTableRecord::setBigFontFileName(const ACHAR* fileName) {
    assertWriteEnabled();
    m_bigFont = fileName ? fileName : L"";
    return Acad::eOk;
}

// The copy is made before an output is assigned, so on eOutOfMemory the five arguments still hold
// what the caller put there.
Acad::ErrorStatus AcDbTextStyleTableRecord::font(ACHAR*& typeface, bool& bold, bool& italic,
                                                 int& charset, int& pitchAndFamily) const {
    assertReadEnabled();
    ACHAR* copy = acutNewString(m_typeface.c_str());
    if (copy == nullptr) return Acad::eOutOfMemory;
    typeface = copy;
    bold = m_bold;
    italic = m_italic;
    charset = m_charset;
    pitchAndFamily = m_pitchAndFamily;
    return Acad::eOk;
}

// Replaces the five font values together. A null typeface is stored as an empty one, and the font
// file names are not affected.
Acad::ErrorStatus AcDbTextStyleTableRecord::setFont(const ACHAR* typeface, bool bold, bool italic,
                                                    int charset, int pitchAndFamily) {
    assertWriteEnabled();
    m_typeface = typeface ? typeface : L"";
    m_bold = bold;
    m_italic = italic;
    m_charset = charset;
    m_pitchAndFamily = pitchAndFamily;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbTextStyleTableRecord::dwgOutFields(AcDbDwgFiler* f) const {
    Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgOutFields(f);
    if (es != Acad::eOk) return es;
    f->writeDouble(m_textSize);
    f->writeDouble(m_xScale);
    f->writeDouble(m_oblique);
    f->writeDouble(m_priorSize);
    f->writeBool(m_shape);
    f->writeBool(m_vertical);
    f->writeUInt8(m_flagBits);
    f->writeString(m_fileName.c_str());
    f->writeString(m_bigFont.c_str());
    f->writeString(m_typeface.c_str());
    f->writeBool(m_bold);
    f->writeBool(m_italic);
    // Filed as 32-bit integers; dwgInFields reads them through Adesk::Int32 locals of the same
    // width.
    f->writeInt32(m_charset);
    f->writeInt32(m_pitchAndFamily);
    return f->filerStatus();
}

// The fields are taken over one by one rather than by assigning the whole scratch record, so the
// base class part just read stays in place.
Acad::ErrorStatus AcDbTextStyleTableRecord::dwgInFields(AcDbDwgFiler* f) {
    Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgInFields(f);
    if (es != Acad::eOk) return es;
    AcDbTextStyleTableRecord v;  // read into a scratch record, taken over only when complete
    // The filer reads text into AcString while the members are std::wstring, so the strings need
    // locals of their own and are converted at the end.
    AcString file, big, face;
    Adesk::Int32 charset = 0, pitch = 0;
    f->readDouble(&v.m_textSize);
    f->readDouble(&v.m_xScale);
    f->readDouble(&v.m_oblique);
    f->readDouble(&v.m_priorSize);
    f->readBool(&v.m_shape);
    f->readBool(&v.m_vertical);
    f->readUInt8(&v.m_flagBits);
    f->readString(file);
    f->readString(big);
    f->readString(face);
    f->readBool(&v.m_bold);
    f->readBool(&v.m_italic);
    f->readInt32(&charset);
    f->readInt32(&pitch);
    if (f->filerStatus() != Acad::eOk) return f->filerStatus();
    m_textSize = v.m_textSize;
    m_xScale = v.m_xScale;
    m_oblique = v.m_oblique;
    m_priorSize = v.m_priorSize;
    m_shape = v.m_shape;
    m_vertical = v.m_vertical;
    m_flagBits = v.m_flagBits;
    m_fileName = file.str();
    m_bigFont = big.str();
    m_typeface = face.str();
    m_bold = v.m_bold;
    m_italic = v.m_italic;
    m_charset = charset;
    m_pitchAndFamily = pitch;
    return Acad::eOk;
}

// ---- registered applications ---------------------------------------------------------------

int acdbRegApp(const ACHAR* appName) {
    // Works on the current working database, so the caller must have made the intended one
    // current. Names starting with an asterisk are refused along with the invalid ones.
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (db == nullptr || !AcDbSymbolTable::isValidName(appName) || appName[0] == L'*')
        return RTERROR;
    AcDbRegAppTable* table = nullptr;
    if (db->getRegAppTable(table, AcDb::kForWrite) != Acad::eOk) return RTERROR;
    // The result starts as an error and changes only after a successful add, so a name already
    // present falls through to RTERROR.
    int result = RTERROR;
    if (!table->has(appName)) {
        auto* rec = new AcDbRegAppTableRecord;
        // The name is set before the add because the table finds its records by name. Once added,
        // the record belongs to the table and is closed, not deleted.
        if (rec->setName(appName) == Acad::eOk && table->add(rec) == Acad::eOk) {
            rec->close();
            result = RTNORM;
        } else {
            // A record that was not added still belongs to this function, so it is deleted here.
            delete rec;
        }
    }
    // Reached whether or not a record was added; otherwise the table would stay open for write and
    // block later users.
    table->close();
    return result;
}
