// The drawing order changed from the edit bar is no step an undo takes back:
// Ctrl+Z after 前面移動 or 背面移動 changes nothing, and the drawing that is
// saved afterwards and opened again holds everything it held.

#include "AppFixture.h"
#include "DrawingRecords.h"
#include "ModelMouse.h"

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "dialogs/MyFlatButton.h"
#include "dialogs/OpeSelectBox.h"
#include "model/EntityKinds.h"
#include "model/Settings.h"
#include "platform/Controls.h"
#include "platform/Encoding.h"
#include "resources/Resource.h"
#include "view/DrawingDocument.h"
#include "view/OrvikCadView.h"
#include "view/ToolState.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// A drawing holding every kind is made and saved once, then opened again and reordered with the
// edit bar before each undo.
class ReorderUndoTest : public AppTest {
protected:
    void SetUp() override
    {
        // The magnet setting is global; it is kept here and put back in TearDown whatever the test
        // changed.
        kept = MagnetEnabled;
        ASSERT_TRUE(folder.isValid());
        path = folder.filePath(QStringLiteral("order.orv"));
    }
    void TearDown() override
    {
        MagnetEnabled = kept;
        // Reset to 0 so a later test starts without this test's command argument.
        CommandArgument = 0;
        AppTest::TearDown();
    }

    // Lines, a circle, an arc, an ellipse, texts and a small picture, then a
    // box hatched and a box filled by 塗りつぶし, drawn in a new drawing and
    // saved.
    void DrawAndSave()
    {
        // Queued before ID_FILE_NEW, so the dialog the new drawing shows is accepted.
        ui.dialog(IDOK);
        frame->SendCommand(ID_FILE_NEW);
        QApplication::processEvents();
        ASSERT_EQ(frame->ChildFrames().size(), 1);
        CChildFrame* child = frame->ChildFrames().first();
        CDrawingDocument* doc = DocumentOf(child);
        COrvikCadView* view = ViewOf(child);
        ASSERT_TRUE(doc && view);
        COrvikCadDoc& d = doc->Drawing();
        // Every position below is an offset from the drawing origin, so the layout holds wherever
        // the origin lies.
        const double ox = d.DrawingOrigin[0], oy = d.DrawingOrigin[1];

        const int16_t line[] = {10, 20, 11, 22}, circle[] = {10, 20, 40}, arc[] = {10, 20, 40, 50, 51},
                      ellipse[] = {10, 20, 60, 61, 62}, text[] = {10, 20, 30, 40, 50};
        const double l1[] = {ox - 150, oy + 80, ox - 60, oy + 120}, l2[] = {ox - 40, oy + 80, ox + 40, oy + 80},
                     c[] = {ox + 80, oy + 100, 15}, a[] = {ox + 130, oy + 100, 15, 30, 200},
                     el[] = {ox + 180, oy + 100, 20, 10, 30}, t1[] = {ox - 150, oy + 40, 5, 4, 0},
                     t2[] = {ox - 60, oy + 40, 5, 4, 0}, im[] = {ox + 60, oy + 30, ox + 100, oy + 60};
        const QString picture = folder.filePath(QStringLiteral("small.png"));
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(picture));
        ASSERT_EQ(d.AddEntity({EntityType::Line, 0, 0, 0, 4}, line, 0, l1), 0);
        ASSERT_EQ(d.AddEntity({EntityType::Line, 0, 0, 0, 4}, line, 0, l2), 0);
        ASSERT_EQ(d.AddEntity({EntityType::Circle, 0, 0, 0, 3}, circle, 0, c), 0);
        ASSERT_EQ(d.AddEntity({EntityType::Arc, 1, 0, 0, 5}, arc, 0, a), 0);
        ASSERT_EQ(d.AddEntity({EntityType::Ellipse, 0, 0, 0, 5}, ellipse, 0, el), 0);
        ASSERT_EQ(d.AddEntity({EntityType::Text, 0, 0, 0, 5}, text, 0, t1, "ABC"), 0);
        ASSERT_EQ(d.AddEntity({EntityType::Text, 0, 0, 0, 5}, text, 0, t2, "DEF"), 0);
        // The picture reuses the line's codes, its two corners being two points; its path is
        // passed converted by ToCp932.
        ASSERT_EQ(d.AddEntity({EntityType::Image, 0, 0, 0, 4}, line, 0, im, platform::ToCp932(picture)), 0);

