// Every export of the drawing (DXF, JWW, the HP-GL file, the metafile, 画像で保存,
// the entity list's CSV and the registration of a part in each format)
// writes its file as the drawing's save writes its own: a name that held no
// file when the user chose it is written without replacing a file another
// program puts there meanwhile, a file the user agreed to replace is
// replaced only as it was at the user's word, and either is asked about
// with the save's question; a write the disk or the folder refuses says the
// writer's own line, then the file, the cause and that the old file is as it
// was. One another program holds says the writer's own line, then that the
// file is in use; while it waits for that file, the status bar says so. Each
// shows the busy cursor from its start, over windows painted afresh, and
// every message it says stands over the main window (or over the dialog it
// came from).

#include "AppFixture.h"

#include "base/FileStamp.h"
#include "base/SaveTestSupport.h"
#include "common/PlotDialogRun.h"
#include "common/ScratchFolder.h"
#include "common/SmallDisk.h"
#include "dialogs/GaibuDataSaveDlg.h"
#include "dialogs/ListEntyDlg.h"
#include "dialogs/PlotOutGoDlg.h"
#include "exchange/DxfFile.h"
#include "exchange/JwwFile.h"
#include "model/Document.h"
#include "model/SaveMessages.h"
#include "platform/BusyCursor.h"
#include "platform/Controls.h"
#include "view/OrvikCadView.h"
#include "view/PartsRegistration.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/file.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kLines = "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\n1\n 20\n2\n 11\n300\n 21\n40\n"
                               "  0\nENDSEC\n  0\nEOF\n";

// What another program does to the export's file at a stage of its commit.
std::function<void()> Landing;
AtomicWriteStage LandAt = AtomicWriteStage::Committing;

void LandHere(AtomicWriteStage stage)
{
    if (stage != LandAt || !Landing) return;
    auto land = std::move(Landing);
    Landing = nullptr;
    land();
}

// Writes bytes over the file's content where it is (the same file).
void RewriteInPlace(const fs::path& file, const std::string& bytes)
{
    std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// Qt's painting hands parts of its work to threads of its own, which a
// child process does not have (a fork keeps one thread): a child that
// exports paints nothing.
class NoPainting : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Paint:
        case QEvent::UpdateRequest:
        case QEvent::UpdateLater:
        case QEvent::Expose:
            return true;
        default:
            return false;
        }
    }
};

// The line a picture's failed write begins with.
std::string NotSaved(const fs::path& file)
{
    return file.filename().string() + " を保存できませんでした。";
}

// The dialog the last export wrote its file from (the entity list, the
// plot run), null for none: the window its messages stand over.
const QDialog* ExportDialog = nullptr;

class ExportCommitTest : public AppTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        Start();
        const QString dxf = dir.filePath(QStringLiteral("in.dxf"));
        {
            QFile f(dxf);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(kLines);
        }
        ui.path(dxf);
        AfxGetApp().OnFileOpenDxf();
        QApplication::processEvents();
        ASSERT_EQ(frame->ChildFrames().size(), 1u);
        view = dynamic_cast<COrvikCadView*>(frame->ChildFrames().front()->GetActiveView());
        ASSERT_NE(view, nullptr);
        ui.clear();
    }
    void TearDown() override
    {
        SetAtomicWriteStageHook(nullptr);
        Landing = nullptr;
        AppTest::TearDown();
    }

    // One export: the answers it asks before its chooser and after it (its
    // own dialogs), what starts it, and the first line of its failure.
    struct Writer {
        const char* name;
        const char* extension;
        std::function<void(platform::UiScript&)> before, after;
        std::function<void(ExportCommitTest&)> start;
        std::function<std::string(const fs::path&)> failedLine;
    };
    static std::vector<Writer> Writers();
    // The drawing's own saves: 上書き保存 of its file, then 名前を付けて保存.
    static std::vector<Writer> NativeSaves();

    // Runs writer into file, the chooser answered with file and a question
    // (when one comes) with answer.
    void Run(const Writer& w, const fs::path& file, int answer)
    {
        ui.clear();
        if (w.before) w.before(ui);
        ui.path(QString::fromStdString(file.string()));
        if (w.after) w.after(ui);
        ui.button(answer);
        ExportDialog = nullptr;
        w.start(*this);
        QApplication::processEvents();
    }

    // The message boxes of the last run that stood elsewhere than over the
    // dialog the export wrote from, or, without one, the main window.
    std::vector<std::string> MisplacedMessages() const
    {
        const QWidget* over = ExportDialog ? static_cast<const QWidget*>(ExportDialog) : frame;
        std::vector<std::string> misplaced;
        for (const platform::UiScript::Call& c : ui.calls(platform::UiKind::MessageBox))
            if (c.parent != over) misplaced.push_back(c.text.toStdString());
        return misplaced;
    }

    QTemporaryDir dir;
    platform::UiScript ui;
    COrvikCadView* view = nullptr;
};

