// The plotter channel: a file with a line per command, a serial port on a
// pseudo-terminal with the settings of the lists and no line ends, a parallel
// port on a FIFO.

#include "dialogs/PlotterPort.h"

#include "common/PseudoTerminal.h"
#include "model/EntityKinds.h"
#include "model/EntityList.h"
#include "platform/Ui.h"
#include "platform/UiScript.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

// Reads the whole file in binary mode, so CR LF pairs come back unchanged.
std::string FileText(const QString& path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(PlotterPort, FileModeEndsEveryCommandWithCrLfAndAppearsWhenClosed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CPlotterPort port;
    port.ToFile = 1;
    port.FileName = dir.filePath("plot.pgl");
    // In file mode every port setting is ignored, so zeros are enough.
    ASSERT_TRUE(port.Open(0, 0, 0, 0, 0, 0));  // the port settings play no part
    EXPECT_TRUE(port.WriteLine("IN;"));
    EXPECT_TRUE(port.WriteLine("PUSPPG;"));
    // Nothing shows under the file's name before Close, so a reader never sees half a plot.
    EXPECT_FALSE(QFile::exists(port.FileName));
    EXPECT_TRUE(port.Close());
    // Each command gets CR LF in the file.
    EXPECT_EQ(FileText(port.FileName), "IN;\r\nPUSPPG;\r\n");
}

// A file that cannot be made is told as the channel opens, with the file and
// the cause, before anything is plotted; nothing is left on the disk.
TEST(PlotterPort, AFileThatCannotBeMadeIsToldAsItOpens)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    platform::UiScript ui;
    platform::installUiNotifier();
    CPlotterPort port;
    port.ToFile = 1;
    // The folder does not exist, so the file cannot be made.
    port.FileName = dir.filePath("missing/plot.pgl");
    EXPECT_FALSE(port.Open(0, 2, 4, 0, 0, 0));
    // Told reports that the failure has already been shown to the user.
    EXPECT_TRUE(port.Told());
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].startsWith(QStringLiteral("ＨＰＧＬファイルの書き込みに失敗しました。\n")))
        << ui.messages()[0].toStdString();
    EXPECT_TRUE(ui.messages()[0].contains(port.FileName)) << ui.messages()[0].toStdString();
    // After a failed open, both writes and Close fail.
    EXPECT_FALSE(port.WriteLine("IN;"));
    EXPECT_FALSE(port.Close());
    EXPECT_FALSE(QFile::exists(port.FileName));
    // The failed write and close add no second message.
    EXPECT_EQ(ui.messages().size(), 1);
}

// A plot written into its file as it runs holds the very bytes the run sent,
// a command to a line, however many pieces it reached the disk in.
TEST(PlotterPort, APlotFileHoldsTheRunsCommandsByteForByte)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CEntityList list;
    // Every third entity is a circle, the rest are lines, so both kinds of command are written.
    for (int i = 0; i < 60000; ++i) {
        // Coordinates with many decimals exercise the number formatting, and the run's output
        // passes 2 MiB.
        const double x = (i % 1000) * 15.123456, y = (i / 1000) * 25.654321;
        // The style changes often, which adds pen commands to the output.
        const int16_t style = static_cast<int16_t>((i / 7) % 5 * 100 + i % 8);
        if (i % 3 == 2) {
            const double circle[3] = {x, y, 1.5 + i % 10};
            EntityHeader h{EntityType::Circle, 0, style, 0, 3};
            list.AddEntity(h, FixedCodes(EntityType::Circle).data(), 0, circle);
        } else {
            const double line[4] = {x, y, x + 10.5, y + 5.25};
            EntityHeader h{EntityType::Line, 0, style, 0, 4};
            list.AddEntity(h, FixedCodes(EntityType::Line).data(), 0, line);
        }
    }
    PlotJob job;
    job.ToFile = 1;
    job.ScaleIndex = 1;
    job.ExtMaxX = 15200;
    job.ExtMaxY = 1600;
    job.First = list.first;
    // Starts the run, then ticks it until it stops running; it must end as Finished, not with an
    // error.
    auto plot = [&job](PlotChannel& channel) {
        CPlotRun run(job, channel);
        EXPECT_EQ(run.Start(), PlotError::None);
        CPlotRun::Step step;
        while ((step = run.Tick()) == CPlotRun::Step::Running) {
        }
        EXPECT_EQ(step, CPlotRun::Step::Finished);
    };
    // PlotTextChannel keeps the whole text in memory and is the reference the file is checked
    // against.
    PlotTextChannel sent;
    plot(sent);
    CPlotterPort port;
    port.ToFile = 1;
    port.FileName = dir.filePath("plot.pgl");
    plot(port);
    // 2 << 20 is 2 MiB, large enough that the file reaches the disk in many pieces.
    ASSERT_GT(sent.text.size(), std::size_t(2) << 20);
    // EXPECT_TRUE keeps a mismatch from printing both multi-megabyte texts.
    EXPECT_TRUE(FileText(port.FileName) == sent.text);
}

