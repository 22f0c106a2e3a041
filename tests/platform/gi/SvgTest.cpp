// SVG of recorded primitives: palette colours (greys included), fills, world Y up, texts.
#include <gtest/gtest.h>
#include <shlwapi.h>
#include <windows.h>
#include <xmllite.h>

#include <fstream>
#include <sstream>

#include "gi.h"

namespace {
// Records primitives through an AcGiRecordingWorldDraw, converts the records to SVG or PNG, and
// compares exact fragments of the result. A test sets traits first and draws afterwards, because a
// primitive takes the colour, fill and lineweight current at its call. svgOf then converts the
// records and has() looks for a fragment, so the attribute order and number format inside a
// fragment are part of what is checked. One test instead feeds the document to the system's XML
// reader, and two write into the temp folder and delete their file.
constexpr double kPi = 3.14159265358979323846;

// Uses EXPECT and not ASSERT, since GoogleTest's ASSERT macros return without a value and do not
// compile in a function that returns a string. After a failed conversion the caller still goes on
// with whatever the string holds.
std::string svgOf(const AcGiRecordingWorldDraw& wd) {
    std::string svg;
    EXPECT_EQ(acgiRecordsToSvg(wd.records(), &svg), Acad::eOk);
    return svg;
}

bool has(const std::string& svg, const std::string& part) {
    return svg.find(part) != std::string::npos;
}

// Reads the whole document with the system's XML reader (XmlLite); S_OK when well formed.
HRESULT parseWithXmlLite(const std::string& xml, int* elements) {
    // The signature is spelled out because CreateXmlReader is looked up at run time, which spares
    // the test program a link dependency on the library.
    typedef HRESULT(WINAPI * CreateReader)(REFIID, void**, IMalloc*);
    HMODULE lib = LoadLibraryW(L"xmllite.dll");
    if (!lib) return E_FAIL;
    // The detour through void* keeps compilers from warning about a cast between unrelated
    // function types.
    auto create = reinterpret_cast<CreateReader>(
        reinterpret_cast<void*>(GetProcAddress(lib, "CreateXmlReader")));
    IXmlReader* reader = nullptr;
    // SHCreateMemStream copies the bytes, so the stream does not lean on the string's buffer.
    IStream* stream =
        SHCreateMemStream(reinterpret_cast<const BYTE*>(xml.data()), static_cast<UINT>(xml.size()));
    // A missing entry point becomes E_FAIL here instead of an early return, so the releases below
    // still run for the stream.
    HRESULT hr =
        create ? create(__uuidof(IXmlReader), reinterpret_cast<void**>(&reader), nullptr) : E_FAIL;
    if (SUCCEEDED(hr)) hr = reader->SetInput(stream);
    XmlNodeType type;
    *elements = 0;
    // Read gives S_OK per node, S_FALSE at the end of the input and an error code on malformed
    // XML. S_FALSE also passes SUCCEEDED, so the explicit comparison with S_OK is what ends the
    // loop.
    while (SUCCEEDED(hr) && (hr = reader->Read(&type)) == S_OK)
        if (type == XmlNodeType_Element) ++*elements;
    // A regular end is reported as S_OK; an error code stays as it is for the caller to see.
    if (hr == S_FALSE) hr = S_OK;
    if (reader) reader->Release();
    if (stream) stream->Release();
    return hr;
}
}  // namespace

// Indices 7 and 255 both give white, and 250 to 254 are five separate greys, so a palette computed
// from a formula for the coloured entries alone would miss these rows.
TEST(GiSvg, StrokeColoursFromThePaletteGreysIncluded) {
    struct Row {
        int index;
        const char* hex;
    } rows[] = {{1, "#ff0000"},   {7, "#ffffff"},   {8, "#808080"},   {250, "#333333"},
                {251, "#505050"}, {252, "#696969"}, {253, "#828282"}, {254, "#bebebe"},
                {255, "#ffffff"}, {30, "#ff7f00"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.index);
        AcGiRecordingWorldDraw wd;
        wd.subEntityTraits().setColor(static_cast<Adesk::UInt16>(r.index));
        const AcGePoint3d line[2] = {{0, 0, 0}, {1, 1, 0}};
        wd.geometry().polyline(2, line);
        const std::string svg = svgOf(wd);
        // The fragment stops right after the hex digits, leaving the rest of the element open. The
        // points carry x and y without z.
        EXPECT_TRUE(has(svg, std::string("<polyline points=\"0,0 1,1\" stroke=\"") + r.hex)) << svg;
    }
}

