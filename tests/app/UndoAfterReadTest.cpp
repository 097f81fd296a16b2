// Right after a drawing is read, whichever way it came in, there is nothing
// to undo: 元に戻す is not offered, Ctrl+Z changes nothing and marks nothing
// changed, and the user's first edit after it is undone alone.

#include "AppFixture.h"
#include "DrawingRecords.h"
#include "ModelMouse.h"

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "base/AtomicWrite.h"
#include "base/SaveTestSupport.h"
#include "common/JwcTestSupport.h"
#include "common/JwwTestSupport.h"
#include "model/EntityKinds.h"
#include "model/Settings.h"
#include "resources/Resource.h"
#include "view/RecentFileList.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

void WriteBytes(const QString& path, const std::string& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

fs::path NativePath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// Lines, a circle and, last, a group of two lines.
void FillDrawing(COrvikCadDoc& d, int lines)
{
    const int16_t line[] = {10, 20, 11, 22}, circle[] = {10, 20, 40};
    for (int i = 0; i < lines; ++i) {
        const double l[] = {10.0 * i, 10, 10.0 * i + 40, 60};
        ASSERT_EQ(d.AddEntity({EntityType::Line, 0, 0, 0, 4}, line, 0, l), 0);
    }
    const double c[] = {200, 100, 30};
    ASSERT_EQ(d.AddEntity({EntityType::Circle, 0, 0, 0, 3}, circle, 0, c), 0);
    const double placed[] = {0, 0, 1, 0};
    ASSERT_EQ(d.AddEntity({EntityType::GroupHeader, 0, 0, 0, 4}, FixedCodes(EntityType::GroupHeader).data(), 0,
                          placed),
              0);
    CEntity* header = d.list.last;
    for (double y : {150.0, 170.0}) {
        const double m[] = {100, y, 250, y};
        ASSERT_EQ(d.list.AddChildEntity({EntityType::Line, 0, 0, 0, 4}, line, 0, m, {}, {}, header), 0);
    }
}

const std::string DxfDrawing = "  0\nSECTION\n  2\nENTITIES\n"
                               "  0\nLINE\n 10\n1\n 20\n2\n 11\n300\n 21\n200\n"
                               "  0\nCIRCLE\n 10\n150\n 20\n100\n 40\n40\n"
                               "  0\nENDSEC\n  0\nEOF\n";
const std::string DxfDrawingSaved = "  0\nSECTION\n  2\nENTITIES\n"
                                    "  0\nLINE\n 10\n1\n 20\n2\n 11\n300\n 21\n200\n"
                                    "  0\nLINE\n 10\n1\n 20\n200\n 11\n300\n 21\n2\n"
                                    "  0\nCIRCLE\n 10\n150\n 20\n100\n 40\n40\n"
                                    "  0\nENDSEC\n  0\nEOF\n";

class UndoAfterReadTest : public AppTest {
protected:
    void SetUp() override
    {
        kept = MagnetEnabled;
        ASSERT_TRUE(dir.isValid());
        // The saves cut off below keep no record in a data folder another
        // test's start left set: the start of this one would settle them
        // before the drawing is opened.
        SetAtomicWriteSpareFolder({});
        // A native drawing.
        native = dir.filePath(QStringLiteral("plan.orv"));
        {
            COrvikCadDoc d;
            FillDrawing(d, 3);
            ASSERT_TRUE(d.OnSaveDocument(NativePath(native)));
        }
        // A native drawing with a second name whose save of one more line
        // was killed while it wrote the file in place.
        cut = dir.filePath(QStringLiteral("cut.orv"));
        {
            COrvikCadDoc d;
            FillDrawing(d, 2);
            ASSERT_TRUE(d.OnSaveDocument(NativePath(cut)));
            fs::create_hard_link(NativePath(cut), NativePath(dir.filePath(QStringLiteral("cut2.orv"))));
            const int16_t codes[] = {10, 20, 11, 22};
            const double l[] = {0, 300, 100, 300};
            ASSERT_EQ(d.AddEntity({EntityType::Line, 0, 0, 0, 4}, codes, 0, l), 0);
            ASSERT_TRUE(savetest::SaveKilledAt(AtomicWriteStage::Overwriting,
                                               [&] { d.OnSaveDocument(NativePath(cut)); }));
        }
        dxf = dir.filePath(QStringLiteral("plan.dxf"));
        WriteBytes(dxf, DxfDrawing);
        // A DXF file written in place alike and cut off.
        cutDxf = dir.filePath(QStringLiteral("cudxf"));
        ASSERT_TRUE(savetest::KilledSaveOfLinked(NativePath(cutDxf), NativePath(dir.filePath(QStringLiteral("cut2.dxf"))),
                                                 DxfDrawing, DxfDrawingSaved, AtomicWriteStage::Overwriting));
        jww = dir.filePath(QStringLiteral("plan.jww"));
        {
            jwwtest::Encoder e;
            e.Header(600, 3, 1.0, jwwtest::kColours).Count(3).Declare("CDataSen").Line(600, -100, 0, 100, 0);
            e.ClassRef(1).Line(600, -100, 20, 100, 40);
            e.ClassRef(1).Line(600, -100, 60, 100, 20);
            WriteBytes(jww, std::string(e.bytes.begin(), e.bytes.end()));
        }
        jwc = dir.filePath(QStringLiteral("plan.jwc"));
        {
            jwctest::JwcFile f;
            f.numbers[0] = "2";
            f.Line(10, 10, 200, 120, 0, 0, 0);
            f.Line(5, 10, 50, 25, 0, 0, 0);
            const std::vector<uint8_t> bytes = f.Bytes();
            WriteBytes(jwc, std::string(bytes.begin(), bytes.end()));
        }
    }
    void TearDown() override
    {
        MagnetEnabled = kept;
        AppTest::TearDown();
    }

    CChildFrame* Active() const
    {
        QApplication::processEvents();
        return frame->MDIGetActive();
    }
    // The frame's menu item 元に戻す as the menu shows it now.
    bool UndoOffered()
    {
        frame->UpdateCommandUI();
        QAction* undo = frame->CommandAction(ID_EDIT_UNDO);
        EXPECT_NE(undo, nullptr);
        return undo && undo->isEnabled();
    }

    // Ctrl+Z on the drawing just read changes nothing; a line drawn with
    // 直線 is then the one thing Ctrl+Z takes. The window is closed after.
    void NothingToUndoThenTheFirstEdit(CChildFrame* child)
    {
        ASSERT_NE(child, nullptr);
        CDrawingDocument* doc = DocumentOf(child);
        COrvikCadView* view = ViewOf(child);
        ASSERT_TRUE(doc && view);
        const COrvikCadDoc& d = doc->Drawing();
        const std::vector<const CEntity*> order = Order(d);
        const std::vector<std::string> records = Records(d);
        ASSERT_FALSE(order.empty());
        EXPECT_FALSE(doc->IsModified());
        EXPECT_FALSE(UndoOffered());

        // Ctrl+Z, refused by the frame, and the command as it would reach
        // the view whatever the menu shows.
        EXPECT_FALSE(frame->SendCommand(ID_EDIT_UNDO));
        view->OnCmdMsg(ID_EDIT_UNDO, nullptr);
        EXPECT_EQ(Order(d), order);
        EXPECT_EQ(Records(d), records);
        EXPECT_FALSE(doc->IsModified());
        EXPECT_FALSE(UndoOffered());

        // A line across a third of the window, wherever the drawing lies.
        ASSERT_GT(view->width(), 100);
        ASSERT_GT(view->height(), 100);
        auto modelX = [view](int px) { return view->XToModel(px + view->FrameScrollX()); };
        auto modelY = [view](int py) { return view->YToModel(py + view->FrameScrollY()); };
        MagnetEnabled = 0;
        frame->SendCommand(32811);  // 直線
        ModelMouse mouse(*view);
        mouse.Click(modelX(view->width() / 3), modelY(view->height() / 3));
        mouse.Click(modelX(2 * view->width() / 3), modelY(2 * view->height() / 3));
        MagnetEnabled = kept;
        ASSERT_EQ(Order(d).size(), order.size() + 1);
        EXPECT_EQ(d.list.last->type, EntityType::Line);
        EXPECT_TRUE(UndoOffered());

        ASSERT_TRUE(frame->SendCommand(ID_EDIT_UNDO));
        EXPECT_EQ(Order(d), order);
        EXPECT_EQ(Records(d), records);
        EXPECT_TRUE(doc->IsModified());

        platform::UiScript closing;
        closing.button(IDNO);
        EXPECT_TRUE(child->close());
        QApplication::processEvents();
    }

    QTemporaryDir dir;
    QString native, cut, dxf, cutDxf, jww, jwc;
    int16_t kept = 1;
};

} // namespace

