// A JWW drawing opens with its layers shown, shown for display only or
// hidden as the file marks them and its layer groups, and plots what it
// shows.

#include "HpglTestSupport.h"
#include "common/JwwTestSupport.h"
#include "common/RecordingNotifier.h"
#include "common/ScratchFolder.h"

#include "exchange/DocumentImport.h"
#include "exchange/JwwFile.h"
#include "exchange/PlotRun.h"
#include "model/Document.h"
#include "model/ForeignDrawing.h"
#include "model/Notify.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class JwwLayerStatesTest : public ::testing::Test {
protected:
    ScratchFolder folder{"orvik-jww-layers"};
    RecordingNotifier notifier;
    void SetUp() override { SetNotifier(&notifier); }
    void TearDown() override { SetNotifier(nullptr); }

    fs::path WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        const fs::path p = folder / name;
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
        return p;
    }
    bool Import(COrvikCadDoc& doc, const fs::path& file)
    {
        ForeignDrawing drawing;
        if (!ReadJwwDrawing(file, drawing)) return false;
        doc.BuildFromForeign(drawing);
        return true;
    }
};

// One line on a layer of a group, under the states the header gives that
// layer and its group, and the state of the layer of ours it lands on.
struct Case {
    uint16_t group, layer;
    uint32_t groupState, layerState;
    int ours;
    int state;
};

// Layer group 0 is the write group and its layer 1 the write layer; every
// group and layer not named is editable.
const Case kCases[] = {
    {0, 1, 3, 3, 1, 2},            // the write layer
    {0, 3, 3, 0, 3, 0},            // a hidden layer
    {0, 5, 3, 1, 5, 1},            // a layer for display only
    {0, 6, 3, 2, 6, 2},            // an editable layer
    {0, 7, 3, 0xFFFFFFFFu, 7, 2},  // a state no program writes: editable
    {0, 8, 3, 4, 8, 2},
    {1, 2, 0, 3, 18, 0},           // in a hidden group
    {2, 4, 1, 2, 36, 1},           // in a group for display only
    {2, 9, 1, 0, 41, 0},           // hidden in it
    {3, 1, 9, 1, 49, 1},           // an unknown group state: editable
};

jwwtest::Encoder EncodedCases()
{
    jwwtest::Encoder e;
    for (const Case& c : kCases) {
        e.groupStates[c.group] = c.groupState;
        e.layerStates[c.group][c.layer] = c.layerState;
    }
    e.Header(420, 3, 1.0, jwwtest::kColours).Count(static_cast<uint32_t>(std::size(kCases))).Declare("CDataSen");
    double y = 0.0;
    for (const Case& c : kCases) {
        if (y > 0.0) e.ClassRef(1);
        e.Line(420, 0, y, 100, y, 1, c.layer, c.group);
        y += 10.0;
    }
    return e;
}

// The number of lines a plot of the drawing draws, plotting what the
// drawing shows in its own colours and its current layer, or every layer.
int PlottedLines(const COrvikCadDoc& doc, bool allLayers)
{
    PlotJob job;
    job.ScaleIndex = 1;
    job.ExtMaxX = static_cast<float>(doc.ExtentsMax[0]);
    job.ExtMaxY = static_cast<float>(doc.ExtentsMax[1]);
    job.AllLayers = allLayers ? 1 : 0;
    job.PlotCurrentLayer = doc.currentLayer;
    for (int i = 0; i < doc.layerCount; ++i)
        job.LayerStates[static_cast<std::size_t>(i)] = doc.layerStates[static_cast<std::size_t>(i)];
    job.First = doc.list.first;
    PlotTextChannel out(true);
    const std::string text = hpgltest::RunToEnd(job, out);
    int lines = 0;
    for (std::size_t at = text.find("PD"); at != std::string::npos; at = text.find("PD", at + 2)) ++lines;
    return lines;
}

} // namespace

