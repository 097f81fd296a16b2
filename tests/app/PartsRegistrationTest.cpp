// "部品データ登録..." end to end: entities marked with the selection tool's
// sub-mode 3, the registration dialog, the file name, and a part file that
// holds exactly the marked entities in each format; a file that cannot be
// written gets its writer's message, and an open parts palette shows the
// new part at once.

#include "common/ScratchFolder.h"
#include "common/ToolHarness.h"
#include "base/SaveTestSupport.h"

#include "dialogs/GaibuDataSaveDlg.h"
#include "dialogs/PopInportDlg.h"
#include "exchange/DxfFile.h"
#include "exchange/JwwFile.h"
#include "model/DrawingFile.h"
#include "model/EntityList.h"
#include "model/SaveMessages.h"
#include "model/SnapPointList.h"
#include "platform/Controls.h"
#include "resources/Resource.h"

#include <QComboBox>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The same interpreter path is written out literally in HaveEzdxf's command, so the probe only
// speaks for the listing while the two agree.
constexpr const char* kPython = "/usr/bin/python3";

// True only when the shell command exits with 0, that is when the interpreter runs and can import
// ezdxf; its output is thrown away. Without it the DXF cross-check below is skipped and the test
// still runs the program's own reader.
bool HaveEzdxf()
{
    return std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") == 0;
}

// Runs the command through a shell and returns all it printed on standard output, or an empty
// string when popen fails. The exit status from pclose is dropped, so a failing command shows only
// through its text; the DXF listing adds 2>&1 so an error lands in the compared string.
std::string RunCommand(const std::string& command)
{
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    std::size_t n;
    // Reads 4096-byte blocks until fread gives 0 at the end of the stream; each block is appended
    // with its real length, so a short last block adds no stray bytes.
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    pclose(p);
    return out;
}

// Searches only the direct children of parent, not deeper, and returns the first whose column-0
// text equals name. A null parent gives null, because the loop condition tests parent before
// childCount is called.
QTreeWidgetItem* Child(QTreeWidgetItem* parent, const QString& name)
{
    for (int i = 0; parent && i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == name)
            return parent->child(i);
    return nullptr;
}

// Follows the list's next links and returns each entity's values as a vector. A non-line entity is
// reported as a failure but still added, so the size checks that follow count it too.
std::vector<std::vector<double>> Lines(const CEntityList& list)
{
    std::vector<std::vector<double>> out;
    for (const CEntity* e = list.first; e; e = e->next) {
        EXPECT_EQ(e->type, EntityType::Line) << "only the marked lines";
        out.push_back(e->values.ToVector());
    }
    return out;
}

