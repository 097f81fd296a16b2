/*
 * Exercises the DXF writer by writing entity lists through CDxfFile into text and reading that
 * text back. ParseGroups splits the output into code and value pairs, and EntityRecords cuts the
 * ENTITIES section into named records, so each test can check single groups of single records. Add
 * builds each entity and fails unless the list accepts it. WriteList leaves the writer object with
 * the caller, so counters such as LeftOutOfRange can be read afterwards. The tests cover the
 * file's outer form, pens and line types, each written kind, what is left out, text cutting,
 * header extents, a full read-back and failed writes to disk.
 */
#include "DxfTestSupport.h"

#include "exchange/DxfFile.h"
#include "model/EntityKinds.h"
#include "model/EntityList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace dxftest;
namespace fs = std::filesystem;

namespace {

// The groups of a written file, and the records of its ENTITIES section.
std::vector<Group> ParseGroups(const std::string& text)
{
    std::vector<Group> groups;
    // The text is read as alternating code and value lines, and a group is kept only when both
    // reads succeed, so a final code line with no value after it is dropped.
    DxfLineReader lines(text);
    std::string_view code, value;
    while (lines.Next(code) && lines.Next(value)) groups.push_back({DxfCodeValue(code), std::string(value)});
    return groups;
}

// One entity record: the value of its group 0 as the name, then every group up to the next group
// 0.
struct Record {
    std::string name;
    std::vector<Group> groups;
    std::string Get(int code) const
    {
        for (const Group& g : groups)
            if (g.first == code) return g.second;
        return "<none>";
    }
    double Num(int code) const { return DxfRealValue(Get(code)); }
    bool Has(int code) const { return Get(code) != "<none>"; }
};

// Header and table groups before the "2 ENTITIES" group are skipped. From there each group 0 opens
// a record named by its value, and ENDSEC ends the scan, so the EOF group is never seen.
std::vector<Record> EntityRecords(const std::string& text)
{
    std::vector<Record> records;
    bool inEntities = false;
    for (const Group& g : ParseGroups(text)) {
        if (g.first == 2 && g.second == "ENTITIES") {
            inEntities = true;
            continue;
        }
        if (!inEntities) continue;
        if (g.first == 0) {
            if (g.second == "ENDSEC") break;
            records.push_back({g.second, {}});
        } else if (!records.empty()) {
            records.back().groups.push_back(g);
        }
    }
    return records;
}

// The header's last field is the value count. An empty code list goes in as null, as polygons and
// freehand curves are added here. An ASSERT inside a void helper returns only from the helper, so
// the calling test goes on after a refused entity.
void Add(CEntityList& list, int16_t type, int16_t subtype, int16_t style, std::vector<int16_t> codes,
         std::vector<double> values, std::string_view text = {})
{
    EntityHeader h{type, subtype, style, 0, static_cast<int16_t>(values.size())};
    ASSERT_EQ(list.AddEntity(h, codes.empty() ? nullptr : codes.data(), 0, values.data(), text, DefaultTextFont), 0);
}

// The writer is taken by reference so the caller can read what it counted during the write.
std::string WriteList(CDxfFile& dxf, const CEntityList& list)
{
    std::string out;
    dxf.WriteText(out, list.first);
    return out;
}

} // namespace

TEST(DxfWriteTest, EmptyChainAndFileForm)
{
    CDxfFile dxf;
    dxf.LtScale = 100;
    dxf.ExtMax[0] = 42000;
    dxf.ExtMax[1] = 29700.25;
    std::string out;
    // A null chain still yields the header, the tables and an ENTITIES section with nothing in it,
    // as the tail check below requires.
    dxf.WriteText(out, nullptr);

    // CR LF everywhere, codes right-aligned in three characters.
    EXPECT_EQ(out.substr(0, 22), "  0\r\nSECTION\r\n  2\r\nHEA");
    // Each LF found must have a CR just before it, so a bare LF anywhere fails with its offset.
    for (std::size_t i = out.find('\n'); i != std::string::npos; i = out.find('\n', i + 1))
        ASSERT_EQ(out[i - 1], '\r') << "at " << i;
    EXPECT_NE(out.find("\r\n999\r\n"), std::string::npos);
    // LtScale 100 goes out as "100" and 29700.25 goes out with no trailing zeros.
    EXPECT_NE(out.find("  9\r\n$LTSCALE\r\n 40\r\n100\r\n"), std::string::npos);
    EXPECT_NE(out.find("  9\r\n$EXTMAX\r\n 10\r\n42000\r\n 20\r\n29700.25\r\n"), std::string::npos);
    EXPECT_NE(out.find("  9\r\n$ACADVER\r\n  1\r\nAC1009\r\n"), std::string::npos);
    EXPECT_NE(out.find("  9\r\n$DWGCODEPAGE\r\n  3\r\nANSI_932\r\n"), std::string::npos);
    // Group 70 after each table name is its entry count: five line types, eight layers and one
    // text style.
    EXPECT_NE(out.find("  2\r\nLTYPE\r\n 70\r\n5\r\n"), std::string::npos);
    EXPECT_NE(out.find("  2\r\nLAYER\r\n 70\r\n8\r\n"), std::string::npos);
    EXPECT_NE(out.find("  2\r\nSTYLE\r\n 70\r\n1\r\n"), std::string::npos);
    const std::string tail = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
    ASSERT_GE(out.size(), tail.size());
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
}

