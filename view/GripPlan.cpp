// EntityRenderer: the passes of a paint of the screen, with the grips of the
// selected lines planned before they are drawn.
//
// A grip is a square of 6 by 6 pixels, outline and inside drawn opaque over
// whatever lies there. Where the grips of many short lines crowd together
// (a large drawing selected whole and shown whole), most squares are drawn
// over whole by squares drawn after them, and most lines lie whole under the
// grips that follow them. What the paint leaves on the screen is what the
// last drawing of each pixel put there, so such a square or line may be left
// out: the pixels stay exactly as they were. Whether something is drawn over
// whole after it is found by going through the selected lines from the last
// one back, noting the pixels the squares met so far cover.

#include "view/EntityRenderer.h"

#include "base/LargeBlocks.h"
#include "model/Document.h"
#include "model/SnapPointList.h"
#include "view/LineTypePen.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace {

// Pixels of the client (and a margin round it) that squares drawn later
// cover, a bit each. A square or box reaching beyond the map counts as not
// covered: it is drawn.
class CoverMap {
public:
    void Reset(int clientW, int clientH)
    {
        width = std::max(clientW, 0) + 2 * Margin;
        height = std::max(clientH, 0) + 2 * Margin;
        words = (width + 63) / 64;
        bits.assign(static_cast<std::size_t>(words) * static_cast<std::size_t>(height), 0);
    }
    // Whether every pixel of [x0, x1) × [y0, y1) is covered.
    bool Covers(int x0, int y0, int x1, int y1)
    {
        if (!Inside(x0, y0, x1, y1))
            return false;
        const int from = x0 + Margin, to = x1 + Margin;
        if (to - from <= 64) {
            // A box a word wide or less (a short line's): its bits lie in
            // one word of a row or two, the same in every row.
            const int w = from >> 6, shift = from & 63, last = (to - 1) >> 6;
            const uint64_t low = ~uint64_t(0) << shift;
            const uint64_t lowMask = last == w ? low & (~uint64_t(0) >> (63 - ((to - 1) & 63))) : low;
            const uint64_t highMask = last == w ? 0 : ~uint64_t(0) >> (63 - ((to - 1) & 63));
            const uint64_t* top = bits.data() + static_cast<std::size_t>(y0 + Margin) * words + w;
            auto open = [&](int y) {
                const uint64_t* row = top + static_cast<std::size_t>(y) * words;
                return (row[0] & lowMask) != lowMask || (highMask && (row[1] & highMask) != highMask);
            };
            // The row of the box that was open last time first: lines drawn
            // one after another leave the same edge of theirs open.
            const int rows = y1 - y0;
            if (openRow < rows && open(openRow))
                return false;
            for (int y = 0; y < rows; ++y)
                if (open(y)) {
                    openRow = y;
                    return false;
                }
            return true;
        }
        for (int y = y0; y < y1; ++y)
            if (!RowCovered(y + Margin, from, to))
                return false;
        return true;
    }
    // Whether Cover marks the square at (x, y) (it lies within the map).
    bool Marks(int x, int y) const { return Inside(x - 3, y - 3, x + 3, y + 3); }
    // The grip square at (x, y) ([x - 3, x + 3) × [y - 3, y + 3)): its
    // pixels not covered yet, the ones it shows (bit 6 × row + column;
    // none: it need not be drawn). Its pixels are covered from now on.
    uint64_t Cover(int x, int y)
    {
        const int x0 = x - 3, y0 = y - 3;
        if (!Inside(x0, y0, x0 + 6, y0 + 6))
            return platform::SquareMark::AllOfSquare;
        // Six bits a row, in one word or across two, the rows written out.
        const int bit = x0 + Margin, shift = bit & 63;
        uint64_t* row = bits.data() + static_cast<std::size_t>(y0 + Margin) * words + (bit >> 6);
        const std::size_t w = static_cast<std::size_t>(words);
        uint64_t shown = 0;
        if (shift <= 58) {
            const uint64_t low = uint64_t(0x3F) << shift;
            auto take = [&](std::size_t y) {
                uint64_t& word = row[y * w];
                const uint64_t open = (~word & low) >> shift;
                word |= low;
                return open << (6 * y);
            };
            shown = take(0) | take(1) | take(2) | take(3) | take(4) | take(5);
        } else {
            const uint64_t low = uint64_t(0x3F) << shift, high = uint64_t(0x3F) >> (64 - shift);
            auto take = [&](std::size_t y) {
                uint64_t* word = row + y * w;
                const uint64_t open = ((~word[0] & low) >> shift) | ((~word[1] & high) << (64 - shift));
                word[0] |= low;
                word[1] |= high;
                return open << (6 * y);
            };
            shown = take(0) | take(1) | take(2) | take(3) | take(4) | take(5);
        }
        return shown;
    }

private:
    static constexpr int Margin = 8;
    bool Inside(int x0, int y0, int x1, int y1) const
    {
        return x0 >= -Margin && y0 >= -Margin && x1 <= width - Margin && y1 <= height - Margin && x0 < x1 &&
               y0 < y1;
    }
    // The bits of [x0, x1) in row y, a word at a time.
    template <class Word>
    bool EachWord(int y, int x0, int x1, Word&& word)
    {
        uint64_t* row = bits.data() + static_cast<std::size_t>(y) * words;
        bool any = false;
        while (x0 < x1) {
            const int w = x0 >> 6, from = x0 & 63;
            const int to = std::min(64, from + (x1 - x0));
            const uint64_t mask = (to == 64 ? ~uint64_t(0) : (uint64_t(1) << to) - 1) & ~((uint64_t(1) << from) - 1);
            any |= word(row[w], mask);
            x0 += to - from;
        }
        return any;
    }
    bool RowCovered(int y, int x0, int x1)
    {
        return !EachWord(y, x0, x1, [](uint64_t& w, uint64_t mask) { return (w & mask) != mask; });
    }

