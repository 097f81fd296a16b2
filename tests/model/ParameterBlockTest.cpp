/*
 * Tests CParameterBlock, a fixed 728-byte settings record, and the file that holds it. ToBytes and
 * FromBytes are checked against a factory image built here by hand, against field offsets and
 * through round trips. Repair is driven by tables of damaged fields, each expected back at a bound
 * or a factory value, while values and colours in range stay. ReadParameterFile,
 * WriteParameterFile and ChangeParameterFile run in a scratch folder on missing, short, long,
 * garbage, unreadable and half-saved files, and on two saves at once. Tests that set the notifier,
 * the lock wait or the wait hook set them back at their end.
 */
#include "model/ParameterBlock.h"

#include "base/SaveTestSupport.h"
#include "common/RecordingNotifier.h"
#include "common/ScratchFolder.h"
#include "model/SaveMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The factory font name, copied into both font fields of the image and expected as the text font
// after a short file is read.
const char kGothic[] = "\x82\x6c\x82\x72\x83\x53\x83\x56\x83\x62\x83\x4e";

// The factory image written out by hand, field by field.
std::vector<uint8_t> ExpectedFactoryImage()
{
    // All 728 bytes start at zero. Any offset not written below, such as 64, 292 and 300 to 307,
    // reserved bytes and text after its terminator, is therefore zero in the factory image.
    std::vector<uint8_t> img(728, 0);
    // Each helper copies a value's bytes at an offset in host byte order. The assert stops the
    // build on a big-endian host, where these copies would give other bytes than the fixture
    // expects.
    auto i32 = [&](std::size_t off, int32_t v) { std::memcpy(&img[off], &v, 4); };
    auto i16 = [&](std::size_t off, int16_t v) { std::memcpy(&img[off], &v, 2); };
    auto f32 = [&](std::size_t off, float v) { std::memcpy(&img[off], &v, 4); };
    auto f64 = [&](std::size_t off, double v) { std::memcpy(&img[off], &v, 8); };
    auto u32 = [&](std::size_t off, uint32_t v) { std::memcpy(&img[off], &v, 4); };
    auto str = [&](std::size_t off, const char* s) { std::memcpy(&img[off], s, std::strlen(s)); };
    static_assert(std::endian::native == std::endian::little, "fixture assumes a little-endian host");

    // Nine 32-bit plot fields fill offsets 0 to 35. Six 16-bit window fields follow at 36 to 47:
    // 36 + 2 * 5 = 46 is the last, the offset the layer list height is checked at below.
    const int32_t plot[] = {0, 0, 2, 4, 0, 0, 0, 0, 2};
    for (int i = 0; i < 9; ++i) i32(4 * i, plot[i]);
    const int16_t windows[] = {94, 115, 94, 384, 122, 225};
    for (int i = 0; i < 6; ++i) i16(36 + 2 * i, windows[i]);
    i32(48, 1);
    i32(52, 4);
    i16(56, 0);
    i16(58, 2);
    f32(60, 20);
    f32(68, 20);
    f32(72, 20);
    f32(76, 20);
    f32(80, 20);
    f32(84, 20);
    // One 32-bit zero at 88 covers both 16-bit fields there, the decimals at 88 and the reserved
    // field at 90.
    i32(88, 0);
    f32(92, 30);
    f32(96, 10);
    // Three tables of eight 4-byte entries: screen colours at 100 to 131, pen colours at 132 to
    // 163, pen widths at 164 to 195. Screen colour 7 lands at 100 + 4 * 7 = 128.
    const uint32_t screen[] = {0xFFFFFF, 0xD2D2D2, 0x0000FF, 0xFF0000, 0xFF00FF, 0x000000, 0xA0A0A0, 0x9A9A9A};
    const uint32_t pens[] = {0x000000, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0x4080C0};
    const float widths[] = {0.13f, 0.25f, 0.35f, 0.5f, 0.7f, 0.9f, 1.2f, 1.5f};
    for (int i = 0; i < 8; ++i) {
        u32(100 + 4 * i, screen[i]);
        u32(132 + 4 * i, pens[i]);
        f32(164 + 4 * i, widths[i]);
    }
    // Offsets 196, 200 and 204 are the thick line widths, so ThickLineWidths[2] is checked at 204.
    f32(196, 0.1f);
    f32(200, 0.2f);
    f32(204, 0.5f);
    // Ten 16-bit switches fill 208 to 227, and GridShown is the one at 218, index 5. The 32-bit
    // reserved field at 228 stays zero.
    const int16_t switches[] = {1, 1, 1, 1, 0, 1, 0, 0, 0, 0};
    for (int i = 0; i < 10; ++i) i16(208 + 2 * i, switches[i]);
    f32(232, 50);
    f32(236, 50);
    f32(240, 50);
    const int16_t lineFlags[] = {0, 0, 0, 0, 0, 0, 0, 1, 0, 0};
    for (int i = 0; i < 10; ++i) i16(244 + 2 * i, lineFlags[i]);
    const float lineValues[] = {90, 0, 50, 20, 20, 0, 0};
    // Seven floats at 264 to 291.
    for (int i = 0; i < 7; ++i) f32(264 + 4 * i, lineValues[i]);
    f32(296, 20);
    const int16_t shape[] = {3, 0, 0, 1, 1, 0};
    for (int i = 0; i < 6; ++i) i16(308 + 2 * i, shape[i]);
    const float shapeValues[] = {10, 10, 10, 0, 50};
    for (int i = 0; i < 5; ++i) f32(320 + 4 * i, shapeValues[i]);
    const int16_t misc[] = {1, 0, 2, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) i16(340 + 2 * i, misc[i]);
    const float miscValues[] = {0, 1, 0, 0, 10};
    // The last float of this run, at 356 + 4 * 4 = 372, is the offset distance.
    for (int i = 0; i < 5; ++i) f32(356 + 4 * i, miscValues[i]);
    // Two tables of eight doubles, at 376 to 439 and 440 to 503, so ToleranceValue2[7] sits at 440
    // + 8 * 7 = 496.
    for (int i = 0; i < 8; ++i) {
        f64(376 + 8 * i, 0.0015);
        f64(440 + 8 * i, 0.0025);
    }
    // The two font fields are 48 bytes each, at 504 and 552. After them come eight 5-byte prefixes
    // at 600 to 639 and the 88-byte parts folder at 640 to 727.
    str(504, kGothic);
    str(552, kGothic);
    // These land in prefixes 4 and 5, at 600 + 5 * index.
    str(600 + 5 * 4, "R");
    str(600 + 5 * 5, "\x83\xd3");
    return img;
}

