// Entities that lie in a plane of their own (an extrusion direction other
// than +z) and polylines with bulged segments come into the drawing where
// they lie in the file's world; what a flat drawing cannot hold is left out
// and named in the report.

#include "DxfTestSupport.h"

#include "exchange/DxfFile.h"
#include "exchange/ImportReport.h"
#include "model/EntityList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

using namespace dxftest;

namespace {

// A plain LINE put after the cases; its x of 1.5 shows that reading went on past them.
const std::vector<Group> kLine = {{0, "LINE"}, {10, "1.5"}, {20, "2.5"}, {11, "10"}, {21, "-4"}};
// kDown points along -z; kTilted is the unit vector halfway between +y and +z.
const std::vector<Group> kDown = {{210, "0"}, {220, "0"}, {230, "-1"}};
const std::vector<Group> kTilted = {{210, "0"}, {220, "0.7071067811865476"}, {230, "0.7071067811865476"}};

// a is taken by value, so the result is a fresh vector with b after a.
std::vector<Group> Concat(std::vector<Group> a, const std::vector<Group>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Vertex {
    double x, y, bulge;
};

// A 2-D polyline of the given vertices, with the polyline's own extra groups.
std::vector<Group> Polyline(const std::vector<Vertex>& vertices, bool closed, const std::vector<Group>& own = {})
{
    // Group 66 set to 1 says vertices follow, and 70 carries the closed flag; the polyline's own
    // groups come after these.
    std::vector<Group> g = Concat({{0, "POLYLINE"}, {66, "1"}, {10, "0"}, {20, "0"}, {70, closed ? "1" : "0"}}, own);
    for (const Vertex& v : vertices) {
        g.push_back({0, "VERTEX"});
        g.push_back({10, Number(v.x)});
        g.push_back({20, Number(v.y)});
        // A bulge of zero writes no 42 group, leaving a plain vertex.
        if (v.bulge != 0.0) g.push_back({42, Number(v.bulge)});
    }
    g.push_back({0, "SEQEND"});
    return g;
}

double Radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// Where a line or arc of the drawing starts and ends: an arc runs from its
// start angle to its end angle, either way round.
void Ends(const CEntity& e, double& x1, double& y1, double& x2, double& y2)
{
    // The bulge test needs values[3] at a segment's first vertex and values[4] at the next, for
    // either subtype.
    const auto& v = e.values;
    if (e.type == EntityType::Line) {
        x1 = v[0], y1 = v[1], x2 = v[2], y2 = v[3];
        return;
    }
    x1 = v[0] + v[2] * std::cos(Radians(v[3]));
    y1 = v[1] + v[2] * std::sin(Radians(v[3]));
    x2 = v[0] + v[2] * std::cos(Radians(v[4]));
    y2 = v[1] + v[2] * std::sin(Radians(v[4]));
}

} // namespace

TEST(DxfPlaneReadTest, EntitiesSeenFromBehindLieMirroredInTheDrawing)
{
    // Texts also turn by 180 degrees to read forwards from the far end. Rotation 90 becomes 180 −
    // 90 + 180 = 270, with the insert (-20, 5) moved 2 up to (-20, 7). Rotation 30 at width factor
    // 2 is 4 long along 150 degrees, giving 330. The ellipse keeps its centre and axis; only its
    // parameters run clockwise, so 0.5 to π/2 rad becomes 270 to 360 − 28.65 degrees.
    struct Case {
        const char* what;
        std::vector<Group> entity;
        int16_t type, subtype;
        std::vector<double> values;
    };
    // Seen from -z, x is negated and an angle θ becomes 180 − θ, which swaps the ends. The arc
    // from 0 to 90 about (10, 0) becomes 90 to 180 about (-10, 0), and 300 to 40 becomes 140 to
    // 240.
    const Case cases[] = {
        {"arc", Concat({{0, "ARC"}, {10, "10"}, {20, "0"}, {40, "5"}, {50, "0"}, {51, "90"}}, kDown),
         EntityType::Arc, 1, {-10, 0, 5, 90, 180}},
        {"arc through 0 degrees",
         Concat({{0, "ARC"}, {10, "10"}, {20, "3"}, {40, "5"}, {50, "300"}, {51, "40"}}, kDown), EntityType::Arc, 1,
         {-10, 3, 5, 140, 240}},
        {"arc, direction not of unit length",
         {{0, "ARC"}, {10, "10"}, {20, "0"}, {40, "5"}, {50, "0"}, {51, "90"}, {230, "-2.5"}}, EntityType::Arc, 1,
         {-10, 0, 5, 90, 180}},
        {"arc, direction off -z by rounding",
         {{0, "ARC"}, {10, "10"}, {20, "0"}, {40, "5"}, {50, "0"}, {51, "90"}, {210, "1e-15"}, {230, "-1"}},
         EntityType::Arc, 1, {-10, 0, 5, 90, 180}},
        {"arc facing +z", {{0, "ARC"}, {10, "10"}, {20, "0"}, {40, "5"}, {50, "0"}, {51, "90"}, {230, "1"}},
         EntityType::Arc, 1, {10, 0, 5, 0, 90}},
        {"circle", Concat({{0, "CIRCLE"}, {10, "3"}, {20, "4"}, {40, "2"}}, kDown), EntityType::Circle, 0, {-3, 4, 2}},
        // "AB" 2 high is 2 long here: read forwards from the far end of its
        // baseline, which runs towards -x.
        {"text", Concat({{0, "TEXT"}, {10, "20"}, {20, "5"}, {40, "2"}, {1, "AB"}}, kDown), EntityType::Text, 0,
         {-22, 5, 2, 2, 0}},
        {"turned text", Concat({{0, "TEXT"}, {10, "20"}, {20, "5"}, {40, "2"}, {50, "90"}, {1, "AB"}}, kDown),
         EntityType::Text, 0, {-20, 7, 2, 2, 270}},
        {"wide turned text",
         Concat({{0, "TEXT"}, {10, "20"}, {20, "5"}, {40, "2"}, {41, "2"}, {50, "30"}, {1, "AB"}}, kDown),
         EntityType::Text, 0, {-20 - 4 * std::cos(Radians(30)), 5 + 4 * std::sin(Radians(30)), 2, 4, 330}},
        // Lines and points lie in the world whatever their extrusion.
        {"line", Concat({{0, "LINE"}, {10, "1"}, {20, "2"}, {11, "3"}, {21, "4"}}, kTilted), EntityType::Line, 0,
         {1, 2, 3, 4}},
        {"point", Concat({{0, "POINT"}, {10, "1"}, {20, "2"}}, kDown), EntityType::Point, 0, {1, 2}},
        {"full ellipse",
         Concat({{0, "ELLIPSE"}, {10, "5"}, {20, "6"}, {11, "20"}, {21, "0"}, {40, "0.5"}, {41, "0"},
                 {42, "6.283185307179586"}},
                kDown),
         EntityType::Ellipse, 1, {5, 6, 20, 10, 0}},
        {"elliptic arc",
         Concat({{0, "ELLIPSE"}, {10, "5"}, {20, "6"}, {11, "20"}, {21, "0"}, {40, "1"}, {41, "0.5"},
                 {42, "1.5707963267948966"}},
                kDown),
         EntityType::EllipticArc, 1, {5, 6, 20, 20, 0, 270, 360 - 0.5 * 180 / std::numbers::pi}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CEntityList list;
        CDxfFile dxf;
        ASSERT_EQ(dxf.ReadText(EntitiesFile(c.entity), list), DxfReadOk);
        auto all = Entities(list);
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0]->type, c.type);
        EXPECT_EQ(all[0]->subtype, c.subtype);
        ASSERT_EQ(all[0]->values.size(), c.values.size());
        for (std::size_t i = 0; i < c.values.size(); ++i) EXPECT_NEAR(all[0]->values[i], c.values[i], 1e-9) << i;
        // None of these cases may leave anything in the report.
        EXPECT_TRUE(dxf.Report.Empty());
    }
}

