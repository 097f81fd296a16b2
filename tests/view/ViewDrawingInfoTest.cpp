#include "view/OrvikCadView.h"
#include "common/ScratchFolder.h"
#include "common/PrinterStandIn.h"
#include "common/ToolHarness.h"
#include "dialogs/PlanInfoDlg.h"
#include "model/Document.h"
#include "model/EditDoor.h"
#include "model/EntityKinds.h"
#include "platform/Controls.h"
#include "platform/Printing.h"
#include "resources/Resource.h"
#include "view/PageSetupDlg.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Answers the drawing-information dialog after change has filled it.
std::function<void(QDialog&)> Confirm(std::function<void(QDialog&)> change)
{
    return [change](QDialog& d) {
        change(d);
        d.accept();
    };
}

CEntity* FirstLine(COrvikCadDoc& doc)
{
    for (CEntity* e = doc.list.first; e; e = e->next)
        if (e->type == 20)
            return e;
    return nullptr;
}

// The values of every line of the drawing, sorted.
using Lines = std::vector<std::vector<double>>;
Lines LinesOf(const CEntityList& list)
{
    Lines out;
    for (const CEntity* e = list.first; e; e = e->next)
        if (e->type == EntityType::Line)
            out.push_back(e->values.ToVector());
    std::sort(out.begin(), out.end());
    return out;
}

// The lines moved by (dx, dy).
Lines Moved(Lines lines, double dx, double dy)
{
    for (std::vector<double>& v : lines)
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] += i % 2 ? dy : dx;
    return lines;
}

// The three ways to a new layout: a new scale and a new paper in the
// drawing information, and a new printer's page in the page setup.
struct Layout {
    const char* name;
    std::function<void(ToolHarness&)> run;
};
std::vector<Layout> Layouts()
{
    return {
        {"scale 1 to 2", [](ToolHarness& h) {
             h.Ui().dialog(Confirm([](QDialog& d) {
                 platform::control<QLineEdit>(&d, CPlanInfoDlg::IDC_SCALE)->setText("2");
             }));
             h.View().OnDrawingInfo();
         }},
        {"paper A2", [](ToolHarness& h) {
             h.Ui().dialog(Confirm([](QDialog& d) {
                 platform::control<QRadioButton>(&d, CPlanInfoDlg::IDC_SOURCE_PAPER)->click();
                 platform::control<QListWidget>(&d, CPlanInfoDlg::IDC_PAPER)->setCurrentRow(2);
             }));
             h.View().OnDrawingInfo();
         }},
        {"printer's page", [](ToolHarness& h) {
             h.Ui().dialog([](QDialog& d) {
                 static_cast<grafPageSetupDlg&>(d).setPaper(QPageSize::A3);
                 d.accept();
             });
             EXPECT_TRUE(h.View().OnFilePrintSetup());
         }},
    };
}

} // namespace