std::vector<uint8_t> ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    // Reads the whole file as bytes. A file that cannot be opened gives an empty vector, because
    // the stream reads nothing.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& p, const std::vector<uint8_t>& bytes)
{
    // Truncating replaces the old contents, so a shorter image leaves no stale tail behind.
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class ParameterFileTest : public ::testing::Test {
protected:
    // Members start in declaration order, so the scratch folder exists before `folder` takes its
    // path.
    ScratchFolder scratch{"orvik-prm"};
    fs::path folder = scratch.path();
};

} // namespace

TEST(ParameterBlock, FactoryImageIsByteExact)
{
    CParameterBlock block;
    CParameterBlock::Image image = block.ToBytes();
    std::vector<uint8_t> expected = ExpectedFactoryImage();
    // Comparing byte by byte names the first offset that differs, and ASSERT_EQ stops the test
    // there.
    for (std::size_t i = 0; i < CParameterBlock::Size; ++i) {
        ASSERT_EQ(image[i], expected[i]) << "byte " << i;
    }
}

TEST(ParameterBlock, FieldsSitAtTheirOffsets)
{
    // One distinct value per field kind, checked at its offset in the image.
    CParameterBlock b;
    // Every byte of each value differs from its neighbours, so a field at the wrong offset or with
    // swapped bytes shows up.
    b.PlotterStopBitsIndex = 0x01020304;
    b.LayerListHeight = 0x0506;
    b.DimDecimals = 3;
    b.Reserved90 = 7;
    b.ScreenColors[7] = 0x00A1B2C3;
    b.ThickLineWidths[2] = 7.5f;
    b.GridShown = 0x0909;
    b.Reserved228 = 0x0A0B0C0D;
    b.OffsetDistance = -2.25f;
    b.ToleranceValue2[7] = 1.0 / 3.0;
    b.DimPrefixes[7] = {'a', 'b', 'c', 'd', 0};
    b.PartsFolder[87] = 'z';
    const CParameterBlock::Image img = b.ToBytes();
    auto at32 = [&](std::size_t off) { uint32_t v; std::memcpy(&v, &img[off], 4); return v; };
    auto at16 = [&](std::size_t off) { uint16_t v; std::memcpy(&v, &img[off], 2); return v; };
    EXPECT_EQ(at32(32), 0x01020304u);
    EXPECT_EQ(at16(46), 0x0506u);
    // The decimals (3) and the reserved field after them (7) are neighbouring 16-bit fields. On a
    // little-endian host they read together as the one word 0x00070003.
    EXPECT_EQ(at32(88), 0x00070003u);
    EXPECT_EQ(at32(128), 0x00A1B2C3u);
    float f;
    std::memcpy(&f, &img[204], 4);
    EXPECT_EQ(f, 7.5f);
    EXPECT_EQ(at16(218), 0x0909u);
    EXPECT_EQ(at32(228), 0x0A0B0C0Du);
    std::memcpy(&f, &img[372], 4);
    EXPECT_EQ(f, -2.25f);
    double d;
    std::memcpy(&d, &img[496], 8);
    EXPECT_EQ(d, 1.0 / 3.0);
    // DimPrefixes[7] starts at 600 + 5 * 7 = 635, and its four letters are checked there.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&img[635]), 4), "abcd");
    EXPECT_EQ(img[727], 'z');
}

TEST(ParameterBlock, RoundTripKeepsEveryByte)
{
    CParameterBlock b;
    b.PlotOffsetX = -7;
    b.PaletteTop = -5;
    b.DefaultGridPitch = 12.5f;
    b.PenColors[3] = 0x123456;
    b.DimToleranceType = 3;
    b.ToleranceValue1[6] = 0.125;
    b.TextFontName.fill('\x7f');
    // The font is filled with 0x7f and ended at index 3, so bytes 4 to 47 after the terminator
    // must come through the round trip too.
    b.TextFontName[3] = 0; // bytes after the terminator survive
    // The folder is cleared first so that every byte after the 13-byte path is NUL.
    b.PartsFolder = {};
    std::memcpy(b.PartsFolder.data(), "/home/u/parts", 13);
    const CParameterBlock::Image image = b.ToBytes();
    CParameterBlock back;
    back.FromBytes(image.data(), image.size());
    EXPECT_EQ(back, b);
    // Both the record and its second image must match, so no byte is lost either way.
    EXPECT_EQ(back.ToBytes(), image);
}

