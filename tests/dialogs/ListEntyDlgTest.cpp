// The entity list dialog: tabs and fields, adding, changing and deleting
// rows, the CSV file, rounding, and what it hands back.

#include "DialogGestures.h"
#include "base/SaveTestSupport.h"

#include "dialogs/ListEntyDlg.h"
#include "dialogs/QuantizeDlg.h"
#include "model/Entity.h"
#include "model/EntityList.h"
#include "platform/RecordingDc.h"
#include "platform/Ui.h"
#include "platform/UiScript.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>

#include <QDir>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Drives the entity list dialog through its controls and checks the table cells, field texts,
// messages and files that result. The fixture shows one dialog per test under a scripted UI that
// records message boxes and file choosers and answers them with the buttons, paths and dialog
// callbacks a test sets up before the click that needs them. Helpers read the table model as
// "|"-joined rows, switch tabs, fill the seven fields from the first on and select rows. Their
// static forms take a window, so callbacks run inside DoModal can use them on a dialog the fixture
// does not own. Tests that need the dialog's return value build their own dialog and script a
// callback that acts on it and returns a result; the last two tests check the quantize dialog
// alone.
class ListEntyDlgTest : public DialogGestures {
protected:
    // The dialog is shown at once because several tests compare isVisible on labels and fields,
    // and Qt reports a child visible only when its window is shown.
    ListEntyDlgTest() { dlg.show(); }

    // The texts of the list's cells, one string per row, "|" between cells.
    QStringList Shown() { return Shown(&dlg); }
    // Walks every row and column of the list's model. A row holds its number, its kind and seven
    // value cells, so a line of four values reads "  1|LINE|0|0|100|50|||", with three empty cells
    // at the end. The function is static so that callbacks given only a QDialog can use it.
    static QStringList Shown(QWidget* window)
    {
        QStringList out;
        QAbstractItemModel* model = Ctrl<QTableView>(window, CListEntyDlg::IDC_LIST)->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model->columnCount(); ++c)
                cells << model->data(model->index(r, c)).toString();
            out << cells.join(u'|');
        }
        return out;
    }
    void Tab(int tab) { Tab(&dlg, tab); }
    // Tests switch tabs by setting the tab bar's index; the currentTab checks show that the dialog
    // follows the bar.
    static void Tab(QWidget* window, int tab) { Ctrl<QTabBar>(window, CListEntyDlg::IDC_TAB)->setCurrentIndex(tab); }
    // Fills the fields in order from the first, one per text, and leaves the later fields as they
    // are, so Type({"8"}) sets only field 0.
    void Type(std::initializer_list<const char*> texts)
    {
        size_t i = 0;
        for (const char* t : texts)
            SetText(&dlg, CListEntyDlg::IDC_FIELDS[i++], QString::fromUtf8(t));
    }
    QString Field(int i) { return Ctrl<QLineEdit>(&dlg, CListEntyDlg::IDC_FIELDS[static_cast<size_t>(i)])->text(); }
    // Makes column 0 of the row the view's current index, which is the change the dialog reacts to
    // when a row is selected.
    void SelectRow(int row)
    {
        auto* list = Ctrl<QTableView>(&dlg, CListEntyDlg::IDC_LIST);
        list->setCurrentIndex(list->model()->index(row, 0));
    }
    // Every path is inside this fixture's temporary directory, which is removed with the fixture,
    // so no two tests share a file.
    std::string TempFile(const char* name) { return (dir.path() + u'/' + QString::fromUtf8(name)).toStdString(); }

    // Declared before dlg, so the script is built before the dialog and destroyed after it, and it
    // is there for any message the dialog shows.
    platform::UiScript ui;
    QTemporaryDir dir;
    CListEntyDlg dlg;
};

TEST_F(ListEntyDlgTest, EachTabShowsItsLabelsAndHidesTheFieldsItDoesNotUse)
{
    const struct {
        int tab;
        std::vector<const char*> labels;
    } cases[] = {
        {0, {"①始点Ｘ座標", "②始点Ｙ座標", "③終点Ｘ座標", "④終点Ｙ座標"}},
        {1, {"①中心Ｘ座標", "②中心Ｙ座標", "③半径", "④開始角度", "⑤終了角度"}},
        {2, {"①Ｘ座標", "②Ｙ座標"}},
        {3, {"①中心Ｘ座標", "②中心Ｙ座標", "③長軸", "④短軸", "⑤傾き角度", "⑥開始角度", "⑦終了角度"}},
    };
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("作図要素リスト"));
    // All seven fields get "1" to "7" before the first tab switch, so the loop can check that
    // hiding a field leaves its text alone.
    Type({"1", "2", "3", "4", "5", "6", "7"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        Tab(c.tab);
        EXPECT_EQ(dlg.currentTab, c.tab);
        for (size_t i = 0; i < 7; ++i) {
            auto* label = Ctrl<QLabel>(&dlg, CListEntyDlg::IDC_LABELS[i]);
            auto* edit = Ctrl<QLineEdit>(&dlg, CListEntyDlg::IDC_FIELDS[i]);
            // Tabs 0 to 3 use 4, 5, 2 and 7 fields; field i is shown only while i is below that
            // count.
            const bool used = i < c.labels.size();
            EXPECT_EQ(label->isVisible(), used) << i;
            EXPECT_EQ(edit->isVisible(), used) << i;
            if (used) {
                EXPECT_EQ(label->text(), QString::fromUtf8(c.labels[i]));
            }
            // Switching tabs keeps what the fields hold.
            EXPECT_EQ(edit->text(), QString::number(i + 1));
        }
    }
}

