// The post's drawing-file record with the migration of older records, and its scale record,
// which each per-scale snapshot holds; both declared once as tables of fields.
#include <memory>

#include "BlockLoader.h"
#include "DocSettings.h"
#include "SettingsKeys.h"
#include "SettingsStore.h"
#include "TrfcPost.h"

namespace {
// One item of the type copied from one filer to the other.
void copyItem(AcDbFilerItem::Type type, AcDbDwgFiler* from, AcDbDwgFiler* to) {
    // The cases cover the types that the scale record uses. Each item must be read and written as
    // the same type, or the items after it are misread.
    switch (type) {
        case AcDbFilerItem::kPoint3d: {
            AcGePoint3d p;
            from->readPoint3d(&p);
            to->writePoint3d(p);
            break;
        }
        case AcDbFilerItem::kVector3d: {
            AcGeVector3d v;
            from->readVector3d(&v);
            to->writeVector3d(v);
            break;
        }
        case AcDbFilerItem::kDouble: {
            double d = 0.0;
            from->readDouble(&d);
            to->writeDouble(d);
            break;
        }
        // The bend flag takes this branch. A field of a new type in the scale record needs its own
        // case, as it would be copied as a bool here.
        default: {
            bool b = false;
            from->readBool(&b);
            to->writeBool(b);
            break;
        }
    }
}
}  // namespace

const TrfcRecordPart<TrfcPost>& TrfcPost::recordPart() {
    using P = TrfcPost;
    // The order of the entries is the record's layout, while since tells which versions hold an
    // entry. A newer field may therefore stand in the middle, as point E does. Point A, the
    // rotation and the post data must come before the post block, which is rebuilt from them for
    // old records.
    static const TrfcRecordField<P> fields[] = {
        {L"input step", AcDbFilerItem::kUInt16, 1,
         [](const P& p, AcDbDwgFiler* f) {
             f->writeUInt16(static_cast<Adesk::UInt16>(p.m_inputStep));
         },
         [](P& p, AcDbDwgFiler* f) {
             Adesk::UInt16 step = 0;
             const Acad::ErrorStatus es = f->readUInt16(&step);
             // The step changes after a successful read alone; a failure keeps the earlier value.
             if (es == Acad::eOk) p.m_inputStep = step;
             return es;
         },
         nullptr},
        trfcMember<&P::m_ptA>(L"point A", 1),
        trfcMember<&P::m_ptB>(L"point B", 1),
        trfcMember<&P::m_ptC>(L"point C", 1),
        trfcMember<&P::m_ptD>(L"point D", 1),
        trfcMember<&P::m_ptE>(L"point E", kTrfcPostSinceAnnotation),
        trfcMember<&P::m_abVector>(L"AB vector", 1),
        trfcMember<&P::m_abShare>(L"AB share", 1),
        trfcMember<&P::m_rotation>(L"rotation", 1),
        trfcMember<&P::m_alpha>(L"alpha", 1),
        trfcMember<&P::m_bendFlag>(L"bend flag", 1),
        trfcMember<&P::m_followRotation>(L"follow rotation", 1),
        // The sizes are the drawing's, never filed: they are read again with the record.
        {L"post data: state, length, material", AcDbFilerItem::kNone, 1,
         [](const P& p, AcDbDwgFiler* f) { p.m_postData.dwgOut(f); },
         [](P& p, AcDbDwgFiler* f) {
             p.readDrawingSizes();
             return p.m_postData.dwgIn(f);
         },
         nullptr},
        {L"post text", AcDbFilerItem::kNone, kTrfcPostSinceAnnotation,
         [](const P& p, AcDbDwgFiler* f) { p.m_postText.dwgOut(f); },
         [](P& p, AcDbDwgFiler* f) { return p.m_postText.dwgIn(f); }, nullptr},
        // Records before the post block had one of their own hold the host part of a block
        // reference (none for a post without a post), and the block is rebuilt from the state.
        {L"post block", AcDbFilerItem::kNone, 1,
         // The filer keeps the first failure, and the record's writer answers it.
         [](const P& p, AcDbDwgFiler* f) { (void)p.m_postBlock->dwgOutFields(f); },
         [](P& p, AcDbDwgFiler* f) {
             // Depends on m_versionRead, which dwgInFields() sets before it reads the fields.
             if (p.m_versionRead >= kTrfcPostSinceOwnBlock) return p.m_postBlock->dwgInFields(f);
             if (p.m_postData.state != kTrfcPostNone) {
                 // A throwaway object that moves the filer past the old reference. Without it the
                 // table chain would be read from the wrong place.
                 AcDbBlockReference dropped;
                 const Acad::ErrorStatus es = dropped.dwgInFields(f);
                 if (es != Acad::eOk) return es;
                 if (f->filerStatus() != Acad::eOk) return f->filerStatus();
             }
             // Also runs for a post whose record held no reference, so the block is built anew for
             // every old record.
             p.rebuildPostBlock();
             return Acad::eOk;
         },
         nullptr},
        {L"table chain", AcDbFilerItem::kNone, 1,
         [](const P& p, AcDbDwgFiler* f) { p.m_tableChain.dwgOutFields(f); },
         [](P& p, AcDbDwgFiler* f) { return p.m_tableChain.dwgInFields(f); }, nullptr},
        {L"lamp chains: count, then each chain's record", AcDbFilerItem::kInt16, 1,
         [](const P& p, AcDbDwgFiler* f) { trfcWriteChains(p.m_lampChains, f); },
         [](P& p, AcDbDwgFiler* f) { return trfcReadChains(p.m_lampChains, f); }, nullptr},
        trfcMember<&P::m_externalId>(L"external id", kTrfcPostSinceExternalId),
    };
    static const TrfcRecordPart<P> part = trfcRecordPart(L"TrfcPost", fields);
    return part;
}

