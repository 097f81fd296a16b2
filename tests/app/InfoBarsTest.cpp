/*
 * Drives TheDocumentHost directly and checks the main frame's widgets that a drawing reaches
 * through it. These are the size bar's scale readout and pen swatch, the grid bar's look combo,
 * and the status bar's open-progress bar. The progress tests also check that the client area
 * repaints while an open reports progress and that a DXF import hides the bar when done. Globals
 * the host reads are set for a check and put back afterwards.
 */
#include "AppFixture.h"

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "dialogs/GrigBarDlg.h"
#include "dialogs/SizeInfoDlg.h"
#include "model/Document.h"
#include "model/Settings.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QMdiArea>
#include <QProgressBar>
#include <QStatusBar>
#include <QTemporaryDir>

namespace {

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    int paints = 0;
    // Returns false so every paint still reaches the widget.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

TEST_F(AppTest, DrawingsReachTheSizeAndGridBarsThroughTheDocumentHost)
{
    Start();
    ASSERT_NE(frame->SizeInfo(), nullptr);
    ASSERT_NE(frame->GridBarPanel(), nullptr);
    EXPECT_EQ(frame->SizeBar()->HostedWidget(), frame->SizeInfo());
    EXPECT_EQ(frame->GridBar()->HostedWidget(), frame->GridBarPanel());
    ASSERT_NE(TheDocumentHost, nullptr);

    const int savedScale = ScaleDenominator;
    ScaleDenominator = 50;
    // The readout is expected as "1/" plus the denominator: 50 gives "1/50".
    TheDocumentHost->RepaintScaleReadout();
    EXPECT_EQ(frame->SizeInfo()->ScaleText(), QStringLiteral("1/50"));
    ScaleDenominator = savedScale;

    const int16_t savedPen = CurrentPen;
    CurrentPen = 3;
    PenColors[3] = 0x0A0B0C;
    // Takes the current pen's colour into CurrentColor and the swatch: pen 3 with 0x0A0B0C gives
    // 0x0A0B0C in both.
    TheDocumentHost->FillPenCombo();
    EXPECT_EQ(CurrentColor, 0x0A0B0Cu);
    EXPECT_EQ(frame->SizeInfo()->SwatchColor(), 0x0A0B0Cu);
    // Reloading the pen colours resets the current pen to 0, and the colour and swatch follow pen
    // 0.
    TheDocumentHost->ReloadPenColors();
    EXPECT_EQ(CurrentPen, 0);
    EXPECT_EQ(CurrentColor, PenColors[0]);
    EXPECT_EQ(frame->SizeInfo()->SwatchColor(), PenColors[0]);
    CurrentPen = savedPen;

    TheDocumentHost->SetGridBarSelection(6);
    EXPECT_EQ(frame->GridBarPanel()->LookCombo()->currentIndex(), 6);
    TheDocumentHost->SetGridBarSelection(0);
}

TEST_F(AppTest, ASlowOpenShowsItsProgressInTheStatusBar)
{
    Start();
    ASSERT_NE(TheDocumentHost, nullptr);
    // No bar exists before the first progress report.
    EXPECT_EQ(frame->OpenProgressBar(), nullptr);
    TheDocumentHost->ShowOpenProgress(0);
    TheDocumentHost->ShowOpenProgress(40);
    QProgressBar* bar = frame->OpenProgressBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->value(), 40);
    EXPECT_EQ(bar->parentWidget(), static_cast<QWidget*>(frame->StatusBarWidget()));
    // -1 only hides the bar. The same bar object shows again with the next report's value, 5.
    TheDocumentHost->ShowOpenProgress(-1);
    EXPECT_TRUE(bar->isHidden());
    TheDocumentHost->ShowOpenProgress(5);  // the next slow open shows it again
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->value(), 5);
    TheDocumentHost->ShowOpenProgress(-1);
}

// An open runs without the event loop: as its progress comes up the whole
// window is painted afresh, not only the status bar.
TEST_F(AppTest, ASlowOpenPaintsTheWholeWindowAsItsProgressComesUp)
{
    Start();
    frame->show();
    QApplication::processEvents();
    QMdiArea* area = frame->Client();
    ASSERT_NE(area, nullptr);
    PaintCounter counter;
    // The MDI area paints on its viewport. The report is expected to paint there before returning,
    // since no events are processed between.
    area->viewport()->installEventFilter(&counter);
    TheDocumentHost->ShowOpenProgress(0);
    EXPECT_GE(counter.paints, 1);
    TheDocumentHost->ShowOpenProgress(-1);
    area->viewport()->removeEventFilter(&counter);
}

// A DXF open shows the native open's progress bar and takes it down.
TEST_F(AppTest, ASlowDxfOpenShowsItsProgressInTheStatusBar)
{
    Start();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString dxf = dir.filePath(QStringLiteral("lines.dxf"));
    {
        // 2000 vertical lines from (i, 0) to (i, 5), so the read runs long enough to report
        // progress.
        QByteArray text = "  0\nSECTION\n  2\nENTITIES\n";
        for (int i = 0; i < 2000; ++i)
            text += "  0\nLINE\n 10\n" + QByteArray::number(i) + "\n 20\n0\n 11\n" + QByteArray::number(i) +
                    "\n 21\n5\n";
        text += "  0\nENDSEC\n  0\nEOF\n";
        QFile f(dxf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    const double savedDelay = OpenProgressDelay;
    // A zero delay makes progress show from the start of the open; the old delay is restored right
    // after.
    OpenProgressDelay = 0.0;
    CChildFrame* child =
        AfxGetApp().ImportDocumentFile(dxf, ImportKind::Dxf, COrvikCadApp::GetImportReader(ImportKind::Dxf));
    OpenProgressDelay = savedDelay;
    ASSERT_NE(child, nullptr);
    QProgressBar* bar = frame->OpenProgressBar();
    ASSERT_NE(bar, nullptr);
    // After the open the bar is hidden but keeps 100, showing the progress reached its end.
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(bar->value(), 100);
}