// The entity list gets a row, writes it as CSV and is cancelled.
void ExportARowAsCsv(platform::UiScript& ui)
{
    ui.dialogReturning([](QDialog& d) {
        ExportDialog = &d;
        auto& list = static_cast<CListEntyDlg&>(d);
        list.rows.AddRow(RowKind::Point, {1, 2});
        platform::control<QAbstractButton>(&d, CListEntyDlg::IDC_CSV_EXPORT)->click();
        return IDCANCEL;
    });
}

// The plot run goes to its end.
void RunThePlot(platform::UiScript& ui)
{
    LetThePlotRunNoting(ui, &ExportDialog);
}

// The registration dialog answered with a format.
std::function<void(platform::UiScript&)> PartFormatIs(int format)
{
    return [format](platform::UiScript& ui) {
        ui.dialog([format](QDialog& d) {
            platform::control<QComboBox>(&d, CGaibuDataSaveDlg::IDC_FORMAT)->setCurrentIndex(format);
            d.accept();
        });
    };
}

std::vector<ExportCommitTest::Writer> ExportCommitTest::Writers()
{
    auto command = [](unsigned id) {
        return [id](ExportCommitTest& t) { t.frame->SendCommand(id); };
    };
    auto line = [](const char* text) { return [text](const fs::path&) { return std::string(text); }; };
    auto picture = [](ExportCommitTest& t) { t.view->CaptureRegionToImage(platform::Rect{10, 10, 110, 90}); };
    // The drawing's lines marked for a part, then "部品データ登録...".
    auto registerThePart = [](ExportCommitTest& t) {
        for (CEntity* e = t.view->GetDrawing()->list.first; e; e = e->next)
            if (e->type == EntityType::Line) e->state = EntityState::Marked;
        if (RegisterPartsCommand) RegisterPartsCommand(t.view);
    };
    return {
        {"DXF", "dxf", {}, {}, command(ID_FILE_SAVE_DXF), line(DxfWriteOpenErrorMessage)},
        {"JWW", "jww", {}, {}, command(ID_FILE_SAVE_JWW), line(JwwWriteOpenErrorMessage)},
        {"HP-GL", "pgl", {}, RunThePlot, command(ID_FILE_SAVE_HPGL), line("ＨＰＧＬファイルの書き込みに失敗しました。")},
        {"EMF", "emf", {}, {}, command(ID_FILE_SAVE_EMF), NotSaved},
        {"PNG", "png", {}, {}, picture, NotSaved},
        {"BMP", "bmp", {}, {}, picture, NotSaved},
        {"CSV", "csv", ExportARowAsCsv, {}, command(ID_ELEMENT_LIST), line("CSV WriteOpen ERROR!")},
        {"part ORV", "orv", PartFormatIs(CGaibuDataSaveDlg::FormatNative), {}, registerThePart,
         line("ファイルの書き込みに失敗しました。")},
        {"part DXF", "dxf", PartFormatIs(CGaibuDataSaveDlg::FormatDxf), {}, registerThePart,
         line(DxfWriteOpenErrorMessage)},
        {"part JWW", "jww", PartFormatIs(CGaibuDataSaveDlg::FormatJww), {}, registerThePart,
         line(JwwWriteOpenErrorMessage)},
    };
}

std::vector<ExportCommitTest::Writer> ExportCommitTest::NativeSaves()
{
    auto command = [](unsigned id) {
        return [id](ExportCommitTest& t) { t.frame->SendCommand(id); };
    };
    auto none = [](const fs::path&) { return std::string(); };
    // 上書き保存 first: a 名前を付けて保存 that goes through gives the drawing another file.
    return {{"上書き保存", "orv", {}, {}, command(ID_FILE_SAVE), none},
            {"名前を付けて保存", "orv", {}, {}, command(ID_FILE_SAVE_AS), none}};
}

} // namespace

