// A change of tool shows the new tool's option panel in the option bar and
// leaves the drawings below the bar as they were: same size, nothing to
// draw again.

#include "AppFixture.h"

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "model/Document.h"
#include "view/OrvikCadView.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {

bool SaveDrawingWithLine(const QString& path)
{
    COrvikCadDoc drawing;
    const int16_t codes[] = {10, 20, 11, 22};
    const double values[] = {0, 0, 100, 50};
    return drawing.AddEntity({20, 0, 0, 0, 4}, codes, 0, values) == 0 &&
           drawing.OnSaveDocument(QFile::encodeName(path).toStdString());
}

} // namespace

TEST_F(AppTest, AChangeOfToolLeavesTheDrawingsSize)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("tools.orv"));
    ASSERT_TRUE(SaveDrawingWithLine(path));
    Start();
    // Wide enough for the widest panel, as a desktop screen is.
    frame->resize(1600, 1000);
    CChildFrame* child = AfxGetApp().OpenDocumentFile(path);
    auto* view = child ? dynamic_cast<COrvikCadView*>(child->GetActiveView()) : nullptr;
    ASSERT_NE(view, nullptr);
    QApplication::processEvents();

    // The drawing menu's tools, whose panels differ in what they hold: the
    // selection tool's picture buttons, a line's, a circle's, a box's, a
    // fill's and a move's fields; back to the selection at the end.
    const struct {
        unsigned command;
        const char* tool;
    } changes[] = {{32801, "図形選択"}, {32811, "直線"}, {32801, "図形選択"}, {32824, "円（半径指定）"},
                   {32829, "ボックス"}, {32863, "塗りつぶし"}, {32855, "移動"}, {32801, "図形選択"}};
    const QSize size = view->size();
    int panel = frame->ShownPanelKind();
    for (const auto& change : changes) {
        SCOPED_TRACE(change.tool);
        QAction* command = frame->CommandAction(change.command);
        ASSERT_NE(command, nullptr);
        command->trigger();
        QApplication::processEvents();
        if (change.command != 32801) {
            EXPECT_NE(frame->ShownPanelKind(), panel) << "the tool's own panel is shown";
        }
        panel = frame->ShownPanelKind();
        ASSERT_NE(frame->OperationBox(panel), nullptr);
        EXPECT_LE(frame->OperationBox(panel)->height(), frame->OptionBarHost()->height()) << "the panel fits the bar";
        EXPECT_EQ(view->size(), size);
        EXPECT_FALSE(view->Buffer().HasInvalid());
    }
}
