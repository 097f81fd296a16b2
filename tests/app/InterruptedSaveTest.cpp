// A drawing whose save was killed while the file was written in place: the
// program puts a whole content back when it opens the file (from the command
// line, or as an import) and at start for what the data folder holds, and
// says what it did.

#include "AppFixture.h"

#include "app/ChildFrame.h"
#include "base/AtomicWrite.h"
#include "model/ForeignDrawing.h"
#include "model/Settings.h"
#include "platform/Places.h"
#include "view/DrawingDocument.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

void StopWhileOverwriting(AtomicWriteStage stage)
{
    if (stage == AtomicWriteStage::Overwriting) ::kill(::getpid(), SIGKILL);
}

// Runs save in a child process that is killed while it overwrites the file.
bool KilledWhileOverwriting(const std::function<void()>& save)
{
    pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        SetAtomicWriteStageHook(StopWhileOverwriting);
        save();
        ::_exit(0);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFSIGNALED(status);
}

void AddLines(COrvikCadDoc& drawing, int count, double y)
{
    const int16_t codes[] = {10, 20, 11, 22};
    for (int i = 0; i < count; ++i) {
        const double values[] = {double(i), y, double(i) + 0.5, y + 1};
        drawing.AddEntity({20, 0, 0, 0, 4}, codes, 0, values);
    }
}

int Count(CChildFrame* f)
{
    int n = 0;
    for (CEntity* e = dynamic_cast<CDrawingDocument*>(f->GetActiveDocument())->Drawing().list.first; e; e = e->next) ++n;
    return n;
}

constexpr int Lines = 30000;

// A drawing of Lines lines with a second name, whose save of one more line
// was killed half-way.
bool DrawingWithAnInterruptedSave(const fs::path& plan, const fs::path& other)
{
    COrvikCadDoc drawing;
    AddLines(drawing, Lines, 0);
    if (!drawing.OnSaveDocument(plan)) return false;
    fs::create_hard_link(plan, other);
    AddLines(drawing, 1, 50);
    return KilledWhileOverwriting([&] { drawing.OnSaveDocument(plan); });
}

QString Restored(const fs::path& file)
{
    return QString::fromStdString(file.string()) +
           QStringLiteral("\nの前回の保存は、途中で中断されていました。\n"
                          "図面を、中断された保存の後の内容（保存しようとした内容）に戻しました。");
}

class InterruptedSave : public AppTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The saves cut off here keep no record in a data folder that
        // another test's start left set: this start would settle them
        // through the name they were saved by.
        SetAtomicWriteSpareFolder({});
    }
    void TearDown() override
    {
        COrvikCadApp::SetImportReader(ImportKind::Dxf, {});
        AppTest::TearDown();
    }
    QTemporaryDir dir;
    fs::path folder = QFile::encodeName(dir.path()).toStdString();
    platform::UiScript ui;
};

} // namespace

TEST_F(InterruptedSave, DrawingOnTheCommandLineOrImportedIsPutBackAndTheUserTold)
{
    const fs::path plan = folder / "plan.orv", other = folder / "other.orv";
    ASSERT_TRUE(DrawingWithAnInterruptedSave(plan, other));
    ui.button(IDOK);
    Start({QStringLiteral("-nologo"), QString::fromStdString(other.string())});
    EXPECT_EQ(ui.messages(), QStringList{Restored(other)});
    ASSERT_EQ(frame->ChildFrames().size(), 1);
    EXPECT_EQ(Count(frame->ChildFrames().first()), Lines + 1);
    EXPECT_EQ(fs::hard_link_count(plan), 2u);

    // An export written in place and cut off alike, imported.
    const fs::path dxf = folder / "plan.dxf", copy = folder / "copy.dxf";
    const std::string old(2'500'000, 'o'), fresh(2'600'000, 'n');
    std::ofstream(dxf, std::ios::binary) << old;
    fs::create_hard_link(dxf, copy);
    ASSERT_TRUE(KilledWhileOverwriting([&] { WriteFileAtomically(dxf, fresh); }));
    std::string seen;
    ImportReader reader = [&seen](const fs::path& path, ForeignDrawing&) {
        std::ifstream in(path, std::ios::binary);
        seen.assign(std::istreambuf_iterator<char>(in), {});
        return false;
    };
    ui.clear();
    ui.button(IDOK);
    AfxGetApp().ImportDocumentFile(QString::fromStdString(dxf.string()), ImportKind::Dxf, reader);
    EXPECT_EQ(ui.messages(), QStringList{Restored(dxf)});
    EXPECT_TRUE(seen == fresh);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 4) << "a leftover stayed";
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join("\n").toStdString();
}

TEST_F(InterruptedSave, StartUpSettlesWhatTheDataFolderHolds)
{
    // A drawing kept in the data folder itself: its save's journal lies
    // there, as those of files saved through the spare folder do.
    const fs::path data = QFile::encodeName(platform::ensureDataFolder()).toStdString();
    ASSERT_FALSE(data.empty());
    const fs::path plan = data / "interrupted.orv", other = folder / "other.orv";
    fs::remove(plan);
    ASSERT_TRUE(DrawingWithAnInterruptedSave(plan, other));
    ui.button(IDOK);
    Start();
    EXPECT_EQ(ui.messages(), QStringList{Restored(plan)});
    EXPECT_EQ(frame->ChildFrames().size(), 0);
    CChildFrame* f = AfxGetApp().OpenDocumentFile(QString::fromStdString(other.string()));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Count(f), Lines + 1);
    EXPECT_EQ(ui.messages().size(), 1) << "settled once";
    fs::remove(plan);
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join("\n").toStdString();
}
