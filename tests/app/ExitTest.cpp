// Ending the program once a drawing has been open: the event loop ends, and
// the palettes go with the main window instead of bringing each other back.

#include "AppFixture.h"

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "dialogs/PopEntity.h"
#include "dialogs/PopInportDlg.h"
#include "dialogs/PopLayer.h"
#include "model/Settings.h"
#include "resources/Resource.h"

#include <QCloseEvent>
#include <QSet>
#include <QTimer>
#include <QWindow>

#include <ostream>
#include <string>

namespace {

// Watches the palettes while the program ends. A palette that shows up then
// is noted, and its window refuses to close, so that palettes reopening each
// other end in a refused quit rather than in a loop that never returns.
class PaletteWatch : public QObject {
public:
    PaletteWatch() { qApp->installEventFilter(this); }
    ~PaletteWatch() override { qApp->removeEventFilter(this); }
    QStringList shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool palette = qobject_cast<CPopEntity*>(watched) || qobject_cast<CPopInportDlg*>(watched);
        if (palette && event->type() == QEvent::Show) {
            shown.append(QString::fromLatin1(watched->metaObject()->className()));
            m_reopened.insert(watched);
        }
        if (m_reopened.contains(watched) && event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        return false;
    }

private:
    QSet<QObject*> m_reopened;
};

struct ExitWay {
    const char* name;
    bool partsPaletteUp;       // the user closed the drawing palette first
    bool lastDrawingClosed;    // the user closed every drawing first
    void (*exit)(CMainFrame&); // how the user ends the program
};

void PrintTo(const ExitWay& way, std::ostream* os) { *os << way.name; }

void ExitCommand(CMainFrame& frame) { frame.SendCommand(ID_APP_EXIT); }
// The window manager's close (Alt+F4, the title bar's close box).
void CloseMainWindow(CMainFrame& frame) { frame.windowHandle()->close(); }
// The desktop session ends the program without closing its window first.
void QuitProgram(CMainFrame&) { QCoreApplication::quit(); }

const ExitWay kExitWays[] = {
    {"ExitCommand", false, false, ExitCommand},
    {"ExitCommandAfterTheLastDrawingClosed", false, true, ExitCommand},
    {"ExitCommandWithThePartsPaletteUp", true, false, ExitCommand},
    {"CloseBoxOfTheMainWindow", false, false, CloseMainWindow},
    {"CloseBoxWithThePartsPaletteUpAndNoDrawing", true, true, CloseMainWindow},
    {"SessionEnd", false, false, QuitProgram},
    {"SessionEndWithThePartsPaletteUp", true, false, QuitProgram},
};

class ExitTest : public AppTest, public ::testing::WithParamInterface<ExitWay> {
protected:
    void SetUp() override
    {
        savedShown = PaletteShown;
        PaletteShown = -1; // as at the start of a run: the first drawing shows the palette
        Start();
    }
    void TearDown() override
    {
        // A quit that ends the loop while the last window closes leaves the
        // quit that closing it posted. The program ends there; here the next
        // processEvents would deliver it, and every later event loop, a
        // dialog's among them, would end at once.
        QCoreApplication::removePostedEvents(qApp, QEvent::Quit);
        AppTest::TearDown();
        PaletteShown = savedShown;
    }
    int16_t savedShown = 0;
    platform::UiScript ui;
};

QStringList VisibleWindows()
{
    QStringList names;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible()) {
            names.append(QString::fromLatin1(w->metaObject()->className()) + ' ' + w->windowTitle());
        }
    }
    return names;
}

} // namespace

TEST_P(ExitTest, TheEventLoopEndsAndNoPaletteComesBack)
{
    const ExitWay& way = GetParam();
    for (int i = 0; i < 2; ++i) {
        ui.dialog(IDOK);
        frame->SendCommand(ID_FILE_NEW);
        QApplication::processEvents();
    }
    ASSERT_EQ(frame->ChildFrames().size(), 2);
    ASSERT_NE(frame->DrawPalette(), nullptr);
    ASSERT_NE(frame->LayerList(), nullptr);
    if (way.partsPaletteUp) {
        frame->DrawPalette()->close(); // its close box
        QApplication::processEvents();
        ASSERT_NE(frame->PartsPalette(), nullptr);
    }
    if (way.lastDrawingClosed) {
        for (CChildFrame* f : frame->ChildFrames()) {
            f->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        ASSERT_TRUE(frame->ChildFrames().isEmpty());
    }
    // Only the frame and its own tool windows are up, so ending the frame
    // ends the loop.
    for (const QString& w : VisibleWindows()) {
        ASSERT_TRUE(w.startsWith("CMainFrame") || w.startsWith("CPop")) << w.toStdString();
    }

    PaletteWatch watch;
    QTimer::singleShot(0, frame, [this, &way] { way.exit(*frame); });
    // Ends a loop that would not end by itself; a refused quit comes here.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
    guard.start(10000);
    const int rc = QApplication::exec();

    EXPECT_EQ(rc, 0) << "the program did not end";
    EXPECT_TRUE(watch.shown.isEmpty()) << "shown again: " << watch.shown.join(", ").toStdString();
    EXPECT_TRUE(VisibleWindows().isEmpty()) << VisibleWindows().join(", ").toStdString();
    EXPECT_EQ(frame->DrawPalette(), nullptr);
    EXPECT_EQ(frame->PartsPalette(), nullptr);
    EXPECT_EQ(frame->LayerList(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Ways, ExitTest, ::testing::ValuesIn(kExitWays),
                         [](const ::testing::TestParamInfo<ExitWay>& info) { return std::string(info.param.name); });

// A drawing that will not close keeps the program, and the palettes, as they
// were; closing the frame afterwards still ends the program.
TEST_F(AppTest, ARefusedExitKeepsThePalettesAndTheirHandOver)
{
    const int16_t savedShown = PaletteShown;
    PaletteShown = -1;
    Start();
    platform::UiScript ui;
    ui.dialog(IDOK);
    frame->SendCommand(ID_FILE_NEW);
    QApplication::processEvents();
    ASSERT_EQ(frame->ChildFrames().size(), 1);
    CChildFrame* drawing = frame->ChildFrames().first();
    ASSERT_NE(frame->DrawPalette(), nullptr);

    // The drawing refuses, as one does whose changes the user keeps.
    struct Refuse : QObject {
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Close) {
                e->ignore();
                return true;
            }
            return false;
        }
    } refuse;
    drawing->installEventFilter(&refuse);
    EXPECT_FALSE(frame->close());
    drawing->removeEventFilter(&refuse);

    EXPECT_TRUE(frame->isVisible());
    ASSERT_NE(frame->DrawPalette(), nullptr);
    EXPECT_TRUE(frame->DrawPalette()->isVisible());
    ASSERT_NE(frame->LayerList(), nullptr);
    // A user closing the drawing palette still gets the parts palette.
    frame->DrawPalette()->close();
    QApplication::processEvents();
    EXPECT_NE(frame->PartsPalette(), nullptr);
    PaletteShown = savedShown;
}