TEST_F(UndoAfterReadTest, EveryWayADrawingIsReadLeavesNothingToUndo)
{
    Start();
    struct Path {
        const char* what;
        std::function<void(platform::UiScript&)> open;
    };
    const Path paths[] = {
        {"ファイル → 開く",
         [this](platform::UiScript& ui) {
             ui.path(native);
             frame->SendCommand(ID_FILE_OPEN);
         }},
        {"最近使ったファイル",
         [this](platform::UiScript&) {
             ASSERT_GT(RecentFiles().GetCount(), 0);
             ASSERT_EQ(RecentFiles()[0], native);
             frame->SendCommand(ID_FILE_MRU_FILE1);
         }},
        {"保存が中断された図面",
         [this](platform::UiScript& ui) {
             ui.path(cut);
             ui.button(IDOK);  // told what the file now holds
             frame->SendCommand(ID_FILE_OPEN);
         }},
        {"ＤＸＦファイルを開く",
         [this](platform::UiScript& ui) {
             ui.path(dxf);
             frame->SendCommand(ID_FILE_OPEN_DXF);
         }},
        {"書き出しが中断されたＤＸＦファイル",
         [this](platform::UiScript& ui) {
             ui.path(cutDxf);
             ui.button(IDOK);
             frame->SendCommand(ID_FILE_OPEN_DXF);
         }},
        {"JWWファイルを開く",
         [this](platform::UiScript& ui) {
             ui.path(jww);
             frame->SendCommand(ID_FILE_OPEN_JWW);
         }},
        {"JWCファイルを開く",
         [this](platform::UiScript& ui) {
             ui.path(jwc);
             frame->SendCommand(ID_FILE_OPEN_JWC);
         }},
        {"新規作成",
         [this](platform::UiScript& ui) {
             ui.dialog(IDOK);
             frame->SendCommand(ID_FILE_NEW);
         }},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.what);
        platform::UiScript ui;
        path.open(ui);
        if (HasFatalFailure())
            return;
        ASSERT_EQ(frame->ChildFrames().size(), 1) << ui.messages().join("\n").toStdString();
        NothingToUndoThenTheFirstEdit(Active());
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(frame->ChildFrames().isEmpty());
        EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join("\n").toStdString();
    }
}

TEST_F(UndoAfterReadTest, ADrawingNamedOnTheCommandLineLeavesNothingToUndo)
{
    Start({QStringLiteral("-nologo"), native});
    ASSERT_EQ(frame->ChildFrames().size(), 1);
    NothingToUndoThenTheFirstEdit(Active());
}