// Another program's file lands at the name between the user's word and the
// export's commit: a new name (at the last moment before the file takes
// the name, or as the export starts to commit), or the file the user agreed
// to replace, rewritten. Every export asks with the save's question; a no
// keeps the other's file, a yes writes the export over it.
TEST_F(ExportCommitTest, AFileAnotherProgramPutsAtTheNameIsAskedAbout)
{
    struct Race {
        const char* what;
        bool existing;          // the name held a file the user agreed to replace
        AtomicWriteStage stage; // where the other program acts
        int answer;
    } races[] = {
        {"a new name, taken at the last moment", false, AtomicWriteStage::Checked, IDNO},
        {"a new name, taken after the chooser", false, AtomicWriteStage::Committing, IDYES},
        {"the agreed file, rewritten after the chooser", true, AtomicWriteStage::Committing, IDNO},
    };
    const fs::path folder = QFile::encodeName(dir.path()).toStdString();
    SetAtomicWriteStageHook(LandHere);
    int n = 0;
    for (const Writer& w : Writers()) {
        for (const Race& r : races) {
            SCOPED_TRACE(std::string(w.name) + ": " + r.what);
            const fs::path file = folder / ("race" + std::to_string(++n) + "." + w.extension);
            if (r.existing) savetest::Put(file, "the file the user agreed to replace");
            const std::string theirs = std::string("another program's ") + w.name + " file";
            LandAt = r.stage;
            Landing = [&] {
                if (r.existing)
                    RewriteInPlace(file, theirs);
                else
                    savetest::Put(file, theirs);
            };
            Run(w, file, r.answer);
            EXPECT_FALSE(Landing) << "the other program did not act";
            Landing = nullptr;
            EXPECT_EQ(ui.messages(), QStringList{QString::fromStdString(ChangedSinceChosenMessage(file))});
            EXPECT_TRUE(MisplacedMessages().empty()) << "a question stood elsewhere than over its window";
            if (r.answer == IDNO)
                EXPECT_EQ(savetest::Read(file), theirs) << "the other program's file was replaced";
            else
                EXPECT_NE(savetest::Read(file), theirs) << "the yes wrote nothing";
            EXPECT_FALSE(savetest::Read(file).empty());
            EXPECT_TRUE(savetest::LeftoversOf(folder, file).empty());
            EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'\n').toStdString();
        }
    }
}

// A write the folder or the disk refuses: a new name in a folder its user
// may not write, and a file at the name on a full disk. Every export says
// its own line, then the file, the cause and that the file is as it was;
// the old file is whole and nothing is left beside it.
TEST_F(ExportCommitTest, AWriteTheDiskRefusesNamesTheFileTheCauseAndKeepsTheOldFile)
{
    ScratchFolder scratch("orvik-export-fault");
    // The user the child becomes may find the small disk.
    fs::permissions(scratch.path(), fs::perms::others_exec, fs::perm_options::add);
    const fs::path disk = scratch / "disk";
    fs::create_directories(disk);
    struct Fault {
        const char* what;
        bool existing; // a file the user agreed to replace is at the name
        std::function<bool()> before;
        int error;
    } faults[] = {
        {"the folder may not be written", false, smalldisk::BecomeNobody, EACCES},
        {"the disk is full", true, [&] { smalldisk::Fill(disk); return true; }, ENOSPC},
    };
    const std::string old = "the file the user agreed to replace";
    for (const Writer& w : Writers()) {
        for (const Fault& f : faults) {
            SCOPED_TRACE(std::string(w.name) + ": " + f.what);
            const fs::path file = disk / (std::string("out.") + w.extension);
            bool mounted = true;
            const std::string said = smalldisk::OnASmallDisk(disk, [&] {
                NoPainting noPainting;
                QApplication::instance()->installEventFilter(&noPainting);
                if (f.existing) savetest::Put(file, old);
                if (!f.before()) return std::string("the fault could not be made");
                const std::vector<std::string> kept = savetest::Names(disk);
                Run(w, file, IDOK);
                std::string out;
                for (const QString& m : ui.messages()) out += m.toStdString() + "\n--\n";
                out += f.existing ? (savetest::Read(file) == old ? "whole\n" : "changed\n")
                                  : (fs::exists(file) ? "made\n" : "not made\n");
                out += savetest::Names(disk) == kept ? "nothing left\n" : "something left\n";
                return out;
            }, mounted);
            if (!mounted) GTEST_SKIP() << "no mount namespace of its own here";
            EXPECT_EQ(said, WriteFailedMessage(file, f.error, w.failedLine(file)) + "\n--\n" +
                                (f.existing ? "whole\n" : "not made\n") + "nothing left\n");
        }
    }
}

