// The plot dialog and its preview, the plotter settings dialog, and the two
// plotter commands of a drawing.

#include "DialogGestures.h"

#include "common/PlotDialogRun.h"
#include "common/PseudoTerminal.h"
#include "dialogs/PlotCommands.h"
#include "dialogs/PlotDlg.h"
#include "dialogs/PlotOutGoDlg.h"
#include "dialogs/PloterSetDlg.h"
#include "model/Document.h"
#include "model/ParameterBlock.h"
#include "model/ParameterRanges.h"
#include "model/Settings.h"
#include "platform/RecordingDc.h"
#include "platform/UiScript.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <deque>

namespace {

// Looks for an exact, whole-line match among every call the recording DC has logged, so a call
// with other arguments does not count.
bool Has(const platform::RecordingDc& dc, const std::string& line)
{
    const std::vector<std::string> lines = dc.Lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Builds one unlinked line entity with style 1 on the given layer; the four values go in x1, y1,
// x2, y2 order and count is set to match them.
CEntity LineEntity(double x1, double y1, double x2, double y2, int16_t layer = 0)
{
    CEntity e;
    e.type = EntityType::Line;
    e.style = 1;
    e.layer = layer;
    for (double v : {x1, y1, x2, y2}) e.values.push_back(v);
    e.count = 4;
    return e;
}

class PlotDlgTest : public DialogGestures {
protected:
    // Shows the dialog as its modal run would, without running it.
    void Show(CPlotDlg& dlg)
    {
        dlg.show();
        // Runs the pending events so that whatever showing the dialog sets up is in place before a
        // test reads its controls.
        QApplication::processEvents();
    }
};

} // namespace

TEST_F(PlotDlgTest, TheDrawingScaleChoosesTheScaleListEntry)
{
    struct Case {
        float scale;
        QString shown;
    };
    // 100 and 1 match list entries; 75 and 0 have none and fall back to 設定値使用; 50.7 shows the 1/50
    // entry, not 1/51.
    const Case cases[] = {{100, "１／１００"}, {75, "設定値使用"}, {1, "１／１"}, {50.7f, "１／５０"}, {0, "設定値使用"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        CPlotDlg dlg;
        dlg.DocumentScale = c.scale;
        // Each case presets the same index, yet the expected entries differ by scale, so the
        // document scale decides the selection over the stored index.
        dlg.ScaleIndex = 3;
        Show(dlg);
        EXPECT_EQ(Ctrl<QComboBox>(&dlg, IDC_PLOT_SCALE)->currentText(), c.shown);
    }
}

TEST_F(PlotDlgTest, CorrectionsOutsideThreeHundredMillimetresAreRefused)
{
    struct Case {
        QString x;
        bool accepted;
    };
    // The bound is inclusive: ±300 pass and ±301 fail, and text that is not a number is refused
    // like an out-of-range value.
    const Case cases[] = {{"301", false}, {"-300", true}, {"300", true}, {"-301", false}, {"abc", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x.toStdString());
        platform::UiScript ui;
        // Answers the message box that a refused OK raises, so the click returns instead of
        // waiting on it.
        ui.button(IDOK);
        CPlotDlg dlg;
        dlg.DocumentScale = 100;
        Show(dlg);
        SetText(&dlg, IDC_PLOT_OFFSET_X, c.x);
        Ctrl<QAbstractButton>(&dlg, IDOK)->click();
        EXPECT_EQ(dlg.result() == QDialog::Accepted, c.accepted);
        // A refusal always comes with a message and an acceptance with none, so the message list
        // and the result must agree.
        EXPECT_EQ(ui.messages().isEmpty(), c.accepted);
        if (c.accepted) {
            // Only an accepted value reaches OffsetXmm, as the integer typed.
            EXPECT_EQ(dlg.OffsetXmm, c.x.toInt());
        }
    }
}

TEST_F(PlotDlgTest, AnA4SheetWithoutBandsSpansTheLowerPartOfThePreview)
{
    CPlotDlg dlg;
    // Index 4 previews at factor 1, as the factor test shows, so millimetres map one to one onto
    // pixels here.
    dlg.PaperIndex = 4;
    platform::RecordingDc dc(CPlotDlg::PreviewWidth, CPlotDlg::PreviewHeight);
    dlg.DrawPreview(dc);
    // The frame reaches one pixel past the preview on the left and top.
    EXPECT_TRUE(Has(dc, "Rectangle(-1,-1,319,322)"));
    // The sheet is 297 by 210 (322 minus 112) and sits on the bottom edge at y 322.
    EXPECT_TRUE(Has(dc, "Rectangle(0,112,297,322)"));
    // Only the frame and the sheet are drawn; any band would add a rectangle.
    EXPECT_EQ(dc.Count("Rectangle"), 2);  // no bands
    // Bands of 20 and 10 millimetres move the sheet up and right.
    dlg.PlotOffsetX = 20;
    dlg.PlotOffsetY = 10;
    // Clears the log so the second drawing's rectangles are not mixed with the first's.
    dc.Clear();
    dlg.DrawPreview(dc);
    // The 10 mm band runs along the bottom, from y 311 to 321.
    EXPECT_TRUE(Has(dc, "Rectangle(0,311,318,321)"));
    // The 20 mm band fills the left side, from x 0 to 20.
    EXPECT_TRUE(Has(dc, "Rectangle(0,0,20,321)"));
    // The sheet keeps its 297 by 210 size (317 − 20, 312 − 102) but moves right by 20 and up by
    // 10.
    EXPECT_TRUE(Has(dc, "Rectangle(20,102,317,312)"));
}

TEST_F(PlotDlgTest, PreviewFactorByPaperUnlessPaperBased)
{
    struct Case {
        int paper;
        int paperBased;
        float factor;
    };
    const float s = std::sqrt(2.0f);
    // Without PaperBased the factor is 4 divided by √2 once for each index step: 0 gives 4, 2
    // gives 2, 4 gives 1 and 6 gives 0.5. With PaperBased it stays 2 for indexes 1 and 6 alike.
    const Case cases[] = {{0, 0, 4}, {1, 0, 2 * s}, {2, 0, 2}, {3, 0, s}, {4, 0, 1}, {5, 0, 1 / s}, {6, 0, 0.5f},
                          {1, 1, 2}, {6, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.paper << " " << c.paperBased);
        CPlotDlg dlg;
        dlg.PaperIndex = c.paper;
        dlg.PaperBased = c.paperBased;
        platform::RecordingDc dc(CPlotDlg::PreviewWidth, CPlotDlg::PreviewHeight);
        // PreviewFactor is read after a drawing, so the test checks the factor that DrawPreview
        // works out and uses.
        dlg.DrawPreview(dc);
        EXPECT_FLOAT_EQ(dlg.PreviewFactor(), c.factor);
    }
}

TEST_F(PlotDlgTest, AnA1LineOfEightHundredFortyOneMillimetresFillsTheSheet)
{
    CEntity line = LineEntity(0, 0, 841, 0);
    CPlotDlg dlg;
    dlg.PaperIndex = 1;
    // The extents cover the whole 841 by 594 drawing, so the line runs from the left edge of the
    // drawn area to its right edge.
    dlg.ScaleIndex = 6;
    dlg.ExtMaxX = 841;
    dlg.ExtMaxY = 594;
    dlg.First = &line;
    platform::RecordingDc dc(CPlotDlg::PreviewWidth, CPlotDlg::PreviewHeight);
    dlg.DrawPreview(dc);
    // The start (0,0) maps to the sheet's bottom-left pixel, because y is drawn down from 322.
    EXPECT_TRUE(Has(dc, "MoveTo(0,322)"));
    // 841 / (2·√2) ≈ 297.3, which lands on pixel 297, the right edge of the sheet.
    EXPECT_TRUE(Has(dc, "LineTo(297,322)"));
}

TEST_F(PlotDlgTest, ALineOnAHiddenLayerShowsOnlyWhenEveryLayerIsPlotted)
{
    // The line lies on layer 15, which the default choice does not plot.
    CEntity line = LineEntity(0, 0, 100, 100, 15);
    CPlotDlg dlg;
    dlg.PaperIndex = 4;
    dlg.ScaleIndex = 6;
    dlg.ExtMaxX = 297;
    dlg.ExtMaxY = 210;
    dlg.First = &line;
    dlg.DocumentScale = 1;
    Show(dlg);
    platform::RecordingDc visible(CPlotDlg::PreviewWidth, CPlotDlg::PreviewHeight);
    dlg.DrawPreview(visible);
    // Under the default choice the layer-15 line draws nothing.
    EXPECT_EQ(visible.Count("LineTo"), 0);
    // Clicking the radio button sets AllLayers at once, before any OK, and the preview follows it.
    Ctrl<QRadioButton>(&dlg, IDC_PLOT_ALL_LAYERS)->click();
    EXPECT_EQ(dlg.AllLayers, 1);
    platform::RecordingDc all(CPlotDlg::PreviewWidth, CPlotDlg::PreviewHeight);
    dlg.DrawPreview(all);
    EXPECT_EQ(all.Count("LineTo"), 1);
    // The layer shown in its own colours plots without the choice.
    dlg.LayerStates[15] = 2;
    Ctrl<QRadioButton>(&dlg, IDC_PLOT_VISIBLE_ONLY)->click();
    platform::RecordingDc shown(CPlotDlg::PreviewWidth, CPlotDlg::PreviewHeight);
    dlg.DrawPreview(shown);
    EXPECT_EQ(shown.Count("LineTo"), 1);
}

TEST_F(PlotDlgTest, PreviewOfCirclesArcsAndTexts)
{
    // A deque keeps the addresses of the entities already in it when more are added, which the
    // next pointers set below depend on.
    std::deque<CEntity> chain;
    auto add = [&chain](int16_t type, std::vector<double> values, int16_t subtype = 0) {
        CEntity e;
        e.type = type;
        e.subtype = subtype;
        for (double v : values) e.values.push_back(v);
        e.count = static_cast<int16_t>(values.size());
        // Every entity carries the text "A", but only the text entity is expected to draw it.
        e.text = std::string("A");
        chain.push_back(e);
        // Links the previous entity to the new one, so the chain runs in the order of the add
        // calls.
        if (chain.size() > 1) chain[chain.size() - 2].next = &chain.back();
    };
    add(EntityType::Circle, {100, 100, 10});
    add(EntityType::Arc, {100, 100, 10, 0, 90}, 1);
    add(EntityType::Arc, {100, 100, 10, 0, 360}, 1);
    add(EntityType::Text, {50, 50, 2, 2, 30}, 0);
    add(EntityType::Circle, {-500, -500, 10});  // centre outside the extents: not shown
    CPlotDlg dlg;
    dlg.PaperIndex = 4;
    dlg.ScaleIndex = 6;
    dlg.ExtMaxX = 297;
    dlg.ExtMaxY = 210;
    dlg.First = &chain.front();
    platform::RecordingDc dc(CPlotDlg::PreviewWidth, CPlotDlg::PreviewHeight);
    dlg.DrawPreview(dc);
    // A full circle: box 90..110 by 212..232 around the centre (100,100), which maps to (100,222)
    // because y is 322 minus 100. Its start and end point are the same.
    EXPECT_TRUE(Has(dc, "Arc(90,212,110,232,110,222,110,222)"));
    // The 0–90° arc starts at (110,222) and ends at (100,212), above the centre on screen.
    EXPECT_TRUE(Has(dc, "Arc(90,212,110,232,110,222,100,212)"));
    // The circle and the two arcs make three; the circle at (−500,−500) adds none.
    EXPECT_EQ(dc.Count("Arc"), 3);
    // The text point (50,50) maps to (50,272) by the same flip.
    EXPECT_TRUE(Has(dc, "TextOut(50,272,\"A\")"));
}

TEST_F(PlotDlgTest, AnEmptyOrZeroSizedDrawingPreviewsNothingButTheSheet)
{
    CEntity line = LineEntity(0, 0, 0, 0);
    CPlotDlg dlg;
    dlg.First = &line;
    dlg.PaperBased = 0;
    dlg.PaperIndex = 99;  // outside the list: the factor stays
    platform::RecordingDc dc(CPlotDlg::PreviewWidth, CPlotDlg::PreviewHeight);
    dlg.DrawPreview(dc);
    // A zero-sized drawing still gets the frame and the sheet and nothing more.
    EXPECT_EQ(dc.Count("Rectangle"), 2);
    // At most one LineTo is allowed, for the zero-length line.
    EXPECT_LE(dc.Count("LineTo"), 1);
}

TEST_F(PlotDlgTest, PlotterSettingsShowTheStoredChoicesAndOutOfRangeOnesAsTheFirst)
{
    CPloterSetDlg dlg;
    dlg.CommandSet = 1;
    dlg.Port = 4;
    // The baud list has 9 entries (checked below), so index 12 is out of range and the first
    // entry, 2400 bps, is shown.
    dlg.BaudIndex = 12;
    dlg.DataBitsIndex = 3;
    dlg.Parity = 2;
    dlg.StopBitsIndex = 1;
    dlg.FlowControl = 3;
    dlg.show();
    QApplication::processEvents();
    EXPECT_EQ(Ctrl<QComboBox>(&dlg, IDC_PLOTTER_COMMAND)->currentText(), "HP-GL/2");
    EXPECT_EQ(Ctrl<QComboBox>(&dlg, IDC_PLOTTER_PORT)->currentText(), "LPT1 ﾊﾟﾗﾚﾙ ");
    EXPECT_EQ(Ctrl<QComboBox>(&dlg, IDC_PLOTTER_BAUD)->currentText(), "2400 bps");
    EXPECT_EQ(Ctrl<QComboBox>(&dlg, IDC_PLOTTER_DATA_BITS)->currentText(), "7 bit");
    EXPECT_EQ(Ctrl<QComboBox>(&dlg, IDC_PLOTTER_PARITY)->currentText(), "奇 数");
    EXPECT_EQ(Ctrl<QComboBox>(&dlg, IDC_PLOTTER_STOP_BITS)->currentText(), "1.5 bit");
    EXPECT_EQ(Ctrl<QComboBox>(&dlg, IDC_PLOTTER_FLOW)->currentText(), "XON/XOFF");
    EXPECT_EQ(Ctrl<QComboBox>(&dlg, IDC_PLOTTER_BAUD)->count(), 9);
}

TEST_F(PlotDlgTest, PlotterSettingsAreSavedInTheSettingsFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string savedFolder = DataFolder;
    // Points the data folder at the empty temporary folder, so the settings file is written and
    // read there; it is put back at the end.
    DataFolder = dir.path().toStdString();
    {
        COrvikCadDoc doc;
        doc.parameters.SetFactoryDefaults();
        platform::UiScript ui;
        ui.dialog([](QDialog& d) {
            // Each pair is a list and the index to choose in it before OK is clicked.
            const std::pair<int, int> picks[] = {{IDC_PLOTTER_COMMAND, 1}, {IDC_PLOTTER_PORT, 5},
                                                 {IDC_PLOTTER_BAUD, 8},    {IDC_PLOTTER_DATA_BITS, 2},
                                                 {IDC_PLOTTER_PARITY, 1},  {IDC_PLOTTER_STOP_BITS, 0},
                                                 {IDC_PLOTTER_FLOW, 2}};
            for (auto [id, index] : picks) platform::control<QComboBox>(&d, id)->setCurrentIndex(index);
            platform::control<QAbstractButton>(&d, IDOK)->click();
        });
        RunPlotterSetup(doc);
        // The setup shows exactly one dialog for each run.
        EXPECT_EQ(ui.calls(platform::UiKind::Dialog).size(), 1u);
        CParameterBlock file;
        // The file must exist at its expected size before it is read back.
        ASSERT_EQ(std::filesystem::file_size(ParameterFilePath(DataFolder)), 728u);
        ReadParameterFile(DataFolder, file, false);
        EXPECT_EQ(file.PlotterCommandSet, 1);
        EXPECT_EQ(file.PlotterPort, 5);
        EXPECT_EQ(file.PlotterBaudIndex, 8);
        EXPECT_EQ(file.PlotterDataBitsIndex, 2);
        EXPECT_EQ(file.PlotterParity, 1);
        EXPECT_EQ(file.PlotterStopBitsIndex, 0);
        EXPECT_EQ(file.PlotterFlowControl, 2);
        // The document's own parameters take the new choice as well as the file.
        EXPECT_EQ(doc.parameters.PlotterPort, 5);
        // Cancelled: nothing changes.
        ui.dialog(IDCANCEL);
        // Resets the in-memory port, so a save on cancel would write 0; the file still holding 5
        // shows nothing was written.
        doc.parameters.PlotterPort = 0;
        RunPlotterSetup(doc);
        ReadParameterFile(DataFolder, file, false);
        EXPECT_EQ(file.PlotterPort, 5);
    }
    DataFolder = savedFolder;
}

// Command sets 2 and 3 are not in the plotter settings list, but a settings
// file holding one keeps it: the drawing reads it, saving the plotter
// settings for another port leaves it, and the plot run sends it.
TEST_F(PlotDlgTest, AnUnlistedCommandSetSurvivesTheSettingsAndIsPlotted)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string savedFolder = DataFolder;
    DataFolder = dir.path().toStdString();
    CParameterBlock block;
    block.PlotterCommandSet = 3;
    // The file is written before the document exists, so the document reads set 3 when it is
    // built.
    ASSERT_TRUE(WriteParameterFile(DataFolder, block));
    {
        COrvikCadDoc doc;
        EXPECT_EQ(doc.parameters.PlotterCommandSet, 3);

        platform::UiScript ui;
        int shownSet = 0;
        ui.dialog([&shownSet](QDialog& d) {
            // Reads the shown index before anything is changed; only sets 0 and 1 are listed.
            shownSet = platform::control<QComboBox>(&d, IDC_PLOTTER_COMMAND)->currentIndex();
            // Changing the port gives the OK something to save, so the test sees whether set 3 is
            // kept through a save.
            platform::control<QComboBox>(&d, IDC_PLOTTER_PORT)->setCurrentIndex(2);
            platform::control<QAbstractButton>(&d, IDOK)->click();
        });
        RunPlotterSetup(doc);
        EXPECT_EQ(shownSet, -1);  // no listed set stands for the one in use
        CParameterBlock file;
        ReadParameterFile(DataFolder, file, false);
        EXPECT_EQ(file.PlotterCommandSet, 3);
        EXPECT_EQ(file.PlotterPort, 2);
        EXPECT_EQ(doc.parameters.PlotterCommandSet, 3);

        const double values[4] = {0, 0, 1000, 0};
        const int16_t codes[4] = {10, 20, 11, 21};
        // Codes 10, 20, 11, 21 tag the four values; a return of 0 means the line was added.
        ASSERT_EQ(doc.AddEntity(EntityHeader{EntityType::Line, 0, 3, 0, 4}, codes, 0, values), 0);
        doc.ExtentsMin = {0, 0, 0};
        doc.ExtentsMax = {1000, 100, 0};
        LetThePlotRun(ui);
        const QString out = dir.filePath(QStringLiteral("set3.pgl"));
        RunHpglFileOutput(doc, out);
        QFile plotted(out);
        ASSERT_TRUE(plotted.open(QIODevice::ReadOnly));
        const std::string text = plotted.readAll().toStdString();
        // rfind at position 0 checks for a prefix: the output must begin with these bytes.
        EXPECT_EQ(text.rfind("H\r\n^0,0\r\n", 0), 0u) << text;
        EXPECT_NE(text.find("J3\x03"), std::string::npos) << text;
        // The file ends with the last commands and one CR LF.
        EXPECT_EQ(text.substr(text.size() - 8), "PC;HP;\r\n") << text;
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join("|").toStdString();
    }
    DataFolder = savedFolder;
}

// The plotter settings lists offer the positions the settings file keeps.
TEST_F(PlotDlgTest, PlotterSettingsListsOfferWhatTheSettingsFileKeeps)
{
    // The lists are counted without showing the dialog, so they are filled when it is built.
    CPloterSetDlg dlg;
    const std::pair<int, ParameterRange> lists[] = {
        {IDC_PLOTTER_PORT, ParameterRanges::PlotterPort},
        {IDC_PLOTTER_BAUD, ParameterRanges::PlotterBaudIndex},
        {IDC_PLOTTER_DATA_BITS, ParameterRanges::PlotterDataBitsIndex},
        {IDC_PLOTTER_PARITY, ParameterRanges::PlotterParity},
        {IDC_PLOTTER_STOP_BITS, ParameterRanges::PlotterStopBitsIndex},
        {IDC_PLOTTER_FLOW, ParameterRanges::PlotterFlowControl},
    };
    for (const auto& [id, range] : lists) {
        EXPECT_EQ(range.low, 0) << id;
        // Each list holds one entry for every value from 0 to the range's high.
        EXPECT_EQ(Ctrl<QComboBox>(&dlg, id)->count(), int(range.high) + 1) << id;
    }
    // Sets 0 and 1 are listed; 2 and 3 are kept beside them.
    EXPECT_EQ(Ctrl<QComboBox>(&dlg, IDC_PLOTTER_COMMAND)->count(), 2);
    // The settings file accepts sets up to 3, beyond the two the list shows.
    EXPECT_EQ(ParameterRanges::PlotterCommandSet.high, 3);
}

TEST_F(PlotDlgTest, PlotterOutputKeepsTheChoicesAndPlotsOnThePort)
{
    PseudoTerminal pty;
    ASSERT_FALSE(pty.slave.empty());
    // COM1 is redirected to the pseudo-terminal, so port 0 writes where the test can read.
    ScopedEnv env("ORVIKCAD_COM1", pty.slave);
    COrvikCadDoc doc;
    doc.parameters.SetFactoryDefaults();
    doc.parameters.PlotterPort = 0;
    doc.parameters.PlotterCommandSet = 0;
    // A scale of 100 should select the 1/100 entry, checked below through plotScaleChoice.
    doc.header.scale = 100;
    const double values[4] = {0, 0, 1000, 0};
    const int16_t codes[4] = {10, 20, 11, 21};
    ASSERT_EQ(doc.AddEntity(EntityHeader{EntityType::Line, 0, 3, 0, 4}, codes, 0, values), 0);
    doc.ExtentsMin = {0, 0, 0};
    doc.ExtentsMax = {1000, 100, 0};
    platform::UiScript ui;
    ui.dialog([](QDialog& d) {
        // Clears the Y correction before OK, so the line's coordinates in the output are known.
        platform::control<QLineEdit>(&d, IDC_PLOT_OFFSET_Y)->setText("0");
        platform::control<QAbstractButton>(&d, IDOK)->click();
    });
    // The second dialog is the plot run: it is left to run until it ends itself or 10 seconds
    // pass.
    ui.dialogReturning([](QDialog& d) {
        QEventLoop loop;
        QObject::connect(&d, &QDialog::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        return d.result();
    });
    RunPlotterOutput(doc);
    EXPECT_EQ(doc.header.plotScaleChoice, 1);  // scale 100 chose 1/100
    // A port gets the commands without line ends, unlike a file.
    const std::string expected = "IN;SP3;PU0.00,0.00;PD400.00,0.00;PUSPPG;";
    // Reads exactly the expected length, so anything sent before these bytes would make the text
    // differ.
    std::string got = pty.read(expected.size());
    // The drawing's own first records (a grid) plot nothing.
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join("|").toStdString();
}
