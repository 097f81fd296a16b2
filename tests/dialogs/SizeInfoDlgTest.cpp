/*
 * Tests the size and information panel: its pen list is read from a settings file in a temporary
 * data folder, choosing a pen or line type sets the globals new entities take, the colour chooser
 * changes the current pen until the settings are read again, and the scale label follows
 * ScaleDenominator. SetUp writes a factory-default parameter block carrying the pens of stored and
 * points DataFolder at it; TearDown puts the folder back. Pick and ItemColour reach the panel's
 * combo boxes by control id.
 */
#include "PanelSupport.h"

#include "dialogs/PropertyDialog.h"
#include "dialogs/SizeInfoDlg.h"

#include <QColor>
#include <QColorDialog>
#include <QTemporaryDir>

#include <array>
#include <fstream>
#include <vector>

namespace {

class SizeInfoDlgTest : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        savedFolder = DataFolder;
        DataFolder = dir.path().toStdString();
        CParameterBlock block;
        block.SetFactoryDefaults();
        // The block is factory-default apart from its pens, which are stored.
        block.PenColors = stored;
        ASSERT_TRUE(WriteParameterFile(DataFolder, block));
        CurrentPen = 0;
        CurrentLineType = 0;
    }
    void TearDown() override { DataFolder = savedFolder; }

    // Emits activated as a user's choice would; setCurrentIndex alone does not raise that signal.
    static void Pick(QWidget* panel, int id, int index)
    {
        auto* list = Ctrl<QComboBox>(panel, id);
        ASSERT_NE(list, nullptr);
        list->setCurrentIndex(index);
        emit list->activated(index);
    }
    static uint32_t ItemColour(QWidget* panel, int index)
    {
        // Each pen item carries its colour as unsigned item data.
        return Ctrl<QComboBox>(panel, 1402)->itemData(index).toUInt();
    }

    QTemporaryDir dir;
    std::string savedFolder;
    std::array<uint32_t, 8> stored{0x000001, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0x808080};
};

TEST_F(SizeInfoDlgTest, OpensWithThePenColoursOfTheSettingsFileAndPenOne)
{
    // A sentinel fill, so equal colours afterwards can only have come from the file.
    PenColors.fill(0x123456);
    auto panel = Open<CSizeInfoDlg>();
    auto* pens = Ctrl<QComboBox>(panel.get(), 1402);
    ASSERT_EQ(pens->count(), 8);
    EXPECT_EQ(pens->currentIndex(), 0);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(ItemColour(panel.get(), i), stored[i]) << i;
    }
    EXPECT_EQ(CurrentColor, stored[0]);
    EXPECT_EQ(panel->SwatchColor(), stored[0]);
    EXPECT_EQ(Ctrl<QComboBox>(panel.get(), 1118)->count(), 8);
}

TEST_F(SizeInfoDlgTest, AMissingSettingsFileLeavesThePenColours)
{
    DataFolder = (dir.path() + QStringLiteral("/nowhere")).toStdString();
    PenColors.fill(0x123456);
    // With no file at that path loading fails and the sentinel stays.
    EXPECT_FALSE(CSizeInfoDlg::LoadPenColors());
    EXPECT_EQ(PenColors[3], 0x123456u);
}

// The pen list takes its pens through the read every drawing makes of the
// settings file: a file of 0xFF bytes holds no colour and gives the factory
// pens (never 0xFFFFFFFF); pale pens and a white pen are colours and stay.
TEST_F(SizeInfoDlgTest, ThePenListGetsThePensEveryDrawingReads)
{
    CParameterBlock pale;
    pale.PenColors[1] = 0xD0D0D0;
    pale.PenColors[7] = 0xFFFFFF;
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        std::array<uint32_t, 8> pens;
    };
    const CParameterBlock::Image paleImage = pale.ToBytes();
    const Case cases[] = {
        {"0xFF bytes", std::vector<uint8_t>(CParameterBlock::Size, 0xFF), CParameterBlock().PenColors},
        {"pale pens", std::vector<uint8_t>(paleImage.begin(), paleImage.end()), pale.PenColors},
    };
    // Each case writes its file, then both opening the panel and a reload must give the case's
    // pens.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // Truncated and closed at the block's end, so the panel reads exactly these bytes.
            std::ofstream out(ParameterFilePath(DataFolder), std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(c.file.data()), std::streamsize(c.file.size()));
        }
        PenColors.fill(0x123456);
        auto panel = Open<CSizeInfoDlg>();
        EXPECT_EQ(PenColors, c.pens);
        // As after a new drawing's information dialog or the settings dialog.
        PenColors.fill(0x123456);
        // Pen 3 before the reload, yet the current colour afterwards is pen 0's: a reload returns
        // to the first pen.
        CurrentPen = 3;
        panel->ReloadPenColors();
        EXPECT_EQ(PenColors, c.pens);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(ItemColour(panel.get(), i), c.pens[std::size_t(i)]) << i;
        EXPECT_EQ(CurrentColor, c.pens[0]);
        EXPECT_EQ(panel->SwatchColor(), c.pens[0]);
    }
}