TEST(DxfWriteTest, PensAndLineTypesBecomeLayersAndLineTypes)
{
    struct Case {
        int16_t style;
        const char* layer;
        const char* lineType;
    };
    // The expected values read as the hundreds of the style choosing the line type (0 CONTINUOUS,
    // 1 HIDDEN, 2 DASHED, 3 CENTER, 4 PHANTOM, 5 back to CONTINUOUS) and the remainder plus one
    // choosing the pen (3 → PEN4, 7 → PEN8, 0 → PEN1), with 9 going to PEN1.
    const Case cases[] = {{203, "PEN4", "DASHED"}, {7, "PEN8", "CONTINUOUS"}, {500, "PEN1", "CONTINUOUS"},
                          {100, "PEN1", "HIDDEN"}, {304, "PEN5", "CENTER"},   {409, "PEN1", "PHANTOM"}};
    for (const Case& c : cases) {
        CEntityList list;
        Add(list, EntityType::Line, 0, c.style, {10, 20, 11, 22}, {0, 0, 1, 1});
        CDxfFile dxf;
        auto records = EntityRecords(WriteList(dxf, list));
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].Get(8), c.layer) << c.style;
        EXPECT_EQ(records[0].Get(6), c.lineType) << c.style;
    }
}

TEST(DxfWriteTest, RecordsOfTheSimpleKinds)
{
    CEntityList list;
    Add(list, EntityType::Point, 0, 0, {10, 20}, {150, 60});
    Add(list, EntityType::Arc, -1, 0, {10, 20, 40, 50, 51}, {100, 50, 10, 90, 0});
    Add(list, EntityType::Ellipse, 1, 0, {10, 20, 60, 61, 62}, {100, 50, 20, 10, 90});
    Add(list, EntityType::Text, 0, 0, {10, 20, 30, 40, 50}, {110, 55, 3.5, 7, 30}, "a\r\nb");
    Add(list, EntityType::Polygon, 0, 101, {}, {0, 0, 10, 0, 10, 10, 0, 10});
    Add(list, EntityType::Polygon, 0, 101, {}, {5, 5});
    Add(list, EntityType::FreehandCurve, 0, 101, {}, {0, 0, 1, 1, 2, 0});
    CDxfFile dxf;
    dxf.OriginX = 100;
    dxf.OriginY = 50;
    auto r = EntityRecords(WriteList(dxf, list));
    // There are four single records, three polygon sides and two freehand steps; the one-point
    // polygon adds nothing.
    ASSERT_EQ(r.size(), 4u + 3u + 2u);

    EXPECT_EQ(r[0].name, "POINT");
    // Coordinates go out less the origin: 150 − 100 = 50 and 60 − 50 = 10.
    EXPECT_EQ(r[0].Num(10), 50.0);
    EXPECT_EQ(r[0].Num(20), 10.0);

    EXPECT_EQ(r[1].name, "ARC");  // clockwise 90 → 0 as counter-clockwise 0 → 90
    EXPECT_EQ(r[1].Num(50), 0.0);
    EXPECT_EQ(r[1].Num(51), 90.0);

    EXPECT_EQ(r[2].name, "ELLIPSE");
    // The centre 100,50 becomes 0,0. The expectations fit codes 60, 61 and 62 as major radius,
    // minor radius and angle: 20 at 90 degrees puts the axis end at (0, 20), the ratio is 10 / 20
    // = 0.5, and a whole ellipse runs from 0 to 2π.
    EXPECT_NEAR(r[2].Num(11), 0.0, 1e-12);
    EXPECT_NEAR(r[2].Num(21), 20.0, 1e-12);
    EXPECT_EQ(r[2].Num(40), 0.5);
    EXPECT_EQ(r[2].Num(41), 0.0);
    EXPECT_NEAR(r[2].Num(42), 6.28318530718, 1e-11);

    EXPECT_EQ(r[3].name, "TEXT");
    // CR and LF each become a space. The 3.5 given under code 30 comes out as the height in group
    // 40.
    EXPECT_EQ(r[3].Get(1), "a  b");
    EXPECT_EQ(r[3].Num(40), 3.5);
    EXPECT_EQ(r[3].Num(50), 30.0);
    EXPECT_EQ(r[3].Get(7), "BIGFONT");

    for (int i = 4; i < 7; ++i) EXPECT_EQ(r[static_cast<std::size_t>(i)].name, "LINE");  // polygon: no closing side
    // The third side runs from (10,10) to (0,10), less the origin. Style 101 gives HIDDEN by the
    // same hundreds rule as above.
    EXPECT_EQ(r[6].Num(10), -90.0);
    EXPECT_EQ(r[6].Num(21), -40.0);
    EXPECT_EQ(r[6].Get(6), "HIDDEN");
    EXPECT_EQ(r[7].Num(11), -99.0);  // freehand curve: one LINE per step
    EXPECT_EQ(r[8].Num(11), -98.0);
}

