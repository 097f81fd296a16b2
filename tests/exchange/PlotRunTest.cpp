/*
 * Runs plot jobs through a plot run and checks the plotter command text each channel receives. A
 * job names its first entity, command set, scale and layer choices; the run is driven by Start and
 * then one Tick per entity until it reports Finished or Failed, or by the RunToEnd helper, which
 * returns the text sent. The test channels count opens, closes and discards, and the two
 * subclasses here override writing and closing to act as a stalled plotter and as a file the user
 * was already told about. Each error code maps to a user message through PlotErrorMessage.
 */
#include "HpglTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace hpgltest;

namespace {

PlotJob LineJob(const Chain& chain)
{
    PlotJob job;
    job.CommandSet = 0;
    job.ScaleIndex = 1;  // 1/100
    job.ExtMaxX = 1000.0f;
    job.First = chain.First();
    return job;
}

// A channel whose device stops taking commands after `limit` lines.
class StallingChannel : public PlotTextChannel {
public:
    explicit StallingChannel(int limit) : limit_(limit) {}
    bool WriteLine(std::string_view line) override
    {
        // The count drops on every call, so with a limit of 4 the first four lines pass and the
        // fifth and every later one are refused.
        if (limit_-- <= 0) return false;
        return PlotTextChannel::WriteLine(line);
    }

private:
    int limit_;
};

// A file channel whose file was not kept when it closed, and which told the
// user why as it wrote it (another program held it, the disk was full).
class ToldFileChannel : public PlotTextChannel {
public:
    // Built in file form, so the run goes down the file path when the job also sets ToFile.
    ToldFileChannel() : PlotTextChannel(true) {}
    bool Close() override
    {
        // The base close still runs so the channel counts it; only the reported outcome is a
        // failure.
        PlotTextChannel::Close();
        return false;
    }
    // Reporting true is what turns the failed close into FileTold, whose message is empty.
    bool Told() const override { return true; }
};

} // namespace

TEST(PlotRun, AFileThatToldWhyItWasNotKeptIsNotToldAgain)
{
    Chain chain;
    chain.Add(Make(EntityType::Line, 3, {0, 0, 1000, 0}));
    PlotJob job = LineJob(chain);
    job.ToFile = 1;
    ToldFileChannel file;
    int error = -1;
    RunToEnd(job, file, &error);
    EXPECT_EQ(error, PlotError::FileTold);
    EXPECT_EQ(PlotErrorMessage(error), "");
}

TEST(PlotRun, OneLineAtOneHundredthInFileAndPortForm)
{
    Chain chain;
    chain.Add(Make(EntityType::Line, 3, {0, 0, 1000, 0}));
    PlotTextChannel file(true);
    int error = -1;
    // File form ends every command with CR LF, while the port form below sends the same commands
    // joined together.
    EXPECT_EQ(RunToEnd(LineJob(chain), file, &error), "IN;\r\nSP3;\r\nPU0.00,0.00;\r\nPD400.00,0.00;\r\nPUSPPG;\r\n");
    EXPECT_EQ(error, PlotError::None);
    EXPECT_EQ(file.opens, 1);
    EXPECT_EQ(file.closes, 1);
    PlotTextChannel port(false);
    EXPECT_EQ(RunToEnd(LineJob(chain), port), "IN;SP3;PU0.00,0.00;PD400.00,0.00;PUSPPG;");
}

TEST(PlotRun, OlderSetsSendTheOriginAfterTheStart)
{
    Chain chain;
    chain.Add(Make(EntityType::Line, 1, {0, 0, 10, 0}));
    PlotJob job = LineJob(chain);
    job.CommandSet = 2;
    job.ScaleIndex = 6;
    job.OffsetXmm = 12;
    job.OffsetYmm = -3;
    PlotTextChannel out(true);
    // Command set 2 sends the millimetre offset as OS right after IN, selects and types the pen
    // with PC and LT, draws with MA and DA, and ends with PC;HP; instead of PUSPPG;.
    EXPECT_EQ(RunToEnd(job, out), "IN;\r\nOS12,-3;\r\nPC1;\r\nLT1;\r\nMA0.00,0.00;\r\nDA10.00,0.00;\r\nPC;HP;\r\n");
}

