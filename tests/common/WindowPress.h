#pragma once
// Mouse presses on a row of a list or tree, delivered as the window system
// delivers them: through the top-level window, so that a right press also
// makes the context menu event a real one makes.

#include <QAbstractItemView>
#include <QTest>
#include <QWindow>

inline void PressOnRow(QAbstractItemView& view, const QModelIndex& index, Qt::MouseButton button,
                       bool doubleClick = false)
{
    const QPoint inWindow = view.viewport()->mapTo(view.window(), view.visualRect(index).center());
    QWindow* window = view.window()->windowHandle();
    QTest::mousePress(window, button, {}, inWindow);
    QTest::mouseRelease(window, button, {}, inWindow);
    if (doubleClick)
        QTest::mouseDClick(window, button, {}, inWindow);
}
