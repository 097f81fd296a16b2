// Files written by another program (ezdxf, run by Debian's interpreter) open
// with the entities we take, or are refused; nothing crashes.

#include "DxfTestSupport.h"
#include "EncodingTestSupport.h"

#include "exchange/DxfFile.h"
#include "model/Utilities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

using namespace dxftest;
namespace fs = std::filesystem;

namespace {

constexpr const char* kPython = "/usr/bin/python3";

bool HaveEzdxf()
{
    // True only when importing ezdxf exits with status 0; the probe's output is discarded, so a
    // missing interpreter or module just gives another status and the tests skip.
    return std::system((std::string(kPython) + " -c 'import ezdxf' >/dev/null 2>&1").c_str()) == 0;
}

struct Pt {
    double x, y;
};

double Distance(Pt a, Pt b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

double Radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// Distance from p to a line or arc entity (an arc only over its span).
double DistanceToCurve(const CEntity& e, Pt p)
{
    // For a line, values hold x1, y1, x2, y2; for a circle or arc they hold the centre and radius,
    // and for an arc two angles in degrees after them.
    const auto& v = e.values;
    if (e.type == EntityType::Line) {
        const Pt a{v[0], v[1]}, b{v[2], v[3]};
        const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
        // t is the foot of the perpendicular as a fraction of the segment, clamped to [0, 1] so a
        // point beyond an end measures to that end; a zero-length segment uses t = 0. Example:
        // from (0, 0) to (10, 0) with p = (15, 3), t = 1.5 is clamped to 1 and the distance is
        // hypot(5, 3), about 5.83.
        const double t = length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
        return Distance(p, {a.x + t * dx, a.y + t * dy});
    }
    const Pt c{v[0], v[1]};
    const double r = v[2];
    // Every type that is not a line or circle falls through to the arc code below; for a circle
    // the distance is how far p lies off the radius, inside or out.
    if (e.type == EntityType::Circle) return std::fabs(Distance(p, c) - r);
    // The counter-clockwise span from a0 to a1.
    const double a0 = e.subtype == 1 ? v[3] : v[4], a1 = e.subtype == 1 ? v[4] : v[3];
    // With a subtype other than 1 the two stored angles are taken swapped, so a0 to a1 is read
    // counter-clockwise; at is p's direction from the centre in degrees, in (-180, 180].
    const double at = std::atan2(p.y - c.y, p.x - c.x) * 180.0 / std::numbers::pi;
    // Folds any difference into [0, 360): from 300 to 40 the inner fmod gives -260, and adding 360
    // gives 100.
    auto ccw = [](double from, double to) { return std::fmod(std::fmod(to - from, 360.0) + 360.0, 360.0); };
    // p is within the span when its offset from a0 is no more than the span's. For a0 = 300 and a1
    // = 40 the span is 100, and at = 10 gives 70, inside, so the radial gap is used. Outside the
    // span, the nearest point is the nearer of the arc's two ends.
    if (ccw(a0, at) <= ccw(a0, a1)) return std::fabs(Distance(p, c) - r);
    return std::min(Distance(p, {c.x + r * std::cos(Radians(a0)), c.y + r * std::sin(Radians(a0))}),
                    Distance(p, {c.x + r * std::cos(Radians(a1)), c.y + r * std::sin(Radians(a1))}));
}

// Points along a line or arc entity: its ends and the points between.
std::vector<Pt> PointsAlong(const CEntity& e)
{
    std::vector<Pt> out;
    const auto& v = e.values;
    for (int i = 0; i <= 8; ++i) {
        const double t = i / 8.0;
        if (e.type == EntityType::Line) {
            out.push_back({v[0] + t * (v[2] - v[0]), v[1] + t * (v[3] - v[1])});
            continue;
        }
        // A circle is sampled over a full turn from 0 degrees, so its last point repeats its
        // first.
        double a0 = 0, sweep = 360;
        if (e.type == EntityType::Arc) {
            a0 = e.subtype == 1 ? v[3] : v[4];
            const double a1 = e.subtype == 1 ? v[4] : v[3];
            // Same folding as in DistanceToCurve: 10 to 100 sweeps 90 and 300 to 40 sweeps 100;
            // equal angles give 0 and nine copies of one point.
            sweep = std::fmod(std::fmod(a1 - a0, 360.0) + 360.0, 360.0);
        }
        const double a = Radians(a0 + t * sweep);
        out.push_back({v[0] + v[2] * std::cos(a), v[1] + v[2] * std::sin(a)});
    }
    return out;
}

double DistanceToPolyline(const std::vector<Pt>& line, Pt p)
{
    // Stays infinite for an outline of fewer than two points, so such an outline is never near
    // anything.
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        CEntity segment;
        segment.type = EntityType::Line;
        segment.values = {line[i].x, line[i].y, line[i + 1].x, line[i + 1].y};
        best = std::min(best, DistanceToCurve(segment, p));
    }
    return best;
}

} // namespace