TEST_F(ListEntyDlgTest, AddAppendsARowOfTheTabsKindAndEmptiesTheFields)
{
    Type({"0", "0", "100", "50"});
    // OK adds a row here rather than closing the dialog, as the visibility check below expects.
    Click(&dlg, IDOK);
    Tab(2);
    Type({"1.5", "-2"});
    static_cast<QDialog&>(dlg).accept();  // the Enter key
    // Row numbers are padded to three characters, and the point's two values leave five empty
    // cells.
    EXPECT_EQ(Shown(), (QStringList{"  1|LINE|0|0|100|50|||", "  2|POINT|1.5|-2|||||"}));
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(Field(i).isEmpty());
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(ui.messages().isEmpty());
}

// The first refused field of the tab is named, gets the focus, and no row
// changes; what passes only the character check is read as far as it is a
// number.
TEST_F(ListEntyDlgTest, FieldsAreCheckedInOrder)
{
    // values is what the added row must hold. The cases show the number rules: "1e3" is refused on
    // a line, yet "1e1" in an ellipse angle reads as 10; "12.5.3" reads 12.5, "1-2" reads 1, and
    // "-" and "." read 0. Reach counts too: a circle centred at X 99999999999 with radius 5
    // reaches 100000000004, which lies past the 99999999999.9 accepted in "end on the edge".
    const struct {
        const char* name;
        int tab;
        std::vector<const char*> texts;
        const char* message;  // null: the row is added
        int focus;
        RowValues values;
    } cases[] = {
        {"start X missing", 0, {"", "1", "2", "3"}, "始点Ｘ座標の入力がありません！", 1511, {}},
        {"end Y missing", 0, {"0", "1", "2", ""}, "終点Ｙ座標の入力がありません！", 1514, {}},
        {"exponent refused", 0, {"0", "1", "1e3", "3"}, "終点Ｘ座標の入力に誤りがあります。半角数字で入力してください。",
         1513, {}},
        {"full-width digit refused", 2, {"１", "1"}, "Ｘ座標の入力に誤りがあります。半角数字で入力してください。", 1511,
         {}},
        {"first failure wins", 2, {"a", ""}, "Ｘ座標の入力に誤りがあります。半角数字で入力してください。", 1511, {}},
        {"point Y missing", 2, {"1", ""}, "Ｙ座標の入力がありません！", 1512, {}},
        {"radius missing", 1, {"0", "0", "", "", ""}, "半径の入力がありません！", 1513, {}},
        {"bad start angle", 1, {"0", "0", "5", "x", ""}, "開始角度の入力に誤りがあります。半角数字で入力してください。",
         1514, {}},
        {"major axis missing", 3, {"0", "0", "", "", "", "", ""}, "長軸の入力がありません！", 1513, {}},
        {"bad tilt", 3, {"0", "0", "5", "", "+3", "", ""}, "傾き角度の入力に誤りがあります。半角数字で入力してください。",
         1515, {}},
        {"ellipse angle beyond any number", 3, {"0", "0", "5", "", "", "1e999", ""},
         "開始角度の入力に誤りがあります。半角数字で入力してください。", 1022, {}},
        // Every point of the figure is checked as the first one is.
        {"far start point", 0, {"-10000000000", "0", "1", "1"}, "始点Ｘ座標の値が作図できる範囲を超えています。", 1511, {}},
        {"far end point", 0, {"0", "0", "1000000000000", "5"}, "終点Ｘ座標の値が作図できる範囲を超えています。", 1513, {}},
        {"end just beyond the edge", 0, {"0", "0", "1", "99999999999.95"}, "終点Ｙ座標の値が作図できる範囲を超えています。",
         1514, {}},
        {"radius reaching beyond", 1, {"99999999999", "0", "5", "", ""}, "半径の値が作図できる範囲を超えています。", 1513,
         {}},
        {"minor axis reaching beyond", 3, {"0", "-9999999998", "1", "5", "", "", ""},
         "短軸の値が作図できる範囲を超えています。", 1514, {}},
        {"end on the edge", 0, {"0", "0", "99999999999.9", "-9999999999.9"}, nullptr, 0,
         {0, 0, 99999999999.9, -9999999999.9}},
        {"characters pass, the number prefix is read", 0, {"12.5.3", "1-2", "-", "."}, nullptr, 0, {12.5, 1, 0, 0}},
        {"circle angles may stay empty", 1, {"1", "2", "3", "", ""}, nullptr, 0, {1, 2, 3}},
        {"ellipse minor axis and tilt may stay empty", 3, {"1", "2", "3", "", "", "", ""}, nullptr, 0, {1, 2, 3}},
        {"ellipse angles are not checked", 3, {"1", "2", "3", "4", "5", "1e1", "x"}, nullptr, 0, {1, 2, 3, 4, 5, 10, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows, messages and all seven fields are reset for each case. Tab switches keep field
        // text, so a value from an earlier case would otherwise sit in a field this tab checks.
        dlg.rows.RemoveAll();
        ui.clear();
        Tab(c.tab);
        for (int i = 0; i < 7; ++i)
            SetText(&dlg, CListEntyDlg::IDC_FIELDS[static_cast<size_t>(i)], QString());
        size_t i = 0;
        for (const char* t : c.texts)
            SetText(&dlg, CListEntyDlg::IDC_FIELDS[i++], QString::fromUtf8(t));
        // An OK answer is set only when a message box is expected, because a passing case must
        // show no box.
        if (c.message)
            ui.button(IDOK);
        Click(&dlg, IDOK);
        if (c.message) {
            EXPECT_EQ(ui.messages(), QStringList{QString::fromUtf8(c.message)});
            EXPECT_EQ(FocusId(&dlg), c.focus);
            EXPECT_EQ(dlg.rows.Count(), 0);
            EXPECT_EQ(Field(0), QString::fromUtf8(c.texts[0]));  // kept for correction
        } else {
            EXPECT_TRUE(ui.messages().isEmpty());
            ASSERT_EQ(dlg.rows.Count(), 1);
            // The row's kind comes from the tab the fields were filled on.
            EXPECT_EQ(dlg.rows.Row(0)->kind, CListEntyDlg::KindOfTab(c.tab));
            EXPECT_EQ(dlg.rows.Row(0)->value, c.values);
        }
    }
}

TEST_F(ListEntyDlgTest, SelectingARowShowsItAndChangeRewritesIt)
{
    // Rows added straight to the model appear in the table only after FillList.
    dlg.rows.AddRow(RowKind::Line, {0, 0, 100, 50});
    dlg.rows.AddRow(RowKind::Circle, {10, 10, 5, 0, 90});
    dlg.FillList();
    SelectRow(1);
    // Selecting the circle row moves the dialog to tab 1 without any tab click.
    EXPECT_EQ(dlg.currentTab, 1);
    EXPECT_EQ(Ctrl<QTabBar>(&dlg, CListEntyDlg::IDC_TAB)->currentIndex(), 1);
    EXPECT_EQ(Ctrl<QLabel>(&dlg, 1508)->text(), QStringLiteral("③半径"));
    // Unused fields are filled with "0" rather than left empty.
    EXPECT_EQ((QStringList{Field(0), Field(1), Field(2), Field(3), Field(4), Field(5), Field(6)}),
              (QStringList{"10", "10", "5", "0", "90", "0", "0"}));

    // 1513 is the third field, as Field(2) below reads back.
    SetText(&dlg, 1513, QStringLiteral("7.25"));
    Click(&dlg, CListEntyDlg::IDC_CHANGE);
    EXPECT_EQ(Shown(), (QStringList{"  1|LINE|0|0|100|50|||", "  2|CIRCLE|10|10|7.25|0|90||"}));
    EXPECT_EQ(Field(2), QStringLiteral("7.25"));  // the fields stay

    // A change made on another tab gives the row that tab's kind.
    Tab(2);
    // Change reads the fields as they stand, so the point takes the 10 and 10 still in its first
    // two fields.
    Click(&dlg, CListEntyDlg::IDC_CHANGE);
    EXPECT_EQ(dlg.rows.Row(1)->kind, RowKind::Point);
    EXPECT_EQ(Shown().at(1), QStringLiteral("  2|POINT|10|10|||||"));
    // substr(26) skips the first line, because "LINE,0,0,100,50,0,0,0,0,\r\n" is 26 characters
    // long. The circle's radius and angles do not survive the change; they are written as zeros.
    EXPECT_EQ(WriteEntityCsv(dlg.rows).substr(26), "POINT,10,10,0,0,0,0,0,0,\r\n");
}

TEST_F(ListEntyDlgTest, DeleteTakesTheSelectedRowAndRenumbers)
{
    for (double x : {1.0, 2.0, 3.0})
        dlg.rows.AddRow(RowKind::Point, {x, 0});
    dlg.FillList();
    SelectRow(1);
    Click(&dlg, CListEntyDlg::IDC_DELETE);
    EXPECT_EQ(Shown(), (QStringList{"  1|POINT|1|0|||||", "  2|POINT|3|0|||||"}));
    // The number stays and now names the row that moved up.
    Click(&dlg, CListEntyDlg::IDC_DELETE);
    EXPECT_EQ(Shown(), QStringList{"  1|POINT|1|0|||||"});
    Click(&dlg, CListEntyDlg::IDC_DELETE);  // no row 2: nothing
    EXPECT_EQ(dlg.rows.Count(), 1);
    // Delete goes by selectedRow, so setting it directly is enough to aim at the one row left.
    dlg.selectedRow = 0;
    Click(&dlg, CListEntyDlg::IDC_DELETE);
    Click(&dlg, CListEntyDlg::IDC_DELETE);  // an empty list stays empty
    EXPECT_TRUE(Shown().isEmpty());
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(ListEntyDlgTest, ClearEmptiesTheFieldsOnly)
{
    dlg.rows.AddRow(RowKind::Point, {1, 2});
    dlg.FillList();
    Type({"5", "6", "7"});
    // Clear must leave the single row in the model untouched.
    Click(&dlg, CListEntyDlg::IDC_CLEAR);
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(Field(i).isEmpty());
    EXPECT_EQ(dlg.rows.Count(), 1);
}

TEST_F(ListEntyDlgTest, CsvExportWritesEveryRowWithCrLf)
{
    dlg.rows.AddRow(RowKind::Point, {1.5, -2});
    dlg.rows.AddRow(RowKind::Line, {0, 0, 100, 50});
    dlg.rows.AddRow(RowKind::Circle, {10, 10, 5, 0, 90});
    const std::string path = TempFile("rows.csv");
    ui.path(QString::fromStdString(path));
    Click(&dlg, CListEntyDlg::IDC_CSV_EXPORT);
    // One export opens exactly one save chooser, with this caption.
    const auto choosers = ui.calls(platform::UiKind::SaveFile);
    ASSERT_EQ(choosers.size(), 1u);
    EXPECT_EQ(choosers[0].caption, QStringLiteral("ＣＳＶ形式で図面データの保存"));
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Each row is written as its kind and eight numbers, with the unused ones written as 0, then a
    // trailing comma and CR LF, in list order.
    EXPECT_EQ(file.readAll().toStdString(),
              "POINT,1.5,-2,0,0,0,0,0,0,\r\nLINE,0,0,100,50,0,0,0,0,\r\nCIRCLE,10,10,5,0,90,0,0,0,\r\n");
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(ListEntyDlgTest, CsvExportOfAnEmptyListMakesAnEmptyFile)
{
    const std::string path = TempFile("empty.csv");
    ui.path(QString::fromStdString(path));
    Click(&dlg, CListEntyDlg::IDC_CSV_EXPORT);
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.exists());
    // A list with no rows still creates the file.
    EXPECT_EQ(file.size(), 0);
}

TEST_F(ListEntyDlgTest, CsvExportThatCannotCreateTheFileSaysSoAndTouchesNothing)
{
    platform::installUiNotifier();
    dlg.rows.AddRow(RowKind::Point, {1, 2});
    const std::string path = TempFile("missing-folder/rows.csv");
    // The file is placed in a folder that does not exist; OK answers the error box.
    ui.path(QString::fromStdString(path)).button(IDOK);
    Click(&dlg, CListEntyDlg::IDC_CSV_EXPORT);
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("CSV WriteOpen ERROR!\n") + QString::fromStdString(path) +
                                         QStringLiteral("\n保存先のフォルダーがありません。\nファイルは変更していません。")});
    // The failed export must not create the missing folder.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(TempFile("missing-folder"))));
    ui.cancel();  // a cancelled chooser writes nothing and says nothing
    Click(&dlg, CListEntyDlg::IDC_CSV_EXPORT);
    // The count stays at the one message from the first attempt.
    EXPECT_EQ(ui.messages().size(), 1);
}

TEST_F(ListEntyDlgTest, CsvImportAppendsAndRowNumbersRunOn)
{
    const std::string path = TempFile("in.csv");
    {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The row named "lower" and the empty line are left out, so each import adds two rows.
        file.write("POINT,1,2,\r\nlower,1,2,\r\n\r\nCIRCLE,0,0,10,0,360,\r\n");
    }
    // Field 0 is filled so the check below can show that importing leaves the fields alone.
    Type({"8"});
    // The second import appends to the first, and its row numbers run on as 3 and 4.
    for (int run = 0; run < 2; ++run) {
        ui.path(QString::fromStdString(path));
        Click(&dlg, CListEntyDlg::IDC_CSV_IMPORT);
    }
    EXPECT_EQ(Shown(), (QStringList{"  1|POINT|1|2|||||", "  2|CIRCLE|0|0|10|0|360||", "  3|POINT|1|2|||||",
                                    "  4|CIRCLE|0|0|10|0|360||"}));
    EXPECT_EQ(Field(0), QStringLiteral("8"));
    const auto choosers = ui.calls(platform::UiKind::OpenFile);
    ASSERT_EQ(choosers.size(), 2u);
    EXPECT_EQ(choosers[0].caption, QStringLiteral("ＣＳＶファイル指定"));
}

// A list saved through one of its two names, the program killed while the
// file was overwritten: the import puts the whole list back first, says so,
// and reads that.
TEST_F(ListEntyDlgTest, CsvImportOfAListWhoseSaveWasCutOffReadsItWhole)
{
    // Its folder "data" is the only name expected in the directory besides the two list names.
    const savetest::OwnSpareFolder spare(TempFile("data"));
    platform::installUiNotifier();
    std::string old, fresh;
    // The old content is 200 × 12 = 2400 bytes and the new is 50 × 22 = 1100 bytes, so a save cut
    // off at Overwritten leaves old rows after the new ones.
    for (int i = 0; i < 200; ++i) old += "POINT,1,2,\r\n";
    for (int i = 0; i < 50; ++i) fresh += "CIRCLE,0,0,10,0,360,\r\n";
    const std::string path = TempFile("list.csv"), other = TempFile("other.csv");
    // Cut off with the new rows written over the old ones, before the rest
    // of the old rows was cut away.
    ASSERT_TRUE(savetest::KilledSaveOfLinked(path, other, old, fresh, AtomicWriteStage::Overwritten));
    // Confirms that the file on disk really is torn before the import runs.
    ASSERT_NE(savetest::Read(other), fresh);
    ui.path(QString::fromStdString(other)).button(IDOK);
    Click(&dlg, CListEntyDlg::IDC_CSV_IMPORT);
    SetNotifier(nullptr);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].startsWith(QString::fromStdString(other + "\nの前回の保存は、途中で中断されていました。")))
        << ui.messages()[0].toStdString();
    EXPECT_TRUE(ui.messages()[0].contains(QStringLiteral("保存しようとした内容")));
    // Only the 50 new rows are read; the number of the last one is padded to " 50".
    EXPECT_EQ(Shown().size(), 50);
    EXPECT_EQ(Shown().back(), QStringLiteral(" 50|CIRCLE|0|0|10|0|360||"));
    // Both names hold the new content after the import.
    EXPECT_EQ(savetest::Read(path), fresh);
    EXPECT_EQ(savetest::Read(other), fresh);
    // The recovery leaves no extra file beside the list.
    EXPECT_EQ(savetest::Names(dir.path().toStdString()), (std::vector<std::string>{"data", "list.csv", "other.csv"}));
}

