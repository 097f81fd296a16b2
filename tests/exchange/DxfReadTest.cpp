/*
 * Checks that CDxfFile turns DXF text into entities in a CEntityList, and how it reports files
 * that are refused or cut short. Each test builds its text with Groups and EntitiesFile from the
 * support header and reads it with ReadText. Some tests instead read a path with Read, or a stream
 * through a DxfLineReader with ReadLines. They then walk the list with Entities and compare each
 * entity's type, subtype, style, codes and values. Most cases take a fresh CDxfFile and list.
 * RefusedFilesAddNothing keeps one list across several reads, to show that failed reads leave it
 * unchanged.
 */
#include "DxfTestSupport.h"

#include "exchange/DxfFile.h"
#include "model/EntityList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace dxftest;
namespace fs = std::filesystem;

namespace {

// A line from (1.5, 2.5) to (10, -4) on layer 0. Other tests put it after a record under test, so
// a value of 1.5 in the last entity shows that reading went on past that record.
const std::vector<Group> kLine = {{0, "LINE"}, {8, "0"},  {10, "1.5"}, {20, "2.5"}, {30, "0"},
                                  {11, "10"},  {21, "-4"}, {31, "0"}};

// Takes `a` by value so that the caller's vector is left as it was; the result is `a` followed by
// `b`.
std::vector<Group> Concat(std::vector<Group> a, const std::vector<Group>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Vertex i lies at (10i, i % 2), a zigzag: (0,0), (10,1), (20,0) and so on. Group 70 is "1" only
// when `closed` is set, and SEQEND always ends the sequence, even when there are no vertices.
std::vector<Group> Polyline(int vertices, bool closed)
{
    std::vector<Group> g = {{0, "POLYLINE"}, {8, "0"}, {66, "1"}, {10, "0"}, {20, "0"}, {70, closed ? "1" : "0"}};
    for (int i = 0; i < vertices; ++i) {
        g.push_back({0, "VERTEX"});
        g.push_back({8, "0"});
        g.push_back({10, std::to_string(i * 10)});
        g.push_back({20, std::to_string(i % 2)});
    }
    g.push_back({0, "SEQEND"});
    return g;
}

// Centre (5, 6) and a major axis of (0, 20) relative to it. The ratio and the start and end
// parameters are passed as text, so a test can probe exact spellings of 2π.
std::vector<Group> Ellipse(const std::string& ratio, const std::string& start, const std::string& end)
{
    return {{0, "ELLIPSE"}, {8, "0"}, {10, "5"}, {20, "6"}, {30, "0"}, {11, "0"},
            {21, "20"},     {31, "0"}, {40, ratio}, {41, start}, {42, end}};
}

} // namespace

TEST(DxfReadTest, MinimalLineInEveryLineEnd)
{
    // The same file with each line end: the result must not depend on a CR left before the LF.
    for (const char* eol : {"\n", "\r\n"}) {
        SCOPED_TRACE(eol[0] == '\r' ? "CR LF" : "LF");
        CEntityList list;
        CDxfFile dxf;
        ASSERT_EQ(dxf.ReadText(EntitiesFile(kLine, {}, eol), list), DxfReadOk);
        auto all = Entities(list);
        ASSERT_EQ(all.size(), 1u);
        const CEntity& e = *all[0];
        EXPECT_EQ(e.type, EntityType::Line);
        EXPECT_EQ(e.subtype, 0);
        EXPECT_EQ(e.layer, 0);
        EXPECT_EQ(e.style, 0);
        EXPECT_EQ(e.colour, 0u);
        // The z groups 30 and 31 leave no trace. The second y is stored under code 22, not the 21
        // that the file uses.
        EXPECT_EQ(e.codes, (std::vector<int16_t>{10, 20, 11, 22}));
        EXPECT_EQ(e.values, (std::vector<double>{1.5, 2.5, 10, -4}));
        // One entity counted for one record read.
        EXPECT_EQ(dxf.EntityCount, 1);
    }
}

// Only these four exact upper-case names map to nonzero style words. Other names, and a match in
// any other case, give 0. An ellipse ignores group 6 even for a name that a line would map.
TEST(DxfReadTest, LineTypeGroupGivesTheStyleWordExceptForEllipses)
{
    struct Case {
        std::vector<Group> entity;
        int style;
    };
    const Case cases[] = {
        {Concat(kLine, {{6, "DASHED"}}), 200},
        {Concat(kLine, {{6, "CENTER"}}), 300},
        {Concat(kLine, {{6, "PHANTOM"}}), 400},
        {Concat(kLine, {{6, "HIDDEN"}}), 100},
        {Concat(kLine, {{6, "BORDER"}}), 0},
        {Concat(kLine, {{6, "dashed"}}), 0},
        {Concat(Ellipse("0.5", "0", "6.28318530718"), {{6, "HIDDEN"}}), 0},
    };
    for (const Case& c : cases) {
        CEntityList list;
        CDxfFile dxf;
        ASSERT_EQ(dxf.ReadText(EntitiesFile(c.entity), list), DxfReadOk);
        ASSERT_NE(list.first, nullptr);
        // The first entity in the list is the record under test, because nothing else comes before
        // it.
        EXPECT_EQ(list.first->style, c.style);
    }
}

// A polyline of n vertices gives n - 1 lines when open and n when closed. One or zero vertices
// give no line, even when closed.
TEST(DxfReadTest, PolylinesBecomeLinesClosedOnlyWhenFlagged)
{
    struct Case {
        int vertices;
        bool closed;
        std::size_t lines;
    };
    // The expected count in each case follows from the vertex count, e.g. 60 vertices: 59 lines
    // open, 60 closed.
    const Case cases[] = {{3, false, 2}, {3, true, 3}, {60, false, 59}, {60, true, 60}, {1, true, 0}, {0, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.vertices) + (c.closed ? " closed" : " open"));
        CEntityList list;
        CDxfFile dxf;
        ASSERT_EQ(dxf.ReadText(EntitiesFile(Concat(Polyline(c.vertices, c.closed), kLine)), list), DxfReadOk);
        auto all = Entities(list);
        ASSERT_EQ(all.size(), c.lines + 1);  // the LINE after SEQEND is read too
        for (std::size_t i = 0; i + 1 < all.size(); ++i) {
            const std::size_t from = i, to = (i + 1) % static_cast<std::size_t>(c.vertices);
            EXPECT_EQ(all[i]->type, EntityType::Line);
            // Vertex k is (10k, k % 2), as Polyline builds it, so both ends of each line are
            // checked.
            EXPECT_EQ(all[i]->values, (std::vector<double>{from * 10.0, from % 2 * 1.0, to * 10.0, to % 2 * 1.0}));
        }
        // The trailing LINE still has its start x of 1.5, so the reader left the polyline cleanly
        // at SEQEND.
        EXPECT_EQ(all.back()->values[0], 1.5);
    }
}