    int width = 0, height = 0, words = 0;
    std::vector<uint64_t> bits;
    int openRow = 0;  // the row, from a box's top, last found open
};

// A grip drawn, in a word: the pixels of it that show (36 bits), and its
// place on the screen (14 bits each way, from -Offset).
class PlannedGrip {
public:
    static constexpr int Offset = 8;
    // Whether every square with a pixel on a client of this size has a place.
    static bool Fits(int clientW, int clientH) { return clientW + 2 * Offset < Span && clientH + 2 * Offset < Span; }
    PlannedGrip(platform::Point at, uint64_t shown)
        : word(shown | uint64_t(at.x + Offset) << 36 | uint64_t(at.y + Offset) << 50)
    {
    }
    platform::Point At() const
    {
        return {static_cast<int>(word >> 36 & (Span - 1)) - Offset, static_cast<int>(word >> 50) - Offset};
    }
    uint64_t Shown() const { return word & platform::SquareMark::AllOfSquare; }

private:
    static constexpr int Span = 1 << 14;
    uint64_t word;
};

// The passes DrawPasses is drawing on this thread (a paint draws one pair
// at a time), and the plan of the selected lines still to come in them:
// for each line the passes meet, the last first, what is drawn of it, and
// the grips drawn, the last first.
struct PlannedPasses {
    const EntityRenderer* renderer = nullptr;
    const std::vector<CEntity*>* entities = nullptr;
    bool planned = false;
    LargeTable<uint8_t> steps;
    LargeTable<PlannedGrip> grips;
};
thread_local PlannedPasses planned;

} // namespace

void EntityRenderer::DrawPasses(const std::vector<CEntity*>& entities)
{
    // A square left out must be one drawn over later as it was: squares of
    // copied pixels on a raster that shows them, not a page or a metafile.
    const bool plans = !printing && !exporting && !dc.IsPrinting() && dc.GetRop2() == platform::Rop2::CopyPen &&
                       PlannedGrip::Fits(clientW, clientH);
    // The plan's lists are kept from paint to paint: a large selection's
    // take megabytes, and fresh memory costs as much again to touch. They
    // are large tables, so that even the first plan's costs a page fault
    // per 2 MiB rather than per 4 KiB.
    thread_local PlannedPasses spare;
    PlannedPasses plan = std::move(spare);
    plan.renderer = plans ? this : nullptr;
    plan.entities = &entities;
    plan.planned = false;
    PlannedPasses outer = std::exchange(planned, std::move(plan));
    DrawPass(entities, 0);
    DrawPass(entities, 1);
    spare = std::exchange(planned, std::move(outer));
}

