// The post pair's drawing-file record with the migration of older records, its scale record
// that each per-scale snapshot holds, and the layouts of new scales.
#include <memory>

#include "BlockLoader.h"
#include "SettingsKeys.h"
#include "SettingsStore.h"
#include "TrfcPostPair.h"

namespace {
// Files an int member as an unsigned 16-bit item. The member is a template argument, so the
// lambdas need no capture. Its value must lie in 0 to 65535, because the cast keeps the low 16
// bits: 65537 would be filed as 1.
template <int TrfcPostPair::*Member>
TrfcRecordField<TrfcPostPair> uint16Field(const wchar_t* name, Adesk::UInt32 since) {
    using P = TrfcPostPair;
    return {
        name,
        AcDbFilerItem::kUInt16,
        since,
        [](const P& p, AcDbDwgFiler* f) { f->writeUInt16(static_cast<Adesk::UInt16>(p.*Member)); },
        [](P& p, AcDbDwgFiler* f) {
            Adesk::UInt16 value = 0;
            const Acad::ErrorStatus es = f->readUInt16(&value);
            // A failed read leaves the member at its earlier value.
            if (es == Acad::eOk) p.*Member = value;
            return es;
        },
        nullptr};
}
}  // namespace

const TrfcRecordPart<TrfcPostPair>& TrfcPostPair::recordPart() {
    using P = TrfcPostPair;
    // The order of the entries is the layout of the record, so reordering them breaks drawings
    // already saved. The post data must also stand before the post blocks, whose reader needs the
    // states to know how many old block references follow.
    static const TrfcRecordField<P> fields[] = {
        uint16Field<&P::m_inputStep>(L"input step", 1),
        uint16Field<&P::m_missingPost>(L"missing post", kTrfcPairSinceOwnBlocks),
        trfcMember<&P::m_ptA>(L"point A", 1),
        trfcMember<&P::m_ptB>(L"point B", 1),
        trfcMember<&P::m_ptC>(L"point C", kTrfcPairSinceAnnotation),
        trfcMember<&P::m_ptD>(L"point D", kTrfcPairSinceAnnotation),
        trfcMember<&P::m_trackVector>(L"track vector", 1),
        trfcMember<&P::m_followRotation>(L"follow rotation", 1),
        // The sizes are the drawing's, never filed: they are read again with the record.
        {L"post 1 data: state, length, material", AcDbFilerItem::kNone, 1,
         [](const P& p, AcDbDwgFiler* f) { p.m_postData[0].dwgOut(f); },
         [](P& p, AcDbDwgFiler* f) {
             p.readDrawingSizes();
             return p.m_postData[0].dwgIn(f);
         },
         nullptr},
        {L"post 2 data: state, length, material", AcDbFilerItem::kNone, 1,
         [](const P& p, AcDbDwgFiler* f) { p.m_postData[1].dwgOut(f); },
         [](P& p, AcDbDwgFiler* f) { return p.m_postData[1].dwgIn(f); }, nullptr},
        {L"post 1 text", AcDbFilerItem::kNone, kTrfcPairSinceAnnotation,
         [](const P& p, AcDbDwgFiler* f) { p.m_postTexts[0].dwgOut(f); },
         [](P& p, AcDbDwgFiler* f) { return p.m_postTexts[0].dwgIn(f); }, nullptr},
        {L"post 2 text", AcDbFilerItem::kNone, kTrfcPairSinceAnnotation,
         [](const P& p, AcDbDwgFiler* f) { p.m_postTexts[1].dwgOut(f); },
         [](P& p, AcDbDwgFiler* f) { return p.m_postTexts[1].dwgIn(f); }, nullptr},
        uint16Field<&P::m_pairType>(L"pair type", 1),
        // Records before the post blocks had their own hold the host part of a block reference
        // for each post that has one, and the blocks are rebuilt from the states.
        {L"post blocks", AcDbFilerItem::kNone, 1,
         [](const P& p, AcDbDwgFiler* f) {
             p.m_postBlocks[0]->dwgOutFields(f);
             p.m_postBlocks[1]->dwgOutFields(f);
         },
         [](P& p, AcDbDwgFiler* f) {
             // m_versionRead is set by dwgInFields() before the fields are read, which is what
             // makes this choice possible. Newer records hold the fields of both blocks, whatever
             // the states are.
             if (p.m_versionRead >= kTrfcPairSinceOwnBlocks) {
                 const Acad::ErrorStatus es = p.m_postBlocks[0]->dwgInFields(f);
                 if (es != Acad::eOk) return es;
                 return p.m_postBlocks[1]->dwgInFields(f);
             }
             for (const TrfcPostData& data : p.m_postData) {
                 // With post 1 at kTrfcPostNone and post 2 existing, an old record holds one
                 // reference, so one is read. Reading two would take the chains' items for a
                 // block.
                 if (data.state == kTrfcPostNone) continue;
                 // Read just to move the filer past the old reference; its content is discarded.
                 AcDbBlockReference dropped;
                 dropped.dwgInFields(f);
                 if (f->filerStatus() != Acad::eOk) return f->filerStatus();
             }
             // This has to wait until the loop is done, because it turns kTrfcPostNone into
             // kTrfcPostExisting and the loop needs the states as filed.
             p.rebuildPostBlocks();
             return Acad::eOk;
         },
         nullptr},
        {L"chains: count, then each chain's record", AcDbFilerItem::kInt16, 1,
         [](const P& p, AcDbDwgFiler* f) { trfcWriteChains(p.m_chains, f); },
         [](P& p, AcDbDwgFiler* f) {
             // The chains are about to be replaced, so a hot grip set before the read is dropped
             // first.
             p.m_hotGrip = nullptr;
             return trfcReadChains(p.m_chains, f);
         },
         nullptr},
        trfcMember<&P::m_externalId>(L"external id", kTrfcPairSinceExternalId),
    };
    static const TrfcRecordPart<P> part = trfcRecordPart(L"TrfcPostPair", fields);
    return part;
}