TEST(DxfReadTest, PolylineLineTypesAndLostSequenceEnd)
{
    // The polyline's own group 6 goes to its first vertex; a vertex's own to it.
    std::vector<Group> g = {{0, "POLYLINE"}, {6, "DASHED"}, {70, "1"},     {0, "VERTEX"}, {10, "0"}, {20, "0"},
                            {0, "VERTEX"},   {6, "CENTER"}, {10, "5"},     {20, "0"},     {0, "VERTEX"},
                            {10, "5"},       {20, "5"},     {0, "SEQEND"}};
    CEntityList list;
    CDxfFile dxf;
    ASSERT_EQ(dxf.ReadText(EntitiesFile(g), list), DxfReadOk);
    auto all = Entities(list);
    // Three vertices, closed by group 70 = 1, give three lines.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->style, 200);
    EXPECT_EQ(all[1]->style, 300);
    EXPECT_EQ(all[2]->style, 300);  // closing line: the style of the line before it
    // The polyline counts as one entity, although it gave three lines.
    EXPECT_EQ(dxf.EntityCount, 1);

    // No SEQEND before the end of the file: nothing.
    std::string cut = Groups({{0, "SECTION"}, {2, "ENTITIES"}}) +
                      Groups({{0, "POLYLINE"}, {0, "VERTEX"}, {10, "1"}, {20, "1"}, {0, "VERTEX"}, {10, "2"}});
    CEntityList none;
    CDxfFile dxf2;
    // A polyline never closed by SEQEND, in a file that also lacks ENDSEC and EOF, still reads as
    // a success but adds no entity.
    EXPECT_EQ(dxf2.ReadText(cut, none), DxfReadOk);
    EXPECT_EQ(none.first, nullptr);
}