TEST_F(JwwLayerStatesTest, LayersOpenAsTheFileAndItsGroupsMarkThem)
{
    COrvikCadDoc doc;
    ASSERT_TRUE(Import(doc, WriteFile("states.jww", EncodedCases().bytes)));
    EXPECT_TRUE(notifier.messages.empty());
    COrvikCadDoc fresh;
    std::vector<int> layers;
    for (const CEntity* e = doc.list.first; e; e = e->next)
        if (e->type == EntityType::Line) layers.push_back(e->layer);
    std::vector<int> expected;
    for (const Case& c : kCases) expected.push_back(c.ours);
    ASSERT_EQ(layers, expected);
    for (const Case& c : kCases)
        EXPECT_EQ(doc.layerStates[static_cast<std::size_t>(c.ours)], c.state)
            << "group " << c.group << " layer " << c.layer;
    // A layer that holds nothing keeps a new drawing's state, hidden or not
    // in the file.
    EXPECT_EQ(doc.layerStates[2], fresh.layerStates[2]);
    EXPECT_EQ(doc.layerStates[17], fresh.layerStates[17]);

    // The plot leaves out what is hidden or shown for display only.
    int shown = 0;
    for (const Case& c : kCases) shown += c.state == 2 ? 1 : 0;
    // The write layer (layer 1 of group 0) is the current one.
    ASSERT_EQ(doc.currentLayer, 1);
    EXPECT_EQ(PlottedLines(doc, false), shown);
    EXPECT_EQ(PlottedLines(doc, true), static_cast<int>(std::size(kCases)));
}

// The drawing opens on the file's write layer: a hidden layer 0 stays
// hidden and out of the plot, as the current layer would show it whatever
// its state. Without a write layer in the header the drawing opens on 0.
TEST_F(JwwLayerStatesTest, TheDrawingOpensOnTheFilesWriteLayer)
{
    struct Writing {
        const char* what;
        uint32_t group2State, layer5State;  // group 2, layer 5 of it
        int current;
        int plotted;
    };
    const Writing cases[] = {
        {"layer 5 of group 2 written on", 3, 3, 37, 1},
        {"no write group", 2, 3, 0, 2},
        {"a write group without a write layer", 3, 2, 0, 2},
    };
    for (const Writing& w : cases) {
        SCOPED_TRACE(w.what);
        jwwtest::Encoder e;
        e.groupStates[0] = 2;
        e.layerStates[0][0] = 0;  // hidden, and holding a line
        e.groupStates[2] = w.group2State;
        e.layerStates[2][5] = w.layer5State;
        e.Header(420, 3, 1.0, jwwtest::kColours).Count(2).Declare("CDataSen");
        e.Line(420, 0, 0, 100, 0, 1, 0, 0);
        e.ClassRef(1);
        e.Line(420, 0, 10, 100, 10, 1, 5, 2);
        COrvikCadDoc doc;
        ASSERT_TRUE(Import(doc, WriteFile("writing.jww", e.bytes)));
        EXPECT_EQ(doc.currentLayer, w.current);
        EXPECT_EQ(doc.layerStates[0], 0);
        EXPECT_EQ(doc.layerStates[37], 2);
        EXPECT_EQ(PlottedLines(doc, false), w.plotted);
    }
}

