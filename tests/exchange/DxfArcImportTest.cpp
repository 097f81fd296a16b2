// Arcs of a DXF file as the drawing holds them: a polyline's bulge of
// nearly a whole turn keeps its curve, one too slight to bend its segment
// leaves it straight; and a drawing opens on the sheet its entities fill,
// an arc counting with what it draws, not with its whole circle.

#include "DxfTestSupport.h"
#include "ImportTestFixture.h"

#include "common/RecordingNotifier.h"
#include "exchange/DocumentImport.h"
#include "exchange/DxfFile.h"
#include "exchange/ImportReport.h"
#include "model/Document.h"
#include "model/ForeignDrawing.h"
#include "model/Settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

using namespace dxftest;
namespace fs = std::filesystem;

namespace {

constexpr double DegPerRad = 180.0 / std::numbers::pi;

struct Vertex {
    double x, y, bulge;
};

std::vector<Group> Polyline(const std::vector<Vertex>& vertices, bool closed)
{
    std::vector<Group> g = {{0, "POLYLINE"}, {66, "1"}, {10, "0"}, {20, "0"}, {70, closed ? "1" : "0"}};
    for (const Vertex& v : vertices) {
        g.insert(g.end(), {{0, "VERTEX"}, {10, Number(v.x)}, {20, Number(v.y)}});
        if (v.bulge != 0.0) g.push_back({42, Number(v.bulge)});
    }
    g.push_back({0, "SEQEND"});
    return g;
}

// Degrees from `from` to `to` turning the given way, in [0, 360).
double Turn(double from, double to, int sense)
{
    const double d = std::fmod(sense > 0 ? to - from : from - to, 360.0);
    return d < 0 ? d + 360 : d;
}

double X(const CEntity& arc, double deg)
{
    return arc.values[0] + arc.values[2] * std::cos(deg / DegPerRad);
}

double Y(const CEntity& arc, double deg)
{
    return arc.values[1] + arc.values[2] * std::sin(deg / DegPerRad);
}

class DxfArcImportTest : public ImportTestFixture {
protected:
    // Opens a DXF text as the shell opens a file; false when it was refused.
    bool Open(COrvikCadDoc& doc, const std::string& text)
    {
        const fs::path file = folder / "drawing.dxf";
        std::ofstream(file, std::ios::binary) << text;
        ForeignDrawing drawing;
        if (!ReadDxfDrawing(file, drawing)) return false;
        doc.BuildFromForeign(drawing);
        if (!drawing.report.empty()) ShowMessage(drawing.report);
        return true;
    }
};

// Every point an entity draws between its ends lies on the drawing's sheet
// (an arc tested along its sweep).
void ExpectOnSheet(const COrvikCadDoc& doc)
{
    for (const CEntity* e = doc.list.first; e; e = e->next) {
        std::vector<std::pair<double, double>> points;
        if (e->type == EntityType::Line) {
            points = {{e->values[0], e->values[1]}, {e->values[2], e->values[3]}};
        } else if (e->type == EntityType::Arc) {
            const int sense = e->subtype == 1 ? 1 : -1;
            const double sweep = Turn(e->values[3], e->values[4], sense);
            for (int i = 0; i <= 16; ++i) {
                const double deg = e->values[3] + sense * sweep * i / 16;
                points.push_back({X(*e, deg), Y(*e, deg)});
            }
        } else {
            continue;
        }
        for (const auto& [x, y] : points) {
            EXPECT_GE(x, doc.ExtentsMin[0]);
            EXPECT_LE(x, doc.ExtentsMax[0]);
            EXPECT_GE(y, doc.ExtentsMin[1]);
            EXPECT_LE(y, doc.ExtentsMax[1]);
        }
    }
}

} // namespace

