// Lists and trees that choose with the left button only: the right button
// leaves the current row as it was, and the window's context menu still
// answers it.

#include "platform/ItemViews.h"

#include "common/WindowPress.h"

#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QListWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>

namespace {

// A window holding one view, counting the context menus that reach it.
class Window : public QWidget {
public:
    int menus = 0;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        ++menus;
        event->accept();
    }
};

} // namespace

TEST(ItemViews, TheRightButtonChoosesNoRowAndStillOpensTheMenu)
{
    struct Case {
        const char* name;
        std::function<QAbstractItemView*(QWidget*)> make;
    };
    const Case cases[] = {
        {"list",
         [](QWidget* parent) -> QAbstractItemView* {
             auto* list = new QListWidget(parent);
             list->addItems({"a", "b", "c", "d"});
             return list;
         }},
        {"tree",
         [](QWidget* parent) -> QAbstractItemView* {
             auto* tree = new QTreeWidget(parent);
             tree->setHeaderHidden(true);
             for (const char* name : {"a", "b", "c", "d"})
                 new QTreeWidgetItem(tree, QStringList{name});
             return tree;
         }},
    };
    for (const Case& c : cases) {
        Window window;
        auto* layout = new QVBoxLayout(&window);
        QAbstractItemView* view = c.make(&window);
        layout->addWidget(view);
        platform::chooseWithLeftButtonOnly(*view);
        window.resize(200, 200);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window)) << c.name;
        const QModelIndex first = view->model()->index(0, 0), third = view->model()->index(2, 0);
        view->setCurrentIndex(first);
        int changes = 0;
        QObject::connect(view->selectionModel(), &QItemSelectionModel::currentChanged, view, [&] { ++changes; });

        PressOnRow(*view, third, Qt::RightButton);
        EXPECT_EQ(window.menus, 1) << c.name;
        PressOnRow(*view, third, Qt::RightButton, true);
        EXPECT_EQ(view->currentIndex(), first) << c.name;
        EXPECT_EQ(view->selectionModel()->selectedIndexes(), QModelIndexList{first}) << c.name;
        EXPECT_EQ(changes, 0) << c.name;
        EXPECT_GE(window.menus, 2) << c.name;

        // The left button chooses as ever, and opens no menu.
        const int menus = window.menus;
        PressOnRow(*view, third, Qt::LeftButton);
        EXPECT_EQ(view->currentIndex(), third) << c.name;
        EXPECT_EQ(changes, 1) << c.name;
        EXPECT_EQ(window.menus, menus) << c.name;
    }
}