// Layer 127 holds the last layer of group 7 and every layer of groups 8 to
// 15: it shows as the most visible of those its entities came from.
TEST_F(JwwLayerStatesTest, TheSharedLastLayerShowsAsTheMostVisibleThatFillsIt)
{
    struct Merge {
        const char* what;
        std::vector<std::pair<uint16_t, uint16_t>> lines;  // group, layer
        int state;
    };
    const Merge merges[] = {
        {"hidden only", {{7, 15}, {9, 0}}, 0},
        {"hidden and display only", {{7, 15}, {9, 0}, {12, 3}}, 1},
        {"and editable", {{9, 0}, {12, 3}, {14, 14}}, 2},
        {"a group beyond the header's", {{9, 0}, {40, 1}}, 2},
    };
    for (const Merge& m : merges) {
        SCOPED_TRACE(m.what);
        jwwtest::Encoder e;
        e.layerStates[7][15] = 0;
        e.groupStates[9] = 0;
        e.layerStates[12][3] = 1;
        // Hidden groups and layers that hold nothing do not count.
        e.groupStates[10] = 0;
        e.Header(600, 3, 1.0, jwwtest::kColours).Count(static_cast<uint32_t>(m.lines.size())).Declare("CDataSen");
        for (std::size_t i = 0; i < m.lines.size(); ++i) {
            if (i > 0) e.ClassRef(1);
            e.Line(600, 0, 0, 10, 10, 1, m.lines[i].second, m.lines[i].first);
        }
        COrvikCadDoc doc;
        ASSERT_TRUE(Import(doc, WriteFile("merged.jww", e.bytes)));
        for (const CEntity* x = doc.list.first; x; x = x->next) {
            if (x->type == EntityType::Line) {
                EXPECT_EQ(x->layer, 127);
            }
        }
        EXPECT_EQ(doc.layerStates[127], m.state);
    }
}

// This program writes its layers editable and layer 0 of group 0 as the
// write layer: its own JWW drawings open with every layer shown.
TEST_F(JwwLayerStatesTest, OurOwnJwwDrawingsOpenWithEveryLayerShown)
{
    COrvikCadDoc made;
    const int16_t codes[] = {10, 20, 11, 22};
    const int layers[] = {0, 1, 5, 15, 16, 40, 127};
    for (int layer : layers) {
        const double values[] = {10.0 * layer, 0, 10.0 * layer + 5, 5};
        made.list.AddEntity(EntityHeader{EntityType::Line, 0, 0, static_cast<int16_t>(layer), 4}, codes, 0, values);
    }
    const fs::path file = folder / "own.jww";
    ASSERT_TRUE(ExportJww(made, ChosenFileAtUsersWord(file)));
    COrvikCadDoc doc;
    ASSERT_TRUE(Import(doc, file));
    for (int layer : layers) EXPECT_EQ(doc.layerStates[static_cast<std::size_t>(layer)], 2) << layer;
    EXPECT_EQ(doc.currentLayer, 0);
    EXPECT_EQ(PlottedLines(doc, false), static_cast<int>(std::size(layers)));
}

// A header whose state words hold anything at all opens, every layer with
// a state of ours.
TEST_F(JwwLayerStatesTest, AnyStateWordOpensWithAStateOfOurs)
{
    const uint32_t words[] = {0, 1, 2, 3, 4, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu};
    for (uint32_t groupWord : words) {
        jwwtest::Encoder e;
        for (int g = 0; g < 16; ++g) {
            e.groupStates[g] = groupWord;
            for (int l = 0; l < 16; ++l) e.layerStates[g][l] = words[static_cast<std::size_t>(l) % std::size(words)];
        }
        e.Header(230, 3, 1.0, jwwtest::kColours).Count(16).Declare("CDataSen");
        for (uint16_t l = 0; l < 16; ++l) {
            if (l > 0) e.ClassRef(1);
            e.Line(230, 0, l, 10, l, 1, l, 0);
        }
        COrvikCadDoc doc;
        ASSERT_TRUE(Import(doc, WriteFile("any.jww", e.bytes)));
        for (int l = 0; l < 16; ++l) {
            const uint32_t layerWord = words[static_cast<std::size_t>(l) % std::size(words)];
            const int expected = groupWord == 0 || layerWord == 0 ? 0 : groupWord == 1 || layerWord == 1 ? 1 : 2;
            EXPECT_EQ(doc.layerStates[static_cast<std::size_t>(l)], expected) << groupWord << " " << layerWord;
        }
    }
}

