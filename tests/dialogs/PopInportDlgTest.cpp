// The parts palette: its tree of the parts folder, loading a chosen part into
// EntityBuffer, the placement fields and emptying the buffer on close.

#include "dialogs/PopInportDlg.h"

#include "common/WindowPress.h"

#include "base/AtomicWrite.h"
#include "dialogs/PartsLoad.h"
#include "exchange/DocumentImport.h"
#include "exchange/DxfFile.h"
#include "exchange/ImportReport.h"
#include "exchange/JwwFile.h"
#include "model/DrawingFile.h"
#include "model/EntityKinds.h"
#include "model/EntityTransform.h"
#include "model/Settings.h"
#include "platform/Controls.h"
#include "platform/DialogExchange.h"
#include "platform/UiScript.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Follows the next links from first and counts the entries; an empty list gives 0.
int Count(const CEntityList& list)
{
    int n = 0;
    for (const CEntity* e = list.first; e; e = e->next)
        ++n;
    return n;
}

// Looks only at direct children of parent and returns the first whose text matches, or null if
// none does.
QTreeWidgetItem* Find(QTreeWidgetItem* parent, const QString& name)
{
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == name)
            return parent->child(i);
    return nullptr;
}

class PopInportDlgTest : public ::testing::Test {
protected:
    // Builds a parts folder in a temporary directory. It includes a symbolic link to an outside
    // folder that holds a dxf file, which the tree test shows is not listed.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = fs::path(dir.path().toStdString()) / "parts";
        fs::create_directories(root);
        fs::create_directories(fs::path(dir.path().toStdString()) / "outside");
        std::ofstream(fs::path(dir.path().toStdString()) / "outside" / "x.dxf") << "x";
        fs::create_directory_symlink(fs::path(dir.path().toStdString()) / "outside", root / "linked");
        // PartsFolder points at the new folder before any dialog is made, because each opened
        // dialog lists this folder.
        PartsFolder = root.string();

        // A 100 x 50 part: two diagonal lines of a box.
        CEntityList part;
        // The two lines span 0 to 100 by 0 to 50, so the part measures 100 by 50 with its centre
        // at 50,25, the numbers the loading tests expect.
        AddEntityCopy(part, *MakeRecord(EntityType::Line, {0, 0, 100, 50}));
        AddEntityCopy(part, *MakeRecord(EntityType::Line, {0, 50, 100, 0}));
        CDxfFile dxf;
        // The same part is written once as DXF and once in the native format, so both read paths
        // are checked against the same numbers.
        ASSERT_TRUE(dxf.Write(ChosenFileAtUsersWord(root / "a.dxf"), part.first));
        std::vector<uint8_t> native;
        CDrawingFile file;
        ASSERT_EQ(file.WriteDrawing(native, part.first), DrawingFileOk);
        std::ofstream(root / "b.ORV", std::ios::binary)
            .write(reinterpret_cast<const char*>(native.data()), std::streamsize(native.size()));
        // c.jww holds only text, so it is listed but fails to read. The other four are not listed
        // at all, including g.old.dxf, even though it ends in .dxf.
        for (const char* name : {"c.jww", "d.jwc", "e.bmp", "f.dxf.bak", "g.old.dxf"})
            std::ofstream(root / name) << "not a part";
    }
    // The global EntityBuffer outlives the dialog, so it is emptied after every test to keep the
    // next test's counts right.
    void TearDown() override { EntityBuffer.RemoveAll(); }

    // The dialog is shown at once, since the tests check what showing it does to the buffer and to
    // its place.
    std::unique_ptr<CPopInportDlg> Open()
    {
        auto dlg = std::make_unique<CPopInportDlg>();
        dlg->show();
        return dlg;
    }
    // Only direct children of the folder item are searched. A missing name fails through ASSERT,
    // which returns from this helper only, not from the calling test.
    static void Choose(CPopInportDlg& dlg, const QString& name)
    {
        QTreeWidgetItem* item = Find(dlg.Tree()->topLevelItem(0), name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        dlg.Tree()->setCurrentItem(item);
    }
    // setText alone does not emit editingFinished, so it is emitted by hand to make the dialog
    // read the field as if the user had left it.
    static void Type(CPopInportDlg& dlg, int id, const QString& text)
    {
        auto* edit = platform::control<QLineEdit>(&dlg, id);
        edit->setText(text);
        emit edit->editingFinished();
    }
    static QString Field(CPopInportDlg& dlg, int id) { return platform::control<QLineEdit>(&dlg, id)->text(); }

    QTemporaryDir dir;
    fs::path root;
    platform::UiScript ui;
};