// An ELLIPSE record becomes a full ellipse or an elliptic arc, depending on its parameters, with
// subtype 1 in every case.
TEST(DxfReadTest, EllipsesBecomeEllipsesOrArcsWithDirections)
{
    struct Case {
        const char* ratio;
        const char* start;
        const char* end;
        int16_t type;
    };
    // Spellings of 2π on either side of where the reader's conversion to degrees gives a full
    // turn.
    const Case cases[] = {
        {"0.5", "0", "6.28318530718", EntityType::Ellipse},
        {"0.5", "0", "6.283185", EntityType::EllipticArc},  // the end truncates to 359 degrees
        {"0.5", "0.5", "6.28318530718", EntityType::Ellipse},
        {"0.5", "0", "6.283185307179586", EntityType::Ellipse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " " + c.end);
        CEntityList list;
        CDxfFile dxf;
        ASSERT_EQ(dxf.ReadText(EntitiesFile(Ellipse(c.ratio, c.start, c.end)), list), DxfReadOk);
        ASSERT_NE(list.first, nullptr);
        const CEntity& e = *list.first;
        EXPECT_EQ(e.type, c.type);
        EXPECT_EQ(e.subtype, 1);
        ASSERT_GE(e.values.size(), 5u);
        EXPECT_EQ(e.values[0], 5.0);
        EXPECT_EQ(e.values[1], 6.0);
        // The axis (0, 20) has length 20, and 20 × 0.5 ratio = 10 is the minor axis.
        EXPECT_DOUBLE_EQ(e.values[2], 20.0);
        EXPECT_DOUBLE_EQ(e.values[3], 10.0);
        // The axis points straight up, so its direction is 90 degrees.
        EXPECT_DOUBLE_EQ(e.values[4], 90.0);
    }

    // Parameters of the unflattened circle become directions of the model.
    CEntityList list;
    CDxfFile dxf;
    // π/4, the start parameter spelled out in the record below.
    const double t0 = std::numbers::pi / 4;
    // Major axis along x, so parameters map to directions without any rotation.
    std::vector<Group> arc = {{0, "ELLIPSE"}, {10, "0"},  {20, "0"}, {11, "20"}, {21, "0"},
                              {40, "0.5"},    {41, "0.7853981633974483"}, {42, "3.141592653589793"}};
    ASSERT_EQ(dxf.ReadText(EntitiesFile(arc), list), DxfReadOk);
    ASSERT_NE(list.first, nullptr);
    const CEntity& e = *list.first;
    ASSERT_EQ(e.type, EntityType::EllipticArc);
    // Centre, then codes 60 to 62 for the three ellipse values checked above, then start and end
    // angles under 50 and 51.
    EXPECT_EQ(e.codes, (std::vector<int16_t>{10, 20, 60, 61, 62, 50, 51}));
    // A parameter t lies on the circle before flattening, so the direction is atan2(ratio × sin t,
    // cos t). For t = π/4 that is atan(0.5), about 26.565 degrees, not 45.
    EXPECT_NEAR(e.values[5], std::atan2(0.5 * std::sin(t0), std::cos(t0)) * 180 / std::numbers::pi, 1e-9);
    // At t = π the sine is 0 and the cosine is -1, so the direction is exactly 180 degrees.
    EXPECT_NEAR(e.values[6], 180.0, 1e-9);
}

// A TEXT record stores x, y, height, width and angle. The width is the height times group 41, or
// the height itself when the factor is missing, zero or negative.
TEST(DxfReadTest, TextWidthIsTheHeightTimesTheFactor)
{
    struct Case {
        const char* factor;  // null: no group 41
        double width;
    };
    // With height 3: a factor of 0.5 gives 1.5 and 0.75 gives 2.25, while no factor, 0 or -1 give
    // 3.
    const Case cases[] = {{"0.5", 1.5}, {"2", 6.0}, {nullptr, 3.0}, {"0", 3.0}, {"-1", 3.0}, {"0.75", 2.25}};
    const std::string text = "\x90\x7d\x96\xca A";  // cp932 bytes
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor ? c.factor : "none");
        std::vector<Group> g = {{0, "TEXT"}, {10, "7"}, {20, "8"}, {40, "3"}, {1, text}, {50, "30"}};
        if (c.factor) g.push_back({41, c.factor});
        CEntityList list;
        CDxfFile dxf;
        ASSERT_EQ(dxf.ReadText(EntitiesFile(g), list), DxfReadOk);
        ASSERT_NE(list.first, nullptr);
        const CEntity& e = *list.first;
        EXPECT_EQ(e.type, EntityType::Text);
        EXPECT_EQ(e.values, (std::vector<double>{7, 8, 3, c.width, 30}));
        // The text bytes come through unchanged, byte for byte.
        EXPECT_EQ(e.text, text);
        EXPECT_EQ(e.font, DefaultTextFont);
    }
}

// A missing, zero, negative or tiny $LTSCALE leaves LtScale at 100; a usable value replaces it.
TEST(DxfReadTest, HeaderVariables)
{
    struct Case {
        std::vector<Group> header;
        double ltScale;
    };
    const Case cases[] = {
        {{}, 100.0},
        {{{9, "$LTSCALE"}, {40, "0"}}, 100.0},
        {{{9, "$LTSCALE"}, {40, "0.0005"}}, 100.0},
        {{{9, "$LTSCALE"}, {40, "-5"}}, 100.0},
        {{{9, "$LTSCALE"}, {40, "2.5"}}, 2.5},
        {{{9, "$LTSCALE"}, {40, "  +50x"}}, 50.0},
    };
    for (const Case& c : cases) {
        CEntityList list;
        CDxfFile dxf;
        ASSERT_EQ(dxf.ReadText(EntitiesFile(kLine, c.header), list), DxfReadOk);
        EXPECT_EQ(dxf.LtScale, c.ltScale);
    }

    // The code line that ends a point is consumed and the next name still seen.
    CEntityList list;
    CDxfFile dxf;
    // $EXTMAX lacks z and $LIMMIN lacks x; $LIMMAX gives an infinite x, which is not kept.
    ASSERT_EQ(dxf.ReadText(EntitiesFile(kLine, {{9, "$EXTMIN"}, {10, "1"}, {20, "2"}, {30, "3"},
                                            {9, "$EXTMAX"}, {10, "841"}, {20, "594"},
                                            {9, "$LIMMIN"}, {20, "-7"},
                                            {9, "$LIMMAX"}, {10, "inf"}, {20, "9"},
                                            {9, "$LTSCALE"}, {40, "3"}}),
                       list),
              DxfReadOk);
    EXPECT_EQ((std::vector<double>(dxf.ExtMin, dxf.ExtMin + 3)), (std::vector<double>{1, 2, 3}));
    // The z that was never given stays 0.
    EXPECT_EQ((std::vector<double>(dxf.ExtMax, dxf.ExtMax + 3)), (std::vector<double>{841, 594, 0}));
    EXPECT_EQ((std::vector<double>(dxf.LimMin, dxf.LimMin + 3)), (std::vector<double>{0, -7, 0}));
    // The infinite x is left at 0, while the y of 9 that follows it is still taken.
    EXPECT_EQ((std::vector<double>(dxf.LimMax, dxf.LimMax + 3)), (std::vector<double>{0, 9, 0}));
    EXPECT_EQ(dxf.LtScale, 3.0);
}