// A JWW drawing saved as JWW opens again as it was opened: the same layers
// hidden, on the same current layer, the file's write layer (here layer 0
// of group 4, outside group 0). Layers shown, in their own colours or not,
// come back shown in them; layer 127 takes the state its entities gave it.
TEST_F(JwwLayerStatesTest, AJwwDrawingSavedAsJwwKeepsItsHiddenLayersAndItsCurrentLayer)
{
    struct Placed {
        uint16_t group, layer;
        int ours;
        int opened;  // the state of our layer on opening the first file
    };
    const Placed lines[] = {
        {0, 0, 0, 2},    // the layer a new drawing writes on
        {0, 3, 3, 0},    // hidden
        {0, 5, 5, 1},    // display only
        {1, 2, 18, 0},   // in a hidden group
        {2, 9, 41, 0},   // hidden in a group for display only
        {2, 10, 42, 1},
        {4, 0, 64, 2},   // the write layer
        {4, 7, 71, 2},
        {6, 0, 96, 0},   // in a group all of whose layers are hidden
        {7, 15, 127, 0}, // hidden, and the layer groups 8 to 15 share
        {9, 4, 127, 0},  // in a hidden group
    };
    jwwtest::Encoder e;
    e.groupStates[0] = 2;
    e.layerStates[0][3] = 0;
    e.layerStates[0][5] = 1;
    e.groupStates[1] = 0;
    e.groupStates[2] = 1;
    e.layerStates[2][9] = 0;
    e.groupStates[4] = 3;
    e.layerStates[4][0] = 3;
    for (uint32_t& state : e.layerStates[6]) state = 0;
    e.layerStates[7][15] = 0;
    e.groupStates[9] = 0;
    e.Header(600, 3, 1.0, jwwtest::kColours).Count(static_cast<uint32_t>(std::size(lines))).Declare("CDataSen");
    double y = 0.0;
    for (const Placed& p : lines) {
        if (y > 0.0) e.ClassRef(1);
        e.Line(600, -100, y, 100, y, 1, p.layer, p.group);
        y += 10.0;
    }
    COrvikCadDoc opened;
    ASSERT_TRUE(Import(opened, WriteFile("layers.jww", e.bytes)));
    ASSERT_EQ(opened.currentLayer, 64);
    for (const Placed& p : lines)
        ASSERT_EQ(opened.layerStates[static_cast<std::size_t>(p.ours)], p.opened) << p.ours;

    const fs::path again = folder / "again.jww";
    ASSERT_TRUE(ExportJww(opened, ChosenFileAtUsersWord(again)));
    COrvikCadDoc reopened;
    ASSERT_TRUE(Import(reopened, again));
    EXPECT_TRUE(notifier.messages.empty());
    EXPECT_EQ(reopened.currentLayer, 64);
    std::vector<int> layers;
    for (const CEntity* x = reopened.list.first; x; x = x->next)
        if (x->type == EntityType::Line) layers.push_back(x->layer);
    std::vector<int> expected;
    for (const Placed& p : lines) expected.push_back(p.ours);
    EXPECT_EQ(layers, expected);
    for (const Placed& p : lines)
        EXPECT_EQ(reopened.layerStates[static_cast<std::size_t>(p.ours)], p.opened == 0 ? 0 : 2) << p.ours;
    int shown = 0;
    for (const Placed& p : lines) shown += p.opened == 0 ? 0 : 1;
    EXPECT_EQ(PlottedLines(reopened, false), shown);
}


namespace {

// The state and write words of a written header.
struct HeaderWords {
    uint32_t writeGroup = 0;
    uint32_t groupState[16] = {};
    uint32_t writeLayer[16] = {};
    uint32_t layerState[16][16] = {};
};

HeaderWords ReadHeaderWords(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    HeaderWords w;
    // "JwwData.", the version, the empty string and the paper code; then the
    // write group and the sixteen group records of 148 bytes each.
    EXPECT_GT(b.size(), 21u + 16u * 148u);
    if (b.size() <= 21u + 16u * 148u) return w;
    auto dword = [&](std::size_t at) {
        return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
    };
    w.writeGroup = dword(17);
    for (std::size_t g = 0; g < 16; ++g) {
        const std::size_t group = 21 + 148 * g;
        w.groupState[g] = dword(group);
        w.writeLayer[g] = dword(group + 4);
        for (std::size_t l = 0; l < 16; ++l) w.layerState[g][l] = dword(group + 20 + 8 * l);
    }
    return w;
}

} // namespace

