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
// group 70, a larger one as group 90.
void setDocInt(const wchar_t* key, int value);
void setDocReal(const wchar_t* key, double value);
void setDocString(const wchar_t* key, const CString& value);

// The drawing's value; a key that the drawing lacks gets its document default, which is
// stored in the drawing at this first read. Without a drawing: 0, 0.0 or empty text.
int getDocInt(const wchar_t* key);
double getDocReal(const wchar_t* key);
CString getDocString(const wchar_t* key);
double getDocLength(const wchar_t* key, const wchar_t* unit);

// "wcs": times the current scale denominator (from the drawing); "mm": times 1000; any other
// keyword: unchanged. With a scale of 0, every "wcs" length is 0 in both directions.
double toDrawingUnits(double value, const wchar_t* unit);
double fromDrawingUnits(double value, const wchar_t* unit);