TEST_F(PopInportDlgTest, ReopensWhereTheUserLeftIt)
{
    // The stored position is saved here and restored at the end, since every open and move writes
    // it.
    const int16_t savedLeft = PaletteLeft, savedTop = PaletteTop;
    PaletteLeft = 120;
    PaletteTop = 140;
    // Opened again and again, it keeps its place, frame or no frame around it.
    QRect first;
    // Three opens in a row must land on the same frame rectangle as the first, each with its
    // client corner at 120,140.
    for (int round = 0; round < 3; ++round) {
        auto dlg = Open();
        QApplication::processEvents();
        if (round == 0)
            first = dlg->frameGeometry();
        EXPECT_EQ(dlg->frameGeometry(), first) << round;
        EXPECT_EQ(dlg->geometry().topLeft(), QPoint(120, 140)) << round;
    }
    // Moved by the user, it comes back there.
    {
        auto dlg = Open();
        QApplication::processEvents();
        // Moving the client area to 160,90 before the dialog is destroyed must store that place
        // for the next open.
        dlg->setGeometry(QRect(QPoint(160, 90), dlg->size()));
        QApplication::processEvents();
    }
    auto dlg = Open();
    QApplication::processEvents();
    EXPECT_EQ(dlg->geometry().topLeft(), QPoint(160, 90));
    PaletteLeft = savedLeft;
    PaletteTop = savedTop;
}

TEST_F(PopInportDlgTest, TreeListsPartFilesOnly)
{
    // A line is put in the buffer first, so the emptying on open has something to remove.
    AddEntityCopy(EntityBuffer, *MakeRecord(EntityType::Line, {0, 0, 1, 1}));
    auto dlg = Open();
    // Opening empties the buffer.
    EXPECT_EQ(Count(EntityBuffer), 0);
    ASSERT_EQ(dlg->Tree()->topLevelItemCount(), 1);
    QTreeWidgetItem* top = dlg->Tree()->topLevelItem(0);
    // The single top item is the folder's absolute path, with the part files as its direct
    // children.
    EXPECT_EQ(top->text(0).toStdString(), fs::absolute(root).string());
    QStringList names;
    for (int i = 0; i < top->childCount(); ++i)
        names << top->child(i)->text(0);
    EXPECT_EQ(names, (QStringList{"a.dxf", "b.ORV", "c.jww"}));
}

TEST_F(PopInportDlgTest, ChoosingAPartLoadsItAndFitsThePreview)
{
    // Base 0 puts the reference point at the part's centre, which for the 100 by 50 part is 50,25.
    PartsBase = 0;
    // The native file is loaded first, then the DXF. Each must give two entities and the same
    // extent.
    for (const QString& name : {QStringLiteral("b.ORV"), QStringLiteral("a.dxf")}) {
        auto dlg = Open();
        Choose(*dlg, name);
        EXPECT_EQ(Count(EntityBuffer), 2) << name.toStdString();
        EXPECT_EQ(PartsBaseX, 50) << name.toStdString();
        EXPECT_EQ(PartsBaseY, 25);
        EXPECT_EQ(dlg->SizeLine(), QStringLiteral("作図サイズ： 横幅 100 　縦幅 50"));
        // The preview scale is checked only after the dialog has been painted by grab.
        dlg->grab();  // paints the pane and the size line
        EXPECT_GT(dlg->unitsPerPixel, 0.0);
    }
}

// The right button on a part chooses nothing: no part is loaded.
TEST_F(PopInportDlgTest, TheRightButtonOnAPartLoadsNothing)
{
    auto dlg = Open();
    // PressOnRow sends real mouse events, so the window must be exposed first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    QTreeWidgetItem* part = Find(dlg->Tree()->topLevelItem(0), QStringLiteral("a.dxf"));
    ASSERT_NE(part, nullptr);
    QTreeWidgetItem* before = dlg->Tree()->currentItem();
    // A right press must leave the current item as it was and the buffer empty. The left press
    // that follows on the same row loads the two lines.
    PressOnRow(*dlg->Tree(), dlg->Tree()->indexFromItem(part), Qt::RightButton);
    EXPECT_EQ(dlg->Tree()->currentItem(), before);
    EXPECT_EQ(Count(EntityBuffer), 0);

    PressOnRow(*dlg->Tree(), dlg->Tree()->indexFromItem(part), Qt::LeftButton);
    EXPECT_EQ(dlg->Tree()->currentItem(), part);
    EXPECT_EQ(Count(EntityBuffer), 2);
}

