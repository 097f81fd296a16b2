/*
 * Records which stretches of one-pixel marks the boxes of drawing overlapped, and gives them back
 * as rectangles. Start clips each mark to the area and gives it a difference array; Cover adds +1
 * and -1 there per box; Take sums the array into runs and clears it for the next round.
 */
#include "view/MarkCoverage.h"

#include <algorithm>
#include <utility>

void MarkCoverage::Start(std::span<const Mark> marks, const platform::Rect& area)
{
    tracks_.clear();
    for (Mark m : marks) {
        const int lo = m.alongX ? area.left : area.top, hi = (m.alongX ? area.right : area.bottom) - 1;
        const int across0 = m.alongX ? area.top : area.left, across1 = (m.alongX ? area.bottom : area.right) - 1;
        if (m.from > m.to)
            std::swap(m.from, m.to);
        m.from = std::max(m.from, lo);
        m.to = std::min(m.to, hi);
        if (m.from > m.to || m.at < across0 || m.at > across1)
            continue;
        // Two slots more than the mark's length less one, so that the -1 for a box reaching the
        // mark's last pixel (index to - from + 1) still has a slot.
        tracks_.push_back({m, std::vector<int>(static_cast<std::size_t>(m.to - m.from) + 2, 0), false});
    }
}

void MarkCoverage::Cover(const platform::Rect& box)
{
    for (Track& t : tracks_) {
        const Mark& m = t.mark;
        const int across0 = m.alongX ? box.top : box.left, across1 = m.alongX ? box.bottom : box.right;
        if (m.at < across0 || m.at >= across1)
            continue;
        const int lo = std::max(m.from, m.alongX ? box.left : box.top);
        const int hi = std::min(m.to, (m.alongX ? box.right : box.bottom) - 1);
        if (lo > hi)
            continue;
        // For example, a row mark from 10 to 19 and a box with left 12 and right 16 give +1 at
        // index 2 and -1 at index 6.
        ++t.steps[static_cast<std::size_t>(lo - m.from)];
        --t.steps[static_cast<std::size_t>(hi - m.from) + 1];
        t.covered = true;
    }
}

std::vector<platform::Rect> MarkCoverage::Take()
{
    std::vector<platform::Rect> out;
    for (Track& t : tracks_) {
        if (!t.covered)
            continue;
        t.covered = false;
        const Mark& m = t.mark;
        int depth = 0, start = 0;
        for (std::size_t i = 0; i < t.steps.size(); ++i) {
            const int before = depth;
            // Summing the steps in order gives how many boxes cover each pixel; exchanging them
            // for zero clears the array for the next Cover and Take.
            depth += std::exchange(t.steps[i], 0);
            const int pos = m.from + static_cast<int>(i);
            // In the example the depth turns positive at 12 and falls back to zero at 16, giving
            // the rectangle [12, 16) along the mark's row.
            if (before == 0 && depth > 0)
                start = pos;
            else if (before > 0 && depth == 0)
                out.push_back(m.alongX ? platform::Rect{start, m.at, pos, m.at + 1}
                                       : platform::Rect{m.at, start, m.at + 1, pos});
        }
    }
    return out;
}