TEST(ParameterBlock, ShortImageChangesOnlyLeadingFields)
{
    CParameterBlock src;
    src.PlotterBaudIndex = 8;
    src.DrawingScale = 50;
    src.PaperSize = 2;
    const CParameterBlock::Image image = src.ToBytes();
    CParameterBlock b;
    b.FromBytes(image.data(), 54); // up to the end of PaperSize
    EXPECT_EQ(b.PlotterBaudIndex, 8);
    EXPECT_EQ(b.DrawingScale, 50);
    EXPECT_EQ(b.PaperSize, 2);
    // Fields past the 54th byte keep the factory values of the block that was read into:
    // sensitivity 2 and text height 20.
    EXPECT_EQ(b.GridSensitivity, 2);
    EXPECT_EQ(b.TextHeight, 20.0f);
}

TEST(ParameterBlock, RepairTable)
{
    struct Case {
        const char* what;
        void (*damage)(CParameterBlock&);
        bool (*ok)(const CParameterBlock&);
    };
    // Each case spoils one field of a factory block and states the value Repair must settle on.
    // The scale becomes 1, and the sensitivity is clamped into 1 to 5, so 0 gives 1 and 9 gives 5.
    // A bad pitch or text height becomes 20, and a NaN tolerance or pen width takes its factory
    // value. Text without a terminator is cut to fit its array.
    const Case cases[] = {
        {"zero scale", [](CParameterBlock& b) { b.DrawingScale = 0; }, [](const CParameterBlock& b) { return b.DrawingScale == 1; }},
        {"negative scale", [](CParameterBlock& b) { b.DrawingScale = -30; }, [](const CParameterBlock& b) { return b.DrawingScale == 1; }},
        {"sensitivity 0", [](CParameterBlock& b) { b.GridSensitivity = 0; }, [](const CParameterBlock& b) { return b.GridSensitivity == 1; }},
        {"sensitivity 9", [](CParameterBlock& b) { b.GridSensitivity = 9; }, [](const CParameterBlock& b) { return b.GridSensitivity == 5; }},
        {"pitch 0", [](CParameterBlock& b) { b.DefaultGridPitch = 0; }, [](const CParameterBlock& b) { return b.DefaultGridPitch == 20.0f; }},
        {"pitch negative", [](CParameterBlock& b) { b.DefaultGridPitch = -4; }, [](const CParameterBlock& b) { return b.DefaultGridPitch == 20.0f; }},
        {"pitch NaN", [](CParameterBlock& b) { b.DefaultGridPitch = std::nanf(""); }, [](const CParameterBlock& b) { return b.DefaultGridPitch == 20.0f; }},
        {"text height inf", [](CParameterBlock& b) { b.TextHeight = INFINITY; }, [](const CParameterBlock& b) { return b.TextHeight == 20.0f; }},
        {"tolerance NaN", [](CParameterBlock& b) { b.ToleranceValue2[5] = std::nan(""); }, [](const CParameterBlock& b) { return b.ToleranceValue2[5] == 0.0025; }},
        {"pen width NaN", [](CParameterBlock& b) { b.PenWidths[7] = std::nanf(""); }, [](const CParameterBlock& b) { return b.PenWidths[7] == 1.5f; }},
        {"font without NUL", [](CParameterBlock& b) { b.TextFontName.fill('A'); },
         [](const CParameterBlock& b) { return std::string(b.TextFontName.data()) == std::string(47, 'A'); }},
        {"font without NUL, double-byte at the cut", [](CParameterBlock& b) { b.DimFontName.fill('\x82'); },
         [](const CParameterBlock& b) { return std::string(b.DimFontName.data()).size() == 46; }},
        {"prefix of five bytes", [](CParameterBlock& b) { b.DimPrefixes[2] = {'1', '2', '3', '4', '5'}; },
         [](const CParameterBlock& b) { return std::string(b.DimPrefixes[2].data()) == "1234" && b.DimPrefixes[3][0] == 0; }},
        {"parts folder of 88 bytes", [](CParameterBlock& b) { b.PartsFolder.fill('p'); },
         [](const CParameterBlock& b) { return std::string(b.PartsFolder.data()) == std::string(80, 'p'); }},
    };
    for (const Case& c : cases) {
        CParameterBlock b;
        c.damage(b);
        EXPECT_TRUE(b.Repair()) << c.what;
        EXPECT_TRUE(c.ok(b)) << c.what;
    }
    // A factory block needs nothing: Repair returns false and changes no field.
    CParameterBlock sound;
    EXPECT_FALSE(sound.Repair());
    EXPECT_EQ(sound, CParameterBlock());
}