TEST_F(SizeInfoDlgTest, ChoosingPensAndLineTypesSetsWhatNewEntitiesGet)
{
    auto panel = Open<CSizeInfoDlg>();
    Pick(panel.get(), 1402, 2);
    EXPECT_EQ(CurrentPen, 2);
    EXPECT_EQ(CurrentColor, stored[2]);
    EXPECT_EQ(panel->SwatchColor(), stored[2]);

    // Item data are the line type codes, but CurrentLineType takes the position: position 1 (code
    // 2) gives 1.
    const int codes[8] = {0, 2, 1, 3, 4, 30001, 30002, 30003};
    for (int position = 0; position < 8; ++position) {
        EXPECT_EQ(Ctrl<QComboBox>(panel.get(), 1118)->itemData(position).toInt(), codes[position]);
        Pick(panel.get(), 1118, position);
        EXPECT_EQ(CurrentLineType, position);
    }
}

TEST_F(SizeInfoDlgTest, ANewColourChangesTheCurrentPenUntilTheSettingsAreReadAgain)
{
    auto panel = Open<CSizeInfoDlg>();
    Pick(panel.get(), 1402, 2);
    // A cancelled chooser leaves the current colour and pen 2 as read.
    ui.cancel();
    Click(panel.get(), 1222);
    EXPECT_EQ(CurrentColor, stored[2]);
    EXPECT_EQ(PenColors[2], stored[2]);

    // The chosen colour becomes pen 2's, the current colour, the item's colour and the swatch,
    // with pen 2 still selected.
    ui.color(0x336699);
    Click(panel.get(), 1222);
    EXPECT_EQ(CurrentColor, 0x336699u);
    EXPECT_EQ(PenColors[2], 0x336699u);
    EXPECT_EQ(ItemColour(panel.get(), 2), 0x336699u);
    EXPECT_EQ(Ctrl<QComboBox>(panel.get(), 1402)->currentIndex(), 2);
    EXPECT_EQ(panel->SwatchColor(), 0x336699u);

    // Reading the settings again drops the unsaved colour and selects pen 0.
    panel->ReloadPenColors();
    EXPECT_EQ(PenColors[2], stored[2]);
    EXPECT_EQ(CurrentPen, 0);
    EXPECT_EQ(CurrentColor, stored[0]);
    EXPECT_EQ(Ctrl<QComboBox>(panel.get(), 1402)->currentIndex(), 0);
}

// The size bar's chooser offers the custom colours every chooser of the
// program shares: a grey ramp at start, then as the choosers leave them.
TEST_F(SizeInfoDlgTest, TheColourChooserOffersTheSharedCustomColours)
{
    // What the chooser was given (it keeps them after it closes).
    const auto offered = [] {
        std::array<uint32_t, 16> colours{};
        for (int i = 0; i < 16; ++i) {
            const QColor c = QColorDialog::customColor(i);
            // Red in the low byte, blue in the third, the layout the expected values use.
            colours[std::size_t(i)] = uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16;
        }
        return colours;
    };
    std::array<uint32_t, 16> ramp{};
    for (uint32_t i = 0; i < 16; ++i)
        ramp[i] = i * 0x101010;
    auto panel = Open<CSizeInfoDlg>();
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, QColor(Qt::white));
    // One cancel for each of the two clicks.
    ui.cancel().cancel();
    Click(panel.get(), 1222);
    EXPECT_EQ(offered(), ramp);
    // A change to the shared array shows at the chooser's next opening.
    CustomColors[15] = 0x123456;
    Click(panel.get(), 1222);
    ramp[15] = 0x123456;
    EXPECT_EQ(offered(), ramp);
    EXPECT_EQ(ui.calls(platform::UiKind::Color).size(), 2u);
}

TEST_F(SizeInfoDlgTest, FillPenComboKeepsTheCurrentPenAndTakesItsColour)
{
    auto panel = Open<CSizeInfoDlg>();
    // Pen 5 and its colour set outside the panel; a refill must select it and take the colour.
    CurrentPen = 5;
    PenColors[5] = 0x010203;
    panel->FillPenCombo();
    EXPECT_EQ(Ctrl<QComboBox>(panel.get(), 1402)->currentIndex(), 5);
    EXPECT_EQ(ItemColour(panel.get(), 5), 0x010203u);
    EXPECT_EQ(CurrentColor, 0x010203u);
    EXPECT_EQ(panel->SwatchColor(), 0x010203u);
}

TEST_F(SizeInfoDlgTest, ScaleReadoutFollowsTheActiveDrawing)
{
    auto panel = Open<CSizeInfoDlg>();
    ScaleDenominator = 50;
    panel->OnPaint();
    // The scale label shows 1 over the denominator, refreshed on paint.
    EXPECT_EQ(Ctrl<QLabel>(panel.get(), 1031)->text(), QStringLiteral("1/50"));
    ScaleDenominator = 100;
    panel->OnPaint();
    EXPECT_EQ(panel->ScaleText(), QStringLiteral("1/100"));
    ScaleDenominator = 1;
}

} // namespace