// Another program holds the file past the deadline: every export says its
// own line, then that the file is in use, and leaves the file as it was.
TEST_F(ExportCommitTest, AFileAnotherProgramHoldsIsInUseAfterTheWritersOwnLine)
{
    const fs::path folder = QFile::encodeName(dir.path()).toStdString();
    const std::chrono::milliseconds wait = AtomicWriteLockWait();
    SetAtomicWriteLockWait(std::chrono::milliseconds(200));
    int n = 0;
    for (const Writer& w : Writers()) {
        SCOPED_TRACE(w.name);
        const fs::path file = folder / ("held" + std::to_string(++n) + "." + w.extension);
        const std::string old = "the file another program holds";
        savetest::Put(file, old);
        savetest::Holder holder(file, LOCK_SH);
        ASSERT_TRUE(holder.Holding());
        Run(w, file, IDOK);
        EXPECT_EQ(ui.messages(), QStringList{QString::fromStdString(FileInUseSaveMessage(file, w.failedLine(file)))});
        EXPECT_EQ(savetest::Read(file), old);
        EXPECT_TRUE(savetest::LeftoversOf(folder, file).empty());
    }
    SetAtomicWriteLockWait(wait);
}

// A plot into a folder that may not be written is told as the plot opens
// its file, before the run: the plot dialog comes up with the message said
// and nothing plotted, and nothing more is said after it.
TEST_F(ExportCommitTest, APlotIntoAFolderThatMayNotBeWrittenIsToldBeforeItRuns)
{
    ScratchFolder scratch("orvik-plot-folder");
    fs::permissions(scratch.path(), fs::perms::others_exec, fs::perm_options::add);
    const fs::path disk = scratch / "disk";
    fs::create_directories(disk);
    const fs::path file = disk / "plot.pgl";
    bool mounted = true;
    const std::string said = smalldisk::OnASmallDisk(disk, [&] {
        NoPainting noPainting;
        QApplication::instance()->installEventFilter(&noPainting);
        if (!smalldisk::BecomeNobody()) return std::string("the child could not become nobody");
        ui.clear();
        ui.path(QString::fromStdString(file.string()));
        std::string out;
        ui.dialogReturning([&](QDialog& d) {
            // The run has opened its file and not yet plotted a line.
            for (const QString& m : ui.messages()) out += m.toStdString() + "\n--\n";
            out += "the plot runs\n";
            QEventLoop loop;
            QObject::connect(&d, &QDialog::finished, &loop, &QEventLoop::quit);
            QTimer::singleShot(10000, &loop, &QEventLoop::quit);
            loop.exec();
            return d.result();
        });
        frame->SendCommand(ID_FILE_SAVE_HPGL);
        QApplication::processEvents();
        out += "after it: " + std::to_string(ui.messages().size()) + " message\n";
        out += fs::exists(file) ? "made\n" : "not made\n";
        return out;
    }, mounted);
    if (!mounted) GTEST_SKIP() << "no mount namespace of its own here";
    EXPECT_EQ(said, WriteFailedMessage(file, EACCES, "ＨＰＧＬファイルの書き込みに失敗しました。") +
                        "\n--\nthe plot runs\nafter it: 1 message\nnot made\n");
}

namespace {

// What a long command showed as its busy start was told: the busy cursor,
// the paints of the view so far, and whether its work had begun.
struct BusyStart {
    int starts = 0;
    bool busy = false;
    int paints = 0;
    bool workBegun = false;
};
BusyStart Began;
std::function<bool()> WorkBegun;
int ViewPaints = 0;

void NoteBusyCommand(bool started)
{
    if (!started) return;
    ++Began.starts;
    Began.busy = platform::BusyCursor::shown();
    Began.paints = ViewPaints;
    Began.workBegun = WorkBegun && WorkBegun();
}

class PaintCount : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) ++ViewPaints;
        return false;
    }
};

} // namespace