// Each test starts from three horizontal lines at y 0, 50 and 100 running from x 0 to 100, a
// circle at (50, 150) of radius 20, and the selection tool in sub-mode 3.
class PartsRegistrationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = scratch / "parts";
        fs::create_directories(root / "bolts");
        // The global parts folder points at root; with no folder chosen in the dialog, the file
        // chooser opens here, as the palette test checks.
        PartsFolder = root.string();
        h.AddValues(EntityType::Line, {0, 0, 100, 0}, {10, 20, 11, 21});
        h.AddValues(EntityType::Line, {0, 50, 100, 50}, {10, 20, 11, 21});
        h.AddValues(EntityType::Line, {0, 100, 100, 100}, {10, 20, 11, 21});
        h.AddValues(EntityType::Circle, {50, 150, 20}, {10, 20, 40});
        h.View().RedrawNow();
        CurrentToolId = ToolId::Select;
        ToolSubMode = 3;
    }
    // EntityBuffer is emptied so the next test does not start with what this one left in it.
    void TearDown() override { EntityBuffer.RemoveAll(); }

    void MarkTwoLines()
    {
        // The middles of the first two lines; the third line and the circle stay unmarked, so a
        // part holding them would fail the two-line checks.
        h.Click(50, 0);
        h.Click(50, 50);
    }
    int Marked() const
    {
        int n = 0;
        // The comparison is a bool, so each marked entity adds exactly 1.
        for (const CEntity* e : h.Entities())
            n += e->state == EntityState::Marked;
        return n;
    }
    // Answers the registration dialog: the format, and the folder when given.
    void Answer(int format, const QString& folder = {})
    {
        // Runs when the registration dialog opens: the combo index selects the format, and the
        // folder is looked up among the children of the tree's first top-level item. A name not
        // found there passes null to setCurrentItem.
        h.Ui().dialog([format, folder](QDialog& d) {
            auto& dlg = static_cast<CGaibuDataSaveDlg&>(d);
            platform::control<QComboBox>(&dlg, CGaibuDataSaveDlg::IDC_FORMAT)->setCurrentIndex(format);
            if (!folder.isEmpty())
                dlg.Tree()->setCurrentItem(Child(dlg.Tree()->topLevelItem(0), folder));
            d.accept();
        });
    }
    // Marks the two lines and registers them through the context menu.
    void Register(int format, const fs::path& file, const QString& folder = {})
    {
        // A failed ASSERT here leaves only Register; the failure is still recorded and the calling
        // test goes on.
        MarkTwoLines();
        ASSERT_EQ(Marked(), 2);
        // The menu pick, the dialog answer and the file name are queued first; the right-click
        // below is what uses them, in that order.
        h.Ui().menu(ID_REGISTER_PARTS);
        Answer(format, folder);
        h.Ui().path(QString::fromStdString(file.string()));
        h.RightClick(200, 200);
    }

    ToolHarness h;
    ScratchFolder scratch{"orvik-parts-register"};
    fs::path root;
};

