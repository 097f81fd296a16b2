// With drawings open and nothing happening the program sleeps: no timer
// fires. The checked and enabled states of menu items and buttons follow
// what changes them instead: a drawing that changed, a key or a click let go.

#include "AppFixture.h"

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "view/DrawingDocument.h"
#include "view/OrvikCadView.h"
#include "model/Settings.h"
#include "resources/Resource.h"

#include <QAction>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPixmapCache>
#include <QTimer>

#include <map>
#include <string>

namespace {

// Counts the timer events the whole program delivers, but those of 'own'.
class TimerCount : public QObject {
public:
    explicit TimerCount(const QObject* own) : own(own) { qApp->installEventFilter(this); }
    ~TimerCount() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Timer && watched != own)
            ++byClass[watched->metaObject()->className()];
        return false;
    }
    std::string Report() const
    {
        std::string s;
        for (const auto& [name, n] : byClass)
            s += name + " x" + std::to_string(n) + "\n";
        return s;
    }
    const QObject* own;
    std::map<std::string, int> byClass;
};

class IdleStatesTest : public AppTest {
protected:
    // Two new drawings in a shown, active frame.
    void StartWithDrawings()
    {
        Start();
        platform::UiScript ui;
        ui.dialog(IDOK);
        frame->SendCommand(ID_FILE_NEW);
        ui.dialog(IDOK);
        frame->SendCommand(ID_FILE_NEW);
        frame->show();
        frame->activateWindow();
        QApplication::processEvents();
        ASSERT_EQ(frame->ChildFrames().size(), 2);
        CChildFrame* child = frame->MDIGetActive();
        ASSERT_NE(child, nullptr);
        doc = dynamic_cast<CDrawingDocument*>(child->GetActiveDocument());
        view = dynamic_cast<COrvikCadView*>(child->GetActiveView());
        ASSERT_NE(doc, nullptr);
        ASSERT_NE(view, nullptr);
    }
    CDrawingDocument* doc = nullptr;
    COrvikCadView* view = nullptr;
};

} // namespace

TEST_F(IdleStatesTest, NoTimerFiresWhileTheProgramWaits)
{
    StartWithDrawings();
    QEventLoop wait;
    QTimer stop;
    stop.setSingleShot(true);
    QObject::connect(&stop, &QTimer::timeout, &wait, &QEventLoop::quit);
    // What the windows put off after showing (a layout, say) is done first.
    stop.start(300);
    wait.exec();
    // Qt's pixmap cache trims itself every half minute while it holds
    // anything the style painted; that is the toolkit's housekeeping, not a
    // poll of ours, so the cache is emptied before the count.
    QPixmapCache::clear();

    TimerCount count(&stop);
    stop.start(700);  // more than two beats of any polling worth the name
    wait.exec();
    EXPECT_TRUE(count.byClass.empty()) << count.Report();
}

TEST_F(IdleStatesTest, StatesFollowAChangedDrawingAndInputLetGo)
{
    StartWithDrawings();
    QAction* grid = frame->CommandAction(ID_VIEW_GRID);
    QAction* magnet = frame->CommandAction(ID_VIEW_MAGNET);
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(magnet, nullptr);
    QApplication::processEvents();
    CEntity* record = doc->Drawing().list.first;
    while (record && record->type != EntityType::Grid)
        record = record->next;
    ASSERT_NE(record, nullptr);  // a new drawing has its grid record
    const bool shown = record->subtype != 0;
    EXPECT_EQ(grid->isChecked(), shown);

    // The grid shown or hidden in the drawing: the views hear of it, and the
    // button follows as soon as the waiting events are handled.
    record->subtype = shown ? 0 : 1;
    doc->UpdateAllViews(nullptr);
    EXPECT_EQ(grid->isChecked(), shown);  // not at once: one update for many changes
    QApplication::processEvents();
    EXPECT_EQ(grid->isChecked(), !shown);

    // A setting changed behind the frame's back shows after the next key let go.
    const bool before = magnet->isChecked();
    MagnetEnabled = before ? 0 : 1;
    QApplication::processEvents();
    EXPECT_EQ(magnet->isChecked(), before);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    QApplication::sendEvent(view, &release);
    QApplication::processEvents();
    EXPECT_EQ(magnet->isChecked(), !before);
}
