// The XML export: the element writers and the run with its phases.
#include "XmlExport.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "AppUtils.h"
#include "AttributeList.h"
#include "CTaskProgressDialog.h"
#include "DocSettings.h"
#include "DrawingUtils.h"
#include "ExportScope.h"
#include "PostOverlap.h"
#include "SettingsKeys.h"
#include "SettingsStore.h"
#include "TrfcBlockEnt.h"
#include "TrfcLamp.h"
#include "TrfcPost.h"
#include "TrfcPostPair.h"
#include "TrfcTable.h"

namespace {
// Writes the signage objects of model space as XML: markings first, then single posts, then post
// pairs. The export function builds the whole document in a memory stream and copies it to the
// file only after the last phase, so a cancelled run saves nothing, though the old file is gone by
// then. A run object makes the passes and puts its elements out through a thin writer that adds
// line feeds. Between markings and posts it collects the posts and their overlaps, which the post
// elements refer to. Most ids come from running counters that live as long as the run.
const wchar_t* const kDeleteFailed =
    L"A c\u00e9lf\u00e1jl nem \u00edrhat\u00f3, \nmert m\u00e1sik szem\u00e9ly vagy program "
    L"haszn\u00e1lja.";
const double kPi = 3.141592653589793;

// Set when an export starts, before it can fail or be cancelled, so a path here does not mean that
// the file exists.
std::wstring g_outputPath;
// Emptied at the start of each export, so that no list cached by an earlier run is used.
AttributeListCache g_attributeLists;

// The last id given out per kind, over the whole run and not per object. With 2 texts and 3 listed
// attributes the first marking uses the ids 1 to 5, and the next one starts at 6.
struct Counters {
    unsigned markings = 0, posts = 0, annotations = 0, members = 0, memberTexts = 0,
             markingTexts = 0, postParameters = 0;
};

std::wstring real(double value) {
    wchar_t text[64];
    swprintf(text, 64, L"%.6f", value);
    return text;
}
// The drawing holds radians, the file gets degrees: half of pi becomes 90.000000.
std::wstring angle(double radians) { return real(radians * 180.0 / kPi); }
std::wstring whole(long long value) { return std::to_wstring(value); }
std::wstring externalIdText(Adesk::UInt32 id) { return id ? std::to_wstring(id) : L""; }
// Uppercase hexadecimal, without prefix or leading zeros: 675 becomes 2A3.
std::wstring handleText(const AcDbObject* object) {
    wchar_t text[32];
    swprintf(text, 32, L"%X", static_cast<unsigned>(object->objectId().handle().low()));
    return text;
}
std::wstring layerText(const AcDbEntity* entity) {
    // layer() hands over a string that the caller must free, so the text is copied first.
    ACHAR* name = entity->layer();
    std::wstring text = name ? name : L"";
    if (name) acutDelString(name);
    return text;
}

// The typeface of a text style; "Tahoma" without a style.
std::wstring styleFont(AcDbObjectId styleId) {
    if (styleId.isNull()) return L"Tahoma";
    AcDbTextStyleTableRecord* style = nullptr;
    // A style that cannot be opened counts as none. One that opens but names no typeface gives an
    // empty text instead.
    if (acdbOpenObject(style, styleId, AcDb::kForRead) != Acad::eOk) return L"Tahoma";
    std::wstring font;
    ACHAR* typeface = nullptr;
    bool bold = false, italic = false;
    int charset = 0, pitch = 0;
    if (style->font(typeface, bold, italic, charset, pitch) == Acad::eOk && typeface)
        font = typeface;
    // Outside the condition above, so that the string is freed also when font() set it and then
    // failed.
    if (typeface) acutDelString(typeface);
    style->close();
    return font;
}

// Keeps a pointer to the XML writer without owning it; dbXMLExport releases that. start and end
// must pair up, since end closes the innermost open element.
class Writer {
public:
    explicit Writer(CXmlWriter* xml) : m_xml(xml) {}
    void lineFeed() { m_xml->WriteWhitespace(L"\n"); }
    void field(const wchar_t* name, const std::wstring& text) {
        m_xml->WriteElementString(nullptr, name, nullptr, text.c_str());
        lineFeed();
    }
    void point(const wchar_t* x, const wchar_t* y, const AcGePoint3d& p) {
        field(x, real(p.x));
        field(y, real(p.y));
    }
    void start(const wchar_t* name,
               std::initializer_list<std::pair<const wchar_t*, std::wstring>> attributes) {
        m_xml->WriteStartElement(nullptr, name, nullptr);
        // Attributes must come directly after the start of the element, for the line feed below is
        // content and ends the start tag.
        for (const auto& [attribute, value] : attributes)
            m_xml->WriteAttributeString(nullptr, attribute, nullptr, value.c_str());
        lineFeed();
    }
    void end() {
        m_xml->WriteFullEndElement();
        lineFeed();
    }
    CXmlWriter* xml() const { return m_xml; }

private:
    CXmlWriter* m_xml;
};

// Writes one element per name in the common list and then in the list of the block's library
// folder; a name in both is written twice. The counter comes in by value, so the caller has to
// store the returned last id, or the ids would repeat.
unsigned writeXmlAttributeElements(const TrfcBlock* block, const CString& base, unsigned counter,
                                   Writer& w) {
    const std::wstring folder = libraryFolder(block->descriptor().libraryPath);
    const CString lists[] = {base + L"\\attributes.xml",
                             base + L"\\" + folder.c_str() + L"\\attributes.xml"};
    for (const CString& path : lists) {
        for (const auto& [name, fallback] : g_attributeLists.readAttributeList(path)) {
            w.start(L"Attribute", {{L"id", whole(++counter)}});
            w.field(L"NEV", name.GetString());
            // The block's own value wins, even an empty one; the list's value serves only when the
            // block has no entry of that name.
            const auto own = block->userParams().find(name);
            w.field(L"ERTEK",
                    (own != block->userParams().end() ? own->second : fallback).GetString());
            w.end();
        }
    }
    return counter;
}

// Here the counter is a reference and moves on by itself, unlike in writeXmlAttributeElements.
void writeXmlTextElement(const AcDbAttribute* attribute, unsigned& counter, Writer& w) {
    w.start(L"Text", {{L"id", whole(++counter)}});
    ACHAR* tag = attribute->tag();
    ACHAR* text = attribute->textString();
    w.field(L"NEV", tag ? tag : L"");
    w.field(L"ERTEK", text ? text : L"");
    if (tag) acutDelString(tag);
    if (text) acutDelString(text);
    w.point(L"PX", L"PY", attribute->position());
    w.field(L"IGAZITAS", alignmentName(static_cast<int>(attribute->horizontalMode())));
    w.field(L"MERET", real(attribute->height()));
    w.field(L"ELFORG", angle(attribute->rotation()));
    w.field(L"FONT", styleFont(attribute->textStyle()));
    w.end();
}

void writeLibraryType(const TrfcBlock* block, Writer& w) {
    // A null block gives an empty path, so both elements are still written. The reference keeps
    // the temporary alive to the end of the function.
    const CString& path = block ? block->descriptor().libraryPath : CString();
    w.field(L"KONYVTAR_TIP1", libraryFolder(path));
    w.field(L"KONYVTAR_TIP2", libraryFileName(path));
}

// Makes one pass per phase, with the counters and the collected posts shared between them. The
// writer, the selection and the progress belong to the caller and must outlive the run; a null
// selection stands for the whole drawing.
class XmlRun {
public:
    XmlRun(Writer& w, const ExportSelection* selection, CTaskProgressDialog& progress)
        : m_w(w), m_selection(selection), m_progress(progress) {}

