// A drawing saved as JWW lands on the JWW sheet, whose middle is at zero,
// as it lies on its own sheet, wherever that sheet lies under the model's
// coordinates.

#include "common/RecordingNotifier.h"
#include "common/ScratchFolder.h"
#include "DxfTestSupport.h"

#include "exchange/DocumentImport.h"
#include "exchange/JwwFile.h"
#include "model/Document.h"
#include "model/ForeignDrawing.h"
#include "model/Notify.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace dxftest;
namespace fs = std::filesystem;

namespace {

class JwwSheetTest : public ::testing::Test {
protected:
    ScratchFolder folder{"orvik-jww-sheet"};
    RecordingNotifier notifier;
    void SetUp() override { SetNotifier(&notifier); }
    void TearDown() override { SetNotifier(nullptr); }

    fs::path WriteFile(const std::string& name, const std::string& text) const
    {
        const fs::path p = folder / name;
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
};

bool Import(COrvikCadDoc& doc, bool (*read)(const fs::path&, ForeignDrawing&), const fs::path& file)
{
    ForeignDrawing drawing;
    if (!read(file, drawing)) return false;
    doc.BuildFromForeign(drawing);
    return true;
}

std::vector<uint8_t> Bytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lines of a JWW file of version 230 that holds only lines, decoded from
// the bytes as the format lays them out: the header of 4137 bytes, the
// object count, then each line declared ("CDataSen", schema 230) or
// referring to its class, its common prefix (13 bytes) and x1, y1, x2, y2
// in sheet millimetres from the sheet's middle.
struct SheetLine {
    double x1, y1, x2, y2;
};

std::vector<SheetLine> DecodeLines(const std::vector<uint8_t>& b)
{
    std::size_t at = 4137;
    auto word = [&] {
        const uint16_t v = static_cast<uint16_t>(b.at(at) | (b.at(at + 1) << 8));
        at += 2;
        return v;
    };
    auto dbl = [&] {
        uint64_t u = 0;
        for (int i = 7; i >= 0; --i) u = (u << 8) | b.at(at + static_cast<std::size_t>(i));
        at += 8;
        return std::bit_cast<double>(u);
    };
    EXPECT_EQ(std::string(b.begin(), b.begin() + 8), "JwwData.");
    std::vector<SheetLine> lines;
    const uint16_t count = word();
    for (uint16_t i = 0; i < count; ++i) {
        const uint16_t tag = word();
        if (tag == 0xFFFF) {
            EXPECT_EQ(word(), 230);
            const uint16_t length = word();
            EXPECT_EQ(std::string(b.begin() + static_cast<std::ptrdiff_t>(at),
                                  b.begin() + static_cast<std::ptrdiff_t>(at + length)),
                      "CDataSen");
            at += length;
        } else {
            EXPECT_EQ(tag, 0x8001);
        }
        at += 13;
        SheetLine l{};
        l.x1 = dbl();
        l.y1 = dbl();
        l.x2 = dbl();
        l.y2 = dbl();
        lines.push_back(l);
    }
    return lines;
}

// An A3 sheet at 1:100 whose lower left corner is the file's zero, as many
// programs lay their sheets.
std::vector<Group> A3AtZero()
{
    return {{9, "$EXTMIN"}, {10, "0"}, {20, "0"}, {9, "$EXTMAX"}, {10, "42000"}, {20, "29700"},
            {9, "$LTSCALE"}, {40, "100"}};
}

} // namespace

// A DXF drawing whose sheet starts at its zero: every line end lies on the
// JWW sheet (±210 × ±148.5 mm), where it lay on ours.
TEST_F(JwwSheetTest, ADxfSheetAtItsZeroLandsOnTheJwwSheet)
{
    const std::vector<Group> lines = {
        // From the sheet's middle 200 mm to the right.
        {0, "LINE"}, {10, "21000"}, {20, "14850"}, {11, "41000"}, {21, "14850"},
        // Corner to corner, 10 mm inside the sheet.
        {0, "LINE"}, {10, "1000"}, {20, "1000"}, {11, "41000"}, {21, "28700"},
        // Up the middle, 5 mm inside the sheet's edges.
        {0, "LINE"}, {10, "21000"}, {20, "500"}, {11, "21000"}, {21, "29200"}};
    COrvikCadDoc doc;
    ASSERT_TRUE(Import(doc, ReadDxfDrawing, WriteFile("a3.dxf", EntitiesFile(lines, A3AtZero()))));
    ASSERT_EQ(doc.header.paperIndex, 3);
    ASSERT_EQ(doc.header.scale, 100.0f);
    const fs::path jww = folder / "a3.jww";
    ASSERT_TRUE(ExportJww(doc, ChosenFileAtUsersWord(jww)));
    EXPECT_TRUE(notifier.messages.empty());

    const std::vector<SheetLine> written = DecodeLines(Bytes(jww));
    ASSERT_EQ(written.size(), 3u);
    for (const SheetLine& l : written) {
        for (double x : {l.x1, l.x2}) EXPECT_TRUE(x >= -210.0 && x <= 210.0) << x;
        for (double y : {l.y1, l.y2}) EXPECT_TRUE(y >= -148.5 && y <= 148.5) << y;
    }
    EXPECT_DOUBLE_EQ(written[0].x1, 0.0);
    EXPECT_DOUBLE_EQ(written[0].y1, 0.0);
    EXPECT_DOUBLE_EQ(written[0].x2, 200.0);
    EXPECT_DOUBLE_EQ(written[1].x1, -200.0);
    EXPECT_DOUBLE_EQ(written[1].y1, -138.5);
    EXPECT_DOUBLE_EQ(written[1].x2, 200.0);
    EXPECT_DOUBLE_EQ(written[1].y2, 138.5);
    EXPECT_DOUBLE_EQ(written[2].y1, -143.5);
    EXPECT_DOUBLE_EQ(written[2].y2, 143.5);
}

// Every kind the writer sends moves with the sheet: read back, each point
// lies where it lay on the sheet of the drawing that was saved, counted
// from the sheet's middle.
TEST_F(JwwSheetTest, EveryKindLandsOnTheJwwSheetAsItLayOnOurs)
{
    const std::vector<Group> entities = {
        {0, "LINE"}, {10, "1000"}, {20, "2000"}, {11, "5000"}, {21, "6000"},
        {0, "CIRCLE"}, {10, "30000"}, {20, "20000"}, {40, "1500"},
        {0, "ARC"}, {10, "10000"}, {20, "25000"}, {40, "800"}, {50, "30"}, {51, "150"},
        {0, "ELLIPSE"}, {10, "35000"}, {20, "5000"}, {11, "2000"}, {21, "0"}, {40, "0.5"}, {41, "0"},
        {42, "6.283185307179586"},
        {0, "POINT"}, {10, "40000"}, {20, "28000"},
        {0, "TEXT"}, {10, "3000"}, {20, "27000"}, {40, "350"}, {1, "AB"},
        {0, "POLYLINE"}, {66, "1"}, {70, "0"}, {0, "VERTEX"}, {10, "12000"}, {20, "3000"}, {0, "VERTEX"},
        {10, "14000"}, {20, "3000"}, {0, "VERTEX"}, {10, "14000"}, {20, "5000"}, {0, "SEQEND"}};
    COrvikCadDoc doc;
    ASSERT_TRUE(Import(doc, ReadDxfDrawing, WriteFile("kinds.dxf", EntitiesFile(entities, A3AtZero()))));
    ASSERT_EQ(doc.header.paperIndex, 3);
    const double middleX = (doc.ExtentsMin[0] + doc.ExtentsMax[0]) / 2.0;
    const double middleY = (doc.ExtentsMin[1] + doc.ExtentsMax[1]) / 2.0;
    const fs::path jww = folder / "kinds.jww";
    ASSERT_TRUE(ExportJww(doc, ChosenFileAtUsersWord(jww)));

    // The file's coordinates, scaled to the model: the reader keeps them
    // counted from the middle of the JWW sheet.
    CJwwReader reader;
    CEntityList back;
    ASSERT_EQ(ReadJwwFile(jww, reader, back), JwwHeaderOk);
    ASSERT_EQ(reader.CoordFactor, 100.0);
    // The points each entity gives the file, counted from (x0, y0): both
    // ends of lines and polygon sides, the first point of the rest.
    using Points = std::vector<std::pair<double, double>>;
    auto pointsOf = [](const CEntity* first, double x0, double y0) {
        Points out;
        auto add = [&](double x, double y) {
            out.push_back({std::round((x - x0) * 1000) / 1000, std::round((y - y0) * 1000) / 1000});
        };
        for (const CEntity* e = first; e; e = e->next) {
            if (e->type == EntityType::Grid) continue;
            if (e->type == EntityType::Polygon) {
                for (std::size_t i = 0; i + 3 < e->values.size(); i += 2) {
                    add(e->values[i], e->values[i + 1]);
                    add(e->values[i + 2], e->values[i + 3]);
                }
                continue;
            }
            add(e->values[0], e->values[1]);
            if (e->type == EntityType::Line) add(e->values[2], e->values[3]);
        }
        // The writer sends lines and polygon sides first, then circles and
        // ellipses, arcs, points, texts: compared as sets.
        std::sort(out.begin(), out.end());
        return out;
    };
    const Points saved = pointsOf(doc.list.first, middleX, middleY);
    ASSERT_GE(saved.size(), 11u);
    const Points read = pointsOf(back.first, 0.0, 0.0);
    EXPECT_EQ(read, saved);
    for (const auto& [x, y] : read) {
        EXPECT_TRUE(x >= -21000.0 && x <= 21000.0) << x;
        EXPECT_TRUE(y >= -14850.0 && y <= 14850.0) << y;
    }

    // Opened again, the drawing lies on the same sheet at the same place.
    COrvikCadDoc again;
    ASSERT_TRUE(Import(again, ReadJwwDrawing, jww));
    EXPECT_EQ(again.header.paperIndex, 3);
    EXPECT_EQ(again.header.scale, 100.0f);
    EXPECT_EQ(pointsOf(again.list.first, (again.ExtentsMin[0] + again.ExtentsMax[0]) / 2.0,
                       (again.ExtentsMin[1] + again.ExtentsMax[1]) / 2.0),
              saved);
}

// A drawing made here and a JWW drawing opened here have their sheets at
// zero: what they write counts from the drawing origin, byte for byte.
TEST_F(JwwSheetTest, DrawingsWithTheirSheetAtZeroWriteFromTheOrigin)
{
    COrvikCadDoc made;
    made.header.scale = 2;
    made.header.paperIndex = 3;
    made.ExtentsMax = {840, 594, 0};
    made.DrawingOrigin[0] = 420;
    made.DrawingOrigin[1] = 297;
    const int16_t lineCodes[] = {10, 20, 11, 22};
    const double line[] = {100, 120, 700, 500};
    made.list.AddEntity(EntityHeader{EntityType::Line, 0, 0, 0, 4}, lineCodes, 0x0000FF, line);
    const int16_t circleCodes[] = {10, 20, 40};
    const double circle[] = {300, 200, 50};
    made.list.AddEntity(EntityHeader{EntityType::Circle, 0, 0, 2, 3}, circleCodes, 0x00FF00, circle);
    const int16_t textCodes[] = {10, 20, 30, 40, 50};
    const double text[] = {500, 400, 5, 4, 0};
    made.list.AddEntity(EntityHeader{EntityType::Text, 0, 0, 1, 5}, textCodes, 0, text, "AB", "font");

    const fs::path jww = folder / "made.jww";
    ASSERT_TRUE(ExportJww(made, ChosenFileAtUsersWord(jww)));
    CJwwWriter fromOrigin;
    fromOrigin.PaperCode = 3;
    fromOrigin.OriginX = 420;
    fromOrigin.OriginY = 297;
    fromOrigin.Scale = 2;
    const fs::path expected = folder / "expected.jww";
    ASSERT_TRUE(WriteJwwFile(ChosenFileAtUsersWord(expected), fromOrigin, made.list.first));
    EXPECT_EQ(Bytes(jww), Bytes(expected));

    // Opened here and saved again: the same bytes.
    COrvikCadDoc opened;
    ASSERT_TRUE(Import(opened, ReadJwwDrawing, jww));
    EXPECT_EQ(opened.ExtentsMin[0], 0.0);
    EXPECT_EQ(opened.DrawingOrigin[0], 420.0);
    const fs::path again = folder / "again.jww";
    ASSERT_TRUE(ExportJww(opened, ChosenFileAtUsersWord(again)));
    EXPECT_EQ(Bytes(again), Bytes(jww));
}