// The layout of one scale. The AB share, the post data and the chains are left out, so they are
// the same at every scale. copyFiler() walks this table too, and a field added here with a type
// known to copyItem() is copied without further change.
const TrfcRecordPart<TrfcPost>& TrfcPost::scaleRecordPart() {
    using P = TrfcPost;
    static const TrfcRecordField<P> fields[] = {
        trfcMember<&P::m_ptA>(L"point A", 1),
        trfcMember<&P::m_ptB>(L"point B", 1),
        trfcMember<&P::m_ptC>(L"point C", 1),
        trfcMember<&P::m_ptD>(L"point D", 1),
        trfcMember<&P::m_ptE>(L"point E", kTrfcPostSinceAnnotation),
        trfcMember<&P::m_abVector>(L"AB vector", 1),
        trfcMember<&P::m_rotation>(L"rotation", 1),
        trfcMember<&P::m_alpha>(L"alpha", 1),
        trfcMember<&P::m_bendFlag>(L"bend flag", 1),
    };
    static const TrfcRecordPart<P> part = trfcRecordPart(L"TrfcPost scale", fields);
    return part;
}

Acad::ErrorStatus TrfcPost::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    TrfcScalable::dwgOutFields(filer);
    return trfcWritePart(recordPart(), *this, filer);
}

Acad::ErrorStatus TrfcPost::dwgInFields(AcDbDwgFiler* filer) {
    assertWriteEnabled();
    // Reading from a drawing file clears the flag; undo, cloning and other filers set it.
    m_modified = filer->filerType() != AcDb::kFileFiler;
    // An embedded part that fails ends the read: what follows it cannot be found.
    Acad::ErrorStatus es = TrfcScalable::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    es = trfcReadVersion(filer, &m_versionRead);
    // With version 0 the post's own fields are not read and the result is eOk.
    if (es != Acad::eOk || m_versionRead == 0) return es;
    es = trfcReadFields(recordPart(), *this, filer, m_versionRead);
    // Older records have no point E, so the annotation gets its default place once the other
    // points are known.
    if (es == Acad::eOk && m_versionRead < kTrfcPostSinceAnnotation) resetAnnotationPoint();
    return es;
}

