#include "common/JwwTestSupport.h"

#include "exchange/JwwFile.h"
#include "model/EntityKinds.h"
#include "model/EntityList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

using namespace jwwtest;
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kHeaderSize = 4137;

class Chain {
public:
    CEntity& Add(int16_t type, int16_t subtype, int16_t style, std::vector<double> values, COLORREF colour = 0,
                 int16_t layer = 0, std::string text = {})
    {
        CEntity& e = items_.emplace_back();
        e.type = type;
        e.subtype = subtype;
        e.style = style;
        e.values = std::move(values);
        e.count = static_cast<int16_t>(e.values.size());
        e.colour = colour;
        e.layer = layer;
        e.text = std::move(text);
        if (type == EntityType::Text || type == EntityType::LeaderText) e.font = "font";
        if (items_.size() > 1) items_[items_.size() - 2].next = &e;
        return e;
    }
    const CEntity* first() const { return items_.empty() ? nullptr : &items_.front(); }

private:
    std::deque<CEntity> items_;
};

std::vector<uint8_t> Write(CJwwWriter& writer, const Chain& chain)
{
    ArchiveWriter archive;
    writer.WriteJwwFile(archive, chain.first());
    return archive.out;
}

// The entities of a written file, read back without a complaint.
void ReadBack(const std::vector<uint8_t>& b, CJwwReader& reader, CEntityList& list)
{
    ArchiveReader a(b);
    ASSERT_EQ(reader.ReadJwwHeader(a), JwwHeaderOk);
    reader.ReadJwwEntities(a, list);
    EXPECT_TRUE(reader.message.empty()) << reader.message;
}

uint32_t DwordAt(const std::vector<uint8_t>& b, std::size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

double DoubleAt(const std::vector<uint8_t>& b, std::size_t at)
{
    double d;
    std::memcpy(&d, b.data() + at, 8);
    return d;
}

} // namespace

TEST(JwwWriteTest, HeaderAndEmptyDrawing)
{
    Chain chain;
    chain.Add(EntityType::InfiniteLine, 0, 0, {0, 0, 1, 1});  // not written
    CJwwWriter writer;
    writer.PaperCode = 3;
    writer.Scale = 0.5;  // below 1: 100
    const std::vector<uint8_t> b = Write(writer, chain);
    ASSERT_EQ(b.size(), kHeaderSize + 4);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 8), "JwwData.");
    EXPECT_EQ(DwordAt(b, 8), 230u);
    EXPECT_EQ(b[12], 0);            // empty memo
    EXPECT_EQ(DwordAt(b, 13), 3u);  // paper code
    for (int g = 0; g < 16; ++g) EXPECT_EQ(DoubleAt(b, 21 + 148 * g + 8), 100.0) << g;
    EXPECT_EQ(std::vector<uint8_t>(b.end() - 4, b.end()), (std::vector<uint8_t>{0, 0, 0, 0}));

    // Our reader takes the header back.
    ArchiveReader a(b);
    CJwwReader reader;
    ASSERT_EQ(reader.ReadJwwHeader(a), JwwHeaderOk);
    EXPECT_EQ(a.position(), kHeaderSize);
    EXPECT_EQ(reader.CoordFactor, 100.0);
}

TEST(JwwWriteTest, OneLineExactBytes)
{
    Chain chain;
    chain.Add(EntityType::Line, 0, 0, {0, 0, 100, 50}, 0x123456);
    CJwwWriter writer;
    writer.Scale = 2;
    const std::vector<uint8_t> b = Write(writer, chain);
    Encoder e;
    e.Word(1).Word(0xFFFF).Word(230).Word(8).Raw("CDataSen");
    e.Dword(0).Byte(1).Word(1).Word(0).Word(0).Word(0);  // group, pen style solid, pen 1, layer, group, flags
    e.Double(0).Double(0).Double(50).Double(25).Word(0);
    ASSERT_EQ(b.size(), kHeaderSize + e.bytes.size());
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + kHeaderSize, b.end()), e.bytes);
    // The line's colour is pen 1's in the header.
    EXPECT_EQ(DwordAt(b, 3081 + 8), 0x123456u);
}

TEST(JwwWriteTest, LaterObjectsReferToTheirClass)
{
    Chain chain;
    chain.Add(EntityType::Polygon, 0, 0, {0, 0, 10, 0, 10, 10, 0, 10});
    chain.Add(EntityType::Curve, 0, 0, {0, 0, 10, 10, 20, 0});
    CJwwWriter writer;
    const std::vector<uint8_t> b = Write(writer, chain);
    // 3 sides and 10 curve pieces; each object 4 + 1 + 2 + 2 + 2 + 2 + 32 bytes.
    const std::size_t objectSize = 45;
    std::size_t at = kHeaderSize;
    EXPECT_EQ(b[at] | (b[at + 1] << 8), 13);
    at += 2 + 2 + 2 + 2 + 8 + objectSize;  // the declaration and the first side
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(b[at] | (b[at + 1] << 8), 0x8001) << i;
        at += 2 + objectSize;
    }
    EXPECT_EQ(at + 2, b.size());
}