TEST(PlotRun, TheThreeErrors)
{
    Chain chain;
    chain.Add(Make(EntityType::Line, 1, {0, 0, 10, 0}));
    {
        PlotJob job = LineJob(chain);
        job.CommandSet = 4;
        PlotTextChannel out;
        CPlotRun run(job, out);
        EXPECT_EQ(run.Start(), PlotError::NoCommandSet);
        // A run whose Start failed keeps failing on Tick and never opens the channel.
        EXPECT_EQ(run.Tick(), CPlotRun::Step::Failed);
        EXPECT_EQ(out.opens, 0);
        EXPECT_EQ(out.text, "");
        EXPECT_EQ(PlotErrorMessage(run.Error()), "プロッター出力コマンドが指定されていません。");
    }
    {
        PlotTextChannel out;
        out.refuseOpen = true;
        CPlotRun run(LineJob(chain), out);
        EXPECT_EQ(run.Start(), PlotError::OpenFailed);
        EXPECT_EQ(out.text, "");
        EXPECT_EQ(out.closes, 0);
        EXPECT_EQ(PlotErrorMessage(run.Error()), "出力ポートのオープンに失敗しました。");
    }
    {
        PlotJob job = LineJob(chain);
        job.ToFile = 1;
        PlotTextChannel out;
        out.refuseOpen = true;
        CPlotRun run(job, out);
        EXPECT_EQ(run.Start(), PlotError::FileFailed);
        EXPECT_FALSE(PlotErrorMessage(run.Error()).empty());
    }
    {
        PlotJob job = LineJob(chain);
        job.First = nullptr;
        PlotTextChannel out;
        CPlotRun run(job, out);
        EXPECT_EQ(run.Start(), PlotError::NothingToPlot);
        // With no first entity the channel is still opened and sent IN before it is closed again.
        EXPECT_EQ(out.text, "IN;\r\n");
        EXPECT_EQ(out.closes, 1);
        EXPECT_EQ(PlotErrorMessage(run.Error()), "出力対照オブジェクトが有りません。");
    }
}

TEST(PlotRun, ProgressOfTwoHundredAndFiftyEntities)
{
    Chain chain;
    for (int i = 0; i < 250; ++i) chain.Add(Make(EntityType::Line, 1, {0, 0, 1, 0}));
    PlotTextChannel out;
    CPlotRun run(LineJob(chain), out);
    ASSERT_EQ(run.Start(), PlotError::None);
    EXPECT_EQ(run.EntityCount(), 250);
    // 250 entities give a step of 2, so the percentage rises on ticks 1, 4 and 7, stands at 84
    // after the last entity and reaches 100 only on the tick that finishes.
    EXPECT_EQ(run.ProgressStep(), 2);
    std::vector<int> risesAt;
    int before = run.Percent();
    for (int i = 1; i <= 250; ++i) {
        ASSERT_EQ(run.Tick(), CPlotRun::Step::Running);
        if (run.Percent() != before) risesAt.push_back(i);
        before = run.Percent();
    }
    ASSERT_GE(risesAt.size(), 3u);
    EXPECT_EQ(risesAt[0], 1);
    EXPECT_EQ(risesAt[1], 4);
    EXPECT_EQ(risesAt[2], 7);
    EXPECT_EQ(run.Percent(), 84);
    EXPECT_EQ(run.Tick(), CPlotRun::Step::Finished);
    EXPECT_EQ(run.Percent(), 100);
}

// A plotter on a port has taken what was sent: it gets the end string once
// and the channel closes. Part of a plot into a file would be taken for a
// whole one: the file is discarded, without the end string. A run dropped
// while open ends as a cancelled one.
TEST(PlotRun, CancelEndsAPlotOnAPortAndDiscardsAPlotIntoAFile)
{
    Chain chain;
    for (int i = 0; i < 10; ++i) chain.Add(Make(EntityType::Line, 1, {0, 0, 1, 0}));
    struct Case {
        bool toFile;
        bool dropped; // the run goes away open, without a cancel
        std::string sent;
        int closes, discards;
    };
    // Two ticks before the cancel send two lines, each at 0.40, with the pen selected only once.
    const std::string twoLines = "IN;SP1;PU0.00,0.00;PD0.40,0.00;PU0.00,0.00;PD0.40,0.00;";
    const Case cases[] = {
        {false, false, twoLines + "PUSPPG;", 1, 0},
        {false, true, "IN;PUSPPG;", 1, 0},
        {true, false, twoLines, 0, 1},
        {true, true, "IN;", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.toFile ? "file" : "port") + (c.dropped ? ", dropped" : ", cancelled"));
        PlotJob job = LineJob(chain);
        job.ToFile = c.toFile;
        PlotTextChannel out(false);
        {
            CPlotRun run(job, out);
            ASSERT_EQ(run.Start(), PlotError::None);
            if (!c.dropped) {
                run.Tick();
                run.Tick();
                run.Cancel();
                EXPECT_FALSE(run.IsRunning());
                // A second cancel sends nothing more, so the end string appears once in the port
                // cases.
                run.Cancel();
                // The tick after a cancel finishes without an error.
                EXPECT_EQ(run.Tick(), CPlotRun::Step::Finished);
                EXPECT_EQ(run.Error(), PlotError::None);
            }
        }
        EXPECT_EQ(out.text, c.sent);
        EXPECT_EQ(out.closes, c.closes);
        EXPECT_EQ(out.discards, c.discards);
    }
}

