// The box of what an arc draws: its ends and the axis crossings of its
// sweep, in the direction its record runs; the whole circle only when it is
// drawn whole. The drawing's extents still count the whole circle.

#include "model/EntityBox.h"
#include "model/EntityKinds.h"
#include "model/EntityList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Takes degrees and turns them into radians for std::cos, so the table rows can use the same
// degree angles that the arc record stores.
double Cos(double deg)
{
    return std::cos(deg * std::numbers::pi / 180.0);
}

double Sin(double deg)
{
    return std::sin(deg * std::numbers::pi / 180.0);
}

// Sets the header's count to the number of values and adds the entity with the fixed codes for its
// type. It returns list.last, which is the new entity because AddEntity appends it.
const CEntity* Add(CEntityList& list, int16_t type, int16_t subtype, const std::vector<double>& values)
{
    const EntityHeader h{type, subtype, 0, 0, static_cast<int16_t>(values.size())};
    list.AddEntity(h, FixedCodes(type).data(), 0, values.data());
    return list.last;
}

} // namespace

TEST(ArcDrawnBoxTest, AnArcCountsWithWhatItDraws)
{
    struct Case {
        const char* what;
        int16_t subtype;
        double start, end;
        double minX, minY, maxX, maxY;  // about the centre, radius 10
    };
    // Each row gives a corner offset from the centre. For example, "across 0 degrees" runs from
    // 350 to 10 through 0 degrees, so maxX reaches the full radius 10, while minX stays at the
    // ends, 10·cos 10. Clockwise 80 to 100 instead passes 0, 270 and 180 degrees, so only maxY
    // stops short, at 10·sin 80.
    const Case cases[] = {
        {"a flat arc over the top", 1, 80, 100, -10 * Cos(80), 10 * Sin(80), 10 * Cos(80), 10},
        {"the same ends clockwise: the rest of the circle", -1, 80, 100, -10, -10, 10, 10 * Sin(80)},
        {"across 0 degrees", 1, 350, 10, 10 * Cos(10), -10 * Sin(10), 10, 10 * Sin(10)},
        {"a quarter from an axis to an axis", 1, 0, 90, 0, 0, 10, 10},
        {"clockwise from 100 down to 80", -1, 100, 80, -10 * Cos(80), 10 * Sin(80), 10 * Cos(80), 10},
        {"three quarters, negative angles", 1, -90, 180, -10, -10, 10, 10},
        {"ends in one whole degree: drawn whole", 1, 10.2, 10.7, -10, -10, 10, 10},
        {"0 to 360: drawn whole", 1, 0, 360, -10, -10, 10, 10},
        {"ends on one direction a turn apart", 1, 10.5, 370.5, -10, -10, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CEntityList list;
        // The values put the centre at (5, -3) with radius 10, followed by the two end angles from
        // the row.
        const CEntity* arc = Add(list, EntityType::Arc, c.subtype, {5, -3, 10, c.start, c.end});
        const ModelBox box = EntityDrawnBox(*arc);
        ASSERT_TRUE(box.valid);
        EXPECT_NEAR(box.minX, 5 + c.minX, 1e-12);
        EXPECT_NEAR(box.minY, -3 + c.minY, 1e-12);
        EXPECT_NEAR(box.maxX, 5 + c.maxX, 1e-12);
        EXPECT_NEAR(box.maxY, -3 + c.maxY, 1e-12);
        // The drawing's extents (fitting the whole drawing) keep the circle.
        const ModelBox extent = EntityExtentBox(*arc);
        // The extent is 5 - 10 = -5 and -3 + 10 = 7 for every row, so the whole circle counts no
        // matter how much of it is drawn.
        EXPECT_EQ(extent.minX, -5.0);
        EXPECT_EQ(extent.maxY, 7.0);
    }
}

TEST(ArcDrawnBoxTest, AnEllipticArcCountsWithItsPartOthersAsTheirExtents)
{
    CEntityList list;
    // A round elliptic arc over the top, from 80 to 100 degrees.
    const CEntity* part = Add(list, EntityType::EllipticArc, 1, {0, 0, 10, 10, 0, 80, 100});
    const ModelBox box = EntityDrawnBox(*part);
    ASSERT_TRUE(box.valid);
    EXPECT_NEAR(box.minX, -10 * Cos(80), 1e-9);
    EXPECT_NEAR(box.maxX, 10 * Cos(80), 1e-9);
    EXPECT_NEAR(box.minY, 10 * Sin(80), 1e-9);
    // Only the ends are checked to 1e-9. The top is only required to lie within 0.01 below the
    // radius.
    EXPECT_GT(box.maxY, 9.99);
    EXPECT_LE(box.maxY, 10.0);

    // For these kinds, the drawn box must equal the extent box exactly.
    const CEntity* kinds[] = {
        Add(list, EntityType::Line, 0, {1, 2, 30, -4}),
        Add(list, EntityType::Circle, 0, {1, 2, 3}),
        Add(list, EntityType::Ellipse, 1, {1, 2, 6, 3, 30}),
    };
    for (const CEntity* e : kinds) {
        SCOPED_TRACE(e->type);
        const ModelBox drawn = EntityDrawnBox(*e), extent = EntityExtentBox(*e);
        ASSERT_TRUE(drawn.valid);
        EXPECT_EQ(drawn.minX, extent.minX);
        EXPECT_EQ(drawn.minY, extent.minY);
        EXPECT_EQ(drawn.maxX, extent.maxX);
        EXPECT_EQ(drawn.maxY, extent.maxY);
    }
}