TEST(JwwWriteTest, EveryWrittenTypeReadsBackEqual)
{
    Chain chain;
    chain.Add(EntityType::Line, 0, 203, {10, 20, 110.5, 70.25}, 0x0000FF, 35);
    chain.Add(EntityType::Circle, 0, 1, {5, 6, 7}, 0x00FF00, 2);
    chain.Add(EntityType::Arc, 1, 0, {5, 6, 7, 30, 300}, 0x0000FF);
    chain.Add(EntityType::Arc, -1, 0, {5, 6, 7, 300, 30}, 0x0000FF);
    chain.Add(EntityType::Ellipse, 0, 0, {3, 4, 20, 10, 30}, 0xFF0000);
    chain.Add(EntityType::EllipticArc, 1, 0, {3, 4, 20, 10, 30, 45, 200}, 0xFF0000);
    chain.Add(EntityType::EllipticArc, -1, 0, {3, 4, 20, 10, 30, 200, 45}, 0xFF0000);
    chain.Add(EntityType::Point, 0, 0, {8, 9}, 0x00FF00, 127);
    chain.Add(EntityType::Text, 0, 0, {1, 2, 3.5, 2.5, 30}, 0x0000FF, 0, "\x90\x7d\x96\xca");
    chain.Add(EntityType::LeaderText, 10, 0, {1, 2, 3, 3, 0, 10, 10, 20, 20, 30, 20}, 0x0000FF, 0, "L");
    CJwwWriter writer;
    writer.Scale = 4;
    writer.OriginX = 100;
    writer.OriginY = 50;
    const std::vector<uint8_t> b = Write(writer, chain);

    CJwwReader reader;
    CEntityList list;
    ASSERT_NO_FATAL_FAILURE(ReadBack(b, reader, list));
    EXPECT_EQ(reader.CoordFactor, 4.0);
    std::vector<const CEntity*> back;
    for (const CEntity* e = list.first; e; e = e->next) back.push_back(e);
    // Passes: lines, leader lines, circles and ellipses, arcs, points, texts.
    const CEntity* src = chain.first();
    std::vector<const CEntity*> s;
    for (; src; src = src->next) s.push_back(src);
    const std::vector<const CEntity*> expected = {s[0], nullptr, nullptr, s[1], s[4], s[2], s[3], s[5], s[6], s[7],
                                                  s[8], nullptr};
    ASSERT_EQ(back.size(), expected.size());
    for (std::size_t i = 0; i < back.size(); ++i) {
        if (!expected[i]) continue;
        SCOPED_TRACE(i);
        CEntity want = *expected[i];
        // The file's arcs run counter-clockwise: a clockwise arc comes back
        // from its end to its start, an elliptic arc (counter-clockwise from
        // start to end whichever way it was drawn) with its ends as they were.
        if (want.subtype == -1) {
            want.subtype = 1;
            if (want.type == EntityType::Arc) std::swap(want.values[3], want.values[4]);
        }
        const CEntity& got = *back[i];
        EXPECT_EQ(got.type, want.type);
        EXPECT_EQ(got.subtype == -1, want.subtype == -1);
        EXPECT_EQ(got.layer, want.layer);
        EXPECT_EQ(got.colour, want.colour);
        EXPECT_EQ(got.style / 100, want.style / 100);
        EXPECT_EQ(got.text, want.text);
        ASSERT_EQ(got.values.size(), want.values.size());
        for (std::size_t k = 0; k < want.values.size(); ++k) {
            double w = want.values[k];
            const bool point = k < 2 || (want.type == EntityType::Line && k < 4);
            if (point) w -= k % 2 == 0 ? 100 : 50;  // moved by the origin, back at the scale
            EXPECT_NEAR(got.values[k], w, 1e-9) << "value " << k;
        }
    }
    EXPECT_EQ(back[1]->values, (std::vector<double>{10 - 100, 10 - 50, 20 - 100, 20 - 50}));  // leader lines
    EXPECT_EQ(back[2]->values, (std::vector<double>{20 - 100, 20 - 50, 30 - 100, 20 - 50}));
    EXPECT_EQ(back[11]->text, "L");
}