// Three shapes share one recorder to show that a trait holds until it is changed: red filled, grey
// unfilled, then a grey filled circle that sets only its fill anew.
TEST(GiSvg, FilledPolygonsAreFilledOthersAreNot) {
    AcGiRecordingWorldDraw wd;
    const AcGePoint3d tri[3] = {{0, 0, 0}, {4, 0, 0}, {0, 3, 0}};
    wd.subEntityTraits().setColor(1);
    wd.subEntityTraits().setFillType(kAcGiFillAlways);
    wd.geometry().polygon(3, tri);
    wd.subEntityTraits().setColor(8);
    wd.subEntityTraits().setFillType(kAcGiFillNever);
    wd.geometry().polygon(3, tri);
    wd.subEntityTraits().setFillType(kAcGiFillAlways);
    wd.geometry().circle(AcGePoint3d(1, 1, 0), 0.5, AcGeVector3d::kZAxis);
    const std::string svg = svgOf(wd);
    EXPECT_TRUE(has(svg, "<polygon points=\"0,0 4,0 0,3\" stroke=\"#ff0000\"")) << svg;
    EXPECT_TRUE(has(svg, "fill=\"#ff0000\"/>")) << svg;
    // The width 0.0055 equals 4.4 / 800: the drawing is 4 units wide, plus 5 % on both sides,
    // spread over 800 pixels. A change of the default picture width or margin shows up here.
    EXPECT_TRUE(has(svg, "stroke=\"#808080\" stroke-width=\"0.0055\" fill=\"none\"/>")) << svg;
    EXPECT_TRUE(has(svg, "<circle cx=\"1\" cy=\"1\" r=\"0.5\" stroke=\"#808080\"")) << svg;
    EXPECT_TRUE(has(svg, "fill=\"#808080\"/>")) << svg;
}

TEST(GiSvg, WorldYUpInAViewBoxFittedToTheDrawing) {
    AcGiRecordingWorldDraw wd;
    const AcGePoint3d line[2] = {{10, 20, 0}, {30, 30, 0}};
    wd.geometry().polyline(2, line);
    AcGiSvgOptions o;
    // 20 units on 400 pixels is 20 pixels a unit, so the 10 units of height give the expected 200.
    o.pixelWidth = 400;
    o.marginFraction = 0.0;
    std::string svg;
    ASSERT_EQ(acgiRecordsToSvg(wd.records(), &svg, o), Acad::eOk);
    // x 10..30, y 20..30: flipped, the box starts at y = -30.
    EXPECT_TRUE(has(svg, "width=\"400\" height=\"200\" viewBox=\"10 -30 20 10\"")) << svg;
    EXPECT_TRUE(has(svg, "<g transform=\"scale(1 -1)\"")) << svg;
    // The margin is 5 % of the 20 units of width, that is 1 unit, and it is used on both axes: x
    // 9..31 and y 19..31, hence the start at -31 and the size 22 x 12. 5 % of the height would
    // have been 0.5.
    o.marginFraction = 0.05;
    ASSERT_EQ(acgiRecordsToSvg(wd.records(), &svg, o), Acad::eOk);
    EXPECT_TRUE(has(svg, "viewBox=\"9 -31 22 12\"")) << svg;
}

TEST(GiSvg, EmptyAndDegenerateDrawingsStillGiveAPicture) {
    std::string svg;
    // No records means no extents to fit, yet a viewBox must still be written.
    ASSERT_EQ(acgiRecordsToSvg({}, &svg), Acad::eOk);
    EXPECT_TRUE(has(svg, "viewBox=")) << svg;
    AcGiRecordingWorldDraw wd;
    // The line has no height. The box is made as high as it is wide, 10, and centred on y = 5, so
    // it spans y 0..10 and starts at -10 once flipped.
    const AcGePoint3d flat[2] = {{0, 5, 0}, {10, 5, 0}};
    wd.geometry().polyline(2, flat);
    AcGiSvgOptions o;
    o.marginFraction = 0.0;
    ASSERT_EQ(acgiRecordsToSvg(wd.records(), &svg, o), Acad::eOk);
    EXPECT_TRUE(has(svg, "viewBox=\"0 -10 10 10\"")) << svg;
    // A null output pointer is an argument error, even when there is nothing to draw.
    EXPECT_EQ(acgiRecordsToSvg({}, nullptr), Acad::eInvalidInput);
}