// A list another instance is saving through one of its two names (so in
// place), held half-way through the overwrite: CSV読込み waits for that save
// and reads the whole new list, or past the deadline says the file is in use
// and reads nothing; never new rows followed by old ones.
TEST_F(ListEntyDlgTest, CsvImportOfAListBeingSavedWaitsForItOrSaysItIsInUse)
{
    const savetest::OwnSpareFolder spare(TempFile("data"));
    platform::installUiNotifier();
    // More than the first piece an overwrite writes.
    std::string old, fresh;
    // The old content is 150000 × 12 = 1800000 bytes and the new is 60000 × 22 = 1320000 bytes, so
    // a half-done overwrite holds new rows followed by old ones.
    for (int i = 0; i < 150000; ++i) old += "POINT,1,2,\r\n";
    constexpr int FreshRows = 60000;
    for (int i = 0; i < FreshRows; ++i) fresh += "CIRCLE,0,0,10,0,360,\r\n";
    const std::string path = TempFile("list.csv"), other = TempFile("other.csv");
    // Kept so that the wait can be put back when the test ends.
    const auto wait = AtomicWriteLockWait();
    for (bool goesOn : {true, false}) {
        SCOPED_TRACE(goesOn ? "the save goes on" : "held");
        dlg.rows.RemoveAll();
        // Each round starts again from two hard-linked names over the old content.
        std::filesystem::remove(path);
        std::filesystem::remove(other);
        savetest::Put(path, old);
        std::filesystem::create_hard_link(path, other);
        // 10 s is far longer than the 300 ms after which the held save is let go, so the import
        // outlasts the save. In the held round, the 300 ms wait runs out while the save is still
        // held.
        SetAtomicWriteLockWait(goesOn ? std::chrono::milliseconds(10000) : std::chrono::milliseconds(300));
        savetest::HeldSave save(AtomicWriteStage::Overwriting,
                                [&] { return WriteFileAtomically(path, fresh) == AtomicWriteResult::Ok; });
        // The save has stopped part way through its overwrite; the next check confirms that the
        // file already differs from the old content.
        ASSERT_TRUE(save.Reached());
        ASSERT_NE(savetest::Read(other), old);
        if (goesOn) save.ReleaseAfter(std::chrono::milliseconds(300));
        ui.clear();
        ui.path(QString::fromStdString(other)).button(IDOK);
        Click(&dlg, CListEntyDlg::IDC_CSV_IMPORT);
        // Lets go of the save in either round, so Finish can collect its result.
        save.Release();
        EXPECT_EQ(save.Finish(), 0);
        int points = 0;
        // Any POINT row could only have come from the old content.
        for (const EntityRow& row : dlg.rows.Rows()) points += row.name == "POINT";
        EXPECT_EQ(points, 0) << "old rows were read";
        if (goesOn) {
            EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join(u'\n').toStdString();
            EXPECT_EQ(dlg.rows.Count(), FreshRows);
        } else {
            EXPECT_EQ(ui.messages(), QStringList{QString::fromStdString(other) +
                                                 QStringLiteral("\nは、ほかのプログラムが使用しているため、開けませんでした。\n"
                                                                "しばらく待ってから、もう一度開いて下さい。")});
            EXPECT_EQ(dlg.rows.Count(), 0);
        }
    }
    SetAtomicWriteLockWait(wait);
    SetNotifier(nullptr);
}