TEST_F(PartsRegistrationTest, EachFormatHoldsExactlyTheMarkedLines)
{
    struct Case {
        int format;
        const char* name;
        const char* title;
    };
    const Case cases[] = {
        {CGaibuDataSaveDlg::FormatNative, "two.orv", "ORV形式で部品データの登録"},
        {CGaibuDataSaveDlg::FormatDxf, "two.dxf", "DXF形式で部品データの登録"},
        {CGaibuDataSaveDlg::FormatJww, "two.jww", "JWW形式で部品データの登録"},
    };
    const std::vector<std::vector<double>> marked = {{0, 0, 100, 0}, {0, 50, 100, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the counts of one below belong to this format alone.
        h.Ui().clear();
        const fs::path file = root / "bolts" / c.name;
        Register(c.format, file, "bolts");
        const auto menus = h.Ui().calls(platform::UiKind::Menu);
        ASSERT_EQ(menus.size(), 1u);
        EXPECT_EQ(menus[0].text, QString::fromUtf8("部品データ登録...|-|キャンセル"));
        const auto choosers = h.Ui().calls(platform::UiKind::SaveFile);
        ASSERT_EQ(choosers.size(), 1u);
        EXPECT_EQ(choosers[0].caption, QString::fromUtf8(c.title));
        // The folder picked in the dialog's tree becomes the chooser's starting folder.
        EXPECT_EQ(choosers[0].folder, QString::fromStdString((root / "bolts").string()));
        EXPECT_TRUE(h.Ui().messages().isEmpty()) << h.Ui().messages().join("|").toStdString();
        // A finished registration clears every mark, while the lines themselves stay in the
        // drawing.
        EXPECT_EQ(Marked(), 0) << "the marking ends";
        ASSERT_TRUE(fs::exists(file));

        CEntityList back;
        switch (c.format) {
        // LoadParts gives only the entities, so the same file is loaded a second time as a whole
        // drawing to reach the extents it stores.
        case CGaibuDataSaveDlg::FormatNative: {
            CDrawingFile reader;
            ASSERT_EQ(reader.LoadParts(file, back), DrawingFileOk);
            // The part's limits are its drawing's extents.
            CDrawingFile whole;
            CEntityList list;
            CSnapPointList snaps;
            ASSERT_EQ(whole.LoadDrawing(file, list, snaps), DrawingFileOk);
            EXPECT_EQ(whole.extents.LimitsMin, h.Doc().ExtentsMin);
            EXPECT_EQ(whole.extents.LimitsMax, h.Doc().ExtentsMax);
            break;
        }
        case CGaibuDataSaveDlg::FormatDxf:
            ASSERT_EQ(CDxfFile().Read(file, back), DxfReadOk);
            break;
        case CGaibuDataSaveDlg::FormatJww: {
            CJwwReader reader;
            ASSERT_EQ(ReadJwwFile(file, reader, back), JwwHeaderOk);
            break;
        }
        }
        const auto lines = Lines(back);
        ASSERT_EQ(lines.size(), 2u);
        // Each of the four coordinates is compared within 1e-9 and by position, so the file must
        // hold the y 0 line before the y 50 line.
        for (std::size_t i = 0; i < 2; ++i)
            for (std::size_t k = 0; k < 4; ++k)
                EXPECT_NEAR(lines[i][k], marked[i][k], 1e-9);

        // A second, independent reader: each model-space entity is printed as its type and its
        // start and end with %g, so 100.0 prints as 100 and the expected text can be compared
        // exactly.
        if (c.format == CGaibuDataSaveDlg::FormatDxf && HaveEzdxf()) {
            const std::string listed =
                RunCommand(std::string(kPython) +
                           " -c \"import ezdxf,sys\nfor e in ezdxf.readfile(sys.argv[1]).modelspace():\n"
                           "  print(e.dxftype(), '%g %g %g %g' % (e.dxf.start.x, e.dxf.start.y, e.dxf.end.x, "
                           "e.dxf.end.y))\" '" +
                           file.string() + "' 2>&1");
            EXPECT_EQ(listed, "LINE 0 0 100 0\nLINE 0 50 100 50\n");
        }
    }
}

// The palette is opened before the registration, so the new part must show in a palette already on
// screen.
TEST_F(PartsRegistrationTest, WithoutAChosenFolderThePartGoesToThePartsFolderAndThePaletteShowsIt)
{
    h.Frame()->ShowPartsTree();
    auto* palette = qobject_cast<CPopInportDlg*>(h.Frame()->PartsPalette());
    ASSERT_NE(palette, nullptr);
    // The tool and sub-mode are set again after the palette is shown, before the marking clicks
    // rely on them.
    CurrentToolId = ToolId::Select;
    ToolSubMode = 3;
    // The part is absent first, so finding it afterwards proves the registration added it to the
    // open palette.
    ASSERT_EQ(Child(palette->Tree()->topLevelItem(0), "new.orv"), nullptr);

    Register(CGaibuDataSaveDlg::FormatNative, root / "new.orv");
    const auto choosers = h.Ui().calls(platform::UiKind::SaveFile);
    ASSERT_EQ(choosers.size(), 1u);
    // No folder was picked, so the chooser starts in root, the parts folder SetUp set.
    EXPECT_EQ(choosers[0].folder, QString::fromStdString(root.string()));
    EXPECT_TRUE(fs::exists(root / "new.orv"));
    EXPECT_NE(Child(palette->Tree()->topLevelItem(0), "new.orv"), nullptr);
}

TEST_F(PartsRegistrationTest, AFileThatCannotBeWrittenGetsItsWritersMessage)
{
    // Each expected text is the writer's own first line, the full path, and then the same two
    // lines about the missing folder and the unchanged file.
    struct Case {
        int format;
        const char* name;
        std::string message;
    };
    const Case cases[] = {
        {CGaibuDataSaveDlg::FormatNative, "p.orv",
         "ファイルの書き込みに失敗しました。\n" + (root / "no such folder" / "p.orv").string() +
             "\n保存先のフォルダーがありません。\nファイルは変更していません。"},
        {CGaibuDataSaveDlg::FormatDxf, "p.dxf",
         "ＤＸＦファイルの書き込みオープンエラー！\n" + (root / "no such folder" / "p.dxf").string() +
             "\n保存先のフォルダーがありません。\nファイルは変更していません。"},
        {CGaibuDataSaveDlg::FormatJww, "p.jww",
         "JWW File WriteOpen ERROR!\n" + (root / "no such folder" / "p.jww").string() +
             "\n保存先のフォルダーがありません。\nファイルは変更していません。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.Ui().clear();
        // The folder named in the path does not exist, so each writer fails to open its file.
        Register(c.format, root / "no such folder" / c.name);
        EXPECT_EQ(h.Ui().messages(), QStringList{QString::fromStdString(c.message)});
        // The failed write must not create the missing folder on its way.
        EXPECT_FALSE(fs::exists(root / "no such folder"));
        // Nothing is lost from the drawing: all three lines and the circle are still there.
        EXPECT_EQ(h.Entities().size(), 4u) << "the drawing keeps everything";
    }
}

// A part file another program holds until the test lets it go: each format
// says so (not that the file cannot be opened), with the warning icon, and
// leaves the file as it was. The registration waits one deadline in all,
// however many turns at the file it takes.
TEST_F(PartsRegistrationTest, AFileAnotherProgramHoldsIsToldAsInUse)
{
    const savetest::OwnSpareFolder spare(scratch / "data");
    // Kept so the real deadline is put back once all three formats have run.
    const std::chrono::milliseconds wait = AtomicWriteLockWait();
    // A 200 ms deadline keeps the three waits short.
    SetAtomicWriteLockWait(std::chrono::milliseconds(200));
    // The hook records each wait the save reports in savetest::Waits; exactly one true entry per
    // format means one deadline was waited, however many attempts at the file were made.
    SetAtomicWriteWaitHook(savetest::NoteWait);
    for (const char* name : {"held.dxf", "held.orv", "held.jww"}) {
        SCOPED_TRACE(name);
        const fs::path file = root / name;
        // The format follows from the file's extension, so one loop covers DXF, native and JWW in
        // turn.
        const int format = file.extension() == ".dxf"   ? CGaibuDataSaveDlg::FormatDxf
                           : file.extension() == ".orv" ? CGaibuDataSaveDlg::FormatNative
                                                        : CGaibuDataSaveDlg::FormatJww;
        savetest::Put(file, "old");
        // A second name: the save writes the file in place, under its lock.
        fs::create_hard_link(file, root / (std::string("other-") + name));
        // The holder keeps a shared flock lock on the file for this case; Holding confirms the
        // lock was taken before the save tries.
        savetest::Holder holder(file, LOCK_SH);
        ASSERT_TRUE(holder.Holding());
        h.Ui().clear();
        savetest::Waits.clear();
        Register(format, file);
        // Cleared before each Register, so this count covers this format alone.
        EXPECT_EQ(std::count(savetest::Waits.begin(), savetest::Waits.end(), true), 1);
        const std::vector<platform::UiScript::Call> boxes = h.Ui().calls(platform::UiKind::MessageBox);
        ASSERT_EQ(boxes.size(), 1u);
        // The format's own line, then the file in use.
        const char* line = format == CGaibuDataSaveDlg::FormatDxf      ? DxfWriteOpenErrorMessage
                           : format == CGaibuDataSaveDlg::FormatNative ? "ファイルの書き込みに失敗しました。"
                                                                       : JwwWriteOpenErrorMessage;
        // FileInUseSaveMessage builds the expected text from the path and the format's first line,
        // so the in-use wording, not an open failure, is what is checked.
        EXPECT_EQ(boxes[0].text, QString::fromStdString(FileInUseSaveMessage(file, line)));
        EXPECT_TRUE(boxes[0].flags & MB_ICONEXCLAMATION);
        // The file keeps its earlier contents, so no partial write reached it.
        EXPECT_EQ(savetest::Read(file), "old");
    }
    SetAtomicWriteWaitHook(nullptr);
    SetAtomicWriteLockWait(wait);
}

// A text longer than a part gives back when it is placed: the registration
// asks first; a cancel writes nothing, an OK writes the part, which gives
// back the text up to the last whole character that fits.
TEST_F(PartsRegistrationTest, ATextTooLongForAPartIsCutOnlyWithTheUsersWord)
{
    // 29 letters, 25 double-byte characters (79 bytes) and 10 more: the
    // 80th byte is the first half of a character.
    std::string text(29, 'N');
    // 29 letters plus 25 two-byte pairs make 79 bytes, the most that fits before the 80th byte.
    for (int i = 0; i < 25; ++i) text += "\x82\xa0";
    const std::string kept = text;
    // Ten more pairs bring the text to 99 bytes; byte 80 is the first half of the 26th pair, so
    // the cut falls back to 79 bytes, which is kept.
    for (int i = 0; i < 10; ++i) text += "\x82\xa2";
    // Placed at (0, 300), away from the three lines and the circle.
    CEntity* long_ = h.AddValues(EntityType::Text, {0, 300, 5, 5, 0}, {10, 20, 30, 40, 50}, 0, nullptr, text);
    const QString question = QStringLiteral(
        "長すぎて部品データに収まらない文字列があります。\n"
        "80 バイトを超える文字列が 1 個あります。\n"
        "「NNNNNNNNNNNNNNNNNNNNNNNNNNNNNあああああ…」\n"
        "登録すると、超えた部分は切り捨てられます。\nこのまま登録しますか？");
    // Cancel runs first; it must leave no file, so the OK run writes the file fresh and the
    // read-back shows only its own result.
    for (const int answer : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(answer);
        const fs::path file = root / "text.orv";
        h.Ui().clear();
        MarkTwoLines();
        // The clicks mark only the two lines, so the text is marked directly by setting its state.
        long_->state = EntityState::Marked;
        h.Ui().menu(ID_REGISTER_PARTS);
        Answer(CGaibuDataSaveDlg::FormatNative);
        // The file name answers the chooser and the button answers the question about cutting.
        h.Ui().path(QString::fromStdString(file.string())).button(answer);
        h.RightClick(200, 200);
        EXPECT_EQ(h.Ui().messages(), QStringList{question});
        EXPECT_TRUE(h.Ui().problems().isEmpty()) << h.Ui().problems().join("\n").toStdString();
        // Checked after both answers: the cut is made only in the part, never in the drawing's own
        // text.
        EXPECT_EQ(std::string(long_->text), text) << "the drawing keeps the whole text";
        if (answer == IDCANCEL) {
            EXPECT_FALSE(fs::exists(file));
            continue;
        }
        CEntityList part;
        ASSERT_EQ(CDrawingFile().LoadParts(file, part), DrawingFileOk);
        std::vector<std::string> texts;
        for (const CEntity* e = part.first; e; e = e->next)
            if (e->type == EntityType::Text)
                texts.emplace_back(e->text);
        // Only text entities are gathered, so the two lines in the part do not count here.
        EXPECT_EQ(texts, std::vector<std::string>{kept});
    }
}

TEST_F(PartsRegistrationTest, CancellingKeepsTheMarksAndWritesNothing)
{
    MarkTwoLines();
    // Cancelling the registration dialog ends the command before any file chooser opens.
    h.Ui().dialog(IDCANCEL);
    h.Command(ID_REGISTER_PARTS);
    EXPECT_EQ(Marked(), 2);
    EXPECT_TRUE(h.Ui().calls(platform::UiKind::SaveFile).empty());

    // Cancelling the file name ends the marking and writes nothing.
    Answer(CGaibuDataSaveDlg::FormatNative);
    h.Ui().cancel();
    h.Command(ID_REGISTER_PARTS);
    // Unlike the dialog cancel above, a cancelled file name ends the marking.
    EXPECT_EQ(Marked(), 0);
    EXPECT_TRUE(fs::is_empty(root / "bolts"));
    // root holds only the bolts folder SetUp made, so the cancel wrote nothing anywhere in root.
    EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 1);
}

} // namespace