// Every field a damaged file can spoil comes back into the range the
// program works with: list positions, switches, counts, sizes, window
// places and colours take their factory values.
TEST(ParameterBlock, EveryFieldIsRepairedIntoItsRange)
{
    struct Case {
        const char* what;
        void (*damage)(CParameterBlock&);
    };
    const Case cases[] = {
        {"baud list position", [](CParameterBlock& b) { b.PlotterBaudIndex = 9; }},
        {"data bits list position", [](CParameterBlock& b) { b.PlotterDataBitsIndex = -1; }},
        {"flow control", [](CParameterBlock& b) { b.PlotterFlowControl = 4; }},
        {"command set", [](CParameterBlock& b) { b.PlotterCommandSet = 4; }},
        {"command set negative", [](CParameterBlock& b) { b.PlotterCommandSet = -1; }},
        {"parity", [](CParameterBlock& b) { b.PlotterParity = 3; }},
        {"port", [](CParameterBlock& b) { b.PlotterPort = 6; }},
        {"stop bits", [](CParameterBlock& b) { b.PlotterStopBitsIndex = 3; }},
        {"plot offset", [](CParameterBlock& b) { b.PlotOffsetX = 2000000000; }},
        {"palette far right", [](CParameterBlock& b) { b.PaletteLeft = 30000; }},
        {"palette far above", [](CParameterBlock& b) { b.PaletteTop = -30000; }},
        {"layer list far left", [](CParameterBlock& b) { b.LayerListLeft = -20000; }},
        {"layer list width", [](CParameterBlock& b) { b.LayerListWidth = -1; }},
        {"layer list height", [](CParameterBlock& b) { b.LayerListHeight = 0; }},
        {"scale too large", [](CParameterBlock& b) { b.DrawingScale = 2000000000; }},
        {"paper", [](CParameterBlock& b) { b.PaperSize = 10; }},
        {"paper the list does not offer", [](CParameterBlock& b) { b.PaperSize = 7; }},
        {"units", [](CParameterBlock& b) { b.UnitsMode = 2; }},
        {"grid kind", [](CParameterBlock& b) { b.GridKind = 3; }},
        {"grid line type", [](CParameterBlock& b) { b.GridLineType = 5; }},
        {"text height 0", [](CParameterBlock& b) { b.TextHeight = 0; }},
        {"text width negative", [](CParameterBlock& b) { b.TextWidth = -1; }},
        {"hatch spacing 0", [](CParameterBlock& b) { b.HatchSpacingY = 0; }},
        {"hatch spacing huge", [](CParameterBlock& b) { b.HatchSpacingX = 1e30f; }},
        {"decimals", [](CParameterBlock& b) { b.DimDecimals = 5; }},
        {"screen colour top byte", [](CParameterBlock& b) { b.ScreenColors[2] = 0xFF0000FF; }},
        {"pen colour top byte", [](CParameterBlock& b) { b.PenColors[0] = 0x01000000; }},
        {"pen width negative", [](CParameterBlock& b) { b.PenWidths[3] = -0.5f; }},
        {"pen width over 99", [](CParameterBlock& b) { b.PenWidths[3] = 100; }},
        {"thick line huge", [](CParameterBlock& b) { b.ThickLineWidths[1] = 1e9f; }},
        {"paper source", [](CParameterBlock& b) { b.PaperSource = -1; }},
        {"display switch", [](CParameterBlock& b) { b.ShowOriginMark = 7; }},
        {"magnet switch", [](CParameterBlock& b) { b.MagnetEnabled = -1; }},
        {"grid shown", [](CParameterBlock& b) { b.GridShown = 2; }},
        {"dot size list position", [](CParameterBlock& b) { b.DimDotSize = 5; }},
        {"arrow size list position", [](CParameterBlock& b) { b.DimArrowSize = -1; }},
        {"arrow scale mode", [](CParameterBlock& b) { b.DimArrowScaleMode = 2; }},
        {"reserved", [](CParameterBlock& b) { b.Reserved228 = 5; }},
        {"line mode", [](CParameterBlock& b) { b.LineMode = 2; }},
        {"parallel count 0", [](CParameterBlock& b) { b.ParallelCount = 0; }},
        {"parallel count huge", [](CParameterBlock& b) { b.ParallelCount = 30000; }},
        {"infinite line mode", [](CParameterBlock& b) { b.InfiniteLineMode = 3; }},
        {"polygon vertices 2", [](CParameterBlock& b) { b.PolygonVertexCount = 2; }},
        {"polygon vertices 25", [](CParameterBlock& b) { b.PolygonVertexCount = 25; }},
        {"corner mode", [](CParameterBlock& b) { b.CornerMode = 3; }},
        {"circle radius negative", [](CParameterBlock& b) { b.CircleRadius = -5; }},
        {"box width huge", [](CParameterBlock& b) { b.RectWidth = 1e20f; }},
        {"hatch pattern", [](CParameterBlock& b) { b.HatchPattern = 4; }},
        {"scale base", [](CParameterBlock& b) { b.ScaleBase = 3; }},
        {"stretch mode", [](CParameterBlock& b) { b.StretchMode = -1; }},
        {"tolerance type", [](CParameterBlock& b) { b.DimToleranceType = 8; }},
        {"arrowhead", [](CParameterBlock& b) { b.ArrowheadKind = 4; }},
        {"leader shape", [](CParameterBlock& b) { b.LeaderShape = 3; }},
        {"point shape", [](CParameterBlock& b) { b.PointShape = 3; }},
        {"angle", [](CParameterBlock& b) { b.TextAngle = 1e10f; }},
        {"move scale 0", [](CParameterBlock& b) { b.MoveScale = 0; }},
        {"tolerance huge", [](CParameterBlock& b) { b.ToleranceValue1[2] = 1e300; }},
        {"font of control bytes", [](CParameterBlock& b) { b.TextFontName = {'\x01', '\x02'}; }},
        {"empty dimension font", [](CParameterBlock& b) { b.DimFontName = {}; }},
        {"prefix of a broken character", [](CParameterBlock& b) { b.DimPrefixes[4] = {'\xFF', 'x'}; }},
    };
    // In each of these cases the spoiled field is expected to take its factory value, not its
    // nearest bound, and no other field moves. That is why the block must equal a factory one
    // afterwards.
    const CParameterBlock factory;
    for (const Case& c : cases) {
        CParameterBlock b;
        c.damage(b);
        EXPECT_TRUE(b.Repair()) << c.what;
        EXPECT_EQ(b, factory) << c.what;
    }
    // Values inside the ranges stay as they are.
    CParameterBlock kept;
    // Each value sits at an edge Repair accepts, beside a case above just past it. Baud 8 stays
    // where 9 goes, port 5 where 6 goes, 24 vertices where 25 go, paper 6 where 7 goes, and a pen
    // width of 0 stays while a negative one goes.
    kept.PlotterBaudIndex = 8;
    kept.PlotterPort = 5;
    kept.PaletteLeft = -300;
    kept.LayerListWidth = 400;
    kept.PolygonVertexCount = 24;
    kept.ParallelCount = 100;
    kept.DimDecimals = 4;
    kept.PlotterCommandSet = 3;
    kept.PaperSize = 6;
    kept.PenWidths[2] = 0;
    kept.ThickLineWidths[1] = 75;
    kept.PenColors[7] = 0x808080;
    kept.ScreenColors[0] = 0x000000;  // a black sheet...
    kept.ScreenColors[5] = 0xFFFFFF;
    kept.PenColors[0] = 0xFFFFFF;     // ...with a white pen 1
    const CParameterBlock before = kept;
    // Nothing in range is repaired, so Repair returns false and the record is unchanged.
    EXPECT_FALSE(kept.Repair());
    EXPECT_EQ(kept, before);
}

