/*
 * Checks TransformedCopy, which turns an entity record into an EntityCopy moved, turned, scaled or
 * mirrored by a TransformMatrix, with the scale and angle also passed on their own for lengths and
 * directions, and a TransformPolicy deciding layer, font, group and whether the stored form is
 * kept. Table cases are written as CopyCase and turned into entities by Source, which gives every
 * source the same style, layer, group, colour, text and font, so the copy's header can be checked
 * against fixed values. Unknown types, records short of values and a radius that is not a number
 * give no copy. AddEntityCopy then puts a copy into a CEntityList, building a dimension's members
 * after it and refusing points beyond the drawing.
 */
#include "ListTestUtil.h"

#include "model/EntityTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {

// Every case turns a quarter turn counter-clockwise about (0, 0), doubles
// lengths and brings (0, 0) onto (100, 0): a point (x, y) lands on
// (100 - 2y, 2x); a direction grows by 90 degrees.
TransformMatrix QuarterTurn()
{
    // Worked through: the line start (1, 2) goes to (100 - 4, 2) = (96, 2), and a circle centred
    // at (10, 0) to (100, 20).
    return MoveMatrix({0, 0}, {100, 0}, 2.0, 90.0);
}

// The want fields describe the expected copy; declining cases leave them empty or zero, because
// only the absence of a copy is checked there.
struct CopyCase {
    const char* name;
    int16_t type;
    int16_t subtype;
    std::vector<int16_t> codes;
    std::vector<double> values;
    int16_t wantType;
    int16_t wantSubtype;
    std::vector<int16_t> wantCodes;
    std::vector<double> wantValues;
    int16_t wantLayer = 2;  // the policy's layer; sources stand on layer 7
};

// Repeat({10, 20}, 3) gives 10, 20, 10, 20, 10, 20.
std::vector<int16_t> Repeat(std::initializer_list<int16_t> pattern, int times)
{
    std::vector<int16_t> out;
    for (int i = 0; i < times; ++i)
        out.insert(out.end(), pattern);
    return out;
}

// Joins the parts in order, so a code list can be written item by item.
std::vector<int16_t> Concat(std::initializer_list<std::vector<int16_t>> parts)
{
    std::vector<int16_t> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Every source stands on layer 7 with style 305, group 4, colour (1, 2, 3), text "abc" and font
// "face", and its count equals its number of values, so which of these the copy keeps shows what
// TransformedCopy and the policy pass on.
CEntity Source(const CopyCase& c)
{
    CEntity e;
    e.type = c.type;
    e.subtype = c.subtype;
    e.style = 305;
    e.layer = 7;
    e.group = 4;
    e.colour = MakeColour(1, 2, 3);
    e.codes = c.codes;
    e.values = c.values;
    e.count = static_cast<int16_t>(c.values.size());
    e.text = "abc";
    e.font = "face";
    return e;
}

} // namespace

