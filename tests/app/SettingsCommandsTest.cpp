// The settings commands of the menus: the drawing's "初期値設定" and
// "寸法公差設定", and the application's "初期値設定" while no drawing is open.

#include "AppFixture.h"

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "common/PrinterStandIn.h"
#include "dialogs/InitPages.h"
#include "dialogs/InitialSetDlg.h"
#include "dialogs/PlanInfoDlg.h"
#include "model/EditDoor.h"
#include "model/EntityKinds.h"
#include "model/Settings.h"
#include "platform/Controls.h"
#include "platform/Printing.h"
#include "resources/Resource.h"
#include "view/DrawingDocument.h"
#include "view/OrvikCadView.h"

#include <QAbstractButton>
#include <QFile>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QRadioButton>
#include <QTabBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

std::vector<char> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

class SettingsCommandsTest : public AppTest {
protected:
    void SetUp() override { keptFolder = DataFolder; }
    void TearDown() override
    {
        AppTest::TearDown();
        DataFolder = keptFolder;
    }
    void StartIn(const QString& folder)
    {
        Start();
        DataFolder = QFile::encodeName(folder).toStdString();
    }
    // A new drawing in a shown, active frame.
    void OpenDrawing()
    {
        platform::UiScript ui;
        ui.dialog(IDOK);
        frame->SendCommand(ID_FILE_NEW);
        frame->show();
        frame->activateWindow();
        QApplication::processEvents();
        ASSERT_EQ(frame->ChildFrames().size(), 1);
        doc = dynamic_cast<CDrawingDocument*>(frame->ChildFrames().first()->GetActiveDocument());
        ASSERT_NE(doc, nullptr);
    }
    std::string SettingsFile() const { return (std::filesystem::path(DataFolder) / "ORVPRM.DAT").string(); }
    float GridPitchOfDrawing() const
    {
        for (CEntity* e = doc->Drawing().list.first; e; e = e->next)
            if (e->type == EntityType::Grid && e->values.size() > 2)
                return float(e->values[2]);
        return -1;
    }

    QTemporaryDir dir;
    std::string keptFolder;
    CDrawingDocument* doc = nullptr;
};

// Types into the settings dialog: grid pitch 7, pen 1 width 0.4, the grid
// colour from the colour chooser; then OK.
void EditSettings(QDialog& d)
{
    auto& dlg = static_cast<CInitialSetDlg&>(d);
    dlg.Tabs()->setCurrentIndex(1);
    platform::control<QLineEdit>(&dlg, CInitGridDlg::IDC_PITCH)->setText(QStringLiteral("7"));
    dlg.Tabs()->setCurrentIndex(7);
    platform::control<QLineEdit>(&dlg, CInitPenDlg::IDC_WIDTH[0])->setText(QStringLiteral("0.4"));
    dlg.Tabs()->setCurrentIndex(6);
    platform::control<QAbstractButton>(&dlg, CInitColorDlg::IDC_COLOUR[1])->click();
    d.accept();
}

// OK writes the file and applies it to the drawing, its views and the
// running program; a drawing with unsaved edits stays modified, one without
// stays unmodified.
TEST_F(SettingsCommandsTest, DrawingCommandAppliesTheSettingsAndKeepsTheModifiedState)
{
    StartIn(dir.path());
    OpenDrawing();
    COrvikCadDoc& drawing = doc->Drawing();
    drawing.parameters.PaletteLeft = 321;  // the drawing's own window positions are kept
    for (bool modified : {true, false}) {
        SCOPED_TRACE(modified);
        doc->SetModifiedFlag(modified);
        const COLORREF grid = modified ? 0x00123456 : 0x00ABCDEF;
        platform::UiScript ui;
        ui.dialog(EditSettings).color(grid);
        ASSERT_TRUE(frame->SendCommand(ID_DOC_INITIAL_SETTINGS));
        ASSERT_EQ(ui.calls(platform::UiKind::Dialog).size(), 1u);
        EXPECT_EQ(ui.calls(platform::UiKind::Dialog)[0].text, QStringLiteral("CInitialSetDlg"));
        EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'\n').toStdString();

        EXPECT_EQ(drawing.parameters.DefaultGridPitch, 7.0f);
        EXPECT_EQ(drawing.parameters.PaletteLeft, 321);
        EXPECT_EQ(drawing.parameters.ScreenColors[1], grid);
        EXPECT_EQ(drawing.DrawingSettingsBlock.DisplayColor(1), grid);
        EXPECT_EQ(GridPitchOfDrawing(), 7.0f);
        EXPECT_EQ(PenWidths[0], 0.4f);
        EXPECT_EQ(doc->IsModified(), modified);
        const CParameterBlock::Image image = drawing.parameters.ToBytes();
        EXPECT_EQ(FileBytes(SettingsFile()), std::vector<char>(image.begin(), image.end()));
    }
}

