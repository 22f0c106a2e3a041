// Per-drawing settings: the DOC_ keys kept in the working drawing's dictionary "TRFC_DOC_DATA",
// one Xrecord per key, and the conversion of sheet lengths to drawing units and millimetres.
#pragma once
#include "StdAfx.h"

constexpr const wchar_t* kDocDataDictionary = L"TRFC_DOC_DATA";

// Unit keywords of getDocLength, toDrawingUnits and fromDrawingUnits: exactly these spellings.
constexpr const wchar_t* kUnitWcs = L"wcs";
constexpr const wchar_t* kUnitWcsUpper = L"WCS";
constexpr const wchar_t* kUnitMm = L"mm";
constexpr const wchar_t* kUnitMmUpper = L"MM";

// Setters store the value in the working drawing; an integer that fits 16 bits is stored as
// group 70, a larger one as group 90. eNoDatabase without a drawing; another status when the
// settings dictionary or the key's record cannot be opened for write (nothing changes then).
[[nodiscard]] Acad::ErrorStatus setDocInt(const wchar_t* key, int value);
[[nodiscard]] Acad::ErrorStatus setDocReal(const wchar_t* key, double value);
[[nodiscard]] Acad::ErrorStatus setDocString(const wchar_t* key, const CString& value);

// Several values stored together (a settings pane's Apply): the first failure is kept and said
// on the command line, with its key, when the writer goes.
class DocSettingsWriter {
public:
    DocSettingsWriter() = default;
    DocSettingsWriter(const DocSettingsWriter&) = delete;
    DocSettingsWriter& operator=(const DocSettingsWriter&) = delete;
    ~DocSettingsWriter();
    void setInt(const wchar_t* key, int value) { keep(key, setDocInt(key, value)); }
    void setReal(const wchar_t* key, double value) { keep(key, setDocReal(key, value)); }
    void setString(const wchar_t* key, const CString& value) {
        keep(key, setDocString(key, value));
    }
    Acad::ErrorStatus status() const { return m_status; }

private:
    void keep(const wchar_t* key, Acad::ErrorStatus es);
    Acad::ErrorStatus m_status = Acad::eOk;
    std::wstring m_key;
};

// The drawing's value, read without opening anything for write (also while someone else holds
// the settings open for write) and kept per drawing until its settings change. A key that the
// drawing lacks gets its document default, which is stored in the drawing at this first read;
// when the drawing cannot take it the command line says so (once) and the default is returned
// unstored. Without a drawing: 0, 0.0 or empty text.
int getDocInt(const wchar_t* key);
double getDocReal(const wchar_t* key);
CString getDocString(const wchar_t* key);
double getDocLength(const wchar_t* key, const wchar_t* unit);

// "wcs": times the current scale denominator (from the drawing); "mm": times 1000; any other
// keyword: unchanged. With a scale of 0, every "wcs" length is 0 in both directions.
double toDrawingUnits(double value, const wchar_t* unit);
double fromDrawingUnits(double value, const wchar_t* unit);

// For measurements: with caching off every read goes to the dictionary (switching drops what
// was kept); the count of reads that went to a dictionary since the process started.
void setDocSettingsCaching(bool enabled);
long long docSettingsDictionaryReads();