TEST_F(PopInportDlgTest, FailedReadShowsTheMessageAndLeavesTheBufferEmpty)
{
    auto dlg = Open();
    Choose(*dlg, "b.ORV");
    ASSERT_EQ(Count(EntityBuffer), 2);
    // Choosing an unreadable part after a good one empties the buffer and puts the read message in
    // the size line instead of the size.
    Choose(*dlg, "c.jww");
    EXPECT_EQ(Count(EntityBuffer), 0);
    EXPECT_EQ(dlg->SizeLine(), QString::fromUtf8(JwwNotJwwMessage));
    // Choosing the folder changes nothing.
    dlg->Tree()->setCurrentItem(dlg->Tree()->topLevelItem(0));
    // The folder item is not a part, so choosing it leaves the buffer empty.
    EXPECT_EQ(Count(EntityBuffer), 0);
}

TEST_F(PopInportDlgTest, OldJwwVersionIsReportedInABox)
{
    // Twelve bytes are written. Choosing this file must bring up the old-version message box and
    // load nothing.
    std::ofstream(root / "old.jww", std::ios::binary).write("JwwData.\xc8\0\0\0", 12);
    // The script is given button 1 as the answer to the box this choice raises.
    ui.button(1);
    auto dlg = Open();
    Choose(*dlg, "old.jww");
    EXPECT_EQ(ui.messages(), QStringList{QString::fromUtf8(PartsOldJwwMessage)});
    EXPECT_EQ(Count(EntityBuffer), 0);
}