// Beyond the mapping of points, lengths double and angles gain 90 and wrap into 0 to 360: the arc
// from 300 to 350 comes out from 30 to 80, and the text values 3 and 2 become 6 and 4 while its
// last value 300 becomes 30. Some types change form: a horizontal infinite line (21) turns
// vertical and comes back as type 22, a point shown as a circle loses subtype 1 and a
// control-point curve's subtype 3 becomes 0, while a clockwise arc keeps subtype -1.
TEST(EntityTransform, EveryTypeTable)
{
    const std::vector<CopyCase> cases = {
        {"point shown as a circle", 10, 1, {10, 20}, {3, 4}, 10, 0, {10, 20}, {92, 6}},
        {"line", 20, 0, {10, 20, 11, 22}, {1, 2, 3, 4}, 20, 0, {10, 20, 11, 22}, {96, 2, 92, 6}},
        {"horizontal infinite line turns vertical", 21, 0, {10, 20, 11, 22}, {0, 5, 10, 5}, 22, 0,
         {10, 20, 11, 22}, {90, 0, 90, 20}},
        {"slanted infinite line", 23, 0, {10, 20, 11, 22}, {0, 0, 1, 1}, 23, 0, {10, 20, 11, 22},
         {100, 0, 98, 2}},
        {"control-point curve", 24, 3, Repeat({10, 20}, 3), {0, 0, 1, 0, 1, 1}, 24, 0, Repeat({10, 20}, 3),
         {100, 0, 100, 2, 98, 2}},
        {"freehand curve", 26, 0, {}, {0, 0, 1, 0, 1, 1}, 26, 0, {}, {100, 0, 100, 2, 98, 2}},
        {"circle", 30, 0, {10, 20, 40}, {10, 0, 5}, 30, 0, {10, 20, 40}, {100, 20, 10}},
        {"clockwise arc keeps its direction", 31, -1, {10, 20, 40, 50, 51}, {0, 0, 10, 0, 90}, 31, -1,
         {10, 20, 40, 50, 51}, {100, 0, 20, 90, 180}},
        {"arc past the full turn", 31, 1, {10, 20, 40, 50, 51}, {0, 0, 10, 300, 350}, 31, 1,
         {10, 20, 40, 50, 51}, {100, 0, 20, 30, 80}},
        {"ellipse keeps its layer", 32, 0, {10, 20, 60, 61, 62}, {0, 0, 10, 5, 30}, 32, 0,
         {10, 20, 60, 61, 62}, {100, 0, 20, 10, 300}, 7},
        {"elliptic arc", 33, 0, {10, 20, 60, 61, 62, 50, 51}, {0, 0, 10, 5, 30, 40, 100}, 33, 0,
         {10, 20, 60, 61, 62, 50, 51}, {100, 0, 20, 10, 120, 130, 190}, 7},
        {"text", 40, 0, {10, 20, 30, 40, 50}, {1, 2, 3, 2, 300}, 40, 0, {10, 20, 30, 40, 50},
         {96, 2, 6, 4, 30}},
        {"leader text", 41, 2, {10, 20, 30, 40, 50, 40, 41, 50, 51}, {1, 2, 3, 2, 0, 0, 0, 1, 0}, 41, 2,
         {10, 20, 30, 40, 50, 40, 41, 50, 51}, {96, 2, 6, 4, 90, 100, 0, 100, 2}},
        {"leader text with a bend", 41, 12, {10, 20, 30, 40, 50, 40, 41, 50, 51, 60, 61},
         {1, 2, 3, 2, 0, 0, 0, 1, 0, 0, 1}, 41, 12, {10, 20, 30, 40, 50, 40, 41, 50, 51, 60, 61},
         {96, 2, 6, 4, 90, 100, 0, 100, 2, 98, 0}},
        {"dimension kind 0", 50, 0, {30, 31, 32, 10, 11, 12, 13, 14, 15, 16, 18, 19, 21, 22, 40, 41, 50, 51},
         {1, 1, 1, 1, 3, 10, 1, 1, 1, 1, 1, 1, 0, 5, 0, 0, 10, 0}, 50, 0,
         {30, 31, 32, 10, 11, 12, 13, 14, 15, 16, 18, 19, 21, 22, 40, 41, 50, 51},
         {1, 1, 1, 1, 6, 100, 1, 1, 1, 1, 1, 1, 90, 0, 100, 0, 100, 20}},
        {"dimension kind 4", 50, 4, {30, 31, 32, 10, 11, 12, 13, 14, 15, 16, 18, 19, 42, 43, 40, 41, 50, 51},
         {1, 1, 1, 1, 3, 10, 1, 1, 1, 1, 1, 1, 0, 5, 0, 0, 10, 0}, 50, 4,
         {30, 31, 32, 10, 11, 12, 13, 14, 15, 16, 18, 19, 42, 43, 40, 41, 50, 51},
         {1, 1, 1, 1, 6, 100, 1, 1, 1, 1, 1, 1, 90, 0, 100, 0, 100, 20}},
        {"horizontal chain of two points", 50, 1,
         Concat({{30, 31, 32, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}, {40, 41, 50, 51}}),
         {1, 1, 1, 1, 3, 350, 1, 1, 1, 1, 1, 1, 1, 1, 0, 5, 0, 0, 10, 0}, 50, 1,
         Concat({{30, 31, 32, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}, {40, 41, 50, 51}}),
         {1, 1, 1, 1, 6, 80, 1, 1, 1, 1, 1, 1, 1, 1, 90, 0, 100, 0, 100, 20}},
        {"dimension kind 3", 50, 3, {30, 31, 32, 10, 11, 12, 13, 14, 40, 41, 50, 51, 60, 61, 42, 43},
         {1, 1, 1, 1, 3, 0, 1, 1, 0, 0, 1, 0, 0, 1, 1, 1}, 50, 3,
         {30, 31, 32, 10, 11, 12, 13, 14, 40, 41, 50, 51, 60, 61, 42, 43},
         {1, 1, 1, 1, 6, 90, 1, 1, 100, 0, 100, 2, 98, 0, 98, 2}},
        {"dimension kind 6", 50, 6,
         {30, 31, 32, 10, 11, 12, 13, 14, 15, 16, 18, 19, 23, 24, 25, 26, 27, 42, 43},
         {1, 1, 1, 1, 3, 0, 1, 1, 1, 1, 1, 1, 1, 0, 7, 10, 20, 0, 1}, 50, 6,
         {30, 31, 32, 10, 11, 12, 13, 14, 15, 16, 18, 19, 23, 24, 25, 26, 27, 42, 43},
         {1, 1, 1, 1, 6, 90, 1, 1, 1, 1, 1, 1, 100, 2, 7, 100, 110, 98, 0}},
        {"dimension kind 8", 50, 8, {30, 31, 32, 10, 11, 12, 13, 40, 41}, {1, 1, 1, 1, 3, 0, 1, 1, 1}, 50, 8,
         {30, 31, 32, 10, 11, 12, 13, 40, 41}, {1, 1, 1, 1, 6, 90, 1, 98, 2}},
        // Items: vertex, arc, circle, ellipse, then the closing vertex.
        {"fill with every kind of item", 70, 5,
         Concat({{0, 0}, {10, 10}, {0, 0, 0, 0, 0}, {50, 50, 50}, {70, 70, 70, 70, 70}, {10, 10}}),
         {9, 8, 1, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 2, 1, 30, 1, 0}, 70, 5,
         Concat({{0, 0}, {10, 10}, {0, 0, 0, 0, 0}, {50, 50, 50}, {70, 70, 70, 70, 70}, {10, 10}}),
         {9, 8, 100, 2, 100, 0, 2, 100, 2, 100, 0, 2, 100, 0, 4, 2, 120, 100, 2}},
        {"hatch with an elliptic arc item", 71, 2, Concat({{1, 0, 0, 0, 0, 0, 0}, Repeat({80}, 9)}),
         {5, 6, 45, 0, 0, 1, 1, 0, 1, 2, 1, 0, 10, 90, 1, 2}, 71, 2,
         Concat({{1, 0, 0, 0, 0, 0, 0}, Repeat({80}, 9)}),
         {5, 6, 45, 100, 0, 98, 2, 98, 0, 4, 2, 90, 100, 180, 96, 2}},
        {"image keeps its size", 80, 1, {10, 20, 11, 22}, {1, 2, 11, 7}, 80, 1, {10, 20, 11, 22},
         {96, 2, 106, 7}},
        {"polygon", 90, 4, {}, {0, 0, 1, 0, 1, 1}, 90, 4, {}, {100, 0, 100, 2, 98, 2}},
    };
    // Copies are expected on the policy's layer 2, except the ellipse and elliptic arc cases,
    // whose wantLayer keeps the source's 7.
    TransformPolicy policy;
    policy.layer = 2;
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CEntity source = Source(c);
        // Scale 2.0 and angle 90.0 go in beside the matrix; the expected radii, axes and angles
        // show they are applied to lengths and directions.
        const std::optional<EntityCopy> copy = TransformedCopy(source, QuarterTurn(), 2.0, 90.0, policy);
        ASSERT_TRUE(copy.has_value());
        EXPECT_EQ(copy->header.type, c.wantType);
        EXPECT_EQ(copy->header.subtype, c.wantSubtype);
        EXPECT_EQ(copy->header.style, 305);
        EXPECT_EQ(copy->header.layer, c.wantLayer);
        EXPECT_EQ(copy->colour, MakeColour(1, 2, 3));
        EXPECT_EQ(copy->codes, c.wantCodes);
        EXPECT_EQ(copy->header.count, static_cast<int16_t>(c.wantValues.size()));
        ASSERT_EQ(copy->values.size(), c.wantValues.size());
        // A tolerance of 1e-4 absorbs the small residues left by turning points through sine and
        // cosine.
        for (std::size_t i = 0; i < c.wantValues.size(); ++i)
            EXPECT_NEAR(copy->values[i], c.wantValues[i], 1e-4) << "value " << i;
        // Under this policy the copy of a dimension has group 0 and every other type keeps group
        // 4.
        EXPECT_EQ(copy->group, c.type == EntityType::Dimension ? 0 : 4);
        // Only types 40, 41 and 80 carry the source's text into the copy; every other type gives
        // empty text.
        const bool carriesText = c.type == 40 || c.type == 41 || c.type == 80;
        EXPECT_EQ(copy->text, carriesText ? "abc" : "");
        EXPECT_EQ(copy->font, "") << "copies take the list's default face";
    }
}

