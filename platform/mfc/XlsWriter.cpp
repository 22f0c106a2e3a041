// BIFF8 records of a workbook of plain sheets and the compound file that holds its stream.
#include "XlsWriter.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace afx_detail {
namespace {

using Bytes = std::vector<uint8_t>;

// Turns sheets of cells into a BIFF8 record stream, wraps that stream in a compound file and puts
// the result on disk. writeXlsWorkbook drives the steps and replaces the target only once a
// temporary file is complete. The stream builder first collects the distinct texts, then writes
// the workbook-wide records and the shared strings, then the sheets, whose cells refer to texts by
// number. Positions not yet known are written as zero and patched later. The compound file is laid
// out in one pass after its sector counts have been worked out.
constexpr size_t kMaxRecordData = 8224;
constexpr uint16_t kCellXf = 15;  // the first cell format after the fifteen style formats

// Low byte first, so 0x0809 is stored as 09 08; bits above the lower sixteen are dropped.
void put16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(Bytes& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
void putDouble(Bytes& b, double v) {
    uint8_t raw[8];
    std::memcpy(raw, &v, 8);
    b.insert(b.end(), raw, raw + 8);
}
// Overwrites four bytes that must already be in the buffer, low byte first.
void patch32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
// A record is a four-byte head, type and length, followed by its data. The length has sixteen bits
// and is not checked here, so callers must keep the data within kMaxRecordData.
void record(Bytes& out, uint16_t type, const Bytes& data) {
    put16(out, type);
    put16(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
}

Bytes bof(uint16_t kind) {
    Bytes d;
    put16(d, 0x0600);
    put16(d, kind);
    put16(d, 0x0DBB);
    put16(d, 0x07CC);
    put32(d, 0);
    put32(d, 0x06);
    return d;
}

Bytes font() {
    Bytes d;
    // The height is in twentieths of a point: 200 / 20 = 10.
    put16(d, 200);     // 10 points
    put16(d, 0);       // no attributes
    put16(d, 0x7FFF);  // automatic colour
    put16(d, 400);     // normal weight
    put16(d, 0);
    d.push_back(0);  // no underline
    d.push_back(0);
    d.push_back(0);
    d.push_back(0);
    const char name[] = "Arial";
    // The length of the name, then a zero flag for one byte a character; the literal's closing
    // zero is left out.
    d.push_back(5);
    d.push_back(0);
    d.insert(d.end(), name, name + 5);
    return d;
}

Bytes xf(bool style) {
    static const uint8_t styleXf[20] = {0, 0, 0, 0, 0xF5, 0xFF, 0x20, 0, 0,    0xF4,
                                        0, 0, 0, 0, 0,    0,    0,    0, 0xC0, 0x20};
    static const uint8_t cellXf[20] = {0, 0, 0, 0, 0x01, 0, 0x20, 0, 0,    0,
                                       0, 0, 0, 0, 0,    0, 0,    0, 0xC0, 0x20};
    const uint8_t* p = style ? styleXf : cellXf;
    return Bytes(p, p + 20);
}

// Sheet names: at most 31 characters, none of []:*?/\ .
std::wstring sheetName(const std::wstring& name, size_t index) {
    // Forbidden characters become underscores, so Q1/Q2 turns into Q1_Q2. An empty name is
    // numbered from one, giving Sheet1 for index 0.
    std::wstring s;
    for (wchar_t c : name) s += wcschr(L"[]:*?/\\", c) ? L'_' : c;
    if (s.empty()) s = L"Sheet" + std::to_wstring(index + 1);
    return s.substr(0, 31);
}

// The shared strings as SST records continued at record boundaries, with the EXTSST index.
void writeSharedStrings(Bytes& out, const std::vector<const std::wstring*>& strings,
                        uint32_t total) {
    // Rounds up so that the index has at most 128 entries, with at least eight strings to each:
    // 2000 strings give 16 a bucket and 125 buckets.
    const size_t perBucket = std::max<size_t>(8, (strings.size() + 127) / 128);
    std::vector<std::pair<uint32_t, uint16_t>> buckets;
    Bytes cur;
    uint16_t type = 0x00FC;
    // The first record goes out as the string table itself; those after it go out as
    // continuations.
    auto flush = [&] {
        record(out, type, cur);
        cur.clear();
        type = 0x003C;
    };
    put32(cur, total);
    put32(cur, static_cast<uint32_t>(strings.size()));
    for (size_t k = 0; k < strings.size(); ++k) {
        const std::wstring& s = *strings[k];
        // The three-byte head of a string and its first character must share a record. With 8219
        // bytes pending they just fit (8224); with 8220 a new record is begun.
        if (cur.size() + 3 + (s.empty() ? 0 : 2) > kMaxRecordData) flush();
        // Comes after the possible flush, so both positions refer to the record that holds the
        // string. The 4 is the record head, which is not in out yet. The first value counts from
        // the start of out, so out must hold the stream from its beginning.
        if (k % perBucket == 0)
            buckets.push_back({static_cast<uint32_t>(out.size() + 4 + cur.size()),
                               static_cast<uint16_t>(4 + cur.size())});
        put16(cur, static_cast<uint32_t>(s.size()));
        cur.push_back(0x01);  // UTF-16 characters
        size_t done = 0;
        while (done < s.size()) {
            // Whole characters only; an odd byte left over stays unused. A first string of 5000
            // characters puts 4106 in the first record, (8224 - 11) / 2, and the other 894 in a
            // continuation.
            size_t room = (kMaxRecordData - cur.size()) / 2;
            if (room == 0) {
                flush();
                cur.push_back(0x01);  // the rest of the characters, again UTF-16
                room = (kMaxRecordData - 1) / 2;
            }
            size_t n = std::min(room, s.size() - done);
            for (size_t i = 0; i < n; ++i) put16(cur, s[done + i]);
            done += n;
        }
    }
    flush();
    Bytes ext;
    put16(ext, static_cast<uint32_t>(perBucket));
    for (const auto& b : buckets) {
        put32(ext, b.first);
        put16(ext, b.second);
        put16(ext, 0);
    }
    record(out, 0x00FF, ext);
}

}  // namespace

std::vector<uint8_t> buildXlsWorkbookStream(const std::vector<XlsSheet>& sheets) {
    // strings points at the keys of this map, which stay in place as a std::map grows. The texts
    // A, B, A give a total of 3, two strings and the numbers 0, 1, 0.
    std::map<std::wstring, uint32_t> index;
    std::vector<const std::wstring*> strings;
    uint32_t total = 0;
    for (const XlsSheet& sheet : sheets)
        for (const auto& row : sheet.rows)
            for (const XlsCell& cell : row)
                if (cell.kind == XlsCell::Text) {
                    ++total;
                    auto it = index.emplace(cell.text, static_cast<uint32_t>(strings.size()));
                    if (it.second) strings.push_back(&it.first->first);
                }

    Bytes out;
    record(out, 0x0809, bof(0x0005));
    Bytes d;
    put16(d, 1200);  // UTF-16
    record(out, 0x0042, d);
    d.clear();
    for (uint32_t v : {0u, 0u, 0x4000u, 0x2000u, 0x38u, 0u, 0u, 1u, 0x258u}) put16(d, v);
    record(out, 0x003D, d);
    for (int i = 0; i < 4; ++i) record(out, 0x0031, font());
    // The order matters: fifteen style formats take numbers 0 to 14, so the cell format after them
    // gets the number in kCellXf.
    for (int i = 0; i < 15; ++i) record(out, 0x00E0, xf(true));
    record(out, 0x00E0, xf(false));
    record(out, 0x0293, Bytes{0x00, 0x80, 0x00, 0xFF});  // the built-in style "Normal"
    std::vector<size_t> sheetOffsets;
    for (size_t i = 0; i < sheets.size(); ++i) {
        std::wstring name = sheetName(sheets[i].name, i);
        d.clear();
        // The position of the zero written next: it is the first field after the four-byte record
        // head. The sheet loop below patches it.
        sheetOffsets.push_back(out.size() + 4);
        put32(d, 0);
        d.push_back(0);  // visible
        d.push_back(0);  // worksheet
        d.push_back(static_cast<uint8_t>(name.size()));
        d.push_back(0x01);
        for (wchar_t c : name) put16(d, c);
        record(out, 0x0085, d);
    }
    writeSharedStrings(out, strings, total);
    record(out, 0x000A, Bytes());

    for (size_t i = 0; i < sheets.size(); ++i) {
        // Must run before the sheet's first record is added, while the size of out is still the
        // position where the sheet starts.
        patch32(out, sheetOffsets[i], static_cast<uint32_t>(out.size()));
        const XlsSheet& sheet = sheets[i];
        record(out, 0x0809, bof(0x0010));
        // Rows can differ in length, so the widest one sets the column count.
        size_t columns = 0;
        for (const auto& row : sheet.rows) columns = std::max(columns, row.size());
        d.clear();
        // The used area, given as first row, row after the last, first column and column after the
        // last.
        put32(d, 0);
        put32(d, static_cast<uint32_t>(sheet.rows.size()));
        put16(d, 0);
        put16(d, static_cast<uint32_t>(columns));
        put16(d, 0);
        record(out, 0x0200, d);
        for (size_t r = 0; r < sheet.rows.size(); ++r) {
            const auto& row = sheet.rows[r];
            for (size_t c = 0; c < row.size(); ++c) {
                const XlsCell& cell = row[c];
                if (cell.kind == XlsCell::Empty) continue;
                d.clear();
                put16(d, static_cast<uint32_t>(r));
                put16(d, static_cast<uint32_t>(c));
                put16(d, kCellXf);
                if (cell.kind == XlsCell::Number) {
                    putDouble(d, cell.number);
                    record(out, 0x0203, d);
                } else {
                    // Finds an existing entry, since the first pass went over the same cells and
                    // numbered each text.
                    put32(d, index[cell.text]);
                    record(out, 0x00FD, d);
                }
            }
        }
        d.clear();
        put16(d, i == 0 ? 0x06B6 : 0x00B6);  // the first sheet is the selected one
        for (uint32_t v : {0u, 0u, 0x40u, 0u, 0u, 0u, 0u, 0u}) put16(d, v);
        record(out, 0x023E, d);
        record(out, 0x000A, Bytes());
    }
    return out;
}

// Lays out a header of 512 bytes, then the stream in sectors 0 to s - 1, one directory sector, the
// f allocation table sectors and the dif sectors that list further table sectors. Sector n starts
// at byte 512 * (n + 1). The stream name may have at most 31 characters.
std::vector<uint8_t> buildCompoundFile(const std::wstring& streamName,
                                       const std::vector<uint8_t>& streamIn) {
    constexpr uint32_t kSector = 512, kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFat = 0xFFFFFFFD,
                       kDif = 0xFFFFFFFC;
    // Streams below 4096 bytes would belong in the mini stream; padding keeps one layout.
    Bytes stream = streamIn;
    if (stream.size() < 4096) stream.resize(4096, 0);
    const uint32_t s = static_cast<uint32_t>((stream.size() + kSector - 1) / kSector);
    uint32_t f = 1, dif = 0;
    // The table must also cover its own sectors, so the counts are repeated until they settle. For
    // s = 127 one table sector makes 129 sectors in all, which needs two; two make 130, which
    // still fits. The header lists 109 table sectors, and each extra list sector holds 127 more
    // and a link.
    for (;;) {
        uint32_t total = s + 1 + f + dif;
        uint32_t nf = (total + 127) / 128;
        uint32_t nd = nf > 109 ? (nf - 109 + 126) / 127 : 0;
        if (nf == f && nd == dif) break;
        f = nf;
        dif = nd;
    }
    const uint32_t dirSector = s, firstFat = s + 1, firstDif = s + 1 + f;

    static const uint8_t sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    Bytes out(sig, sig + 8);
    out.resize(24, 0);
    put16(out, 0x003E);
    put16(out, 0x0003);
    put16(out, 0xFFFE);
    // Sector sizes as powers of two: 2^9 = 512, which must agree with kSector, and 2^6 = 64 for
    // the mini stream.
    put16(out, 9);
    put16(out, 6);
    out.resize(out.size() + 6, 0);
    put32(out, 0);
    put32(out, f);
    put32(out, dirSector);
    put32(out, 0);
    put32(out, 4096);
    put32(out, kEnd);
    put32(out, 0);
    put32(out, dif ? firstDif : kEnd);
    put32(out, dif);
    // Fills the header to exactly 512 bytes: 76 before this and 109 entries of four.
    for (uint32_t i = 0; i < 109; ++i) put32(out, i < f ? firstFat + i : kFree);

    out.insert(out.end(), stream.begin(), stream.end());
    out.resize(kSector * (1 + s), 0);

    // Directory: the root, the stream, two unused entries.
    auto entry = [&](const std::wstring& name, uint8_t type, uint32_t child, uint32_t start,
                     uint32_t size) {
        Bytes e(64, 0);
        for (size_t i = 0; i < name.size() && i < 31; ++i) {
            e[2 * i] = static_cast<uint8_t>(name[i]);
            e[2 * i + 1] = static_cast<uint8_t>(name[i] >> 8);
        }
        // The length is in bytes and counts a closing zero character: Workbook gives 2 * (8 + 1) =
        // 18.
        put16(e, name.empty() ? 0 : static_cast<uint32_t>(2 * (name.size() + 1)));
        e.push_back(type);
        e.push_back(type ? 1 : 0);  // black
        put32(e, kFree);
        put32(e, kFree);
        put32(e, child);
        // Class id, state bits and two time stamps, left at zero. An entry comes to 128 bytes, so
        // the four below fill one sector.
        e.resize(e.size() + 16 + 4 + 16, 0);
        put32(e, start);
        put32(e, size);
        put32(e, 0);
        out.insert(out.end(), e.begin(), e.end());
    };
    entry(L"Root Entry", 5, 1, kEnd, 0);
    // The padded size is recorded, at least 4096, so that readers look for the stream in ordinary
    // sectors and not in the mini stream.
    entry(streamName, 2, kFree, 0, static_cast<uint32_t>(stream.size()));
    entry(L"", 0, kFree, 0, 0);
    entry(L"", 0, kFree, 0, 0);

    std::vector<uint32_t> fat(f * 128, kFree);
    // Each stream sector names the next and the last one ends the chain: with s = 8, sector 0
    // leads to 1 and sector 7 holds kEnd.
    for (uint32_t i = 0; i < s; ++i) fat[i] = i + 1 < s ? i + 1 : kEnd;
    fat[dirSector] = kEnd;
    for (uint32_t i = 0; i < f; ++i) fat[firstFat + i] = kFat;
    for (uint32_t i = 0; i < dif; ++i) fat[firstDif + i] = kDif;
    for (uint32_t v : fat) put32(out, v);
    for (uint32_t d = 0; d < dif; ++d) {
        for (uint32_t i = 0; i < 127; ++i) {
            // Continues after the 109 entries in the header: the first list sector starts at entry
            // 109, the second at 236.
            uint32_t n = 109 + d * 127 + i;
            put32(out, n < f ? firstFat + n : kFree);
        }
        put32(out, d + 1 < dif ? firstDif + d + 1 : kEnd);
    }
    return out;
}

bool writeXlsWorkbook(const std::wstring& path, const std::vector<XlsSheet>& sheets,
                      std::wstring& error) {
    Bytes file = buildCompoundFile(L"Workbook", buildXlsWorkbookStream(sheets));
    auto systemError = [&](DWORD code) {
        wchar_t* text = nullptr;
        // The system allocates the text, so it is released with LocalFree once copied; without a
        // text the message gives the error number.
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                           FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
        error = L"The workbook " + path + L" cannot be written: " +
                (text ? std::wstring(text) : L"error " + std::to_wstring(code));
        if (text) LocalFree(text);
        while (!error.empty() && (error.back() == L'\n' || error.back() == L'\r')) error.pop_back();
        return false;
    };
    // Writing beside the target keeps an existing workbook whole until the new file is complete.
    std::wstring temp = path + L".tmp";
    HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return systemError(GetLastError());
    DWORD written = 0;
    BOOL ok = WriteFile(h, file.data(), static_cast<DWORD>(file.size()), &written, nullptr) &&
              written == file.size();
    // Read before CloseHandle, which can change the last error.
    DWORD code = GetLastError();
    // CloseHandle stands first so that it runs after a failed write too. The handle allows no
    // sharing and must be closed before the file can be moved.
    ok = CloseHandle(h) && ok;
    if (ok && !MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        code = GetLastError();
        ok = FALSE;
    }
    if (!ok) {
        // code already holds the reason, so a failing delete does not alter the message.
        DeleteFileW(temp.c_str());
        return systemError(code);
    }
    return true;
}

}  // namespace afx_detail