// A value refused on "設定保存" keeps the dialog open on its page, and the
// file and the drawing as they were; the value typed after it is kept, and
// once the refused one is mended both are saved.
TEST_F(SettingsCommandsTest, ARefusedValueSavesNothingUntilMended)
{
    StartIn(dir.path());
    OpenDrawing();
    const std::vector<char> before = FileBytes(SettingsFile());
    ASSERT_EQ(before.size(), CParameterBlock::Size);
    CParameterBlock record;
    record.FromBytes(reinterpret_cast<const uint8_t*>(before.data()), before.size());
    ASSERT_NE(record.DimUpperExtension, 55.0f);
    struct Seen {
        bool open = false;
        int tab = -1;
        QString upper;
        std::vector<char> file;
    } afterOk, afterTab;
    platform::UiScript ui;
    ui.dialog([&](QDialog& d) {
        auto& dlg = static_cast<CInitialSetDlg&>(d);
        // An edit the dialog no longer has reads "(none)" and takes nothing.
        auto text = [&](int id) {
            const QLineEdit* e = platform::control<QLineEdit>(&dlg, id);
            return e ? e->text() : QStringLiteral("(none)");
        };
        auto type = [&](int id, const QString& typed) {
            if (QLineEdit* e = platform::control<QLineEdit>(&dlg, id))
                e->setText(typed);
        };
        auto look = [&](Seen& seen) {
            seen.open = dlg.isVisible();
            seen.tab = dlg.CurrentTab();
            seen.upper = text(CInitDimDlg::IDC_UPPER);
            seen.file = FileBytes(SettingsFile());
        };
        dlg.Tabs()->setCurrentIndex(2);
        type(CInitDimDlg::IDC_SIZE, QStringLiteral("-5"));
        type(CInitDimDlg::IDC_UPPER, QStringLiteral("55"));
        d.accept();
        look(afterOk);
        dlg.Tabs()->setCurrentIndex(4);
        look(afterTab);
        type(CInitDimDlg::IDC_SIZE, QStringLiteral("3"));
        d.accept();
    }).button(IDOK).button(IDOK);
    ASSERT_TRUE(frame->SendCommand(ID_DOC_INITIAL_SETTINGS));
    const QString range = QStringLiteral("0.001 から 999999 までの数値を入力してください。");
    EXPECT_EQ(ui.messages(), (QStringList{range, range}));
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'\n').toStdString();
    for (const Seen* seen : {&afterOk, &afterTab}) {
        EXPECT_TRUE(seen->open);
        EXPECT_EQ(seen->tab, 2);
        EXPECT_EQ(seen->upper, QStringLiteral("55"));
        EXPECT_EQ(seen->file, before);
    }
    CParameterBlock expected = record;
    expected.DimTextSize = 3;
    expected.DimUpperExtension = 55;
    const CParameterBlock::Image image = expected.ToBytes();
    EXPECT_EQ(FileBytes(SettingsFile()), std::vector<char>(image.begin(), image.end()));
    EXPECT_EQ(doc->Drawing().parameters, expected);
}

// Cancel, and factory settings followed by Cancel, change neither the file
// nor the drawing.
TEST_F(SettingsCommandsTest, CancelChangesNothing)
{
    StartIn(dir.path());
    OpenDrawing();
    const std::vector<char> before = FileBytes(SettingsFile());
    ASSERT_EQ(before.size(), CParameterBlock::Size);
    const CParameterBlock record = doc->Drawing().parameters;
    const SettingsPenWidths widths = PenWidths;
    platform::UiScript ui;
    ui.dialog([](QDialog& d) {
        platform::control<QAbstractButton>(&d, CInitialSetDlg::IDC_FACTORY)->click();
        d.reject();
    });
    frame->SendCommand(ID_DOC_INITIAL_SETTINGS);
    EXPECT_EQ(FileBytes(SettingsFile()), before);
    EXPECT_EQ(doc->Drawing().parameters, record);
    EXPECT_EQ(PenWidths, widths);
}