// Every long file command (open, the import of a DXF file, save, 名前を付けて
// 保存, every export, print preview) shows the busy cursor from its start,
// right after its chooser, dialog or menu, over windows painted afresh,
// before its work begins; the cursor goes with the command.
TEST_F(ExportCommitTest, EveryLongFileCommandShowsItIsBusyOverAFreshScreenBeforeItWorks)
{
    const fs::path folder = QFile::encodeName(dir.path()).toStdString();
    frame->show();
    QApplication::processEvents();
    PaintCount painted;
    view->installEventFilter(&painted);
    platform::BusyCommand::setHook(NoteBusyCommand);
    struct Command {
        std::string name;
        fs::path file;  // what the command writes or opens
        std::function<void(platform::UiScript&)> answer;
        std::function<void()> start;
        std::function<bool()> begun;  // its work has begun
    };
    std::vector<Command> commands;
    const auto send = [this](unsigned id) { return [this, id] { frame->SendCommand(id); }; };
    const auto chosen = [](const fs::path& file) {
        return [file](platform::UiScript& u) { u.path(QString::fromStdString(file.string())); };
    };
    const auto made = [](const fs::path& file) { return [file] { return fs::exists(file); }; };
    int n = 0;
    for (const Writer& w : Writers()) {
        const fs::path file = folder / ("busy" + std::to_string(++n) + "." + w.extension);
        commands.push_back({w.name, file,
                            [w, file](platform::UiScript& u) {
                                if (w.before) w.before(u);
                                u.path(QString::fromStdString(file.string()));
                                if (w.after) w.after(u);
                            },
                            [this, w] { w.start(*this); }, made(file)});
    }
    const fs::path drawing = folder / "drawing.orv", another = folder / "another.orv";
    const auto drawingsMade = [this] { return frame->ChildFrames().size() != 1; };
    commands.push_back({"名前を付けて保存", drawing, chosen(drawing), send(ID_FILE_SAVE_AS), made(drawing)});
    commands.push_back({"上書き保存", drawing, {}, send(ID_FILE_SAVE),
                        [drawing, was = std::make_shared<fs::file_time_type>()] {
                            if (*was == fs::file_time_type{}) *was = fs::last_write_time(drawing);
                            return fs::last_write_time(drawing) != *was;
                        }});
    commands.push_back({"開く", another, chosen(another), send(ID_FILE_OPEN), drawingsMade});
    const fs::path dxf = folder / "in.dxf";
    commands.push_back({"ＤＸＦを開く", dxf, chosen(dxf), send(ID_FILE_OPEN_DXF), drawingsMade});
    commands.push_back({"印刷プレビュー", {}, [](platform::UiScript& u) { u.dialog(IDCANCEL); },
                        send(ID_FILE_PRINT_PREVIEW), [] { return false; }});
    for (const Command& c : commands) {
        SCOPED_TRACE(c.name);
        if (c.name == "開く") fs::copy_file(drawing, another);
        if (c.name == "上書き保存") {
            // The file's time as it stands, a moment before the save.
            c.begun();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Something waits to be painted: the command paints it first.
        view->update();
        const int paints = ViewPaints;
        ui.clear();
        if (c.answer) c.answer(ui);
        Began = {};
        WorkBegun = c.begun;
        c.start();
        WorkBegun = nullptr;
        EXPECT_EQ(Began.starts, 1);
        EXPECT_TRUE(Began.busy) << "no busy cursor as the work began";
        EXPECT_GT(Began.paints, paints) << "the view was not painted before the work";
        EXPECT_FALSE(Began.workBegun) << "the work began before the busy cursor";
        EXPECT_TRUE(c.name == "印刷プレビュー" || c.begun()) << "the command did nothing";
        EXPECT_FALSE(platform::BusyCursor::shown()) << "the busy cursor stayed";
        EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'\n').toStdString();
        // A drawing opened goes again, so that the next open makes one.
        if (frame->ChildFrames().size() > 1) frame->ChildFrames().last()->close();
        QApplication::processEvents();
        EXPECT_EQ(frame->ChildFrames().size(), 1u);
    }
    platform::BusyCommand::setHook(nullptr);
}

