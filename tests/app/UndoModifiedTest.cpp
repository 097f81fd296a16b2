// An undo or a redo that changes a drawing marks it modified, as every
// other change does, so that closing it asks whether to save.

#include "AppFixture.h"

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "model/EditDoor.h"
#include "resources/Resource.h"
#include "view/DrawingDocument.h"
#include "view/View.h"

#include <QFile>
#include <QTemporaryDir>

#include <vector>

namespace {

bool SaveDrawingWithLines(const QString& path)
{
    COrvikCadDoc drawing;
    const int16_t codes[] = {10, 20, 11, 22};
    const double first[] = {0, 0, 100, 50};
    const double second[] = {10, 60, 90, 20};
    return drawing.AddEntity({20, 0, 0, 0, 4}, codes, 0, first) == 0 &&
           drawing.AddEntity({20, 0, 0, 0, 4}, codes, 0, second) == 0 &&
           drawing.OnSaveDocument(QFile::encodeName(path).toStdString());
}

int LineCount(const COrvikCadDoc& drawing)
{
    int n = 0;
    for (const CEntity* e = drawing.list.first; e; e = e->next)
        n += e->type == 20 ? 1 : 0;
    return n;
}

class UndoModifiedTest : public AppTest {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QTemporaryDir dir;
};

// Steps taken on a drawing just opened, given a third line and saved (each
// ends unsaved), and the lines left: an undo takes the third line, a redo
// brings it back, a second undo takes it again.
TEST_F(UndoModifiedTest, UndoAndRedoMarkTheDrawingModifiedAndClosingAsks)
{
    const QString path = dir.filePath(QStringLiteral("plan.orv"));
    ASSERT_TRUE(SaveDrawingWithLines(path));
    Start();
    const struct {
        int undos;
        int lines;
    } cases[] = {{1, 2}, {2, 3}, {3, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.undos);
        CChildFrame* child = AfxGetApp().OpenDocumentFile(path);
        ASSERT_NE(child, nullptr);
        auto* doc = dynamic_cast<CDrawingDocument*>(child->GetActiveDocument());
        ASSERT_NE(doc, nullptr);
        ASSERT_FALSE(doc->IsModified());
        {
            EditDoor door(doc->Drawing());
            const int16_t codes[] = {10, 20, 11, 22};
            const double third[] = {20, 20, 80, 40};
            ASSERT_NE(door.Add({20, 0, 0, 0, 4}, codes, 0, third), nullptr);
            ASSERT_TRUE(door.FinishAdded());
        }
        {
            platform::UiScript saving;
            ASSERT_TRUE(frame->SendCommand(ID_FILE_SAVE));
            ASSERT_FALSE(doc->IsModified());
        }
        for (int i = 0; i < c.undos; ++i) {
            if (i == 1) {
                // The redo alone marks it too: the drawing is saved between.
                platform::UiScript saving;
                ASSERT_TRUE(frame->SendCommand(ID_FILE_SAVE));
                ASSERT_FALSE(doc->IsModified());
            }
            ASSERT_TRUE(frame->SendCommand(ID_EDIT_UNDO));
            EXPECT_TRUE(doc->IsModified()) << "after step " << i + 1;
        }
        EXPECT_EQ(LineCount(doc->Drawing()), c.lines);

        platform::UiScript ui;
        ui.button(IDCANCEL);
        EXPECT_FALSE(child->close());
        EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("plan.orv への変更を保存しますか?")});
        ui.clear();
        ui.button(IDNO);
        EXPECT_TRUE(child->close());
        QApplication::processEvents();
        EXPECT_TRUE(frame->ChildFrames().isEmpty());
        // Undone steps are left unsaved; the next case starts again from
        // the two lines.
        ASSERT_TRUE(SaveDrawingWithLines(path));
    }
}

// An undo with nothing to take (a new drawing holds only its grid, which is
// never undone) changes nothing and leaves the drawing unmodified.
TEST_F(UndoModifiedTest, AnUndoThatChangesNothingLeavesTheDrawingUnmodified)
{
    Start();
    platform::UiScript ui;
    ui.dialog(IDOK);
    frame->SendCommand(ID_FILE_NEW);
    QApplication::processEvents();
    ASSERT_EQ(frame->ChildFrames().size(), 1);
    CChildFrame* child = frame->ChildFrames().first();
    auto* doc = dynamic_cast<CDrawingDocument*>(child->GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    ASSERT_FALSE(doc->IsModified());
    // Not offered; the command reaching the view all the same does nothing.
    EXPECT_FALSE(frame->SendCommand(ID_EDIT_UNDO));
    ASSERT_NE(child->GetActiveView(), nullptr);
    child->GetActiveView()->OnCmdMsg(ID_EDIT_UNDO, nullptr);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(child->close());
    EXPECT_TRUE(ui.messages().isEmpty());
}

} // namespace
