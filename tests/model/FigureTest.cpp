/*
 * Checks that DrawFigure turns each entity record into the right sequence of drawing primitives.
 * The checks go through a FigureSink that appends each primitive's name to a string, and that also
 * keeps arcs and leaders so their fields can be inspected. Record builds a CEntity from a kind,
 * its values and a subtype, and copies codes only when MakeRecord yields a record. Further tests
 * cover which kinds have a figure, the order of arc ends, leader shoulders, the inverse of
 * FigureEllipse::At, and the shared table of whole-ellipse samples.
 */
#include "model/EntityKinds.h"
#include "model/Figure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Values are copied whether or not MakeRecord succeeds, and count follows the list given.
// Record(Line, {0, 0, 1}) therefore has count 3, which lets the tests feed DrawFigure records that
// are one value short.
CEntity Record(int16_t type, std::initializer_list<double> values, int16_t subtype = 0)
{
    CEntity e;
    e.type = type;
    e.subtype = subtype;
    const std::optional<EntityRecord> r = MakeRecord(type, values, subtype);
    if (r)
        for (int16_t c : r->codes)
            e.codes.push_back(c);
    for (double v : values)
        e.values.push_back(v);
    e.count = static_cast<int16_t>(e.values.size());
    return e;
}

// Names the primitives a figure gives, in order.
class Names : public FigureSink {
public:
    std::string got;
    std::vector<FigureArc> arcs;
    std::vector<FigureLeader> leaders;
    void Point(GeoPoint, int) override { got += "point "; }
    void Line(GeoPoint, GeoPoint) override { got += "line "; }
    void AxisLine(GeoPoint, bool horizontal) override { got += horizontal ? "hline " : "vline "; }
    void Polyline(std::span<const double> xy, bool freehand) override
    {
        // xy holds x,y pairs, so half its size is the point count: a freehand curve given {0, 0,
        // 1, 1} logs "freehand2 ".
        got += (freehand ? "freehand" : "polyline") + std::to_string(xy.size() / 2) + " ";
    }
    void Spline(std::span<const double> xy) override { got += "spline" + std::to_string(xy.size() / 2) + " "; }
    void Arc(const FigureArc& a) override
    {
        got += a.circle ? "circle " : "arc ";
        arcs.push_back(a);
    }
    void Ellipse(const FigureEllipse& f) override { got += f.whole ? "ellipse " : "ellipticarc "; }
    void Text(const FigureText& t) override { got += t.leader ? "leadertext " : "text "; }
    void Leader(const FigureLeader& l) override
    {
        got += "leader ";
        leaders.push_back(l);
    }
    void Mark(const FigureMark&) override { got += "mark "; }
    void Fill(const CEntity&) override { got += "fill "; }
    void Hatch(const CEntity&) override { got += "hatch "; }
    void Image(GeoPoint, GeoPoint, std::string_view) override { got += "image "; }
    void Centre(GeoPoint) override { got += "centre "; }
};

// Returns the names joined in call order, so an empty string means DrawFigure emitted nothing for
// the record.
std::string FigureNames(const CEntity& e)
{
    Names names;
    DrawFigure(e, names);
    return names.got;
}

} // namespace

// Every kind that allows drawing or plotting must have a figure, and the listed types, including
// the bare type 12, must have none.
TEST(Figure, EveryKindThatIsDrawnOrPlottedHasAFigure)
{
    for (const EntityKind& kind : EntityKinds()) {
        if (kind.Allows(KindAllows::Draw) || kind.Allows(KindAllows::Hpgl)) {
            EXPECT_NE(KindFigureOf(kind.type), nullptr) << kind.name;
        }
    }
    for (int16_t type : {EntityType::Grid, EntityType::CurveVariant25, EntityType::CurveVariant27, int16_t(12)})
        EXPECT_EQ(KindFigureOf(type), nullptr) << type;
}