// Each value goes to the slot for its group code, whatever order the groups come in. Codes that an
// entity does not keep, such as thickness 39, elevation 38, line-type scale 48, z and a point's
// angle, are passed over.
TEST(DxfReadTest, ValuesGoByTheirGroupCodes)
{
    struct Case {
        const char* what;
        std::vector<Group> entity;
        int type;
        std::vector<double> values;
    };
    // With 10, 11, 20, 21 in that order, the slots are still start x, start y, end x, end y,
    // giving {1.5, 0, 2, 0}.
    const Case cases[] = {
        {"line as 10, 11, 20, 21", {{0, "LINE"}, {10, "1.5"}, {11, "2.0"}, {20, "0"}, {21, "0"}},
         EntityType::Line, {1.5, 0, 2, 0}},
        {"line with thickness, elevation and line-type scale first",
         {{0, "LINE"}, {48, "2"}, {39, "4"}, {38, "7"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "100"}, {21, "0"}},
         EntityType::Line, {0, 0, 100, 0}},
        {"point with its z and an angle", {{0, "POINT"}, {30, "9"}, {50, "45"}, {20, "2"}, {10, "1"}},
         EntityType::Point, {1, 2}},
        {"circle with thickness", {{0, "CIRCLE"}, {39, "3"}, {40, "5"}, {10, "1"}, {20, "2"}},
         EntityType::Circle, {1, 2, 5}},
        {"arc in another order", {{0, "ARC"}, {51, "90"}, {50, "10"}, {40, "5"}, {39, "1"}, {20, "2"}, {10, "1"}},
         EntityType::Arc, {1, 2, 5, 10, 90}},
        {"a missing value is 0", {{0, "LINE"}, {11, "3"}, {21, "4"}}, EntityType::Line, {0, 0, 3, 4}},
        {"a repeated code keeps the last value", {{0, "POINT"}, {10, "1"}, {10, "5"}, {20, "2"}},
         EntityType::Point, {5, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CEntityList list;
        CDxfFile dxf;
        ASSERT_EQ(dxf.ReadText(EntitiesFile(c.entity), list), DxfReadOk);
        auto all = Entities(list);
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0]->type, c.type);
        EXPECT_EQ(all[0]->values, c.values);
    }
}

// Each record here is dropped or passed over. Because kLine follows it, exactly one entity, the
// LINE, must remain.
TEST(DxfReadTest, WhatIsDroppedOrPassedOver)
{
    struct Case {
        const char* what;
        std::vector<Group> entity;
        int beyondRange = 0;  // counted as left out for lying or reaching beyond the model
    };
    // The first seven cases are not counted in Refused.outOfRange: a name with a trailing blank, a
    // kind the reader does not take, an infinity, an overflow and a NaN. The last three are finite
    // values too large for the model, and each of them counts once.
    const Case cases[] = {
        {"name with a trailing blank", {{0, "LINE "}, {10, "1"}, {20, "1"}, {11, "2"}, {21, "2"}}},
        {"dimension", {{0, "DIMENSION"}, {10, "1"}, {20, "1"}}},
        {"vertex outside a polyline", {{0, "VERTEX"}, {10, "1"}, {20, "1"}}},
        {"unknown entity", {{0, "LWPOLYLINE"}, {10, "1"}, {20, "1"}}},
        {"infinite coordinate", {{0, "LINE"}, {10, "inf"}, {20, "1"}, {11, "2"}, {21, "2"}}},
        {"overflowing value", {{0, "CIRCLE"}, {10, "1"}, {20, "1"}, {40, "1e999"}}},
        {"not a number", {{0, "POINT"}, {10, "nan"}, {20, "1"}}},
        {"coordinate beyond the model", {{0, "POINT"}, {10, "1e300"}, {20, "1"}}, 1},
        {"second point beyond the model", {{0, "LINE"}, {10, "1"}, {20, "1"}, {11, "1e11"}, {21, "1"}}, 1},
        {"radius reaching beyond the model", {{0, "CIRCLE"}, {10, "1"}, {20, "1"}, {40, "1e11"}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CEntityList list;
        CDxfFile dxf;
        // The reader must resume at the next group 0 after whatever it refused.
        ASSERT_EQ(dxf.ReadText(EntitiesFile(Concat(c.entity, kLine)), list), DxfReadOk);
        auto all = Entities(list);
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0]->values[0], 1.5);
        EXPECT_EQ(dxf.Refused.outOfRange, c.beyondRange);
    }

    // Entities in BLOCKS, before ENTITIES, are never read.
    std::string blocks = Groups({{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}}) + Groups(kLine) +
                         Groups({{0, "ENDBLK"}, {0, "ENDSEC"}}) + EntitiesFile({{0, "POINT"}, {10, "1"}, {20, "2"}});
    CEntityList list;
    CDxfFile dxf;
    // The LINE inside the BLOCK in the BLOCKS section is not read; the POINT in ENTITIES is.
    ASSERT_EQ(dxf.ReadText(blocks, list), DxfReadOk);
    auto all = Entities(list);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]->type, EntityType::Point);
}

