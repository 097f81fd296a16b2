// A drawing whose file another instance saved since it was opened: the save
// command and the save a closing window asks for both ask before they
// overwrite, and a no keeps the file, the window and the edits.

#include "AppFixture.h"

#include "app/ChildFrame.h"
#include "base/AtomicWrite.h"
#include "app/MainFrame.h"
#include "resources/Resource.h"
#include "view/DrawingDocument.h"

#include <QFile>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

COrvikCadDoc& DrawingOf(CChildFrame* f)
{
    return dynamic_cast<CDrawingDocument*>(f->GetActiveDocument())->Drawing();
}

void AddLine(COrvikCadDoc& drawing, double y)
{
    const int16_t codes[] = {10, 20, 11, 22};
    const double values[] = {0, y, 100, y + 50};
    ASSERT_EQ(drawing.AddEntity({20, 0, 0, 0, 4}, codes, 0, values), 0);
}

QByteArray Bytes(const QString& path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

int Count(const COrvikCadDoc& drawing)
{
    int n = 0;
    for (const CEntity* e = drawing.list.first; e; e = e->next) ++n;
    return n;
}

int CountIn(const std::filesystem::path& file)
{
    COrvikCadDoc back;
    return back.OnOpenDocument(file) == OpenResult::Ok ? Count(back) : -1;
}

} // namespace

TEST_F(AppTest, SaveOverAnotherInstancesSaveAsksFirst)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("shared.orv"));
    const std::filesystem::path file = QFile::encodeName(path).toStdString();
    {
        COrvikCadDoc made;
        AddLine(made, 0);
        ASSERT_TRUE(made.OnSaveDocument(file));
    }
    Start();
    platform::UiScript ui;
    CChildFrame* f = AfxGetApp().OpenDocumentFile(path);
    ASSERT_NE(f, nullptr);
    AddLine(DrawingOf(f), 100);
    AddLine(DrawingOf(f), 200);

    // The other instance opens the same file, draws and saves.
    {
        COrvikCadDoc other;
        ASSERT_EQ(other.OnOpenDocument(file), OpenResult::Ok);
        AddLine(other, 300);
        ASSERT_TRUE(other.OnSaveDocument(file));
    }
    const QByteArray theirs = Bytes(path);
    const QString question =
        path + QStringLiteral("\nは、この図面を開いた後（または保存した後）に、ほかのプログラムによって変更されています。\n"
                              "上書き保存すると、その変更は失われます。上書き保存しますか？");

    ui.button(IDNO);
    frame->SendCommand(ID_FILE_SAVE);
    EXPECT_EQ(ui.messages(), QStringList{question});
    // Over the main window, as every message of a save.
    ASSERT_EQ(ui.calls(platform::UiKind::MessageBox).size(), 1u);
    EXPECT_EQ(ui.calls(platform::UiKind::MessageBox).front().parent, frame);
    EXPECT_TRUE(DrawingOf(f).modified);
    EXPECT_EQ(Bytes(path), theirs);

    // Closing the window: yes to saving the changes, no to overwriting; the
    // window stays with its edits.
    ui.clear();
    ui.button(IDYES).button(IDNO);
    frame->SendCommand(ID_FILE_CLOSE);
    QApplication::processEvents();
    ASSERT_EQ(ui.messages().size(), 2);
    EXPECT_TRUE(ui.messages()[0].contains(QStringLiteral("への変更を保存しますか"))) << ui.messages()[0].toStdString();
    EXPECT_EQ(ui.messages()[1], question);
    ASSERT_EQ(frame->ChildFrames().size(), 1);
    EXPECT_TRUE(DrawingOf(f).modified);
    EXPECT_EQ(Bytes(path), theirs);

    // The same when the program is left.
    ui.clear();
    ui.button(IDYES).button(IDNO);
    frame->SendCommand(ID_APP_EXIT);
    QApplication::processEvents();
    EXPECT_EQ(ui.messages().size(), 2);
    EXPECT_TRUE(frame->isVisible());
    ASSERT_EQ(frame->ChildFrames().size(), 1);
    EXPECT_TRUE(DrawingOf(f).modified);
    EXPECT_EQ(Bytes(path), theirs);

    // Yes: the drawing replaces the file; the next save asks nothing.
    ui.clear();
    ui.button(IDYES);
    frame->SendCommand(ID_FILE_SAVE);
    EXPECT_EQ(ui.messages(), QStringList{question});
    EXPECT_FALSE(DrawingOf(f).modified);
    EXPECT_EQ(CountIn(file), Count(DrawingOf(f)));
    ui.clear();
    AddLine(DrawingOf(f), 400);
    frame->SendCommand(ID_FILE_SAVE);
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join("\n").toStdString();
    EXPECT_EQ(CountIn(file), Count(DrawingOf(f)));
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join("\n").toStdString();
}

