/*
 * Tests the property dialogs of text and leader text entities. Each test adds an entity straight
 * to the document's list, opens its dialog with Edit and a script that types into fields and
 * presses buttons, then checks the entity OK puts at the end of the list in place of the old one,
 * the messages shown and where focus was left. Covered are seeded fields, redraw after undo and
 * redo, cutting of too-long strings, untouched strings, the order fields are checked in, fonts,
 * leader placement by shape and side, and leader messages.
 */
#include "EntityPropertiesFixture.h"

#include "dialogs/ChangeTextDlg.h"
#include "model/SaveMessages.h"
#include "model/Settings.h"
#include "platform/Encoding.h"
#include "platform/UiScript.h"

#include <QRadioButton>

namespace {

class TextPropertiesTest : public EntityPropertiesTest {
protected:
    // Five values in codes 10 to 50: x 110, y 60, height 5, width 4, angle 30, in colour 0x00FF00;
    // the new entity is last in the list.
    CEntity* AddText(const std::string& text, int16_t style = 0, const std::string& font = DefaultTextFont)
    {
        const EntityHeader header{EntityType::Text, 0, style, 0, 5};
        const int16_t codes[] = {10, 20, 30, 40, 50};
        const double values[] = {110, 60, 5, 4, 30};
        EXPECT_EQ(h.Doc().list.AddEntity(header, codes, 0x00FF00, values, text, font), 0);
        return h.Doc().list.last;
    }
    // A text with a leader from start to the knee, of the shape; a shape
    // other than 0 keeps a shoulder end.
    CEntity* AddLeader(const std::string& text, int shape, double startX, int16_t style = 0)
    {
        // Subtype is shape × 10 + 3, the units digit being the arrowhead; shape 0 takes 9 values,
        // any other shape 11, the last two the shoulder's end.
        const EntityHeader header{EntityType::LeaderText, static_cast<int16_t>(shape * 10 + 3), style, 0,
                                  static_cast<int16_t>(shape == 0 ? 9 : 11)};
        const int16_t codes[] = {10, 20, 30, 40, 50, 60, 61, 70, 71, 80, 81};
        // Text at (999, 999), height 10, x scale 1, angle 0, start (startX, 0), knee (50, 50),
        // shoulder end (77, 50).
        const double values[] = {999, 999, 10, 1, 0, startX, 0, 50, 50, 77, 50};
        EXPECT_EQ(h.Doc().list.AddEntity(header, codes, 0, values, text, DefaultTextFont), 0);
        return h.Doc().list.last;
    }
};

TEST_F(TextPropertiesTest, TextFieldsAreSeededAndTheTextIsRebuiltFromThem)
{
    // With the origin at (100, 50) the fields show x 110 − 100 = 10 and y 60 − 50 = 10.
    h.Doc().DrawingOrigin[0] = 100;
    h.Doc().DrawingOrigin[1] = 50;
    CEntity* text = AddText(platform::ToCp932(QStringLiteral("図面")), 203);
    QStringList shown;
    Edit(text, [&](QDialog& d) {
        for (int id : {CChangeTextDlg::IDC_STRING, CChangeTextDlg::IDC_HEIGHT, CChangeTextDlg::IDC_WIDTH,
                       CChangeTextDlg::IDC_ANGLE, CChangeTextDlg::IDC_X, CChangeTextDlg::IDC_Y})
            shown << Field(d, id)->text();
        // Typed y −2.5 is stored as 50 − 2.5 = 47.5; the height 12.5 is stored as typed.
        SetField(d, CChangeTextDlg::IDC_Y, QStringLiteral("-2.5"));
        SetField(d, CChangeTextDlg::IDC_HEIGHT, QStringLiteral("12.5"));
        Pick(d, CChangeTextDlg::IDC_PEN, 4);
        Press(d, IDOK);
    });
    EXPECT_EQ(shown, (QStringList{"図面", "5", "4", "30", "10", "10"}));
    const CEntity* now = h.Doc().list.last;
    // OK replaces the entity: a new one is last, the old one kept for undo.
    ASSERT_NE(now, text);
    EXPECT_EQ(now->type, EntityType::Text);
    EXPECT_EQ(now->codes, (std::vector<int16_t>{10, 20, 30, 40, 50}));
    EXPECT_EQ(now->values, (std::vector<double>{110, 47.5, 12.5, 4, 30}));
    // 203 becomes 204: the last two digits take the pen, the hundreds stay.
    EXPECT_EQ(now->style, 204) << "the line type stays, the pen is chosen";
    EXPECT_EQ(now->colour, PenColors[4]);
    EXPECT_EQ(std::string(now->font), std::string(DefaultTextFont)) << "an untouched font list keeps the font";
    EXPECT_EQ(FromCp932(now->text), QStringLiteral("図面"));
    // One undo puts the old entity back at the end of the list.
    h.Doc().list.UndoRedo();
    EXPECT_EQ(h.Doc().list.last, text);
}

// A change of a text's height, taken back and brought again: each step
// repaints all of the text it takes away (a text is drawn half as wide as
// high, whatever its width value), so the screen is what a fresh redraw
// shows.
TEST_F(TextPropertiesTest, UndoAndRedoOfAHeightChangeLeaveNothingOfTheTextTakenAway)
{
    const EntityHeader header{EntityType::Text, 0, 0, 0, 5};
    const int16_t codes[] = {10, 20, 30, 40, 50};
    const struct {
        double from, to, angle;
    } cases[] = {{20, 40, 0}, {20, 40, 30}, {40, 20, 0}, {40, 20, 30}};
    // Half the cases grow the text and half shrink it, each level and rotated, so undo and redo
    // both take away a larger text somewhere.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to << " at " << c.angle);
        const double values[] = {60, 100, c.from, 20, c.angle};
        ASSERT_EQ(h.Doc().list.AddEntity(header, codes, 0, values, "ABCDEFG", DefaultTextFont), 0);
        CEntity* text = h.Doc().list.last;
        // Its snap points are registered and the screen drawn before the change.
        h.Doc().snaps.AddEntityPoints(text);
        h.View().RedrawNow();
        ASSERT_EQ(Edit(text, [&](QDialog& d) {
                      SetField(d, CChangeTextDlg::IDC_HEIGHT, QString::number(c.to));
                      Press(d, IDOK);
                  }),
                  0);
        ASSERT_EQ(h.Doc().list.last->values[2], c.to);
        h.View().RedrawNow();

        // OnEditUndo runs twice, first back to from and then again to to, so the same command
        // swaps the two states.
        for (const double height : {c.from, c.to}) {
            SCOPED_TRACE(height == c.from ? "undo" : "redo");
            h.View().OnEditUndo();
            EXPECT_EQ(h.Doc().list.last->values[2], height);
            const QImage shown = h.Screen();
            // The screen after each step must match a redraw from scratch in every pixel.
            EXPECT_EQ(ToolHarness::DifferingPixels(shown, h.FreshRedraw()), 0);
        }
        // Clears the undo store, deletes the text through the undo path and clears again, so the
        // next case starts without this text.
        h.Doc().list.DiscardUndo(&h.Doc().snaps);
        h.Doc().list.last->state = EntityState::Deleted;
        h.Doc().list.MoveDeletedToUndo();
        h.Doc().list.DiscardUndo(&h.Doc().snaps);
    }
}

