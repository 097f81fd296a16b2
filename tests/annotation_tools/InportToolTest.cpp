// The parts tool through the view: each click places the part held in
// EntityBuffer as one group at the clicked point, scaled and turned about
// the part's reference point, one undo step per placement; what cannot be
// placed adds nothing; a part chosen in the parts palette is placed as the
// palette shows it.

#include "common/ToolHarness.h"

#include "annotation_tools/InportTool.h"
#include "common/ScratchFolder.h"
#include "dialogs/PopInportDlg.h"
#include "exchange/DxfFile.h"
#include "model/EntityKinds.h"
#include "model/EntityTransform.h"
#include "platform/Controls.h"
#include "model/EntityList.h"
#include "model/Settings.h"
#include "resources/Resource.h"
#include "view/ToolList.h"
#include "view/ToolState.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTreeWidget>

#include <cmath>
#include <utility>
#include <vector>

namespace {

class InportToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EntityBuffer.RemoveAll();
        CurrentToolId = ToolId::Inport;
        ToolSubMode = 0;
        PartsBaseX = 10.0;
        PartsBaseY = 10.0;
        PartsScale = 2.0;
        PartsAngle = 90.0;
        // A point under the click, so the magnet gives the insertion point
        // exactly.
        h.AddValues(EntityType::Point, {100, 200}, {10, 20});
        h.View().RedrawNow();
    }
    void TearDown() override { EntityBuffer.RemoveAll(); }

    static CEntity* AddPart(int16_t type, std::vector<int16_t> codes, std::vector<double> values,
                            int16_t subtype = 0, std::string_view text = {}, int16_t style = 0,
                            COLORREF colour = 0)
    {
        const EntityHeader header{type, subtype, style, 5, static_cast<int16_t>(values.size())};
        EXPECT_EQ(EntityBuffer.AddEntity(header, codes.empty() ? nullptr : codes.data(), colour, values.data(), text,
                                         "ＭＳ 明朝"),
                  0);
        return EntityBuffer.last;
    }

    void PlaceAt(double x, double y)
    {
        h.Move(x, y);
        h.Click(x, y);
    }

    std::vector<const CEntity*> Members(const CEntity* group)
    {
        std::vector<const CEntity*> out;
        for (const CEntity* e = h.Doc().list.first; e; e = e->next)
            if (e->owner == group)
                out.push_back(e);
        return out;
    }

    ToolHarness h;
};

TEST_F(InportToolTest, ClickPlacesThePartScaledAndTurnedAboutItsReferencePointAsOneGroup)
{
    h.View().currentLayer = 3;
    AddPart(EntityType::Line, {10, 20, 11, 21}, {20, 10, 10, 10}, 0, {}, 203, 0x112233);
    AddPart(EntityType::Arc, {10, 20, 40, 50, 51}, {10, 10, 5, 30, 120}, -1);
    AddPart(EntityType::Text, {10, 20, 30, 31, 50}, {10, 20, 4, 3, 300}, 0, "ABC");
    AddPart(EntityType::Ellipse, {10, 20, 60, 61, 62}, {10, 10, 8, 4, 0}, 1);
    // A hatch over the box (10, 10)-(30, 20): its box must still hold the
    // turned region.
    AddPart(EntityType::Hatch, {4, 0, 0, 60, 61, 62, 63, 10, 20, 10, 20, 10, 20, 10, 20},
            {4, 5, 45, 10, 10, 30, 20, 10, 10, 30, 10, 30, 20, 10, 20}, 1);
    // A dimension with the lines it is drawn with: none of it is placed.
    AddPart(EntityType::Dimension, {30, 31, 32, 10, 11, 12, 13, 40, 41}, {1, 1, 1, 1, 3, 0, 1, 1, 1}, 8);
    AddPart(EntityType::Image, {10, 20, 11, 21}, {0, 0, 10, 10}, 0, "/x.png");
    const std::size_t before = h.Entities().size();

    PlaceAt(100, 200);

    const auto groups = h.Entities(EntityType::GroupHeader);
    ASSERT_EQ(groups.size(), 1u);
    const CEntity* group = groups.front();
    EXPECT_EQ(group->values.ToVector(), (std::vector<double>{10, 10, 2, 90}));
    EXPECT_EQ(group->layer, 3);
    EXPECT_EQ(group->colour, 0u);
    const auto members = Members(group);
    ASSERT_EQ(members.size(), 5u) << "line, arc, text, ellipse, hatch; no dimension, no image";
    EXPECT_EQ(h.Entities().size(), before + 6);
    for (const CEntity* m : members)
        EXPECT_EQ(m->layer, 3) << m->type;

    const CEntity& line = *members[0];
    ASSERT_EQ(line.type, EntityType::Line);
    EXPECT_NEAR(line.values[0], 100, 1e-6);
    EXPECT_NEAR(line.values[1], 220, 1e-6);
    EXPECT_NEAR(line.values[2], 100, 1e-6);
    EXPECT_NEAR(line.values[3], 200, 1e-6);
    EXPECT_EQ(line.style, 203);
    EXPECT_EQ(line.colour, 0x112233u);

    const CEntity& arc = *members[1];
    ASSERT_EQ(arc.type, EntityType::Arc);
    EXPECT_EQ(arc.subtype, -1);
    EXPECT_NEAR(arc.values[2], 10, 1e-6);
    EXPECT_NEAR(arc.values[3], 120, 1e-6);
    EXPECT_NEAR(arc.values[4], 210, 1e-6);

    const CEntity& text = *members[2];
    EXPECT_NEAR(text.values[0], 80, 1e-6);
    EXPECT_NEAR(text.values[1], 200, 1e-6);
    EXPECT_NEAR(text.values[2], 8, 1e-6);
    EXPECT_NEAR(text.values[3], 6, 1e-6);
    EXPECT_NEAR(text.values[4], 30, 1e-6) << "300 + 90 comes back into the turn";
    EXPECT_EQ(text.text, "ABC");
    EXPECT_EQ(text.font, "ＭＳ 明朝");

    const CEntity& ellipse = *members[3];
    EXPECT_NEAR(ellipse.values[2], 16, 1e-6);
    EXPECT_NEAR(std::fmod(ellipse.values[4], 180.0), 90, 1e-4) << "the major axis stands upright";
    EXPECT_EQ(ellipse.layer, 3);

    // The turned hatch region runs from (80, 200) to (100, 240); the box
    // holds it, smaller values first, and the pattern keeps its spacings
    // and angle.
    const CEntity& hatch = *members[4];
    ASSERT_EQ(hatch.type, EntityType::Hatch);
    EXPECT_NEAR(hatch.values[3], 80, 1e-6);
    EXPECT_NEAR(hatch.values[4], 200, 1e-6);
    EXPECT_NEAR(hatch.values[5], 100, 1e-6);
    EXPECT_NEAR(hatch.values[6], 240, 1e-6);
    EXPECT_EQ(hatch.values[0], 4);
    EXPECT_EQ(hatch.values[1], 5);
    EXPECT_EQ(hatch.values[2], 45);
    // The boundary's corners are carried: (30, 10) lands on (100, 240).
    EXPECT_NEAR(hatch.values[9], 100, 1e-6);
    EXPECT_NEAR(hatch.values[10], 240, 1e-6);
    EXPECT_EQ(h.Prompt(), QStringLiteral("部品データの配置位置をクリックしてください。"));
    EXPECT_TRUE(h.Doc().modified);
}

