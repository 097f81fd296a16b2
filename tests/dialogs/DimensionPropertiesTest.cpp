/*
 * Tests the dimension properties dialog through the EntityPropertiesTest fixture. AddDistance adds
 * one distance dimension record and registers snap points for it and for every entity after it.
 * Edit opens the dialog on a dimension. Confirming puts a new dimension in the list in place of
 * the old one, so the tests find the result with CurrentDimension rather than through the old
 * pointer. Members collects the entities owned by a dimension, in list order. The tests also check
 * undo, refusals and group membership.
 */
#include "EntityPropertiesFixture.h"

#include "dialogs/ChangeDimDLg.h"
#include "model/DimensionRecord.h"
#include "model/DimensionText.h"
#include "model/Settings.h"
#include "platform/Encoding.h"

#include <QLabel>

namespace {

class DimensionPropertiesTest : public EntityPropertiesTest {
protected:
    // A distance dimension of 100 from (0, 0) to (100, 0): tolerance type 7,
    // prefix "R", decimals 0, arrows of size 2 (dots of size 1), pen 2.
    CEntity* AddDistance()
    {
        DimensionStyle style;
        style.toleranceType = 7;
        // Tolerance slot 6 holds the values used with tolerance type 7 here. After an edit they
        // come back as values[1] and values[2], that is 0.2 and 0.1.
        style.tolerance1[6] = 0.2;
        style.tolerance2[6] = 0.1;
        // The prefix length, 1, matches the one byte of "R".
        style.prefixes[0] = "R";
        style.prefixLengths[0] = 1;
        style.arrowheadKind = 3;
        style.dotSize = 1;
        style.arrowSize = 2;
        style.textSize = 5;
        DimensionRecord r(DimensionKind::Distance);
        r.SetCommon(FillDimensionCommonValues(0, style));
        r.Set(10, 100);
        r.Set(12, 0);
        // The dialog shows codes 15 and 16 (30) as the upper leader length and code 18 (10) as the
        // lower one.
        r.Set(15, 30);
        r.Set(16, 30);
        r.Set(18, 10);
        r.Set(19, 10);
        r.SetPoint(21, 0, -30);
        r.SetPoint(40, 0, 0);
        r.SetPoint(50, 100, 0);
        CEntityList& list = h.Doc().list;
        CEntity* before = list.last;
        // The third value, 2, comes back as the new dimension's style. The colour 0x00102030 is
        // also checked after an edit.
        const EntityHeader header{EntityType::Dimension, DimensionKind::Distance, 2, 0,
                                  static_cast<int16_t>(r.values.size())};
        EXPECT_EQ(list.AddEntity(header, r.codes.data(), 0x00102030, r.values.data()), 0);
        // The record and its members are added after the previous last entity, so the next entity
        // after it is the dimension. This relies on the list not being empty before the add,
        // because before is dereferenced. The loop registers snap points for the dimension and for
        // every entity that follows it.
        CEntity* dim = before->next;
        for (CEntity* e = dim; e; e = e->next)
            h.Doc().snaps.AddEntityPoints(e);
        return dim;
    }
    // Returns the members in list order, so comparing with an earlier result also checks their
    // order.
    std::vector<CEntity*> Members(const CEntity* dim)
    {
        std::vector<CEntity*> out;
        for (CEntity* e = h.Doc().list.first; e; e = e->next)
            if (e->owner == dim)
                out.push_back(e);
        return out;
    }
    // The value text among the members.
    std::vector<std::string> MemberTexts(const CEntity* dim)
    {
        std::vector<std::string> out;
        for (const CEntity* e : Members(dim))
            if (e->type == EntityType::Text)
                out.push_back(e->text);
        return out;
    }
    double Code(const CEntity* e, int code)
    {
        const int i = FindValueIndex(*e, static_cast<int16_t>(code));
        // Returns -1 when the code is missing. No expected value in these tests is -1, so a
        // missing code shows up as a mismatch.
        return i >= 0 ? e->values[i] : -1.0;
    }
    // The dimension the list holds now (its members follow it).
    CEntity* CurrentDimension()
    {
        // Each test holds a single dimension, so the first one in the list is the replacement
        // after an edit.
        for (CEntity* e = h.Doc().list.first; e; e = e->next)
            if (e->type == EntityType::Dimension)
                return e;
        return nullptr;
    }
};

TEST_F(DimensionPropertiesTest, DecimalsChangeKeepsTheOtherStyleDigitsAndRebuildsTheText)
{
    CEntity* dim = AddDistance();
    const std::vector<CEntity*> oldMembers = Members(dim);
    ASSERT_FALSE(oldMembers.empty());
    // The tens digit of code 13 follows the decimals: 1100 at 0 decimals becomes 1120 at 2
    // decimals.
    EXPECT_EQ(Code(dim, 13), 1100);
    Edit(dim, [](QDialog& d) {
        EXPECT_EQ(Field(d, CChangeDimDLg::IDC_DECIMALS)->text(), "0");
        SetField(d, CChangeDimDLg::IDC_DECIMALS, QStringLiteral("2"));
        Press(d, IDOK);
    });
    CEntity* now = CurrentDimension();
    ASSERT_NE(now, dim);
    EXPECT_EQ(Code(now, 13), 1120);
    EXPECT_EQ(now->codes, dim->codes);
    EXPECT_EQ(now->style, 2);
    EXPECT_EQ(now->colour, 0x00102030u);
    const std::vector<std::string> texts = MemberTexts(now);
    // The prefix followed by 100 with two decimals gives "R100.00".
    EXPECT_NE(std::find(texts.begin(), texts.end(), "R100.00"), texts.end());
    // One undo brings the old dimension and its members back.
    h.Doc().list.UndoRedo();
    EXPECT_EQ(CurrentDimension(), dim);
    EXPECT_EQ(Members(dim), oldMembers);
    EXPECT_FALSE(h.Doc().list.Holds(now));
}

TEST_F(DimensionPropertiesTest, DialogShowsTheRecordAndGivesItBack)
{
    CEntity* dim = AddDistance();
    int tolerancePosition = -1;
    int shownSize = -1;
    int dotSizeAfterSwitch = -1;
    QString prefix;
    Edit(dim, [&](QDialog& d) {
        tolerancePosition = Ctrl<QComboBox>(&d, CChangeDimDLg::IDC_TOLERANCE_TYPE)->currentIndex();
        shownSize = Ctrl<QComboBox>(&d, CChangeDimDLg::IDC_ARROW_SIZE)->currentIndex();
        prefix = Field(d, CChangeDimDLg::IDC_PREFIX)->text();
        EXPECT_EQ(Field(d, CChangeDimDLg::IDC_TEXT_SIZE)->text(), "5");
        EXPECT_EQ(Field(d, CChangeDimDLg::IDC_UPPER)->text(), "30");
        EXPECT_EQ(Field(d, CChangeDimDLg::IDC_LOWER)->text(), "10");
        EXPECT_EQ(Field(d, CChangeDimDLg::IDC_TOLERANCE1)->text(), "0.2");
        // Dots keep their own size: switching shows it, choosing changes it alone.
        Pick(d, CChangeDimDLg::IDC_ARROWHEAD, 1);
        dotSizeAfterSwitch = Ctrl<QComboBox>(&d, CChangeDimDLg::IDC_ARROW_SIZE)->currentIndex();
        Pick(d, CChangeDimDLg::IDC_ARROW_SIZE, 3);
        SetField(d, CChangeDimDLg::IDC_UPPER, QStringLiteral("40"));
        Press(d, IDOK);
    });
    EXPECT_EQ(tolerancePosition, 3) << "record type 7 is list position 3";
    EXPECT_EQ(shownSize, 2);
    EXPECT_EQ(dotSizeAfterSwitch, 1);
    EXPECT_EQ(prefix, "R");
    CEntity* now = CurrentDimension();
    ASSERT_NE(now, dim);
    // Arrowhead 1 counts as 11100 and the dot size now 3 as 30, while the arrow size stays 2:
    // 11100 + 30 + 2.
    EXPECT_EQ(Code(now, 14), 1 * 11100 + 3 * 10 + 2);
    EXPECT_EQ(Code(now, 15), 40);
    EXPECT_EQ(Code(now, 16), 40);
    EXPECT_EQ(Code(now, 18), 10);
    const DimensionLabelHead head = UnpackDimensionLabelHead(now->values[0]);
    EXPECT_EQ(head.toleranceType, 7);
    EXPECT_EQ(head.Prefix(), "R");
    EXPECT_EQ(now->values[1], 0.2);
    EXPECT_EQ(now->values[2], 0.1);
}

TEST_F(DimensionPropertiesTest, ToleranceTypeNoneClearsTheValuesAndAPrefixIsReplaced)
{
    CEntity* dim = AddDistance();
    Edit(dim, [&](QDialog& d) {
        // Position 0 sets tolerance type 0 and zeroes both tolerance values. The φ prefix is
        // stored in CP932, so it is read back through FromCp932.
        Pick(d, CChangeDimDLg::IDC_TOLERANCE_TYPE, 0);
        SetField(d, CChangeDimDLg::IDC_PREFIX, QStringLiteral("φ"));
        Press(d, IDOK);
    });
    CEntity* now = CurrentDimension();
    const DimensionLabelHead head = UnpackDimensionLabelHead(now->values[0]);
    EXPECT_EQ(head.toleranceType, 0);
    EXPECT_EQ(FromCp932(head.Prefix()), QStringLiteral("φ"));
    EXPECT_EQ(now->values[1], 0.0);
    EXPECT_EQ(now->values[2], 0.0);
}

TEST_F(DimensionPropertiesTest, FontGoesToTheMembersAndTheSettingStays)
{
    DimFontName = DefaultTextFont;
    CEntity* dim = AddDistance();
    QString chosen;
    Edit(dim, [&](QDialog& d) {
        auto* fonts = Ctrl<QComboBox>(&d, CChangeDimDLg::IDC_FONT);
        // A member text keeps at most 15 bytes of the face name: choose
        // another face that fits, whatever fonts this machine has.
        int other = -1;
        for (int i = 0; i < fonts->count() && other < 0; ++i)
            if (i != fonts->currentIndex() && ToCp932(fonts->itemText(i)).size() <= 15)
                other = i;
        // An ASSERT inside the lambda only returns from the lambda, so chosen stays empty and the
        // checks on the members fail.
        ASSERT_GE(other, 0);
        fonts->setCurrentIndex(other);
        chosen = fonts->currentText();
        Press(d, IDOK);
    });
    // The global dimension font setting keeps its value; only the Text members take the chosen
    // face.
    EXPECT_EQ(DimFontName, std::string(DefaultTextFont));
    CEntity* now = CurrentDimension();
    bool anyText = false;
    for (const CEntity* e : Members(now))
        if (e->type == EntityType::Text) {
            anyText = true;
            EXPECT_EQ(FromCp932(e->font), chosen);
        }
    EXPECT_TRUE(anyText);
}

TEST_F(DimensionPropertiesTest, RefusedRebuildLeavesTheDimensionAndTheUndoStep)
{
    CEntity* line = AddLine(EntityType::Line, 0, 0, 10, 10);
    // Editing the line first leaves an undo step, which the refused rebuild must leave in place.
    Edit(line, [](QDialog& d) { Press(d, IDOK); });
    CEntity* lineNow = h.Doc().list.last;
    CEntity* dim = AddDistance();
    const std::vector<CEntity*> members = Members(dim);
    const std::vector<CEntity*> before = ListEntities();
    Edit(dim, [](QDialog& d) {
        // Beyond what the list accepts as the upper tolerance.
        SetField(d, CChangeDimDLg::IDC_TOLERANCE1, QStringLiteral("999999999999999"));
        Press(d, IDOK);
    });
    EXPECT_EQ(ListEntities(), before);
    EXPECT_EQ(dim->state, EntityState::Normal);
    for (const CEntity* m : members)
        EXPECT_EQ(m->state, EntityState::Normal);
    // The undo state still belongs to the line's replacement: the chain is the old line and the
    // mark is its replacement.
    EXPECT_EQ(h.Doc().list.undoState, UndoState::Replaced);
    EXPECT_EQ(h.Doc().list.undoChain, line);
    EXPECT_EQ(h.Doc().list.mark, lineNow);
}

TEST_F(DimensionPropertiesTest, SizesAreTestedAfterTheOtherFields)
{
    const struct {
        int id;
        const char* typed;
        const char* message;
    } cases[] = {
        {CChangeDimDLg::IDC_TEXT_SIZE, "", "文字サイズ値が入力されていません！"},
        {CChangeDimDLg::IDC_UPPER, "", "上部引出し線長さが入力されていません！"},
        {CChangeDimDLg::IDC_LOWER, "", "下部引出し線長さが入力されていません！"},
        {CChangeDimDLg::IDC_TEXT_SIZE, "1e3", "文字サイズの入力に誤りがあります！"},
        {CChangeDimDLg::IDC_UPPER, "x", "上部引出し線長さの入力に誤りがあります！"},
        {CChangeDimDLg::IDC_LOWER, "12a", "下部引出し線長さの入力に誤りがあります！"},
        {CChangeDimDLg::IDC_DECIMALS, "5", "0 から 4 までの整数を入力してください。"},
    };
    // Each case uses a new dimension. A refusal returns result 1 with a single message, puts the
    // focus on the field, and leaves the dimension in the list in the Normal state. Decimals of 5
    // fall outside the allowed 0 to 4.
    for (const auto& c : cases) {
        CEntity* dim = AddDistance();
        const Refusal r = TypeAndConfirm(dim, {{c.id, c.typed}});
        EXPECT_EQ(r.result, 1);
        EXPECT_EQ(r.messages, QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(r.focus, c.id);
        EXPECT_TRUE(h.Doc().list.Holds(dim));
        EXPECT_EQ(dim->state, EntityState::Normal);
    }
}

TEST_F(DimensionPropertiesTest, GroupedDimensionStaysInItsGroup)
{
    CEntity* header = Add(EntityType::GroupHeader, 0, 0, {0, 0, 1, 0}, {10, 20, 10, 20});
    CEntity* dim = AddDistance();
    // Joining the group is done by hand here. After the edit, the replacement must keep both the
    // owner and group 9, and still have members.
    dim->owner = header;
    dim->group = header->group = 9;
    Edit(dim, [](QDialog& d) { Press(d, IDOK); });
    CEntity* now = CurrentDimension();
    ASSERT_NE(now, dim);
    EXPECT_EQ(now->owner, header);
    EXPECT_EQ(now->group, 9);
    EXPECT_FALSE(Members(now).empty());
}

} // namespace