TEST(PlotRun, AStalledPlotterEndsTheRunWithoutWaitingForEver)
{
    Chain chain;
    for (int i = 0; i < 10; ++i) chain.Add(Make(EntityType::Line, 1, {0, 0, 1, 0}));
    // Four lines are taken, then every write is refused; the run must fail within three ticks
    // rather than retry, and the loop is capped at 20 ticks so a run that kept going would still
    // end the test.
    StallingChannel out(4);
    CPlotRun run(LineJob(chain), out);
    ASSERT_EQ(run.Start(), PlotError::None);
    CPlotRun::Step step = CPlotRun::Step::Running;
    int ticks = 0;
    while (step == CPlotRun::Step::Running && ticks < 20) {
        step = run.Tick();
        ++ticks;
    }
    EXPECT_EQ(step, CPlotRun::Step::Failed);
    EXPECT_EQ(run.Error(), PlotError::Stalled);
    EXPECT_LE(ticks, 3);
    EXPECT_EQ(out.closes, 1);
    EXPECT_FALSE(PlotErrorMessage(run.Error()).empty());
}

TEST(PlotRun, LayerFilter)
{
    struct Case {
        int layer;
        int allLayers;
        bool plotted;
    };
    // Current layer 3; layers 1, 12 and 100 shown in their own colours, 5 off-colour, 7 hidden.
    const Case cases[] = {
        {3, 0, true},   {1, 0, true},  {12, 0, true}, {100, 0, true}, {5, 0, false},
        {7, 0, false},  {13, 0, false}, {200, 0, false}, {-1, 0, false}, {7, 1, true}, {13, 1, true},
    };
    // Without AllLayers only the current layer and layers in state 2 are plotted; layer 13, left
    // at its default state, is not, and neither are layers outside the range such as 200 and -1.
    // With AllLayers set, hidden layer 7 and layer 13 are plotted too. A run that plots nothing
    // still sends IN;PUSPPG;.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "layer " << c.layer << " all " << c.allLayers);
        Chain chain;
        chain.Add(Make(EntityType::Line, 1, {0, 0, 1, 0})).layer = static_cast<int16_t>(c.layer);
        PlotJob job = LineJob(chain);
        job.AllLayers = c.allLayers;
        job.PlotCurrentLayer = 3;
        job.LayerStates[1] = 2;
        job.LayerStates[12] = 2;
        job.LayerStates[100] = 2;
        job.LayerStates[5] = 1;
        job.LayerStates[7] = 0;
        PlotTextChannel out(false);
        EXPECT_EQ(RunToEnd(job, out), c.plotted ? "IN;SP1;PU0.00,0.00;PD0.40,0.00;PUSPPG;" : "IN;PUSPPG;");
    }
}

TEST(PlotRun, DeletedEntitiesAndTheGridRecordLeaveNoTrace)
{
    Chain chain;
    chain.Add(Make(EntityType::Grid, 305, {10, 10}));
    chain.Add(Make(EntityType::Line, 2, {0, 0, 1, 0})).state = EntityState::Deleted;
    chain.Add(Make(EntityType::Line, 3, {0, 0, 1000, 0}));
    PlotTextChannel out(false);
    // The grid record and the deleted line send nothing, so the first pen selected is SP3 of the
    // last line.
    EXPECT_EQ(RunToEnd(LineJob(chain), out), "IN;SP3;PU0.00,0.00;PD400.00,0.00;PUSPPG;");
}

TEST(PlotRun, FlowFlagsOfTheFlowControlChoice)
{
    // Choices 1, 2 and 3 map to the single bits 1, 2 and 4; 0, 4 and -1 give no flags.
    EXPECT_EQ(PlotFlowFlags(0), 0u);
    EXPECT_EQ(PlotFlowFlags(1), 1u);
    EXPECT_EQ(PlotFlowFlags(2), 2u);
    EXPECT_EQ(PlotFlowFlags(3), 4u);
    EXPECT_EQ(PlotFlowFlags(4), 0u);
    EXPECT_EQ(PlotFlowFlags(-1), 0u);
}