TEST(EntityTransform, DeclinesWhatItCannotCarry)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each case must give no copy: a grid record, a group header, an unknown type, records short
    // of the values their type needs, a radius that is not a number, dimension kind 9, a chain
    // dimension with an odd value count and a leader text with a bend but only nine values.
    const std::vector<CopyCase> cases = {
        {"grid record", 11, 0, {10, 20, 30}, {0, 0, 10}, 0, 0, {}, {}},
        {"group header", 60, 0, {10, 20, 10, 20}, {0, 0, 1, 0}, 0, 0, {}, {}},
        {"unknown type", 55, 0, {10, 20}, {0, 0}, 0, 0, {}, {}},
        {"line of three values", 20, 0, {10, 20, 11}, {0, 0, 1}, 0, 0, {}, {}},
        {"circle of no radius value", 30, 0, {10, 20}, {0, 0}, 0, 0, {}, {}},
        {"ellipse missing its rotation", 32, 0, {10, 20, 60, 61}, {0, 0, 10, 5}, 0, 0, {}, {}},
        {"circle with a radius not a number", 30, 0, {10, 20, 40}, {0, 0, nan}, 0, 0, {}, {}},
        {"dimension kind out of range", 50, 9, {30, 31, 32, 10, 11, 12, 13, 40, 41}, {1, 1, 1, 1, 3, 0, 1, 1, 1},
         0, 0, {}, {}},
        {"dimension kind 8 of too few values", 50, 8, {30, 31, 32, 10}, {1, 1, 1, 1}, 0, 0, {}, {}},
        {"chain dimension of an odd value count", 50, 1, Repeat({10}, 17), std::vector<double>(17, 1.0), 0, 0,
         {}, {}},
        {"leader text with a bend but nine values", 41, 10, {10, 20, 30, 40, 50, 40, 41, 50, 51},
         {1, 2, 3, 2, 0, 0, 0, 1, 0}, 0, 0, {}, {}},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(TransformedCopy(Source(c), QuarterTurn(), 2.0, 90.0, {}).has_value());
    }
}

