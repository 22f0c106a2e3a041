// The typed filed items of custom objects in DXF: each item type has a group code of its own,
// so a record reads back into exactly the items that were written, types included.
#pragma once
#include <vector>

#include "AcDbDwgFiler.h"
#include "DxfDocument.h"
#include "DxfWriter.h"

namespace dxf {

// Writes the items; ids become the handles of their objects (0 for a null id or an object of
// another database).
void writeItems(Writer& w, const std::vector<AcDbFilerItem>& items, const AcDbDatabase* db);

// A file filer that writes each item as writeItems would write it, straight into the text:
// what a save files of a custom object, without a list in between. Reads fail as reads at the
// end of an in-memory filer do; positions count the items written.
class ItemWriter : public AcDbDwgFiler {
public:
    ItemWriter(Writer& w, const AcDbDatabase* db) : m_w(w), m_db(db) {}

    [[nodiscard]] Acad::ErrorStatus filerStatus() const override { return m_status; }
    AcDb::FilerType filerType() const override { return AcDb::kFileFiler; }
    void setFilerStatus(Acad::ErrorStatus status) override;
    void resetFilerStatus() override { m_status = Acad::eOk; }
    AcDbDatabase* database() const override { return const_cast<AcDbDatabase*>(m_db); }

    ACDB_FILER_ITEM_OVERRIDES

    // Written items cannot be gone back to: only the position after the last one is taken.
    Acad::ErrorStatus seek(Adesk::Int64 offset, int method) override;
    Adesk::Int64 tell() const override { return m_count; }

private:
    // Whether an item may go on (no failure before it); counts it.
    bool next();
    Acad::ErrorStatus atEnd();
    Acad::ErrorStatus id(int code, const AcDbObjectId& id);
    Acad::ErrorStatus integer(int code, Adesk::Int64 value);
    Acad::ErrorStatus reals(int code, int n, double x, double y = 0, double z = 0);
    Acad::ErrorStatus bytes(int countCode, int bytesCode, const void* data, size_t length);

    Writer& m_w;
    const AcDbDatabase* m_db;
    Acad::ErrorStatus m_status = Acad::eOk;
    Adesk::Int64 m_count = 0;
};

// Reads items from pairs [begin, end) of a record; ids are left null with the handle in
// `integer`, for the caller to resolve once every object of the file exists. Stops with
// eInvalidDxfCode at a pair that starts no item or an item that is cut short.
Acad::ErrorStatus parseItems(const Document& doc, size_t begin, size_t end,
                             std::vector<AcDbFilerItem>& items, Error& err);
// The same checks without the items (no texts decoded, no bytes kept); *count (optional)
// receives the number of items.
Acad::ErrorStatus checkItems(const Document& doc, size_t begin, size_t end, Error& err,
                             size_t* count = nullptr);

// Whether a pair of a record's items holds an id: the first pair of an id item.
inline bool isIdItemCode(int code) {
    return code == 330 || code == 340 || code == 350 || code == 360;
}

// A file filer over the pairs of items that checkItems passed, read in place: the same items,
// types and failures as the in-memory filer built from parseItems would give, without the
// list in between. Ids are the database's ids of their handles, which the caller has made.
class ItemReader : public AcDbDwgFiler {
public:
    ItemReader(const Document& doc, size_t begin, size_t end, size_t count, AcDbDatabase* db);

    [[nodiscard]] Acad::ErrorStatus filerStatus() const override { return m_status; }
    AcDb::FilerType filerType() const override { return AcDb::kFileFiler; }
    void setFilerStatus(Acad::ErrorStatus status) override;
    void resetFilerStatus() override { m_status = Acad::eOk; }
    AcDbDatabase* database() const override { return m_db; }
    Adesk::Int64 itemsLeft() const override { return static_cast<Adesk::Int64>(m_count - m_item); }

    ACDB_FILER_ITEM_OVERRIDES

    // Positions count items, as the in-memory filer's do.
    Acad::ErrorStatus seek(Adesk::Int64 offset, int method) override;
    Adesk::Int64 tell() const override { return static_cast<Adesk::Int64>(m_item); }

private:
    // The first pair of the item at the cursor when it has the type (the cursor then moves
    // past the item); null otherwise, with the status set as the in-memory filer sets it.
    const Pair* take(AcDbFilerItem::Type type);
    void skip();
    Acad::ErrorStatus readId(AcDbFilerItem::Type type, AcDbObjectId* id);
    Acad::ErrorStatus refuseWrite();
    // The bytes of the binary item whose length pair is at `at`.
    void bytesOf(size_t at, std::vector<unsigned char>& out) const;

    const Document& m_doc;
    size_t m_begin, m_end, m_count;
    size_t m_pair, m_item = 0;  // the cursor: its first pair and its item number
    Acad::ErrorStatus m_status = Acad::eOk;
    AcDbDatabase* m_db;
};

}  // namespace dxf
