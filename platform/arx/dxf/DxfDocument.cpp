// Section and record structure of a DXF file.
#include "DxfDocument.h"

#include <mutex>

namespace dxf {

namespace {

// Splits the pairs of a DXF file into sections, tables, blocks and entity sequences, kept as index
// ranges rather than copies. The bytes are tokenized into pairs first, then one forward walk over
// the pairs builds the lists and stops at the first thing out of order. The large buffers pass
// from one document to the next through a single spare set under a mutex: a constructor takes them
// and a destructor offers them back emptied.
struct Buffers {
    std::string bytes;
    std::vector<Pair> pairs;
    std::vector<Record> followers;
    std::vector<EntityRecord> entities;
};
std::mutex& spareLock() {
    static std::mutex m;
    return m;
}
// Those of one document; none larger than this is kept.
Buffers& spare() {
    static Buffers b;
    return b;
}
// 256 shifted left by 20 is 268,435,456 bytes, compared with the four capacities added together.
const size_t kKeepAtMost = size_t(256) << 20;

}  // namespace

Document::Document() {
    std::lock_guard<std::mutex> lock(spareLock());
    Buffers& b = spare();
    // Swapping leaves the spare set with this document's empty buffers, so a second document alive
    // at the same time finds nothing there and grows its own.
    m_bytes.swap(b.bytes);
    m_pairs.swap(b.pairs);
    m_followers.swap(b.followers);
    entities.swap(b.entities);
}

Document::~Document() {
    // Capacity is counted, not size, because it is what would stay allocated in the spare set.
    size_t size = m_bytes.capacity() + m_pairs.capacity() * sizeof(Pair) +
                  m_followers.capacity() * sizeof(Record) +
                  entities.capacity() * sizeof(EntityRecord);
    if (size > kKeepAtMost) return;
    // clear keeps the capacity but drops the contents. The next document appends to entities and
    // m_followers as it finds them, so old records must not remain.
    m_bytes.clear();
    m_pairs.clear();
    m_followers.clear();
    entities.clear();
    std::lock_guard<std::mutex> lock(spareLock());
    Buffers& b = spare();
    // The capacity of the pairs alone decides which set is kept. When this one wins, the smaller
    // set ends up in the members and is freed with them, after the lock is released.
    if (b.pairs.capacity() >= m_pairs.capacity()) return;  // another document's, as large
    b.bytes.swap(m_bytes);
    b.pairs.swap(m_pairs);
    b.followers.swap(m_followers);
    b.entities.swap(entities);
}

Acad::ErrorStatus Document::readFile(const std::wstring& path, Error& err) {
    // Into the document's own buffer, which may be one kept from an earlier document.
    if (readFileBytes(path, m_bytes, err) != Acad::eOk) return err.status;
    return tokenizeAndCheck(err);
}

Acad::ErrorStatus Document::parse(std::string text, Error& err) {
    m_bytes = std::move(text);
    return tokenizeAndCheck(err);
}

Acad::ErrorStatus Document::tokenizeAndCheck(Error& err) {
    // The pairs must be complete before structure runs, since it reserves its vectors from a count
    // over all of them.
    if (tokenize(m_bytes, m_pairs, err) != Acad::eOk) return err.status;
    return structure(err);
}

namespace {

std::wstring w(std::string_view s) { return decodeText(s); }

// A cursor over the pairs that moves only forward. cur and take do not check for the end, so call
// them after atEnd or after an isZero that held; isZero itself is false at the end.
class Walker {
public:
    Walker(const std::vector<Pair>& pairs, Error& err) : m_p(pairs), m_err(err) {}

