// The option bar in a window narrower than the panel it shows: it stays on
// its own row right above the drawings, whatever the user does to the bars
// around it, and every box of the cut panel is reached with the mouse as
// with the keys; a box that takes the keys comes into sight with the text
// that names it.

#include "StepHarness.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <functional>

namespace {

constexpr unsigned DistanceDimCommand = 32834;  // 距離寸法

// The boxes of a panel (what Tab stops at), left to right.
std::vector<QWidget*> Boxes(QWidget* panel)
{
    std::vector<QWidget*> boxes;
    for (QWidget* w : panel->findChildren<QWidget*>())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(panel) && !w->focusProxy() &&
            !qobject_cast<QLineEdit*>(w->parentWidget()))
            boxes.push_back(w);
    std::sort(boxes.begin(), boxes.end(), [panel](QWidget* a, QWidget* b) {
        return a->mapTo(panel, QPoint(0, 0)).x() < b->mapTo(panel, QPoint(0, 0)).x();
    });
    return boxes;
}

// The static text just before each box in the panel's row, where it has one.
void CollectLabels(QLayout* layout, QLabel*& last, std::map<QWidget*, QLabel*>& out)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->layout()) {
            CollectLabels(item->layout(), last, out);
        } else if (QWidget* w = item->widget()) {
            if (auto* label = qobject_cast<QLabel*>(w)) {
                if (!label->text().trimmed().isEmpty())
                    last = label;
            } else if (w->focusPolicy() & Qt::TabFocus) {
                if (last)
                    out[w] = last;
                last = nullptr;
            }
        }
    }
}

std::map<QWidget*, QLabel*> LabelsOfBoxes(QWidget* panel)
{
    std::map<QWidget*, QLabel*> out;
    QLabel* last = nullptr;
    if (panel->layout())
        CollectLabels(panel->layout(), last, out);
    return out;
}

class OptionBarTest : public StepHarness {
protected:
    void SetUp() override
    {
        StepHarness::SetUp();
        // A window narrower than the widest panels, as a small screen is.
        frame->showNormal();
        frame->resize(800, 600);
        frame->MDIActivate(child);
        QApplication::processEvents();
        window = frame->size();
        viewSize = QSize(view->clientW, view->clientH);
    }

    // The bar's window on the panel.
    QWidget* Sight() const { return frame->OptionBarHost()->parentWidget(); }
    QWidget* Panel() const { return frame->OperationBox(frame->ShownPanelKind()); }
    QRect InSight(QWidget* w) const { return {w->mapTo(Sight(), QPoint(0, 0)), w->size()}; }
    bool Seen(QWidget* w) const { return Sight()->rect().contains(InSight(w)); }

    void ChooseDistanceDimension()
    {
        frame->SendCommand(DistanceDimCommand);
        QApplication::processEvents();
        ASSERT_NE(Panel(), nullptr);
        ASSERT_GT(Panel()->width(), Sight()->width()) << "the panel is not cut";
    }

    // One notch of the wheel at a point of the bar, delivered as the window
    // system does: to the widget under the cursor, on to its parents while
    // none takes it (Qt passes a wheel on only when it came from the window
    // system, and sendEvent would mark it as not).
    void Wheel(QPoint at, QPoint angle)
    {
        QWidget* under = Sight()->childAt(at);
        if (!under)
            under = Sight();
        const QPointF local = under->mapFrom(Sight(), at);
        QWheelEvent event(local, under->mapToGlobal(local), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&event);
        qApp->notify(under, &event);
        QApplication::processEvents();
    }
    // Turns the wheel at a point until w is in sight; false when it never comes.
    bool WheelUntilSeen(QWidget* w, QPoint at, QPoint angle)
    {
        for (int notch = 0; notch < 80 && !Seen(w); ++notch)
            Wheel(at, angle);
        return Seen(w);
    }

    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(w, &release);
        QApplication::processEvents();
    }

    void ExpectSizesKept()
    {
        EXPECT_EQ(frame->size(), window);
        EXPECT_EQ(QSize(view->clientW, view->clientH), viewSize);
    }

    QSize window, viewSize;
};

// ---- where the bar stands ----

