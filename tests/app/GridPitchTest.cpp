// The grid bar's pitch in the running program: Enter, Tab or a click on the
// drawing applies a typed pitch to the drawing shown, which stays the one
// shown, and the drawing counts as modified.

#include "AppFixture.h"

#include "app/ChildFrame.h"
#include "view/DrawingDocument.h"
#include "app/MainFrame.h"
#include "view/OrvikCadView.h"
#include "dialogs/GrigBarDlg.h"
#include "dialogs/OpeCircleBoxes.h"
#include "platform/Controls.h"
#include "model/Settings.h"
#include "resources/Resource.h"

#include <QComboBox>
#include <QMdiArea>
#include <QKeyEvent>
#include <QCheckBox>
#include <QLineEdit>
#include <QMouseEvent>

#include <functional>
#include <map>

namespace {

class GridPitchTest : public AppTest {
protected:
    void SetUp() override { keptPitch = GridPitch; }
    void TearDown() override
    {
        AppTest::TearDown();
        GridPitch = keptPitch;
    }

    // A new drawing in a shown, active frame.
    void StartWithDrawing()
    {
        Start();
        platform::UiScript ui;
        ui.dialog(IDOK);
        frame->SendCommand(ID_FILE_NEW);
        // As wide as a screen, so that the bars show every box they hold
        // (the caret's way from box to box is the user's).
        frame->resize(1600, 1000);
        frame->show();
        frame->activateWindow();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::activeWindow(), frame);
        ASSERT_EQ(frame->ChildFrames().size(), 1);
        CChildFrame* child = frame->ChildFrames().first();
        doc = dynamic_cast<CDrawingDocument*>(child->GetActiveDocument());
        view = dynamic_cast<COrvikCadView*>(child->GetActiveView());
        ASSERT_NE(doc, nullptr);
        ASSERT_NE(view, nullptr);
        doc->SetModifiedFlag(false);
    }
    // Puts the caret into the pitch box and types text there.
    QComboBox* TypePitch(const QString& text)
    {
        QComboBox* box = frame->GridBarPanel()->PitchCombo();
        box->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        EXPECT_TRUE(box->hasFocus());
        box->lineEdit()->selectAll();
        box->lineEdit()->insert(text);
        return box;
    }
    double StoredPitch() const { return PitchOf(doc->Drawing()); }
    static double PitchOf(const COrvikCadDoc& drawing)
    {
        for (CEntity* e = drawing.list.first; e; e = e->next)
            if (e->type == EntityType::Grid && e->values.size() > 2)
                return e->values[2];
        return -1;
    }
    static void Click(QWidget* target)
    {
        const QPointF p(target->width() / 2.0, target->height() / 2.0);
        QMouseEvent down(QEvent::MouseButtonPress, p, target->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(target, &down);
        QMouseEvent up(QEvent::MouseButtonRelease, p, target->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
        QApplication::sendEvent(target, &up);
    }
    static void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
    {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : target, &release);
    }

    CDrawingDocument* doc = nullptr;
    COrvikCadView* view = nullptr;
    float keptPitch = 0;
};

TEST_F(GridPitchTest, EnterAppliesThePitchAndModifiesTheDrawing)
{
    StartWithDrawing();
    ASSERT_NE(StoredPitch(), 7.0);
    QComboBox* box = TypePitch(QStringLiteral("7"));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : box, &press);
    QApplication::processEvents();
    EXPECT_EQ(StoredPitch(), 7.0);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(GridPitchTest, ClickOnTheDrawingAppliesThePitch)
{
    StartWithDrawing();
    TypePitch(QStringLiteral("12.5"));
    Click(view);
    QApplication::processEvents();
    EXPECT_EQ(StoredPitch(), 12.5);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(GridPitchTest, LookChangeModifiesTheDrawing)
{
    StartWithDrawing();
    QComboBox* looks = frame->GridBarPanel()->LookCombo();
    looks->setCurrentIndex(5);
    emit looks->activated(5);
    QApplication::processEvents();
    EXPECT_TRUE(doc->IsModified());
}

// With several drawings open, whichever way the caret leaves the pitch box,
// the pitch goes to the drawing shown, that drawing stays the one shown (its
// title, layers and bars with it) and the caret is back in its view, where
// the next key or click draws.
TEST_F(GridPitchTest, LeavingThePitchBoxKeepsTheDrawingShown)
{
    StartWithDrawing();
    CChildFrame* first = frame->ChildFrames().first();
    CChildFrame* second = NewDrawing();
    CChildFrame* third = NewDrawing();
    ASSERT_TRUE(second && third && second != third);
    auto drawingOf = [](CChildFrame* f) -> COrvikCadDoc& {
        return dynamic_cast<CDrawingDocument*>(f->GetActiveDocument())->Drawing();
    };
    struct Case {
        const char* how;
        CChildFrame* shown;
        QString pitch;
        std::function<void()> leave;
    };
    const Case cases[] = {
        {"Tab", second, QStringLiteral("40"), [] { Key(Qt::Key_Tab); }},
        {"Shift+Tab", second, QStringLiteral("41"), [] { Key(Qt::Key_Backtab, Qt::ShiftModifier); }},
        {"Enter", second, QStringLiteral("42"), [] { Key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")); }},
        {"a click on the drawing", second, QStringLiteral("43"),
         [second] { Click(second->GetActiveView()); }},
        {"Tab, the first drawing shown", first, QStringLiteral("44"), [] { Key(Qt::Key_Tab); }},
        {"Tab, the last drawing shown", third, QStringLiteral("45"), [] { Key(Qt::Key_Tab); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        frame->MDIActivate(c.shown);
        QApplication::processEvents();
        ASSERT_EQ(frame->MDIGetActive(), c.shown);
        const QString title = frame->windowTitle();
        std::map<CChildFrame*, double> before;
        for (CChildFrame* f : frame->ChildFrames())
            before[f] = PitchOf(drawingOf(f));
        TypePitch(c.pitch);
        c.leave();
        QApplication::processEvents();

        EXPECT_EQ(frame->MDIGetActive(), c.shown);
        EXPECT_EQ(frame->Client()->activeSubWindow(), c.shown);
        EXPECT_EQ(frame->windowTitle(), title);
        EXPECT_EQ(QApplication::focusWidget(), c.shown->GetActiveView());
        for (CChildFrame* f : frame->ChildFrames())
            EXPECT_EQ(PitchOf(drawingOf(f)), f == c.shown ? c.pitch.toDouble() : before[f]) << f->windowTitle().toStdString();
    }
}

// The option panel's boxes take their values as the caret leaves them too:
// Tab out of the last of them goes to the drawing shown, not into another.
TEST_F(GridPitchTest, TabOutOfTheOptionPanelKeepsTheDrawingShown)
{
    const float keptRadius = CircleRadius;
    const int16_t keptGiven = CircleRadiusGiven;
    CircleRadiusGiven = 1;
    StartWithDrawing();
    CChildFrame* first = frame->ChildFrames().first();
    CChildFrame* second = NewDrawing();
    ASSERT_TRUE(second);
    frame->SendCommand(32824);  // circle: the panel with its radius box
    QApplication::processEvents();
    // The circle's panel as shown; 半径指定 ticked as a user would, whatever
    // an earlier run left in the settings.
    QLineEdit* radius = nullptr;
    QCheckBox* given = nullptr;
    for (int kind = 1; !radius && kind <= 25; ++kind)
        if (QWidget* panel = frame->OperationBox(kind); panel && panel->isVisible()) {
            radius = platform::control<QLineEdit>(panel, COpeCircleBox::IDC_RADIUS);
            given = platform::control<QCheckBox>(panel, COpeCircleBox::IDC_RADIUS_GIVEN);
        }
    ASSERT_NE(radius, nullptr);
    ASSERT_NE(given, nullptr);
    if (!given->isChecked()) given->click();
    QApplication::processEvents();
    ASSERT_TRUE(radius->isEnabled());
    radius->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(radius->hasFocus());
    radius->selectAll();
    radius->insert(QStringLiteral("25"));
    Key(Qt::Key_Tab);
    QApplication::processEvents();

    EXPECT_EQ(CircleRadius, 25.0f);
    EXPECT_EQ(frame->MDIGetActive(), second);
    EXPECT_EQ(frame->Client()->activeSubWindow(), second);
    EXPECT_EQ(QApplication::focusWidget(), second->GetActiveView());
    EXPECT_NE(frame->MDIGetActive(), first);
    CircleRadius = keptRadius;
    CircleRadiusGiven = keptGiven;
}

} // namespace
