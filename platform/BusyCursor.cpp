#include "platform/BusyCursor.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QWidget>

namespace platform {

namespace {

bool HasWindows()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

int CommandDepth = 0;
BusyCommand::Hook CommandHook = nullptr;

// Paints every shown window now, over what a window that closed just before
// left on the screen.
void PaintWindowsNow()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->isMinimized())
            w->repaint();
}

} // namespace

void BusyCursor::show(bool busy)
{
    if (!HasWindows())
        return;
    if (busy)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::restoreOverrideCursor();
}

bool BusyCursor::shown()
{
    const QCursor* cursor = HasWindows() ? QGuiApplication::overrideCursor() : nullptr;
    return cursor && cursor->shape() == Qt::WaitCursor;
}

BusyCommand::BusyCommand() : outermost_(CommandDepth++ == 0)
{
    if (!outermost_)
        return;
    PaintWindowsNow();
    if (CommandHook)
        CommandHook(true);
}

BusyCommand::~BusyCommand()
{
    if (--CommandDepth == 0 && CommandHook)
        CommandHook(false);
}

void BusyCommand::setHook(Hook hook)
{
    CommandHook = hook;
}

UsualCursor::UsualCursor() : shown_(BusyCursor::shown())
{
    if (shown_)
        QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
}

UsualCursor::~UsualCursor()
{
    if (shown_)
        QGuiApplication::restoreOverrideCursor();
}

} // namespace platform