TEST(ViewDrawingInfo, NewScaleOrPaperLaysTheDrawingOutAgain)
{
    ToolHarness h;
    COrvikCadDoc& doc = h.Doc();
    COrvikCadView& view = h.View();

    // A3 landscape at 1/1: the origin goes to the paper's centre.
    h.Ui().dialog(Confirm([](QDialog& d) { platform::control<QListWidget>(&d, CPlanInfoDlg::IDC_PAPER)->setCurrentRow(3); }));
    view.OnDrawingInfo();
    EXPECT_EQ(doc.header.paperIndex, 3);
    EXPECT_DOUBLE_EQ(doc.DrawingOrigin[0], 210.0);
    EXPECT_DOUBLE_EQ(doc.DrawingOrigin[1], 148.5);

    const int16_t codes[] = {10, 20, 11, 22};
    const double values[] = {210, 148.5, 260, 148.5};
    ASSERT_EQ(doc.AddEntity({20, 0, 0, 0, 4}, codes, 0, values), 0);

    // Scale 1 → 2: origin (420, 297), every entity moved by (210, 148.5).
    h.Ui().dialog(Confirm([](QDialog& d) { platform::control<QLineEdit>(&d, CPlanInfoDlg::IDC_SCALE)->setText("2"); }));
    view.OnDrawingInfo();
    EXPECT_DOUBLE_EQ(doc.DrawingOrigin[0], 420.0);
    EXPECT_DOUBLE_EQ(doc.DrawingOrigin[1], 297.0);
    EXPECT_EQ(ScaleDenominator, 2);
    CEntity* line = FirstLine(doc);
    ASSERT_NE(line, nullptr);
    EXPECT_DOUBLE_EQ(line->values[0], 420.0);
    EXPECT_DOUBLE_EQ(line->values[1], 297.0);
    EXPECT_TRUE(doc.modified);

    // The orientation alone turns the paper but moves nothing.
    h.Ui().dialog(Confirm([](QDialog& d) { platform::control<QRadioButton>(&d, CPlanInfoDlg::IDC_PORTRAIT)->click(); }));
    view.OnDrawingInfo();
    EXPECT_EQ(doc.header.orientation, 1);
    EXPECT_DOUBLE_EQ(view.paperW, 297.0);
    EXPECT_DOUBLE_EQ(view.paperH, 420.0);
    EXPECT_DOUBLE_EQ(line->values[0], 420.0);
    EXPECT_DOUBLE_EQ(doc.DrawingOrigin[0], 420.0);

    // Cancel changes nothing.
    h.Ui().dialog(IDCANCEL);
    view.OnDrawingInfo();
    EXPECT_EQ(doc.header.orientation, 1);
    EXPECT_TRUE(h.Ui().problems().isEmpty()) << h.Ui().problems().join("\n").toStdString();
}

TEST(ViewDrawingInfo, ExistingDrawingGreysItsCreationFields)
{
    ToolHarness h;
    bool fileNameEnabled = true, authorEnabled = true, updaterEnabled = false;
    h.Ui().dialog([&](QDialog& d) {
        fileNameEnabled = platform::control<QLineEdit>(&d, CPlanInfoDlg::IDC_FILE_NAME)->isEnabled();
        authorEnabled = platform::control<QLineEdit>(&d, CPlanInfoDlg::IDC_AUTHOR)->isEnabled();
        updaterEnabled = platform::control<QLineEdit>(&d, CPlanInfoDlg::IDC_UPDATER)->isEnabled();
        d.reject();
    });
    h.View().OnDrawingInfo();
    EXPECT_FALSE(fileNameEnabled);
    EXPECT_FALSE(authorEnabled);
    EXPECT_TRUE(updaterEnabled);
}