    // False when the user cancelled.
    bool run(double tolerance) {
        int posts = 0, pairs = 0, markings = 0;
        m_progress.SetCurrentTask(0);
        // The totals size the progress ranges and let phases without objects be skipped. This pass
        // does not poll for cancelling.
        forEachModelSpaceEntity(m_selection, [&](AcDbEntity* e) {
            if (TrfcPost::cast(e)) ++posts;
            if (TrfcPostPair::cast(e)) ++pairs;
            if (TrfcBlockEnt::cast(e)) ++markings;
            return true;
        });
        m_progress.SetCurrentTask(1);
        if (markings > 0) {
            startRange(markings);
            if (!forEachModelSpaceEntity(m_selection, [this](AcDbEntity* e) {
                    const TrfcBlockEnt* marking = TrfcBlockEnt::cast(e);
                    if (!marking) return true;
                    if (!stepAndPoll()) return false;
                    writeXmlBlockElement(marking);
                    return true;
                }))
                return false;
        }
        m_progress.SetCurrentTask(2);
        // Has to come before the post phases: it fills the lists that they walk and the results
        // that writeXmlPostElement searches.
        if (!m_collected.collect(m_selection, posts > 0, pairs > 0, tolerance, m_progress))
            return false;
        m_progress.SetCurrentTask(3);
        if (posts > 0) {
            startRange(posts);
            // The binding goes by member order: object number, then id.
            for (const auto& [number, id] : m_collected.posts) {
                if (!stepAndPoll()) return false;
                TrfcPost* post = nullptr;
                if (acdbOpenObject(post, id, AcDb::kForRead) != Acad::eOk) continue;
                writePost(number, post);
                post->close();
            }
        }
        m_progress.SetCurrentTask(4);
        if (pairs > 0) {
            startRange(pairs);
            for (const auto& [number, id] : m_collected.pairs) {
                if (!stepAndPoll()) return false;
                TrfcPostPair* pair = nullptr;
                if (acdbOpenObject(pair, id, AcDb::kForRead) != Acad::eOk) continue;
                writePair(number, pair);
                pair->close();
            }
        }
        return true;
    }

private:
    bool stepAndPoll() {
        m_progress.StepIt();
        return !m_progress.CheckCancelButton();
    }
    void startRange(int count) {
        m_progress.SetRange(0, count);
        m_progress.SetPos(0);
    }

