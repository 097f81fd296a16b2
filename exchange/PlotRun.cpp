// The plot run, one entity per step.

#include "exchange/PlotRun.h"

#include <algorithm>

// Maps a PlotError code to its UTF-8 message; None, FileTold and any unlisted code fall to the
// default and give an empty view, so the caller shows nothing for them.
std::string_view PlotErrorMessage(int error)
{
    switch (error) {
    case PlotError::NoCommandSet: return "プロッター出力コマンドが指定されていません。";
    case PlotError::OpenFailed: return "出力ポートのオープンに失敗しました。";
    case PlotError::NothingToPlot: return "出力対照オブジェクトが有りません。";
    case PlotError::Stalled: return "プロッターが応答しません。出力を中止しました。";
    case PlotError::FileFailed: return "ＨＰＧＬファイルの書き込みに失敗しました。";
    default: return {};
    }
}

unsigned PlotFlowFlags(int flowControl)
{
    // Index 1 gives bit 1, 2 gives 2 and 3 gives 4; 0 and any other index give no flow control.
    switch (flowControl) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 4;
    default: return 0;
    }
}

bool PlotTakesLayer(const PlotJob& job, int type, int layer)
{
    // Grid entities and AllLayers always plot. Otherwise the current layer plots whatever its
    // state, and another layer only when its LayerStates entry is 2. A layer outside the table is
    // dropped unless it is current.
    if (type == EntityType::Grid || job.AllLayers) return true;
    if (layer == job.PlotCurrentLayer) return true;
    return layer >= 0 && layer < static_cast<int>(job.LayerStates.size()) &&
           job.LayerStates[static_cast<std::size_t>(layer)] == 2;
}

// Passes the emitter's commands to the run's channel. After the first refused command it sets
// stalled and sends nothing more of that entity.
class CPlotRun::ChannelSink : public HpglCommandSink {
public:
    explicit ChannelSink(CPlotRun& run) : run_(run) {}
    void Command(std::string_view command) override
    {
        if (!stalled) stalled = !run_.Send(command);
    }
    bool stalled = false;

private:
    CPlotRun& run_;
};

CPlotRun::~CPlotRun()
{
    Cancel();
    // Closes only when no earlier path has closed, discarded or given up the channel, so Close is
    // never called twice.
    if (channelOpen_) {
        channel_.Close();
        channelOpen_ = false;
    }
}

bool CPlotRun::Send(std::string_view command)
{
    return channel_.WriteLine(command);
}

int CPlotRun::Start()
{
    count_ = 0;
    for (const CEntity* e = job_.First; e; e = e->next) ++count_;
    // The percentage moves once every step_ + 1 ticks. For example, 250 entities give step_ 2, so
    // it advances on the first tick and then on every third one.
    step_ = count_ / 100;
    sinceStep_ = 0;
    percent_ = 0;
    error_ = PlotError::None;
    running_ = false;

    // The command set is checked before anything is opened, so a bad set leaves the port or file
    // untouched.
    if (job_.CommandSet < 0 || job_.CommandSet > HpglLastCommandSet) {
        error_ = PlotError::NoCommandSet;
        return error_;
    }
    emitter_.Prepare(job_.CommandSet, job_.OffsetXmm, job_.OffsetYmm);
    if (!channel_.Open(job_.Port, job_.BaudIndex, job_.DataBitsIndex, job_.Parity, job_.StopBitsIndex,
                       PlotFlowFlags(job_.FlowControl))) {
        error_ = !job_.ToFile ? PlotError::OpenFailed : channel_.Told() ? PlotError::FileTold : PlotError::FileFailed;
        return error_;
    }
    channelOpen_ = true;
    bool sent = Send(emitter_.StartString());
    // The origin command is sent only for command sets 2 and 3, and only if the start string was
    // taken.
    if (sent && (job_.CommandSet == 2 || job_.CommandSet == 3))
        sent = Send(emitter_.OriginCommand(job_.OffsetXmm, job_.OffsetYmm));
    emitter_.PaperFactor = HpglPaperFactor(job_.PaperBased, job_.PaperIndex);
    emitter_.PlotScale = HpglPlotScale(job_.ExtMinX, job_.ExtMinY, job_.ExtMaxX, job_.ExtMaxY, job_.ScaleIndex,
                                       job_.DocumentScale);
    emitter_.ExtMinX = job_.ExtMinX;
    emitter_.ExtMinY = job_.ExtMinY;
    if (!sent) {
        error_ = CloseRefused();
        return error_;
    }
    // An empty chain still gets its start string, then closes at once. A file that cannot be kept
    // reports that error instead of NothingToPlot.
    if (!job_.First) {
        channelOpen_ = false;
        if (!channel_.Close() && job_.ToFile) {
            error_ = channel_.Told() ? PlotError::FileTold : PlotError::FileFailed;
            return error_;
        }
        error_ = PlotError::NothingToPlot;
        return error_;
    }
    current_ = job_.First;
    running_ = true;
    return error_;
}

int CPlotRun::CloseRefused()
{
    // Cleared first so the destructor does not close the channel again. The result of Close is
    // ignored because the error is already decided.
    channelOpen_ = false;
    channel_.Close();
    return !job_.ToFile ? PlotError::Stalled : channel_.Told() ? PlotError::FileTold : PlotError::FileFailed;
}

void CPlotRun::Finish()
{
    running_ = false;
    if (!Send(emitter_.EndString())) {
        error_ = CloseRefused();
        return;
    }
    channelOpen_ = false;
    if (!channel_.Close())
        error_ = !job_.ToFile ? PlotError::Stalled : channel_.Told() ? PlotError::FileTold : PlotError::FileFailed;
}

CPlotRun::Step CPlotRun::Tick()
{
    // An error is checked before running_, so a failed run keeps answering Failed. A run that was
    // never started or was cancelled answers Finished.
    if (error_ != PlotError::None) return Step::Failed;
    if (!running_) return Step::Finished;
    // The tick after the last entity sets 100 percent and sends the end string.
    if (!current_) {
        percent_ = 100;
        Finish();
        return error_ == PlotError::None ? Step::Finished : Step::Failed;
    }
    const CEntity& e = *current_;
    // Deleted entities and entities on layers that are not taken still advance current_ and the
    // progress count.
    if (e.state != EntityState::Deleted && PlotTakesLayer(job_, e.type, e.layer)) {
        ChannelSink sink(*this);
        emitter_.OutputEntity(e, sink);
        if (sink.stalled) {
            // A plotter that takes nothing more gets no end string either;
            // a file the disk refused is not kept.
            running_ = false;
            error_ = CloseRefused();
            return Step::Failed;
        }
    }
    current_ = current_->next;
    // The percent_ == 0 test makes the first tick show 1 percent even when step_ is large.
    if (sinceStep_ >= step_ || percent_ == 0) {
        sinceStep_ = 0;
        percent_ = std::min(percent_ + 1, 100);
    } else {
        ++sinceStep_;
    }
    return Step::Running;
}

void CPlotRun::Cancel()
{
    if (!running_) return;
    // A port finishes as a whole plot does, so Finish may still set Stalled.
    if (!job_.ToFile) {
        Finish();
        return;
    }
    // Part of a plot, ended as every plot ends, would be taken for a whole
    // one by a plotter or a viewer: none is kept.
    running_ = false;
    // Cleared so the destructor does not call Close after Discard.
    channelOpen_ = false;
    channel_.Discard();
}
