// A drawing: the id table of its objects (stubs by handle), its symbol tables, named-object
// dictionary, header values and annotation scales; the working database of the host.
#pragma once
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "AcCmColor.h"
#include "AcDbHandleIndex.h"
#include "AcDbObjectId.h"
#include "AcDbTypes.h"
#include "AcRxObject.h"
#include "AcString.h"

class AcDbObject;
class AcDbSymbolTable;
class AcDbBlockTable;
class AcDbLayerTable;
class AcDbLinetypeTable;
class AcDbTextStyleTable;
class AcDbRegAppTable;
class AcDbDictionary;
class AcDbAnnotationScale;
class AcDbObjectContextManager;
class AcDbDatabaseReactor;
struct AcDbScaleList;

class AcDbDatabase : public AcRxObject {
public:
    ACRX_DECLARE_MEMBERS(AcDbDatabase);
    // With buildDefaultDrawing, a new drawing: *Model_Space and *Paper_Space, layer "0",
    // linetypes ByBlock, ByLayer and Continuous, text style "Standard", application "ACAD",
    // the standard annotation scales with 1:1 current. Without, the tables and the named-object
    // dictionary exist but hold nothing, ready for a drawing to be read into.
    explicit AcDbDatabase(bool buildDefaultDrawing = true, bool noDocument = false);
    ~AcDbDatabase() override;
    AcDbDatabase(const AcDbDatabase&) = delete;
    AcDbDatabase& operator=(const AcDbDatabase&) = delete;

    // Adds an object that is in no database; it gets the next handle and stays open for write.
    [[nodiscard]] Acad::ErrorStatus addAcDbObject(AcDbObject* pObj);
    [[nodiscard]] Acad::ErrorStatus addAcDbObject(AcDbObjectId& objId, AcDbObject* pObj);
    // The reader's form: the object takes the given handle (eHandleInUse when another object
    // has it; a handle that was only referred to so far gets its object). The next free handle
    // moves above the handle.
    [[nodiscard]] Acad::ErrorStatus addAcDbObject(AcDbObjectId& objId, AcDbObject* pObj,
                                                  const AcDbHandle& handle);
    // Gives an object of this database another handle (readers restoring the handles of the
    // tables); eHandleInUse when another object holds it.
    [[nodiscard]] Acad::ErrorStatus changeObjectHandle(AcDbObjectId id, const AcDbHandle& handle);

    // The id of a handle; with createIfNotFound an unknown handle gets an id whose object may be
    // added later (forward references of a drawing being read).
    [[nodiscard]] Acad::ErrorStatus getAcDbObjectId(AcDbObjectId& retId, bool createIfNotFound,
                                                    const AcDbHandle& objHandle,
                                                    Adesk::UInt32 xRefId = 0);
    AcDbHandle handseed() const { return AcDbHandle(m_handseed); }
    // The next free handle never moves below a handle in use.
    [[nodiscard]] Acad::ErrorStatus setHandseed(const AcDbHandle& handle);
    // Every id that has an object, in the order they were added.
    void getObjectIds(std::vector<AcDbObjectId>& ids) const;
    size_t numberOfObjects() const { return m_objectCount; }

    [[nodiscard]] Acad::ErrorStatus getBlockTable(AcDbBlockTable*& pTable,
                                                  AcDb::OpenMode mode = AcDb::kForRead);
    [[nodiscard]] Acad::ErrorStatus getLayerTable(AcDbLayerTable*& pTable,
                                                  AcDb::OpenMode mode = AcDb::kForRead);
    [[nodiscard]] Acad::ErrorStatus getLinetypeTable(AcDbLinetypeTable*& pTable,
                                                     AcDb::OpenMode mode = AcDb::kForRead);
    [[nodiscard]] Acad::ErrorStatus getTextStyleTable(AcDbTextStyleTable*& pTable,
                                                      AcDb::OpenMode mode = AcDb::kForRead);
    [[nodiscard]] Acad::ErrorStatus getRegAppTable(AcDbRegAppTable*& pTable,
                                                   AcDb::OpenMode mode = AcDb::kForRead);
    [[nodiscard]] Acad::ErrorStatus getSymbolTable(AcDbBlockTable*& pTable,
                                                   AcDb::OpenMode mode = AcDb::kForRead) {
        return getBlockTable(pTable, mode);
    }
    [[nodiscard]] Acad::ErrorStatus getSymbolTable(AcDbLayerTable*& pTable,
                                                   AcDb::OpenMode mode = AcDb::kForRead) {
        return getLayerTable(pTable, mode);
    }
    [[nodiscard]] Acad::ErrorStatus getSymbolTable(AcDbLinetypeTable*& pTable,
                                                   AcDb::OpenMode mode = AcDb::kForRead) {
        return getLinetypeTable(pTable, mode);
    }
    [[nodiscard]] Acad::ErrorStatus getSymbolTable(AcDbTextStyleTable*& pTable,
                                                   AcDb::OpenMode mode = AcDb::kForRead) {
        return getTextStyleTable(pTable, mode);
    }
    [[nodiscard]] Acad::ErrorStatus getSymbolTable(AcDbRegAppTable*& pTable,
                                                   AcDb::OpenMode mode = AcDb::kForRead) {
        return getRegAppTable(pTable, mode);
    }
    [[nodiscard]] Acad::ErrorStatus getNamedObjectsDictionary(AcDbDictionary*& pDict,
                                                              AcDb::OpenMode mode = AcDb::kForRead);