TEST(GiSvg, TextsUprightWithHeightRotationAndEscapes) {
    AcGiRecordingWorldDraw wd;
    wd.subEntityTraits().setColor(2);
    // The direction +Y becomes rotate(90). The height 2.5 becomes a font size of 2.5 / 0.72 =
    // 3.4722, and likewise 0.72 gives 1 in the second text.
    wd.geometry().text(AcGePoint3d(5, 6, 0), AcGeVector3d::kZAxis, AcGeVector3d(0, 1, 0), 2.5, 1.0,
                       0.0, L"Tábla <1> & \"ő\"");
    // The width factor 0.5 goes into the x scale, and the slant of 15 degrees becomes skewX(-15),
    // negative because the y axis is flipped.
    wd.geometry().text(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 0.72, 0.5,
                       15.0 * kPi / 180.0, L"dőlt");
    const std::string svg = svgOf(wd);
    // The scale(1 -1) cancels the flip of the enclosing group, without which the letters would
    // stand on their heads. The UTF-8 bytes are written as escapes, and the literal is split after
    // \xA1 because the following b is a hex digit and would be read into the escape.
    EXPECT_TRUE(has(svg,
                    "font-size=\"3.472222222\" fill=\"#ffff00\" transform=\"translate(5 6) "
                    "rotate(90) scale(1 -1)\">T\xC3\xA1"
                    "bla &lt;1&gt; &amp; &quot;\xC5\x91&quot;</text>"))
        << svg;
    EXPECT_TRUE(has(svg,
                    "font-size=\"1\" fill=\"#ffff00\" transform=\"translate(0 0) rotate(0) "
                    "scale(0.5 -1) skewX(-15)\">"))
        << svg;
}

TEST(GiSvg, ArcsAsPathsCounterClockwiseAboutZ) {
    AcGiRecordingWorldDraw wd;
    // A quarter turn about +Z from (1,0) ends at (0,1): large-arc flag 0, sweep flag 1.
    wd.geometry().circularArc(AcGePoint3d(0, 0, 0), 1.0, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis,
                              kPi / 2);
    // Three quarters of a turn about -Z run clockwise and end at the same (0,1), so the flags
    // alone tell the two arcs apart: large-arc 1, sweep 0.
    wd.geometry().circularArc(AcGePoint3d(0, 0, 0), 1.0, -AcGeVector3d::kZAxis,
                              AcGeVector3d::kXAxis, 3 * kPi / 2);
    const std::string svg = svgOf(wd);
    EXPECT_TRUE(has(svg, "<path d=\"M 1 0 A 1 1 0 0 1 0 1\"")) << svg;
    EXPECT_TRUE(has(svg, "<path d=\"M 1 0 A 1 1 0 1 0 0 1\"")) << svg;
}

TEST(GiSvg, WriteFileReplacesWholeAndRefusesABadPath) {
    AcGiRecordingWorldDraw wd;
    const AcGePoint3d line[2] = {{0, 0, 0}, {1, 1, 0}};
    wd.geometry().polyline(2, line);
    wchar_t dir[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, dir), 0u);
    // The accented name shows that the path is handled as wide characters throughout.
    const std::wstring path = std::wstring(dir) + L"rajz_árvíz.svg";
    ASSERT_EQ(acgiWriteSvgFile(wd.records(), path.c_str()), Acad::eOk);
    std::ifstream in(path.c_str(), std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    // Closed before DeleteFileW below, as Windows does not delete a file that is open without
    // delete sharing.
    in.close();
    EXPECT_TRUE(has(content.str(), "<polyline points=\"0,0 1,1\"")) << content.str();
    EXPECT_TRUE(has(content.str(), "</svg>"));
    // The temporary file beside the target must be gone after a successful write.
    EXPECT_EQ(GetFileAttributesW((path + L".tmp").c_str()), INVALID_FILE_ATTRIBUTES);
    DeleteFileW(path.c_str());
    // Relies on the machine having no such folder on drive Z.
    EXPECT_EQ(acgiWriteSvgFile(wd.records(), L"Z:\\no\\such\\folder\\x.svg"), Acad::eFileAccessErr);
    EXPECT_EQ(acgiWriteSvgFile(wd.records(), nullptr), Acad::eInvalidInput);
}

