// Splits DXF text into group code / value pairs, checking every code and every number up front,
// so that a reader working on the pairs never meets a malformed value halfway through a drawing.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "AcadErrorStatus.h"

namespace dxf {

extern const long double kPiL;

// What a group code's value holds, by the ranges of the DXF reference.
enum class ValueKind : uint8_t { String, Real, Integer, Bool, Handle, Binary, Unknown };
ValueKind valueKind(int code);

// A drawing has millions of pairs: 24 bytes each, read by every pass over the file.
struct Pair {
    union {
        double real;
        int64_t integer;  // also a handle's value
    };
    const char* chars = nullptr;  // the value line, in the file's text
    int32_t line = 0;             // line number of the group code, from 1
    uint16_t code = 0;
    uint16_t length = 0;  // of the value without its line end; kLongValue: longer
    static const uint16_t kLongValue = 0xFFFF;

    // The value line without its line end.
    std::string_view text() const {
        return length != kLongValue ? std::string_view(chars, length) : longText();
    }
    void setText(std::string_view value) {
        chars = value.data();
        length = value.size() < kLongValue ? static_cast<uint16_t>(value.size()) : kLongValue;
    }

private:
    std::string_view longText() const;
};
static_assert(sizeof(Pair) == 24, "a pair is three words");

struct Error {
    Acad::ErrorStatus status = Acad::eOk;
    int line = 0;
    std::wstring message;
    // Records the first failure only: later ones are consequences of it.
    Acad::ErrorStatus set(Acad::ErrorStatus s, int atLine, std::wstring text);
};

// Statuses of the reader: a binary file (DWG or binary DXF) is eInvalidDwgVersion, text that
// ends early (odd line count, no EOF) eEndOfFile, a code or value that is not what its place
// needs eInvalidDxfCode, a wrong order of sections or records eBadDxfSequence.
// `text` must outlive `out`: pairs point into it.
Acad::ErrorStatus tokenize(std::string_view text, std::vector<Pair>& out, Error& err);

// The radians of an angle that the file keeps in degrees, read from the value's text in
// extended precision: degrees that the writer gave more digits than a double holds read back
// to the very radians they were written from.
double angleOf(const Pair& p);

// Reads a whole file (a Windows path) into `out`.
Acad::ErrorStatus readFileBytes(const std::wstring& path, std::string& out, Error& err);

// UTF-8 value to text and back, with the caret escapes DXF uses for control characters
// ("^J" line feed, "^ " a caret). Bytes that are not UTF-8 are taken as Windows-1252.
std::wstring decodeText(std::string_view utf8);
void appendEncodedText(std::string& out, const wchar_t* text, size_t length);
// The same into `out`, which has room for 3 * length bytes; returns the end.
char* encodeText(char* out, const wchar_t* text, size_t length);

}  // namespace dxf