// A file that cannot be read is named in a message and changes nothing:
// one gone since it was chosen, one behind a path through a plain file, one
// behind a link to nowhere, and one the user may not read.
TEST_F(ListEntyDlgTest, CsvImportOfAFileThatCannotBeReadSaysSo)
{
    dlg.rows.AddRow(RowKind::Point, {1, 2});
    const QString plain = dir.filePath(QStringLiteral("plain.csv"));
    const QString locked = dir.filePath(QStringLiteral("locked.csv"));
    // Both files hold a row that would show in the list if they were read.
    for (const QString& path : {plain, locked}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("POINT,5,6,\r\n");
    }
    // Only the owner's write permission is left, so an ordinary user cannot read the file.
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::WriteOwner));
    const QString dangling = dir.filePath(QStringLiteral("dangling.csv"));
    // The link points at a name that is never created.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("gone.csv")), dangling));
    std::vector<QString> paths{dir.filePath(QStringLiteral("none.csv")), plain + QStringLiteral("/x.csv"), dangling};
    // Whoever may read every file (the superuser) reads this one too.
    if (::access(QFile::encodeName(locked).constData(), R_OK) != 0)
        paths.push_back(locked);
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        ui.clear();
        ui.path(path).button(IDOK);
        Click(&dlg, CListEntyDlg::IDC_CSV_IMPORT);
        EXPECT_EQ(ui.messages(), QStringList{path + QStringLiteral("\nを読み込めません。")});
        EXPECT_EQ(Shown(), QStringList{"  1|POINT|1|2|||||"}) << "the rows held are kept";
    }
}

