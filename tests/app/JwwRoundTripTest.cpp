// JWW drawings through the application's commands: a DXF drawing saved as
// JWW opens again on its sheet, and a JWW drawing's hidden layers stay
// hidden and out of the plot, also once saved as JWW again.

#include "AppFixture.h"
#include "common/JwwTestSupport.h"
#include "common/PlotDialogRun.h"

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "dialogs/PopLayer.h"
#include "model/Settings.h"
#include "resources/Resource.h"
#include "view/DrawingDocument.h"

#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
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

// "JWW形式で保存..." writes the layers as the drawing shows them: a JWW
// drawing opened on layer 0 of group 4 (our layer 64) with hidden layers
// opens again from its copy just so; and a layer the user hides and a
// layer made current in the layer list come back hidden and current.
TEST_F(AppTest, AJwwDrawingSavedAsJwwKeepsItsHiddenLayersAndItsCurrentLayer)
{
    // The layer list works on the process-wide layer table.
    struct Table {
        int16_t count = LayerCount, current = CurrentLayer;
        std::array<uint8_t, MaxLayers> states = LayerStates;
        ~Table()
        {
            LayerCount = count;
            CurrentLayer = current;
            LayerStates = states;
        }
    } kept;
    Start();
    QTemporaryDir dir;
    jwwtest::Encoder e;
    e.groupStates[0] = 2;
    e.layerStates[0][3] = 0;  // hidden
    e.groupStates[1] = 0;     // a hidden group
    e.groupStates[4] = 3;     // the write group, and in it
    e.layerStates[4][0] = 3;  // the write layer
    const std::pair<uint16_t, uint16_t> lines[] = {{0, 1}, {0, 3}, {1, 2}, {4, 0}, {4, 7}};  // group, layer
    e.Header(600, 3, 1.0, jwwtest::kColours).Count(static_cast<uint32_t>(std::size(lines))).Declare("CDataSen");
    double y = 0.0;
    for (const auto& [group, layer] : lines) {
        if (y > 0.0) e.ClassRef(1);
        e.Line(600, -100, y, 100, y, 1, layer, group);
        y += 20.0;
    }
    const QString jww = dir.filePath(QStringLiteral("layers.jww"));
    WriteBytes(jww, QByteArray(reinterpret_cast<const char*>(e.bytes.data()), static_cast<qsizetype>(e.bytes.size())));

    struct Expected {
        int current;
        std::vector<std::pair<int, int>> states;  // our layer, its state
    };
    auto check = [&](CDrawingDocument* doc, const Expected& x) {
        ASSERT_NE(doc, nullptr);
        const COrvikCadDoc& d = doc->Drawing();
        EXPECT_EQ(d.currentLayer, x.current);
        EXPECT_EQ(CurrentLayer, x.current);  // the layer list follows the drawing
        for (const auto& [layer, state] : x.states)
            EXPECT_EQ(d.layerStates[static_cast<std::size_t>(layer)], state) << "layer " << layer;
    };
    auto saveAsJww = [&](const QString& path) {
        platform::UiScript ui;
        ui.path(path);
        ASSERT_TRUE(frame->SendCommand(ID_FILE_SAVE_JWW));
        EXPECT_TRUE(ui.messages().isEmpty());
    };
    const Expected asOpened{64, {{1, 2}, {3, 0}, {18, 0}, {64, 2}, {71, 2}}};
    CDrawingDocument* opened = OpenWith(frame, &COrvikCadApp::OnFileOpenJww, jww);
    {
        SCOPED_TRACE("opened");
        check(opened, asOpened);
    }
    const QString copy = dir.filePath(QStringLiteral("copy.jww"));
    saveAsJww(copy);
    CDrawingDocument* again = OpenWith(frame, &COrvikCadApp::OnFileOpenJww, copy);
    ASSERT_NE(again, opened);
    {
        SCOPED_TRACE("saved as JWW and opened again");
        check(again, asOpened);
    }

    // In the layer list: layer 71 hidden, then layer 1 made current.
    if (!frame->LayerList()) frame->SendCommand(ID_VIEW_LAYER_LIST);
    ASSERT_NE(frame->LayerList(), nullptr);
    frame->LayerList()->LayerList()->setCurrentRow(71);
    ASSERT_EQ(CurrentLayer, 71);
    frame->SendCommand(ID_LAYER_HIDDEN);
    frame->LayerList()->LayerList()->setCurrentRow(1);
    ASSERT_EQ(CurrentLayer, 1);
    const Expected changed{1, {{1, 2}, {3, 0}, {18, 0}, {64, 2}, {71, 0}}};
    {
        SCOPED_TRACE("changed in the layer list");
        check(again, changed);
    }
    const QString changedCopy = dir.filePath(QStringLiteral("changed.jww"));
    saveAsJww(changedCopy);
    SCOPED_TRACE("changed in the layer list, saved as JWW and opened again");
    check(OpenWith(frame, &COrvikCadApp::OnFileOpenJww, changedCopy), changed);
}