    void writeXmlBlockElement(const TrfcBlockEnt* marking) {
        m_w.start(L"TrfcBlock",
                  {{L"id", whole(++m_counters.markings)}, {L"handle", handleText(marking)}});
        writeLibraryType(marking, m_w);
        m_w.point(L"PX", L"PY", marking->blockReference().position());
        m_w.field(L"SZELESSEG", real(marking->width()));
        m_w.field(L"MAGASSAG", real(marking->height()));
        m_w.field(L"ELFORG", angle(marking->rotation()));
        m_w.field(L"MODOSITVA", yesNoText(marking->modifiedFlag()));
        m_w.field(L"KULSO_ID", externalIdText(marking->externalId()));
        m_w.field(L"KIHELY_TIP", planningStateText(marking->type(), false));
        m_w.field(L"RETEG", layerText(marking));
        for (int i = 0; i < marking->attributeCount(); ++i)
            if (const AcDbAttribute* a = marking->attributeAt(i))
                writeXmlTextElement(a, m_counters.markingTexts, m_w);
        // The listed attributes follow the marking's own texts and go on with the same counter, so
        // the ids stay distinct within both.
        m_counters.markingTexts = writeXmlAttributeElements(
            marking, getSetting(APP_BLOCK_BASE_PATH), m_counters.markingTexts, m_w);
        m_w.end();
    }

    // Leaves the Post element open, because the caller writes the annotation inside it; the caller
    // must then call end. The id runs over the posts of the whole run, while oszlop_szam is the
    // post's number within its object, 1 or 2.
    void writeXmlPostElement(Adesk::UInt32 objectNumber, unsigned postNumber, const AcGePoint3d& at,
                             const TrfcBlock* block, const TrfcPostData& data, double rotation) {
        m_w.start(L"Post",
                  {{L"id", whole(++m_counters.posts)}, {L"oszlop_szam", whole(postNumber)}});
        writeLibraryType(block, m_w);
        // Both stay 0 when no other post stands for this one.
        unsigned winner = 0, winnerPost = 0;
        for (const auto& result : m_collected.results)
            if (result->objectNumber == objectNumber && result->postIndex == postNumber) {
                winner = result->winnerObjectNumber;
                winnerPost = result->winnerPostIndex;
            }
        m_w.field(L"OSZLOPEGYEZES", whole(winner));
        m_w.field(L"OSZLOPE_SZAM", whole(winnerPost));
        m_w.point(L"PX", L"PY", at);
        AcDbExtents extents;
        // The size is that of the box parallel to the axes around the drawn block, so it depends
        // on the rotation: corners (2, 1) and (5, 3) give 3 by 2. Without a block or extents both
        // are 0.
        const bool sized =
            block && block->blockReference().geomExtentsBestFit(extents) == Acad::eOk;
        m_w.field(L"SZELESSEG", real(sized ? extents.maxPoint().x - extents.minPoint().x : 0.0));
        m_w.field(L"MAGASSAG", real(sized ? extents.maxPoint().y - extents.minPoint().y : 0.0));
        m_w.field(L"ELFORG", angle(rotation));
        m_w.field(L"KIHELY_TIP", planningStateText(data.state, false));
        m_w.field(L"ANYAG", data.material.GetString());
        m_w.field(L"HOSSZ", real(data.length));
        if (block)
            m_counters.postParameters = writeXmlAttributeElements(
                block, getSetting(APP_POSTS_BASE_PATH), m_counters.postParameters, m_w);
    }