inline void EntityRenderer::RunGrip(platform::Point p, bool midpoint, uint64_t shown)
{
    // Grips take no pen of the run's: a run of grips alone takes the pen
    // of the first line that joins it.
    if (!run.open || run.printed || run.marks.size() >= RunEnds)
        OpenScreenRun(run.open && !run.printed ? run.pen : platform::Pen::Make(platform::PenStyle::Solid, 1, 0x000000));
    run.marks.push_back({static_cast<uint32_t>(run.ends.size() / 2), p, midpoint ? MidpointGripColour : GripColour,
                         shown});
}

bool EntityRenderer::DrawPlannedLine(const CEntity* line)
{
    if (planned.renderer != this)
        return false;
    if (!planned.planned) {
        planned.planned = true;
        PlanGrips(line);
    }
    if (planned.steps.empty())
        return false;
    const uint8_t step = planned.steps.back();
    planned.steps.pop_back();
    if (step & DrawsLine) {
        running = true;
        gripsPlanned = true;
        DrawLine(line, line->state);
        gripsPlanned = false;
        running = false;
    }
    // The grips in the order they are drawn.
    for (const uint8_t grip : {DrawsFirstGrip, DrawsSecondGrip, DrawsMidGrip})
        if (step & grip) {
            const PlannedGrip g = planned.grips.back();
            planned.grips.pop_back();
            RunGrip(g.At(), grip == DrawsMidGrip, g.Shown());
        }
    return true;
}

// Beside the plan, which asks it of every selected line: the compiler can
// put it in there.
int EntityRenderer::SnapPointOf(const COrvikCadDoc* doc, const CEntity* entity, int kind, double& x, double& y)
{
    if (!doc || !entity)
        return 1;
    // The earliest match (the entity's nodes come in chain order).
    for (const SnapPoint& p : doc->snaps.EntityPoints(entity))
        if (p.state == 0 && p.kind == kind) {
            x = p.x;
            y = p.y;
            return 0;
        }
    return 1;
}