TEST(DxfWriteTest, CurveSamplesAndTerminators)
{
    {
        CEntityList list;
        Add(list, EntityType::Curve, 0, 0, {10, 20, 10, 20, 10, 20}, {0, 0, 10, 10, 20, 0});
        Add(list, EntityType::Curve, 0, 0, {10, 20}, {5, 5});
        CDxfFile dxf;
        auto r = EntityRecords(WriteList(dxf, list));
        // Both curves together give ten LINEs. The loop below checks that each one starts where
        // the one before it ends.
        ASSERT_EQ(r.size(), 10u);
        EXPECT_EQ(r[0].Num(10), 0.0);  // from the first control point itself
        EXPECT_EQ(r[0].Num(20), 0.0);
        EXPECT_NEAR(r[4].Num(10), r[4].Num(11), 1e-12);  // first of the second segment has length 0
        EXPECT_NEAR(r[4].Num(20), r[4].Num(21), 1e-12);
        EXPECT_EQ(r[9].Num(11), 20.0);  // the last one reaches the last control point
        EXPECT_EQ(r[9].Num(21), 0.0);
        for (std::size_t i = 1; i < r.size(); ++i) {
            EXPECT_EQ(r[i].Num(10), r[i - 1].Num(11));
            EXPECT_EQ(r[i].Num(20), r[i - 1].Num(21));
        }
    }
    {
        // A leader text of kind 1 (dot) at scale 100: circles of 200 and 100.
        CEntityList list;
        Add(list, EntityType::LeaderText, 1, 2, {10, 20, 30, 40, 50, 10, 20, 10, 20}, {0, 0, 5, 5, 0, 10, 10, 30, 10},
            "X");
        Add(list, EntityType::LeaderText, 0, 2, {10, 20, 30, 40, 50, 10, 20, 10, 20, 10, 20},
            {0, 0, 5, 5, 0, 10, 10, 30, 10, 30, 40}, "Y");
        CDxfFile dxf;
        dxf.LtScale = 100;
        auto r = EntityRecords(WriteList(dxf, list));
        // Kind 1 gives the text, one leader line from (10,10) to (30,10) and two dot circles at
        // the first point. Kind 0 gives the text and two lines with no terminator.
        ASSERT_EQ(r.size(), 4u + 3u);
        EXPECT_EQ(r[0].name, "TEXT");
        EXPECT_FALSE(r[0].Has(6));
        EXPECT_EQ(r[1].name, "LINE");
        EXPECT_EQ(r[2].name, "CIRCLE");
        // The radii of 200 and 100 come with LtScale 100. The circles carry no layer group.
        EXPECT_EQ(r[2].Num(40), 200.0);
        EXPECT_EQ(r[3].Num(40), 100.0);
        EXPECT_EQ(r[2].Num(10), 10.0);
        EXPECT_FALSE(r[2].Has(8));
        EXPECT_EQ(r[4].name, "TEXT");  // kind 0: no terminator, a second leader line
        EXPECT_EQ(r[5].name, "LINE");
        EXPECT_EQ(r[6].name, "LINE");
        EXPECT_EQ(r[6].Num(21), 40.0);
    }
    {
        // Arrowheads from P away from D; size indexes beyond the table clamp.
        CDxfFile dxf;
        dxf.LtScale = 1;
        struct Case {
            int kind, arrowSize;
            std::vector<double> angles;
            double length;
        };
        // Each case gives the kind, the size index, the wing angles in degrees from +x and the
        // wing length. Size 9 gives the same 12 as size 4, and kinds 0 and 5 write nothing.
        const Case cases[] = {{2, 0, {-150}, 4}, {3, 1, {-150, 150}, 6}, {4, 4, {-30, 30}, 12},
                              {3, 9, {-150, 150}, 12}, {0, 1, {}, 0}, {5, 1, {}, 0}};
        for (const Case& c : cases) {
            std::string out;
            // The wings are measured from (0,0), the end away from (-10,0). The 3 passed here
            // shows up as layer PEN4.
            dxf.WriteArrowhead(out, c.kind, 1, c.arrowSize, 3, 0, 0, -10, 0);
            auto groups = ParseGroups(out);
            std::vector<Record> r;
            // Records are split by hand because this output has no ENTITIES section; r.back()
            // relies on the first group being a 0.
            for (const Group& g : groups) {
                if (g.first == 0) r.push_back({g.second, {}});
                else r.back().groups.push_back(g);
            }
            ASSERT_EQ(r.size(), c.angles.size()) << c.kind;
            for (std::size_t i = 0; i < r.size(); ++i) {
                const double a = c.angles[i] * std::numbers::pi / 180;
                EXPECT_EQ(r[i].Get(8), "PEN4");
                EXPECT_NEAR(r[i].Num(11), c.length * std::cos(a), 1e-12);
                EXPECT_NEAR(r[i].Num(21), c.length * std::sin(a), 1e-12);
            }
        }
    }
}