TEST(GiSvg, EveryPrimitiveGivesWellFormedXml) {
    AcGiRecordingWorldDraw wd;
    AcGiWorldGeometry& g = wd.geometry();
    const AcGePoint3d tri[3] = {{0, 0, 0}, {4, 0, 0}, {0, 3, 0}};
    g.polyline(3, tri);
    wd.subEntityTraits().setFillType(kAcGiFillAlways);
    g.polygon(3, tri);
    g.circle(AcGePoint3d(1, 1, 0), 0.5, AcGeVector3d::kZAxis);
    g.circularArc(AcGePoint3d(0, 0, 0), 1.0, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 1.0,
                  kAcGiArcChord);
    // The character U+0001 may not appear in XML 1.0, not even as a reference, so copying it
    // through would make the reader fail.
    g.text(AcGePoint3d(), AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 1.0, 1.0, 0.0,
           L"<&>\x01 Őrség");
    // The construction line and the ray have no end, yet they must count as one element apiece
    // below.
    g.xline(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0));
    g.ray(AcGePoint3d(0, 0, 0), AcGePoint3d(-1, 1, 0));
    const std::string svg = svgOf(wd);
    int elements = 0;
    EXPECT_EQ(parseWithXmlLite(svg, &elements), S_OK) << svg;
    // svg, rect, g and the seven primitives.
    EXPECT_EQ(elements, 10) << svg;
}

TEST(GiSvg, HeavyLineweightsDrawWider) {
    AcGiRecordingWorldDraw wd;
    // 800 units without a margin make one unit equal one pixel at a picture width of 800, so the
    // expected stroke widths 1 and 2 read as pixels. The second line differs from the first only
    // by its 0.50 mm weight.
    const AcGePoint3d line[2] = {{0, 0, 0}, {800, 0, 0}};
    wd.geometry().polyline(2, line);
    wd.subEntityTraits().setLineWeight(AcDb::kLnWt050);
    wd.geometry().polyline(2, line);
    AcGiSvgOptions o;
    o.marginFraction = 0.0;
    std::string svg;
    ASSERT_EQ(acgiRecordsToSvg(wd.records(), &svg, o), Acad::eOk);
    EXPECT_TRUE(has(svg, "stroke-width=\"1\"")) << svg;
    EXPECT_TRUE(has(svg, "stroke-width=\"2\"")) << svg;
}

TEST(GiSvg, PngThroughTheMachinesConverter) {
    AcGiRecordingWorldDraw wd;
    wd.subEntityTraits().setColor(1);
    wd.subEntityTraits().setFillType(kAcGiFillAlways);
    const AcGePoint3d tri[3] = {{0, 0, 0}, {4, 0, 0}, {0, 3, 0}};
    wd.geometry().polygon(3, tri);
    wchar_t dir[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, dir), 0u);
    // The space and the accented letters test how the path is handed on to the converter.
    const std::wstring path = std::wstring(dir) + L"kép ő.png";
    const Acad::ErrorStatus es = acgiWritePngFile(wd.records(), path.c_str());
    // The skip leaves the test at once, so the checks below run only where the converter exists.
    if (es == Acad::eNotAvailable) GTEST_SKIP() << "no rsvg-convert on this machine";
    ASSERT_EQ(es, Acad::eOk);
    std::ifstream in(path.c_str(), std::ios::binary);
    char head[8] = {};
    in.read(head, 8);
    in.close();
    // A PNG starts with a byte outside ASCII, followed by the letters PNG, hence the offset of 1.
    EXPECT_EQ(std::string(head + 1, 3), "PNG");
    // Neither the unfinished picture nor the intermediate SVG may stay behind.
    EXPECT_EQ(GetFileAttributesW((path + L".tmp").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesW((path + L".svg.tmp").c_str()), INVALID_FILE_ATTRIBUTES);
    DeleteFileW(path.c_str());
    EXPECT_EQ(acgiWritePngFile(wd.records(), L"Z:\\no\\such\\folder\\x.png"), Acad::eFileAccessErr);
}