TEST_F(InportToolTest, EachPlacementIsOneUndoStepAndThePartStaysForTheNext)
{
    AddPart(EntityType::Line, {10, 20, 11, 21}, {20, 10, 10, 10});
    AddPart(EntityType::Circle, {10, 20, 40}, {10, 10, 5});
    const std::size_t before = h.Entities().size();

    PlaceAt(100, 200);
    h.RightClick(100, 200);  // no step to step back from
    PlaceAt(100, 200);
    EXPECT_EQ(h.Entities(EntityType::GroupHeader).size(), 2u);
    EXPECT_EQ(h.Entities().size(), before + 6);

    h.Key(ID_EDIT_UNDO);
    EXPECT_EQ(h.Entities(EntityType::GroupHeader).size(), 1u);
    EXPECT_EQ(h.Entities().size(), before + 3) << "the last placement went whole, the first stayed";
    EXPECT_EQ(h.Beeps(), 0);
}

TEST_F(InportToolTest, APartWithNothingToPlaceBeepsAndAddsNothing)
{
    struct Case {
        const char* name;
        bool dimensionOnly;
    };
    for (const Case c : {Case{"empty buffer", false}, Case{"a dimension only", true}}) {
        SCOPED_TRACE(c.name);
        EntityBuffer.RemoveAll();
        if (c.dimensionOnly)
            AddPart(EntityType::Dimension, {30, 31, 32, 10, 11, 12, 13, 40, 41}, {1, 1, 1, 1, 3, 0, 1, 1, 1}, 8);
        const std::size_t before = h.Entities().size();
        const int beeps = h.Beeps();
        h.Doc().modified = false;
        PlaceAt(100, 200);
        EXPECT_EQ(h.Entities().size(), before);
        EXPECT_EQ(h.Beeps(), beeps + 1);
        EXPECT_FALSE(h.Doc().modified);
    }
}