TEST(DxfWriteTest, EveryKindTheTableLetsBeWrittenHasAWriterAndNoOtherDoes)
{
    for (const EntityKind& kind : EntityKinds()) {
        // Both directions are checked: a kind allowed for DXF must have a writer, any other kind
        // must have none, and a type number outside the table gives null.
        EXPECT_EQ(kind.Allows(KindAllows::Dxf), CDxfFile::WriterOf(kind.type) != nullptr) << kind.name;
    }
    EXPECT_EQ(CDxfFile::WriterOf(99), nullptr);
}

TEST(DxfWriteTest, WhatIsLeftOutAndSelection)
{
    CEntityList list;
    Add(list, EntityType::Point, 0, 0, {10, 20}, {1, 1});
    Add(list, EntityType::Point, 0, 0, {10, 20}, {2, 2});
    Add(list, EntityType::Point, 0, 0, {10, 20}, {3, 3});
    Add(list, EntityType::InfiniteLine, 0, 0, {10, 20, 11, 21}, {0, 0, 1, 1});
    Add(list, EntityType::Point, 0, 0, {10, 20}, {4, 4});
    auto all = Entities(list);
    // Entities hands back const pointers; the states are set through them only to build the case.
    const_cast<CEntity*>(all[1])->state = EntityState::Deleted;
    const_cast<CEntity*>(all[2])->state = EntityState::Marked;
    const_cast<CEntity*>(all[4])->state = EntityState::Marked;
    {
        CDxfFile dxf;
        auto r = EntityRecords(WriteList(dxf, list));
        // Point 2 is deleted and the infinite line yields no record, so only 1, 3 and 4 remain.
        // Marking makes no difference without SelectedOnly.
        ASSERT_EQ(r.size(), 3u);
        EXPECT_EQ(r[0].Num(10), 1.0);
        EXPECT_EQ(r[1].Num(10), 3.0);
        EXPECT_EQ(r[2].Num(10), 4.0);
    }
    {
        CDxfFile dxf;
        // Only the marked points 3 and 4 go out; the deleted one stays out even though the others
        // are marked.
        dxf.SelectedOnly = 1;
        auto r = EntityRecords(WriteList(dxf, list));
        ASSERT_EQ(r.size(), 2u);
        EXPECT_EQ(r[0].Num(10), 3.0);
        EXPECT_EQ(r[1].Num(10), 4.0);
    }
}

