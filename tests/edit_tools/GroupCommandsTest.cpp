// Registering and releasing groups from the selection tool's context menus,
// and which menu a right click opens.

#include "SelectToolFixture.h"

#include "model/Document.h"
#include "model/EditDoor.h"
#include "resources/Resource.h"
#include "view/ToolState.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The groups (type 60) of the drawing that are not deleted.
std::vector<const CEntity*> LiveGroups(const ToolHarness& h)
{
    std::vector<const CEntity*> out;
    for (const CEntity* e : h.Entities(EntityType::GroupHeader))
        if (e->state != EntityState::Deleted)
            out.push_back(e);
    return out;
}

// Every owner an entity of the drawing names is in the drawing.
bool OwnersInTheDrawing(ToolHarness& h)
{
    const CEntityList& list = h.Doc().list;
    for (const CEntity* e = list.first; e; e = e->next)
        if (e->owner && !list.Holds(e->owner))
            return false;
    return true;
}

// What a drawing saved now holds once read back: its records by type,
// owner type and values, in order.
std::vector<std::string> SavedAndReadBack(ToolHarness& h)
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(h.Doc().StoreDrawing(bytes));
    COrvikCadDoc read;
    EXPECT_EQ(read.LoadDrawing(bytes), 0);
    std::vector<std::string> out;
    for (const CEntity* e = read.list.first; e; e = e->next) {
        std::string s = std::to_string(e->type) + (e->owner ? " of " + std::to_string(e->owner->type) : "") + ":";
        for (double v : e->values)
            s += " " + std::to_string(v);
        out.push_back(s);
    }
    return out;
}

} // namespace

TEST_F(SelectToolTest, RegisterFromTheMenuMakesOneGroupOwningTheMarked)
{
    ToolSubMode = 1;
    h.Click(50, 0);
    h.Click(50, 50);
    h.Ui().menu(ID_GROUP_REGISTER);
    h.RightClick(200, 200);

    const auto menus = h.Ui().calls(platform::UiKind::Menu);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].text, QString::fromUtf8("グループ登録|-|キャンセル"));
    const auto groups = LiveGroups(h);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(b->next, groups[0]);  // after the members
    EXPECT_EQ(groups[0]->values, (std::vector<double>{0, 0, 1, 0}));
    EXPECT_EQ(groups[0]->codes, (std::vector<int16_t>{10, 20, 10, 20}));
    EXPECT_EQ(a->owner, groups[0]);
    EXPECT_EQ(b->owner, groups[0]);
    EXPECT_EQ(a->group, groups[0]->group);
    EXPECT_TRUE(h.Doc().modified);
    EXPECT_EQ(States(), (std::vector<int>{0, 0, 0}));  // the tool's Reset followed

    // In sub-mode 0 a click on one member selects the group.
    ToolSubMode = 0;
    h.Click(50, 0);
    EXPECT_EQ(States(), (std::vector<int>{3, 3, 3}));

    // Registering members of that group again drops the old header and
    // frees whatever it still owned.
    h.Key(ID_ESCAPE_KEY);
    CEntity* old = const_cast<CEntity*>(groups[0]);
    ToolSubMode = 1;
    a->state = EntityState::Marked;
    h.Command(ID_GROUP_REGISTER);
    EXPECT_FALSE(h.Doc().list.Holds(old));  // held by the undo step
    ASSERT_EQ(LiveGroups(h).size(), 1u);
    EXPECT_EQ(a->owner, LiveGroups(h)[0]);
    EXPECT_EQ(b->owner, nullptr);
    EXPECT_EQ(b->group, 0);
    EXPECT_TRUE(OwnersInTheDrawing(h));
}