TEST(EntityTransform, AnUnknownBoundaryItemEndsTheWalkAndWhatFollowsStays)
{
    // The two leading values stay 0 and the vertex (1, 0) goes to (100, 2); item code 99 is
    // unknown, so the walk stops there and 5, 1, 0 are copied untouched, yet a copy is still made.
    CopyCase c{"", 70, 2, {0, 0, 10, 10, 99, 10, 10}, {0, 0, 1, 0, 5, 1, 0}, 0, 0, {}, {}};
    const auto copy = TransformedCopy(Source(c), QuarterTurn(), 2.0, 90.0, {});
    ASSERT_TRUE(copy.has_value());
    const std::vector<double> want{0, 0, 100, 2, 5, 1, 0};
    ASSERT_EQ(copy->values.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(copy->values[i], want[i], 1e-6) << "value " << i;
}

TEST(EntityTransform, PolicyKeepsLayerAndFontWhenAsked)
{
    // With scale 1 and angle 0 only the policy decides the header: keepLayer and keepFont keep
    // layer 7 and font "face", and keepGroup false clears group 4 to 0.
    CopyCase c{"", 40, 0, {10, 20, 30, 40, 50}, {0, 0, 3, 2, 0}, 0, 0, {}, {}};
    TransformPolicy policy;
    policy.keepLayer = true;
    policy.keepFont = true;
    policy.keepGroup = false;
    const auto copy = TransformedCopy(Source(c), QuarterTurn(), 1.0, 0.0, policy);
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(copy->header.layer, 7);
    EXPECT_EQ(copy->font, "face");
    EXPECT_EQ(copy->group, 0);
}

TEST(EntityTransform, MoveMatrixTurnsOnlyFromFiveThousandthsOfADegree)
{
    // The point (110, 10) lies 100 to the right of base (10, 10) and lands on (130, 0) after the
    // move to (30, 0); a turn of 0.01 degree lifts it off the axis, while 0.004 degree or less
    // must leave y exactly 0 with no sine residue at all, placing the cut-off between these
    // angles.
    const struct {
        double angle;
        bool turns;
    } cases[] = {{0.0, false}, {0.004, false}, {-0.004, false}, {0.01, true}, {-0.01, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        const GeoPoint p = MoveMatrix({10, 10}, {30, 0}, 1.0, c.angle).Apply(110, 10);
        // x stays within 1e-5 of 130 because a turn of 0.01 degree pulls it in by only about
        // 1.5e-6.
        EXPECT_NEAR(p.x, 130, 1e-5);
        if (c.turns)
            EXPECT_GT(std::abs(p.y), 1e-3) << "100 from the base point turns by about 0.017";
        else
            EXPECT_EQ(p.y, 0.0);
    }
}

TEST(EntityTransform, AddedCopiesKeepTheGroupAndADimensionBuildsItsMembers)
{
    CEntityList list;
    listtest::AddGrid(list);
    CEntity* line = listtest::AddLine(list, 0, 0, 10, 0);
    ASSERT_NE(line, nullptr);
    line->group = 3;
    // The line from (0, 0) to (10, 0) with group 3, shifted by (5, 5), must append as list.last
    // with values (5, 5, 15, 5) and keep its group.
    const auto lineCopy = TransformedCopy(*line, MoveMatrix({0, 0}, {5, 5}, 1.0, 0.0), 1.0, 0.0, {});
    ASSERT_TRUE(lineCopy.has_value());
    CEntity* added = AddEntityCopy(list, *lineCopy);
    ASSERT_EQ(added, list.last);
    EXPECT_EQ(added->group, 3);
    EXPECT_EQ(added->values, (std::vector<double>{5, 5, 15, 5}));

    // A kind 8 dimension built by hand; once added, its member entities follow it in the list,
    // each owned by the dimension record.
    CEntity dimension;
    dimension.type = EntityType::Dimension;
    dimension.subtype = 8;
    dimension.codes = {30, 31, 32, 10, 11, 12, 13, 40, 41};
    dimension.values = {1, 1, 1, 1, 3, 0, 1, 1, 1};
    const auto dimCopy = TransformedCopy(dimension, MoveMatrix({0, 0}, {5, 5}, 1.0, 0.0), 1.0, 0.0, {});
    ASSERT_TRUE(dimCopy.has_value());
    CEntity* record = AddEntityCopy(list, *dimCopy);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->type, EntityType::Dimension);
    // Everything after the record was appended by AddEntityCopy for it, so each must name the
    // record as its owner.
    for (CEntity* e = record->next; e; e = e->next)
        EXPECT_EQ(e->owner, record) << "members follow their dimension";

    // An x of 1e12 places the copy outside the drawing; AddEntityCopy returns nullptr and
    // list.last still points at the same entity, so nothing was appended.
    EntityCopy far = *lineCopy;
    far.values[0] = 1e12;
    const CEntity* before = list.last;
    EXPECT_EQ(AddEntityCopy(list, far), nullptr);
    EXPECT_EQ(list.last, before);
}

TEST(EntityTransform, AShiftKeepingTheStoredFormChangesOnlyThePoints)
{
    // With keepStoredForm and keepLayer, a pure shift by (10, 5) changes only positions: subtype 1
    // of the point, -1 of the arc and 3 of the curve stay, and angles such as 360, -30 and
    // 40.123456789 pass neither wrapped nor rounded.
    const std::vector<CopyCase> cases = {
        {"point shown as a circle", 10, 1, {10, 20}, {3, 4}, 10, 1, {10, 20}, {13, 9}, 7},
        {"arc", 31, -1, {10, 20, 40, 50, 51}, {0, 0, 10, 360, -30}, 31, -1, {10, 20, 40, 50, 51},
         {10, 5, 10, 360, -30}, 7},
        {"ellipse", 32, 0, {10, 20, 60, 61, 62}, {0, 0, 10, 5, 30}, 32, 0, {10, 20, 60, 61, 62},
         {10, 5, 10, 5, 30}, 7},
        {"elliptic arc", 33, 0, {10, 20, 60, 61, 62, 50, 51}, {0, 0, 10, 5, 200, 40.123456789, 100}, 33, 0,
         {10, 20, 60, 61, 62, 50, 51}, {10, 5, 10, 5, 200, 40.123456789, 100}, 7},
        {"control-point curve", 24, 3, Repeat({10, 20}, 2), {0, 0, 1, 0}, 24, 3, Repeat({10, 20}, 2),
         {10, 5, 11, 5}, 7},
    };
    TransformPolicy policy;
    policy.keepLayer = true;
    policy.keepStoredForm = true;
    TransformMatrix shift;
    MatrixTranslate(shift, 10, 5);
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto copy = TransformedCopy(Source(c), shift, 1.0, 0.0, policy);
        ASSERT_TRUE(copy.has_value());
        EXPECT_EQ(copy->header.subtype, c.wantSubtype);
        EXPECT_EQ(copy->header.layer, c.wantLayer);
        // Exact comparison shows that values other than positions are carried over, not
        // recomputed.
        EXPECT_EQ(copy->values, c.wantValues) << "exactly as stored, shifted";
    }
}

