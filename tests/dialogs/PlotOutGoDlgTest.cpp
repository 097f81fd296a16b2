// The plot-run dialog: a plot into a file or onto a port, its progress, the
// cancel button and the messages of a run that cannot go on.

#include "dialogs/PlotOutGoDlg.h"

#include "common/PseudoTerminal.h"
#include "base/SaveTestSupport.h"
#include "model/SaveMessages.h"
#include "platform/Controls.h"
#include "platform/UiScript.h"

#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <poll.h>

namespace {

struct Drawing {
    std::deque<CEntity> entities;
    CEntity& Line(int16_t style, double x1, double y1, double x2, double y2)
    {
        CEntity e;
        e.type = EntityType::Line;
        e.style = style;
        for (double v : {x1, y1, x2, y2}) e.values.push_back(v);
        e.count = 4;
        entities.push_back(e);
        for (std::size_t i = 0; i + 1 < entities.size(); ++i) entities[i].next = &entities[i + 1];
        return entities.back();
    }
    const CEntity* First() const { return entities.empty() ? nullptr : &entities.front(); }
};

PlotJob Job(const Drawing& drawing)
{
    PlotJob job;
    job.ScaleIndex = 1;
    job.ExtMaxX = 1000;
    job.First = drawing.First();
    return job;
}

std::string FileText(const QString& path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class PlotOutGoDlgTest : public testing::Test {
protected:
    // The next modal dialog is left to its timer until it ends itself
    // (at most 10 s); `during` first acts on it.
    void Answer(const std::function<void(CPlotOutGoDlg&)>& during = {})
    {
        ui.dialogReturning([during](QDialog& d) {
            auto& dlg = static_cast<CPlotOutGoDlg&>(d);
            bool ended = false;
            QObject::connect(&d, &QDialog::finished, [&ended](int) { ended = true; });
            if (during) during(dlg);
            if (!ended) {
                QEventLoop loop;
                QObject::connect(&d, &QDialog::finished, &loop, &QEventLoop::quit);
                QTimer::singleShot(10000, &loop, &QEventLoop::quit);
                loop.exec();
            }
            return d.result();
        });
    }
    static QString Percent(CPlotOutGoDlg& dlg) { return platform::control<QLabel>(&dlg, IDC_PLOT_PERCENT)->text(); }

    platform::UiScript ui;
    QTemporaryDir dir;
};

} // namespace

TEST_F(PlotOutGoDlgTest, PlotsIntoAFileLineByLine)
{
    Drawing drawing;
    drawing.Line(3, 0, 0, 1000, 0);
    CPlotOutGoDlg dlg;
    dlg.m_job = Job(drawing);
    dlg.m_job.ToFile = 1;
    dlg.m_strFileName = dir.filePath("a.pgl");
    Answer();
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(FileText(dlg.m_strFileName), "IN;\r\nSP3;\r\nPU0.00,0.00;\r\nPD400.00,0.00;\r\nPUSPPG;\r\n");
    EXPECT_EQ(Percent(dlg), "100 %");
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join("\n").toStdString();
}

TEST_F(PlotOutGoDlgTest, ProgressRisesEveryThirdOfTwoHundredAndFiftyEntities)
{
    Drawing drawing;
    for (int i = 0; i < 250; ++i) drawing.Line(1, 0, 0, 1, 0);
    CPlotOutGoDlg dlg;
    dlg.m_job = Job(drawing);
    dlg.m_job.ToFile = 1;
    dlg.m_strFileName = dir.filePath("b.pgl");
    QStringList seen;
    Answer([&seen](CPlotOutGoDlg& d) {
        seen << Percent(d);
        for (int i = 0; i < 7; ++i) {
            d.OnTimer();
            seen << Percent(d);
        }
    });
    dlg.DoModal();
    EXPECT_EQ(seen, (QStringList{"100 %", "  1 %", "  1 %", "  1 %", "  2 %", "  2 %", "  2 %", "  3 %"}));
    EXPECT_EQ(Percent(dlg), "100 %");
    EXPECT_EQ(platform::control<QProgressBar>(&dlg, IDC_PLOT_PROGRESS)->value(), 100);
}

// ｷｬﾝｾﾙ of a plot into a file leaves the file as it was, whatever part of
// the plot had reached the disk: an older plot stays whole (also with a
// second name, saved in place), no file is made under a new name, and
// nothing is left beside it or in the data folder.
TEST_F(PlotOutGoDlgTest, CancelOfAPlotIntoAFileLeavesTheFileAsItWas)
{
    // Many lines: the part plotted before the cancel has gone into the
    // plot's temporary beside the file (the plot is held nowhere whole).
    Drawing drawing;
    for (int i = 0; i < 60000; ++i) drawing.Line(1 + i % 7, i, 0, 1000, i);
    const std::string older = "IN;\r\nSP3;\r\nPU0.00,0.00;\r\nPD400.00,0.00;\r\nPUSPPG;\r\n";
    struct Case {
        const char* label;
        bool exists;
        bool secondName;
    };
    const Case cases[] = {{"over an older plot", true, false},
                          {"over an older plot with a second name", true, true},
                          {"to a new name", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir here;
        const std::filesystem::path folder = here.path().toStdString();
        const savetest::OwnSpareFolder spare(folder / "data");
        const QString file = here.filePath("plot.pgl");
        if (c.exists) savetest::Put(file.toStdString(), older);
        if (c.secondName) std::filesystem::create_hard_link(file.toStdString(), folder / "other.pgl");
        const std::vector<std::string> before = savetest::Names(folder);
        ui.clear();
        CPlotOutGoDlg dlg;
        dlg.m_job = Job(drawing);
        dlg.m_job.ToFile = 1;
        dlg.m_strFileName = file;
        std::uintmax_t written = 0;
        Answer([&](CPlotOutGoDlg& d) {
            for (int i = 0; i < 40000; ++i) d.OnTimer();
            for (const std::string& name : savetest::Names(folder))
                if (name.find(".orvik-") != std::string::npos) written += std::filesystem::file_size(folder / name);
            platform::control<QPushButton>(&d, IDCANCEL)->click();
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_GT(written, 0u) << "the plot did not go to the disk as it ran";
        if (c.exists) {
            EXPECT_EQ(FileText(file), older);
        } else {
            EXPECT_FALSE(QFile::exists(file));
        }
        if (c.secondName) {
            EXPECT_EQ(FileText(here.filePath("other.pgl")), older);
        }
        EXPECT_EQ(savetest::Names(folder), before);
        EXPECT_TRUE(savetest::Names(folder / "data").empty());
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join(u'|').toStdString();
    }
}

// A plotter on a port has taken what was sent: ｷｬﾝｾﾙ sends it the end
// string once and lets the port go.
TEST_F(PlotOutGoDlgTest, CancelOfAPlotOnAPortSendsTheEndStringAndClosesThePort)
{
    PseudoTerminal pty;
    ASSERT_FALSE(pty.slave.empty());
    ScopedEnv env("ORVIKCAD_COM1", pty.slave);
    Drawing drawing;
    for (int i = 0; i < 50; ++i) drawing.Line(1, 0, 0, 1000, 0);
    CPlotOutGoDlg dlg;
    dlg.m_job = Job(drawing);
    Answer([](CPlotOutGoDlg& d) {
        d.OnTimer();
        d.OnTimer();
        platform::control<QPushButton>(&d, IDCANCEL)->click();
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    const std::string expected = "IN;SP1;PU0.00,0.00;PD400.00,0.00;PU0.00,0.00;PD400.00,0.00;PUSPPG;";
    EXPECT_EQ(pty.read(expected.size()), expected);
    // Nothing follows, and the slave side is closed: the master hears the
    // hang-up.
    pollfd p{pty.master, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 1000), 1);
    EXPECT_TRUE(p.revents & POLLHUP);
    char more = 0;
    EXPECT_LE(::read(pty.master, &more, 1), 0);
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(PlotOutGoDlgTest, RunsThatCannotGoOnEndWithTheirMessage)
{
    Drawing drawing;
    drawing.Line(1, 0, 0, 1, 0);
    struct Case {
        int commandSet;
        bool toFile;
        bool empty;
        QString port;  // where COM1 points
        QStringList messages;
        int beeps;
    };
    const Case cases[] = {
        {4, true, false, {}, {"プロッター出力コマンドが指定されていません。"}, 0},
        {0, false, false, "/nonexistent/tty", {"ポートのオープンに失敗しました。", "出力ポートのオープンに失敗しました。"}, 1},
        {0, true, true, {}, {"出力対照オブジェクトが有りません。"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.messages.join(" ").toStdString());
        ui.clear();
        ScopedEnv env("ORVIKCAD_COM1", c.port.isEmpty() ? "/nonexistent/tty" : c.port.toStdString());
        CPlotOutGoDlg dlg;
        dlg.m_job = Job(drawing);
        dlg.m_job.CommandSet = c.commandSet;
        dlg.m_job.ToFile = c.toFile;
        if (c.empty) dlg.m_job.First = nullptr;
        dlg.m_strFileName = dir.filePath("e.pgl");
        Answer();
        dlg.DoModal();
        EXPECT_EQ(ui.messages(), c.messages);
        EXPECT_EQ(ui.beeps(), c.beeps);
        if (c.commandSet == 4) {
            EXPECT_FALSE(QFile::exists(dlg.m_strFileName));
        }
        QFile::remove(dlg.m_strFileName);
    }
}

// A file that cannot be made is told as the run opens it, before anything
// is plotted, and the run ends without more, however long the user takes to
// read the message: the plot's ticks wait for the run to be open.
TEST_F(PlotOutGoDlgTest, AFileThatCannotBeCreatedIsReportedBeforeTheRunAndNothingWritten)
{
    Drawing drawing;
    drawing.Line(1, 0, 0, 1, 0);
    CPlotOutGoDlg dlg;
    dlg.m_job = Job(drawing);
    dlg.m_job.ToFile = 1;
    dlg.m_strFileName = dir.filePath("no/such/folder.pgl");
    platform::installUiNotifier();
    QStringList toldAsItOpened;
    Answer([&](CPlotOutGoDlg&) { toldAsItOpened = ui.messages(); });
    ui.button(IDOK, std::chrono::milliseconds(100));
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'|').toStdString();
    EXPECT_EQ(toldAsItOpened, ui.messages());
    // The plot's own line, then the file, the cause and the file's state.
    EXPECT_EQ(ui.messages(), QStringList{QString::fromStdString(WriteFailedMessage(
                                 QFile::encodeName(dlg.m_strFileName).toStdString(), ENOENT,
                                 PlotErrorMessage(PlotError::FileFailed)))});
    EXPECT_EQ(ui.messages()[0].split(u'\n').first(), QStringLiteral("ＨＰＧＬファイルの書き込みに失敗しました。"));
    EXPECT_FALSE(QFile::exists(dlg.m_strFileName));
}

// A plot file with a second name is written in place, so both names hold
// the plot; one another program holds is left as it was, with the in-use
// warning, and the next plot into it goes through.
TEST_F(PlotOutGoDlgTest, APlotFileKeepsItsSecondNameAndAnotherProgramsLockIsAWarning)
{
    Drawing drawing;
    drawing.Line(3, 0, 0, 1000, 0);
    const QString file = dir.filePath("plot.pgl"), other = dir.filePath("other.pgl");
    savetest::Put(file.toStdString(), "old");
    std::filesystem::create_hard_link(file.toStdString(), other.toStdString());
    const savetest::OwnSpareFolder spare(dir.filePath("data").toStdString());
    const std::string plot = "IN;\r\nSP3;\r\nPU0.00,0.00;\r\nPD400.00,0.00;\r\nPUSPPG;\r\n";
    auto run = [&] {
        ui.clear();
        CPlotOutGoDlg dlg;
        dlg.m_job = Job(drawing);
        dlg.m_job.ToFile = 1;
        dlg.m_strFileName = file;
        Answer();
        return dlg.DoModal();
    };
    const std::chrono::milliseconds wait = AtomicWriteLockWait();
    SetAtomicWriteLockWait(std::chrono::milliseconds(200));
    platform::installUiNotifier();
    {
        savetest::Holder holder(file.toStdString(), LOCK_SH);
        ASSERT_TRUE(holder.Holding());
        run();
        const std::vector<platform::UiScript::Call> boxes = ui.calls(platform::UiKind::MessageBox);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, QString::fromStdString(FileInUseSaveMessage(QFile::encodeName(file).toStdString(),
                                                                             PlotErrorMessage(PlotError::FileFailed))));
        EXPECT_TRUE(boxes[0].flags & MB_ICONEXCLAMATION);
        EXPECT_EQ(FileText(other), "old");
    }
    SetAtomicWriteLockWait(wait);
    EXPECT_EQ(run(), IDOK);
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join(u'|').toStdString();
    EXPECT_EQ(FileText(file), plot);
    EXPECT_EQ(FileText(other), plot);
}

TEST_F(PlotOutGoDlgTest, PlotsOntoASerialPortWithoutLineEnds)
{
    PseudoTerminal pty;
    ASSERT_FALSE(pty.slave.empty());
    ScopedEnv env("ORVIKCAD_COM2", pty.slave);
    Drawing drawing;
    drawing.Line(3, 0, 0, 1000, 0);
    CPlotOutGoDlg dlg;
    dlg.m_job = Job(drawing);
    dlg.m_job.Port = 1;
    dlg.m_job.BaudIndex = 2;
    Answer();
    EXPECT_EQ(dlg.DoModal(), IDOK);
    const std::string expected = "IN;SP3;PU0.00,0.00;PD400.00,0.00;PUSPPG;";
    EXPECT_EQ(pty.read(expected.size()), expected);
    const termios t = pty.settings();
    EXPECT_EQ(cfgetospeed(&t), B9600);
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(PlotOutGoDlgTest, APlotterThatTakesNothingEndsTheRunWithAMessage)
{
    PseudoTerminal pty;
    ASSERT_FALSE(pty.slave.empty());
    ScopedEnv env("ORVIKCAD_COM1", pty.slave);
    Drawing drawing;
    for (int i = 0; i < 40000; ++i) drawing.Line(1, i, 0, 1000, i);
    CPlotOutGoDlg dlg;
    dlg.m_job = Job(drawing);
    // The run is stepped as fast as it goes; the master is never read.
    Answer([](CPlotOutGoDlg& d) {
        bool ended = false;
        QObject::connect(&d, &QDialog::finished, [&ended](int) { ended = true; });
        for (int i = 0; i < 40010 && !ended; ++i) d.OnTimer();
    });
    dlg.DoModal();
    EXPECT_EQ(ui.messages(), QStringList{QString::fromUtf8(PlotErrorMessage(PlotError::Stalled).data())});
}