    // The offset is a point, not a distance: the callers pass the annotation point with the text
    // offset already added.
    void writeXmlAnnotationElement(const AcGePoint3d& anchor, const AcGePoint3d& at,
                                   const AcGePoint3d& offset, const AcGePoint3d& textAt,
                                   const CString& text, double rotation) {
        m_w.start(L"Annotation", {{L"id", whole(++m_counters.annotations)}});
        m_w.point(L"AX", L"AY", anchor);
        m_w.point(L"BX", L"BY", at);
        m_w.point(L"CX", L"CY", offset);
        m_w.point(L"FX", L"FY", textAt);
        m_w.field(L"ERTEK", text.GetString());
        m_w.field(L"MERET", real(toDrawingUnits(getDocReal(DOC_ANNO_HEIGHT), L"mm")));
        AcDbObjectId style;
        const CString styleName = getDocString(DOC_ANNO_TYPE);
        // A failed lookup is set back to a null id, for which styleFont gives Tahoma.
        if (getTextStyleId(styleName.GetString(), style) != Acad::eOk) style = AcDbObjectId();
        m_w.field(L"FONT", styleFont(style));
        m_w.field(L"ELFORG", angle(rotation));
        m_w.end();
    }

    void writeXmlTableElement(unsigned group, unsigned order, const TrfcBlock* member,
                              double offset) {
        const TrfcTable* table = TrfcTable::cast(member);
        m_w.start(table ? L"Table" : L"Lamp", {{L"id", whole(++m_counters.members)}});
        m_w.field(L"CSOPORT", whole(group));
        m_w.field(L"SORSZAM", whole(order));
        // Counted from 1 in the file: index 0 becomes 1, and a negative index, or a member that is
        // not a table, leaves the element empty.
        m_w.field(L"KIEG_SORSZAM", table && table->complementaryIndex() >= 0
                                       ? whole(table->complementaryIndex() + 1)
                                       : L"");
        writeLibraryType(member, m_w);
        const TrfcTypedBlock* typed = TrfcTypedBlock::cast(member);
        m_w.field(L"KIHELY_TIP", planningStateText(typed ? typed->type() : 0, true));
        m_w.point(L"PX", L"PY", member->blockReference().position());
        m_w.field(L"SZELESSEG", real(member->width()));
        m_w.field(L"MAGASSAG", real(member->height()));
        m_w.field(L"ELFORG", angle(member->rotation()));
        m_w.field(L"ELTOLAS", real(offset));
        m_w.field(L"LEPTEK", real(member->uniqueScaleFactor()));
        for (int i = 0; i < member->attributeCount(); ++i)
            if (const AcDbAttribute* a = member->attributeAt(i))
                writeXmlTextElement(a, m_counters.memberTexts, m_w);
        // Both lists are applied to tables and lamps alike, so a member gets the attributes of
        // either base path; passing the counter on keeps the ids distinct.
        m_counters.memberTexts = writeXmlAttributeElements(member, getSetting(APP_TABLES_BASE_PATH),
                                                           m_counters.memberTexts, m_w);
        m_counters.memberTexts = writeXmlAttributeElements(member, getSetting(APP_LAMPS_BASE_PATH),
                                                           m_counters.memberTexts, m_w);
        m_w.end();
    }