TEST(DxfEzdxfReadTest, FilesOfOtherVersionsOpen)
{
    if (!HaveEzdxf()) GTEST_SKIP() << "ezdxf is not installed";
    const fs::path folder = TempFolder("orvik-dxf-ezdxf-read");
    // Cleared first so that files from an earlier run cannot stand in for the ones written now.
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path script = folder / "make.py";
    // Writes one drawing in each of three DXF versions, with $LTSCALE 50, a DASHED line and a
    // closed three-vertex 2-D polyline; the ellipse and the lightweight polyline go only into
    // versions other than R12.
    std::ofstream(script) << R"(import sys, ezdxf
for version in ("R12", "R2000", "R2018"):
    doc = ezdxf.new(version)
    doc.header["$LTSCALE"] = 50
    msp = doc.modelspace()
    msp.add_line((1, 2), (3, 4), dxfattribs={"linetype": "DASHED"})
    msp.add_circle((5, 6), 7)
    msp.add_arc((1, 1), 2, 10, 100)
    msp.add_text("abc", dxfattribs={"height": 2.5, "insert": (8, 9)})
    msp.add_point((3, 3))
    msp.add_polyline2d([(0, 0), (10, 0), (10, 10)], close=True)
    if version != "R12":
        msp.add_ellipse((0, 0), major_axis=(20, 0), ratio=0.5)
        msp.add_lwpolyline([(0, 0), (1, 1)])
    doc.saveas(sys.argv[1] + "/" + version + ".dxf")
)";
    // The folder is the script's argument; a non-zero status stops the test, since there would be
    // no file to read.
    ASSERT_EQ(std::system((std::string(kPython) + " " + script.string() + " " + folder.string()).c_str()), 0);

    for (const char* version : {"R12", "R2000", "R2018"}) {
        SCOPED_TRACE(version);
        CEntityList list;
        CDxfFile dxf;
        ASSERT_EQ(dxf.Read(folder / (std::string(version) + ".dxf"), list), DxfReadOk);
        EXPECT_EQ(dxf.LtScale, 50.0);
        int lines = 0, circles = 0, arcs = 0, texts = 0, points = 0, ellipses = 0;
        for (const CEntity* e = list.first; e; e = e->next) {
            switch (e->type) {
            case EntityType::Line:
                ++lines;
                // Only the first line is checked by value: it is the plain LINE, which comes
                // before the polyline's segments, and its DASHED line type must arrive as style
                // 200.
                if (lines == 1) {
                    EXPECT_EQ(e->values, (std::vector<double>{1, 2, 3, 4}));
                    EXPECT_EQ(e->style, 200);
                }
                break;
            case EntityType::Circle:
                ++circles;
                EXPECT_EQ(e->values, (std::vector<double>{5, 6, 7}));
                break;
            case EntityType::Arc:
                ++arcs;
                EXPECT_EQ(e->values, (std::vector<double>{1, 1, 2, 10, 100}));
                break;
            case EntityType::Text:
                ++texts;
                EXPECT_EQ(e->text, "abc");
                EXPECT_EQ(e->values[0], 8.0);
                EXPECT_EQ(e->values[2], 2.5);
                break;
            case EntityType::Point: ++points; break;
            case EntityType::Ellipse:
                ++ellipses;
                // The major axis (20, 0) with ratio 0.5 is expected after the centre as 20 and 10,
                // that is 20 times 0.5.
                EXPECT_EQ(e->values, (std::vector<double>{0, 0, 20, 10, 0}));
                break;
            // Any type outside these six fails the test.
            default: ADD_FAILURE() << "unexpected type " << e->type;
            }
        }
        // Four in every version, so the lightweight polyline written outside R12 must add no line
        // of its own.
        EXPECT_EQ(lines, 4);  // the line and the closed three-vertex polyline
        EXPECT_EQ(circles, 1);
        EXPECT_EQ(arcs, 1);
        EXPECT_EQ(texts, 1);
        EXPECT_EQ(points, 1);
        EXPECT_EQ(ellipses, std::string(version) == "R12" ? 0 : 1);
    }
    fs::remove_all(folder);
}