TEST_F(SelectToolTest, RegistrationUndoneLeavesTheMembersAsTheyWereAndRedoGroupsThemAgain)
{
    CEntity* c = AddLine(0, 100, 100, 100);
    h.View().RedrawNow();
    const std::vector<std::string> plain = SavedAndReadBack(h);
    ToolSubMode = 1;
    h.Click(50, 0);
    h.Click(50, 50);
    h.Command(ID_GROUP_REGISTER);
    ASSERT_EQ(LiveGroups(h).size(), 1u);
    CEntity* header = const_cast<CEntity*>(LiveGroups(h)[0]);
    const int16_t number = header->group;
    ASSERT_NE(number, 0);
    ASSERT_EQ(a->owner, header);

    // One Ctrl+Z: the header goes, and the members are free as before.
    h.Key(ID_EDIT_UNDO);
    EXPECT_TRUE(LiveGroups(h).empty());
    for (const CEntity* e : {a, b, c}) {
        EXPECT_TRUE(h.Doc().list.Holds(e));
        EXPECT_EQ(e->owner, nullptr);
        EXPECT_EQ(e->group, 0);
    }
    EXPECT_TRUE(OwnersInTheDrawing(h));
    // Saved so, the drawing reads back whole, as it was before.
    EXPECT_EQ(SavedAndReadBack(h), plain);

    // The redo groups them again under the same header.
    h.Key(ID_EDIT_UNDO);
    EXPECT_EQ(LiveGroups(h), std::vector<const CEntity*>{header});
    for (const CEntity* e : {a, b}) {
        EXPECT_EQ(e->owner, header);
        EXPECT_EQ(e->group, number);
    }
    EXPECT_EQ(c->owner, nullptr);
    const std::vector<std::string> grouped = SavedAndReadBack(h);
    EXPECT_EQ(std::count_if(grouped.begin(), grouped.end(),
                            [](const std::string& r) { return r.starts_with("20 of 60"); }),
              2);

    // Undone again, the lines are plain lines: a click picks one alone, a
    // drag moves it alone, the delete tool takes one alone.
    h.Key(ID_EDIT_UNDO);
    EXPECT_TRUE(OwnersInTheDrawing(h));
    ToolSubMode = 0;
    h.Click(50, 0);
    EXPECT_EQ(States(), (std::vector<int>{3, 0, 0}));
    Drag(20, 0, 30, 20);
    EXPECT_FALSE(h.Doc().list.Holds(a));  // replaced by its moved copy
    EXPECT_TRUE(h.Doc().list.Holds(b));
    EXPECT_EQ(b->values, (std::vector<double>{0, 50, 100, 50}));
    EXPECT_EQ(h.Entities().size(), 3u);
    CurrentToolId = ToolId::Delete;
    h.Click(50, 50);
    EXPECT_EQ(h.Entities(), (std::vector<const CEntity*>{c, h.Doc().list.last}));
    EXPECT_TRUE(h.Entities(EntityType::GroupHeader).empty());
}

TEST_F(SelectToolTest, RegistrationThatDropsAGroupIsUndoneWhole)
{
    CEntity* c = AddLine(0, 100, 100, 100);
    CEntity* old = AddGroup({a, b});
    h.View().RedrawNow();
    // b and c marked: b's group gives way, and a, which it still owned,
    // goes free.
    b->state = EntityState::Marked;
    c->state = EntityState::Marked;
    h.Command(ID_GROUP_REGISTER);
    ASSERT_EQ(LiveGroups(h).size(), 1u);
    const CEntity* header = LiveGroups(h)[0];
    EXPECT_FALSE(h.Doc().list.Holds(old));
    EXPECT_EQ(a->owner, nullptr);
    EXPECT_EQ(b->owner, header);
    EXPECT_EQ(c->owner, header);
    EXPECT_TRUE(OwnersInTheDrawing(h));

    h.Key(ID_EDIT_UNDO);
    EXPECT_EQ(LiveGroups(h), std::vector<const CEntity*>{old});
    EXPECT_EQ(a->owner, old);
    EXPECT_EQ(b->owner, old);
    EXPECT_EQ(a->group, old->group);
    EXPECT_EQ(b->group, old->group);
    EXPECT_EQ(c->owner, nullptr);
    EXPECT_EQ(c->group, 0);
    EXPECT_TRUE(OwnersInTheDrawing(h));

    h.Key(ID_EDIT_UNDO);
    EXPECT_EQ(LiveGroups(h), std::vector<const CEntity*>{header});
    EXPECT_EQ(a->owner, nullptr);
    EXPECT_EQ(b->owner, header);
    EXPECT_EQ(c->owner, header);
    EXPECT_TRUE(OwnersInTheDrawing(h));

    // The next edit forgets the step: the owners stay as they stand.
    h.Key(ID_EDIT_UNDO);
    { EditDoor next(h.Doc()); }
    EXPECT_FALSE(EditDoor::CanUndo(h.Doc()));
    h.Key(ID_EDIT_UNDO);
    EXPECT_EQ(LiveGroups(h), std::vector<const CEntity*>{old});
    EXPECT_EQ(a->owner, old);
    EXPECT_EQ(b->owner, old);
    EXPECT_TRUE(OwnersInTheDrawing(h));
}