    void writePost(Adesk::UInt32 number, const TrfcPost* post) {
        m_w.start(L"TrfcPost", {{L"id", whole(number)}, {L"handle", handleText(post)}});
        m_w.field(L"OBJ_TIP", L"oszlop");
        m_w.point(L"AX", L"AY", post->ptA());
        m_w.point(L"BX", L"BY", post->ptB());
        m_w.point(L"CX", L"CY", post->ptC());
        m_w.point(L"DX", L"DY", post->ptD());
        m_w.field(L"UTIRANY", angle(post->rotation()));
        m_w.field(L"FORG_KOVET", yesNoText(post->followRotation()));
        m_w.field(L"MODOSITVA", yesNoText(post->modifiedFlag()));
        m_w.field(L"KULSO_ID", externalIdText(post->externalId()));
        m_w.field(L"RETEG", layerText(post));
        writeXmlPostElement(number, 1, post->ptA(), post->postBlock(), post->postData(),
                            post->rotation());
        writeXmlAnnotationElement(
            post->annotationAnchorPoint(), post->ptE(), post->ptE() + post->annotationTextOffset(),
            post->annotationTextPoint(), post->annotationText(), post->rotation());
        // Closes the Post that writeXmlPostElement left open. Tables and lamps follow beside it
        // inside TrfcPost.
        m_w.end();
        const TrfcBlockChain& tables = post->tableChain();
        // Tables form group 1. The order is the slot plus 1, so an empty slot leaves a gap: with
        // slots 0 and 2 filled the numbers are 1 and 3.
        for (int i = 0; i < tables.size(); ++i)
            if (const TrfcBlock* member = tables.getAt(i))
                writeXmlTableElement(1, i + 1, member, 0);
        // Lamp groups count from 1 too; a lamp of the first chain shares group 1 with the tables
        // and is told apart by its element name.
        for (int k = 0; k < post->lampChainCount(); ++k) {
            const TrfcBlockChain* chain = post->lampChainAt(k);
            if (!chain) continue;
            for (int j = 0; j < chain->size(); ++j)
                if (const TrfcBlock* member = chain->getAt(j))
                    writeXmlTableElement(k + 1, j + 1, member, 0);
        }
        m_w.end();
    }

    void writePair(Adesk::UInt32 number, const TrfcPostPair* pair) {
        m_w.start(L"TrfcPostPair", {{L"id", whole(number)}, {L"handle", handleText(pair)}});
        m_w.field(L"OBJ_TIP", pairKindText(pair->pairType()));
        m_w.point(L"AX", L"AY", pair->ptA());
        m_w.point(L"BX", L"BY", pair->ptB());
        m_w.field(L"UTIRANY", angle(pair->trackRotation()));
        m_w.field(L"FORG_KOVET", yesNoText(pair->followRotation()));
        m_w.field(L"MODOSITVA", yesNoText(pair->modifiedFlag()));
        m_w.field(L"KULSO_ID", externalIdText(pair->externalId()));
        m_w.field(L"RETEG", layerText(pair));
        for (int post = 0; post < 2; ++post) {
            // missingPost counts from 1. The post that remains keeps its own number, so with post
            // 1 missing the file has only oszlop_szam 2.
            if (pair->missingPost() == post + 1) continue;
            writeXmlPostElement(number, post + 1, pair->postPoint(post), pair->postBlock(post),
                                pair->postData(post), pair->trackRotation());
            const AcGePoint3d at = pair->annotationPoint(post);
            writeXmlAnnotationElement(
                pair->annotationAnchorPoint(post), at, at + pair->annotationTextOffset(post),
                pair->annotationTextPoint(post), pair->annotationText(post), pair->trackRotation());
            m_w.end();
        }
        for (int k = 0; k < pair->chainCount(); ++k) {
            const TrfcBlockChain* chain = pair->chainAt(k);
            if (!chain) continue;
            // The straight distance from point A, without sign: a chain 3 along x and 4 along y
            // from it gives 5. All members of the chain share it.
            const double offset = (chain->position() - pair->ptA()).length();
            for (int j = 0; j < chain->size(); ++j)
                if (const TrfcBlock* member = chain->getAt(j))
                    writeXmlTableElement(k + 1, j + 1, member, offset);
        }
        m_w.end();
    }

