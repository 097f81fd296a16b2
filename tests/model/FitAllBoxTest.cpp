/*
 * Checks FitAllBox, which bounds a list's entities against a sheet with extents (0,0) to
 * (420,297). BoxOf builds a CEntityList from kinds and values: text items get five codes and the
 * string "NOTE", every other item gets four line codes. The cases show that texts far from the
 * sheet are left out when other entities exist, and that an arc counts by the part it draws.
 */
#include "model/EntityKinds.h"
#include "model/EntityList.h"
#include "model/FitAllBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

struct Item {
    int type;
    std::vector<double> values;
};

ModelBox BoxOf(const std::vector<Item>& items)
{
    CEntityList list;
    for (const Item& i : items) {
        const int16_t lineCodes[] = {10, 20, 11, 22};
        const int16_t textCodes[] = {10, 20, 30, 40, 50};
        const bool text = i.type == EntityType::Text;
        // The header carries the kind and the value count, and its other fields are zero.
        EntityHeader h{static_cast<int16_t>(i.type), 0, 0, 0, static_cast<int16_t>(i.values.size())};
        list.AddEntity(h, text ? textCodes : lineCodes, 0, i.values.data(), text ? "NOTE" : "");
    }
    const double extMin[] = {0, 0}, extMax[] = {420, 297};
    return FitAllBox(list.first, extMin, extMax);
}

} // namespace

TEST(FitAllBoxTest, FarTextsDoNotShrinkTheDrawing)
{
    const Item line{EntityType::Line, {100, 100, 300, 200}};
    const Item farText{EntityType::Text, {0, -50000, 5, 5, 0}};
    const Item nearText{EntityType::Text, {-300, 250, 5, 5, 0}};
    struct Case {
        const char* what;
        std::vector<Item> items;
        double minX, minY, maxX, maxY;
    };
    // The near text at (-300,250) lies within a sheet's size of the sheet, so it pulls minX to
    // -300 and maxY to at least 255. A far text is dropped beside the line but alone makes up the
    // box, while a far line always counts.
    const Case cases[] = {
        {"a line alone", {line}, 100, 100, 300, 200},
        {"a text far below the sheet is left out", {line, farText}, 100, 100, 300, 200},
        {"a text within a sheet of the sheet counts", {line, nearText}, -300, 100, 300, 255},
        {"far texts alone are all there is", {farText}, 0, -50000, 0, -50000},
        {"a far line counts like any line", {line, {EntityType::Line, {0, -50000, 1, -50000}}}, 0, -50000, 300, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ModelBox b = BoxOf(c.items);
        ASSERT_TRUE(b.valid);
        EXPECT_DOUBLE_EQ(b.minX, c.minX);
        EXPECT_DOUBLE_EQ(b.minY, c.minY);
        EXPECT_LE(b.maxX, c.maxX + 30);  // a text reaches by its own width
        EXPECT_GE(b.maxX, c.maxX);
        EXPECT_GE(b.maxY, c.maxY);
        EXPECT_LE(b.maxY, c.maxY + 10);
    }
}

// A flat arc of a circle 200 m across fits by what it draws: the view shows
// the drawing, not the circle the arc is part of.
TEST(FitAllBoxTest, AnArcCountsWithWhatItDraws)
{
    CEntityList list;
    const double line[] = {100, 100, 300, 200};
    list.AddEntity({EntityType::Line, 0, 0, 0, 4}, FixedCodes(EntityType::Line).data(), 0, line);
    // The centre is (200,-99800) with radius 100000, running from 89.9° to 90.1°. Its top is at y
    // = 200 and its half-width is 100000·cos 89.9° ≈ 174.5, so x runs from about 25.5 to 374.5 and
    // y from the line's 100 to 200.
    const double arc[] = {200, -99800, 100000, 89.9, 90.1};
    list.AddEntity({EntityType::Arc, 1, 0, 0, 5}, FixedCodes(EntityType::Arc).data(), 0, arc);
    const double extMin[] = {0, 0}, extMax[] = {420, 297};
    const ModelBox b = FitAllBox(list.first, extMin, extMax);
    ASSERT_TRUE(b.valid);
    const double half = 100000 * std::cos(89.9 * std::numbers::pi / 180);
    EXPECT_NEAR(b.minX, 200 - half, 1e-6);
    EXPECT_NEAR(b.maxX, 200 + half, 1e-6);
    EXPECT_DOUBLE_EQ(b.minY, 100);
    EXPECT_NEAR(b.maxY, 200, 1e-9);
}