// What a user (or a layout put back) may do to the bars.
struct BarMove {
    const char* name;
    std::function<void(CMainFrame*, QWidget* bar)> apply;
};

// The frame's own widget holding the option bar: the bar as the frame's
// layout places it.
QWidget* OuterBar(CMainFrame* frame)
{
    QWidget* w = frame->OptionBarHost();
    while (w->parentWidget() && w->parentWidget() != frame && w->parentWidget() != frame->centralWidget())
        w = w->parentWidget();
    return w;
}

// A press on the bar's left end (where a toolbar has its grip), dragged to
// `to` in the frame and let go.
void DragGrip(CMainFrame* frame, QWidget* bar, QPoint to)
{
    const QPoint from = bar->mapTo(frame, QPoint(3, bar->height() / 2));
    QWidget* target = frame->childAt(from);
    if (!target)
        target = frame;
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        const QPointF local = target->mapFrom(frame, at);
        QMouseEvent e(type, local, target->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &e);
        QApplication::processEvents();
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int i = 1; i <= 10; ++i)
        send(QEvent::MouseMove, from + (to - from) * i / 10, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// The toolbar the option bar sits in, when it sits in one.
QToolBar* ToolBarOf(CMainFrame* frame)
{
    for (QWidget* w = frame->OptionBarHost(); w; w = w->parentWidget())
        if (auto* bar = qobject_cast<QToolBar*>(w))
            return bar;
    return nullptr;
}

// A layout saved by a window whose bar of the option bar's name stood in
// `area`.
QByteArray LayoutWithTheBarIn(CMainFrame* frame, Qt::ToolBarArea area)
{
    QMainWindow other;
    auto* bar = new QToolBar(&other);
    bar->setObjectName(OuterBar(frame)->objectName());
    if (QToolBar* own = ToolBarOf(frame))
        bar->setObjectName(own->objectName());
    other.addToolBar(area, bar);
    return other.saveState();
}

const BarMove barMoves[] = {
    {"untouched", [](CMainFrame*, QWidget*) {}},
    {"grip dragged to the left edge", [](CMainFrame* f, QWidget* bar) { DragGrip(f, bar, QPoint(2, f->height() / 2)); }},
    {"grip dragged to the bottom", [](CMainFrame* f, QWidget* bar) { DragGrip(f, bar, QPoint(f->width() / 2, f->height() - 8)); }},
    {"grip dragged out of the window",
     [](CMainFrame* f, QWidget* bar) { DragGrip(f, bar, QPoint(f->width() / 2, f->height() / 2)); }},
    {"grip dragged beside the first toolbar",
     [](CMainFrame* f, QWidget* bar) {
         QToolBar* first = f->MainToolBar();
         DragGrip(f, bar, first->mapTo(f, QPoint(first->width() + 10, first->height() / 2)));
     }},
    {"docked left by the frame",
     [](CMainFrame* f, QWidget*) {
         if (QToolBar* bar = ToolBarOf(f))
             f->addToolBar(Qt::LeftToolBarArea, bar);
     }},
    {"docked at the bottom by the frame",
     [](CMainFrame* f, QWidget*) {
         if (QToolBar* bar = ToolBarOf(f))
             f->addToolBar(Qt::BottomToolBarArea, bar);
     }},
    {"a layout put back with it on the left",
     [](CMainFrame* f, QWidget*) { f->restoreState(LayoutWithTheBarIn(f, Qt::LeftToolBarArea)); }},
    {"a layout put back with it at the bottom",
     [](CMainFrame* f, QWidget*) { f->restoreState(LayoutWithTheBarIn(f, Qt::BottomToolBarArea)); }},
    {"the first toolbar docked after the last top bar",
     [](CMainFrame* f, QWidget*) { f->addToolBar(Qt::TopToolBarArea, f->MainToolBar()); }},
    {"every toolbar docked left",
     [](CMainFrame* f, QWidget*) {
         for (QToolBar* bar : f->findChildren<QToolBar*>())
             if (!bar->isAncestorOf(f->OptionBarHost()))
                 f->addToolBar(Qt::LeftToolBarArea, bar);
     }},
};

class OptionBarPlace : public OptionBarTest, public ::testing::WithParamInterface<BarMove> {};

// Whatever is done to the bars, the option bar stays right above the
// drawings on a row of its own, as wide as they are (toolbars docked at the
// sides stand beside both), and the cut panel's last box is reached with
// the wheel there; the window keeps its size.
TEST_P(OptionBarPlace, StaysAboveTheDrawingsOnItsOwnRow)
{
    ChooseDistanceDimension();
    GetParam().apply(frame, OuterBar(frame));
    QApplication::processEvents();

    QWidget* sight = Sight();
    ASSERT_TRUE(sight->isVisible());
    EXPECT_FALSE(sight->window() != frame) << "the bar floats";
    const QRect bar(sight->mapTo(frame, QPoint(0, 0)), sight->size());
    const QRect area(frame->Client()->mapTo(frame, QPoint(0, 0)), frame->Client()->size());
    EXPECT_LE(bar.bottom(), area.top()) << "the bar is not above the drawings";
    EXPECT_LT(area.top() - bar.bottom(), 8) << "the bar is not right above the drawings";
    EXPECT_GE(bar.left(), area.left());
    EXPECT_LE(bar.right(), area.right());
    EXPECT_GE(bar.width(), area.width() - 48) << "the bar is narrower than the drawings";
    for (QToolBar* other : frame->findChildren<QToolBar*>()) {
        if (!other->isVisible() || other->isAncestorOf(sight) || other->isWindow())
            continue;
        // A toolbar docked at a side stands beside the bar and the drawings;
        // one over the drawings' width at the bar's height shares its row.
        const QRect r(other->mapTo(frame, QPoint(0, 0)), other->size());
        const bool overDrawings = r.left() <= area.right() && area.left() <= r.right();
        EXPECT_FALSE(overDrawings && r.top() <= bar.bottom() && bar.top() <= r.bottom())
            << other->windowTitle().toStdString() << " shares the bar's row";
    }

    const std::vector<QWidget*> boxes = Boxes(Panel());
    ASSERT_FALSE(boxes.empty());
    EXPECT_TRUE(WheelUntilSeen(boxes.back(), sight->rect().center(), QPoint(0, -120)));
    EXPECT_EQ(frame->size(), window);
}

INSTANTIATE_TEST_SUITE_P(Moves, OptionBarPlace, ::testing::ValuesIn(barMoves),
                         [](const ::testing::TestParamInfo<BarMove>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

// ---- the mouse on a cut panel ----

// The wheel turned down over the bar (wherever on it, a list without the
// caret included) or the arrow at the cut edge brings the last box into
// sight, and the other way back the first box's label; no list's choice
// changes on the way. A list with the caret keeps the wheel for its choices.
TEST_F(OptionBarTest, TheMouseReachesEachEndOfACutPanel)
{
    ChooseDistanceDimension();
    QWidget* panel = Panel();
    const std::vector<QWidget*> boxes = Boxes(panel);
    ASSERT_GE(boxes.size(), 5u);
    const std::map<QWidget*, QLabel*> labels = LabelsOfBoxes(panel);
    ASSERT_TRUE(labels.count(boxes.front()));
    QLabel* first = labels.at(boxes.front());
    ASSERT_EQ(first->text(), QStringLiteral("寸法サイズ"));
    const QList<QComboBox*> lists = panel->findChildren<QComboBox*>();
    ASSERT_FALSE(lists.isEmpty());
    auto choices = [&lists] {
        std::vector<int> out;
        for (QComboBox* list : lists)
            out.push_back(list->currentIndex());
        return out;
    };
    const std::vector<int> chosen = choices();

    // The arrows at the cut edges, the left one idle at the start.
    auto arrow = [this](Qt::ArrowType type) -> QToolButton* {
        for (QToolButton* b : Sight()->parentWidget()->findChildren<QToolButton*>())
            if (b->arrowType() == type && b->isVisible() && !Panel()->isAncestorOf(b))
                return b;
        return nullptr;
    };
    QToolButton* right = arrow(Qt::RightArrow);
    QToolButton* left = arrow(Qt::LeftArrow);
    EXPECT_NE(right, nullptr) << "no arrow at the cut edge";
    EXPECT_NE(left, nullptr);
    if (left) {
        EXPECT_FALSE(left->isEnabled()) << "nothing lies left of the start";
    }

    const int h = Sight()->height() / 2;
    const struct {
        const char* way;
        QPoint at;
        QPoint forth, back;
    } ways[] = {
        {"the wheel in the middle", {Sight()->width() / 2, h}, {0, -120}, {0, 120}},
        {"the wheel near the right end", {Sight()->width() - 40, h}, {0, -120}, {0, 120}},
        {"the wheel near the left end", {40, h}, {0, -120}, {0, 120}},
        {"a sideways wheel", {Sight()->width() / 2, h}, {-120, 0}, {120, 0}},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        EXPECT_TRUE(WheelUntilSeen(boxes.back(), way.at, way.forth)) << "the last box is never seen";
        EXPECT_TRUE(WheelUntilSeen(first, way.at, way.back)) << "the first label is never seen again";
    }
    EXPECT_EQ(choices(), chosen) << "a list's choice changed under the wheel";

    if (right && left) {
        // Each clicked until it goes idle at its end.
        for (int i = 0; i < 80 && right->isEnabled(); ++i)
            right->click();
        EXPECT_FALSE(right->isEnabled());
        EXPECT_TRUE(Seen(boxes.back()));
        for (int i = 0; i < 80 && left->isEnabled(); ++i)
            left->click();
        EXPECT_FALSE(left->isEnabled());
        EXPECT_TRUE(Seen(first));
    }

    QComboBox* list = lists.front();
    QApplication::setActiveWindow(frame);
    list->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(Seen(list));
    list->setCurrentIndex(0);
    const int x = InSight(list).x();
    Wheel(InSight(list).center(), QPoint(0, -120));
    EXPECT_EQ(list->currentIndex(), 1) << "the list with the caret let the wheel go";
    EXPECT_EQ(InSight(list).x(), x);
    ExpectSizesKept();
}

// Shift+Tab from the last box of each cut panel back to its first: each box
// comes into sight with the text before it, 「寸法サイズ」 at the end of
// 距離寸法's.
TEST_F(OptionBarTest, ShiftTabBackShowsEachBoxWithItsLabel)
{
    int cut = 0;
    bool dimension = false;
    for (const ToolRow& row : PaletteRows()) {
        Choose(row);
        QWidget* panel = Panel();
        if (!panel || panel->width() <= Sight()->width())
            continue;
        SCOPED_TRACE(row.name);
        ++cut;
        const std::map<QWidget*, QLabel*> labels = LabelsOfBoxes(panel);
        QApplication::setActiveWindow(frame);
        frame->FocusOperationBox();
        QApplication::processEvents();
        // The boxes in the order Tab takes them.
        std::vector<QWidget*> order;
        for (QWidget* box = QApplication::focusWidget(); box && panel->isAncestorOf(box);
             box = QApplication::focusWidget()) {
            ASSERT_LT(order.size(), 50u);
            order.push_back(box);
            Press(Qt::Key_Tab);
        }
        ASSERT_GT(order.size(), 1u);
        EXPECT_TRUE(order.front()->focusPolicy() & Qt::TabFocus)
            << "the caret went to a " << order.front()->metaObject()->className();
        order.back()->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        for (std::size_t i = order.size() - 1; i-- > 0;) {
            Press(Qt::Key_Backtab, Qt::ShiftModifier);
            QWidget* box = QApplication::focusWidget();
            ASSERT_EQ(box, order[i]);
            EXPECT_TRUE(Seen(box)) << box->metaObject()->className();
            auto label = labels.find(box);
            if (label != labels.end()) {
                EXPECT_TRUE(Seen(label->second)) << label->second->text().toStdString() << " out of sight";
                if (i == 0 && label->second->text() == QStringLiteral("寸法サイズ"))
                    dimension = true;
            }
        }
        Escape();
        ExpectSizesKept();
    }
    EXPECT_GT(cut, 0) << "no panel is wider than the bar";
    EXPECT_TRUE(dimension) << "距離寸法's panel was not cut";
}

} // namespace