TEST(DxfReadTest, LongLinesAndOddNumbers)
{
    // A 10,000-character value line: a text is kept up to 255 bytes, on a
    // character boundary; a number is read to its end.
    std::string longText(9999, 'a');
    // 9999 'a' with two bytes inserted at index 254, 10001 bytes in all. The pair occupies bytes
    // 255 and 256, so a cut at 255 bytes would split it.
    longText.insert(254, "\x82\xa0");  // a double-byte character across byte 255
    // A 1 followed by 9990 zeros, times ten to the -9990, is exactly 1.0. The whole mantissa must
    // be taken in before the exponent.
    std::string longNumber = "1" + std::string(9990, '0') + "e-9990";
    std::vector<Group> g = {{0, "TEXT"}, {10, "0"}, {20, "0"}, {40, "2"}, {1, longText},
                            {0, "POINT"}, {10, longNumber}, {20, "   -2.5e1 trailing"}};
    CEntityList list;
    CDxfFile dxf;
    ASSERT_EQ(dxf.ReadText(EntitiesFile(g), list), DxfReadOk);
    auto all = Entities(list);
    ASSERT_EQ(all.size(), 2u);
    // The double-byte character would straddle the 255-byte limit, so it is left out whole and 254
    // bytes remain.
    EXPECT_EQ(all[0]->text, std::string(254, 'a'));
    // Leading blanks are skipped and the trailing word ignored: -2.5e1 reads as -25.
    EXPECT_EQ(all[1]->values, (std::vector<double>{1.0, -25.0}));

    struct Number {
        const char* text;
        double value;
    };
    // Text with no number gives 0, as do a doubled sign and an underflow such as 1e-400. A leading
    // point, a trailing point, a plus sign and leading blanks or tabs are all accepted.
    const Number numbers[] = {{"", 0}, {"abc", 0}, {" \t12", 12}, {"+3.5", 3.5}, {"+-3", 0}, {"-0.25e2", -25},
                              {"1e-400", 0}, {".5", 0.5}, {"7.", 7}};
    for (const Number& n : numbers) EXPECT_EQ(DxfRealValue(n.text), n.value) << n.text;
    struct Code {
        const char* text;
        int value;
    };
    // Group codes read as far as their digits go. Values beyond the range of int are clamped to
    // its limits, and text with no digits gives 0.
    const Code codes[] = {{"  0", 0}, {" 10", 10}, {"999", 999}, {"-5", -5}, {"12abc", 12}, {"x", 0},
                          {"99999999999999", 2147483647}, {"-99999999999999", -2147483647 - 1}};
    for (const Code& c : codes) EXPECT_EQ(DxfCodeValue(c.text), c.value) << c.text;
}

// Plain decimals, the bulk of a drawing's values, are read to the same bit
// as the library reads them: up to 15 digits and beyond, the point
// anywhere, signs, zeros, and what follows them.
TEST(DxfReadTest, PlainDecimalsReadToTheBitAsTheLibraryReadsThem)
{
    // The seed is fixed, so each run draws the same texts and a failing text can be found again.
    std::mt19937 rng(20261212);
    // coin gives 0 one time in four. It picks a minus sign, a forced zero digit, and the kind of
    // tail added after the digits.
    std::uniform_int_distribution<int> digitCount(1, 18), digit(0, 9), coin(0, 3);
    for (int n = 0; n < 200000; ++n) {
        std::string text;
        if (coin(rng) == 0) text += '-';
        const int count = digitCount(rng);
        // The point goes before digit `point`. A value of `count` puts it after the last digit, as
        // in "12.", and 0 puts it first, as in ".5".
        const int point = std::uniform_int_distribution<int>(-1, count)(rng);  // -1: no point
        for (int i = 0; i < count; ++i) {
            if (i == point) text += '.';
            text += static_cast<char>('0' + (coin(rng) == 0 ? 0 : digit(rng)));
        }
        if (point == count) text += '.';
        // One text in 97 gets a trailing blank or an exponent, so that reading must stop at, or
        // take in, what follows the digits.
        if (n % 97 == 0) text += coin(rng) == 0 ? " " : "e2";  // something after the digits
        double expected = 0.0;
        // from_chars is the reference. Every text has at least one digit, so this parse never
        // fails.
        std::from_chars(text.data(), text.data() + text.size(), expected, std::chars_format::general);
        const double got = DxfRealValue(text);
        // The comparison is bit for bit, so -0.0 against 0.0, or a last-bit rounding difference,
        // fails the test.
        ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << text << " gave " << got;
    }
}