void EntityRenderer::PlanGrips(const CEntity* from)
{
    const std::vector<CEntity*>& entities = *planned.entities;
    LargeTable<uint8_t>& steps = planned.steps;
    LargeTable<PlannedGrip>& grips = planned.grips;
    steps.clear();
    grips.clear();
    // Room for the most the plan can hold at once: the lists do not grow
    // (and move) on the way, and only what they take is touched.
    steps.reserve(entities.size());
    grips.reserve(3 * entities.size());
    // The pass the line is in, and its place there: the plan runs from it
    // to the end of pass 1.
    const int fromPass = InPass(from, 1) ? 1 : 0;
    const std::size_t fromIndex =
        static_cast<std::size_t>(std::find(entities.begin(), entities.end(), from) - entities.begin());
    thread_local CoverMap covered;
    covered.Reset(clientW, clientH);
    // The first end of the line met last (drawn next), whether its square
    // went on the map, and whether any of its squares showed.
    double chainX = std::numeric_limits<double>::quiet_NaN(), chainY = chainX;
    platform::Point chainPixel{};
    bool chainCovered = false, chainShowed = false;
    // From the last line of pass 1 back to that line: the steps come out
    // last line first, as the drawing takes them from the back. Every
    // selected line a pass meets has its step; one off the screen draws
    // nothing.
    for (int pass = 1; pass >= fromPass; --pass) {
        const std::size_t first = pass == fromPass ? fromIndex : 0;
        for (std::size_t i = entities.size(); i-- > first;) {
            const CEntity* e = entities[i];
            if (e->type != EntityType::Line || !LineShowsGrips(e) || !InPass(e, pass))
                continue;
            if (e->values.size() < 4) {
                steps.push_back(0);
                continue;
            }
            double x1 = e->values[0], y1 = e->values[1], x2 = e->values[2], y2 = e->values[3];
            if (SegmentOutsideRect(x1, y1, x2, y2, visibleX0, visibleY0, visibleX1, visibleY1)) {
                steps.push_back(0);
                continue;
            }
            // A line that ends where the one drawn after it starts (a
            // chain drawn line by line) has that end's pixel worked out
            // already, and its square there lies under that line's first.
            const bool chained = x2 == chainX && y2 == chainY;
            const platform::Point a = ToPixel(x1, y1), b = chained ? chainPixel : ToPixel(x2, y2);
            const bool secondUnder = chained && chainCovered;
            chainX = x1;
            chainY = y1;
            chainPixel = a;
            chainCovered = false;
            // A thin line's pixels lie in the box of its ends (a pixel more
            // for safety); a wide pen's reach further (the screen's width
            // of a look, as LookOf gives it).
            const bool thick = PenOfLineType(e->style / 100).Thick();
            // Where later squares cover the box of its ends' squares and a
            // pixel round it, nothing of the line shows: the common case of
            // a crowded screen, told by one look. The midpoint lies in the
            // box of the ends (a nearly level or upright line's is not
            // their mean: it lies half the line's length from the first end
            // along the level or upright, short of the second), so its
            // square, a pixel's rounding off at most, is covered too.
            // A line chained to one whose squares showed most likely shows
            // too (lines drawn one after another along a row): it goes
            // straight to the look at each square, which answers the same.
            const bool lookAtBox = !(chained && chainShowed);
            chainShowed = false;
            if (lookAtBox && covered.Covers(std::min(a.x, b.x) - 4, std::min(a.y, b.y) - 4, std::max(a.x, b.x) + 4,
                                            std::max(a.y, b.y) + 4)) {
                chainCovered = true;
                steps.push_back(thick ? DrawsLine : 0);
                continue;
            }
            uint8_t step = 0;
            // The line's pixels, and one more round them for safety: where
            // later squares and its own cover them, it does not show. A
            // short line's lie within one of its own squares.
            const int boxX0 = std::min(a.x, b.x) - 1, boxY0 = std::min(a.y, b.y) - 1,
                      boxX1 = std::max(a.x, b.x) + 2, boxY1 = std::max(a.y, b.y) + 2;
            bool lineCovered = false;
            // The grips go in the order they are drawn, backwards: the
            // midpoint's, the second end's, the first end's. A square with
            // no pixel on the client is not drawn at all; one `under` a
            // square met before shows nothing. The answer: whether the
            // square lies on the map, covered from here on.
            auto grip = [&](int x, int y, uint8_t which, bool under) __attribute__((always_inline)) {
                if (x + 3 <= 0 || y + 3 <= 0 || x - 3 >= clientW || y - 3 >= clientH)
                    return false;
                if (!under)
                    if (const uint64_t pixels = covered.Cover(x, y)) {
                        step |= which;
                        grips.emplace_back(platform::Point{x, y}, pixels);
                    }
                const bool marks = covered.Marks(x, y);
                lineCovered = lineCovered ||
                              (x - 3 <= boxX0 && boxX1 <= x + 3 && y - 3 <= boxY0 && boxY1 <= y + 3 && marks);
                return marks;
            };
            double mx = 0, my = 0;
            if (SnapPointOf(doc, e, SnapKind::LineMidpoint, mx, my) == 0) {
                const platform::Point m = ToPixel(mx, my);
                grip(m.x, m.y, DrawsMidGrip, false);
            }
            grip(b.x, b.y, DrawsSecondGrip, secondUnder);
            chainCovered = grip(a.x, a.y, DrawsFirstGrip, false);
            chainShowed = step != 0;
            if (thick || !(lineCovered || covered.Covers(boxX0, boxY0, boxX1, boxY1)))
                step |= DrawsLine;
            steps.push_back(step);
        }
    }
}