// A colour a colour chooser can give is the user's, however pale or dark
// on the sheet: pens and marks keep it; only bits above the 24 colour bits
// make a colour that is none, and that takes its factory colour.
TEST(ParameterBlock, ColoursAChooserCanGiveAreKept)
{
    struct Case {
        uint32_t background;
        uint32_t pen;
        std::size_t index;
    };
    // Each colour fits in 24 bits and must survive Repair even when it matches or nearly matches
    // the sheet.
    const Case cases[] = {
        {0xFFFFFF, 0xD0D0D0, 1},  // a light grey pen
        {0xFFFFFF, 0xFFFFFF, 7},  // the white pen 8 of the application's own defaults
        {0xFFFFFF, 0xF0F0F0, 3},
        {0x000000, 0x000000, 0},  // black on a black sheet
        {0xFFFF00, 0xFFFF00, 3},
    };
    for (const Case& c : cases) {
        CParameterBlock b;
        b.ScreenColors[0] = c.background;
        b.PenColors[c.index] = c.pen;
        const CParameterBlock before = b;
        EXPECT_FALSE(b.Repair()) << std::hex << c.background << " " << c.pen;
        EXPECT_EQ(b, before) << std::hex << c.background << " " << c.pen;
    }
    CParameterBlock grid;
    grid.ScreenColors[1] = 0xFFFFFF;  // a grid the colour of the sheet
    EXPECT_FALSE(grid.Repair());
    EXPECT_EQ(grid.ScreenColors[1], 0xFFFFFFu);

    CParameterBlock none;
    // A byte above the 24 colour bits, on a pen or a screen colour, makes Repair reset that colour
    // to the factory one.
    none.PenColors[1] = 0xFFD0D0D0;
    none.ScreenColors[1] = 0x01000000;
    EXPECT_TRUE(none.Repair());
    EXPECT_EQ(none.PenColors[1], CParameterBlock().PenColors[1]);
    EXPECT_EQ(none.ScreenColors[1], CParameterBlock().ScreenColors[1]);
}

TEST_F(ParameterFileTest, MissingFileIsCreatedWithFactoryValues)
{
    CParameterBlock b;
    // The 77 must not survive: a created file sets the block to factory values.
    b.DrawingScale = 77;
    EXPECT_EQ(ReadParameterFile(folder, b), ParameterFileStatus::Created);
    EXPECT_EQ(b, CParameterBlock());
    std::vector<uint8_t> bytes = ReadAll(ParameterFilePath(folder));
    ASSERT_EQ(bytes.size(), 728u);
    EXPECT_EQ(bytes, ExpectedFactoryImage());
    // No temporary file is left beside the new one.
    EXPECT_FALSE(fs::exists(ParameterFilePath(folder).string() + ".tmp"));
}

TEST_F(ParameterFileTest, MissingFileInMissingFolderReportsMissing)
{
    CParameterBlock b;
    // A folder that does not exist gives Missing and still leaves factory values. With false as
    // the third argument, a missing file in an existing folder is reported Missing and not
    // written.
    EXPECT_EQ(ReadParameterFile(folder / "no" / "such", b), ParameterFileStatus::Missing);
    EXPECT_EQ(b, CParameterBlock());
    EXPECT_EQ(ReadParameterFile(folder, b, false), ParameterFileStatus::Missing);
    EXPECT_FALSE(fs::exists(ParameterFilePath(folder)));
}