// One list is shared across these reads: only the last one, on a good file, may add to it.
TEST(DxfReadTest, RefusedFilesAddNothing)
{
    CEntityList list;
    {
        CDxfFile dxf;
        std::string noEntities = Groups({{0, "SECTION"}, {2, "HEADER"}, {9, "$EXTMAX"}, {10, "5"}, {0, "ENDSEC"}});
        // A file without an ENTITIES section fails, yet the header values read before the failure
        // are kept.
        EXPECT_EQ(dxf.ReadText(noEntities, list), DxfReadFailed);
        EXPECT_EQ(dxf.ExtMax[0], 5.0);
    }
    // A folder unique to this process, removed again at the end of the test.
    const fs::path folder = TempFolder("orvik-dxf-refused");
    fs::create_directories(folder);
    {
        CDxfFile dxf;
        // A directory given as the path is refused.
        EXPECT_EQ(dxf.Read(folder, list), DxfReadFailed);  // a directory
    }
    {
        CDxfFile dxf;
        EXPECT_EQ(dxf.Read(folder / "missing.dxf", list), DxfReadFailed);
    }
    {
        const fs::path file = folder / "one.dxf";
        // The temporary stream writes and closes the file before Read opens it.
        std::ofstream(file, std::ios::binary) << EntitiesFile(kLine);
        CDxfFile dxf;
        EXPECT_EQ(dxf.Read(file, list), DxfReadOk);
    }
    fs::remove_all(folder);
    // Exactly one entity, from the good file, proves the three refused reads added nothing.
    EXPECT_EQ(Entities(list).size(), 1u);
}

namespace {

// Twenty LINE records of ten lines each after "0 SECTION 2 ENTITIES": record
// i holds lines 5 + 10i to 14 + 10i; then "0 ENDSEC 0 EOF", 208 lines in all.
std::vector<Group> TwentyLines()
{
    std::vector<Group> g;
    for (int i = 0; i < 20; ++i) {
        const std::string x = std::to_string(i);
        // Record i is a line from (i, 1) to (i, 25). The cut tests use this to tell which record
        // came last.
        g.insert(g.end(), {{0, "LINE"}, {10, x}, {20, "1"}, {11, x}, {21, "25"}});
    }
    return g;
}

// The first `lines` lines of text and `part` of the next.
std::string Cut(const std::string& text, const std::string& eol, int lines, const std::string& part)
{
    std::size_t at = 0;
    for (int i = 0; i < lines; ++i) at = text.find(eol, at) + eol.size();
    EXPECT_EQ(text.compare(at, part.size(), part), 0) << "the cut's part is not what follows";
    return text.substr(0, at) + part;
}

} // namespace

namespace {

// What a read gave, entity by entity: kind, style and values.
std::vector<std::pair<std::vector<int>, std::vector<double>>> Read(const std::vector<const CEntity*>& all)
{
    std::vector<std::pair<std::vector<int>, std::vector<double>>> out;
    for (const CEntity* e : all)
        out.emplace_back(std::vector<int>{e->type, e->subtype, e->style},
                         std::vector<double>(e->values.begin(), e->values.end()));
    return out;
}

// Records of every kind read, a polyline among them, values that a cut can
// shorten into other numbers, and a record of a kind not read.
const std::vector<std::vector<Group>> kRecords = {
    {{0, "LINE"}, {8, "0"}, {6, "DASHED"}, {10, "12.5"}, {20, "-37.25"}, {11, "140.75"}, {21, "98.5"}},
    {{0, "CIRCLE"}, {10, "55"}, {20, "66"}, {40, "12.75"}},
    {{0, "POLYLINE"}, {66, "1"}, {70, "1"}, {0, "VERTEX"}, {10, "10"}, {20, "11"}, {0, "VERTEX"}, {10, "30"},
     {20, "31"}, {42, "0.5"}, {0, "VERTEX"}, {10, "50"}, {20, "21"}, {0, "SEQEND"}},
    {{0, "INSERT"}, {2, "BLOCK"}, {10, "1"}, {20, "2"}},
    {{0, "ARC"}, {10, "-5.5"}, {20, "7.25"}, {40, "33"}, {50, "15"}, {51, "245.5"}},
    {{0, "TEXT"}, {10, "3"}, {20, "4"}, {40, "2.5"}, {41, "0.75"}, {50, "30"}, {1, "ABCDEF"}},
    {{0, "POINT"}, {10, "81"}, {20, "82"}},
    {{0, "ELLIPSE"}, {10, "5"}, {20, "6"}, {11, "0"}, {21, "20"}, {40, "0.5"}, {41, "0"}, {42, "3.14159"}},
    {{0, "LINE"}, {10, "1"}, {20, "2"}, {11, "3"}, {21, "4"}},
};

// The first n records of kRecords, joined in order; n may run from 0 to kRecords.size().
std::vector<Group> FirstRecords(std::size_t n)
{
    std::vector<Group> g;
    for (std::size_t i = 0; i < n; ++i) g.insert(g.end(), kRecords[i].begin(), kRecords[i].end());
    return g;
}

} // namespace