// The part of the pair that differs from scale to scale. What is missing here, such as the track
// vector and the chains, is shared by the scales. copyFiler() copies every entry as a 3D point
// without checking its type, so a field of another type needs a change there as well.
const TrfcRecordPart<TrfcPostPair>& TrfcPostPair::scaleRecordPart() {
    using P = TrfcPostPair;
    static const TrfcRecordField<P> fields[] = {
        trfcMember<&P::m_ptA>(L"point A", kTrfcPairSinceAnnotation),
        trfcMember<&P::m_ptB>(L"point B", kTrfcPairSinceAnnotation),
        trfcMember<&P::m_ptC>(L"point C", kTrfcPairSinceAnnotation),
        trfcMember<&P::m_ptD>(L"point D", kTrfcPairSinceAnnotation),
    };
    static const TrfcRecordPart<P> part = trfcRecordPart(L"TrfcPostPair scale", fields);
    return part;
}

Acad::ErrorStatus TrfcPostPair::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    TrfcScalable::dwgOutFields(filer);
    return trfcWritePart(recordPart(), *this, filer);
}

Acad::ErrorStatus TrfcPostPair::dwgInFields(AcDbDwgFiler* filer) {
    assertWriteEnabled();
    // A read from a drawing file leaves the pair unmodified; a read through another kind of filer,
    // such as undo or cloning, marks it as modified.
    m_modified = filer->filerType() != AcDb::kFileFiler;
    // An embedded part that fails ends the read: what follows it cannot be found.
    Acad::ErrorStatus es = TrfcScalable::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    es = trfcReadVersion(filer, &m_versionRead);
    // Version 0 ends the read with eOk and leaves the pair's own members as they were.
    if (es != Acad::eOk || m_versionRead == 0) return es;
    es = trfcReadFields(recordPart(), *this, filer, m_versionRead);
    // Such records have no points C and D. The reset comes after the fields so that it works from
    // the points just read.
    if (es == Acad::eOk && m_versionRead < kTrfcPairSinceAnnotation) {
        resetAnnotationPoint(0);
        resetAnnotationPoint(1);
    }
    return es;
}

// Makes both blocks anew from the filed states, for records that hold no blocks of their own. The
// points, the track vector and the states must have been read by then.
void TrfcPostPair::rebuildPostBlocks() {
    const std::wstring base = getSetting(APP_POSTS_BASE_PATH).GetString();
    for (int post = 0; post < 2; ++post) {
        int state = m_postData[post].state;
        // No post: the default post, and the pair lacks it (the second such post wins).
        if (state == kTrfcPostNone) {
            // Counted from 1: a missing second post gives 2. Records this old have no missing post
            // field, so the value set here is not overwritten later in the read.
            m_missingPost = post + 1;
            state = kTrfcPostExisting;
        }
        // The call may change the state, turning kTrfcPostAlien into kTrfcPostExisting, so the
        // state is stored back after it.
        const std::wstring file = trfcOldPostFile(state);
        m_postData[post].state = state;
        const S_BLOCK_DESCRIPTOR descriptor = loadBlockDefinition(base.c_str(), file.c_str());
        // The assignment destroys the previous block, so a pointer to it taken earlier is no
        // longer valid.
        m_postBlocks[post] =
            std::make_unique<TrfcBlock>(descriptor, postPoint(post), trackRotation(), m_baseSize);
    }
}

Acad::ErrorStatus TrfcPostPair::dwgOutScale(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    return trfcWritePart(scaleRecordPart(), *this, filer);
}

// Replaces points A to D with those of the snapshot and leaves the other members alone.
Acad::ErrorStatus TrfcPostPair::dwgInScale(AcDbDwgFiler* filer) {
    assertWriteEnabled();
    return trfcReadPart(scaleRecordPart(), *this, filer);
}

// Copies one snapshot between filers without touching the pair's members. The version goes over as
// it was read, so an old snapshot keeps its old layout instead of being upgraded.
Acad::ErrorStatus TrfcPostPair::copyFiler(AcDbDwgFiler* from, AcDbDwgFiler* to) const {
    Adesk::UInt32 version = 0;
    const Acad::ErrorStatus es = trfcReadVersion(from, &version);
    to->writeUInt32(version);
    if (es != Acad::eOk) return es;
    for (const TrfcRecordField<TrfcPostPair>& field : scaleRecordPart()) {
        // For a version below kTrfcPairSinceAnnotation this skips all four points, and the copy
        // consists of the version word.
        if (field.since > version) continue;
        AcGePoint3d p;
        from->readPoint3d(&p);
        to->writePoint3d(p);
    }
    // A source that ran short is the copy's failure too.
    if (from->filerStatus() != Acad::eOk) return from->filerStatus();
    return to->filerStatus();
}

void TrfcPostPair::createNewScale(int oldScale, int newScale) {
    assertWriteEnabled();
    // Without two scales above 0 there is no factor: the layout is kept as it is.
    if (oldScale <= 0 || newScale <= 0) return;
    const double k = static_cast<double>(newScale) / static_cast<double>(oldScale);
    // Points A and B stay, and the annotation points keep their direction but change their
    // distance. From scale 500 to 1000 k is 2, so with A at (0,0) a point C at (3,1) moves to
    // (6,2).
    m_ptD = m_ptB + (m_ptD - m_ptB) * k;
    m_ptC = m_ptA + (m_ptC - m_ptA) * k;
}