TEST_F(ListEntyDlgTest, CsvImportReadsOnlyAFileOfBoundedSizeAndSaysWhyItRefuses)
{
    dlg.rows.AddRow(RowKind::Point, {1, 2});
    const QString folder = dir.filePath(QStringLiteral("folder.csv"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // A file past the bound, made without writing its bytes.
    const QString big = dir.filePath(QStringLiteral("big.csv"));
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("POINT,5,6,\r\n");
        // 256 << 20 is 268435456 bytes, the 256 MB the message names; one byte more is past the
        // bound.
        ASSERT_TRUE(f.resize((qint64(256) << 20) + 1));
    }
    const struct {
        QString path;
        QString message;
    } cases[] = {
        {QStringLiteral("/dev/zero"), QStringLiteral("/dev/zero\nはファイルではないため読み込めません。")},
        {folder, folder + QStringLiteral("\nはファイルではないため読み込めません。")},
        {big, big + QStringLiteral("\nは大きすぎるため読み込めません。\nCSVファイルは 256 MB まで読み込めます。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        ui.clear();
        ui.path(c.path).button(IDOK);
        Click(&dlg, CListEntyDlg::IDC_CSV_IMPORT);
        EXPECT_EQ(ui.messages(), QStringList{c.message});
        EXPECT_EQ(Shown(), QStringList{"  1|POINT|1|2|||||"}) << "the rows held are kept";
    }
}

// A pipe is refused at once. Should it be read instead, the writer below
// ends it after a while, so that the test fails rather than waits for ever.
TEST_F(ListEntyDlgTest, CsvImportRefusesAPipeWithoutWaitingOnIt)
{
    const std::string fifo = TempFile("pipe.csv");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Both ends held here: opening the pipe to read never waits.
    const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    // 12 is the length of "POINT,7,8,\r\n", so the pipe holds one row that would show if it were
    // read.
    ASSERT_GT(::write(writer, "POINT,7,8,\r\n", 12), 0);
    std::promise<void> imported;
    // The future is moved into the thread. set_value after the click wakes the thread at once, so
    // a passing test does not sit through the 3 s.
    std::thread closer([&writer, done = imported.get_future()] {
        done.wait_for(std::chrono::seconds(3));
        ::close(writer);
    });
    ui.path(QString::fromStdString(fifo)).button(IDOK);
    Click(&dlg, CListEntyDlg::IDC_CSV_IMPORT);
    imported.set_value();
    closer.join();
    EXPECT_EQ(ui.messages(), QStringList{QString::fromStdString(fifo) + QStringLiteral("\nはファイルではないため読み込めません。")});
    EXPECT_EQ(dlg.rows.Count(), 0);
}

TEST_F(ListEntyDlgTest, CsvImportLeavesOutRowsWithAPointBeyondTheDrawingAndSaysHowMany)
{
    const std::string path = TempFile("far.csv");
    {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Three rows reach past the drawing: a line ending at X 1e32, a circle of radius 1e11, and
        // a line starting at X -1e11. Only the point remains.
        file.write("LINE,0,0,1e32,0,\r\nPOINT,1,2,\r\nCIRCLE,0,0,1e11,0,0,\r\nLINE,-1e11,0,5,5,\r\n");
    }
    dlg.originX = 100;  // the file's positions are measured from the origin
    ui.path(QString::fromStdString(path)).button(IDOK);
    Click(&dlg, CListEntyDlg::IDC_CSV_IMPORT);
    EXPECT_EQ(Shown(), QStringList{"  1|POINT|1|2|||||"});
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("座標が作図できる範囲を超えている 3 行は読み込みませんでした。")});
}

TEST_F(ListEntyDlgTest, ApplySaysHowManyRowsCannotBeAppliedAndWhy)
{
    // -1 is not a dialog result, so it marks a callback that returned while the dialog was still
    // shown.
    constexpr int StayedOpen = -1;
    const QString message = QStringLiteral("座標が作図できる範囲を超えている 1 行は図面に反映できません。");
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        platform::UiScript script;
        // The callback runs inside DoModal. It adds a point within range and a line reaching 1e11,
        // then presses Apply.
        script.dialogReturning([](QDialog& d) {
            auto& list = static_cast<CListEntyDlg&>(d);
            list.rows.AddRow(RowKind::Point, {3, 4});
            // Rounded past the edge, say.
            list.rows.AddRow(RowKind::Line, {0, 0, 100000000000, 0});
            Click(&d, CListEntyDlg::IDC_APPLY);
            return d.isVisible() ? StayedOpen : d.result();
        });
        // This answers the question that asks whether to apply the other rows.
        script.button(answer);
        CListEntyDlg run;
        const int result = run.DoModal();
        // The message counts the one row that cannot be applied and the one that can.
        EXPECT_EQ(script.messages(), QStringList{message + QStringLiteral("\nほかの 1 行を反映しますか？")});
        if (answer == IDYES) {
            EXPECT_EQ(result, IDOK);
            ASSERT_EQ(run.appliedRows.size(), 1u);
            EXPECT_EQ(run.appliedRows[0].kind, RowKind::Point);
        } else {
            EXPECT_EQ(result, StayedOpen) << "the list stays open for the rows to be mended";
            EXPECT_TRUE(run.appliedRows.empty());
        }
    }
    // Nothing left to apply: the list stays open.
    platform::UiScript script;
    script.dialogReturning([](QDialog& d) {
        // With no row left to apply, the message asks nothing, and a single OK answers it.
        static_cast<CListEntyDlg&>(d).rows.AddRow(RowKind::Point, {1e12, 0});
        Click(&d, CListEntyDlg::IDC_APPLY);
        return d.isVisible() ? StayedOpen : d.result();
    });
    script.button(IDOK);
    CListEntyDlg run;
    EXPECT_EQ(run.DoModal(), StayedOpen);
    EXPECT_EQ(script.messages(), QStringList{message});
}