// Cut at every byte, a file gives exactly the entities of the records
// whose groups all came, as the same records in a whole file give them;
// the record the cut broke off in is never placed with values it did not
// get. The report says where the file ended, or only that its EOF is
// missing, or nothing for the file whole.
TEST(DxfReadTest, AFileCutAtEveryByteGivesItsWholeRecordsAndNothingElse)
{
    // Every prefix of the file is read, byte by byte, with each kind of line end.
    for (const std::string eol : {"\n", "\r\n"}) {
        SCOPED_TRACE(eol == "\n" ? "LF" : "CR LF");
        // A header is included, so cuts inside the HEADER section are covered too.
        const std::string whole = EntitiesFile(FirstRecords(kRecords.size()), {{9, "$LTSCALE"}, {40, "1"}}, eol);
        // A record is whole once the group code that ends it has its line
        // end: where that line ends, record by record.
        std::vector<std::size_t> recordEnds;
        // Starts at the ENTITIES name, so each search below finds the group 0 line that opens the
        // next record.
        std::size_t at = whole.find("ENTITIES" + eol);
        for (std::size_t r = 1; r <= kRecords.size(); ++r) {
            const std::string next = r < kRecords.size() ? kRecords[r][0].second : "ENDSEC";
            // Groups writes code 0 as "  0" in three columns. The record is whole once the "  0"
            // line that begins the next record, or ENDSEC, has ended.
            at = whole.find("  0" + eol + next + eol, at + 1);
            ASSERT_NE(at, std::string::npos);
            // Just past the "  0" and its line end: a cut of at least this length keeps this
            // record whole.
            recordEnds.push_back(at + 3 + eol.size());
        }
        std::vector<std::vector<std::pair<std::vector<int>, std::vector<double>>>> firstRecords;
        // The expected results for 0 up to all records, read from whole files.
        for (std::size_t n = 0; n <= kRecords.size(); ++n) {
            CEntityList list;
            CDxfFile dxf;
            ASSERT_EQ(dxf.ReadText(EntitiesFile(FirstRecords(n), {}, eol), list), DxfReadOk);
            firstRecords.push_back(Read(Entities(list)));
        }
        // 9 records give 10 entities: the closed polyline's three lines add two, and the INSERT
        // adds none.
        ASSERT_EQ(firstRecords.back().size(), kRecords.size() + 1);  // the polyline in three lines, an insert not read
        // Just past the last ENDSEC name. Cuts from here on lack only the EOF, or part of it.
        const std::size_t endsec = whole.rfind("ENDSEC" + eol) + 6;  // its line end may be cut off
        const std::size_t entitiesAt = whole.find("ENTITIES") + 8;
        // Just past the header's ENDSEC, and where the entities section's SECTION name begins.
        // Between the two, the file has no open section.
        const std::size_t headerEnd = whole.find("ENDSEC") + 6, nextSection = whole.find("SECTION", headerEnd);
        for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
            const std::string text = whole.substr(0, cut);
            SCOPED_TRACE("cut after byte " + std::to_string(cut) + ": ..." + text.substr(cut > 24 ? cut - 24 : 0));
            CEntityList list;
            CDxfFile dxf;
            const int result = dxf.ReadText(text, list);
            // Counts newlines, plus one for a partly read last line, matching how the report
            // numbers lines.
            const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) +
                                      (text.empty() || text.back() == '\n' ? 0 : 1);
            // The file has ENDSEC but lacks some of its closing EOF group.
            const bool eofOnly = cut >= endsec && cut < whole.size() - eol.size();
            // Only the final line end is missing, which counts as a whole file.
            const bool whole_ = cut >= whole.size() - eol.size();
            // Until the ENTITIES name is complete, the read fails and adds nothing.
            if (cut < entitiesAt) {
                EXPECT_EQ(result, DxfReadFailed);
                EXPECT_EQ(list.first, nullptr);
                // Cut in a section, the line is told; between the header
                // and the entities the file may simply have none.
                const bool inSection = text.find("SECTION") != std::string::npos &&
                                       !(cut >= headerEnd && cut <= nextSection);
                EXPECT_EQ(dxf.Report.endsEarlyAtLine, inSection ? lines : 0u);
                continue;
            }
            ASSERT_EQ(result, DxfReadOk);
            const std::size_t n = static_cast<std::size_t>(
                std::upper_bound(recordEnds.begin(), recordEnds.end(), cut) - recordEnds.begin());
            EXPECT_EQ(Read(Entities(list)), firstRecords[n]) << n << " whole records";
            EXPECT_EQ(dxf.Report.endMarkMissing, eofOnly);
            EXPECT_EQ(dxf.Report.endsEarlyAtLine, eofOnly || whole_ ? 0u : lines);
            // Items appear only once the INSERT, the fourth record, is whole.
            EXPECT_EQ(dxf.Report.items.empty(), n < 4);  // the insert, once it is whole
        }
    }
}