// After a delete, a flip in place or an add taken back, a new scale, paper
// or printer's page moves what the undo holds with the drawing: Ctrl+Z and
// the redo bring it back where the rest of the drawing now stands, and a
// save keeps it there.
TEST(ViewDrawingInfo, WhatAnUndoBringsBackAfterANewLayoutStandsWhereTheDrawingIs)
{
    struct Edit {
        const char* name;
        std::function<void(ToolHarness&, CEntity*)> run;
    };
    const Edit edits[] = {
        {"delete", [](ToolHarness& h, CEntity* line) {
             EditDoor door(h.Doc());
             door.Delete(line);
             door.FinishDeleted();
         }},
        {"flip", [](ToolHarness& h, CEntity* line) {
             h.Doc().list.SetState(line, EntityState::Selected);
             CommandArgument = 3;
             h.Key(ID_SELECTION_OPERATION);
         }},
        {"add, undone", [](ToolHarness& h, CEntity*) {
             EditDoor door(h.Doc());
             door.Add(*MakeRecord(EntityType::Line, {200, 70, 260, 90}));
             door.FinishAdded();
             h.Key(ID_EDIT_UNDO);
         }},
    };
    const std::vector<Layout> layouts = Layouts();
    PrinterStandIn standIn;
    QPrinter& printer = platform::applicationPrinter();
    ScratchFolder folder;
    int saved = 0;
    for (const Layout& layout : layouts) {
        for (const Edit& edit : edits) {
            SCOPED_TRACE(std::string(layout.name) + ", " + edit.name);
            printer.setPageSize(QPageSize(QPageSize::A4));
            ToolHarness h;
            COrvikCadDoc& doc = h.Doc();
            CEntity* line = nullptr;
            {
                EditDoor door(doc);
                line = door.Add(*MakeRecord(EntityType::Line, {100, 60, 160, 60}));
                door.Add(*MakeRecord(EntityType::Line, {130, 40, 130, 80}));
                door.FinishAdded();
            }
            edit.run(h, line);
            // What the undo and the redo give without the new layout.
            h.Key(ID_EDIT_UNDO);
            const Lines undone = LinesOf(doc.list);
            h.Key(ID_EDIT_UNDO);
            const Lines redone = LinesOf(doc.list);
            ASSERT_NE(undone, redone);

            const double x0 = doc.DrawingOrigin[0], y0 = doc.DrawingOrigin[1];
            layout.run(h);
            const double dx = doc.DrawingOrigin[0] - x0, dy = doc.DrawingOrigin[1] - y0;
            ASSERT_TRUE(dx != 0 || dy != 0);
            h.Key(ID_EDIT_UNDO);
            EXPECT_EQ(LinesOf(doc.list), Moved(undone, dx, dy));
            h.Key(ID_EDIT_UNDO);
            EXPECT_EQ(LinesOf(doc.list), Moved(redone, dx, dy));
            h.Key(ID_EDIT_UNDO);
            const Lines kept = LinesOf(doc.list);
            EXPECT_EQ(kept, Moved(undone, dx, dy));

            const std::filesystem::path file = folder / ("drawing" + std::to_string(++saved) + ".orv");
            ASSERT_TRUE(doc.OnSaveDocument(file));
            COrvikCadDoc reopened;
            ASSERT_EQ(reopened.OnOpenDocument(file), OpenResult::Ok);
            EXPECT_EQ(LinesOf(reopened.list), kept);
            EXPECT_TRUE(h.Ui().problems().isEmpty()) << h.Ui().problems().join("\n").toStdString();
        }
    }
}

namespace {

// What a tool drew: the type and the values of each entity from the
// (count + 1)-th on, in the list's order.
using Drawn = std::vector<std::pair<int, std::vector<double>>>;
Drawn DrawnAfter(const CEntityList& list, std::size_t count)
{
    Drawn out;
    std::size_t i = 0;
    for (const CEntity* e = list.first; e; e = e->next)
        if (i++ >= count)
            out.emplace_back(e->type, e->values.ToVector());
    return out;
}

std::size_t EntityCount(const CEntityList& list)
{
    std::size_t n = 0;
    for (const CEntity* e = list.first; e; e = e->next)
        ++n;
    return n;
}

} // namespace

