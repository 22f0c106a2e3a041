// Renders recorded primitives to SVG: world Y up, a view box fitted to the drawing, colours of
// the colour-index palette, fills of filled polygons, texts with their height and rotation.
#pragma once
#include <string>
#include <vector>

#include "AcGiRecord.h"
#include "AcadErrorStatus.h"

struct AcGiSvgOptions {
    int pixelWidth = 800;                 // the height follows the drawing's aspect
    Adesk::UInt32 background = 0x000000;  // 0x00RRGGBB; the editor's model space is black
    double marginFraction = 0.05;
    double strokePixels = 1.0;  // stroke width for lineweights of 0.25 mm and below
};

// UTF-8 SVG text of the records.
[[nodiscard]] Acad::ErrorStatus acgiRecordsToSvg(const std::vector<AcGiRecord>& records,
                                                 std::string* svg,
                                                 const AcGiSvgOptions& options = AcGiSvgOptions());
// Writes the SVG to a file; eFileAccessErr when it cannot be written (no partial file is left).
[[nodiscard]] Acad::ErrorStatus acgiWriteSvgFile(const std::vector<AcGiRecord>& records,
                                                 const ACHAR* path,
                                                 const AcGiSvgOptions& options = AcGiSvgOptions());
// Writes a PNG through the machine's SVG converter (rsvg-convert), found when called:
// eNotAvailable without one, eFileAccessErr when no valid picture came out (no partial file is
// left).
[[nodiscard]] Acad::ErrorStatus acgiWritePngFile(const std::vector<AcGiRecord>& records,
                                                 const ACHAR* path,
                                                 const AcGiSvgOptions& options = AcGiSvgOptions());
