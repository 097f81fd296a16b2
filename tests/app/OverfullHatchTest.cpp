// A drawing whose file holds a hatch of more boundary items than a hatch may
// hold (the hatch tool never makes one): the hatch shows nothing, and the
// user is told so once per drawing opened, after the window has painted.

#include "AppFixture.h"

#include "app/ChildFrame.h"
#include "model/Document.h"
#include "model/Entity.h"
#include "resources/Resource.h"
#include "view/OrvikCadView.h"

#include <QFile>
#include <QTemporaryDir>

#include <vector>

namespace {

const QString OverfullMessage = QStringLiteral("20図形要素選択領域個数オーバーエラー");

// A drawing with a line and, beside it, a hatch whose boundary counts 21
// vertices, saved at path.
bool SaveDrawingWithOverfullHatch(const QString& path)
{
    COrvikCadDoc drawing;
    const int16_t lineCodes[] = {10, 20, 11, 22};
    const double lineValues[] = {20, 20, 80, 20};
    std::vector<int16_t> codes = {21, 0, 0, 60, 61, 62, 63};
    std::vector<double> values = {10, 10, 0, 100, 100, 200, 200};
    for (int i = 0; i < 21; ++i) {
        codes.insert(codes.end(), {10, 20});
        values.insert(values.end(), {100.0 + i * 5, i % 2 ? 100.0 : 200.0});
    }
    EntityHeader hatch;
    hatch.type = EntityType::Hatch;
    hatch.subtype = 1;
    hatch.count = static_cast<int16_t>(values.size());
    return drawing.AddEntity({EntityType::Line, 0, 0, 0, 4}, lineCodes, 0, lineValues) == 0 &&
           drawing.AddEntity(hatch, codes.data(), 0, values.data()) == 0 &&
           drawing.OnSaveDocument(QFile::encodeName(path).toStdString());
}

COrvikCadView* ViewOf(CChildFrame* child)
{
    return child ? dynamic_cast<COrvikCadView*>(child->GetActiveView()) : nullptr;
}

} // namespace

TEST_F(AppTest, AnOverfullHatchIsToldOncePerDrawingOpened)
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("overfull.orv"));
    const QString second = dir.filePath(QStringLiteral("overfull2.orv"));
    ASSERT_TRUE(SaveDrawingWithOverfullHatch(first));
    ASSERT_TRUE(QFile::copy(first, second));
    Start();
    platform::UiScript ui;
    ui.button(IDOK).button(IDOK);

    CChildFrame* child = AfxGetApp().OpenDocumentFile(first);
    COrvikCadView* view = ViewOf(child);
    ASSERT_NE(view, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(ui.messages(), QStringList{OverfullMessage});
    EXPECT_EQ(ui.beeps(), 1);

    // Paints again, a synchronous one among them, and the whole-drawing
    // view: nothing more is said, and nothing from inside a paint.
    view->RedrawNow();
    view->Buffer().RepaintNow({0, 0, view->Buffer().Width(), view->Buffer().Height()});
    EXPECT_EQ(ui.calls().size(), 2u);
    for (int i = 0; i < 3; ++i) {
        view->Buffer().InvalidateAll();
        view->update();
        QApplication::processEvents();
    }
    view->OnCmdMsg(ID_VIEW_FIT_ALL, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(ui.messages(), QStringList{OverfullMessage});
    EXPECT_EQ(ui.beeps(), 1);

    // Another drawing with such a hatch tells its own, once.
    ASSERT_NE(AfxGetApp().OpenDocumentFile(second), nullptr);
    QApplication::processEvents();
    EXPECT_EQ(ui.messages(), (QStringList{OverfullMessage, OverfullMessage}));
    EXPECT_EQ(ui.beeps(), 2);
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join("\n").toStdString();
}