TEST_F(ListEntyDlgTest, QuantizeRoundsEveryRowOnlyOnOk)
{
    dlg.rows.AddRow(RowKind::Line, {12.345, -2.75, 100.12345678, 0.004});
    dlg.FillList();
    // Cancel in the quantize dialog leaves the values as they were.
    ui.dialog(IDCANCEL);
    Click(&dlg, CListEntyDlg::IDC_QUANTIZE);
    EXPECT_EQ(dlg.rows.Row(0)->value[0], 12.345);

    ui.dialog([](QDialog& q) {
        // Digits index 2 rounds to 2 places: 12.345 becomes 12.35, 100.12345678 becomes 100.12 and
        // 0.004 becomes 0, while -2.75 stays as it is.
        Choose(&q, CQuantizeDlg::IDC_DIGITS, 2);
        q.accept();
    });
    Click(&dlg, CListEntyDlg::IDC_QUANTIZE);
    EXPECT_EQ(Shown(), QStringList{"  1|LINE|12.35|-2.75|100.12|0|||"});

    ui.dialog([](QDialog& q) {
        // With only truncate clicked, the row becomes 12, -2 and 100; -2.75 goes to -2, toward
        // zero.
        Click(&q, CQuantizeDlg::IDC_TRUNCATE);
        q.accept();
    });
    Click(&dlg, CListEntyDlg::IDC_QUANTIZE);
    EXPECT_EQ(Shown(), QStringList{"  1|LINE|12|-2|100|0|||"});
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'\n').toStdString();
}