TEST(PlotterPort, SerialPortGetsTheListSettingsAndNoLineEnds)
{
    struct Case {
        int port, baud, dataBits, parity, stopBits;
        unsigned flow;
        speed_t speed;
        tcflag_t size;
        bool parityOn, odd, twoStops, rtsCts, xonXoff;
    };
    // Baud 0, 2, 4 and 5 give 2400, 9600, 19200 and 38400; data bits 1 to 4 give 5 to 8 bits;
    // parity 1 is even and 2 is odd; stop bits 1 and 2 set CSTOPB; flow 4 gives XON/XOFF, flow 2
    // gives RTS/CTS, and flows 0 and 1 give neither.
    const Case cases[] = {
        {1, 2, 4, 0, 0, 4, B9600, CS8, false, false, false, false, true},
        {0, 0, 3, 1, 2, 2, B2400, CS7, true, false, true, true, false},
        {3, 4, 1, 2, 1, 0, B19200, CS5, true, true, true, false, false},
        {2, 5, 2, 0, 0, 1, B38400, CS6, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "COM" << c.port + 1 << " baud " << c.baud);
        PseudoTerminal pty;
        ASSERT_FALSE(pty.slave.empty());
        // Each port is found through an ORVIKCAD_ variable named after its entry in PortNames.
        const std::string name = std::string("ORVIKCAD_") + CPlotterPort::PortNames[c.port];
        ScopedEnv env(name.c_str(), pty.slave);
        CPlotterPort port;
        ASSERT_TRUE(port.Open(c.port, c.baud, c.dataBits, c.parity, c.stopBits, c.flow));
        // Reads the settings back from the pseudo-terminal as the port left them.
        const termios t = pty.settings();
        EXPECT_EQ(cfgetospeed(&t), c.speed);
        // A pseudo-terminal always reports eight bits without parity: the
        // character size and parity are checked on the settings made.
        const std::optional<platform::SerialSettings> made =
            CPlotterPort::SerialSettingsOf(c.baud, c.dataBits, c.parity, c.stopBits, c.flow);
        ASSERT_TRUE(made.has_value());
        termios wanted {};
        platform::applySerialSettings(wanted, *made);
        EXPECT_EQ(wanted.c_cflag & CSIZE, c.size);
        EXPECT_EQ((wanted.c_cflag & PARENB) != 0, c.parityOn);
        EXPECT_EQ((wanted.c_cflag & PARODD) != 0, c.odd);
        // Stop bits and both kinds of flow control are checked on the terminal itself.
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.twoStops);
        EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, c.rtsCts);
        EXPECT_EQ((t.c_iflag & IXON) != 0, c.xonXoff);
        EXPECT_EQ((t.c_iflag & IXOFF) != 0, c.xonXoff);
        EXPECT_TRUE(port.WriteLine("IN;"));
        EXPECT_TRUE(port.WriteLine("SP1;"));
        // The two commands arrive back to back, with no CR LF.
        EXPECT_EQ(pty.read(7), "IN;SP1;");
        // Reading one more byte gives nothing, so no line end or other byte followed.
        EXPECT_EQ(pty.read(1), "");  // nothing after the commands
        EXPECT_TRUE(port.Close());
    }
}

TEST(PlotterPort, SettingsAPortCannotTakeRefuseTheOpen)
{
    PseudoTerminal pty;
    ASSERT_FALSE(pty.slave.empty());
    ScopedEnv env("ORVIKCAD_COM1", pty.slave);
    struct Case {
        int port, baud, dataBits, parity, stopBits;
    };
    // Out of range here are baud 9 and −1, data bits 0 and 5, parity 3, stop bits 3, and ports 6
    // and −1.
    const Case cases[] = {{0, 2, 0, 0, 0},  {0, 9, 4, 0, 0}, {0, -1, 4, 0, 0}, {0, 2, 5, 0, 0},
                          {0, 2, 4, 3, 0},  {0, 2, 4, 0, 3}, {6, 2, 4, 0, 0},  {-1, 2, 4, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.port << " " << c.baud << " " << c.dataBits << " " << c.parity << " "
                                        << c.stopBits);
        CPlotterPort port;
        EXPECT_FALSE(port.Open(c.port, c.baud, c.dataBits, c.parity, c.stopBits, 0));
        // A refused open leaves the port unable to write.
        EXPECT_FALSE(port.WriteLine("IN;"));
    }
    // The same terminal opens with valid settings, so each refusal above came from its settings.
    CPlotterPort fine;
    EXPECT_TRUE(fine.Open(0, 2, 4, 0, 0, 0));
}

TEST(PlotterPort, AStalledPortGivesUpAfterItsTimeOut)
{
    PseudoTerminal pty;
    ASSERT_FALSE(pty.slave.empty());
    ScopedEnv env("ORVIKCAD_COM1", pty.slave);
    CPlotterPort port;
    // A short timeout makes the stalled write give up quickly.
    port.TimeoutMs = 50;
    ASSERT_TRUE(port.Open(0, 2, 4, 0, 0, 0));
    const std::string line(1000, 'X');
    int written = 0;
    while (written < 10000 && port.WriteLine(line)) ++written;
    // The master side reads nothing, so the buffer fills and a write fails before the cap.
    EXPECT_LT(written, 10000);  // the master reads nothing: the line fills up and stalls
    // Close still succeeds after a stalled write.
    EXPECT_TRUE(port.Close());
}

TEST(PlotterPort, ParallelPortOnAFifoGetsTheBytesWithoutSettings)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string fifo = dir.filePath("lp").toStdString();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The read end is opened first and without blocking, so the port's open for writing finds a
    // reader.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ScopedEnv env("ORVIKCAD_LPT1", fifo);
    CPlotterPort port;
    ASSERT_TRUE(port.Open(4, 0, 0, 0, 0, 0));  // 4 data bits mean nothing to a printer port
    EXPECT_TRUE(port.WriteLine("IN;"));
    EXPECT_TRUE(port.WriteLine("PUSPPG;"));
    EXPECT_TRUE(port.Close());
    char buf[64] = {};
    // Reads after Close; the bytes stay in the FIFO until they are read.
    const ssize_t n = ::read(reader, buf, sizeof buf);
    ::close(reader);
    // A failed or empty read compares as an empty string.
    EXPECT_EQ(std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0), "IN;PUSPPG;");
}