void TrfcPost::rebuildPostBlock() {
    int state = m_postData.state;
    // The state goes in by reference and may come back changed: kTrfcPostAlien picks the alien
    // file and returns as kTrfcPostExisting. It is therefore written back on the next line.
    const std::wstring file = trfcOldPostFile(state);
    m_postData.state = state;
    const S_BLOCK_DESCRIPTOR descriptor =
        loadBlockDefinition(getSetting(APP_POSTS_BASE_PATH).GetString(), file.c_str());
    // The block is placed by point A and the rotation as just read, and the block held before is
    // destroyed.
    m_postBlock = std::make_unique<TrfcBlock>(descriptor, m_ptA, m_rotation,
                                              getDocLength(DOC_BASEPOINTD, kUnitWcs));
}

Acad::ErrorStatus TrfcPost::dwgOutScale(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    return trfcWritePart(scaleRecordPart(), *this, filer);
}

// Loads the members listed in the scale record; the rest of the post keeps its present values.
Acad::ErrorStatus TrfcPost::dwgInScale(AcDbDwgFiler* filer) {
    assertWriteEnabled();
    return trfcReadPart(scaleRecordPart(), *this, filer);
}

// Passes one snapshot from filer to filer, leaving the post itself unchanged. The original version
// word is kept, since it tells a later reader which fields follow.
Acad::ErrorStatus TrfcPost::copyFiler(AcDbDwgFiler* from, AcDbDwgFiler* to) const {
    Adesk::UInt32 version = 0;
    const Acad::ErrorStatus es = trfcReadVersion(from, &version);
    to->writeUInt32(version);
    if (es != Acad::eOk) return es;
    // A snapshot older than kTrfcPostSinceAnnotation has no point E and is copied without it.
    // Copying it regardless would take the AB vector's item for the point.
    for (const TrfcRecordField<TrfcPost>& field : scaleRecordPart())
        if (version > 0 && field.since <= version) copyItem(field.type, from, to);
    // A source that ran short is the copy's failure too.
    if (from->filerStatus() != Acad::eOk) return from->filerStatus();
    return to->filerStatus();
}

void TrfcPost::createNewScale(int oldScale, int newScale) {
    assertWriteEnabled();
    // Without two scales above 0 there is no factor: the layout is kept as it is.
    if (oldScale <= 0 || newScale <= 0) return;
    const double f = static_cast<double>(newScale) / static_cast<double>(oldScale);
    // The offsets are all measured before a point moves; taken later, BC would start from the
    // shifted B. From scale 200 to 500 f is 2.5: points on a line at A 0, B 10, C 14, D 20 and E 5
    // give offsets 25, 10, 15 and 12.5.
    const AcGeVector3d ab = (m_ptB - m_ptA) * f, bc = (m_ptC - m_ptB) * f, cd = (m_ptD - m_ptC) * f,
                       ae = (m_ptE - m_ptA) * f;
    // Point A is the fixed end, and B, C and D are chained from it in this order. The example ends
    // with B at 25, C at 35, D at 50 and E at 12.5. The angles and the bend flag do not depend on
    // the scale and stay.
    m_ptB = m_ptA + ab;
    m_ptC = m_ptB + bc;
    m_ptD = m_ptC + cd;
    m_ptE = m_ptA + ae;
    m_abVector *= f;
}

// Gives the block file for a state from an old record, built from the drawing's default post file.
// The state is also an output, so callers must store it back.
std::wstring trfcOldPostFile(int& state) {
    std::wstring file = getDocString(DOC_POST_DEFAULT_DWG).GetString();
    const size_t slash = file.rfind(L'\\');
    // The prefix belongs to the file name, not the folder: posts\a.dwg becomes posts\$a.dwg when
    // planned and posts\$$a.dwg when to be eliminated. Without a backslash the name starts at 0.
    const size_t at = slash == std::wstring::npos ? 0 : slash + 1;
    switch (state) {
        case kTrfcPostExisting:
            return file;
        case kTrfcPostPlanned:
            return file.insert(at, L"$");
        case kTrfcPostEliminate:
            return file.insert(at, L"$$");
        case kTrfcPostAlien:
            // The alien post has its own file, and from here on counts as an existing one.
            state = kTrfcPostExisting;
            return getDocString(DOC_POST_ALIEN_DWG).GetString();
        default:
            // A state without a case above gets this name and keeps its value.
            return L"Error.dwg";
    }
}