TEST(DxfWriteTest, LongTextsAreCutOnACharacterBoundary)
{
    std::string text(254, 'a');
    // The lead byte sits at index 254 and its trail byte at 255. A cut that kept 255 bytes would
    // end on a lone lead byte, so the cut falls before it and nothing after it is kept.
    text += "\x82\xa0";  // bytes 254 and 255: would split at 255
    text += std::string(50, 'b');
    CEntityList list;
    Add(list, EntityType::Text, 0, 0, {10, 20, 30, 40, 50}, {0, 0, 3, 3, 0}, text);
    Add(list, EntityType::Text, 0, 0, {10, 20, 30, 40, 50}, {0, 0, 3, 3, 0}, "\x8a\x0a");  // a broken character before a line end
    CDxfFile dxf;
    auto r = EntityRecords(WriteList(dxf, list));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].Get(1), std::string(254, 'a'));
    // A lead byte followed by LF is kept as it is, and the LF still becomes a space.
    EXPECT_EQ(r[1].Get(1), "\x8a ");
}

TEST(DxfWriteTest, WrittenEntitiesReadBackEqual)
{
    CEntityList list;
    Add(list, EntityType::Point, 0, 0, {10, 20}, {150.125, 60.1});
    Add(list, EntityType::Line, 0, 203, {10, 20, 11, 22}, {0.1, 0.2, 1e5 / 3, -7.7});
    Add(list, EntityType::Circle, 0, 0, {10, 20, 40}, {1.0 / 3, 2.0 / 3, 12.345678901234});
    Add(list, EntityType::Arc, 1, 0, {10, 20, 40, 50, 51}, {5, 6, 7, 12.5, 300.25});
    Add(list, EntityType::Arc, -1, 0, {10, 20, 40, 50, 51}, {5, 6, 7, 90, 0});
    Add(list, EntityType::Ellipse, 1, 0, {10, 20, 60, 61, 62}, {3, 4, 20, 10, 30});
    Add(list, EntityType::EllipticArc, 1, 0, {10, 20, 60, 61, 62, 50, 51}, {3, 4, 20, 10, 30, 45, 200});
    Add(list, EntityType::EllipticArc, -1, 0, {10, 20, 60, 61, 62, 50, 51}, {3, 4, 20, 10, 30, 200, 45});
    Add(list, EntityType::Text, 0, 0, {10, 20, 30, 40, 50}, {9.5, 8.25, 3.5, 3.5, 45.5}, "\x90\x7d\x96\xca-1");
    CDxfFile dxf;
    dxf.OriginX = 210.5;
    dxf.OriginY = 148.25;
    dxf.LtScale = 2;
    std::string out = WriteList(dxf, list);

    CEntityList back;
    CDxfFile reader;
    // The scale comes back from the header, checked next.
    ASSERT_EQ(reader.ReadText(out, back), DxfReadOk);
    EXPECT_EQ(reader.LtScale, 2.0);
    auto a = Entities(list);
    auto b = Entities(back);
    ASSERT_EQ(b.size(), a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(b[i]->type, a[i]->type);
        ASSERT_EQ(b[i]->values.size(), a[i]->values.size());
        std::vector<double> expected = a[i]->values.ToVector();
        // A clockwise arc goes out with its start and end swapped, so the entity read back has the
        // last two values exchanged.
        if (a[i]->type == EntityType::Arc || a[i]->type == EntityType::EllipticArc) {
            if (a[i]->subtype == -1) std::swap(expected[expected.size() - 2], expected[expected.size() - 1]);
        }
        const double origin[2] = {210.5, 148.25};
        for (std::size_t k = 0; k < expected.size(); ++k) {
            double got = b[i]->values[k];
            // Only the first point, and a line's second, are shifted by the origin; radii, angles
            // and ratios are not. The new reader's origin is left unset, so the shift is added
            // back before comparing.
            bool coordinate = k < 2 || (a[i]->type == EntityType::Line && k < 4);
            if (coordinate) got += origin[k % 2];
            EXPECT_NEAR(got, expected[k], 1e-9) << "value " << k;
        }
        EXPECT_EQ(b[i]->text, a[i]->text);
    }
}