TEST(JwwWriteTest, EveryKindTheTableLetsBeWrittenHasItsPartsAndNoOtherDoes)
{
    for (const EntityKind& kind : EntityKinds()) {
        bool parts = false;
        for (const CJwwWriter::Part& part : CJwwWriter::Parts()) {
            if (part.type != kind.type) continue;
            parts = true;
            EXPECT_TRUE(part.pass >= 0 && part.pass < CJwwWriter::Passes) << kind.name;
        }
        EXPECT_EQ(parts, kind.Allows(KindAllows::Jww)) << kind.name;
    }
}

// The object count in front of the entities is what the parts write: edges
// of a polygon, chords of a curve, a leader's lines and text; kinds the
// format does not hold give nothing.
TEST(JwwWriteTest, TheCountIsWhatIsWritten)
{
    Chain chain;
    chain.Add(EntityType::Polygon, 0, 0, {0, 0, 10, 0, 10, 10, 0, 10});
    chain.Add(EntityType::Curve, 0, 0, {0, 0, 10, 5, 20, 0});
    chain.Add(EntityType::LeaderText, 10, 0, {1, 2, 3, 3, 0, 10, 10, 20, 20, 30, 20}, 0, 0, "L");
    chain.Add(EntityType::LeaderText, 0, 0, {1, 2, 3, 3, 0, 10, 10, 20, 20}, 0, 0, "M");
    chain.Add(EntityType::FreehandCurve, 0, 0, {0, 0, 5, 5});
    chain.Add(EntityType::Point, 0, 0, {8, 9});
    CJwwWriter writer;
    const uint32_t count = writer.CountObjects(chain.first());
    EXPECT_EQ(count, 3u + 2u * 5u + 3u + 2u + 1u);
    CJwwReader reader;
    CEntityList list;
    ASSERT_NO_FATAL_FAILURE(ReadBack(Write(writer, chain), reader, list));
    uint32_t back = 0;
    for (const CEntity* e = list.first; e; e = e->next) ++back;
    EXPECT_EQ(back, count);
}

// A clockwise arc is written from its end to its start with a positive
// sweep, an elliptic arc from its start to its end whichever way it was
// drawn: both cover the same points as before.
TEST(JwwWriteTest, ArcsAreWrittenWithAPositiveSweepOverTheSamePoints)
{
    struct Case {
        int16_t type, subtype;
        std::vector<double> values;
        double start, sweep;  // degrees, as written
    };
    const Case cases[] = {
        {EntityType::Arc, -1, {0, 0, 10, 30, 120}, 120, 270},
        {EntityType::Arc, -1, {0, 0, 10, 120, 30}, 30, 90},
        {EntityType::Arc, 1, {0, 0, 10, 300, 30}, 300, 90},
        {EntityType::EllipticArc, -1, {0, 0, 10, 5, 0, 300, 30}, 300, 90},
        {EntityType::EllipticArc, 1, {0, 0, 10, 5, 0, 30, 300}, 30, 270},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.subtype << " " << c.values[c.values.size() - 2]);
        Chain chain;
        chain.Add(c.type, c.subtype, 0, c.values);
        CJwwWriter writer;
        writer.Scale = 1;
        const std::vector<uint8_t> b = Write(writer, chain);
        ArchiveReader a(b);
        CJwwReader reader;
        ASSERT_EQ(reader.ReadJwwHeader(a), JwwHeaderOk);
        CEntityList list;
        reader.ReadJwwEntities(a, list);
        ASSERT_NE(list.first, nullptr);
        const CEntity& got = *list.first;
        EXPECT_EQ(got.type, c.type);
        EXPECT_EQ(got.subtype, 1) << "a negative sweep would come back clockwise";
        const std::size_t s = c.values.size() - 2;
        EXPECT_NEAR(got.values[s], c.start, 1e-6);
        double sweep = got.values[s + 1] - got.values[s];
        if (sweep <= 0) sweep += 360;
        EXPECT_NEAR(sweep, c.sweep, 1e-6);
    }
}

TEST(JwwWriteTest, ColoursAreRankedIntoPensOneToNine)
{
    Chain chain;
    for (int c = 0; c < 11; ++c)
        for (int k = 0; k <= c; ++k) chain.Add(EntityType::Point, 0, 0, {1, 1}, static_cast<COLORREF>(0x10 + c));
    CJwwWriter writer;
    const std::vector<uint8_t> b = Write(writer, chain);
    ArchiveReader a(b);
    CJwwReader reader;
    ASSERT_EQ(reader.ReadJwwHeader(a), JwwHeaderOk);
    CEntityList list;
    reader.ReadJwwEntities(a, list);
    EXPECT_EQ(reader.JwwPenColors[1], 0x1Au);  // most used
    EXPECT_EQ(reader.JwwPenColors[9], 0x12u);
    for (const CEntity* e = list.first; e; e = e->next) {
        if (e->colour == 0x10 || e->colour == 0x11) ADD_FAILURE() << "an unranked colour kept";
    }
    EXPECT_EQ(list.first->colour, 0x1Au);  // the two least used fall to pen 1
}