TEST_F(PopInportDlgTest, APartAnotherProgramHoldsIsSaidToBeInUseWithTheWarningIcon)
{
    // The atomic-write lock wait is cut to 100 ms for this test and restored when the guard goes
    // out of scope, so waiting on the held file ends quickly.
    struct ShortWait {
        std::chrono::milliseconds before = AtomicWriteLockWait();
        ShortWait() { SetAtomicWriteLockWait(std::chrono::milliseconds(100)); }
        ~ShortWait() { SetAtomicWriteLockWait(before); }
    } shortWait;
    const fs::path part = fs::absolute(root) / "b.ORV";
    // Another program holds the part (another open of it, locked).
    const int holder = ::open(part.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    ui.button(IDOK);
    auto dlg = Open();
    Choose(*dlg, "b.ORV");
    ::close(holder);
    // The lock was released only after the choice, so the read met it held, and exactly one box
    // was raised.
    const std::vector<platform::UiScript::Call> boxes = ui.calls(platform::UiKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    // The box text starts with the part's absolute path, then the in-use lines, and uses the OK
    // button with the exclamation icon.
    EXPECT_EQ(boxes[0].text.toStdString(), part.string() +
                                               "\nは、ほかのプログラムが使用しているため、開けませんでした。\n"
                                               "しばらく待ってから、もう一度開いて下さい。");
    EXPECT_EQ(boxes[0].flags, unsigned(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_EQ(Count(EntityBuffer), 0);
}

// A part from a DXF cut short is what the file held, and a box says how the
// file ended, as an open says it; a file cut before its entities loads
// nothing and says on which line it ended; a whole one says nothing.
TEST_F(PopInportDlgTest, APartFromACutDxfSaysWhereTheFileEnded)
{
    std::ifstream in(root / "a.dxf", std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Counts newlines, plus one for a last line with no newline; an empty text gives 0.
    auto lines = [](const std::string& text) {
        return std::count(text.begin(), text.end(), '\n') + (text.empty() || text.back() == '\n' ? 0 : 1);
    };
    // Cuts 20 characters past the last LINE, inside the second entity, so only the first line
    // survives and the message gives this cut's line count.
    const std::string inSecond = whole.substr(0, whole.rfind("LINE") + 20);
    // Keeps everything through the line of the last ENDSEC, so the sections are whole but nothing
    // follows them.
    const std::string noEof = whole.substr(0, whole.find('\n', whole.rfind("ENDSEC")) + 1);
    // Cuts at half the offset of ENTITIES, and the assertion below checks a SECTION is still
    // inside, so the file ends before any entity.
    const std::string inHeader = whole.substr(0, whole.find("ENTITIES") / 2);
    ASSERT_NE(inHeader.find("SECTION"), std::string::npos);
    struct Case {
        const char* name;
        std::string text;
        int entities;
        std::string box;   // empty: none
        std::string pane;  // empty: the part's size
    };
    // whole loads both lines with no box. second keeps one line with a box. noeof keeps both with
    // the end-mark box. header loads none and shows no box, but puts the failure and its line
    // count in the size line.
    const Case cases[] = {
        {"whole.dxf", whole, 2, "", ""},
        {"second.dxf", inSecond, 1, FileEndMessage({{}, std::size_t(lines(inSecond)), false}), ""},
        {"noeof.dxf", noEof, 2, EndMarkMissingLine, ""},
        {"header.dxf", inHeader, 0, "", DxfReadFailedMessage + std::string("\n") + EndsEarlyLine(lines(inHeader))},
    };
    for (const Case& c : cases)
        std::ofstream(root / c.name, std::ios::binary) << c.text;
    auto dlg = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A button answer is scripted before each choice and the record is cleared after it, so
        // each case sees only its own boxes.
        ui.button(IDOK);
        Choose(*dlg, c.name);
        const std::vector<platform::UiScript::Call> boxes = ui.calls(platform::UiKind::MessageBox);
        if (c.box.empty()) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text.toStdString(), c.box);
        }
        EXPECT_EQ(Count(EntityBuffer), c.entities);
        if (!c.pane.empty()) {
            EXPECT_EQ(dlg->SizeLine().toStdString(), c.pane);
        }
        ui.clear();
    }
}

TEST_F(PopInportDlgTest, ScaleAndAngleFieldsKeepTheirRange)
{
    auto dlg = Open();
    struct Case {
        int id;
        const char* typed;
        double expected;  // the global afterwards
        const char* shown;
    };
    // An out-of-range value leaves the global and the field on the last good value. 0.0005 and
    // 1001 keep scale 2 and 1000, while the bounds 1000, -360 and 360 are taken and 361 keeps
    // -360.
    const Case cases[] = {
        {CPopInportDlg::IDC_SCALE, "2", 2.0, "2"},
        {CPopInportDlg::IDC_SCALE, "0.0005", 2.0, "2"},
        {CPopInportDlg::IDC_SCALE, "1000", 1000.0, "1000"},
        {CPopInportDlg::IDC_SCALE, "1001", 1000.0, "1000"},
        {CPopInportDlg::IDC_ANGLE, "-360", -360.0, "-360"},
        {CPopInportDlg::IDC_ANGLE, "361", -360.0, "-360"},
        {CPopInportDlg::IDC_ANGLE, "360", 360.0, "360"},
    };
    for (const Case& c : cases) {
        Type(*dlg, c.id, QString::fromUtf8(c.typed));
        EXPECT_EQ(c.id == CPopInportDlg::IDC_SCALE ? PartsScale : PartsAngle, c.expected) << c.typed;
        EXPECT_EQ(Field(*dlg, c.id), QString::fromUtf8(c.shown)) << c.typed;
    }
    EXPECT_TRUE(ui.messages().isEmpty());
    // A new part shows scale 1 and angle 0 again, and is placed so.
    Choose(*dlg, "a.dxf");
    EXPECT_EQ(Field(*dlg, CPopInportDlg::IDC_SCALE), "1");
    EXPECT_EQ(Field(*dlg, CPopInportDlg::IDC_ANGLE), "0");
    EXPECT_EQ(PartsScale, 1.0);
    EXPECT_EQ(PartsAngle, 0.0);
}

// Typed key by key, a number out of range passes through numbers in range
// ("3", "36", then "361"); left, the field gives back the value in force
// before the typing began, and that is what the part is placed with, while
// the field still holds the number too.
TEST_F(PopInportDlgTest, AnOutOfRangeNumberTypedKeyByKeyGivesBackTheValueInForce)
{
    auto dlg = Open();
    dlg->activateWindow();
    QApplication::processEvents();
    // The test needs real focus changes, so it is skipped where the dialog cannot become the
    // active window.
    if (QApplication::activeWindow() != dlg.get())
        GTEST_SKIP() << "no active window on this platform";
    Choose(*dlg, "a.dxf");
    struct Case {
        int id;
        const char* inForce;
        const char* typed;
        double placed;  // the global afterwards, and while the number is still in the field
        const char* shown;
    };
    // Each case first types the value in force, then the number under test. 361 and -361 fall back
    // to angle 5, 1001 and 0.0005 fall back to scale 2, and 36 and 1000 are in range and stay.
    const Case cases[] = {
        {CPopInportDlg::IDC_ANGLE, "5", "361", 5.0, "5"},
        {CPopInportDlg::IDC_ANGLE, "5", "-361", 5.0, "5"},
        {CPopInportDlg::IDC_SCALE, "2", "1001", 2.0, "2"},
        {CPopInportDlg::IDC_SCALE, "2", "0.0005", 2.0, "2"},
        {CPopInportDlg::IDC_ANGLE, "5", "36", 36.0, "36"},
        {CPopInportDlg::IDC_SCALE, "2", "1000", 1000.0, "1000"},
    };
    // Types text one key at a time into the field, then leaves it for the tree.
    auto typeAndLeave = [&](int id, const char* text, double* whileTyped = nullptr) {
        auto* edit = platform::control<QLineEdit>(dlg.get(), id);
        // Focus is given and the text selected, so the key clicks replace the old contents instead
        // of adding to them.
        edit->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromUtf8(text));
        // The global is read before focus leaves, which checks what the part would be placed with
        // while the typed number is still in the field.
        if (whileTyped)
            *whileTyped = id == CPopInportDlg::IDC_SCALE ? PartsScale : PartsAngle;
        // Moving focus to the tree is what ends the editing of the field.
        dlg->Tree()->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        typeAndLeave(c.id, c.inForce);
        // The field must have lost focus after the first typing, so the second typing starts a
        // fresh edit.
        ASSERT_FALSE(platform::control<QLineEdit>(dlg.get(), c.id)->hasFocus());
        double whileTyped = -1.0;
        typeAndLeave(c.id, c.typed, &whileTyped);
        EXPECT_EQ(whileTyped, c.placed);
        EXPECT_EQ(c.id == CPopInportDlg::IDC_SCALE ? PartsScale : PartsAngle, c.placed);
        EXPECT_EQ(Field(*dlg, c.id), QString::fromUtf8(c.shown));
    }
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(PopInportDlgTest, AFieldLeftWithoutANumberSaysSoAndShowsTheValueInForce)
{
    auto dlg = Open();
    // Scale 2 and angle 30 are set first, so the fallback to them can be seen.
    Type(*dlg, CPopInportDlg::IDC_SCALE, "2");
    Type(*dlg, CPopInportDlg::IDC_ANGLE, "30");
    for (const int id : {CPopInportDlg::IDC_SCALE, CPopInportDlg::IDC_ANGLE}) {
        // Both a non-number and an empty field bring up the real-number message and give back the
        // value in force.
        for (const char* typed : {"abc", ""}) {
            SCOPED_TRACE(typed);
            ui.clear();
            ui.button(IDOK);
            Type(*dlg, id, QString::fromUtf8(typed));
            EXPECT_EQ(ui.messages(), QStringList{platform::DataExchange::RealMessage()});
            EXPECT_EQ(Field(*dlg, id), id == CPopInportDlg::IDC_SCALE ? "2" : "30");
        }
    }
    EXPECT_EQ(PartsScale, 2.0);
    EXPECT_EQ(PartsAngle, 30.0);
}

TEST_F(PopInportDlgTest, BaseSelectionMovesTheReferencePoint)
{
    PartsBase = 0;
    auto dlg = Open();
    Choose(*dlg, "a.dxf");
    auto* base = platform::control<QComboBox>(dlg.get(), CPopInportDlg::IDC_BASE);
    struct Case {
        int index;
        double x, y;
    };
    // For the 100 by 50 part, index 2 gives 0,50, index 1 gives 0,0 and index 0 the centre 50,25.
    // Each choice also stores its index in PartsBase.
    for (const Case& c : {Case{2, 0, 50}, Case{1, 0, 0}, Case{0, 50, 25}}) {
        base->setCurrentIndex(c.index);
        emit base->activated(c.index);
        EXPECT_EQ(PartsBase, c.index);
        EXPECT_EQ(PartsBaseX, c.x) << c.index;
        EXPECT_EQ(PartsBaseY, c.y) << c.index;
    }
}

TEST_F(PopInportDlgTest, ClosingEmptiesTheBuffer)
{
    auto dlg = Open();
    int closed = 0;
    // The closed signal is counted to show that close emits it exactly once.
    QObject::connect(dlg.get(), &CPopInportDlg::closed, [&closed] { ++closed; });
    Choose(*dlg, "b.ORV");
    ASSERT_EQ(Count(EntityBuffer), 2);
    dlg->close();
    EXPECT_EQ(Count(EntityBuffer), 0);
    EXPECT_EQ(closed, 1);
    // Destroying it empties it too.
    Choose(*dlg, "a.dxf");
    // The dialog still exists after close, so choosing a part loads it again, and destroying it
    // must then empty the buffer a second time.
    ASSERT_EQ(Count(EntityBuffer), 2);
    dlg.reset();
    EXPECT_EQ(Count(EntityBuffer), 0);
}

} // namespace