    Writer& m_w;
    const ExportSelection* m_selection;
    CTaskProgressDialog& m_progress;
    Counters m_counters;
    ExportPosts m_collected;
};

// The bytes of a memory stream written to the file, every write checked; a partial file is
// deleted.
bool saveStream(IStream* stream, const std::wstring& path) {
    HGLOBAL memory = nullptr;
    if (FAILED(GetHGlobalFromStream(stream, &memory))) return false;
    // The memory block can be larger than what was written, so the size is taken from the stream.
    STATSTG stat = {};
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME))) return false;
    const size_t size = static_cast<size_t>(stat.cbSize.QuadPart);
    // A first run on a fresh profile finds no settings folder yet.
    CreateDirectoryW(getLocalAppDataFolder().c_str(), nullptr);
    FILE* file = _wfopen(path.c_str(), L"wb");
    if (!file) return false;
    const void* bytes = GlobalLock(memory);
    bool ok = bytes && writeExportBytes(bytes, size, file) == size;
    GlobalUnlock(memory);
    // Closing flushes the last bytes, so its failure counts as a failed write; it also has to come
    // before the deletion, which an open file would block.
    if (fclose(file) != 0) ok = false;
    if (!ok) DeleteFileW(path.c_str());
    return ok;
}
}  // namespace

std::wstring xmlExportPath() { return g_outputPath; }

bool dbXMLExport() {
    g_attributeLists.clear();
    g_outputPath = getLocalAppDataFolder() + L"morvane.xml";
    const double tolerance = getDocLength(DOC_POST_OVERLAP_ERR, L"wcs");
    // Asked before the old file goes, so that Escape leaves everything as it was.
    const ExportScopeAnswer answer = askExportScope();
    if (answer == ExportScopeAnswer::kCancelled) return false;
    // Not fileExists: it opens the file, so one that another program holds would pass as missing.
    if (GetFileAttributesW(g_outputPath.c_str()) != INVALID_FILE_ATTRIBUTES &&
        !DeleteFileW(g_outputPath.c_str())) {
        acutPrintf(L"%s", kDeleteFailed);
        return false;
    }
    ExportSelection selection;
    if (answer == ExportScopeAnswer::kSelection) selection.make();

    IStream* stream = nullptr;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream))) return false;
    CXmlWriter* xml = nullptr;
    if (FAILED(AfxCreateXmlWriter(&xml))) {
        stream->Release();
        return false;
    }
    xml->SetOutput(stream);
    xml->SetProperty(XmlWriterProperty_Indent, TRUE);
    xml->WriteStartDocument(XmlStandalone_Omit);
    // The root stays open during the whole run and is closed only when all phases are finished.
    xml->WriteStartElement(nullptr, L"Morvane", nullptr);
    xml->WriteElementString(nullptr, L"Version", nullptr, kProductVersion);
    Writer w(xml);
    w.lineFeed();

    std::unique_ptr<CTaskProgressDialog> progress = makeExportProgress(
        {L"Modellt\u00e9r analiz\u00e1l\u00e1sa", L"\"Morvane Blokk\" -ok export\u00e1l\u00e1sa",
         L"Oszlop egyez\u00e9sek keres\u00e9se", L"\"Morvane Oszlop\" -ok export\u00e1l\u00e1sa",
         L"\"Morvane Bef\u00fcggeszt\u00e9s / Konzol\" -ok export\u00e1l\u00e1sa"});
    XmlRun run(w, answer == ExportScopeAnswer::kSelection ? &selection : nullptr, *progress);
    const bool finished = run.run(tolerance);
    bool saved = false;
    if (finished) {
        progress->Finish();
        xml->WriteFullEndElement();
        xml->WriteEndDocument();
        // The writer buffers, so without the flush the stream could lack the end of the document.
        saved = SUCCEEDED(xml->Flush()) && saveStream(stream, g_outputPath);
        if (!saved) printExportWriteFailed(L"dbXMLExport", g_outputPath);
    } else {
        progress->Abort();
    }
    xml->Release();
    stream->Release();
    return saved;
}