    AcDbObjectId blockTableId() const { return m_blockTable; }
    AcDbObjectId layerTableId() const { return m_layerTable; }
    AcDbObjectId linetypeTableId() const { return m_linetypeTable; }
    AcDbObjectId textStyleTableId() const { return m_textStyleTable; }
    AcDbObjectId regAppTableId() const { return m_regAppTable; }
    AcDbObjectId namedObjectsDictionaryId() const { return m_nod; }
    // The records "*Model_Space" and "*Paper_Space" (null when missing).
    AcDbObjectId modelSpaceId() const;
    AcDbObjectId paperSpaceId() const;
    // Model space unless set otherwise.
    AcDbObjectId currentSpaceId() const;
    [[nodiscard]] Acad::ErrorStatus setCurrentSpaceId(AcDbObjectId blockId);

    // The colour of new entities (CECOLOR), by layer unless set.
    AcCmColor cecolor() const { return m_cecolor; }
    [[nodiscard]] Acad::ErrorStatus setCecolor(const AcCmColor& color);
    AcDbObjectId clayer() const { return m_clayer; }
    [[nodiscard]] Acad::ErrorStatus setClayer(AcDbObjectId layerId);
    AcDbObjectId celtype() const { return m_celtype; }
    [[nodiscard]] Acad::ErrorStatus setCeltype(AcDbObjectId linetypeId);
    AcDbObjectId textstyle() const { return m_textstyle; }
    [[nodiscard]] Acad::ErrorStatus setTextstyle(AcDbObjectId styleId);
    AcDbObjectId byLayerLinetype() const;
    AcDbObjectId byBlockLinetype() const;
    AcDbObjectId continuousLinetype() const;
    AcDbObjectId layerZero() const;
    AcDb::MeasurementValue measurement() const { return m_measurement; }
    [[nodiscard]] Acad::ErrorStatus setMeasurement(AcDb::MeasurementValue value);
    double ltscale() const { return m_ltscale; }
    [[nodiscard]] Acad::ErrorStatus setLtscale(double scale);
    double celtscale() const { return m_celtscale; }
    [[nodiscard]] Acad::ErrorStatus setCeltscale(double scale);
    int celweight() const { return m_celweight; }
    [[nodiscard]] Acad::ErrorStatus setCelweight(int lineweight);

    // Annotation scales: the current one as a new copy that the caller deletes (null when the
    // drawing has none); setting it tells the annotation-scale reactors.
    AcDbAnnotationScale* cannoscale() const;
    [[nodiscard]] Acad::ErrorStatus setCannoscale(AcDbAnnotationScale* scale);
    AcDbObjectContextManager* objectContextManager() const;

    // Reads the named linetype (a name with "*" reads all of them) from a .LIN file found
    // through the host's findFile; eDuplicateRecordName when it exists already, eKeyNotFound
    // when the file lacks it, eFileNotFound when there is no file.
    [[nodiscard]] Acad::ErrorStatus loadLineTypeFile(const ACHAR* ltname, const ACHAR* filename);

    // Copies the model space of another database into this one as a new block: "*U" (or
    // null) makes an anonymous block, another name a named block (eDuplicateRecordName when
    // it exists). Layers, linetypes, text styles, registered applications and blocks that the
    // entities refer to are brought along (by name: an existing record is used as it is).
    // The source database is left as it was.
    [[nodiscard]] Acad::ErrorStatus insert(AcDbObjectId& blockId, const ACHAR* pBlockName,
                                           AcDbDatabase* pDb, bool preserveSourceDatabase = true);

    // Keeps in the array only the ids that nothing refers to by a hard pointer and that are not
    // one of the drawing's fixed records (layer 0, the standard linetypes and text style, the
    // spaces, the current layer, linetype and text style); the caller erases what is left.
    [[nodiscard]] Acad::ErrorStatus purge(AcDbObjectIdArray& ids);