TEST(EntityTransform, MirroredBoundaryItemsRunTheOtherWay)
{
    // A fill of a vertex, a counter-clockwise arc, a clockwise arc, an
    // elliptic arc (its direction flag last) and the closing vertex; a
    // hatch of the same arcs and an elliptic arc with its start point.
    CopyCase fill{"fill", 70, 4,
                  Concat({{0, 0}, {10, 10}, {0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {80, 81, 82, 83, 84, 85, 86, 87}, {10, 10}}),
                  {9, 8, 1, 0, 0, 0, 5, 5, 0, 0, 0, 5, 5, 0, 0, 0, 2, 1, 0, 10, 90, 1, 1, 0}, 0, 0, {}, {}};
    CopyCase hatch{"hatch", 71, 3,
                   Concat({{3, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {80, 81, 82, 83, 84, 85, 86, 4, 5}}),
                   {5, 6, 45, 0, 0, 1, 1, 0, 0, 5, 5, 0, 0, 0, 5, 5, 0, 0, 0, 2, 1, 0, 10, 90, 2, 0}, 0, 0, {}, {}};
    // MirrorMatrix({0, 0}, false) flips x, as each x of 1 coming out -1 shows. Mirroring reverses
    // the boundary, so the counter-clockwise and clockwise arc codes swap, and the elliptic arc
    // keeps its code but has its direction flag turned from 1 to -1.
    const TransformPolicy policy = MirrorPolicy(false, 2);
    const auto mirroredFill = TransformedCopy(Source(fill), MirrorMatrix({0, 0}, false), 1.0, 0.0, policy);
    ASSERT_TRUE(mirroredFill.has_value());
    // In the fill the first arc code sits at index 4, the second at 9 and the elliptic arc at 14,
    // after the two leading codes, the vertex and each preceding five-code arc.
    EXPECT_EQ(mirroredFill->codes[4], BoundaryItem::ArcCw);
    EXPECT_EQ(mirroredFill->codes[9], BoundaryItem::ArcCcw);
    EXPECT_EQ(mirroredFill->codes[14], BoundaryItem::EllipticArc);
    EXPECT_EQ(mirroredFill->values[2], -1);   // the first vertex's x
    EXPECT_EQ(mirroredFill->values[21], -1);  // the elliptic arc's direction flag
    EXPECT_EQ(mirroredFill->values[22], -1);  // the closing vertex's x
    const auto mirroredHatch = TransformedCopy(Source(hatch), MirrorMatrix({0, 0}, false), 1.0, 0.0, policy);
    ASSERT_TRUE(mirroredHatch.has_value());
    // In the hatch the items start after seven leading codes, so the arcs sit at 7 and 12 and the
    // elliptic arc at 17; its start point (2, 0) becomes (-2, 0).
    EXPECT_EQ(mirroredHatch->codes[7], BoundaryItem::ArcCw);
    EXPECT_EQ(mirroredHatch->codes[12], BoundaryItem::ArcCcw);
    EXPECT_EQ(mirroredHatch->codes[17], BoundaryItem::EllipticArc);
    EXPECT_EQ(mirroredHatch->values[24], -2);  // the elliptic arc's start x
    EXPECT_EQ(mirroredHatch->values[25], 0);
}