TEST(Figure, PrimitivesOfEachKindAndOfShortRecords)
{
    namespace T = EntityType;
    struct Case {
        CEntity e;
        std::string names;
    };
    // Most kinds appear once with enough values and once with one too few; each short record
    // expects an empty string, so nothing is drawn from it. Seven curve values give three spline
    // points and six polygon values give three polyline points. A group header draws its centre
    // only with subtype 1.
    const Case cases[] = {
        {Record(T::Point, {1, 2}), "point "},
        {Record(T::Point, {1}), ""},
        {Record(T::Line, {0, 0, 1, 1}), "line "},
        {Record(T::Line, {0, 0, 1}), ""},
        {Record(T::InfiniteLine, {0, 0, 1, 1}), "line "},
        {Record(T::HorizontalInfiniteLine, {0, 5}), "hline "},
        {Record(T::VerticalInfiniteLine, {5, 0}), "vline "},
        {Record(T::Curve, {0, 0, 1, 1, 2, 0, 3}), "spline3 "},
        {Record(T::FreehandCurve, {0, 0, 1, 1}), "freehand2 "},
        {Record(T::Polygon, {0, 0, 1, 1, 2, 0}), "polyline3 "},
        {Record(T::Circle, {0, 0, 1}), "circle "},
        {Record(T::Circle, {0, 0}), ""},
        {Record(T::Arc, {0, 0, 1, 10, 20}, 1), "arc "},
        {Record(T::Arc, {0, 0, 1, 10}, 1), ""},
        {Record(T::Ellipse, {0, 0, 2, 1, 0}), "ellipse "},
        {Record(T::EllipticArc, {0, 0, 2, 1, 0, 10, 20}), "ellipticarc "},
        {Record(T::Text, {0, 0, 3, 3, 0}), "text "},
        {Record(T::Text, {0, 0, 3, 3}), ""},
        {Record(T::LeaderText, {0, 0, 3, 3, 0, 10, 10, 20, 20}, 2), "leadertext leader "},
        {Record(T::LeaderText, {0, 0, 3, 3, 0}, 2), ""},
        {Record(T::GroupHeader, {5, 5}, 1), "centre "},
        {Record(T::GroupHeader, {5, 5}, 0), ""},
        {Record(T::Image, {0, 0, 10, 10}), "image "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FigureNames(c.e), c.names) << c.e.type << " with " << c.e.values.size() << " values";
}

// A subtype of 1 keeps a and b as start and end, and -1 swaps them. Whole() is expected for 0 to
// 360 in either direction and for 45.2 to 45.7, but not for 359.5 to 0.5.
TEST(Figure, ArcEndsFollowTheDirectionAndWholeArcsGoAllRound)
{
    struct Case {
        int16_t subtype;
        double a, b;
        double start, end;
        bool whole;
    };
    const Case cases[] = {
        {1, 10, 80, 10, 80, false},    {-1, 10, 80, 80, 10, false}, {1, 45.2, 45.7, 45.2, 45.7, true},
        {1, 0, 360, 0, 360, true},     {-1, 0, 360, 360, 0, true},  {1, 359.5, 0.5, 359.5, 0.5, false},
    };
    for (const Case& c : cases) {
        Names names;
        DrawFigure(Record(EntityType::Arc, {0, 0, 1, c.a, c.b}, c.subtype), names);
        ASSERT_EQ(names.arcs.size(), 1u);
        EXPECT_EQ(names.arcs[0].startDeg, c.start);
        EXPECT_EQ(names.arcs[0].endDeg, c.end);
        EXPECT_EQ(names.arcs[0].Whole(), c.whole) << c.a << " " << c.b;
    }
    // An arc flagged as a circle counts as whole while its angles are left at their defaults.
    FigureArc circle;
    circle.circle = true;
    EXPECT_TRUE(circle.Whole());
}

TEST(Figure, LeaderKeepsItsShoulderOnlyWhereStored)
{
    Names names;
    // With subtype 13 and eleven values, the shoulder is expected to be stored with x taken as 5,
    // with shape 1 and terminator 3.
    DrawFigure(Record(EntityType::LeaderText, {0, 0, 3, 3, 0, 1, 2, 3, 4, 5, 6}, 13), names);
    // With subtype 3 and only nine values, no shoulder is stored and the shape is 0.
    DrawFigure(Record(EntityType::LeaderText, {0, 0, 3, 3, 0, 1, 2, 3, 4}, 3), names);
    ASSERT_EQ(names.leaders.size(), 2u);
    EXPECT_TRUE(names.leaders[0].shoulderStored);
    EXPECT_EQ(names.leaders[0].shoulder.x, 5);
    EXPECT_EQ(names.leaders[0].shape, 1);
    EXPECT_EQ(names.leaders[0].terminator, 3);
    EXPECT_FALSE(names.leaders[1].shoulderStored);
    EXPECT_EQ(names.leaders[1].shape, 0);
}

TEST(Figure, EllipseParameterPointsAlongItsDirection)
{
    FigureEllipse f;
    f.centre = {10, -5};
    f.a = 40;
    f.b = 15;
    for (double tilt : {0.0, 30.0, -75.0})
        for (double direction : {0.0, 20.0, 95.0, 180.0, 250.0, 359.0}) {
            f.tiltDeg = tilt;
            // Parameter must return a t in [0, 2π) whose point At(t) lies on the ray from the
            // centre at the given direction, for every tilt tried.
            const double t = f.Parameter(direction);
            EXPECT_GE(t, 0.0);
            EXPECT_LT(t, 2 * std::numbers::pi);
            const GeoPoint p = f.At(t);
            const double seen = std::atan2(p.y - f.centre.y, p.x - f.centre.x) * 180 / std::numbers::pi;
            // remainder folds the difference into [-180, 180], so a direction of 359 matches the
            // -1 that atan2 reports.
            EXPECT_NEAR(std::remainder(seen - direction, 360.0), 0.0, 1e-9) << tilt << " " << direction;
        }
}

// The whole ellipse's table holds its samples' cosines and sines as the
// plain working has them (the parameter a running sum of steps from 0), bit
// for bit: the screen, the page and the parts preview draw whole ellipses
// from it. An elliptic arc turns each sample on by its entries: over a turn,
// however many steps each turn skips and wherever it starts, the turned
// cosine and sine stay within 1e-12 of those of the arc's own running sum,
// the bound its drawing checks a pixel's edge against.
TEST(Figure, EllipseTurnHoldsTheWholeSamplesAndTurnsAnArcOn)
{
    const EllipseTurn& turn = WholeEllipseTurn();
    std::size_t k = 0;
    // The table must equal std::cos and std::sin of the running sum t += step taken while t stays
    // within 2π, bit for bit, and it must hold exactly as many entries as steps taken.
    for (double t = 0; t <= 2 * std::numbers::pi; t += EllipseSampleStep, ++k) {
        ASSERT_LT(k, turn.count);
        EXPECT_EQ(turn.cos[k], std::cos(t)) << "entry " << k;
        EXPECT_EQ(turn.sin[k], std::sin(t)) << "entry " << k;
    }
    EXPECT_EQ(turn.count, k);

    for (double start : {0.0, 0.37, 1.5707963, 3.3, 6.05})
        for (std::size_t skip : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{17}, std::size_t{157},
                                 turn.count - 1}) {
            // From each start, c and s are turned by entry skip through the angle-addition
            // formulas once per pass, while t follows the arc's running sum.
            double t = start, c = std::cos(start), s = std::sin(start), worst = 0;
            for (std::size_t taken = skip; taken < turn.count; taken += skip) {
                // next is computed first because the update of s still needs the old c.
                const double next = c * turn.cos[skip] - s * turn.sin[skip];
                s = s * turn.cos[skip] + c * turn.sin[skip];
                c = next;
                // Adding the step skip times, rather than skip times the step, reproduces the same
                // rounding as the running sum the arc uses.
                for (std::size_t i = 0; i < skip; ++i)
                    t += EllipseSampleStep;
                worst = std::max({worst, std::fabs(c - std::cos(t)), std::fabs(s - std::sin(t))});
            }
            EXPECT_LT(worst, 1e-12) << "from " << start << " by " << skip << " steps";
        }
}
