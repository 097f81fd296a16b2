// A dialog window has a dialog frame: the user cannot resize or maximise it
// (the window manager draws no sizing border), it grows with contents shown
// later, and a window that asks for it keeps its sizing border.

#include "platform/Dialog.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

class Framed : public CDialog {
public:
    explicit Framed(const QString& title) : CDialog(1)
    {
        setWindowTitle(title);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QStringLiteral("短い"), this));
        m_more = new QLabel(QStringLiteral("あとから見せるとても長い説明の一行。あとから見せるとても長い説明の一行。"), this);
        m_more->hide();
        layout->addWidget(m_more);
    }
    QLabel* m_more;
};

} // namespace

TEST(DialogFrame, ShownDialogHasAFixedSizeAndNoMinimiseOrMaximiseBox)
{
    Framed dlg(QStringLiteral("図面情報"));
    dlg.show();
    EXPECT_EQ(dlg.minimumSize(), dlg.maximumSize());
    EXPECT_EQ(dlg.size(), dlg.minimumSize());
    const Qt::WindowFlags flags = dlg.windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
}

TEST(DialogFrame, ContentsShownLaterGrowTheWindow)
{
    Framed dlg(QStringLiteral("図面情報"));
    dlg.show();
    const QSize before = dlg.size();
    dlg.m_more->show();
    QCoreApplication::sendPostedEvents();
    EXPECT_GT(dlg.width(), before.width());
    EXPECT_GE(dlg.width(), dlg.m_more->sizeHint().width());
    EXPECT_EQ(dlg.minimumSize(), dlg.maximumSize());
}

TEST(DialogFrame, ResizableWindowKeepsItsSizingBorder)
{
    Framed dlg(QStringLiteral("レイヤーリスト"));
    dlg.SetResizable(true);
    dlg.show();
    EXPECT_NE(dlg.minimumSize(), dlg.maximumSize());
}