// A new scale, paper or printer's page moves the drawing under a step under
// way: the step ends as the Escape key ends it, nothing of it stays on the
// screen, and the next clicks draw just what they draw on a drawing laid
// out alike where no step was begun, where they land.
TEST(ViewDrawingInfo, ANewLayoutEndsTheStepUnderWayAndTheNextClicksDrawWhereTheyLand)
{
    struct Tool {
        const char* name;
        int group, item;
        std::vector<std::pair<double, double>> begun;  // model points before the new layout
        std::vector<platform::Point> after;            // client pixels after it
    };
    const Tool tools[] = {
        {"直線", 2, 0, {{100, 150}}, {{300, 200}, {450, 260}}},
        {"連続線", 2, 1, {{100, 150}, {160, 150}}, {{300, 200}, {450, 260}}},
        {"ボックス", 5, 0, {{100, 150}}, {{300, 200}, {450, 260}}},
        {"３点円", 4, 2, {{100, 150}, {160, 150}}, {{300, 200}, {450, 200}, {380, 120}}},
    };
    const std::vector<Layout> layouts = Layouts();
    PrinterStandIn standIn;
    QPrinter& printer = platform::applicationPrinter();
    for (const Layout& layout : layouts) {
        for (const Tool& tool : tools) {
            SCOPED_TRACE(std::string(layout.name) + ", " + tool.name);
            const auto drawAfter = [&](ToolHarness& h) {
                for (const platform::Point& p : tool.after)
                    h.ClickAt(p);
            };
            // The same layout and clicks where no step was under way.
            Drawn expected;
            {
                printer.setPageSize(QPageSize(QPageSize::A4));
                ToolHarness ref;
                ref.Select(tool.group, tool.item);
                layout.run(ref);
                const std::size_t before = EntityCount(ref.Doc().list);
                drawAfter(ref);
                expected = DrawnAfter(ref.Doc().list, before);
                ASSERT_FALSE(expected.empty());
            }

            printer.setPageSize(QPageSize(QPageSize::A4));
            ToolHarness h;
            h.Select(tool.group, tool.item);
            for (const auto& [x, y] : tool.begun)
                h.Click(x, y);
            h.Move(130, 100);
            ASSERT_NE(InputPointCount, 0);
            ASSERT_FALSE(h.ScreenIsFreshRedraw());  // the band and the start cross show
            layout.run(h);
            EXPECT_EQ(InputPointCount, 0);
            EXPECT_TRUE(h.ScreenIsFreshRedraw());
            h.MoveAt(tool.after[0]);
            EXPECT_TRUE(h.ScreenIsFreshRedraw());

            const std::size_t before = EntityCount(h.Doc().list);
            drawAfter(h);
            EXPECT_EQ(DrawnAfter(h.Doc().list, before), expected);
            // A chain goes on after its clicks: ended, it leaves nothing.
            h.Key(ID_ESCAPE_KEY);
            EXPECT_TRUE(h.ScreenIsFreshRedraw());
            EXPECT_TRUE(h.Ui().problems().isEmpty()) << h.Ui().problems().join("\n").toStdString();
        }
    }
}

// A line begun at (100, 150), worked by hand: the scale made 1/2 on A4 (the
// drawing moves by (148.5, 105), half the sheet); the next two
// clicks draw a line between the points under them.
TEST(ViewDrawingInfo, ALineBegunBeforeANewScaleIsDrawnWhereTheNextClicksLand)
{
    ToolHarness h;
    h.Select(2, 0);
    h.Click(100, 150);
    h.Move(140, 150);
    const double x0 = h.Doc().DrawingOrigin[0], y0 = h.Doc().DrawingOrigin[1];
    h.Ui().dialog(Confirm([](QDialog& d) { platform::control<QLineEdit>(&d, CPlanInfoDlg::IDC_SCALE)->setText("2"); }));
    h.View().OnDrawingInfo();
    ASSERT_DOUBLE_EQ(h.Doc().DrawingOrigin[0] - x0, 148.5);
    ASSERT_DOUBLE_EQ(h.Doc().DrawingOrigin[1] - y0, 105.0);
    EXPECT_TRUE(h.ScreenIsFreshRedraw());

    const platform::Point p{333, 217}, q{450, 260};
    h.ClickAt(p);
    EXPECT_TRUE(h.Entities(EntityType::Line).empty());
    h.ClickAt(q);
    const std::vector<const CEntity*> lines = h.Entities(EntityType::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->values.ToVector(), (std::vector<double>{h.ModelX(p), h.ModelY(p), h.ModelX(q), h.ModelY(q)}));
    EXPECT_TRUE(h.ScreenIsFreshRedraw());
}