    // Drawing files, through the readers and writers that the DXF layer installs
    // (acdbSetDrawingFileIo); without them eNotImplementedYet.
    [[nodiscard]] Acad::ErrorStatus readDwgFile(const ACHAR* fileName, int shmode = 0x20,
                                                bool bAllowCPConversion = false,
                                                const wchar_t* wszPassword = nullptr);
    [[nodiscard]] Acad::ErrorStatus saveAs(const ACHAR* fileName, const void* pSecParams = nullptr);
    [[nodiscard]] Acad::ErrorStatus dxfIn(const ACHAR* dxfFilename,
                                          const ACHAR* logFilename = nullptr);
    [[nodiscard]] Acad::ErrorStatus dxfOut(const ACHAR* fileName, int precision = 16,
                                           int dwgVer = 0, bool saveThumbnailImage = false);
    [[nodiscard]] Acad::ErrorStatus getFilename(const ACHAR*& pOutput) const;
    void setFilename(const ACHAR* fileName) { m_fileName = fileName ? fileName : L""; }

    // Reactors are told in the order they were added; one may remove itself while told. A
    // reactor that is added twice is told once.
    void addReactor(AcDbDatabaseReactor* pReactor) const;
    void removeReactor(AcDbDatabaseReactor* pReactor) const;

    // The scale list behind the object-context collection (internal to the layer).
    AcDbScaleList& scaleList() const { return *m_scales; }

private:
    friend struct AcDbInternal;
    AcDbStub* newStub(Adesk::UInt64 handle);
    void buildDefaultDrawing();
    [[nodiscard]] Acad::ErrorStatus addWithStub(AcDbObjectId& objId, AcDbObject* pObj,
                                                AcDbStub* stub);
    template <class T>
    [[nodiscard]] Acad::ErrorStatus openTable(AcDbObjectId id, T*& pTable, AcDb::OpenMode mode);

    AcDbStubStore m_stubs;
    AcDbHandleIndex m_byHandle;
    Adesk::UInt64 m_handseed = 1;
    size_t m_objectCount = 0;
    bool m_destroying = false;

    AcDbObjectId m_blockTable, m_layerTable, m_linetypeTable, m_textStyleTable, m_regAppTable;
    AcDbObjectId m_nod;
    AcDbObjectId m_clayer, m_celtype, m_textstyle, m_currentSpace;
    AcCmColor m_cecolor;
    AcDb::MeasurementValue m_measurement = AcDb::kEnglish;
    double m_ltscale = 1.0;
    double m_celtscale = 1.0;
    int m_celweight = -1;
    std::wstring m_fileName;
    std::unique_ptr<AcDbScaleList> m_scales;
    std::unique_ptr<AcDbObjectContextManager> m_contextManager;
    mutable std::vector<AcDbDatabaseReactor*> m_reactors;
};

typedef Acad::ErrorStatus (*AcDbFileReadFn)(AcDbDatabase* db, const ACHAR* fileName);
typedef Acad::ErrorStatus (*AcDbFileWriteFn)(const AcDbDatabase* db, const ACHAR* fileName);
// Installed by the DXF layer: what readDwgFile / dxfIn and saveAs / dxfOut run.
void acdbSetDrawingFileIo(AcDbFileReadFn reader, AcDbFileWriteFn writer);

// The host's services to the database: the working database and file search.
class AcDbHostApplicationServices {
public:
    enum FindFileHint {
        kDefault = 0,
        kFontFile = 1,
        kCompiledShapeFile = 2,
        kTrueTypeFontFile = 3,
        kEmbeddedImageFile = 4,
        kXRefDrawing = 5,
        kPatternFile = 6,
        kLinetypeFile = 15
    };
    virtual ~AcDbHostApplicationServices();
    AcDbDatabase* workingDatabase() const { return m_working; }
    void setWorkingDatabase(AcDbDatabase* db) { m_working = db; }
    // The full path of a file: the name itself when it exists, else the name in each folder of
    // the support path in turn; eFileNotFound otherwise (the buffer is then left alone).
    [[nodiscard]] virtual Acad::ErrorStatus findFile(ACHAR* pcFullPathOut, int nBufferLength,
                                                     const ACHAR* pcFilename,
                                                     AcDbDatabase* pDb = nullptr,
                                                     FindFileHint hint = kDefault);
    // Folders searched by findFile, as the host sets them.
    void setSupportPath(const std::vector<std::wstring>& folders) { m_support = folders; }
    const std::vector<std::wstring>& supportPath() const { return m_support; }

private:
    AcDbDatabase* m_working = nullptr;
    std::vector<std::wstring> m_support;
};

AcDbHostApplicationServices* acdbHostApplicationServices();
// Replaces the services (the host may install its own); null restores the layer's own.
[[nodiscard]] Acad::ErrorStatus acdbSetHostApplicationServices(
    AcDbHostApplicationServices* services);