// A settings file that cannot be written is reported; the drawing and the
// program keep their settings.
TEST_F(SettingsCommandsTest, AFileThatCannotBeWrittenIsReportedAndChangesNothing)
{
    StartIn(dir.path());
    OpenDrawing();
    const CParameterBlock record = doc->Drawing().parameters;
    // The data folder becomes a path below a plain file.
    QFile blocker(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    DataFolder = QFile::encodeName(dir.filePath(QStringLiteral("plain/data"))).toStdString();
    platform::UiScript ui;
    ui.dialog(EditSettings).color(0x00654321).button(IDOK);
    frame->SendCommand(ID_DOC_INITIAL_SETTINGS);
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(
                                 "初期値設定ファイル ORVPRM.DAT に書き込めませんでした。\n設定は変更されていません。")});
    EXPECT_EQ(doc->Drawing().parameters, record);
    EXPECT_NE(PenWidths[0], 0.4f);
    DataFolder = QFile::encodeName(dir.path()).toStdString();
}

// A drawing on the printer's page (paper source 1), new or opened, keeps
// its paper, its origin, its range and every entity where they are when the
// settings are saved: the settings have nothing to do with its paper.
TEST_F(SettingsCommandsTest, ADrawingOnThePrintersPageStaysOnItWhenTheSettingsAreSaved)
{
    PrinterStandIn standIn;
    StartIn(dir.path());

    // A new drawing on the printer's paper, with two lines.
    {
        platform::UiScript ui;
        ui.dialog([](QDialog& d) {
            platform::control<QRadioButton>(&d, CPlanInfoDlg::IDC_SOURCE_PRINTER)->click();
            d.accept();
        });
        frame->SendCommand(ID_FILE_NEW);
    }
    frame->show();
    QApplication::processEvents();
    ASSERT_EQ(frame->ChildFrames().size(), 1);
    CChildFrame* made = frame->ChildFrames().first();
    auto* madeDoc = dynamic_cast<CDrawingDocument*>(made->GetActiveDocument());
    ASSERT_NE(madeDoc, nullptr);
    ASSERT_EQ(madeDoc->Drawing().header.paperSource, 1);
    {
        EditDoor door(madeDoc->Drawing());
        door.Add(*MakeRecord(EntityType::Line, {100, 60, 160, 60}));
        door.Add(*MakeRecord(EntityType::Line, {130, 40, 130, 80}));
        door.FinishAdded();
    }
    // The same drawing saved and opened again.
    const std::filesystem::path file = std::filesystem::path(QFile::encodeName(dir.path()).toStdString()) / "printer.orv";
    ASSERT_TRUE(madeDoc->Drawing().OnSaveDocument(file));
    CChildFrame* opened = AfxGetApp().OpenDocumentFile(QString::fromStdString(file.string()));
    ASSERT_NE(opened, nullptr);

    for (CChildFrame* child : {made, opened}) {
        SCOPED_TRACE(child == made ? "new" : "opened");
        auto* drawingDoc = dynamic_cast<CDrawingDocument*>(child->GetActiveDocument());
        auto* view = dynamic_cast<COrvikCadView*>(child->GetActiveView());
        ASSERT_NE(drawingDoc, nullptr);
        ASSERT_NE(view, nullptr);
        COrvikCadDoc& drawing = drawingDoc->Drawing();
        const auto lines = [&] {
            std::vector<std::vector<double>> out;
            for (const CEntity* e = drawing.list.first; e; e = e->next)
                if (e->type == EntityType::Line)
                    out.push_back(e->values.ToVector());
            std::sort(out.begin(), out.end());
            return out;
        };
        const std::vector<std::vector<double>> linesBefore = lines();
        ASSERT_EQ(linesBefore.size(), 2u);
        const double paperW = view->paperW, paperH = view->paperH;
        // The printer's page, not the table's A4 (297 x 210).
        ASSERT_LT(paperW, 297.0);
        ASSERT_LT(paperH, 210.0);
        const double origin[2] = {drawing.DrawingOrigin[0], drawing.DrawingOrigin[1]};
        const double extents[4] = {drawing.ExtentsMin[0], drawing.ExtentsMin[1], drawing.ExtentsMax[0],
                                   drawing.ExtentsMax[1]};
        EXPECT_DOUBLE_EQ(origin[0], paperW * 0.5);
        EXPECT_DOUBLE_EQ(origin[1], paperH * 0.5);

        platform::UiScript ui;
        ui.dialog(IDOK);
        ASSERT_TRUE(child->OnCmdMsg(ID_DOC_INITIAL_SETTINGS, nullptr));
        ASSERT_EQ(ui.calls(platform::UiKind::Dialog).size(), 1u);
        EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'\n').toStdString();

        EXPECT_EQ(view->paperW, paperW);
        EXPECT_EQ(view->paperH, paperH);
        EXPECT_EQ(lines(), linesBefore);
        EXPECT_EQ(drawing.DrawingOrigin[0], origin[0]);
        EXPECT_EQ(drawing.DrawingOrigin[1], origin[1]);
        EXPECT_EQ(drawing.ExtentsMin[0], extents[0]);
        EXPECT_EQ(drawing.ExtentsMin[1], extents[1]);
        EXPECT_EQ(drawing.ExtentsMax[0], extents[2]);
        EXPECT_EQ(drawing.ExtentsMax[1], extents[3]);
    }
}