TEST_F(ParameterFileTest, WriteThenReadRoundTrips)
{
    CParameterBlock b;
    // Each value set here is one Repair keeps, so the read reports Read and not Repaired.
    b.PlotterPort = 5;
    b.PenColors[7] = 0xFFFFFF;
    b.PenColors[1] = 0xD0D0D0;
    b.RectWidth = 100.0f;
    ASSERT_TRUE(WriteParameterFile(folder, b));
    CParameterBlock back;
    EXPECT_EQ(ReadParameterFile(folder, back), ParameterFileStatus::Read);
    EXPECT_EQ(back, b);
}

// The decimals are a 16-bit field with two reserved bytes after it: what
// another program left there neither changes the decimals nor is lost when
// the file is written as changes.
TEST_F(ParameterFileTest, DecimalsAreSixteenBitsAndTheBytesAfterThemAreKept)
{
    std::vector<uint8_t> image = ExpectedFactoryImage();
    // Decimals of 2 in the low bytes at 88, and 0xCC in the two reserved bytes at 90 and 91.
    const uint8_t held[4] = {0x02, 0x00, 0xCC, 0xCC};
    std::copy(std::begin(held), std::end(held), image.begin() + 88);
    WriteAll(ParameterFilePath(folder), image);
    CParameterBlock b;
    EXPECT_EQ(ReadParameterFile(folder, b), ParameterFileStatus::Read);
    EXPECT_EQ(b.DimDecimals, 2);

    // The change rewrites the decimals as 3 and carries bytes 90 and 91 over from the file
    // unchanged.
    ASSERT_TRUE(ChangeParameterFile(folder, b, [](CParameterBlock& c) { c.DimDecimals = 3; }));
    std::vector<uint8_t> bytes = ReadAll(ParameterFilePath(folder));
    ASSERT_EQ(bytes.size(), 728u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 88, bytes.begin() + 92), (std::vector<uint8_t>{3, 0, 0xCC, 0xCC}));

    // Passing a factory block still leaves 3 and the 0xCC bytes. The change therefore starts from
    // what the file holds, not from the block it is given.
    ASSERT_TRUE(ChangeParameterFile(folder, CParameterBlock(), [](CParameterBlock& c) { c.TextHeight = 5.0f; }));
    bytes = ReadAll(ParameterFilePath(folder));
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 88, bytes.begin() + 92), (std::vector<uint8_t>{3, 0, 0xCC, 0xCC}));
}

// The plot run sends four command sets; a file holding any of them keeps it,
// anything else is no set and takes the factory one.
TEST_F(ParameterFileTest, EveryPlotterCommandSetSurvivesTheFile)
{
    struct Case {
        int32_t stored;
        int32_t read;
    };
    // Sets 0 to 3 come back as stored. Any of 4, -1 or 1000 reads as the factory set 0.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 0}, {-1, 0}, {1000, 0}};
    for (const Case& c : cases) {
        CParameterBlock b;
        b.PlotterCommandSet = c.stored;
        ASSERT_TRUE(WriteParameterFile(folder, b));
        CParameterBlock back;
        // The status is not checked, because out-of-range values are read back as Repaired.
        ReadParameterFile(folder, back);
        EXPECT_EQ(back.PlotterCommandSet, c.read) << c.stored;
    }
}

TEST_F(ParameterFileTest, ShortFileIsReadOverFactoryValues)
{
    CParameterBlock src;
    src.PlotterBaudIndex = 6;
    src.PaletteLeft = 300;
    src.TextHeight = 3.5f; // beyond the cut: not taken
    CParameterBlock::Image image = src.ToBytes();
    // 41 bytes end one byte into the 16-bit field at 40. PaletteLeft at 36 lies wholly in the
    // file, and TextHeight lies far past the cut.
    WriteAll(ParameterFilePath(folder), std::vector<uint8_t>(image.begin(), image.begin() + 41));
    CParameterBlock b;
    // A short file is read over the factory values and reported as Repaired.
    EXPECT_EQ(ReadParameterFile(folder, b), ParameterFileStatus::Repaired);
    EXPECT_EQ(b.PlotterBaudIndex, 6);
    EXPECT_EQ(b.PaletteLeft, 300);
    EXPECT_EQ(b.LayerListLeft, 94); // half in the file, half factory: both say 94
    EXPECT_EQ(b.TextHeight, 20.0f);
    EXPECT_EQ(std::string(b.TextFontName.data()), kGothic);
}

TEST_F(ParameterFileTest, EmptyAndLongFiles)
{
    // An empty file counts as a short one: every field keeps its factory value and the status is
    // Repaired.
    WriteAll(ParameterFilePath(folder), {});
    CParameterBlock b;
    EXPECT_EQ(ReadParameterFile(folder, b), ParameterFileStatus::Repaired);
    EXPECT_EQ(b, CParameterBlock());

    CParameterBlock src;
    src.OffsetDistance = 2.0f;
    CParameterBlock::Image image = src.ToBytes();
    // The image is followed by 0xEE bytes up to 2000. Only the first 728 are taken, and the status
    // is plain Read.
    std::vector<uint8_t> longer(2000, 0xEE);
    std::copy(image.begin(), image.end(), longer.begin());
    WriteAll(ParameterFilePath(folder), longer);
    EXPECT_EQ(ReadParameterFile(folder, b), ParameterFileStatus::Read);
    EXPECT_EQ(b, src);
}

