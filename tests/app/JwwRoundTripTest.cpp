// JWW drawings through the application's commands: a DXF drawing saved as
// JWW opens again on its sheet, and a JWW drawing's hidden layers stay
// hidden and out of the plot.

#include "AppFixture.h"
#include "common/JwwTestSupport.h"
#include "common/PlotDialogRun.h"

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "resources/Resource.h"
#include "view/DrawingDocument.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

CDrawingDocument* OpenWith(CMainFrame* frame, void (COrvikCadApp::*command)(), const QString& path)
{
    platform::UiScript ui;
    ui.path(path);
    (AfxGetApp().*command)();
    QApplication::processEvents();
    if (frame->ChildFrames().isEmpty()) return nullptr;
    return dynamic_cast<CDrawingDocument*>(frame->ChildFrames().back()->GetActiveDocument());
}

// The ends of the drawing's lines, counted from the middle of its sheet.
std::vector<std::pair<double, double>> LineEndsOnSheet(const COrvikCadDoc& d)
{
    const double mx = d.ExtentsMin[0] + d.DrawingOrigin[0], my = d.ExtentsMin[1] + d.DrawingOrigin[1];
    std::vector<std::pair<double, double>> ends;
    for (const CEntity* e = d.list.first; e; e = e->next) {
        if (e->type != EntityType::Line) continue;
        for (int i = 0; i < 4; i += 2) {
            EXPECT_TRUE(e->values[i] >= d.ExtentsMin[0] && e->values[i] <= d.ExtentsMax[0]) << e->values[i];
            EXPECT_TRUE(e->values[i + 1] >= d.ExtentsMin[1] && e->values[i + 1] <= d.ExtentsMax[1])
                << e->values[i + 1];
            ends.push_back({std::round(e->values[i] - mx), std::round(e->values[i + 1] - my)});
        }
    }
    std::sort(ends.begin(), ends.end());
    return ends;
}

} // namespace

TEST_F(AppTest, ADxfDrawingSavedAsJwwOpensAgainOnItsSheet)
{
    Start();
    QTemporaryDir dir;
    const QString dxf = dir.filePath(QStringLiteral("a3.dxf"));
    // An A3 sheet at 1:100 from the file's zero; a line from the sheet's
    // middle 200 mm to the right and one corner to corner.
    WriteBytes(dxf, "  0\nSECTION\n  2\nHEADER\n  9\n$EXTMIN\n 10\n0\n 20\n0\n  9\n$EXTMAX\n 10\n42000\n 20\n29700\n"
                    "  9\n$LTSCALE\n 40\n100\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n"
                    "  0\nLINE\n 10\n21000\n 20\n14850\n 11\n41000\n 21\n14850\n"
                    "  0\nLINE\n 10\n1000\n 20\n1000\n 11\n41000\n 21\n28700\n  0\nENDSEC\n  0\nEOF\n");
    CDrawingDocument* opened = OpenWith(frame, &COrvikCadApp::OnFileOpenDxf, dxf);
    ASSERT_NE(opened, nullptr);
    ASSERT_EQ(opened->Drawing().header.paperIndex, 3);
    const std::vector<std::pair<double, double>> ends = LineEndsOnSheet(opened->Drawing());
    ASSERT_EQ(ends, (std::vector<std::pair<double, double>>{{-20000, -13850}, {0, 0}, {20000, 0}, {20000, 13850}}));

    const QString jww = dir.filePath(QStringLiteral("a3.jww"));
    {
        platform::UiScript ui;
        ui.path(jww);
        ASSERT_TRUE(opened->OnCmdMsg(ID_FILE_SAVE_JWW, nullptr));
        EXPECT_TRUE(ui.messages().isEmpty());
    }
    CDrawingDocument* again = OpenWith(frame, &COrvikCadApp::OnFileOpenJww, jww);
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again, opened);
    EXPECT_EQ(again->Drawing().header.paperIndex, 3);
    EXPECT_EQ(again->Drawing().header.scale, 100.0f);
    EXPECT_EQ(LineEndsOnSheet(again->Drawing()), ends);
}

TEST_F(AppTest, HiddenJwwLayersStayHiddenAndOutOfThePlot)
{
    Start();
    QTemporaryDir dir;
    jwwtest::Encoder e;
    e.layerStates[0][3] = 0;  // hidden
    e.layerStates[0][5] = 1;  // display only
    e.groupStates[1] = 0;     // a hidden group
    e.Header(600, 3, 1.0, jwwtest::kColours).Count(4).Declare("CDataSen").Line(600, -100, 0, 100, 0, 1, 1, 0);
    e.ClassRef(1).Line(600, -100, 20, 100, 20, 1, 3, 0);
    e.ClassRef(1).Line(600, -100, 40, 100, 40, 1, 5, 0);
    e.ClassRef(1).Line(600, -100, 60, 100, 60, 1, 2, 1);
    const QString jww = dir.filePath(QStringLiteral("layers.jww"));
    WriteBytes(jww, QByteArray(reinterpret_cast<const char*>(e.bytes.data()), static_cast<qsizetype>(e.bytes.size())));
    CDrawingDocument* doc = OpenWith(frame, &COrvikCadApp::OnFileOpenJww, jww);
    ASSERT_NE(doc, nullptr);
    const COrvikCadDoc& d = doc->Drawing();
    EXPECT_EQ(d.layerStates[1], 2);
    EXPECT_EQ(d.layerStates[3], 0);
    EXPECT_EQ(d.layerStates[5], 1);
    EXPECT_EQ(d.layerStates[18], 0);

    // "HPGL形式で保存..." plots the one line shown in its own colours.
    platform::UiScript ui;
    const QString out = dir.filePath(QStringLiteral("layers.pgl"));
    ui.path(out);
    LetThePlotRun(ui);
    ASSERT_TRUE(doc->OnCmdMsg(ID_FILE_SAVE_HPGL, nullptr));
    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray hpgl = written.readAll();
    EXPECT_EQ(hpgl.count("PD"), 1) << hpgl.toStdString();
}