// What the parts palette shows is what is placed: a part chosen after
// another shows scale 1 and angle 0 and is placed so, and a number typed in
// a field is placed as typed, before the field is left.
TEST_F(InportToolTest, APartIsPlacedAtTheScaleAndAngleItsPaletteShows)
{
    ScratchFolder parts;
    for (const char* name : {"a.dxf", "b.dxf"}) {
        CEntityList part;
        AddEntityCopy(part, *MakeRecord(EntityType::Line, {0, 0, 100, 50}));
        CDxfFile dxf;
        ASSERT_TRUE(dxf.Write(ChosenFileAtUsersWord(parts / name), part.first));
    }
    PartsFolder = parts.path().string();
    PartsBase = 0;
    CPopInportDlg palette;
    palette.show();
    auto choose = [&palette](const char* name) {
        QTreeWidgetItem* top = palette.Tree()->topLevelItem(0);
        for (int i = 0; i < top->childCount(); ++i)
            if (top->child(i)->text(0) == QString::fromUtf8(name))
                palette.Tree()->setCurrentItem(top->child(i));
    };
    auto field = [&palette](int id) { return platform::control<QLineEdit>(&palette, id); };
    auto placedAs = [this] {
        PlaceAt(100, 200);
        const auto groups = h.Entities(EntityType::GroupHeader);
        return groups.empty() ? std::vector<double>{} : groups.back()->values.ToVector();
    };

    choose("a.dxf");
    for (auto [id, text] : {std::pair{CPopInportDlg::IDC_SCALE, "2"}, std::pair{CPopInportDlg::IDC_ANGLE, "90"}}) {
        field(id)->setText(QString::fromUtf8(text));
        emit field(id)->editingFinished();
    }
    EXPECT_EQ(placedAs(), (std::vector<double>{50, 25, 2, 90}));

    choose("b.dxf");
    ASSERT_EQ(field(CPopInportDlg::IDC_SCALE)->text(), QStringLiteral("1"));
    ASSERT_EQ(field(CPopInportDlg::IDC_ANGLE)->text(), QStringLiteral("0"));
    EXPECT_EQ(placedAs(), (std::vector<double>{50, 25, 1, 0}));

    // Typed and not yet left.
    for (auto [id, text] : {std::pair{CPopInportDlg::IDC_SCALE, "3"}, std::pair{CPopInportDlg::IDC_ANGLE, "45"}}) {
        field(id)->setText(QString::fromUtf8(text));
        emit field(id)->textEdited(field(id)->text());
    }
    EXPECT_EQ(placedAs(), (std::vector<double>{50, 25, 3, 45}));
    EXPECT_EQ(palette.SizeLine(), QStringLiteral("作図サイズ： 横幅 300 　縦幅 150"));
}

// The value in force is the one the last placement used: typed in range and
// placed before the fields were left, 2 and 90 are what a number out of range
// typed afterwards gives back, in the fields when they are left and in the
// next placement.
TEST_F(InportToolTest, AnOutOfRangeNumberGivesBackTheValueTheLastPlacementUsed)
{
    ScratchFolder parts;
    {
        CEntityList part;
        AddEntityCopy(part, *MakeRecord(EntityType::Line, {0, 0, 100, 50}));
        CDxfFile dxf;
        ASSERT_TRUE(dxf.Write(ChosenFileAtUsersWord(parts / "a.dxf"), part.first));
    }
    PartsFolder = parts.path().string();
    PartsBase = 0;
    CPopInportDlg palette;
    palette.show();
    QTreeWidgetItem* top = palette.Tree()->topLevelItem(0);
    ASSERT_EQ(top->childCount(), 1);
    palette.Tree()->setCurrentItem(top->child(0));
    auto field = [&palette](int id) { return platform::control<QLineEdit>(&palette, id); };
    auto type = [&](const char* scale, const char* angle) {
        for (auto [id, text] : {std::pair{CPopInportDlg::IDC_SCALE, scale}, std::pair{CPopInportDlg::IDC_ANGLE, angle}}) {
            field(id)->setText(QString::fromUtf8(text));
            emit field(id)->textEdited(field(id)->text());
        }
    };
    auto placedAs = [this] {
        PlaceAt(100, 200);
        const auto groups = h.Entities(EntityType::GroupHeader);
        return groups.empty() ? std::vector<double>{} : groups.back()->values.ToVector();
    };

    type("2", "90");
    EXPECT_EQ(placedAs(), (std::vector<double>{50, 25, 2, 90}));
    type("5000", "-400");
    EXPECT_EQ(placedAs(), (std::vector<double>{50, 25, 2, 90}));
    for (int id : {CPopInportDlg::IDC_SCALE, CPopInportDlg::IDC_ANGLE})
        emit field(id)->editingFinished();
    EXPECT_EQ(field(CPopInportDlg::IDC_SCALE)->text(), QStringLiteral("2"));
    EXPECT_EQ(field(CPopInportDlg::IDC_ANGLE)->text(), QStringLiteral("90"));
    EXPECT_EQ(placedAs(), (std::vector<double>{50, 25, 2, 90}));
    EXPECT_TRUE(h.Ui().messages().isEmpty());
}

TEST_F(InportToolTest, AProtectedDrawingShowsItsMessageAndTakesNothing)
{
    AddPart(EntityType::Line, {10, 20, 11, 21}, {20, 10, 10, 10});
    const std::size_t before = h.Entities().size();
    h.Doc().ProtectionState = 1;
    PlaceAt(100, 200);
    EXPECT_EQ(h.Entities().size(), before);
    ASSERT_EQ(h.Messages().size(), 1);
    EXPECT_EQ(h.Messages().front(), QStringLiteral("この図面は、書きこみ禁止状態になっています。"));
    h.Doc().ProtectionState = 0;
}

} // namespace
