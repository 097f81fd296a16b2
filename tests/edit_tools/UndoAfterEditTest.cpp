// One undo after an edit restores the drawing the edit found, and a second
// brings back what the edit left; after an edit that drops the step (the
// drawing order, a step given up) neither changes anything. Walked over a
// drawing of every kind, after whatever came before the edit: nothing, an
// undo, a redo or another change of the order.

#include "common/ToolHarness.h"

#include "model/EntityList.h"
#include "model/SnapPointList.h"
#include "model/Settings.h"
#include "platform/Encoding.h"
#include "resources/Resource.h"
#include "view/ToolState.h"

#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// The drawing as it stands: its records in order, each by its address and
// what it holds (the selection state aside).
struct Drawing {
    std::vector<const CEntity*> order;
    std::map<const CEntity*, std::string> records;
};

std::string Describe(const CEntity& e)
{
    std::string s = std::to_string(reinterpret_cast<std::uintptr_t>(&e)) + " " + std::to_string(e.type) + "/" +
                    std::to_string(e.subtype) + " style " + std::to_string(e.style) + " layer " +
                    std::to_string(e.layer) + " group " + std::to_string(e.group) + " colour " +
                    std::to_string(e.colour) + " owner " +
                    std::to_string(reinterpret_cast<std::uintptr_t>(e.owner)) + " values";
    for (double v : e.values)
        s += " " + std::to_string(v);
    s += " codes";
    for (int16_t c : e.codes)
        s += " " + std::to_string(c);
    return s + " text '" + e.text.str() + "' font '" + e.font.str() + "'";
}

Drawing Take(const CEntityList& list)
{
    Drawing d;
    for (const CEntity* e = list.first; e; e = e->next) {
        d.order.push_back(e);
        d.records[e] = Describe(*e);
    }
    return d;
}

std::vector<std::string> Lines(const Drawing& d)
{
    std::vector<std::string> out;
    for (const CEntity* e : d.order)
        out.push_back(d.records.at(e));
    return out;
}

// The drawing an undo brings back: the records the edit found, those it
// took away back at the end in their order.
Drawing Restored(const Drawing& before, const Drawing& edited)
{
    Drawing d = before;
    std::stable_partition(d.order.begin(), d.order.end(),
                          [&](const CEntity* e) { return edited.records.count(e) != 0; });
    return d;
}

// A drawing of every kind on the real frame and view, and the user's steps
// on it.
class EveryKindDrawing {
public:
    EveryKindDrawing()
    {
        EXPECT_TRUE(dir.isValid());
        BuildDrawing();
    }

    CEntity* Add(int16_t type, std::initializer_list<double> values, std::initializer_list<int16_t> codes,
                 int16_t layer = 0, const char* text = "", int16_t subtype = 0)
    {
        return h.AddValues(type, values, codes, layer, nullptr, text, subtype);
    }
    CEntity* AddLine(double x1, double y1, double x2, double y2, int16_t layer = 0)
    {
        return Add(EntityType::Line, {x1, y1, x2, y2}, {10, 20, 11, 22}, layer);
    }

    // Lines, a circle, an arc, an ellipse, a text, a small picture, a box
    // hatched and a box filled by their tools, a dimension with its
    // members; on layer 1, which the edits leave alone, a line and a circle.
    void BuildDrawing()
    {
        MagnetEnabled = 0;
        h.Select(5, 0);
        h.Click(20, 20);
        h.Click(80, 60);
        h.Click(120, 20);
        h.Click(180, 60);
        MagnetEnabled = 1;
        // Each region by its sides in turn, closed on the first again.
        for (const auto& [mode, x] : {std::pair{0, 0.0}, std::pair{1, 100.0}}) {
            h.Select(13, mode);
            for (const auto& [px, py] : {std::pair{50.0, 20.0}, {80.0, 40.0}, {50.0, 60.0}, {20.0, 40.0}, {50.0, 20.0}})
                h.Click(px + x, py);
        }
        ASSERT_EQ(h.Entities(EntityType::Hatch).size(), 1u);
        ASSERT_EQ(h.Entities(EntityType::Fill).size(), 1u);

        AddLine(20, 100, 80, 140);
        AddLine(100, 100, 160, 100);
        Add(EntityType::Circle, {220, 50, 20}, {10, 20, 40});
        Add(EntityType::Arc, {280, 50, 20, 30, 200}, {10, 20, 40, 50, 51}, 0, "", 1);
        Add(EntityType::Ellipse, {340, 50, 25, 12, 30}, {10, 20, 60, 61, 62});
        Add(EntityType::Text, {200, 120, 5, 4, 0}, {10, 20, 30, 40, 50}, 0, "ABC");
        const QString picture = dir.filePath(QStringLiteral("small.png"));
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(picture));
        const std::string path = platform::ToCp932(picture);
        Add(EntityType::Image, {250, 100, 290, 130}, {10, 20, 11, 22}, 0, path.c_str());
        const int16_t codes[] = {30, 31, 32, 10, 11, 12, 13, 14, 15, 16, 18, 19, 21, 22, 40, 41, 50, 51};
        const double values[18] = {0, 0, 0, 10, 2.5, 0, 1100, 11103, 5, 5, 1, 1, 0, 0, 0, 5, 10, 5};
        ASSERT_EQ(h.Doc().list.AddEntity({EntityType::Dimension, 0, 1, 0, 18}, codes, 0, values), 0);
        for (CEntity* e = h.Doc().list.last; e && e->type != EntityType::Dimension; e = e->previous)
            h.Doc().snaps.AddEntityPoints(e);
        ASSERT_EQ(h.Entities(EntityType::Dimension).size(), 1u);
        AddLine(20, 200, 200, 220, 1);
        Add(EntityType::Circle, {300, 200, 15}, {10, 20, 40}, 1);
        h.Select(0, 0);
        h.View().RedrawNow();
    }

    // Ctrl+A on the selection tool, then an operation of the edit bar.
    void EditBar(int operation)
    {
        h.Select(0, 0);
        h.Key(ID_SELECT_ALL_KEY);
        CommandArgument = static_cast<int16_t>(operation);
        h.Key(ID_SELECTION_OPERATION);
    }
    // The move tool's sub-mode on everything of the current layer, from a
    // base point to a destination.
    void MoveAll(int subMode)
    {
        h.Select(12, subMode);
        h.Key(ID_SELECT_ALL);
        h.Click(300, 250);
        h.Click(310, 255);
    }
    void DrawLine()
    {
        h.Select(2, 0);
        h.Click(350, 150);
        h.Click(390, 180);
    }

    ToolHarness h;
    QTemporaryDir dir;
};

