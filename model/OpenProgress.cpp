#include "model/OpenProgress.h"

#include "base/VectorState.h"
#include "model/Document.h"

OpenProgress::OpenProgress() : start_(std::chrono::steady_clock::now()) {}

OpenProgress::~OpenProgress()
{
    Finish();
}

void OpenProgress::Stage(int from, int to)
{
    from_ = from;
    to_ = to;
}

void OpenProgress::Report(std::size_t done, std::size_t total)
{
    if (!TheDocumentHost) return;
    if (shown_ < 0 &&
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count() < OpenProgressDelay)
        return;
    const double part = total == 0 ? 1.0 : static_cast<double>(done > total ? total : done) / static_cast<double>(total);
    const int percent = from_ + static_cast<int>(part * (to_ - from_));
    // The bar never goes back, not even when a stage reports less.
    if (percent <= shown_) return;
    shown_ = percent;
    TheDocumentHost->ShowOpenProgress(percent);
    // Painting the bar may leave the vector registers slow for the reading.
    ClearUpperVectorState();
}

void OpenProgress::Finish()
{
    if (shown_ < 0) return;
    shown_ = -1;
    if (TheDocumentHost) TheDocumentHost->ShowOpenProgress(-1);
}
