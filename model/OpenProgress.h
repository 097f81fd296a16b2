#pragma once
// How far the open of a foreign drawing, or a long export, has come, shown
// in the frame as the native open shows it: nothing for one quicker than
// OpenProgressDelay, then percentages rising to 100, and the bar taken down
// when it is over. An open runs in stages (reading the file, building the
// drawing), each given its share of the percentages.

#include <chrono>
#include <cstddef>

class OpenProgress {
public:
    OpenProgress();
    ~OpenProgress();
    OpenProgress(const OpenProgress&) = delete;
    OpenProgress& operator=(const OpenProgress&) = delete;

    // The stages that follow cover the percentages from `from` to `to`.
    void Stage(int from, int to);
    // done of total within the stage.
    void Report(std::size_t done, std::size_t total);
    // Takes the bar down when it was shown; before a message, and at the end.
    void Finish();

private:
    std::chrono::steady_clock::time_point start_;
    int from_ = 0;
    int to_ = 100;
    int shown_ = -1;  // the percentage shown, -1 while nothing is
};