// A string typed longer than the entity keeps is cut only when the user,
// asked as a save asks, lets it be; it is cut on a character boundary, and a
// text keeps one line. Declined, the dialog stays open with the string
// chosen and nothing is cut; cancelled then, the text is as it was.
TEST_F(TextPropertiesTest, AChangedStringIsCutOnACharacterBoundaryOnlyWhenTheUserLetsIt)
{
    const QString sixty = QString(60, QChar(0x3042));  // 120 bytes
    // Texts keep 120 bytes. Line breaks are dropped unasked; 120 bytes pass; 121 are cut to 120;
    // 'a' plus sixty is 121 bytes and a cut at 120 would split a two-byte character, so 119 stay;
    // 130 single bytes become 120.
    const struct {
        QString typed;
        QString stored;
        bool asked;
    } cases[] = {
        {QStringLiteral("AB\r\nCD\n"), QStringLiteral("ABCD"), false},
        {sixty, sixty, false},
        {sixty + QStringLiteral("x"), sixty, true},
        {QStringLiteral("a") + sixty, QStringLiteral("a") + QString(59, QChar(0x3042)), true},
        {QString(130, QLatin1Char('z')), QString(120, QLatin1Char('z')), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        for (const int answer : {IDOK, IDCANCEL}) {
            // Cancel is tried only where a question is asked.
            if (answer == IDCANCEL && !c.asked)
                continue;
            CEntity* text = AddText("old");
            h.Ui().clear();
            int focus = -1;
            const int result = Edit(text, [&](QDialog& d) {
                Ctrl<QLineEdit>(&d, CChangeTextDlg::IDC_STRING)->setText(c.typed);
                if (c.asked)
                    h.Ui().button(answer);
                Press(d, IDOK);
                // Declined, the dialog is still open: focus is read, then Cancel closes it with
                // result 1.
                if (answer == IDCANCEL) {
                    focus = FocusId(d);
                    Press(d, IDCANCEL);
                }
            });
            // Built by ShortenedEntityTextMessage from the string's CP932 bytes and the limit 120.
            const QStringList asked =
                c.asked ? QStringList{QString::fromStdString(ShortenedEntityTextMessage(ToCp932(c.typed), 120))}
                        : QStringList{};
            EXPECT_EQ(h.Ui().messages(), asked);
            if (answer == IDOK) {
                EXPECT_EQ(result, 0);
                ASSERT_NE(h.Doc().list.last, text);
                EXPECT_EQ(FromCp932(h.Doc().list.last->text), c.stored);
            } else {
                EXPECT_EQ(result, 1);
                EXPECT_EQ(focus, CChangeTextDlg::IDC_STRING);
                EXPECT_EQ(h.Doc().list.last, text);
                EXPECT_EQ(std::string(text->text), "old");
            }
        }
    }
    // The question names the limit and the beginning of the string, with
    // the warning icon, cancel being the default.
    CEntity* leader = AddLeader("AB", 1, 0);
    h.Ui().clear();
    Edit(leader, [&](QDialog& d) {
        // Ninety single bytes against the leader's 80; let be, they are cut to 80 L's.
        Ctrl<QLineEdit>(&d, CChangeLineTextDlg::IDC_STRING)->setText(QString(90, QLatin1Char('L')));
        h.Ui().button(IDOK);
        Press(d, IDOK);
    });
    const std::vector<platform::UiScript::Call> boxes = h.Ui().calls(platform::UiKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("長すぎて図形に収まらない文字列があります。\n"
                                            "80 バイトを超える文字列が 1 個あります。\n"
                                            "「LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL…」\n"
                                            "実行すると、超えた部分は切り捨てられます。\n"
                                            "このまま実行しますか？"));
    EXPECT_EQ(boxes[0].flags, unsigned(MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2));
    EXPECT_EQ(std::string(h.Doc().list.last->text), std::string(80, 'L'));
}

// A string the user leaves as it was stays to the byte, however long (the
// program's own tools keep longer ones than the dialogs do), whatever else
// changes; nothing is asked.
TEST_F(TextPropertiesTest, AnUntouchedStringStaysAsItIsWhateverElseChanges)
{
    // 63 two-byte characters make 126 bytes, past the 120 a text dialog keeps; 100 + 5 × 2 = 110
    // bytes, past a leader's 80.
    const std::string long126 = platform::ToCp932(QString(63, QChar(0x3042)));
    const std::string long110 = std::string(100, 'a') + platform::ToCp932(QString(5, QChar(0x3044)));
    const struct {
        const char* what;
        bool leader;
        std::string text;
    } cases[] = {
        {"text of 126 bytes", false, long126},
        {"text with a line break", false, "AB\r\nCD"},
        {"leader text of 110 bytes", true, long110},
        {"leader text of 126 bytes", true, long126},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CEntity* e = c.leader ? AddLeader(c.text, 1, 0) : AddText(c.text);
        h.Ui().clear();
        EXPECT_EQ(Edit(e, [&](QDialog& d) {
                      // Only the pen changes; the string field is not touched.
                      Pick(d, c.leader ? CChangeLineTextDlg::IDC_PEN : CChangeTextDlg::IDC_PEN, 5);
                      Press(d, IDOK);
                  }),
                  0);
        EXPECT_TRUE(h.Ui().messages().isEmpty());
        const CEntity* now = h.Doc().list.last;
        ASSERT_NE(now, e);
        EXPECT_EQ(std::string(now->text), c.text);
        // The pen sits in the last two digits of style.
        EXPECT_EQ(now->style % 100, 5);
    }
}

TEST_F(TextPropertiesTest, TextFieldsAreTestedInTheirOrder)
{
    // Only the first failure is shown, focus goes to its field and the text stays. The cases fix
    // the order: an empty string before an empty height, an empty angle before a bad height, a bad
    // height before an empty X, an empty X before a bad Y.
    const struct {
        std::vector<std::pair<int, const char*>> typed;
        const char* message;
        int focus;
    } cases[] = {
        {{{CChangeTextDlg::IDC_STRING, ""}, {CChangeTextDlg::IDC_HEIGHT, ""}}, "文字列の入力がありません！",
         CChangeTextDlg::IDC_STRING},
        {{{CChangeTextDlg::IDC_HEIGHT, "1e3"}, {CChangeTextDlg::IDC_ANGLE, ""}}, "回転角の入力がありません！",
         CChangeTextDlg::IDC_ANGLE},
        {{{CChangeTextDlg::IDC_HEIGHT, "1e3"}, {CChangeTextDlg::IDC_X, ""}}, "文字高さの入力に誤りがあります！",
         CChangeTextDlg::IDC_HEIGHT},
        {{{CChangeTextDlg::IDC_WIDTH, "+5"}}, "文字幅の入力に誤りがあります！", CChangeTextDlg::IDC_WIDTH},
        {{{CChangeTextDlg::IDC_Y, "a"}, {CChangeTextDlg::IDC_X, ""}}, "Ｘ座標値の入力がありません！",
         CChangeTextDlg::IDC_X},
        {{{CChangeTextDlg::IDC_Y, "1..2"}}, "Ｙ座標値の入力に誤りがあります！", CChangeTextDlg::IDC_Y},
    };
    for (const auto& c : cases) {
        CEntity* text = AddText("old");
        const Refusal r = TypeAndConfirm(text, c.typed);
        EXPECT_EQ(r.result, 1);
        EXPECT_EQ(r.messages, QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(r.focus, c.focus) << c.message;
        EXPECT_EQ(h.Doc().list.last, text);
    }
}

TEST_F(TextPropertiesTest, FontChoiceIsStoredAndAMissingFontIsKept)
{
    // An unknown face name is shown as item 0 and stored back unchanged on OK.
    CEntity* text = AddText("A", 0, "NoSuchFace");
    QString chosen;
    Edit(text, [&](QDialog& d) {
        auto* fonts = Ctrl<QComboBox>(&d, CChangeTextDlg::IDC_FONT);
        ASSERT_GT(fonts->count(), 1);
        EXPECT_EQ(fonts->currentIndex(), 0);
        Press(d, IDOK);
    });
    EXPECT_EQ(std::string(h.Doc().list.last->font), "NoSuchFace");
    Edit(h.Doc().list.last, [&](QDialog& d) {
        auto* fonts = Ctrl<QComboBox>(&d, CChangeTextDlg::IDC_FONT);
        // Item 1's face name is stored, compared after conversion from CP932.
        fonts->setCurrentIndex(1);
        chosen = fonts->currentText();
        Press(d, IDOK);
    });
    EXPECT_EQ(FromCp932(h.Doc().list.last->font), chosen);
}

// Text "Aあ": 3 bytes, 2 characters, height 10. The leader runs from (startX, 0)
// to the knee (50, 50).
TEST_F(TextPropertiesTest, LeaderTextIsPlacedAnewByShapeAndSide)
{
    // A start right of the knee (startX 100) puts the text on the knee's left, a start left of it
    // (0) on its right. The shoulder ends 10 from the knee for a guide line and 20 for an
    // underline, away from the start; y is 45 for free and guide lines, 52.5 for the underline.
    const struct {
        int oldShape;
        int button;
        int shape;
        double startX;
        std::vector<double> place;  // text x, y, then the shoulder's end when kept
    } cases[] = {
        {0, CChangeLineTextDlg::IDC_FREE_LINE, 0, 100, {25, 45}},
        {1, CChangeLineTextDlg::IDC_FREE_LINE, 0, 0, {55, 45}},
        {0, CChangeLineTextDlg::IDC_GUIDE_LINE, 1, 100, {20, 45, 40, 50}},
        {2, CChangeLineTextDlg::IDC_GUIDE_LINE, 1, 0, {65, 45, 60, 50}},
        {1, CChangeLineTextDlg::IDC_UNDERLINE, 2, 100, {30, 52.5, 30, 50}},
        {0, CChangeLineTextDlg::IDC_UNDERLINE, 2, 0, {55, 52.5, 70, 50}},
    };
    for (const auto& c : cases) {
        CEntity* leader = AddLeader(platform::ToCp932(QStringLiteral("Aあ")), c.oldShape, c.startX, 203);
        Edit(leader, [&](QDialog& d) {
            Press(d, c.button);
            Press(d, IDOK);
        });
        const CEntity* now = h.Doc().list.last;
        ASSERT_NE(now, leader);
        // Height, x scale, angle, start and knee stay; only the text's place and the shoulder
        // change.
        std::vector<double> expected{c.place[0], c.place[1], 10, 1, 0, c.startX, 0, 50, 50};
        if (c.place.size() == 4) {
            expected.push_back(c.place[2]);
            expected.push_back(c.place[3]);
        }
        EXPECT_EQ(now->values.ToVector(), expected) << c.oldShape << " -> " << c.button;
        EXPECT_EQ(now->codes.size(), expected.size());
        // The arrowhead digit 3 stays while the tens take the new shape.
        EXPECT_EQ(now->subtype, c.shape * 10 + 3);
        EXPECT_EQ(now->style, 203);
    }
}

TEST_F(TextPropertiesTest, LeaderTextChoicesAndAnUnknownShape)
{
    // Subtype 71 is shape 7, which the dialog shows as a free line, with arrowhead 1.
    CEntity* leader = AddLeader("AB", 7, 0);
    leader->subtype = 71;
    bool freeChecked = false;
    int arrowShown = -1;
    Edit(leader, [&](QDialog& d) {
        freeChecked = platform::control<QRadioButton>(&d, CChangeLineTextDlg::IDC_FREE_LINE)->isChecked();
        arrowShown = Ctrl<QComboBox>(&d, CChangeLineTextDlg::IDC_ARROWHEAD)->currentIndex();
        Pick(d, CChangeLineTextDlg::IDC_ARROWHEAD, 2);
        Pick(d, CChangeLineTextDlg::IDC_PEN, 6);
        SetField(d, CChangeLineTextDlg::IDC_X_SCALE, QStringLiteral("0.8"));
        Press(d, IDOK);
    });
    EXPECT_TRUE(freeChecked);
    EXPECT_EQ(arrowShown, 1);
    const CEntity* now = h.Doc().list.last;
    // A free line with arrowhead 2 gives 0 × 10 + 2, and the shoulder values are dropped, leaving
    // 9.
    EXPECT_EQ(now->subtype, 2);
    EXPECT_EQ(now->style, 6);
    EXPECT_EQ(now->colour, PenColors[6]);
    EXPECT_EQ(now->values.size(), 9u);
    // The x scale is the fourth value.
    EXPECT_EQ(now->values[3], 0.8);
}

TEST_F(TextPropertiesTest, LeaderTextMessages)
{
    // Each case empties or spoils one field of a valid leader text; "x", "1e3" and "+1" are
    // refused.
    const struct {
        int id;
        const char* typed;
        const char* message;
    } cases[] = {
        {CChangeLineTextDlg::IDC_STRING, "", "文字列が入力されていません！"},
        {CChangeLineTextDlg::IDC_HEIGHT, "", "文字高さが入力されていません！"},
        {CChangeLineTextDlg::IDC_X_SCALE, "", "Ｘ方向相対尺度が入力されていません！"},
        {CChangeLineTextDlg::IDC_ANGLE, "", "文字の回転角度が入力されていません！"},
        {CChangeLineTextDlg::IDC_HEIGHT, "x", "文字高さの入力に誤りがあります！"},
        {CChangeLineTextDlg::IDC_X_SCALE, "1e3", "Ｘ方向相対尺度の入力に誤りがあります！"},
        {CChangeLineTextDlg::IDC_ANGLE, "+1", "文字の回転角度の入力に誤りがあります！"},
    };
    for (const auto& c : cases) {
        // Each refusal leaves result 1, one message and focus on the case's field.
        const Refusal r = TypeAndConfirm(AddLeader("AB", 1, 0), {{c.id, c.typed}});
        EXPECT_EQ(r.result, 1);
        EXPECT_EQ(r.messages, QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(r.focus, c.id);
    }
}

} // namespace
