// The filers that save and read custom objects' items in place: they must write the very text
// of the item list and answer every read (values, failures, positions) as the in-memory filer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DxfDocument.h"
#include "DxfItems.h"
#include "db.h"
#include "ge.h"

namespace {

using Type = AcDbFilerItem::Type;

// One item of each type, texts that need escapes and non-ASCII letters included.
void fillEveryType(AcDbDwgFiler* f) {
    // The order is part of the test data: the reader test seeks to items by position, counting
    // this one as 0 and the address as 25. The unsigned values exceed the signed range of their
    // width, such as 200 against 127, so a signed reading would change them.
    f->writeInt8(-5);
    f->writeUInt8(200);
    f->writeInt16(-30000);
    f->writeUInt16(65000);
    f->writeInt32(-2000000000);
    f->writeUInt32(4000000000u);
    f->writeInt64(-9000000000000LL);
    f->writeUInt64(18000000000000000000ULL);
    f->writeBool(true);
    f->writeDouble(0.1);
    f->writeString(L"\u00c1rv\u00edzt\u0171r\u0151 ^ t\u00fck\u00f6r\nsor");
    // The cast selects the pointer overload. A null string still takes a position of its own, 11,
    // right after the long text.
    f->writeString(static_cast<const ACHAR*>(nullptr));
    f->writePoint2d(AcGePoint2d(1.5, -2.25));
    // Covers a very small value, one with many digits and a negative zero, whose sign is easily
    // lost in text.
    f->writePoint3d(AcGePoint3d(1e-9, 12345.678901, -0.0));
    f->writeVector2d(AcGeVector2d(0, 1));
    f->writeVector3d(AcGeVector3d(0.6, 0.8, 0));
    f->writeScale3d(AcGeScale3d(2, 2, 1));
    f->writeHardOwnershipId(AcDbObjectId());
    f->writeSoftOwnershipId(AcDbObjectId());
    f->writeHardPointerId(AcDbObjectId());
    f->writeSoftPointerId(AcDbObjectId());
    // 300 bytes run through every byte value and start again at 0 after 255. The length field is a
    // short, so the size must stay within 32767.
    std::vector<char> big(300);
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i);
    ads_binary chunk{static_cast<short>(big.size()), big.data()};
    f->writeBChunk(chunk);
    // A null buffer is accepted when the length is zero; the writer test has one of length 4
    // refused.
    ads_binary empty{0, nullptr};
    f->writeBChunk(empty);
    const unsigned char bytes[3] = {0xAB, 0x00, 0x7F};
    f->writeBytes(bytes, sizeof bytes);
    f->writeDwgHandle(AcDbHandle(0x1F2E));
    f->writeAddress(reinterpret_cast<const void*>(0x1234));
}

// Runs the same calls through either filer and returns the text, so a difference can come only
// from the filer.
std::string itemText(const std::function<void(AcDbDwgFiler*)>& fill, bool inPlace,
                     Acad::ErrorStatus* status) {
    dxf::Writer w;
    if (inPlace) {
        // Puts its output into w while the calls are made, so nothing is left to convert
        // afterwards.
        dxf::ItemWriter f(w, nullptr);
        fill(&f);
        *status = f.filerStatus();
    } else {
        AcDbMemoryFiler f(AcDb::kFileFiler);
        fill(&f);
        *status = f.filerStatus();
        // The in-memory filer only collects items, so its list has to be turned into text once
        // fill has finished.
        dxf::writeItems(w, f.items(), nullptr);
    }
    return w.str();
}