namespace {

// What another instance does the moment this one's save has written the
// drawing out, before it replaces the file.
std::function<void()> Landing;

void LandAtCommit(AtomicWriteStage stage)
{
    if (stage != AtomicWriteStage::Committing || !Landing) return;
    auto land = std::move(Landing);
    Landing = nullptr;
    land();
}

} // namespace

// Another program rewrites the file while this instance's save writes the
// drawing out: the save command, the save a closing window asks for and the
// one the program's end asks for all leave the other's file and ask; a no
// keeps the window and its edits.
TEST_F(AppTest, AFileRewrittenWhileTheDrawingIsWrittenOutIsNotOverwrittenUnasked)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("shared.orv"));
    const std::filesystem::path file = QFile::encodeName(path).toStdString();
    const std::filesystem::path theirFile = QFile::encodeName(dir.filePath(QStringLiteral("theirs.orv"))).toStdString();
    {
        COrvikCadDoc made;
        AddLine(made, 0);
        ASSERT_TRUE(made.OnSaveDocument(file));
        AddLine(made, 300);
        ASSERT_TRUE(made.OnSaveDocument(theirFile));
    }
    const std::string theirs = Bytes(QString::fromStdString(theirFile.string())).toStdString();
    Start();
    platform::UiScript ui;
    CChildFrame* f = AfxGetApp().OpenDocumentFile(path);
    ASSERT_NE(f, nullptr);
    AddLine(DrawingOf(f), 100);
    // The file as the drawing saw it, to be put back after each step
    // (same file, size and time: nothing changed, as far as a stamp tells).
    const std::string seen = Bytes(path).toStdString();
    const auto seenTime = std::filesystem::last_write_time(file);
    const QString question =
        path + QStringLiteral("\nは、この図面を開いた後（または保存した後）に、ほかのプログラムによって変更されています。\n"
                              "上書き保存すると、その変更は失われます。上書き保存しますか？");
    SetAtomicWriteStageHook(LandAtCommit);
    struct Step {
        const char* what;
        unsigned command;
        std::vector<int> answers; // the close's own question first
    } steps[] = {
        {"save", ID_FILE_SAVE, {IDNO}},
        {"close", ID_FILE_CLOSE, {IDYES, IDNO}},
        {"exit", ID_APP_EXIT, {IDYES, IDNO}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        Landing = [&] { std::ofstream(file, std::ios::binary | std::ios::trunc) << theirs; };
        ui.clear();
        for (int answer : s.answers) ui.button(answer);
        frame->SendCommand(s.command);
        QApplication::processEvents();
        EXPECT_FALSE(Landing) << "the other program did not write";
        ASSERT_EQ(ui.messages().size(), int(s.answers.size()));
        EXPECT_EQ(ui.messages().back(), question);
        ASSERT_EQ(frame->ChildFrames().size(), 1);
        EXPECT_TRUE(DrawingOf(f).modified);
        EXPECT_EQ(Bytes(path).toStdString(), theirs) << "the other program's write was lost";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << seen;
        std::filesystem::last_write_time(file, seenTime);
    }
    SetAtomicWriteStageHook(nullptr);
    Landing = nullptr;
    // Yes: the drawing replaces the file.
    Landing = [&] { std::ofstream(file, std::ios::binary | std::ios::trunc) << theirs; };
    SetAtomicWriteStageHook(LandAtCommit);
    ui.clear();
    ui.button(IDYES);
    frame->SendCommand(ID_FILE_SAVE);
    SetAtomicWriteStageHook(nullptr);
    EXPECT_EQ(ui.messages(), QStringList{question});
    EXPECT_FALSE(DrawingOf(f).modified);
    EXPECT_EQ(CountIn(file), Count(DrawingOf(f)));
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join("\n").toStdString();
}