TEST(DxfEzdxfReadTest, EntitiesInTheirOwnPlaneLieWhereEzdxfPutsThem)
{
    if (!HaveEzdxf()) GTEST_SKIP() << "ezdxf is not installed";
    const fs::path folder = TempFolder("orvik-dxf-ezdxf-ocs");
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path script = folder / "make.py";
    // Arcs, a circle, texts, a bulged polyline and an elliptic arc seen from
    // behind (extrusion -z), a bulged polyline seen from the front, and two
    // entities of a tilted plane; ezdxf writes down where each lies in the
    // drawing: the outline of every curve, the start and direction of every
    // text.
    std::ofstream(script) << R"(import sys, ezdxf
from ezdxf import path
from ezdxf.math import Vec3
doc = ezdxf.new("R2000")
doc.header["$DWGCODEPAGE"] = "ANSI_932"
msp = doc.modelspace()
down = {"extrusion": (0, 0, -1)}
msp.add_arc((10, 0), 5, 0, 90, dxfattribs=down)
msp.add_arc((-3, 7), 4, 300, 40, dxfattribs=down)
msp.add_arc((30, 30), 6, 20, 110)
msp.add_circle((3, 4), 2, dxfattribs=down)
msp.add_text("AB", dxfattribs={"height": 2.5, "width": 0.8, "insert": (20, 5), "rotation": 30, **down})
msp.add_text("\u6587\u5b57x", dxfattribs={"height": 3, "insert": (-8, -6), **down})
msp.add_polyline2d([(0, 0, 0, 0, 0.5), (10, 0, 0, 0, 0), (10, 10, 0, 0, -1), (0, 10, 0, 0, 0.2)], format="xyseb",
                   close=True, dxfattribs=down)
msp.add_polyline2d([(40, 0, 0, 0, 0.3), (50, 0, 0, 0, -0.7), (60, 5)], format="xyseb")
msp.add_ellipse((0, -20), major_axis=(8, 2), ratio=0.5, start_param=0.3, end_param=2.0, dxfattribs=down)
tilted = {"extrusion": (0, 1, 1)}
msp.add_arc((1, 1), 2, 0, 90, dxfattribs=tilted)
msp.add_polyline2d([(0, 0), (5, 0), (5, 5)], dxfattribs=tilted)
doc.saveas(sys.argv[1] + "/ocs.dxf")
with open(sys.argv[1] + "/world.txt", "w") as out:
    for e in msp:
        n = Vec3(e.dxf.extrusion)
        if abs(n.x) > 1e-9 or abs(n.y) > 1e-9:
            continue
        if e.dxftype() == "TEXT":
            ocs = e.ocs()
            p = ocs.to_wcs(e.dxf.insert)
            d = ocs.to_wcs(Vec3.from_deg_angle(e.dxf.rotation))
            out.write("TEXT %r %r %r %r\n" % (p.x, p.y, d.x, d.y))
        else:
            out.write("PATH " + " ".join("%r %r" % (v.x, v.y) for v in path.make_path(e).flattening(0.0005)) + "\n")
)";
    ASSERT_EQ(std::system((std::string(kPython) + " " + script.string() + " " + folder.string()).c_str()), 0);

    enctest::Converters converters;
    CEntityList list;
    CDxfFile dxf;
    ASSERT_EQ(dxf.Read(folder / "ocs.dxf", list), DxfReadOk);
    std::vector<std::vector<Pt>> paths;
    struct Text {
        Pt at, direction;
    };
    std::vector<Text> texts;
    std::ifstream world(folder / "world.txt");
    // Each line starts with its kind. A TEXT line holds insert x, y and direction x, y; any other
    // line holds the x, y pairs of a flattened outline, read until the numbers run out.
    for (std::string line; std::getline(world, line);) {
        std::istringstream in(line);
        std::string kind;
        in >> kind;
        if (kind == "TEXT") {
            Text t;
            in >> t.at.x >> t.at.y >> t.direction.x >> t.direction.y;
            texts.push_back(t);
            continue;
        }
        std::vector<Pt> points;
        for (Pt p; in >> p.x >> p.y;) points.push_back(p);
        paths.push_back(points);
    }
    // Seven outlines: three arcs, the circle, two polylines and the elliptic arc. The script
    // skipped the two tilted entities because their extrusion has a y part.
    ASSERT_EQ(paths.size(), 7u);
    ASSERT_EQ(texts.size(), 2u);

    // The curves: every point of ezdxf's outlines lies on what was read, and
    // every point of what was read on ezdxf's outlines (bulges are arcs, not
    // chords; the tilted entities are not there).
    constexpr double tolerance = 0.005;
    // read gets the texts, and curves gets every other entity except the elliptic arc, which is
    // checked by its end directions instead.
    std::vector<const CEntity*> curves, read;
    for (const CEntity* e = list.first; e; e = e->next) {
        if (e->type == EntityType::Text) read.push_back(e);
        else if (e->type != EntityType::EllipticArc) curves.push_back(e);
    }
    for (const std::vector<Pt>& outline : paths) {
        // The elliptic arc lies around y = -20, so its outline alone starts below -10.
        if (outline.front().y < -10) continue;  // the elliptic arc, below
        int missed = 0;
        for (Pt p : outline) {
            double best = std::numeric_limits<double>::infinity();
            for (const CEntity* e : curves) best = std::min(best, DistanceToCurve(*e, p));
            // Only the first miss of an outline adds a message; missed still counts every one.
            if (best >= tolerance && missed++ == 0)
                ADD_FAILURE() << "ezdxf's point " << p.x << ", " << p.y << " is on nothing read";
        }
        EXPECT_EQ(missed, 0) << "of the outline from " << outline.front().x << ", " << outline.front().y;
    }
    // The other way round: nine points along each read curve must lie near some outline, which
    // catches a bulge read as a chord or an arc going round the wrong way.
    for (const CEntity* e : curves) {
        for (Pt p : PointsAlong(*e)) {
            double best = std::numeric_limits<double>::infinity();
            for (const std::vector<Pt>& outline : paths) best = std::min(best, DistanceToPolyline(outline, p));
            if (best >= tolerance) {
                ADD_FAILURE() << "type " << e->type << " has " << p.x << ", " << p.y << " outside ezdxf's outlines";
                break;
            }
        }
    }
    // The elliptic arc: its end directions are those of ezdxf's end points.
    const CEntity* ellipse = nullptr;
    for (const CEntity* e = list.first; e; e = e->next)
        if (e->type == EntityType::EllipticArc) ellipse = e;
    ASSERT_NE(ellipse, nullptr);
    // The elliptic arc's outline comes last, since the script writes that arc after every other
    // untilted entity. As the outline runs clockwise, the read arc's start angle, values[5],
    // matches ezdxf's last point, and its end angle, values[6], matches ezdxf's first.
    const std::vector<Pt>& arc = paths.back();
    ASSERT_LT(arc.front().y, -10);
    // A point's direction from the read centre in degrees, moved into [0, 360) by adding 360
    // before fmod.
    auto direction = [&](Pt p) {
        return std::fmod(std::atan2(p.y - ellipse->values[1], p.x - ellipse->values[0]) * 180.0 /
                                 std::numbers::pi + 360.0, 360.0);
    };
    // ezdxf runs the outline the way the file does, clockwise here.
    EXPECT_NEAR(ellipse->values[5], direction(arc.back()), 1e-3);
    EXPECT_NEAR(ellipse->values[6], direction(arc.front()), 1e-3);

    // The texts read forwards over ezdxf's baseline: from its far end back
    // to ezdxf's start.
    ASSERT_EQ(read.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const CEntity& t = *read[i];
        const double a = Radians(t.values[4]);
        EXPECT_NEAR(std::cos(a), -texts[i].direction.x, 1e-9);
        EXPECT_NEAR(std::sin(a), -texts[i].direction.y, 1e-9);
        // Each byte counts as half of values[3], so a two-byte text with values[3] = 2 is 2 long.
        // Stepping that far from the read insert along the read angle must land on ezdxf's insert.
        const double length = MbcsByteLength(t.text) * t.values[3] / 2.0;
        EXPECT_NEAR(t.values[0] + length * std::cos(a), texts[i].at.x, 1e-9);
        EXPECT_NEAR(t.values[1] + length * std::sin(a), texts[i].at.y, 1e-9);
    }
    // The second text, written by ezdxf under $DWGCODEPAGE ANSI_932, must arrive as these
    // multibyte bytes followed by the ASCII x.
    EXPECT_EQ(read[1]->text, "\x95\xb6\x8e\x9a" "x");

    EXPECT_EQ(dxf.Report.CountOf(DxfTiltedLabel("ARC")), 1);
    EXPECT_EQ(dxf.Report.CountOf(DxfTiltedLabel("POLYLINE")), 1);
    fs::remove_all(folder);
}