TEST_F(ListEntyDlgTest, ApplyHandsBackTheRowsAndCancelNothing)
{
    for (int result : {IDOK, IDCANCEL}) {
        platform::UiScript script;
        // A point is entered through tab 2 and OK, and a line is added straight to the model,
        // before Apply or Cancel.
        script.dialogReturning([result](QDialog& d) {
            auto& list = static_cast<CListEntyDlg&>(d);
            Tab(&d, 2);
            SetText(&d, CListEntyDlg::IDC_FIELDS[0], QStringLiteral("3"));
            SetText(&d, CListEntyDlg::IDC_FIELDS[1], QStringLiteral("4"));
            Click(&d, IDOK);
            list.rows.AddRow(RowKind::Line, {1, 2, 3, 4});
            Click(&d, result == IDOK ? CListEntyDlg::IDC_APPLY : IDCANCEL);
            return d.result();
        });
        CListEntyDlg run;
        EXPECT_EQ(run.DoModal(), result);
        if (result == IDOK) {
            // The rows come back in list order: the point entered first, then the line.
            ASSERT_EQ(run.appliedRows.size(), 2u);
            EXPECT_EQ(run.appliedRows[0].kind, RowKind::Point);
            EXPECT_EQ(run.appliedRows[0].value, (RowValues{3, 4}));
            EXPECT_EQ(run.appliedRows[1].kind, RowKind::Line);
        } else {
            EXPECT_TRUE(run.appliedRows.empty());
        }
    }
}