    bool atEnd() const { return m_i >= m_p.size(); }
    const Pair& cur() const { return m_p[m_i]; }
    bool isZero(std::string_view type) const {
        return !atEnd() && cur().code == 0 && cur().text() == type;
    }
    // The record starting at the cursor (a group 0), the cursor moved past it.
    Record take() {
        Record r;
        r.begin = m_i;
        r.type = m_p[m_i].text();
        // The starting pair is stepped over first, since its own code 0 would end the record at
        // once. A type at index 10 with the next group 0 at 15 gives begin 10 and end 15.
        ++m_i;
        while (m_i < m_p.size() && m_p[m_i].code != 0) ++m_i;
        r.end = m_i;
        return r;
    }
    Acad::ErrorStatus fail(const std::wstring& what) {
        // At the end of the pairs the last pair's line is reported, or 0 when there are no pairs.
        int line = atEnd() ? (m_p.empty() ? 0 : m_p.back().line) : cur().line;
        return m_err.set(Acad::eBadDxfSequence, line, what);
    }
    size_t& index() { return m_i; }

private:
    const std::vector<Pair>& m_p;
    Error& m_err;
    size_t m_i = 0;
};

// Tells whether a SEQEND must follow. A POLYLINE needs one in any case, an INSERT only when its
// first group 66 is 1.
bool isSequenceStart(const Record& r, const std::vector<Pair>& p) {
    if (r.type == "POLYLINE") return true;
    if (r.type != "INSERT") return false;
    for (size_t i = r.begin + 1; i < r.end; ++i)
        if (p[i].code == 66) return p[i].integer == 1;
    return false;
}

Acad::ErrorStatus readEntity(Walker& wk, const std::vector<Pair>& p, EntityRecord& e,
                             std::vector<Record>& followers) {
    // Markers and followers that cannot start an entity; a VERTEX or ATTRIB is accepted only
    // behind its own main record. ENDSEC and EOF are not listed because the callers' loops stop at
    // them.
    static const std::string_view kOutOfPlace[] = {"SECTION", "TABLE",  "ENDTAB", "BLOCK", "ENDBLK",
                                                   "SEQEND",  "ATTRIB", "VERTEX", "CLASS"};
    for (std::string_view t : kOutOfPlace)
        if (wk.isZero(t)) return wk.fail(L"\"0 " + w(t) + L"\" out of place");
    e.main = wk.take();
    if (!isSequenceStart(e.main, p)) return Acad::eOk;
    const char* follower = e.main.type == "INSERT" ? "ATTRIB" : "VERTEX";
    size_t first = followers.size();
    while (wk.isZero(follower)) followers.push_back(wk.take());
    // The span keeps a raw pointer, so the vector must not grow past what structure reserved. With
    // 5 followers already stored and 3 added, it starts at index 5 and has size 3.
    e.followers = RecordSpan(followers.data() + first, followers.size() - first);
    // Needed even when no follower was found: an INSERT with group 66 set to 1 and no ATTRIB must
    // still be closed.
    if (!wk.isZero("SEQEND"))
        return wk.fail(L"the " + w(e.main.type) + L" starting at line " +
                       std::to_wstring(p[e.main.begin].line) + L" has no SEQEND after its " +
                       w(follower) + L" records");
    e.seqEnd = wk.take();
    return Acad::eOk;
}

}  // namespace

Acad::ErrorStatus Document::structure(Error& err) {
    Walker wk(m_pairs, err);
    const std::vector<Pair>& p = m_pairs;
    size_t& records = m_recordCount;
    records = 0;
    // Each comparison adds 0 or 1. Markers such as SECTION are counted too, so the total is an
    // upper bound for the followers and the entities.
    for (const Pair& q : p) records += q.code == 0;
    m_followers.reserve(records);
    // Running out of pairs without an EOF does not loop forever: isZero is then false for SECTION
    // too, and the next test fails.
    while (!wk.isZero("EOF")) {
        if (!wk.isZero("SECTION")) return wk.fail(L"expected \"0 SECTION\" or \"0 EOF\"");
        // Only one pair is passed, not a whole record as with take, because the section's name
        // follows in the same record.
        ++wk.index();
        if (wk.atEnd() || wk.cur().code != 2) return wk.fail(L"a section without its name");
        std::string_view name = wk.cur().text();
        ++wk.index();
        // A record starts only at a group 0: another pair here would become a record of its
        // own value's type. (THUMBNAILIMAGE and the like hold bare pairs, which are skipped.)
        const bool ofRecords = name == "CLASSES" || name == "TABLES" || name == "BLOCKS" ||
                               name == "ENTITIES" || name == "OBJECTS";
        if (ofRecords && !wk.atEnd() && wk.cur().code != 0)
            return wk.fail(L"group " + std::to_wstring(wk.cur().code) +
                           L" after the name of the "
                           L"section " +
                           w(name) + L", where a record must begin");
        if (name == "HEADER") {
            while (!wk.atEnd() && wk.cur().code == 9) {
                HeaderVariable v;
                v.name = wk.cur().text();
                // A name at index 7 with values at 8 to 10 gives begin 8 and end 11. A name
                // without values gives begin equal to end.
                v.begin = ++wk.index();
                while (!wk.atEnd() && wk.cur().code != 9 && wk.cur().code != 0) ++wk.index();
                v.end = wk.index();
                header.push_back(v);
            }
        } else if (name == "CLASSES") {
            while (wk.isZero("CLASS")) classes.push_back(wk.take());
        } else if (name == "TABLES") {
            while (wk.isZero("TABLE")) {
                TableRecords t;
                t.head = wk.take();
                for (size_t i = t.head.begin + 1; i < t.head.end; ++i)
                    if (p[i].code == 2) {
                        t.name = p[i].text();
                        break;
                    }
                if (t.name.empty()) return wk.fail(L"a table without its name");
                // Stopping at ENDSEC and EOF as well lets a missing ENDTAB be reported here,
                // instead of taking the following sections as entries.
                while (!wk.atEnd() && !wk.isZero("ENDTAB") && !wk.isZero("ENDSEC") &&
                       !wk.isZero("EOF"))
                    t.entries.push_back(wk.take());
                if (!wk.isZero("ENDTAB"))
                    return wk.fail(L"the table " + w(t.name) + L" has no ENDTAB");
                wk.take();
                tables.push_back(std::move(t));
            }
        } else if (name == "BLOCKS") {
            while (wk.isZero("BLOCK")) {
                BlockRecords b;
                b.begin = wk.take();
                while (!wk.atEnd() && !wk.isZero("ENDBLK") && !wk.isZero("ENDSEC") &&
                       !wk.isZero("EOF")) {
                    // readEntity would refuse a BLOCK too, but only as out of place; testing here
                    // gives the clearer message.
                    if (wk.isZero("BLOCK")) return wk.fail(L"a block inside a block");
                    EntityRecord e;
                    if (readEntity(wk, p, e, m_followers) != Acad::eOk) return err.status;
                    b.entities.push_back(std::move(e));
                }
                if (!wk.isZero("ENDBLK"))
                    return wk.fail(L"the block starting at line " +
                                   std::to_wstring(p[b.begin.begin].line) + L" has no ENDBLK");
                b.end = wk.take();
                blocks.push_back(std::move(b));
            }
        } else if (name == "ENTITIES") {
            entities.reserve(records);
            while (!wk.atEnd() && !wk.isZero("ENDSEC") && !wk.isZero("EOF")) {
                EntityRecord e;
                if (readEntity(wk, p, e, m_followers) != Acad::eOk) return err.status;
                entities.push_back(std::move(e));
            }
        } else if (name == "OBJECTS") {
            while (!wk.atEnd() && !wk.isZero("ENDSEC") && !wk.isZero("EOF"))
                objects.push_back(wk.take());
        } else {
            // THUMBNAILIMAGE, ACDSDATA and other sections hold nothing this layer keeps.
            while (!wk.atEnd() && !wk.isZero("ENDSEC") && !wk.isZero("EOF")) wk.take();
        }
        // Also catches a section whose loop stopped early, such as a record in CLASSES that is not
        // a CLASS.
        if (!wk.isZero("ENDSEC"))
            return wk.fail(L"the section " + w(name) + L" does not end with \"0 ENDSEC\"");
        // Steps over the marker pair alone, so a stray pair after ENDSEC is refused at the top of
        // the loop.
        ++wk.index();
    }
    return Acad::eOk;
}

}  // namespace dxf
