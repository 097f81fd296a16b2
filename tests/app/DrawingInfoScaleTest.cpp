// A drawing's scale changed in the drawing information of an open window:
// the view keeps the whole window for the drawing, the whole-drawing view
// shows it all, and what is drawn afterwards shows.

#include "AppFixture.h"
#include "ModelMouse.h"

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "dialogs/PlanInfoDlg.h"
#include "model/Settings.h"
#include "platform/Controls.h"
#include "resources/Resource.h"
#include "view/DrawingDocument.h"
#include "view/OrvikCadView.h"
#include "view/ToolState.h"

#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

// Twenty lines 5 m long over 2.5 m and a circle among them, made at 1/50.
QByteArray PlanAtOneToFifty()
{
    QByteArray dxf = "  0\nSECTION\n  2\nHEADER\n  9\n$LTSCALE\n 40\n50\n  0\nENDSEC\n"
                     "  0\nSECTION\n  2\nENTITIES\n";
    for (int i = 0; i < 20; ++i) {
        const QByteArray x = QByteArray::number(i * 2500.0 / 19);
        dxf += "  0\nLINE\n  8\n0\n 10\n" + x + "\n 20\n0\n 11\n" + x + "\n 21\n5000\n";
    }
    dxf += "  0\nCIRCLE\n  8\n0\n 10\n1250\n 20\n2500\n 40\n800\n  0\nENDSEC\n  0\nEOF\n";
    return dxf;
}

COrvikCadView* ViewOf(CChildFrame* child)
{
    return child ? dynamic_cast<COrvikCadView*>(child->GetActiveView()) : nullptr;
}

// Pixels of the picture's rectangle that are not the background.
int Marked(const QImage& image, const QRect& r, QRgb background)
{
    int n = 0;
    for (int y = std::max(r.top(), 0); y <= std::min(r.bottom(), image.height() - 1); ++y)
        for (int x = std::max(r.left(), 0); x <= std::min(r.right(), image.width() - 1); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF)) ++n;
    return n;
}

// The pixels along a model segment that the picture shows drawn.
int DrawnAlong(const QImage& image, COrvikCadView& view, double x1, double y1, double x2, double y2,
               QRgb background)
{
    int n = 0;
    for (int i = 1; i < 20; ++i) {
        const double t = i / 20.0;
        const int x = view.XToDevice(x1 + (x2 - x1) * t), y = view.YToDevice(y1 + (y2 - y1) * t);
        if (Marked(image, QRect(x - 1, y - 1, 3, 3), background) > 0) ++n;
    }
    return n;
}

class DrawingInfoScale : public AppTest {
protected:
    void SetUp() override { kept = {LineMode, LineLengthGiven, LineAngleGiven, MagnetEnabled}; }
    void TearDown() override
    {
        LineMode = kept[0];
        LineLengthGiven = kept[1];
        LineAngleGiven = kept[2];
        MagnetEnabled = kept[3];
        AppTest::TearDown();
    }
    std::array<int16_t, 4> kept{};
};

} // namespace

TEST_F(DrawingInfoScale, ANewScaleLeavesTheWholeWindowToTheDrawing)
{
    Start();
    // A window well beyond the smallest drawing area.
    frame->resize(1400, 1100);
    QApplication::processEvents();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("plan.dxf"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(PlanAtOneToFifty());
    }
    platform::UiScript ui;
    ui.path(path);
    AfxGetApp().OnFileOpenDxf();
    QApplication::processEvents();
    ASSERT_EQ(frame->ChildFrames().size(), 1);
    CChildFrame* child = frame->ChildFrames().back();
    child->showMaximized();
    QApplication::processEvents();
    COrvikCadView* view = ViewOf(child);
    ASSERT_NE(view, nullptr);
    auto* drawing = dynamic_cast<CDrawingDocument*>(child->GetActiveDocument());
    ASSERT_NE(drawing, nullptr);
    COrvikCadDoc& doc = drawing->Drawing();
    ASSERT_EQ(doc.header.scale, 50.0f);
    // The line tool is taken first: its option bar settles the window's
    // size before the scale changes.
    LineMode = 0;
    LineLengthGiven = 0;
    LineAngleGiven = 0;
    MagnetEnabled = 0;
    frame->SendCommand(32811);
    QApplication::processEvents();
    ASSERT_GT(view->clientW, 700);
    ASSERT_GT(view->clientH, 560);

    ui.dialog([](QDialog& d) {
        platform::control<QLineEdit>(&d, CPlanInfoDlg::IDC_SCALE)->setText(QStringLiteral("1"));
        d.accept();
    });
    view->OnCmdMsg(ID_DRAWING_INFO, nullptr);
    QApplication::processEvents();
    ASSERT_EQ(doc.header.scale, 1.0f);
    const int w = view->clientW, h = view->clientH;
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join("\n").toStdString();

    const COLORREF c = view->colors[0];
    const QRgb background = qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    auto shot = [&](const char* name) {
        QApplication::processEvents();
        view->Buffer().Validate();
        const QImage image = view->Buffer().Image();
        if (const char* shots = std::getenv("ORVIK_SHOTS"))
            image.save(QString::fromLocal8Bit(shots) + QStringLiteral("/%1.png").arg(QString::fromLatin1(name)));
        return image;
    };
    // The grid reaches the window's far corner and its last rows, not just
    // the part of it the smallest drawing area would take.
    const QRect corner(w * 3 / 4, h - 16, w / 4 - 4, 12);
    EXPECT_GT(Marked(shot("scale_changed"), corner, background), 0);

    // The whole drawing: every line from its foot to its head, the lowest
    // and the rightmost too, over the grid.
    for (unsigned command : {ID_VIEW_FIT_ALL, ID_VIEW_REDISPLAY}) {
        SCOPED_TRACE(command);
        view->OnCmdMsg(command, nullptr);
        const QImage image = shot(command == ID_VIEW_FIT_ALL ? "fit_all" : "redisplay");
        EXPECT_GT(Marked(image, corner, background), 0);
        int lines = 0;
        for (const CEntity* e = doc.list.first; e; e = e->next) {
            if (e->type != EntityType::Line) continue;
            ++lines;
            EXPECT_GE(DrawnAlong(image, *view, e->values[0], e->values[1], e->values[2], e->values[3], background),
                      17)
                << "line at x " << e->values[0];
        }
        EXPECT_EQ(lines, 20);
        // The drawing's height fills the window's height.
        const int top = view->YToDevice(doc.DrawingOrigin[1] + 5000), foot = view->YToDevice(doc.DrawingOrigin[1]);
        EXPECT_GT(foot - top, h * 8 / 10);
    }

    // A line drawn afterwards low on the right shows where it was drawn.
    ModelMouse mouse(*view);
    const double ox = doc.DrawingOrigin[0], oy = doc.DrawingOrigin[1];
    mouse.Click(ox + 1400, oy + 300);
    mouse.Move(ox + 1800, oy + 500);
    mouse.Click(ox + 2200, oy + 700);
    const CEntity* added = doc.list.last;
    ASSERT_NE(added, nullptr);
    ASSERT_EQ(added->type, EntityType::Line);
    const QImage image = shot("line_added");
    EXPECT_GE(DrawnAlong(image, *view, added->values[0], added->values[1], added->values[2], added->values[3],
                         background),
              17);
    EXPECT_GT(view->YToDevice(added->values[1]), 420);
}