TEST_F(ListEntyDlgTest, MarkedEntitiesAreListedFromTheOrigin)
{
    CEntityList list;
    auto add = [&list](int16_t type, int16_t subtype, std::vector<int16_t> codes, std::vector<double> values,
                       int16_t state) {
        // The header carries the value count, and the state is set on the entity just added.
        EntityHeader h{type, subtype, 0, 0, static_cast<int16_t>(values.size())};
        EXPECT_EQ(list.AddEntity(h, codes.data(), 0, values.data()), 0);
        list.last->state = state;
    };
    // The grid is marked and the line is not; neither appears in the expected list.
    add(EntityType::Grid, 0, {10, 20, 30}, {0, 0, 10}, EntityState::Marked);
    add(EntityType::Point, 0, {10, 20}, {1000, 50}, EntityState::Marked);
    add(EntityType::Line, 0, {10, 20, 11, 22}, {0, 0, 1, 1}, EntityState::Normal);
    add(EntityType::Arc, -1, {10, 20, 40, 50, 51}, {300, 0, 5, 10, 80}, EntityState::Marked);
    add(EntityType::Circle, 0, {10, 20, 40}, {200, 0, 2}, EntityState::Marked);
    platform::UiScript script;
    script.dialogReturning([](QDialog& d) {
        // With originX 200, the point at 1000 lists as 800, the arc at 300 as 100 and the circle
        // at 200 as 0. The arc of subtype -1 is listed as a CIRCLE with its angles 10 and 80 in
        // reverse order.
        EXPECT_EQ(Shown(&d), (QStringList{"  1|POINT|800|50|||||", "  2|CIRCLE|100|0|5|80|10||",
                                          "  3|CIRCLE|0|0|2|0|0||"}));
        d.reject();
        return d.result();
    });
    CListEntyDlg run;
    run.loadFromDrawing = 1;
    run.originX = 200;
    run.firstEntity = list.first;
    EXPECT_EQ(run.DoModal(), IDCANCEL);
}

TEST(QuantizeDlg, SampleFollowsDigitsAndMode)
{
    const struct {
        int digits, mode;
        const char* result;
    } cases[] = {
        {0, 0, "     100"},    {1, 1, "    100.1"},   {3, 0, "   100.123"},
        {4, 0, "   100.1235"}, {4, 1, "   100.1234"}, {5, 0, "  100.12346"},
        {5, 1, "  100.12345"}, {6, 0, nullptr},
    };
    for (const auto& c : cases) {
        CQuantizeDlg dlg;
        // Mode 0 rounds and mode 1 truncates: at 4 digits, 100.12345678 reads 100.1235 rounded and
        // 100.1234 truncated.
        dlg.digits = c.digits;
        dlg.mode = c.mode;
        platform::RecordingDc dc;
        dlg.DrawSample(dc, platform::Rect{0, 0, 130, 90});
        QStringList texts;
        for (const platform::DcRecord& r : dc.Records())
            if (r.op == "TextOut")
                texts << QStringLiteral("%1,%2 %3").arg(r.args.at(0)).arg(r.args.at(1)).arg(r.text);
        // The sample and the arrow are drawn in each case; the result line is absent when digits
        // is 6.
        QStringList expected{QStringLiteral("10,15 100.12345678"), QStringLiteral("50,40 ↓")};
        if (c.result)
            expected << QStringLiteral("10,65 ") + QString::fromLatin1(c.result);
        EXPECT_EQ(texts, expected) << c.digits << " " << c.mode;
    }
}

TEST(QuantizeDlg, ChoicesComeBackOnOk)
{
    platform::UiScript ui;
    ui.dialog([](QDialog& d) {
        // Setting mode to 1 beforehand shows up as truncate checked.
        EXPECT_TRUE(platform::control<QRadioButton>(&d, CQuantizeDlg::IDC_TRUNCATE)->isChecked());
        // Combo index 4 comes back as 4 digits.
        platform::control<QComboBox>(&d, CQuantizeDlg::IDC_DIGITS)->setCurrentIndex(4);
        platform::control<QRadioButton>(&d, CQuantizeDlg::IDC_ROUND)->click();
        d.accept();
    });
    CQuantizeDlg dlg;
    dlg.mode = 1;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.digits, 4);
    EXPECT_EQ(dlg.mode, 0);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("クォンタイズ処理"));
}

} // namespace
