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

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPixmapCache>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace {

QString Describe(const QObject* o)
{
    QString s = QString::fromLatin1(o->metaObject()->className());
    if (!o->objectName().isEmpty())
        s += QStringLiteral(" \"%1\"").arg(o->objectName());
    if (const QObject* parent = o->parent())
        s += QStringLiteral(" of ") + QString::fromLatin1(parent->metaObject()->className());
    return s;
}

QList<QAbstractEventDispatcher::TimerInfo> TimersOf(QObject* o)
{
    return QAbstractEventDispatcher::instance()->registeredTimers(o);
}

// A timer that goes out by itself once it has fired: the timer of a
// single-shot call, or a single-shot QTimer.
bool FiresOnce(const QObject* o)
{
    if (const auto* timer = qobject_cast<const QTimer*>(o))
        return timer->isSingleShot();
    return qstrcmp(o->metaObject()->className(), "QSingleShotTimer") == 0;
}

// Every object the program can reach: the application's, the windows' and
// widgets' trees, and the timers single-shot calls make (the event
// dispatcher's children).
QList<QObject*> ReachableObjects()
{
    QList<QObject*> found;
    QSet<QObject*> seen;
    QList<QObject*> todo{qApp, QAbstractEventDispatcher::instance()};
    for (QWidget* w : QApplication::topLevelWidgets())
        todo << w;
    for (QWindow* w : QGuiApplication::allWindows())
        todo << w;
    while (!todo.isEmpty()) {
        QObject* o = todo.takeLast();
        if (!o || seen.contains(o))
            continue;
        seen.insert(o);
        found << o;
        todo << o->children();
    }
    return found;
}

// The timers armed now, each with whom it belongs to.
struct Armed {
    QPointer<QObject> owner;
    int id = 0;
    int interval = 0;
    bool once = false;
};
std::vector<Armed> ArmedTimers()
{
    std::vector<Armed> armed;
    for (QObject* o : ReachableObjects())
        for (const auto& t : TimersOf(o))
            armed.push_back({o, t.timerId, t.interval, FiresOnce(o)});
    return armed;
}

bool StillArmed(const Armed& a)
{
    if (!a.owner)
        return false;
    const auto timers = TimersOf(a.owner);
    return std::any_of(timers.begin(), timers.end(), [&](const auto& t) { return t.timerId == a.id; });
}

// Notes the timers that fire while it lives, but those of 'own', each with
// whether it was among `before` (armed when the watch began; one of them
// gone since is another timer, whatever its address and number).
class FiredTimers : public QObject {
public:
    FiredTimers(const QObject* own, std::vector<Armed> before) : own(own), before(std::move(before))
    {
        qApp->installEventFilter(this);
    }
    ~FiredTimers() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Timer || watched == own)
            return false;
        const int id = static_cast<QTimerEvent*>(event)->timerId();
        const bool armedBefore = std::any_of(before.begin(), before.end(), [&](const Armed& a) {
            return a.owner == watched && a.id == id;
        });
        fired.push_back({{watched, id, 0, FiresOnce(watched)}, armedBefore, Describe(watched)});
        return false;
    }
    struct Fired {
        Armed timer;
        bool armedBefore;
        QString what;  // told as it fires: a single-shot call's timer goes then
    };
    const QObject* own;
    const std::vector<Armed> before;
    std::vector<Fired> fired;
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

// What is armed is looked at, not a stretch of time: a timer the start
// armed to fire once is waited for, however late a loaded machine lets it
// fire; what the program arms while it waits, or arms again once fired, is
// a timer of the waiting program.
TEST_F(IdleStatesTest, NoTimerFiresWhileTheProgramWaits)
{
    StartWithDrawings();
    // What the windows put off after showing (a layout, say) is done first:
    // each timer that goes out once fired is waited for, a few rounds of
    // them (one may arm the next), for ten seconds at most; what is still
    // armed then is told below.
    QTimer wake;  // only wakes the wait at the end of the ten seconds
    wake.setSingleShot(true);
    wake.start(10000);
    for (int round = 0; round < 3 && wake.isActive(); ++round) {
        std::vector<Armed> once;
        for (const Armed& a : ArmedTimers())
            if (a.once)
                once.push_back(a);
        if (once.empty())
            break;
        while (wake.isActive() && std::any_of(once.begin(), once.end(), StillArmed))
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    wake.stop();
    QApplication::processEvents();
    // Qt's pixmap cache trims itself every half minute while it holds
    // anything the style painted; that is the toolkit's housekeeping, not a
    // poll of ours, so the cache is emptied before the watch.
    QPixmapCache::clear();

    // A while of waiting, during which whatever fires is noted: a timer
    // still armed after its firing is one that goes on; one armed before
    // the wait and gone fired late; one armed since was armed by the
    // waiting program.
    QEventLoop wait;
    QTimer stop;
    stop.setSingleShot(true);
    QObject::connect(&stop, &QTimer::timeout, &wait, &QEventLoop::quit);
    FiredTimers watch(&stop, ArmedTimers());
    stop.start(300);
    wait.exec();
    QStringList going;
    for (const auto& [a, armedBefore, what] : watch.fired)
        if (StillArmed(a))
            going << what + QStringLiteral(" fired and is armed again");
        else if (!armedBefore)
            going << what + QStringLiteral(" was armed while the program waited, and fired");
    for (const Armed& a : ArmedTimers())
        if (a.owner && a.owner != &stop)
            going << Describe(a.owner) + QStringLiteral(" armed, %1 ms").arg(a.interval);
    EXPECT_TRUE(going.isEmpty()) << going.join(u'\n').toStdString();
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
