// Library drawings brought into the working drawing as anonymous blocks, remembered in the
// drawing's cache dictionary so that a file is read again only when it changed or its block
// is gone; a missing file is replaced by the not-found symbol.
#pragma once
#include "BlockDescriptor.h"
#include "BlockReportSink.h"
#include "StdAfx.h"

constexpr const wchar_t* kBlockCacheDictionary = L"TRFC_BLOCK_TEMPLATE";
constexpr const wchar_t* kBlockNotFoundFile = L"TrfcBlockNotFound.dwg";
constexpr const wchar_t* kBlockNotFoundMessage =
    L"Blokk defin\u00edci\u00f3 nem tal\u00e1lhat\u00f3";
constexpr const wchar_t* kPendingReportId = L"$$$";

// The system symbols of APP_SYMBOL_BASE_PATH, by their getSystemBlock index.
enum SystemBlock {
    kSystemBlockSelect = 0,
    kSystemTableEliminate = 1,
    kSystemTableCovered = 2,
    kSystemPostBaseExisting = 3,
    kSystemPostBasePlanned = 4,
    kSystemPostBaseEliminate = 5,
    kSystemPostBaseAlien = 6,
    kSystemBlockCount = 7
};
extern const wchar_t* const kSystemBlockFiles[kSystemBlockCount];

// Key, path and the stamp of folder\path (size 0 and time zero when there is no such file);
// the block is null.
S_BLOCK_DESCRIPTOR makeBlockDescriptor(const wchar_t* folder, const wchar_t* path);

// The descriptor of base\path with its block loaded, from the cache while the stamp matches.
// A missing file prints a line, loads the not-found symbol under the requested key and, with
// a report, adds one row. eOk when the descriptor has the block (the file's, or the not-found
// symbol's for a missing file); otherwise what failed, said on the command line, and the block
// is null or, when a changed file cannot be read, the version read before.
[[nodiscard]] Acad::ErrorStatus loadBlockDefinition(S_BLOCK_DESCRIPTOR& descriptor,
                                                    const wchar_t* base, const wchar_t* path,
                                                    BlockReportSink* report = nullptr);
// The same for callers that take a null block as none.
S_BLOCK_DESCRIPTOR loadBlockDefinition(const wchar_t* base, const wchar_t* path,
                                       BlockReportSink* report = nullptr);

// Whether a library path stays inside its base folder: relative, no drive, no "..".
bool libraryPathStaysInBase(const wchar_t* path);
// loadBlockDefinition for a path from outside input (an exchange database): a path that
// leaves its base folder is never read and counts as a missing file (the line and the report
// row name it; the descriptor then names the not-found symbol).
S_BLOCK_DESCRIPTOR loadOutsideBlockDefinition(const wchar_t* base, const wchar_t* path,
                                              BlockReportSink* report = nullptr);

// The block of system symbol 0..6; null for any other index.
AcDbObjectId getSystemBlock(int index);