TEST_F(SelectToolTest, ReleaseTakesTheHeaderOutAndFreesEveryMember)
{
    // b lies on another layer and is not marked with its group.
    CEntity* c = AddLine(0, 100, 100, 100);
    b->layer = 1;
    CEntity* group = AddGroup({a, b});
    CEntity* other = AddGroup({c});
    (void)group;
    h.View().RedrawNow();
    a->state = EntityState::Marked;
    h.Command(ID_GROUP_RELEASE);
    // Out of the drawing, not left in it as deleted.
    EXPECT_EQ(h.Entities(EntityType::GroupHeader), std::vector<const CEntity*>{other});
    for (const CEntity* e : {a, b}) {
        EXPECT_EQ(e->owner, nullptr);
        EXPECT_EQ(e->group, 0);
    }
    EXPECT_EQ(c->owner, other);
    EXPECT_TRUE(OwnersInTheDrawing(h));
    EXPECT_TRUE(h.Doc().modified);

    // The release keeps no step: Ctrl+Z changes nothing.
    EXPECT_FALSE(EditDoor::CanUndo(h.Doc()));
    const std::vector<const CEntity*> after = h.Entities();
    h.Key(ID_EDIT_UNDO);
    EXPECT_EQ(h.Entities(), after);

    // Saved and read back: the one group left and three lines.
    const std::vector<std::string> read = SavedAndReadBack(h);
    EXPECT_EQ(std::count_if(read.begin(), read.end(), [](const std::string& r) { return r.starts_with("60"); }), 1);
    EXPECT_EQ(std::count_if(read.begin(), read.end(), [](const std::string& r) { return r.starts_with("20 of 60"); }),
              1);
    EXPECT_EQ(std::count_if(read.begin(), read.end(), [](const std::string& r) { return r.starts_with("20:"); }), 2);
}

TEST_F(SelectToolTest, ReleaseFromTheMenuFreesTheMembers)
{
    CEntity* group = AddGroup({a, b});
    h.View().RedrawNow();
    ToolSubMode = 2;
    h.Click(50, 0);
    h.Ui().menu(ID_GROUP_RELEASE);
    h.RightClick(200, 200);

    (void)group;  // freed: the release keeps no undo step
    EXPECT_TRUE(h.Entities(EntityType::GroupHeader).empty());
    for (const CEntity* e : {a, b}) {
        EXPECT_EQ(e->owner, nullptr);
        EXPECT_EQ(e->group, 0);
        EXPECT_EQ(e->state, 0);
    }
    EXPECT_TRUE(h.Doc().modified);
}

TEST_F(SelectToolTest, ProtectedDrawingRefusesGroupCommandsWithOneMessage)
{
    const QString message = QString::fromUtf8("この図面は、書きこみ禁止状態になっています。");
    CEntity* group = AddGroup({b});
    h.Doc().ProtectionState = 1;
    for (unsigned id : {ID_GROUP_REGISTER, ID_GROUP_RELEASE}) {
        h.Ui().clear();
        h.Ui().button(IDOK);
        a->state = EntityState::Marked;
        b->state = EntityState::Marked;
        h.Command(id);
        EXPECT_EQ(h.Messages(), QStringList{message});
        EXPECT_EQ(LiveGroups(h).size(), 1u);
        EXPECT_EQ(a->owner, nullptr);
        EXPECT_EQ(b->owner, group);
        EXPECT_EQ(States(), (std::vector<int>{0, 0, 0}));
    }
}

TEST_F(SelectToolTest, RightClickOpensTheMenuOfTheSubModeOnlyWhenArmed)
{
    struct Case {
        int subMode;
        const char* first;  // first item; null: no menu
    } cases[] = {{0, nullptr}, {1, "グループ登録"}, {3, "部品データ登録..."}, {4, "リスト編集..."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subMode);
        h.Key(ID_ESCAPE_KEY);
        h.Ui().clear();
        ToolSubMode = static_cast<int16_t>(c.subMode);
        h.RightClick(200, 200);  // nothing marked: no menu
        EXPECT_TRUE(h.Ui().calls(platform::UiKind::Menu).empty());
        h.Click(50, 0);
        h.Ui().menu(0);  // dismissed
        h.RightClick(200, 200);
        const auto menus = h.Ui().calls(platform::UiKind::Menu);
        if (!c.first) {
            EXPECT_TRUE(menus.empty());
            continue;
        }
        ASSERT_EQ(menus.size(), 1u);
        EXPECT_TRUE(menus[0].text.startsWith(QString::fromUtf8(c.first)));
        // Cancelled: the marks stay for another try.
        EXPECT_EQ(a->state, EntityState::Marked);
    }
}

TEST_F(SelectToolTest, SelectAllIsForTheSelectionAndMoveToolsOnly)
{
    CCmdUI ui(ID_SELECT_ALL);
    CurrentToolId = ToolId::Line;
    EXPECT_TRUE(h.View().OnCmdMsg(ID_SELECT_ALL, &ui));
    EXPECT_FALSE(ui.m_bEnabled);
    CurrentToolId = ToolId::Select;
    EXPECT_TRUE(h.View().OnCmdMsg(ID_SELECT_ALL, &ui));
    EXPECT_TRUE(ui.m_bEnabled);
}
