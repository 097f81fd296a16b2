#pragma once
// Which pixels of a few thin marks a stretch of drawing went over: marks
// one pixel thick along a row or a column (the sheet's frame and origin
// mark), boxes of drawing noted one by one in constant time, and the
// covered stretches of each mark given back as rectangles to draw the marks
// again in. Device pixels throughout.

#include "platform/Dc.h"

#include <span>
#include <vector>

class MarkCoverage {
public:
    struct Mark {
        bool alongX;   // a row (y = at) rather than a column (x = at)
        int at;
        int from, to;  // the other coordinate, both ends included
    };

    // Starts afresh on these marks, cut to the area (right and bottom left
    // out); what was covered before is forgotten.
    void Start(std::span<const Mark> marks, const platform::Rect& area);
    // A box drawing went over (right and bottom left out).
    void Cover(const platform::Rect& box);
    // The covered stretches, one rectangle one pixel thick each (right and
    // bottom left out), in the order of the marks; afterwards nothing is
    // covered.
    std::vector<platform::Rect> Take();

private:
    struct Track {
        Mark mark;
        // +1 where a covered stretch starts, -1 one past its end.
        std::vector<int> steps;
        bool covered = false;
    };
    std::vector<Track> tracks_;
};