// The header agrees with itself: the write-group word names the one group
// marked 3 and each group's write-layer word the one layer marked 3 in it,
// or layer 0 in a group whose layers are all hidden and which marks none.
// A new drawing writes what it always has: group 0 the write group, every
// group written on its layer 0, every other group and layer editable.
TEST_F(JwwLayerStatesTest, TheWriteWordsNameTheGroupAndLayersMarkedAsWrittenOn)
{
    std::vector<int> group6;
    for (int l = 96; l < 112; ++l) group6.push_back(l);
    struct Drawing {
        const char* what;
        int current;
        std::vector<int> hidden;  // our layers
        uint32_t writeGroup;
        std::array<uint32_t, 16> writeLayer;  // of each group
        int unmarkedGroup;                    // with no layer marked 3, or -1
    };
    std::vector<int> hidden = {0, 1, 32, 33, 34, 35, 36, 37};
    hidden.insert(hidden.end(), group6.begin(), group6.end());
    const Drawing drawings[] = {
        {"a new drawing", 0, {}, 0, {}, -1},
        {"layer 5 of group 4 current, the first layers of groups 0 and 2 hidden, all of group 6's",
         69, hidden, 4, {2, 0, 6, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 6},
        {"the hidden layer 127 current", 127, {127}, 7, {0, 0, 0, 0, 0, 0, 0, 15, 0, 0, 0, 0, 0, 0, 0, 0}, -1},
    };
    for (const Drawing& d : drawings) {
        SCOPED_TRACE(d.what);
        COrvikCadDoc made;
        const int16_t codes[] = {10, 20, 11, 22};
        for (int layer : {0, 3, 38, 64, 69, 96, 127}) {
            const double values[] = {10.0 * layer, 0, 10.0 * layer + 5, 5};
            made.list.AddEntity(EntityHeader{EntityType::Line, 0, 0, static_cast<int16_t>(layer), 4}, codes, 0, values);
        }
        for (int layer : d.hidden) made.layerStates[static_cast<std::size_t>(layer)] = 0;
        made.currentLayer = static_cast<int16_t>(d.current);
        const fs::path file = folder / "words.jww";
        ASSERT_TRUE(ExportJww(made, ChosenFileAtUsersWord(file)));
        const HeaderWords w = ReadHeaderWords(file);

        EXPECT_EQ(w.writeGroup, d.writeGroup);
        for (std::size_t g = 0; g < 16; ++g) {
            EXPECT_EQ(w.groupState[g], g == d.writeGroup ? 3u : 2u) << "group " << g;
            EXPECT_EQ(w.writeLayer[g], d.writeLayer[g]) << "group " << g;
            for (std::size_t l = 0; l < 16; ++l) {
                const int ours = static_cast<int>(g * 16 + l);
                const bool isHidden = std::find(d.hidden.begin(), d.hidden.end(), ours) != d.hidden.end();
                const bool marked = static_cast<int>(g) != d.unmarkedGroup && l == d.writeLayer[g];
                EXPECT_EQ(w.layerState[g][l], marked ? 3u : isHidden ? 0u : 2u) << "group " << g << " layer " << l;
            }
        }

        // Opened again on the layer the words name.
        COrvikCadDoc opened;
        ASSERT_TRUE(Import(opened, file));
        EXPECT_EQ(opened.currentLayer, static_cast<int>(d.writeGroup * 16 + d.writeLayer[d.writeGroup]));
    }
}
