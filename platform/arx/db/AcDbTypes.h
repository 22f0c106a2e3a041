// The database's stored and compared kinds (open modes, filer kinds, visibility, snap modes),
// each with the explicit value that callers and files rely on.
#pragma once

namespace AcDb {

enum OpenMode { kForRead = 0, kForWrite = 1, kForNotify = 2 };

enum FilerType {
    kFileFiler = 0,
    kCopyFiler = 1,
    kUndoFiler = 2,
    kBagFiler = 3,
    kIdXlateFiler = 4,
    kPageFiler = 5,
    kDeepCloneFiler = 6,
    kIdFiler = 7,
    kPurgeFiler = 8,
    kWblockCloneFiler = 9,
};

enum FilerSeekType { kSeekFromStart = 0, kSeekFromCurrent = 1, kSeekFromEnd = 2 };

enum Visibility { kVisible = 0, kInvisible = 1 };

enum OsnapMode {
    kOsModeEnd = 1,
    kOsModeMid = 2,
    kOsModeCen = 3,
    kOsModeNode = 4,
    kOsModeQuad = 5,
    kOsModeIns = 7,
    kOsModePerp = 8,
    kOsModeTan = 9,
    kOsModeNear = 10,
    kOsModeApint = 11,
    kOsModePar = 12,
    kOsModeStart = 13,
};

enum MeasurementValue { kEnglish = 0, kMetric = 1 };

enum AcDbDwgVersion {
    kDHL_CURRENT = 0,
    kDHL_1027 = 31,
    kDHL_1032 = 33,
};
enum MaintenanceReleaseVersion { kMRelease0 = 0, kMReleaseCurrent = 125 };

// Which part of the drawing an object id or pointer item refers to, as filed.
enum ReferenceKind { kHardOwnership = 0, kSoftOwnership = 1, kHardPointer = 2, kSoftPointer = 3 };

}  // namespace AcDb

namespace AcRx {
enum DictIterType { kDictCollated = 0, kDictSorted = 1 };
}
