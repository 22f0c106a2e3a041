// Small routines that several parts of the module share: the user settings folder, the trusted
// paths test, dialog titles, fixed texts and path parts.
#pragma once
#include <string>

#include "StdAfx.h"

constexpr const wchar_t* kProductWord = L"Morvane";
constexpr const wchar_t* kProductName = L"Morvane 2018";
constexpr const wchar_t* kProductVersion = L"11.0.0";

// The user settings folder "<local application data>\Morvane 2018\", with its backslash.
std::wstring getLocalAppDataFolder();

// Whether a ";"-separated TRUSTEDPATHS value holds the folder as one of its entries, ignoring
// case and a trailing backslash on either side.
bool trustedPathsContain(const std::wstring& trustedPaths, const std::wstring& folder);
// TRUSTEDPATHS of the editor lacks the module folder.
bool isTrustedPathMissing();
// Adds the module folder to TRUSTEDPATHS through the editor's command, unless it is there.
void addTrustedPath();

// Runs the editor's "_zoom" with the two corners ("%f,%f", the minimum first); extents that
// were not computed change nothing.
void zoomToExtents(const AcDbExtents& extents);
// The question before the state change erases an object: highlighted, zoomed to, asked in a
// message box without owner (OK, Cancel), highlight removed; true on OK.
bool confirmErase(const AcDbEntity* entity, const wchar_t* question);
// Erases the object (open for write); says on the command line when it cannot be erased.
void eraseOrSay(AcDbObject* object);
// Adds a layer of that name to the working drawing when it has none: on, thawed, unlocked,
// colour index 0, linetype CONTINUOUS.
void ensureLayer(const wchar_t* name);

// "Morvane - <old title>".
void setDialogTitle(HWND window);
// A string of the module's own resources; empty when it has none of that id.
CString moduleString(UINT id);

// 0 "left" ... 5 "fit"; other values give empty text.
std::wstring alignmentName(int alignment);
// "igen" or "nem".
std::wstring yesNoText(bool value);

// The part before the last backslash (empty without one) and the part after it (the whole
// path without one).
std::wstring pathDirectory(const std::wstring& path);
std::wstring pathFileName(const std::wstring& path);