TEST(DxfItemFiler, Writer_WritesTheTextOfTheItemList) {
    struct Case {
        const char* name;
        std::function<void(AcDbDwgFiler*)> fill;
        Acad::ErrorStatus status;
    };
    // No expected text is spelled out: the list filer's text is the reference, also for what was
    // written before a failure. The status is given, so both filers failing in the same wrong way
    // is still noticed.
    const Case cases[] = {
        {"every type", fillEveryType, Acad::eOk},
        {"nothing after a refused chunk",
         [](AcDbDwgFiler* f) {
             f->writeInt16(1);
             // Claims four bytes but has no buffer.
             f->writeBChunk(ads_binary{4, nullptr});
             f->writeInt16(2);
         },
         Acad::eInvalidInput},
        {"nothing after a refused byte run",
         [](AcDbDwgFiler* f) {
             f->writeDouble(2);
             f->writeBytes(nullptr, 2);
             f->writeString(L"x");
         },
         Acad::eInvalidInput},
        {"a read fails as at the end",
         [](AcDbDwgFiler* f) {
             f->writeInt32(7);
             Adesk::Int32 v = 0;
             // The failed read leaves its status on the filer. The write after it must not clear
             // that, as the expected final status is still the end of file.
             f->readInt32(&v);
             f->writeInt32(8);
         },
         Acad::eEndOfFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Acad::ErrorStatus listStatus = Acad::eOk, inPlaceStatus = Acad::eOk;
        const std::string list = itemText(c.fill, false, &listStatus);
        // This call also fills inPlaceStatus, so it has to run before the status checks below.
        EXPECT_EQ(itemText(c.fill, true, &inPlaceStatus), list);
        EXPECT_EQ(listStatus, c.status);
        EXPECT_EQ(inPlaceStatus, c.status);
    }
}

// A read of the type, described with its value (or "-" when the read failed).
std::string readOne(AcDbDwgFiler* f, Type t, size_t byteCount) {
    char buf[160] = "-";
    Acad::ErrorStatus es = Acad::eOk;
    switch (t) {
// Every integer goes through long long, so the largest unsigned value, 18000000000000000000,
// prints as -446744073709551616. That is harmless because both filers' results are printed the
// same way.
#define READ_INT(KIND, CTYPE, FN)                                     \
    case AcDbFilerItem::KIND: {                                       \
        CTYPE v = 0;                                                  \
        es = f->FN(&v);                                               \
        snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v)); \
        break;                                                        \
    }
        READ_INT(kInt8, Adesk::Int8, readInt8)
        READ_INT(kUInt8, Adesk::UInt8, readUInt8)
        READ_INT(kInt16, Adesk::Int16, readInt16)
        READ_INT(kUInt16, Adesk::UInt16, readUInt16)
        READ_INT(kInt32, Adesk::Int32, readInt32)
        READ_INT(kUInt32, Adesk::UInt32, readUInt32)
        READ_INT(kInt64, Adesk::Int64, readInt64)
        READ_INT(kUInt64, Adesk::UInt64, readUInt64)
#undef READ_INT
        case AcDbFilerItem::kBool: {
            bool v = false;
            es = f->readBool(&v);
            snprintf(buf, sizeof buf, "%d", v ? 1 : 0);
            break;
        }
        case AcDbFilerItem::kDouble: {
            double v = 0;
            es = f->readDouble(&v);
            // Seventeen significant digits tell any two different doubles apart, so equal text
            // means equal values. A negative zero keeps its sign as well.
            snprintf(buf, sizeof buf, "%.17g", v);
            break;
        }
        case AcDbFilerItem::kString: {
            AcString v;
            es = f->readString(v);
            std::string s;
            // Characters are printed as numbers, so no conversion to a narrow encoding is
            // involved. The long test string has 21 characters and takes 80 places, well inside
            // the buffer.
            for (wchar_t ch : v.str()) s += std::to_string(static_cast<int>(ch)) + ",";
            snprintf(buf, sizeof buf, "%s", s.c_str());
            break;
        }
        case AcDbFilerItem::kPoint3d: {
            AcGePoint3d v;
            es = f->readPoint3d(&v);
            snprintf(buf, sizeof buf, "%.17g %.17g %.17g", v.x, v.y, v.z);
            break;
        }
        case AcDbFilerItem::kPoint2d: {
            AcGePoint2d v;
            es = f->readPoint2d(&v);
            snprintf(buf, sizeof buf, "%.17g %.17g", v.x, v.y);
            break;
        }
        case AcDbFilerItem::kHardPointerId: {
            AcDbHardPointerId v;
            es = f->readHardPointerId(&v);
            // Only null or not null is described, not which object the id refers to.
            snprintf(buf, sizeof buf, "%d", v.isNull() ? 0 : 1);
            break;
        }
        case AcDbFilerItem::kBinaryChunk: {
            ads_binary v{0, nullptr};
            es = f->readBChunk(&v);
            std::string s = std::to_string(v.clen) + ":";
            // One digit is kept for each byte, its value modulo 10; the unsigned cast keeps bytes
            // above 127 from giving negative digits. For the 300-byte chunk the text is cut to 150
            // places: "300:" and the digits of the first 146 bytes.
            for (int i = 0; i < v.clen; ++i)
                s += std::to_string(static_cast<unsigned char>(v.buf[i]) % 10);
            // The buffer belongs to the caller after the read. It may be null, as for an empty
            // chunk, and free accepts that.
            free(v.buf);
            snprintf(buf, sizeof buf, "%.150s", s.c_str());
            break;
        }
        case AcDbFilerItem::kBytes: {
            // Room for four bytes, so byteCount must not exceed 4. With a count of 2 the third
            // printed value stays 0.
            unsigned char v[4] = {0, 0, 0, 0};
            es = f->readBytes(v, byteCount);
            snprintf(buf, sizeof buf, "%d %d %d", v[0], v[1], v[2]);
            break;
        }
        case AcDbFilerItem::kHandle: {
            AcDbHandle v;
            es = f->readDwgHandle(v);
            snprintf(buf, sizeof buf, "%llx", static_cast<unsigned long long>(v.value()));
            break;
        }
        default:
            break;
    }
    // Status, position and remaining count are part of the text, so one string comparison also
    // shows a cursor that moved differently.
    return std::string(buf) + " status " + std::to_string(es) + " at " + std::to_string(f->tell()) +
           " left " + std::to_string(f->itemsLeft());
}