// A bulge of ±1000 from (200, 0) to (201, 0.3) sweeps 359.77 degrees about
// a circle of radius 261; its ends lie in one whole degree, which would make
// one arc a full circle, so two arcs meeting halfway hold it. (The centres
// and radius were worked out by another program's bulge routine.)
TEST(DxfBulgeArcTest, ABulgeOfNearlyAWholeTurnKeepsItsCurveInTwoArcs)
{
    struct Case {
        double bulge;
        double cx, cy;
    };
    const double r = 261.0079237304265;
    const Case cases[] = {{1000, 275.49992499999996, -249.84975000000006},
                          {-1000, 125.50007500000018, 250.14975000000007}};
    const double sweep = 4 * std::atan(1000.0) * DegPerRad;  // 359.7708...
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bulge);
        CEntityList list;
        CDxfFile dxf;
        ASSERT_EQ(dxf.ReadText(EntitiesFile(Polyline({{200, 0, c.bulge}, {201, 0.3, 0}}, false)), list), DxfReadOk);
        auto all = Entities(list);
        ASSERT_EQ(all.size(), 2u);
        const int sense = c.bulge > 0 ? 1 : -1;
        double total = 0;
        for (const CEntity* arc : all) {
            ASSERT_EQ(arc->type, EntityType::Arc);
            EXPECT_EQ(arc->subtype, sense);
            EXPECT_NEAR(arc->values[0], c.cx, 1e-9);
            EXPECT_NEAR(arc->values[1], c.cy, 1e-9);
            EXPECT_NEAR(arc->values[2], r, 1e-9);
            // Neither is drawn as a whole circle.
            EXPECT_NE(std::trunc(arc->values[3]), std::trunc(arc->values[4]));
            const double part = Turn(arc->values[3], arc->values[4], sense);
            total += part;
            // Along its sweep each stays on the bulge's arc: never in the
            // gap of 0.23 degrees between the vertices.
            const double a0 = std::atan2(0.0 - c.cy, 200 - c.cx) * DegPerRad;
            for (int i = 0; i <= 32; ++i) {
                const double deg = arc->values[3] + sense * part * i / 32;
                EXPECT_NEAR(std::hypot(X(*arc, deg) - c.cx, Y(*arc, deg) - c.cy), r, 1e-9);
                EXPECT_LE(Turn(a0, deg, sense), sweep + 1e-9);
            }
        }
        EXPECT_NEAR(total, sweep, 1e-9);
        // From the first vertex, through the meeting point, to the second.
        EXPECT_NEAR(X(*all[0], all[0]->values[3]), 200, 1e-9);
        EXPECT_NEAR(Y(*all[0], all[0]->values[3]), 0, 1e-9);
        EXPECT_EQ(all[0]->values[4], all[1]->values[3]);
        EXPECT_NEAR(X(*all[1], all[1]->values[4]), 201, 1e-9);
        EXPECT_NEAR(Y(*all[1], all[1]->values[4]), 0.3, 1e-9);
        EXPECT_EQ(dxf.Report.CountOf(DxfStraightBulgeLabel), 0);
    }
}