namespace {

const QString Ready = QStringLiteral("レディ");

QString Shown(const QString& text, qsizetype messages)
{
    return QStringLiteral("%1 (after %2 messages)").arg(text).arg(messages);
}

// What the status bar's message pane showed each time it was painted, with
// the number of message boxes shown by then; as it first shows waitText,
// onWait is called.
class PaneWatch : public QObject {
public:
    PaneWatch(QLabel* pane, const platform::UiScript& ui) : pane_(pane), ui_(ui) { pane_->installEventFilter(this); }
    ~PaneWatch() override { pane_->removeEventFilter(this); }
    PaneWatch(const PaneWatch&) = delete;
    PaneWatch& operator=(const PaneWatch&) = delete;

    // "text (after n messages)" for each change of what was painted.
    QStringList shown;
    QString waitText;
    std::function<void()> onWait;

    // The first paint of waitText and the one after it, and whether the
    // pane showed waitText again later.
    std::string FromTheWait() const
    {
        const qsizetype at = shown.indexOf(Shown(waitText, 0));
        if (at < 0) return "the wait was never shown";
        std::string from;
        for (const QString& s : shown.mid(at, 2)) from += s.toStdString();
        for (const QString& s : shown.mid(at + 2))
            if (s.startsWith(waitText)) from += " and the wait again";
        return from;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Paint) return false;
        const QString seen = Shown(pane_->text(), ui_.messages().size());
        if (shown.isEmpty() || shown.back() != seen) shown << seen;
        if (pane_->text() == waitText && onWait) std::exchange(onWait, nullptr)();
        return false;
    }

private:
    QLabel* pane_;
    const platform::UiScript& ui_;
};

} // namespace

// Every command that writes a file the user named (each export, 名前を付けて
// 保存 and 上書き保存), waiting for the file another program holds, says so in
// the status bar, naming the file, for as long as it waits: the other
// program lets go as the bar says it, and the command writes the file and
// puts 「レディ」 back.
TEST_F(ExportCommitTest, AWaitForAFileAnotherProgramHoldsIsShownInTheStatusBarUntilItEnds)
{
    const fs::path folder = QFile::encodeName(dir.path()).toStdString();
    const std::chrono::milliseconds wait = AtomicWriteLockWait();
    // Far longer than the wait lasts: the other program lets go at once.
    SetAtomicWriteLockWait(std::chrono::milliseconds(20000));
    auto* pane = frame->StatusBarWidget()->findChild<QLabel*>(QStringLiteral("pane0"));
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(pane->text(), Ready);
    // The drawing gets a file of its own first, for 上書き保存.
    const fs::path own = folder / "own.orv";
    ui.clear();
    ui.path(QString::fromStdString(own.string()));
    frame->SendCommand(ID_FILE_SAVE_AS);
    ASSERT_TRUE(fs::exists(own));

    std::vector<Writer> writers = Writers();
    for (const Writer& w : NativeSaves()) writers.push_back(w);
    int n = 0;
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        const bool overOwn = std::string(w.name) == "上書き保存";
        const fs::path file = overOwn ? own : folder / ("wait" + std::to_string(++n) + "." + w.extension);
        const std::string old = overOwn ? savetest::Read(own) : "the file another program holds";
        if (!overOwn) savetest::Put(file, old);
        const std::optional<FileStamp> before = ReadFileStamp(file);
        auto holder = std::make_unique<savetest::Holder>(file, LOCK_SH);
        ASSERT_TRUE(holder->Holding());
        PaneWatch watch(pane, ui);
        watch.waitText = QString::fromStdString(FileWaitMessage(file));
        watch.onWait = [&holder] { holder.reset(); };
        ui.clear();
        if (w.before) w.before(ui);
        if (!overOwn) ui.path(QString::fromStdString(file.string()));
        if (w.after) w.after(ui);
        w.start(*this);
        QApplication::processEvents();
        EXPECT_FALSE(holder) << "the status bar never said the command waits for the file";
        EXPECT_EQ(watch.FromTheWait(), (Shown(watch.waitText, 0) + Shown(Ready, 0)).toStdString())
            << watch.shown.join(u'\n').toStdString();
        EXPECT_EQ(pane->text(), Ready);
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join(u'\n').toStdString();
        EXPECT_NE(ReadFileStamp(file), before) << "the file was not written once it was let go";
        EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'\n').toStdString();
    }
    SetAtomicWriteLockWait(wait);
}