TEST(DxfPlaneReadTest, TiltedPlanesAreLeftOutAndCounted)
{
    struct Case {
        const char* name;
        std::vector<Group> entity;
    };
    const Case cases[] = {
        {"ARC", Concat({{0, "ARC"}, {10, "1"}, {20, "1"}, {40, "2"}, {50, "0"}, {51, "90"}}, kTilted)},
        {"CIRCLE", Concat({{0, "CIRCLE"}, {10, "1"}, {20, "1"}, {40, "2"}}, kTilted)},
        {"TEXT", Concat({{0, "TEXT"}, {10, "1"}, {20, "1"}, {40, "2"}, {1, "A"}}, kTilted)},
        {"ELLIPSE", Concat({{0, "ELLIPSE"}, {10, "1"}, {20, "1"}, {11, "2"}, {21, "0"}, {40, "0.5"}, {41, "0"},
                            {42, "6.283185307179586"}},
                           kTilted)},
        {"POLYLINE", Polyline({{0, 0, 0}, {5, 0, 0}, {5, 5, 0}}, false, kTilted)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CEntityList list;
        CDxfFile dxf;
        // Each entity appears twice, so the report must count 2 under its label, and the LINE
        // after them must still come in.
        ASSERT_EQ(dxf.ReadText(EntitiesFile(Concat(Concat(c.entity, c.entity), kLine)), list), DxfReadOk);
        auto all = Entities(list);
        ASSERT_EQ(all.size(), 1u);  // only the LINE after them
        EXPECT_EQ(all[0]->values[0], 1.5);
        EXPECT_EQ(dxf.Report.CountOf(DxfTiltedLabel(c.name)), 2);
        // The report's message shows the label followed by its count.
        EXPECT_NE(ImportReportMessage(dxf.Report).find(DxfTiltedLabel(c.name) + " : 2"), std::string::npos);
    }

    // A direction that is no number drops the entity as any such value does.
    CEntityList list;
    CDxfFile dxf;
    // With a nan in group 220, the circle is dropped and counted as not finite, while the LINE
    // still arrives.
    ASSERT_EQ(dxf.ReadText(EntitiesFile(Concat({{0, "CIRCLE"}, {10, "1"}, {20, "1"}, {40, "2"}, {220, "nan"}}, kLine)),
                           list),
              DxfReadOk);
    EXPECT_EQ(Entities(list).size(), 1u);
    EXPECT_EQ(dxf.Refused.notFinite, 1);
}

TEST(DxfPlaneReadTest, BulgedSegmentsBecomeArcsInTheRunOfLines)
{
    // An arc of radius 1000 from 30.2 to 30.7 degrees: a drawing's arc whose
    // ends lie in one whole degree is a full circle, so it stays straight.
    const double r = 1000, a0 = Radians(30.2), a1 = Radians(30.7);
    // A bulge is the tangent of a quarter of the included angle, so flat is the bulge of this
    // 0.5-degree arc.
    const double flat = std::tan((a1 - a0) / 4);
    struct Case {
        const char* what;
        std::vector<Vertex> vertices;
        bool closed;
        std::vector<Group> own;
        std::vector<int16_t> subtypes;  // per segment: 0 a line, 1 or -1 an arc
        std::vector<std::vector<double>> arcs;  // centre, radius of each arc
        int straight;  // bulged segments kept straight
    };
    // In the first case, bulges 1 and -1 are half circles about the chord midpoints (5, 0) and
    // (10, 5). The closing tan(90°/4) is a quarter circle over a chord of 10, with radius 10 / (2
    // sin 45°) = 5√2 about (5, 5). The flat-enough arc spans only 0.2 degrees, but its ends fall
    // in 30 and 31, so it stays an arc of radius 1000 about the origin. Flag 8 in the last case
    // marks a 3-D polyline.
    const Case cases[] = {
        {"half circles both ways and a line, closed by a bulge",
         {{0, 0, 1}, {10, 0, -1}, {10, 10, 0}, {0, 10, std::tan(Radians(90) / 4)}},
         true,
         {},
         {1, -1, 0, 1},
         {{5, 0, 5}, {10, 5, 5}, {5, 5, 5 * std::sqrt(2.0)}},
         0},
        {"seen from behind: the bulge turns the other way",
         {{0, 0, 1}, {10, 0, 0}},
         false,
         kDown,
         {-1},
         {{-5, 0, 5}},
         0},
        {"a bulge between one vertex and itself",
         {{0, 0, 0.5}, {0, 0, 0}, {3, 0, 0}},
         false,
         {},
         {0, 0},
         {},
         0},
        {"an arc too flat to hold",
         {{r * std::cos(a0), r * std::sin(a0), flat}, {r * std::cos(a1), r * std::sin(a1), 0}},
         false,
         {},
         {0},
         {},
         1},
        {"an arc just flat enough",
         {{r * std::cos(Radians(30.9)), r * std::sin(Radians(30.9)), std::tan(Radians(0.2) / 4)},
          {r * std::cos(Radians(31.1)), r * std::sin(Radians(31.1)), 0}},
         false,
         {},
         {1},
         {{0, 0, r}},
         0},
        {"a 3-D polyline has no bulges", {{0, 0, 1}, {10, 0, 0}}, false, {{70, "8"}}, {0}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CEntityList list;
        CDxfFile dxf;
        ASSERT_EQ(dxf.ReadText(EntitiesFile(Polyline(c.vertices, c.closed, c.own)), list), DxfReadOk);
        auto all = Entities(list);
        ASSERT_EQ(all.size(), c.subtypes.size());
        // For the case seen from -z, the expected x of each vertex is negated.
        const double mirror = c.own == kDown ? -1 : 1;
        std::size_t arc = 0;
        for (std::size_t i = 0; i < all.size(); ++i) {
            SCOPED_TRACE(i);
            const CEntity& e = *all[i];
            EXPECT_EQ(e.type, c.subtypes[i] == 0 ? EntityType::Line : EntityType::Arc);
            if (c.subtypes[i] != 0) {
                EXPECT_EQ(e.subtype, c.subtypes[i]);
                ASSERT_LT(arc, c.arcs.size());
                // Only the centre and radius are compared here; the angles are checked through the
                // ends below.
                for (int k = 0; k < 3; ++k) EXPECT_NEAR(e.values[k], c.arcs[arc][k], 1e-9);
                ++arc;
            }
            // Each piece runs from its vertex to the next.
            const Vertex& from = c.vertices[i];
            // Modulo wraps a closed polyline's last segment back to the first vertex; open cases
            // have one segment fewer than vertices, so they never wrap.
            const Vertex& to = c.vertices[(i + 1) % c.vertices.size()];
            double x1, y1, x2, y2;
            Ends(e, x1, y1, x2, y2);
            EXPECT_NEAR(x1, mirror * from.x, 1e-9);
            EXPECT_NEAR(y1, from.y, 1e-9);
            EXPECT_NEAR(x2, mirror * to.x, 1e-9);
            EXPECT_NEAR(y2, to.y, 1e-9);
        }
        // Every expected arc must have been met.
        EXPECT_EQ(arc, c.arcs.size());
        // Only the too-flat case reports a bulge kept straight.
        EXPECT_EQ(dxf.Report.CountOf(DxfStraightBulgeLabel), c.straight);
    }

    // A bulge that is no number drops the polyline.
    CEntityList list;
    CDxfFile dxf;
    ASSERT_EQ(dxf.ReadText(EntitiesFile(Concat(Polyline({{0, 0, NAN}, {10, 0, 0}}, false), kLine)), list),
              DxfReadOk);
    EXPECT_EQ(Entities(list).size(), 1u);
    // The polyline is dropped and counted once as not finite; the LINE after it still arrives.
    EXPECT_EQ(dxf.Refused.notFinite, 1);
}