// A settings file another instance is saving through its second name (so
// in place), held half-way: the read waits and takes the new record, or past
// the deadline names the file as in use and keeps the record it had.
TEST_F(ParameterFileTest, ASettingsFileBeingSavedIsWaitedForOrNamedAsInUse)
{
    const savetest::OwnSpareFolder spare(folder / "spare");
    RecordingNotifier notifier;
    SetNotifier(&notifier);
    const fs::path file = ParameterFilePath(folder), second = folder / "second.dat";
    CParameterBlock old, fresh;
    old.DrawingScale = 50;
    fresh.DrawingScale = 200;
    const CParameterBlock::Image freshImage = fresh.ToBytes();
    const auto wait = AtomicWriteLockWait();
    for (bool goesOn : {true, false}) {
        SCOPED_TRACE(goesOn ? "the save goes on" : "held");
        fs::remove(second);
        ASSERT_TRUE(WriteParameterFile(folder, old));
        // The hard link gives the settings file a second name, so a save through that name writes
        // the same file in place.
        fs::create_hard_link(file, second);
        // The first pass waits up to 10 s for the lock and the second only 300 ms.
        SetAtomicWriteLockWait(goesOn ? std::chrono::milliseconds(10000) : std::chrono::milliseconds(300));
        // The save of the fresh record through the second name is held at the overwriting stage.
        // Reached is asserted before the read starts.
        savetest::HeldSave save(AtomicWriteStage::Overwriting, [&] {
            return WriteFileAtomically(second, std::span<const uint8_t>(freshImage)) == AtomicWriteResult::Ok;
        });
        ASSERT_TRUE(save.Reached());
        // In the first pass the save goes on 300 ms later, well inside the 10 s wait, so the read
        // takes the fresh record. In the second the save stays held past the 300 ms deadline.
        if (goesOn) save.ReleaseAfter(std::chrono::milliseconds(300));
        notifier.messages.clear();
        CParameterBlock b;
        // Scale 7 shows that a Busy read leaves the caller's record untouched.
        b.DrawingScale = 7;
        const ParameterFileStatus status = ReadParameterFile(folder, b, false);
        save.Release();
        EXPECT_EQ(save.Finish(), 0);
        if (goesOn) {
            EXPECT_EQ(status, ParameterFileStatus::Read);
            EXPECT_EQ(b, fresh);
            EXPECT_TRUE(notifier.messages.empty());
        } else {
            EXPECT_EQ(status, ParameterFileStatus::Busy);
            EXPECT_EQ(b.DrawingScale, 7);
            // The single message names the settings file itself, not the second name the save went
            // through.
            EXPECT_EQ(notifier.messages, std::vector<std::string>{FileInUseOpenMessage(file)});
        }
    }
    // The lock wait and the notifier are process-wide, so they are set back for later tests.
    SetAtomicWriteLockWait(wait);
    SetNotifier(nullptr);
}

TEST_F(ParameterFileTest, GarbageFileIsRepaired)
{
    // 0xFF everywhere: every float is NaN, every text lacks a terminator,
    // the scale is -1 and the sensitivity -1.
    WriteAll(ParameterFilePath(folder), std::vector<uint8_t>(728, 0xFF));
    CParameterBlock b;
    EXPECT_EQ(ReadParameterFile(folder, b), ParameterFileStatus::Repaired);
    EXPECT_EQ(b.DrawingScale, 1);
    EXPECT_EQ(b.GridSensitivity, 1);
    EXPECT_EQ(b.DefaultGridPitch, 20.0f);
    EXPECT_EQ(b.ToleranceValue1[0], 0.0015);
    EXPECT_EQ(b.LineLength, 50.0f);
    // Each text ends within its array after the repair, so strlen stops inside it.
    EXPECT_LE(std::strlen(b.TextFontName.data()), 47u);
    EXPECT_LE(std::strlen(b.PartsFolder.data()), 80u);
    for (const auto& p : b.DimPrefixes) EXPECT_LE(std::strlen(p.data()), 4u);
}