// A bulge whose arc bends its segment by a millionth of its length or less
// leaves it straight, and nothing is lost to tell; a bend that shows keeps
// its arc, and one no arc can hold is still told.
TEST(DxfBulgeArcTest, ABulgeTooSlightToBendItsSegmentLeavesItStraight)
{
    struct Case {
        const char* what;
        Vertex from, to;
        bool arc;
        int told;
    };
    const Case cases[] = {
        {"level, bulge 1e-6", {100, 50, 1e-6}, {0, 50, 0}, false, 0},
        {"level, bulge 1e-9", {100, 50, 1e-9}, {0, 50, 0}, false, 0},
        {"upright, bulge -1e-6", {0, 0, -1e-6}, {0, 50, 0}, false, 0},
        {"slanting, bulge 2e-6", {0, 0, 2e-6}, {100, 37, 0}, false, 0},
        {"level, bulge 1e-4: a bend of 5 micrometres on 100 mm", {100, 50, 1e-4}, {0, 50, 0}, true, 0},
        {"slanting, bulge 1e-4: ends in one whole degree", {0, 0, 1e-4}, {100, 37, 0}, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CEntityList list;
        CDxfFile dxf;
        ASSERT_EQ(dxf.ReadText(EntitiesFile(Polyline({c.from, c.to}, false)), list), DxfReadOk);
        auto all = Entities(list);
        ASSERT_EQ(all.size(), 1u);
        const CEntity& e = *all[0];
        EXPECT_EQ(dxf.Report.CountOf(DxfStraightBulgeLabel), c.told);
        if (c.arc) {
            ASSERT_EQ(e.type, EntityType::Arc);
            EXPECT_NEAR(X(e, e.values[3]), c.from.x, 1e-6);
            EXPECT_NEAR(Y(e, e.values[4]), c.to.y, 1e-6);
            continue;
        }
        ASSERT_EQ(e.type, EntityType::Line);
        EXPECT_EQ(e.values, (std::vector<double>{c.from.x, c.from.y, c.to.x, c.to.y}));
    }
}

// An A3 drawing at 1:100 whose arc of a circle 200 m across lies on the
// sheet opens on that sheet at its scale; so does an elliptic arc of such
// an ellipse.
TEST_F(DxfArcImportTest, AnArcOfAHugeCircleOpensOnTheSheetItsDrawingFills)
{
    const std::vector<Group> header = {{9, "$EXTMIN"}, {10, "0"},    {20, "0"},  {9, "$EXTMAX"},
                                       {10, "42000"},  {20, "29700"}, {9, "$LTSCALE"}, {40, "100"}};
    const std::vector<Group> line = {{0, "LINE"}, {10, "1000"}, {20, "1000"}, {11, "41000"}, {21, "28700"}};
    struct Case {
        const char* what;
        std::vector<Group> arc;
    };
    const Case cases[] = {
        {"an arc from 80 to 100 degrees",
         {{0, "ARC"}, {10, "21000"}, {20, "-85000"}, {40, "100000"}, {50, "80"}, {51, "100"}}},
        {"an elliptic arc over the same span",
         {{0, "ELLIPSE"}, {10, "21000"}, {20, "-85000"}, {11, "100000"}, {21, "0"}, {40, "1"},
          {41, Number(80 / DegPerRad)}, {42, Number(100 / DegPerRad)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Group> entities = line;
        entities.insert(entities.end(), c.arc.begin(), c.arc.end());
        COrvikCadDoc doc;
        ASSERT_TRUE(Open(doc, EntitiesFile(entities, header)));
        EXPECT_TRUE(notifier.messages.empty());
        EXPECT_EQ(doc.header.scale, 100.0f);
        EXPECT_EQ(doc.header.paperIndex, 3);
        EXPECT_EQ(doc.header.orientation, 0);
        EXPECT_EQ(doc.ExtentsMax[0] - doc.ExtentsMin[0], 42000.0);
        EXPECT_EQ(doc.ExtentsMax[1] - doc.ExtentsMin[1], 29700.0);
        ExpectOnSheet(doc);
    }
}

// A 100 x 50 rectangle whose top edge carries a bulge too slight to bend
// it opens at 1:1 on a sheet that holds it, as a rectangle of four lines:
// on the A4 sheet its header names, and without a header on a sheet of its
// own.
TEST_F(DxfArcImportTest, ARectangleWithANearlyStraightEdgeOpensOnASheetThatFitsIt)
{
    const std::vector<Group> a4 = {{9, "$EXTMIN"}, {10, "0"},  {20, "0"},      {9, "$EXTMAX"},
                                   {10, "297"},    {20, "210"}, {9, "$LTSCALE"}, {40, "1"}};
    for (const double bulge : {1e-6, 1e-9}) {
        for (const bool named : {true, false}) {
            SCOPED_TRACE(Number(bulge) + (named ? " on A4" : " without a header"));
            notifier.messages.clear();
            const auto rectangle = Polyline({{50, 50, 0}, {150, 50, 0}, {150, 100, bulge}, {50, 100, 0}}, true);
            COrvikCadDoc doc;
            ASSERT_TRUE(Open(doc, EntitiesFile(rectangle, named ? a4 : std::vector<Group>{})));
            EXPECT_TRUE(notifier.messages.empty());
            EXPECT_EQ(doc.header.scale, 1.0f);
            if (named) {
                EXPECT_EQ(doc.header.paperIndex, 4);
                EXPECT_EQ(doc.ExtentsMax[0] - doc.ExtentsMin[0], 297.0);
                EXPECT_EQ(doc.ExtentsMax[1] - doc.ExtentsMin[1], 210.0);
            }
            int lines = 0;
            for (const CEntity* e = doc.list.first; e; e = e->next) lines += e->type == EntityType::Line;
            EXPECT_EQ(lines, 4);
            ExpectOnSheet(doc);
        }
    }
}
