// What the block tests share: the example library's folders, a reader of drawing files that
// counts its reads, and a look at the block cache of the working drawing.
#pragma once
#include <string>
#include <vector>

#include "BlockLoader.h"
#include "StdAfx.h"

// The example library of this checkout as a Windows path, without a trailing backslash.
std::wstring exampleLibrary();
std::wstring exampleFolder(const wchar_t* sub);
// Every ".dwg" under root (sub-folders too), relative to root, in the file system's order.
std::vector<std::wstring> libraryDrawings(const std::wstring& root);

// While it lives, every drawing file read goes through it and is noted.
class CountingReader {
public:
    CountingReader();
    ~CountingReader();
    const std::vector<std::wstring>& reads() const;
    int count() const { return static_cast<int>(reads().size()); }
};

struct CachedBlock {
    bool present = false;
    std::vector<int> groups;
    AcDbObjectId block;
    std::wstring path;
    std::wstring stamp;
};
CachedBlock cachedBlock(AcDbDatabase* db, const wchar_t* key);
int anonymousBlockCount(AcDbDatabase* db);
// What a block holds, as seen by the tests: attribute tags in order, and whether any entity
// still takes a property from its layer.
struct BlockContent {
    bool opened = false;
    int entities = 0;
    std::vector<std::wstring> tags;
    bool anythingByLayer = false;
};
BlockContent blockContent(AcDbObjectId block);
bool blockIsLive(AcDbObjectId id);

// A fresh working drawing for the test's lifetime.
class WorkingDrawing {
public:
    WorkingDrawing();
    ~WorkingDrawing();
    AcDbDatabase* db() const { return m_db; }

private:
    AcDbDatabase* m_db;
    AcDbDatabase* m_previous;
};
