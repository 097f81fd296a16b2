// The parts-registration dialog: the format list, the folder tree of the
// parts folder, the chosen folder's path, and the folder pictures that
// follow a folder opening and closing, in this dialog and in the parts
// palette's tree.

#include "dialogs/GaibuDataSaveDlg.h"

#include "dialogs/PopInportDlg.h"
#include "model/Settings.h"
#include "platform/Controls.h"
#include "platform/UiScript.h"

#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QTreeWidget>

#include "common/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

QTreeWidgetItem* Child(QTreeWidgetItem* parent, const QString& name)
{
    for (int i = 0; parent && i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == name)
            return parent->child(i);
    return nullptr;
}

QImage Picture(const QIcon& icon, QIcon::Mode mode = QIcon::Normal)
{
    return icon.pixmap(16, 16, mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

class GaibuDataSaveDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = folder / "parts";
        fs::create_directories(root / "l1" / "l2" / "l3");
        fs::create_directories(root / "other");
        fs::create_directories(root / ".hidden");
        std::ofstream(root / "a.dxf") << "x";
        std::ofstream(root / "l1" / "b.orv") << "x";
        PartsFolder = root.string();
    }
    void TearDown() override { EntityBuffer.RemoveAll(); }

    ScratchFolder folder{"orvik-register"};
    fs::path root;
    platform::UiScript ui;
};

TEST_F(GaibuDataSaveDlgTest, OpensOnTheNativeFormatWithTheFoldersOfThePartsFolder)
{
    CGaibuDataSaveDlg dlg;
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("部品データ登録場所指定"));
    auto* format = platform::control<QComboBox>(&dlg, CGaibuDataSaveDlg::IDC_FORMAT);
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->currentText(), QStringLiteral(" ORV(OrvikCAD)形式"));
    EXPECT_EQ(format->count(), 3);
    EXPECT_EQ(platform::control<QPushButton>(&dlg, IDOK)->text(), QStringLiteral("登　録"));

    QTreeWidgetItem* top = dlg.Tree()->topLevelItem(0);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->text(0), QString::fromStdString(root.string()));
    // Folders only, none whose name begins with a point.
    ASSERT_EQ(top->childCount(), 2);
    EXPECT_NE(Child(top, "l1"), nullptr);
    EXPECT_NE(Child(top, "other"), nullptr);
    EXPECT_EQ(Child(Child(top, "l1"), "b.orv"), nullptr);
    // Before any choice the part goes to the parts folder.
    EXPECT_EQ(dlg.m_path, root);

    // A folder three levels down gives its whole path.
    QTreeWidgetItem* deep = Child(Child(Child(top, "l1"), "l2"), "l3");
    ASSERT_NE(deep, nullptr);
    dlg.Tree()->setCurrentItem(deep);
    EXPECT_EQ(dlg.m_path, root / "l1" / "l2" / "l3");

    // The choices come back after OK.
    format->setCurrentIndex(CGaibuDataSaveDlg::FormatJww);
    ui.dialog([](QDialog& d) { d.accept(); });
    dlg.hide();
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_format, CGaibuDataSaveDlg::FormatJww);
}

TEST_F(GaibuDataSaveDlgTest, APartsFolderWithoutSubFoldersShowsOnlyItsRoot)
{
    PartsFolder = (folder / "empty").string();
    CGaibuDataSaveDlg dlg;
    dlg.show();
    ASSERT_EQ(dlg.Tree()->topLevelItemCount(), 1);
    EXPECT_EQ(dlg.Tree()->topLevelItem(0)->childCount(), 0);
    EXPECT_TRUE(fs::is_directory(folder / "empty"));
}

// Opening a folder by its button shows the open folder, closing it the
// closed one; part files in the palette show the part picture, another when
// chosen.
TEST_F(GaibuDataSaveDlgTest, FolderPicturesFollowOpeningAndClosingInBothTrees)
{
    const QImage closed = Picture(CGaibuDataSaveDlg::TreeIcon(CGaibuDataSaveDlg::ClosedFolder));
    const QImage open = Picture(CGaibuDataSaveDlg::TreeIcon(CGaibuDataSaveDlg::OpenFolder));
    ASSERT_FALSE(closed.isNull());
    ASSERT_NE(closed, open);
    // Dark red is see-through.
    EXPECT_EQ(qAlpha(closed.pixel(0, 0)), 0);

    CGaibuDataSaveDlg dlg;
    dlg.show();
    CPopInportDlg palette;
    palette.show();
    for (QTreeWidget* tree : {dlg.Tree(), palette.Tree()}) {
        SCOPED_TRACE(tree == dlg.Tree() ? "registration" : "palette");
        QTreeWidgetItem* l1 = Child(tree->topLevelItem(0), "l1");
        ASSERT_NE(l1, nullptr);
        EXPECT_EQ(Picture(l1->icon(0)), open) << "opened while the tree was built";
        tree->collapseItem(l1);
        EXPECT_EQ(Picture(l1->icon(0)), closed);
        tree->expandItem(l1);
        EXPECT_EQ(Picture(l1->icon(0)), open);
        EXPECT_EQ(Picture(Child(tree->topLevelItem(0), "other")->icon(0)), closed) << "nothing inside to open";
    }
    const QIcon part = Child(palette.Tree()->topLevelItem(0), "a.dxf")->icon(0);
    EXPECT_EQ(Picture(part), Picture(CGaibuDataSaveDlg::TreeIcon(CGaibuDataSaveDlg::PartFile)));
    EXPECT_EQ(Picture(part, QIcon::Selected),
              Picture(CGaibuDataSaveDlg::TreeIcon(CGaibuDataSaveDlg::ChosenPartFile)));
}

} // namespace