// A file of 0xFF bytes and files of random bytes: whatever they hold, the
// record read is one the program can work with, and reading it again gives
// the same record with nothing left to repair.
TEST_F(ParameterFileTest, DamagedFilesGiveAUsableRecord)
{
    std::vector<std::vector<uint8_t>> files{std::vector<uint8_t>(728, 0xFF)};
    // A fixed seed gives the same 40 files on every run. Each byte takes the top 8 bits of the
    // generator state, whose low bits repeat with short periods.
    uint32_t seed = 12345;
    for (int n = 0; n < 40; ++n) {
        std::vector<uint8_t> bytes(728);
        for (auto& byte : bytes) {
            seed = seed * 1664525u + 1013904223u;
            byte = static_cast<uint8_t>(seed >> 24);
        }
        files.push_back(bytes);
    }
    for (std::size_t n = 0; n < files.size(); ++n) {
        WriteAll(ParameterFilePath(folder), files[n]);
        CParameterBlock b;
        // Every file is expected to need some repair. The status is asserted, so a file that reads
        // as sound stops the test.
        ASSERT_EQ(ReadParameterFile(folder, b), ParameterFileStatus::Repaired) << n;
        for (std::size_t i = 0; i < 8; ++i) {
            EXPECT_EQ(b.PenColors[i] >> 24, 0u) << n;
            EXPECT_EQ(b.ScreenColors[i] >> 24, 0u) << n;
            EXPECT_GT(b.PenWidths[i], 0.0f) << n;
        }
        for (int16_t place : {b.PaletteLeft, b.PaletteTop, b.LayerListLeft, b.LayerListTop})
            EXPECT_LE(std::abs(int(place)), 16000) << n;
        EXPECT_GE(b.LayerListWidth, 40) << n;
        EXPECT_GE(b.LayerListHeight, 40) << n;
        EXPECT_GE(b.PolygonVertexCount, 3) << n;
        EXPECT_LE(b.PolygonVertexCount, 24) << n;
        EXPECT_GT(b.HatchSpacingX, 0.0f) << n;
        EXPECT_NE(b.TextFontName[0], '\0') << n;
        // A repaired record needs no second repair, and it survives a write and a read as plain
        // Read.
        CParameterBlock again = b;
        EXPECT_FALSE(again.Repair()) << n;
        ASSERT_TRUE(WriteParameterFile(folder, b));
        CParameterBlock back;
        EXPECT_EQ(ReadParameterFile(folder, back), ParameterFileStatus::Read) << n;
        EXPECT_EQ(back, b) << n;
    }
}

// ORVPRM.DAT that is there but cannot be read (no permission, for a user who
// is not root; a disk error) is not taken for a missing one: the block gets
// the factory values, and no change of the file writes it over from them.
TEST_F(ParameterFileTest, AFileThatCannotBeReadIsNeverWrittenOver)
{
    const fs::path file = ParameterFilePath(folder);
    CParameterBlock stored;
    stored.DrawingScale = 50;
    ASSERT_TRUE(WriteParameterFile(folder, stored));
    const std::vector<uint8_t> before = ReadAll(file);
    auto check = [&] {
        CParameterBlock b;
        b.DrawingScale = 7;
        // The read must report Unreadable and reset the block to factory values. The change must
        // then refuse to write, so the unreadable file keeps its bytes.
        return ReadParameterFile(folder, b) == ParameterFileStatus::Unreadable && b == CParameterBlock() &&
               !ChangeParameterFile(folder, b, [](CParameterBlock& x) { x.PlotterPort = 3; });
    };
    // Opens fail with EIO until RefuseOpens(0) turns this off again.
    LockedRead::RefuseOpens(EIO);
    EXPECT_TRUE(check()) << "a disk error";
    LockedRead::RefuseOpens(0);
    EXPECT_EQ(ReadAll(file), before);
    // Taking every permission away shuts out any user but root. The check then runs as another
    // user, with the folder opened to others.
    fs::permissions(file, fs::perms::none);
    savetest::OpenToOthers(folder);
    EXPECT_TRUE(savetest::AsAnotherUser(check)) << "no permission";
    // Permissions are restored before reading, so the bytes can be compared with those saved
    // before.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadAll(file), before);
}

namespace {
// The wait-hook lambda captures nothing, so it reaches the held first save through this pointer.
savetest::HeldSave* HeldFirst = nullptr;
}

// Two instances store their settings at once: each reads the file, changes
// its own field and saves it within one turn, so the second starts from what
// the first wrote and neither field is lost. The first is held in its save,
// after its read, and let go once the second waits for the turn (without
// turns the second never waits, and the first then writes back what it read
// before the second's change).
TEST_F(ParameterFileTest, TwoInstancesStoringSettingsAtOnceLoseNoField)
{
    const CParameterBlock start;
    ASSERT_TRUE(WriteParameterFile(folder, start));
    const auto wait = AtomicWriteLockWait();
    // A 60 s wait keeps the second save waiting for its turn rather than giving up.
    SetAtomicWriteLockWait(std::chrono::milliseconds(60'000));
    savetest::HeldSave first(AtomicWriteStage::Committing, [&] {
        return ChangeParameterFile(folder, start, [](CParameterBlock& b) { b.DrawingScale = 50; });
    });
    ASSERT_TRUE(first.Reached());
    HeldFirst = &first;
    // The moment the second save starts waiting for the turn, the hook lets the first go on to
    // commit. The second then reads what the first wrote.
    SetAtomicWriteWaitHook([](bool waiting, const std::filesystem::path&) {
        if (waiting) HeldFirst->Release();
    });
    const bool second = ChangeParameterFile(folder, start, [](CParameterBlock& b) { b.PlotterPort = 3; });
    SetAtomicWriteWaitHook(nullptr);
    SetAtomicWriteLockWait(wait);
    // A second release also lets the first finish in case the hook never ran.
    first.Release();
    EXPECT_EQ(first.Finish(), 0);
    EXPECT_TRUE(second);
    CParameterBlock back;
    ASSERT_EQ(ReadParameterFile(folder, back, false), ParameterFileStatus::Read);
    // Both changes must be in the file, the first save's scale and the second's port.
    EXPECT_EQ(back.DrawingScale, 50);
    EXPECT_EQ(back.PlotterPort, 3);
}