// While the HP-GL output waits for the file another program holds, its
// plot window stands on the screen painted: its caption, its text and its
// cancel button show there as they are drawn, even where the run's ticks
// come before the screen has shown the window at all (a display answers
// the show only some milliseconds later, after the window manager has
// framed the window). The other program lets go once that has been seen,
// and the plot writes the file.
TEST_F(ExportCommitTest, ThePlotWindowShowsPaintedWhileItsFileIsWaitedFor)
{
    const fs::path folder = QFile::encodeName(dir.path()).toStdString();
    auto* pane = frame->StatusBarWidget()->findChild<QLabel*>(QStringLiteral("pane0"));
    ASSERT_NE(pane, nullptr);
    const fs::path file = folder / "held.pgl";
    savetest::Put(file, "the file another program holds");
    const std::optional<FileStamp> before = ReadFileStamp(file);
    auto holder = std::make_unique<savetest::Holder>(file, LOCK_SH);
    ASSERT_TRUE(holder->Holding());
    const std::chrono::milliseconds wait = AtomicWriteLockWait();
    // Far longer than the wait lasts: the other program lets go at once.
    SetAtomicWriteLockWait(std::chrono::milliseconds(20000));

    // What the screen showed of the plot window as the wait went on.
    struct Seen {
        bool visible = false;
        QString caption;
        bool painted = false;    // the screen holds a picture of it
        std::string notAsDrawn;  // its parts the screen does not show as drawn
    } seen;
    PaneWatch watch(pane, ui);
    watch.waitText = QString::fromStdString(FileWaitMessage(file));
    watch.onWait = [&] {
        if (QDialog* plot = const_cast<QDialog*>(ExportDialog)) {
            seen.visible = plot->isVisible();
            seen.caption = plot->windowTitle();
            const QImage shown = plot->screen()->grabWindow(plot->winId()).toImage().convertToFormat(
                QImage::Format_RGB32);
            seen.painted = !shown.isNull();
            QLabel* text = nullptr;
            for (QLabel* label : plot->findChildren<QLabel*>())
                if (label->text() == QStringLiteral("プロッター出力中、しばらくお待ちください。")) text = label;
            QWidget* cancel = platform::control<QWidget>(plot, IDCANCEL);
            for (QWidget* part : {static_cast<QWidget*>(text), cancel}) {
                if (!part) {
                    seen.notAsDrawn += " (a part missing)";
                    continue;
                }
                const QImage drawn = part->grab().toImage().convertToFormat(QImage::Format_RGB32);
                if (shown.isNull() || shown.copy(part->geometry()) != drawn)
                    seen.notAsDrawn += std::string(" ") + part->metaObject()->className();
            }
        }
        holder.reset();
    };
    ui.clear();
    ui.path(QString::fromStdString(file.string()));
    // The run is stepped as its timer steps it, right as the window comes
    // up: nothing of the screen's answer to the show has come in yet.
    ui.dialogReturning([](QDialog& d) {
        ExportDialog = &d;
        bool ended = false;
        QObject::connect(&d, &QDialog::finished, [&ended] { ended = true; });
        for (int tick = 0; tick < 100 && !ended; ++tick)
            static_cast<CPlotOutGoDlg&>(d).OnTimer();
        return d.result();
    });
    ExportDialog = nullptr;
    frame->SendCommand(ID_FILE_SAVE_HPGL);
    QApplication::processEvents();
    SetAtomicWriteLockWait(wait);

    EXPECT_FALSE(holder) << "the output never waited for the file";
    EXPECT_TRUE(seen.visible) << "the plot window was not shown";
    EXPECT_EQ(seen.caption, QStringLiteral("プロッタ-出力"));
    EXPECT_TRUE(seen.painted) << "the plot window stood blank";
    EXPECT_EQ(seen.notAsDrawn, "") << "not on the screen as drawn";
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join(u'\n').toStdString();
    EXPECT_NE(ReadFileStamp(file), before) << "the file was not written once it was let go";
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'\n').toStdString();
}