TEST(DxfItemFiler, Reader_AnswersEveryReadAsTheInMemoryFiler) {
    // The text comes from the in-place writer, so this test relies on that writer's output being
    // parsable.
    Acad::ErrorStatus written = Acad::eOk;
    const std::string items = itemText(fillEveryType, true, &written);
    ASSERT_EQ(written, Acad::eOk);
    dxf::Document doc;
    dxf::Error err;
    ASSERT_EQ(doc.parse("0\nSECTION\n2\nOBJECTS\n0\nTHING\n" + items + "0\nENDSEC\n0\nEOF\n", err),
              Acad::eOk)
        << err.message.c_str();
    const dxf::Record& r = doc.objects.at(0);
    size_t count = 0;
    // The range starts at begin + 1 to pass over the group that names the record. The count found
    // here is handed to ItemReader later, and it must agree with the parsed list or the two filers
    // would work on different numbers of items.
    ASSERT_EQ(dxf::checkItems(doc, r.begin + 1, r.end, err, &count), Acad::eOk);
    std::vector<AcDbFilerItem> list;
    ASSERT_EQ(dxf::parseItems(doc, r.begin + 1, r.end, list, err), Acad::eOk);
    ASSERT_EQ(count, list.size());

    using A = AcDbFilerItem;
    // A step reads an item of a type (byte runs of `to` bytes, 3 when 0), or (type kNone)
    // seeks to `to` from the start.
    struct Step {
        // For a read, to gives a byte count and matters only for byte runs; for kNone it is a
        // position.
        Type type;
        long long to;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    std::vector<Step> inOrder;
    for (const AcDbFilerItem& it : list) inOrder.push_back({it.type, 0});
    inOrder.push_back({A::kInt16, 0});  // past the end
    // Positions follow fillEveryType: 10 and 11 are the strings, 19 the hard pointer, 21 and 22
    // the chunks, 23 the three bytes and 24 the handle. Adding an item before one of these shifts
    // them. With 26 items, 99 and -1 are out of range, while a seek to the count itself stands
    // just past the last item.
    const Case cases[] = {
        {"every item in order, then past the end", inOrder},
        {"another type stops the reads",
         {{A::kInt8, 0}, {A::kInt16, 0}, {A::kInt16, 0}, {A::kUInt8, 0}}},
        {"seeks to the chunks and back",
         {{A::kNone, 21},
          {A::kBinaryChunk, 0},
          {A::kBinaryChunk, 0},
          {A::kBytes, 0},
          {A::kHandle, 0},
          {A::kNone, 10},
          {A::kString, 0},
          {A::kString, 0},
          {A::kPoint2d, 0},
          {A::kPoint3d, 0},
          {A::kNone, 19},
          {A::kHardPointerId, 0}}},
        {"a seek out of range keeps the cursor", {{A::kNone, 99}, {A::kNone, -1}, {A::kInt8, 0}}},
        {"bytes of another length", {{A::kNone, 23}, {A::kBytes, 2}, {A::kHandle, 0}}},
        {"to the end", {{A::kNone, static_cast<long long>(count)}, {A::kInt8, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both filers are made anew for each case, because a failed read leaves a status behind
        // that would affect the next case.
        AcDbMemoryFiler memory(list, AcDb::kFileFiler);
        dxf::ItemReader inPlace(doc, r.begin + 1, r.end, count, nullptr);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            const Step& s = c.steps[i];
            if (s.type == A::kNone) {
                // The seek results must agree even when both refuse, and the positions are
                // compared afterwards to show whether a refused seek moved the cursor.
                EXPECT_EQ(inPlace.seek(s.to, AcDb::kSeekFromStart),
                          memory.seek(s.to, AcDb::kSeekFromStart));
                EXPECT_EQ(inPlace.tell(), memory.tell());
                continue;
            }
            const size_t n = s.to > 0 ? static_cast<size_t>(s.to) : 3;
            EXPECT_EQ(readOne(&inPlace, s.type, n), readOne(&memory, s.type, n));
        }
        // Checks the status left after the last step, which also covers cases that end in a seek.
        EXPECT_EQ(inPlace.filerStatus(), memory.filerStatus());
    }
}

}  // namespace