// A file that breaks off before its EOF is read as far as it goes, less the
// record it broke off in, and its report says on which line it ended; a
// whole file says nothing of the kind.
TEST(DxfReadTest, AFileCutShortIsReadAsFarAsItGoesAndSaysWhereItEnded)
{
    // The file has 208 lines: 4 to open the section, 10 for each of 20 LINE records, and 4 for
    // ENDSEC and EOF.
    struct Case {
        const char* where;
        int lines;         // whole lines kept
        const char* part;  // and this much of the next
        int entities;
        std::size_t endsAt;  // the report's line; 0: the file is whole
        bool noEndMark;      // the file lacks only its EOF
    };
    const Case cases[] = {
        {"whole", 208, "", 20, 0, false},
        {"EOF without its line end", 207, "EOF", 20, 0, false},
        {"a tenth in, after a group code", 21, "", 1, 21, false},
        {"half way, after a record's last value", 104, "", 9, 104, false},
        {"between a group code and its value", 105, "", 10, 105, false},
        {"in a record's name", 105, "LI", 10, 106, false},
        {"in a group code", 108, " 2", 10, 109, false},
        {"in a value", 113, "2", 10, 114, false},
        {"in the blanks of a group code", 110, " ", 10, 111, false},
        {"after ENDSEC, before EOF", 206, "", 20, 0, true},
        {"after ENDSEC and EOF's group code", 207, "", 20, 0, true},
        {"in the EOF", 207, "EO", 20, 0, true},
    };
    for (const std::string eol : {"\n", "\r\n"}) {
        const std::string whole = EntitiesFile(TwentyLines(), {}, eol);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.where) + (eol == "\n" ? ", LF" : ", CR LF"));
            const std::string text = Cut(whole, eol, c.lines, c.part);
            CEntityList list;
            CDxfFile dxf;
            ASSERT_EQ(dxf.ReadText(text, list), DxfReadOk);
            const auto all = Entities(list);
            ASSERT_EQ(static_cast<int>(all.size()), c.entities);
            EXPECT_EQ(dxf.EntityCount, c.entities);
            // The last entity placed is the last whole record, a line from (k, 1) to (k, 25).
            EXPECT_EQ(all.back()->values, (std::vector<double>{double(c.entities - 1), 1, double(c.entities - 1), 25}));
            EXPECT_EQ(dxf.Report.endsEarlyAtLine, c.endsAt);
            EXPECT_EQ(dxf.Report.endMarkMissing, c.noEndMark);
            // The report is empty only for a file that is whole, or one missing just its final
            // line end.
            EXPECT_EQ(dxf.Report.Empty(), c.endsAt == 0 && !c.noEndMark);
            // Only LINE records are here, so nothing is reported item by item.
            EXPECT_TRUE(dxf.Report.items.empty());
        }
    }

    // Read as a file is, block by block (blocks far shorter than the file),
    // the line is the same.
    const std::string half = Cut(EntitiesFile(TwentyLines()), "\n", 104, "");
    std::istringstream in(half);
    // The same 104-line cut read in blocks must report the same line, 104, and the same 9 entities
    // as ReadText does.
    DxfLineReader lines(in, half.size(), nullptr, 7);
    CEntityList list;
    CDxfFile dxf;
    ASSERT_EQ(dxf.ReadLines(lines, list), DxfReadOk);
    EXPECT_EQ(Entities(list).size(), 9u);
    EXPECT_EQ(dxf.Report.endsEarlyAtLine, 104u);

    // An EOF that ends a polyline left without its SEQEND ends the file.
    std::vector<Group> open = {{0, "SECTION"}, {2, "ENTITIES"}};
    for (const Group& g : kLine) open.push_back(g);
    // No ENDSEC: the EOF comes straight after the unfinished polyline.
    open.insert(open.end(), {{0, "POLYLINE"}, {0, "VERTEX"}, {10, "0"}, {20, "0"}, {0, "EOF"}});
    CDxfFile polyline;
    CEntityList polylineList;
    ASSERT_EQ(polyline.ReadText(Groups(open), polylineList), DxfReadOk);
    // Only the LINE is kept; the polyline without its SEQEND adds nothing.
    EXPECT_EQ(Entities(polylineList).size(), 1u);
    // The file has its EOF, so nothing is reported as ending early or missing.
    EXPECT_TRUE(polyline.Report.Empty());
}