// A coordinate counted from an origin goes out with the digits the origin's
// arithmetic vouches for, so that a value that came in as "0.1" and was
// moved by the origin on opening goes back out as "0.1"; without an origin
// nothing is rounded.
TEST(DxfWriteTest, CoordinatesFromTheOriginKeepTheirDigits)
{
    struct Case {
        double fileValue, origin;
    };
    const Case cases[] = {{0.1, 42050}, {80000.123, 42050}, {-2000000.25, 420.5}, {1000000000.5, 420.5},
                          {1234.5678, 0.0}, {0.30000000000000004, 0.0}, {1e-7, 14850}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileValue);
        const double model = c.fileValue + c.origin;  // as the open moved it
        // For example, 0.1 + 42050 rounds to a double near 42050.1, and subtracting 42050 gives a
        // value slightly off 0.1. The fewest digits whose value plus 42050 lands on that same
        // double are those of 0.1. With a zero origin, 0.30000000000000004 stays as it is.
        EXPECT_EQ(CDxfFile::FromOrigin(model, c.origin), c.origin == 0.0 ? model : c.fileValue);
    }
}

// The header's extents hold the sheet and everything written beyond it;
// an entity with a point the reader would pass over is left out, counted,
// and takes no part in the extents.
TEST(DxfWriteTest, HeaderExtentsHoldWhatIsWrittenAndNothingBeyondTheRangeIsWritten)
{
    CEntityList list;
    Add(list, EntityType::Line, 0, 0, {10, 20, 11, 22}, {10, 20, 30, 40});
    Add(list, EntityType::Circle, 0, 0, {10, 20, 40}, {300, -80, 10});
    Add(list, EntityType::Line, 0, 0, {10, 20, 11, 22}, {10, 20, 2e11, 40});
    Add(list, EntityType::Text, 0, 0, {10, 20, 30, 40, 50}, {-150, 60, 3, 3, 0}, "A");
    CDxfFile dxf;
    dxf.ExtMax[0] = 200;
    dxf.ExtMax[1] = 100;
    dxf.OriginX = 100;
    dxf.OriginY = 50;
    const std::string out = WriteList(dxf, list);
    // The line reaching x 2e11 is the one left out. It is dropped whole, not clipped, so even its
    // in-range end adds nothing to the extents.
    EXPECT_EQ(dxf.LeftOutOfRange, 1);
    const auto records = EntityRecords(out);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].name, "LINE");
    EXPECT_EQ(records[1].name, "CIRCLE");
    EXPECT_EQ(records[2].name, "TEXT");
    // Sheet -100..100 x -50..50; the circle reaches x 210 and y -140, the text x -250.
    EXPECT_NE(out.find("  9\r\n$EXTMIN\r\n 10\r\n-250\r\n 20\r\n-140\r\n"), std::string::npos);
    EXPECT_NE(out.find("  9\r\n$EXTMAX\r\n 10\r\n210\r\n 20\r\n50\r\n"), std::string::npos);

    // Parts carry no sheet: the extents are what was written.
    CEntityList part;
    Add(part, EntityType::Line, 0, 0, {10, 20, 11, 22}, {10, 20, 30, 40});
    CDxfFile parts;
    const std::string partOut = WriteList(parts, part);
    // With no origin and ExtMax left at its default, the line's own ends 10,20 and 30,40 give both
    // extents.
    EXPECT_NE(partOut.find("  9\r\n$EXTMIN\r\n 10\r\n10\r\n 20\r\n20\r\n"), std::string::npos);
    EXPECT_NE(partOut.find("  9\r\n$EXTMAX\r\n 10\r\n30\r\n 20\r\n40\r\n"), std::string::npos);
}

TEST(DxfWriteTest, AFileThatCannotBeWrittenLeavesTheTargetAsItWas)
{
    const fs::path folder = TempFolder("orvik-dxf-write");
    // The folder is cleared first so that leftovers from an earlier run do not count toward the
    // two entries checked at the end.
    fs::remove_all(folder);
    fs::create_directories(folder / "taken");
    CEntityList list;
    Add(list, EntityType::Point, 0, 0, {10, 20}, {1, 1});
    CDxfFile dxf;
    // A parent folder that does not exist and a target that is itself a folder both make Write
    // return false, and the folder must still be there afterwards.
    EXPECT_FALSE(dxf.Write(ChosenFileAtUsersWord(folder / "missing" / "a.dxf"), list.first));
    EXPECT_FALSE(dxf.Write(ChosenFileAtUsersWord(folder / "taken"), list.first));
    EXPECT_TRUE(fs::is_directory(folder / "taken"));

    const fs::path file = folder / "a.dxf";
    std::ofstream(file) << "old";
    // An existing file is replaced whole, so its first bytes are now the first group's code line.
    ASSERT_TRUE(dxf.Write(ChosenFileAtUsersWord(file), list.first));
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.substr(0, 5), "  0\r\n");
    // Only "taken" and a.dxf may remain in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);  // no temporary left
    fs::remove_all(folder);
}
