// The sections and records of a DXF file as ranges of its pairs, with the order of sections,
// tables, blocks and entity sequences checked before anything is built from them.
#pragma once
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "DxfTokenizer.h"

namespace dxf {

// One object of the file: the pairs from its "0 TYPE" up to the next group 0.
struct Record {
    size_t begin = 0;  // index of the "0 TYPE" pair
    size_t end = 0;    // one past its last pair
    std::string_view type;
};

// Records one after the other, kept by the document.
class RecordSpan {
public:
    RecordSpan() = default;
    RecordSpan(const Record* first, size_t count) : m_first(first), m_count(count) {}
    const Record* begin() const { return m_first; }
    const Record* end() const { return m_first + m_count; }
    size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    const Record& at(size_t i) const {
        if (i >= m_count) throw std::out_of_range("RecordSpan::at");
        return m_first[i];
    }

private:
    const Record* m_first = nullptr;
    size_t m_count = 0;
};

// An entity with what follows it in sequence: the attributes of an INSERT, the vertices of a
// POLYLINE, and the SEQEND that ends them.
struct EntityRecord {
    Record main;
    RecordSpan followers;
    Record seqEnd;  // begin == end when there is none
};

struct TableRecords {
    std::string_view name;
    Record head;
    std::vector<Record> entries;
};

struct BlockRecords {
    Record begin;
    std::vector<EntityRecord> entities;
    Record end;
};

struct HeaderVariable {
    std::string_view name;  // with its "$"
    size_t begin = 0;       // first value pair
    size_t end = 0;
};

class Document {
public:
    // The buffers of the last document that was dropped are taken again: a drawing's pairs
    // take tens of megabytes, and memory the process gets back from the system costs a page
    // fault for every 4 KB on first use, and more when it is given back.
    Document();
    ~Document();
    // Records point into the document's own vectors.
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Reads and checks a whole file; the document keeps its bytes.
    Acad::ErrorStatus readFile(const std::wstring& path, Error& err);
    // Checks text already in memory (copied).
    Acad::ErrorStatus parse(std::string text, Error& err);

    const std::vector<Pair>& pairs() const { return m_pairs; }
    const Pair& pair(size_t i) const { return m_pairs[i]; }
    // How many records (group 0 pairs) the file has.
    size_t recordCount() const { return m_recordCount; }

    std::vector<HeaderVariable> header;
    std::vector<Record> classes;
    std::vector<TableRecords> tables;
    std::vector<BlockRecords> blocks;
    std::vector<EntityRecord> entities;
    std::vector<Record> objects;

private:
    Acad::ErrorStatus tokenizeAndCheck(Error& err);
    Acad::ErrorStatus structure(Error& err);
    std::string m_bytes;
    std::vector<Pair> m_pairs;
    // The followers of every entity, reserved for as many records as the file has: spans
    // into it stay valid.
    std::vector<Record> m_followers;
    size_t m_recordCount = 0;
};

}  // namespace dxf