        MagnetEnabled = 0;  // raw points: grid snapping only
        ModelMouse mouse(*view);
        frame->SendCommand(32829);  // ボックス
        // Two boxes of 100 by 80 by opposite corners: the first from (ox-150, oy-100) to (ox-50,
        // oy-20), the second from (ox+20, oy-100) to (ox+120, oy-20).
        mouse.Click(ox - 150, oy - 100);
        mouse.Click(ox - 50, oy - 20);
        mouse.Click(ox + 20, oy - 100);
        mouse.Click(ox + 120, oy - 20);
        MagnetEnabled = kept;
        // Each region by its sides in turn, closed on the first again.
        for (const auto& [command, x] : {std::pair{32862u, ox - 150}, std::pair{32863u, ox + 20}}) {
            frame->SendCommand(command);  // ハッチング, 塗りつぶし
            for (const auto& [dx, y] : {std::pair{50.0, oy - 100}, {100.0, oy - 60}, {50.0, oy - 20}, {0.0, oy - 60},
                                        {50.0, oy - 100}})
                mouse.Click(x + dx, y);
        }
        ASSERT_EQ(Count(d, EntityType::Hatch), 1);
        ASSERT_EQ(Count(d, EntityType::Fill), 1);
        // The fill was drawn last, so it ends the list; the reorder steps below start from that
        // order.
        ASSERT_EQ(d.list.last->type, EntityType::Fill);

        ui.path(path);
        // The path queued just above answers the chooser DoSave opens for an unnamed drawing.
        ASSERT_TRUE(doc->DoSave(QString()));
        delete child;
        QApplication::processEvents();
        ASSERT_TRUE(frame->ChildFrames().isEmpty());
    }

    // A button of the edit bar the selection tool shows.
    void EditBar(int operation)
    {
        QWidget* bar = frame->OperationBox(25);
        ASSERT_NE(bar, nullptr);
        // Operation 1 is the first button after IDC_FIRST_BUTTON, so 1 takes the first button and
        // 2 the second.
        auto* button = platform::control<CMyFlatButton>(bar, COpeSelectBox::IDC_FIRST_BUTTON + operation - 1);
        ASSERT_NE(button, nullptr);
        button->click();
        QApplication::processEvents();
    }

    platform::UiScript ui;
    QTemporaryDir folder;
    QString path;
    int16_t kept = 1;
};

} // namespace

TEST_F(ReorderUndoTest, UndoAfterFrontAndBackDeletesNothingAndTheSaveKeepsEverything)
{
    Start();
    DrawAndSave();
    if (HasFatalFailure())
        return;

    CChildFrame* child = AfxGetApp().OpenDocumentFile(path);
    ASSERT_NE(child, nullptr);
    QApplication::processEvents();
    CDrawingDocument* doc = DocumentOf(child);
    ASSERT_NE(doc, nullptr);
    const COrvikCadDoc& d = doc->Drawing();
    // The records of the drawing just as it was opened, which every later check compares against.
    const std::vector<std::string> drawn = Records(d);
    frame->SendCommand(32801);  // 図形選択
    // The selection tool shows the panel kind 25 that EditBar reads.
    ASSERT_EQ(frame->ShownPanelKind(), 25);

    struct Step {
        const char* what;
        int operation;
    };
    for (const Step& step : {Step{"前面移動", 1}, Step{"背面移動", 2}}) {
        SCOPED_TRACE(step.what);
        frame->SendCommand(ID_SELECT_ALL_KEY);
        EditBar(step.operation);
        // The order right after the move; the undo must leave exactly these entities in exactly
        // this order.
        const std::vector<const CEntity*> ordered = [&] {
            std::vector<const CEntity*> v;
            for (const CEntity* e = d.list.first; e; e = e->next)
                v.push_back(e);
            return v;
        }();
        frame->SendCommand(ID_EDIT_UNDO);
        std::vector<const CEntity*> now;
        for (const CEntity* e = d.list.first; e; e = e->next)
            now.push_back(e);
        EXPECT_EQ(now, ordered);
        EXPECT_EQ(Records(d), drawn);
    }
    // A full redisplay after the undos must still find the one fill.
    frame->SendCommand(ID_VIEW_REDISPLAY);
    QApplication::processEvents();
    EXPECT_EQ(Count(d, EntityType::Fill), 1);

    // Ctrl+S, and the drawing opened again.
    ASSERT_TRUE(frame->SendCommand(ID_FILE_SAVE));
    // The save clears the modified flag, so closing the child asks nothing.
    EXPECT_FALSE(doc->IsModified());
    ASSERT_TRUE(child->close());
    QApplication::processEvents();
    CChildFrame* again = AfxGetApp().OpenDocumentFile(path);
    ASSERT_NE(again, nullptr);
    ASSERT_NE(DocumentOf(again), nullptr);
    EXPECT_EQ(Count(DocumentOf(again)->Drawing(), EntityType::Fill), 1);
    // The reopened drawing holds the same records as the first opening, so the reorders and undos
    // lost nothing in the file.
    EXPECT_EQ(Records(DocumentOf(again)->Drawing()), drawn);
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join("\n").toStdString();
}
