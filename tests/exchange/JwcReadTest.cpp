/*
 * Checks CJwcReader::ReadJwcData on files built by JwcFile, which holds a block of number strings
 * and then appends line, arc, text-with-string and point records before Bytes() lays them out in
 * one of two layouts. ReadJwcData returns 0 on success. On failure it returns 1 with
 * reader.message naming the region it failed in, and entities read before the failure stay in the
 * list. The tests cover value scaling, paper codes, colour, layer and line style mapping, and the
 * counters for records refused as out of range or not finite.
 */
#include "common/JwcTestSupport.h"
#include "exchange/JwcFile.h"
#include "model/DefaultPalette.h"
#include "model/EntityList.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using jwctest::JwcFile;

std::vector<const CEntity*> Entities(const CEntityList& list)
{
    // The list is singly linked through next, so it is copied into a vector for indexed checks.
    std::vector<const CEntity*> out;
    for (const CEntity* e = list.first; e; e = e->next) out.push_back(e);
    return out;
}

JwcFile Sample(bool later)
{
    // Numbers 0 to 3 hold the record counts for lines, arcs, texts and points, in that order; the
    // tests below bear this out. Here that is 2, 3, 1 and 2.
    JwcFile f;
    f.later = later;
    f.numbers[0] = "2";
    f.numbers[1] = "3";
    f.numbers[2] = "1";
    f.numbers[3] = "2";
    f.Line(1, 2, 3, 4, 3, 3, 12);            // dashed, colour code 3, layer 12 → 9
    f.Line(1e11f, 0, 0, 0, 0, 0, 0);        // beyond the model once scaled: left out, counted
    f.Arc(0, 0, 5, 0, 0, 0);                // a circle
    f.Arc(0, 0, 5, 90, 180, 0);
    f.Arc(0, 0, 5, 90u * 65536u, 180, 65536u * 10u);
    f.Text(0, 0, 1, 1, 1, 2);
    f.String("\x90\x7d");
    f.Point(5, 6, 4, 20);                   // colour code 20: code 0's colour
    f.Point(7, 8, 0, 5);
    return f;
}

} // namespace

TEST(JwcReadTest, BothLayoutsReadEveryRecordKind)
{
    for (bool later : {false, true}) {
        SCOPED_TRACE(later ? "a.f.m" : "earlier");
        CJwcReader reader;
        CEntityList list;
        // The reader doubles every coordinate: the JWC scale and the coordinate factor both come
        // out as 2 from the default numbers.
        ASSERT_EQ(reader.ReadJwcData(Sample(later).Bytes(), list), 0) << reader.message;
        EXPECT_EQ(reader.JwcScale, 2.0);
        EXPECT_EQ(reader.CoordFactor, 2.0);
        EXPECT_EQ(reader.AreaMax[0], 840.0);
        EXPECT_EQ(reader.AreaMax[1], 594.0);
        auto all = Entities(list);
        // Nine records are written, but the scaled 1e11 line is refused, and the arc, text and
        // point lists add 3, 1 and 2 entities to the one good line.
        ASSERT_EQ(all.size(), 7u);
        EXPECT_EQ(reader.Refused.outOfRange, 1);
        EXPECT_EQ(reader.Refused.notFinite, 0);
        EXPECT_EQ(all[0]->type, EntityType::Line);
        EXPECT_EQ(all[0]->values, (std::vector<double>{2, 4, 6, 8}));
        EXPECT_EQ(all[0]->style, 200);
        EXPECT_EQ(all[0]->layer, 9);
        EXPECT_EQ(all[0]->colour, DefaultPalette[14]);
        EXPECT_EQ(all[1]->type, EntityType::Circle);
        EXPECT_EQ(all[2]->type, EntityType::Arc);
        EXPECT_EQ(all[2]->values[3], 90.0);
        EXPECT_EQ(all[2]->values[4], 180.0);
        EXPECT_EQ(all[3]->values[3], 100.0);  // 90 × 65536, shifted by 10
        EXPECT_EQ(all[3]->values[4], 190.0);
        EXPECT_EQ(all[4]->type, EntityType::Text);
        EXPECT_EQ(all[4]->text, "\x90\x7d");
        EXPECT_NEAR(all[4]->values[2], 7.0, 1e-6);  // kind 1: 3.5 × 2
        EXPECT_NEAR(all[4]->values[4], 45.0, 1e-9);
        EXPECT_EQ(all[4]->layer, 2);
        EXPECT_EQ(all[5]->type, EntityType::Point);
        EXPECT_EQ(all[5]->colour, DefaultPalette[0]);
        EXPECT_EQ(all[5]->layer, 4);
        // Point (7,8) doubles to (14,16).
        EXPECT_EQ(all[6]->values, (std::vector<double>{14, 16}));
    }
}