// A wait that ends past the deadline, the file still held: the status bar
// said the wait while it lasted and says 「レディ」 again before the message
// that the file is in use, and that message, as every message of an export
// or a save, stands over the main window (the CSV export's over the entity
// list it came from), whatever window was active last.
TEST_F(ExportCommitTest, AWaitPastTheDeadlineLeavesTheStatusBarAsItWasAndItsMessageOverTheMainWindow)
{
    const fs::path folder = QFile::encodeName(dir.path()).toStdString();
    const std::chrono::milliseconds wait = AtomicWriteLockWait();
    SetAtomicWriteLockWait(std::chrono::milliseconds(200));
    auto* pane = frame->StatusBarWidget()->findChild<QLabel*>(QStringLiteral("pane0"));
    ASSERT_NE(pane, nullptr);
    const fs::path own = folder / "own.orv";
    ui.clear();
    ui.path(QString::fromStdString(own.string()));
    frame->SendCommand(ID_FILE_SAVE_AS);
    ASSERT_TRUE(fs::exists(own));

    std::vector<Writer> writers = Writers();
    for (const Writer& w : NativeSaves()) writers.push_back(w);
    int n = 0;
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        const bool overOwn = std::string(w.name) == "上書き保存";
        const fs::path file = overOwn ? own : folder / ("held" + std::to_string(++n) + "." + w.extension);
        const std::string old = overOwn ? savetest::Read(own) : "the file another program holds";
        if (!overOwn) savetest::Put(file, old);
        savetest::Holder holder(file, LOCK_SH);
        ASSERT_TRUE(holder.Holding());
        PaneWatch watch(pane, ui);
        watch.waitText = QString::fromStdString(FileWaitMessage(file));
        // Another window was the active one last: the palette the user
        // worked in.
        frame->ShowDrawPalette();
        ASSERT_NE(frame->DrawPalette(), nullptr);
        frame->DrawPalette()->activateWindow();
        QApplication::processEvents();
        ui.clear();
        if (w.before) w.before(ui);
        if (!overOwn) ui.path(QString::fromStdString(file.string()));
        if (w.after) w.after(ui);
        ui.button(IDOK);
        ExportDialog = nullptr;
        w.start(*this);
        QApplication::processEvents();
        frame->CloseDrawPalette();
        EXPECT_EQ(ui.messages(), QStringList{QString::fromStdString(FileInUseSaveMessage(file, w.failedLine(file)))});
        EXPECT_TRUE(MisplacedMessages().empty()) << "the message stood elsewhere than over its window";
        EXPECT_EQ(watch.FromTheWait(), (Shown(watch.waitText, 0) + Shown(Ready, 0)).toStdString())
            << watch.shown.join(u'\n').toStdString();
        EXPECT_EQ(pane->text(), Ready);
        EXPECT_EQ(savetest::Read(file), old);
        EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'\n').toStdString();
    }
    // The same for an open of a file another program writes.
    for (const auto& [name, id, extension] : {std::tuple{"開く", ID_FILE_OPEN, "orv"},
                                              std::tuple{"ＤＸＦを開く", ID_FILE_OPEN_DXF, "dxf"}}) {
        SCOPED_TRACE(name);
        const fs::path file = folder / (std::string("opened.") + extension);
        fs::copy_file(extension == std::string("orv") ? own : folder / "in.dxf", file);
        savetest::Holder holder(file, LOCK_EX);
        ASSERT_TRUE(holder.Holding());
        PaneWatch watch(pane, ui);
        watch.waitText = QString::fromStdString(FileWaitMessage(file));
        ui.clear();
        ui.path(QString::fromStdString(file.string()));
        ui.button(IDOK);
        ExportDialog = nullptr;
        frame->SendCommand(id);
        QApplication::processEvents();
        EXPECT_EQ(ui.messages(), QStringList{QString::fromStdString(FileInUseOpenMessage(file))});
        EXPECT_TRUE(MisplacedMessages().empty()) << "the message stood elsewhere than over the main window";
        EXPECT_EQ(watch.FromTheWait(), (Shown(watch.waitText, 0) + Shown(Ready, 0)).toStdString())
            << watch.shown.join(u'\n').toStdString();
        EXPECT_EQ(pane->text(), Ready);
        EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'\n').toStdString();
        while (frame->ChildFrames().size() > 1) {
            frame->ChildFrames().last()->close();
            QApplication::processEvents();
        }
    }
    SetAtomicWriteLockWait(wait);
}