TEST_F(SettingsCommandsTest, ToleranceCommandOpensTheToleranceDialog)
{
    StartIn(dir.path());
    OpenDrawing();
    platform::UiScript ui;
    ui.dialog(IDCANCEL);
    ASSERT_TRUE(frame->SendCommand(ID_DIM_TOLERANCE));
    ASSERT_EQ(ui.calls(platform::UiKind::Dialog).size(), 1u);
    EXPECT_EQ(ui.calls(platform::UiKind::Dialog)[0].text, QStringLiteral("CSunpouKousaDlg"));
    EXPECT_EQ(ui.calls(platform::UiKind::Dialog)[0].caption, QStringLiteral("寸法公差設定"));
}

// With no drawing open and no settings file, the application's command
// edits its own defaults and writes them; the window positions written are
// those it began with.
TEST_F(SettingsCommandsTest, ApplicationCommandWorksWithoutDrawingOrFile)
{
    StartIn(dir.path());
    ASSERT_TRUE(frame->ChildFrames().isEmpty());
    ASSERT_FALSE(QFile::exists(QString::fromStdString(SettingsFile())));
    CParameterBlock shown;
    platform::UiScript ui;
    ui.dialog([&](QDialog& d) {
        auto& dlg = static_cast<CInitialSetDlg&>(d);
        shown = dlg.Parameters;
        dlg.Parameters.PaletteLeft = 999;  // not the dialog's to change
        dlg.Tabs()->setCurrentIndex(8);
        platform::control<QLineEdit>(&dlg, CInitHutosenDlg::IDC_WIDTH[1])->setText(QStringLiteral("0.75"));
        d.accept();
    });
    ASSERT_TRUE(frame->SendCommand(ID_APP_INITIAL_SETTINGS));
    EXPECT_EQ(ui.calls(platform::UiKind::Dialog).size(), 1u);
    EXPECT_EQ(shown, COrvikCadApp::InitialSettingsDefaults());
    EXPECT_EQ(shown.PaletteLeft, 0);
    EXPECT_EQ(shown.LayerListHeight, 100);
    EXPECT_EQ(shown.PenColors[7], 0xFFFFFFu);
    EXPECT_EQ(std::string(shown.PartsFolder.data()), PartsFolder.substr(0, MaxPartsFolderBytes));

    CParameterBlock written;
    ASSERT_TRUE(ReadSettingsFile(written));
    CParameterBlock expected = shown;
    expected.ThickLineWidths[1] = 0.75f;
    // Read back, the file passes the repair every load does, which keeps the
    // white pen 8 of these defaults as it is.
    EXPECT_FALSE(expected.Repair());
    EXPECT_EQ(written, expected);
    EXPECT_EQ(PenColors[7], 0xFFFFFFu);  // the size bar reloaded its pens from the file
}

} // namespace