struct Step {
    const char* name;
    std::function<void(EveryKindDrawing&)> run;
    bool recorded = false;  // an edit that leaves an undo step (else it drops it)
};

const std::vector<Step>& Befores()
{
    static const std::vector<Step> steps = {
        {"nothing", [](EveryKindDrawing&) {}},
        {"a line drawn and undone",
         [](EveryKindDrawing& t) {
             t.DrawLine();
             t.h.Key(ID_EDIT_UNDO);
         }},
        {"a line drawn, undone and redone",
         [](EveryKindDrawing& t) {
             t.DrawLine();
             t.h.Key(ID_EDIT_UNDO);
             t.h.Key(ID_EDIT_UNDO);
         }},
        {"a move undone",
         [](EveryKindDrawing& t) {
             t.MoveAll(0);
             t.h.Key(ID_EDIT_UNDO);
         }},
        {"前面移動", [](EveryKindDrawing& t) { t.EditBar(1); }},
        {"背面移動", [](EveryKindDrawing& t) { t.EditBar(2); }},
    };
    return steps;
}

const std::vector<Step>& Edits()
{
    static const std::vector<Step> steps = {
        {"前面移動", [](EveryKindDrawing& t) { t.EditBar(1); }, false},
        {"背面移動", [](EveryKindDrawing& t) { t.EditBar(2); }, false},
        {"左右反転", [](EveryKindDrawing& t) { t.EditBar(3); }, true},
        {"上下反転", [](EveryKindDrawing& t) { t.EditBar(4); }, true},
        {"右へ90°", [](EveryKindDrawing& t) { t.EditBar(5); }, true},
        {"左へ90°", [](EveryKindDrawing& t) { t.EditBar(6); }, true},
        {"move", [](EveryKindDrawing& t) { t.MoveAll(0); }, true},
        {"copy", [](EveryKindDrawing& t) { t.MoveAll(1); }, true},
        {"mirror move",
         [](EveryKindDrawing& t) {
             t.h.Select(12, 2);
             t.h.Key(ID_SELECT_ALL);
             t.h.Move(390, 270);
             t.h.Click(390, 270);
         },
         true},
        {"move given up at its destination",
         [](EveryKindDrawing& t) {
             t.h.Select(12, 0);
             t.h.Key(ID_SELECT_ALL);
             t.h.Click(300, 250);
             t.h.Key(ID_ESCAPE_KEY);
         },
         false},
        {"delete of a line",
         [](EveryKindDrawing& t) {
             t.h.Select(8, 0);
             t.h.Click(130, 100);
         },
         true},
        {"crossing delete through nothing",
         [](EveryKindDrawing& t) {
             t.h.Select(8, 1);
             t.h.Click(300, 275);
             t.h.Move(390, 275);
             t.h.Click(390, 275);
         },
         false},
        {"line", [](EveryKindDrawing& t) { t.DrawLine(); }, true},
    };
    return steps;
}

} // namespace

TEST(UndoAfterEdit, TheDrawingIsOfEveryKind)
{
    EveryKindDrawing t;
    for (int type : {EntityType::Line, EntityType::Circle, EntityType::Arc, EntityType::Ellipse, EntityType::Text,
                     EntityType::Image, EntityType::Hatch, EntityType::Fill, EntityType::Dimension,
                     EntityType::GroupHeader})
        EXPECT_FALSE(t.h.Entities(type).empty()) << type;
}

// The reported case among them: after Ctrl+A and 前面移動, Ctrl+Z, and Ctrl+A
// and 背面移動 (the fill now last), Ctrl+Z, the drawing is whole.
TEST(UndoAfterEdit, OneUndoRestoresWhatTheEditFoundAndTheNextWhatItLeft)
{
    for (const Step& before : Befores()) {
        for (const Step& edit : Edits()) {
            SCOPED_TRACE(std::string(before.name) + ", then " + edit.name);
            EveryKindDrawing t;
            before.run(t);
            if (::testing::Test::HasFatalFailure())
                return;
            const Drawing found = Take(t.h.Doc().list);
            edit.run(t);
            const Drawing left = Take(t.h.Doc().list);
            if (edit.recorded) {
                ASSERT_NE(Lines(left), Lines(found)) << "the edit changed nothing";
            }

            t.h.Key(ID_EDIT_UNDO);
            EXPECT_EQ(Lines(Take(t.h.Doc().list)), Lines(edit.recorded ? Restored(found, left) : left));
            t.h.Key(ID_EDIT_UNDO);
            EXPECT_EQ(Lines(Take(t.h.Doc().list)), Lines(left));
        }
    }
}
