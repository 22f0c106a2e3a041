// The symbol block loader and its cache dictionary "TRFC_BLOCK_TEMPLATE": one Xrecord per
// block key holding (70, 1), (340, block), (1, library path), (1, source stamp).
#include "BlockLoader.h"

#include <share.h>

#include <string>

#include "DrawingUtils.h"
#include "SettingsKeys.h"
#include "SettingsStore.h"

const wchar_t* const kSystemBlockFiles[kSystemBlockCount] = {
    L"TrfcBlockSelect.dwg",      L"TrfcTableEliminate.dwg",  L"TrfcTableCovered.dwg",
    L"TrfcPostBaseExisting.dwg", L"TrfcPostBasePlanned.dwg", L"TrfcPostBaseEliminate.dwg",
    L"TrfcPostBaseAlien.dwg"};

namespace {
constexpr short kGroupFlag = 70;
constexpr short kGroupBlock = 340;
constexpr short kGroupText = 1;
// 1970-01-01 00:00:00 UTC, the "time value zero" of a file that is not there.
constexpr ULONGLONG kUnixEpochFileTime = 116444736000000000ULL;

struct CacheEntry {
    AcDbObjectId block;
    CString libraryPath;
    CString sourceStamp;
};

// The file (not folder) that the path names. Wildcards would match some other file, so a path
// holding one names none. The attributes are read without a directory search, which under
// Wine costs several server calls at every block look-up.
bool findLibraryFile(const CString& fullPath, DWORD* size, FILETIME* written) {
    if (fullPath.FindOneOf(L"*?") >= 0) return false;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(fullPath, GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return false;
    *size = data.nFileSizeLow;
    *written = data.ftLastWriteTime;
    return true;
}

CString stampOf(DWORD size, const FILETIME& written) {
    SYSTEMTIME utc{}, local{};
    if (!FileTimeToSystemTime(&written, &utc) ||
        !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
        local = utc;
    CString stamp;
    stamp.Format(L"%lu %02d/%02d/%02d %02d:%02d:%02d", static_cast<unsigned long>(size),
                 local.wYear % 100, local.wMonth, local.wDay, local.wHour, local.wMinute,
                 local.wSecond);
    return stamp;
}

S_BLOCK_DESCRIPTOR describe(const wchar_t* folder, const wchar_t* path, bool mayRead, bool* found) {
    S_BLOCK_DESCRIPTOR d;
    d.libraryPath = path ? path : L"";
    d.blockKey = d.libraryPath;
    d.blockKey.Replace(L'\\', L'_');
    DWORD size = 0;
    FILETIME written{};
    *found = mayRead && findLibraryFile(CString(folder ? folder : L"") + L"\\" + d.libraryPath,
                                        &size, &written);
    if (!*found) {
        size = 0;
        written.dwLowDateTime = static_cast<DWORD>(kUnixEpochFileTime & 0xFFFFFFFFULL);
        written.dwHighDateTime = static_cast<DWORD>(kUnixEpochFileTime >> 32);
    }
    d.sourceStamp = stampOf(size, written);
    return d;
}

// The cache of the drawing, open for write and made when missing.
Acad::ErrorStatus openCache(AcDbDatabase* db, AcDbDictionary*& cache) {
    AcDbDictionary* nod = nullptr;
    Acad::ErrorStatus es = db->getNamedObjectsDictionary(nod, AcDb::kForWrite);
    if (es != Acad::eOk) return es;
    AcDbObject* found = nullptr;
    es = nod->getAt(kBlockCacheDictionary, found, AcDb::kForWrite);
    if (es == Acad::eOk) {
        cache = AcDbDictionary::cast(found);
        if (cache == nullptr) {
            found->close();
            es = Acad::eNotThatKindOfClass;
        }
    } else if (es == Acad::eKeyNotFound) {
        AcDbObjectId id;
        cache = new AcDbDictionary();
        es = nod->setAt(kBlockCacheDictionary, cache, id);
        if (es != Acad::eOk) {
            delete cache;
            cache = nullptr;
        }
    }
    nod->close();
    return es;
}

// An entry of the expected layout; anything else (another object, missing or mistyped items)
// is no entry.
bool readEntry(AcDbDictionary* cache, const CString& key, CacheEntry* out) {
    AcDbObject* found = nullptr;
    if (cache->getAt(key, found, AcDb::kForRead) != Acad::eOk) return false;
    bool ok = false;
    resbuf* chain = nullptr;
    AcDbXrecord* record = AcDbXrecord::cast(found);
    if (record != nullptr && record->rbChain(&chain) == Acad::eOk) {
        const resbuf* flag = chain;
        const resbuf* block = flag ? flag->rbnext : nullptr;
        const resbuf* path = block ? block->rbnext : nullptr;
        const resbuf* stamp = path ? path->rbnext : nullptr;
        if (stamp != nullptr && flag->restype == kGroupFlag && block->restype == kGroupBlock &&
            path->restype == kGroupText && stamp->restype == kGroupText &&
            path->resval.rstring != nullptr && stamp->resval.rstring != nullptr &&
            acdbGetObjectId(out->block, block->resval.rlname) == Acad::eOk) {
            out->libraryPath = path->resval.rstring;
            out->sourceStamp = stamp->resval.rstring;
            ok = true;
        }
    }
    acutRelRb(chain);
    found->close();
    return ok;
}

Acad::ErrorStatus writeEntry(AcDbDictionary* cache, const S_BLOCK_DESCRIPTOR& d) {
    ads_name block;
    Acad::ErrorStatus es = acdbGetAdsName(block, d.blockId);
    if (es != Acad::eOk) return es;
    resbuf* chain =
        acutBuildList(kGroupFlag, static_cast<short>(1), kGroupBlock, block, kGroupText,
                      d.libraryPath.GetString(), kGroupText, d.sourceStamp.GetString(), RTNONE);
    if (chain == nullptr) return Acad::eOutOfMemory;
    auto* record = new AcDbXrecord();
    AcDbObjectId id;
    es = record->setFromRbChain(*chain);
    if (es == Acad::eOk) es = cache->setAt(d.blockKey, record, id);
    if (es == Acad::eOk)
        record->close();
    else
        delete record;
    acutRelRb(chain);
    return es;
}

void sayFailure(const wchar_t* what, const CString& file, Acad::ErrorStatus es) {
    CString line;
    line.Format(L"%s: %s (%s)\n", what, file.GetString(), acadErrorStatusText(es));
    acedPrompt(line);
}

bool blockOpens(AcDbObjectId id) {
    if (id.isNull()) return false;
    AcDbBlockTableRecord* record = nullptr;
    if (acdbOpenObject(record, id, AcDb::kForRead) != Acad::eOk) return false;
    record->close();
    return true;
}

// The file's model space as a new anonymous block of the drawing.
Acad::ErrorStatus readLibraryBlock(AcDbDatabase* db, const CString& file, AcDbObjectId* block) {
    auto* side = new AcDbDatabase(false, true);
    Acad::ErrorStatus es = side->readDwgFile(file, _SH_DENYNO, false, nullptr);
    if (es == Acad::eOk) {
        normalizeToByBlock(side);
        AcDbObjectId id;
        es = db->insert(id, L"*U", side, true);
        if (es == Acad::eOk) *block = id;
    }
    delete side;
    return es;
}
}  // namespace

S_BLOCK_DESCRIPTOR makeBlockDescriptor(const wchar_t* folder, const wchar_t* path) {
    bool found = false;
    return describe(folder, path, true, &found);
}

namespace {
Acad::ErrorStatus loadBlock(S_BLOCK_DESCRIPTOR& d, const wchar_t* base, const wchar_t* path,
                            BlockReportSink* report, bool mayRead) {
    bool found = false;
    d = describe(base, path, mayRead, &found);
    CString readFrom = CString(base ? base : L"") + L"\\" + d.libraryPath;
    const CString requested = readFrom;
    if (!found) {
        acedPrompt(CString(kBlockNotFoundMessage) + L": " + readFrom + L"\n");
        readFrom = getSetting(APP_SYMBOL_BASE_PATH) + L"\\" + kBlockNotFoundFile;
    }

    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbDictionary* cache = nullptr;
    Acad::ErrorStatus es = db ? openCache(db, cache) : Acad::eNoDatabase;
    if (es != Acad::eOk) {
        sayFailure(L"Blokk defin\u00edci\u00f3 nem t\u00f6lthet\u0151 be", requested, es);
    } else {
        // A key beginning with "*" would make a new anonymous entry at every store.
        const bool cacheable = !d.blockKey.IsEmpty() && d.blockKey[0] != L'*';
        CacheEntry entry;
        AcDbObjectId previous;
        bool reused = false;
        // An entry of another path under the same key belongs to another file.
        if (cacheable && readEntry(cache, d.blockKey, &entry) &&
            entry.libraryPath.CompareNoCase(d.libraryPath) == 0 && blockOpens(entry.block)) {
            if (entry.sourceStamp.Compare(d.sourceStamp) == 0) {
                d.blockId = entry.block;
                reused = true;
            } else {
                previous = entry.block;
            }
        }
        if (!reused) {
            AcDbObjectId loaded;
            es = readLibraryBlock(db, readFrom, &loaded);
            if (es == Acad::eOk) {
                d.blockId = loaded;
                // An entry that cannot be kept only costs a read next time.
                const Acad::ErrorStatus kept = cacheable ? writeEntry(cache, d) : Acad::eOk;
                if (kept != Acad::eOk)
                    sayFailure(L"Blokk defin\u00edci\u00f3 nem jegyezhet\u0151 meg", readFrom,
                               kept);
            } else {
                // The version read before stays in use until the file can be read again.
                d.blockId = previous;
                sayFailure(L"Blokk defin\u00edci\u00f3 nem olvashat\u00f3", readFrom, es);
            }
        }
        cache->close();
    }
    if (!found && report != nullptr)
        report->AddReportRow(d.libraryPath, kBlockNotFoundMessage, kPendingReportId);
    return es;
}
}  // namespace

Acad::ErrorStatus loadBlockDefinition(S_BLOCK_DESCRIPTOR& d, const wchar_t* base,
                                      const wchar_t* path, BlockReportSink* report) {
    return loadBlock(d, base, path, report, true);
}

bool libraryPathStaysInBase(const wchar_t* path) {
    if (path == nullptr) return true;
    const std::wstring p = path;
    if (!p.empty() && (p[0] == L'\\' || p[0] == L'/')) return false;
    if (p.find(L':') != std::wstring::npos) return false;
    size_t start = 0;
    while (start <= p.size()) {
        const size_t end = p.find_first_of(L"\\/", start);
        const std::wstring part = p.substr(start, end == std::wstring::npos ? end : end - start);
        // Windows drops trailing dots and blanks, so "..." and ".. " climb as ".." does.
        const size_t kept = part.find_last_not_of(L". ");
        if (kept == std::wstring::npos && part.find(L"..") != std::wstring::npos) return false;
        if (end == std::wstring::npos) break;
        start = end + 1;
    }
    return true;
}

S_BLOCK_DESCRIPTOR loadOutsideBlockDefinition(const wchar_t* base, const wchar_t* path,
                                              BlockReportSink* report) {
    S_BLOCK_DESCRIPTOR d;
    const bool inside = libraryPathStaysInBase(path);
    (void)loadBlock(d, base, path, report, inside);
    // Nothing that reloads the block later (a post's state variants) may follow the path.
    if (!inside) d.libraryPath = d.blockKey = kBlockNotFoundFile;
    return d;
}

S_BLOCK_DESCRIPTOR loadBlockDefinition(const wchar_t* base, const wchar_t* path,
                                       BlockReportSink* report) {
    S_BLOCK_DESCRIPTOR d;
    // What failed has been said on the command line; callers take a null block as none.
    (void)loadBlockDefinition(d, base, path, report);
    return d;
}

AcDbObjectId getSystemBlock(int index) {
    if (index < 0 || index >= kSystemBlockCount) return AcDbObjectId();
    return loadBlockDefinition(getSetting(APP_SYMBOL_BASE_PATH), kSystemBlockFiles[index]).blockId;
}