TEST(JwwWriteTest, FilesGoThroughATemporary)
{
    const fs::path folder = fs::temp_directory_path() / ("orvik-jww-write-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "taken.jww");
    Chain chain;
    chain.Add(EntityType::Point, 0, 0, {1, 1});
    CJwwWriter writer;
    EXPECT_FALSE(WriteJwwFile(ChosenFileAtUsersWord(folder / "taken.jww"), writer, chain.first()));
    EXPECT_FALSE(WriteJwwFile(ChosenFileAtUsersWord(folder / "no" / "a.jww"), writer, chain.first()));
    ASSERT_TRUE(WriteJwwFile(ChosenFileAtUsersWord(folder / "a.jww"), writer, chain.first()));
    CJwwReader reader;
    CEntityList list;
    EXPECT_EQ(ReadJwwFile(folder / "a.jww", reader, list), JwwHeaderOk);
    EXPECT_NE(list.first, nullptr);
    EXPECT_EQ(ReadJwwFile(folder / "taken.jww", reader, list), -1);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
    fs::remove_all(folder);
}

// The group and layer state words of the header. A drawing with nothing
// hidden and layer 0 current gives the words of before: group 0 the write
// group, each group written on its layer 0 (state 3), everything else
// editable (2). A layer hidden here is written hidden (its group is not),
// the current layer is the write group's write layer, which our reader
// takes back, and a group whose layer 0 is hidden is written on its first
// layer that is not.
TEST(JwwWriteTest, StateWordsHideTheHiddenLayersAndMarkTheCurrentOne)
{
    struct Case {
        const char* what;
        std::vector<int> hidden, offColour;  // our layers in states 0 and 1
        int current;
        int writeLayer;                                // the write layer written, as our layer
        std::vector<std::pair<int, uint32_t>> changed;  // the layer words that differ from before
    };
    std::vector<int> group2;
    std::vector<std::pair<int, uint32_t>> group2Hidden = {{32, 0}};
    for (int l = 32; l < 48; ++l) group2.push_back(l);
    for (int l = 33; l < 48; ++l) group2Hidden.push_back({l, 0});
    group2Hidden.insert(group2Hidden.end(), {{0, 2}, {1, 3}});
    const Case cases[] = {
        {"as the writer's defaults", {}, {}, 0, 0, {}},
        {"layers off-colour", {}, {0, 5, 17, 64}, 0, 0, {}},
        {"hidden layers in several groups", {3, 18, 100, 127}, {5, 64}, 70, 70,
         {{3, 0}, {18, 0}, {100, 0}, {127, 0}, {64, 2}, {70, 3}}},
        {"a group's layer 0 hidden, and the next", {16, 17, 40}, {}, 0, 0, {{16, 0}, {17, 0}, {18, 3}, {40, 0}}},
        {"a group all of whose layers are hidden", group2, {}, 1, 1, group2Hidden},
        {"the current layer hidden", {20, 21}, {}, 20, 20, {{16, 2}, {20, 3}, {21, 0}}},
        {"the current layer 0 hidden", {0}, {}, 0, 0, {}},
        {"the last layer current", {126}, {}, 127, 127, {{112, 2}, {126, 0}, {127, 3}}},
        {"a current layer beyond ours", {7}, {}, 300, 0, {{7, 0}}},
        {"a current layer below 0", {7}, {}, -1, 0, {{7, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CJwwWriter writer;
        for (int l : c.hidden) writer.LayerStates[static_cast<std::size_t>(l)] = 0;
        for (int l : c.offColour) writer.LayerStates[static_cast<std::size_t>(l)] = 1;
        writer.CurrentLayer = static_cast<int16_t>(c.current);
        Chain chain;
        const std::vector<uint8_t> b = Write(writer, chain);
        ASSERT_EQ(b.size(), kHeaderSize + 4);
        for (int g = 0; g < 16; ++g) {
            const std::size_t group = 21 + 148 * static_cast<std::size_t>(g);
            EXPECT_EQ(DwordAt(b, group), g == c.writeLayer / 16 ? 3u : 2u) << "group " << g;
            for (int l = 0; l < 16; ++l) {
                const int ours = g * 16 + l;
                uint32_t expected = l == 0 ? 3 : 2;
                for (const auto& [layer, word] : c.changed)
                    if (layer == ours) expected = word;
                EXPECT_EQ(DwordAt(b, group + 20 + 8 * static_cast<std::size_t>(l)), expected) << "layer " << ours;
            }
        }
        ArchiveReader a(b);
        CJwwReader reader;
        ASSERT_EQ(reader.ReadJwwHeader(a), JwwHeaderOk);
        EXPECT_EQ(reader.WriteLayer, c.writeLayer);
    }
}
