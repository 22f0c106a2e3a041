// The preview image of a drawing file, as the picker of library blocks shows it.
#pragma once
#include <windows.h>

#include "AdeskTypes.h"

// Size of the preview images this editor makes.
constexpr int kAcDbPreviewWidth = 180;
constexpr int kAcDbPreviewHeight = 120;

// A new bitmap (and no palette: it is 24-bit) of the drawing's model space on the model
// space's black, fitted with a margin; the caller deletes it. The drawing files of this layer
// are DXF text, which stores no preview, so the image is drawn from the file's entities.
// false (outputs untouched) for a file that does not read or draws nothing.
bool acdbGetPreviewBitmapFromDwg(const ACHAR* pszDwgfilename, HBITMAP* pPreviewBmp,
                                 HPALETTE* pRetPal);