// A record of each kind with a value that is no number is left out and
// counted; the one good point stays.
TEST(JwcReadTest, RecordsWithValuesThatAreNoNumberAreCounted)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    JwcFile f;
    f.numbers[0] = "1";
    f.numbers[1] = "1";
    f.numbers[2] = "1";
    f.numbers[3] = "2";
    f.Line(nan, 0, 1, 1, 0, 0, 0);
    f.Arc(0, nan, 5, 0, 0, 0);
    f.Text(nan, 0, 1, 1, 1, 0);
    f.String("a");
    f.Point(0, nan, 0, 0);
    f.Point(1, 2, 0, 0);
    CJwcReader reader;
    CEntityList list;
    ASSERT_EQ(reader.ReadJwcData(f.Bytes(), list), 0) << reader.message;
    // One record of each kind holds a NaN, and each is counted once. The reader stays in step past
    // the refused text's string, so the last point still reads as (2,4).
    EXPECT_EQ(reader.Refused.notFinite, 4);
    EXPECT_EQ(reader.Refused.outOfRange, 0);
    auto all = Entities(list);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]->values, (std::vector<double>{2, 4}));
}

TEST(JwcReadTest, PaperCodesAndBadNumberBlocks)
{
    {
        JwcFile f;
        f.numbers[11] = "7";  // code 3's area, the factor of 10000
        CJwcReader reader;
        CEntityList list;
        ASSERT_EQ(reader.ReadJwcData(f.Bytes(), list), 0);
        EXPECT_EQ(reader.AreaMax[0], 840.0);
        // With paper code 7 the coordinate factor becomes 10000 / 420 × 2 ≈ 47.62.
        EXPECT_FLOAT_EQ(static_cast<float>(reader.CoordFactor), 10000.0f / 420.0f * 2.0f);
    }
    struct Bad {
        int number;
        const char* value;
    };
    // A zero, a negative, a non-number and an overflowing value in the number block each fail the
    // whole read with the block message.
    const Bad bads[] = {{9, "0"}, {30, "-1"}, {30, "x"}, {9, "1e999"}};
    for (const Bad& b : bads) {
        JwcFile f;
        f.numbers[static_cast<std::size_t>(b.number)] = b.value;
        CJwcReader reader;
        CEntityList list;
        EXPECT_EQ(reader.ReadJwcData(f.Bytes(), list), 1) << b.value;
        EXPECT_EQ(reader.message, JwcBlockMessage);
    }
    JwcFile few;
    // A block cut down to 30 numbers fails the same way.
    few.numbers.resize(30);
    CJwcReader reader;
    CEntityList list;
    EXPECT_EQ(reader.ReadJwcData(few.Bytes(), list), 1);
    EXPECT_EQ(reader.message, JwcBlockMessage);
    // A number piece of any length is read safely.
    JwcFile longPiece;
    longPiece.numbers[12] = std::string(100, '9');
    CJwcReader reader2;
    EXPECT_EQ(reader2.ReadJwcData(longPiece.Bytes(), list), 0);
}

TEST(JwcReadTest, AShortReadInEachRegionGivesItsMessage)
{
    const std::vector<uint8_t> whole = Sample(false).Bytes();
    struct Cut {
        std::size_t size;
        std::string message;
        std::size_t entities;
    };
    // A cut at zero bytes fails in the header, and a cut inside each later region gives that
    // region's message. Entities read before the cut stay: a cut in the text region keeps the line
    // and the three arcs.
    const Cut cuts[] = {
        {0, JwcHeaderMessage, 0},
        {150, JwcBlockMessage, 0},
        {500, JwcBlockMessage, 0},
        {1000, "ERROR:READ (01) 仮点のＸ座標", 0},
        {1760, "ERROR:READ (06) 文字の高さ", 0},
        {1800, "ERROR:READ (08) レイヤグループのスケール", 0},
        {1829 + 100, "ERROR:READ (09) サーチレイヤ", 0},
        {1829 + 550, "ERROR:READ  // (13) 表示レイヤ", 0},
        {2389 + 30, JwcLineMessage, 0},
        {2389 + 44 + 40, JwcArcMessage, 1},
        {2389 + 44 + 96 + 10, JwcTextMessage, 4},
        {whole.size() - 5, JwcPointMessage, 6},
    };
    for (const Cut& c : cuts) {
        CJwcReader reader;
        CEntityList list;
        EXPECT_EQ(reader.ReadJwcData(std::span<const uint8_t>(whole.data(), c.size), list), 1) << c.size;
        EXPECT_EQ(reader.message, c.message) << c.size;
        EXPECT_EQ(Entities(list).size(), c.entities) << c.size;
    }
    // Counts below zero or beyond the file are refused.
    for (const char* count : {"-1", "100000000"}) {
        JwcFile f = Sample(false);
        f.numbers[1] = count;
        CJwcReader reader;
        CEntityList list;
        EXPECT_EQ(reader.ReadJwcData(f.Bytes(), list), 1);
        EXPECT_EQ(reader.message, JwcArcMessage);
    }
    // Every cut of the file: a message, never a crash.
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        CJwcReader reader;
        CEntityList list;
        ASSERT_EQ(reader.ReadJwcData(std::span<const uint8_t>(whole.data(), cut), list), 1) << cut;
        ASSERT_FALSE(reader.message.empty()) << cut;
    }
}
