// The back buffer that a view shows.
#include "platform/BackBuffer.h"

#include <QApplication>
#include <QPaintEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using namespace platform;

namespace {

// A widget that shows a back buffer, as a view does.
class Shown : public QWidget {
public:
    Shown() : buffer(this) { resize(120, 80); }
    BackBuffer buffer;
    int paints = 0;
    QRegion exposed;  // what the paint events asked to show

protected:
    void paintEvent(QPaintEvent* e) override
    {
        ++paints;
        exposed += e->region();
        buffer.Paint(e);
    }
    void resizeEvent(QResizeEvent*) override { buffer.Resize(width(), height()); }
};

// The content the owner draws: a filled box.
void DrawContent(Dc& dc, bool erase, int* calls)
{
    ++*calls;
    if (erase) dc.FillRect(dc.GetClipBox(), Brush::Solid(Rgb(255, 255, 255)));
    dc.SelectBrush(Brush::Solid(Rgb(0, 0, 255)));
    dc.Rectangle(20, 20, 60, 50);
}

// A paint routine that notes each clip box and fills it red; the buffer is
// painted once with it, so that what is noted from then on is what was
// asked for after.
void NoteClips(Shown& w, std::vector<Rect>& clips)
{
    w.buffer.SetPaintRoutine([&clips](Dc& dc, bool) {
        clips.push_back(dc.GetClipBox());
        dc.FillRect({0, 0, 120, 80}, Brush::Solid(Rgb(255, 0, 0)));
    });
    w.buffer.Validate();
    clips.clear();
}

} // namespace

TEST(BackBuffer, ClientDcDrawsAtOnceAndXorTwiceLeavesNoTrace)
{
    Shown w;
    int calls = 0;
    w.buffer.SetPaintRoutine([&](Dc& dc, bool erase) { DrawContent(dc, erase, &calls); });
    w.buffer.Resize(120, 80);
    w.buffer.Validate();
    EXPECT_EQ(calls, 1);
    const QImage before = w.buffer.Image().copy();
    {
        auto dc = w.buffer.GetClientDc();
        dc->SetRop2(Rop2::NotXorPen);
        dc->SelectPen(Pen::Make(PenStyle::Dot, 0, Rgb(255, 0, 0)));
        dc->Rectangle(10, 10, 100, 70);
    }
    EXPECT_NE(w.buffer.Image(), before); // drawn into the buffer at once
    {
        auto dc = w.buffer.GetClientDc();
        dc->SetRop2(Rop2::NotXorPen);
        dc->SelectPen(Pen::Make(PenStyle::Dot, 0, Rgb(255, 0, 0)));
        dc->Rectangle(10, 10, 100, 70);
    }
    EXPECT_EQ(w.buffer.Image(), before);
    EXPECT_EQ(calls, 1); // no redraw was needed
}

TEST(BackBuffer, InvalidatingRedrawsThroughTheOwnerAndRemovesXorFigures)
{
    Shown w;
    int calls = 0;
    w.buffer.SetPaintRoutine([&](Dc& dc, bool erase) { DrawContent(dc, erase, &calls); });
    w.buffer.Resize(120, 80);
    w.buffer.Validate();
    const QImage clean = w.buffer.Image().copy();
    {
        auto dc = w.buffer.GetClientDc();
        dc->SetRop2(Rop2::NotXorPen);
        dc->MoveTo(0, 30);
        dc->LineTo(120, 30);
    }
    EXPECT_NE(w.buffer.Image(), clean);
    w.buffer.Invalidate({0, 25, 120, 35});
    EXPECT_TRUE(w.buffer.HasInvalid());
    EXPECT_NE(w.buffer.Image(), clean); // not before the next paint
    w.buffer.Validate();
    EXPECT_FALSE(w.buffer.HasInvalid());
    EXPECT_EQ(w.buffer.Image(), clean);
    EXPECT_EQ(calls, 2);
}

TEST(BackBuffer, RedrawIsClippedToTheInvalidArea)
{
    Shown w;
    w.buffer.Resize(120, 80);
    Rect clip;
    w.buffer.SetPaintRoutine([&](Dc& dc, bool) {
        clip = dc.GetClipBox();
        dc.FillRect({0, 0, 120, 80}, Brush::Solid(Rgb(255, 0, 0)));
    });
    w.buffer.Validate();
    w.buffer.Image().fill(Qt::white);
    w.buffer.Invalidate({10, 10, 20, 30});
    w.buffer.Validate();
    EXPECT_EQ(clip, (Rect{10, 10, 20, 30}));
    EXPECT_EQ(w.buffer.Image().pixel(10, 10), 0xFFFF0000);
    EXPECT_EQ(w.buffer.Image().pixel(19, 29), 0xFFFF0000);
    EXPECT_EQ(w.buffer.Image().pixel(20, 29), 0xFFFFFFFF);
}

// Areas far apart are painted one by one, each clipped to itself, so that
// a paint draws what lies in it and not what lies between them; areas that
// fill most of the rectangle round them, or too many, are painted as that
// one rectangle.
TEST(BackBuffer, AFewAreasFarApartArePaintedOneByOne)
{
    const struct {
        const char* what;
        std::vector<Rect> marked;
        std::vector<Rect> painted;
    } cases[] = {
        {"two corners", {{2, 3, 10, 9}, {100, 60, 115, 75}}, {{2, 3, 10, 9}, {100, 60, 115, 75}}},
        {"side by side", {{10, 10, 30, 20}, {30, 10, 50, 22}}, {{10, 10, 50, 22}}},
        {"overlapping", {{10, 10, 40, 40}, {20, 20, 50, 50}}, {{10, 10, 50, 50}}},
        {"a row of nine apart", {}, {{0, 70, 116, 72}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Shown w;
        w.buffer.Resize(120, 80);
        std::vector<Rect> clips;
        w.buffer.SetPaintRoutine([&](Dc& dc, bool erase) {
            clips.push_back(dc.GetClipBox());
            EXPECT_TRUE(erase);
            dc.FillRect({0, 0, 120, 80}, Brush::Solid(Rgb(255, 0, 0)));
        });
        w.buffer.Validate();
        clips.clear();
        w.buffer.Image().fill(Qt::white);
        std::vector<Rect> marked = c.marked;
        if (marked.empty())
            for (int i = 0; i < 9; ++i)
                marked.push_back({i * 14, 70, i * 14 + 4, 72});
        for (const Rect& r : marked)
            w.buffer.Invalidate(r);
        w.buffer.Validate();
        EXPECT_EQ(clips, c.painted);
        // Red where painted, white elsewhere.
        int red = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 120; ++x)
                red += w.buffer.Image().pixel(x, y) == 0xFFFF0000;
        int inPainted = 0;
        for (const Rect& r : c.painted)
            inPainted += r.Width() * r.Height();
        EXPECT_EQ(red, inPainted);
    }
}

// Thousands of areas (a million selected entities let go at once) are
// gathered as the rectangle round them, and an area already waiting adds
// nothing and says so, so that its repaint is not asked for again.
TEST(BackBuffer, ManyAreasAreGatheredAsTheRectangleRoundThem)
{
    Shown w;
    w.buffer.Resize(120, 80);
    std::vector<Rect> clips;
    NoteClips(w, clips);
    int asked = 0;
    Rect round{120, 80, 0, 0};
    for (int i = 0; i < 5000; ++i) {
        const int x = (i * 37) % 100, y = (i * 53) % 60;
        const Rect r{x + 5, y + 7, x + 9, y + 10};
        asked += w.buffer.Invalidate(r);
        round = {std::min(round.left, r.left), std::min(round.top, r.top), std::max(round.right, r.right),
                 std::max(round.bottom, r.bottom)};
    }
    EXPECT_LT(asked, 200);
    EXPECT_FALSE(w.buffer.Invalidate({50, 40, 52, 42}));
    w.buffer.Validate();
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0], round);
    EXPECT_TRUE(w.buffer.Invalidate({50, 40, 52, 42}));
}

// Areas asked for in rows, each overlapping the one before (lines drawn one
// after another, let go at once), are gathered as the rectangle round them
// too, though their region would stay a few rectangles: past the first few
// areas, one asks for a repaint only where it grows the rectangle, and the
// widget is told the whole rectangle.
TEST(BackBuffer, AreasInRowsAreGatheredAsTheRectangleRoundThem)
{
    Shown w;
    w.show();
    QApplication::processEvents();
    std::vector<Rect> clips;
    NoteClips(w, clips);
    QApplication::processEvents();
    w.exposed = QRegion();
    constexpr int Rows = 40, PerRow = 90;
    int asked = 0;
    Rect round{120, 80, 0, 0};
    for (int row = 0; row < Rows; ++row)
        for (int i = 0; i < PerRow; ++i) {
            const int y = 10 + row + i % 2;
            const Rect r{i, y, i + 20, y + 12};
            asked += w.buffer.Invalidate(r);
            round = {std::min(round.left, r.left), std::min(round.top, r.top), std::max(round.right, r.right),
                     std::max(round.bottom, r.bottom)};
        }
    // The first row grows the rectangle area by area, a later row by a
    // pixel once.
    EXPECT_LE(asked, PerRow + 2 * Rows);
    EXPECT_FALSE(w.buffer.Invalidate({50, 30, 60, 40}));
    QApplication::processEvents();
    EXPECT_EQ(clips, std::vector<Rect>{round});
    const QRect shown(round.left, round.top, round.Width(), round.Height());
    EXPECT_TRUE(QRegion(shown).subtracted(w.exposed).isEmpty());
    EXPECT_EQ(w.buffer.Image().pixel(round.right - 1, round.bottom - 1), 0xFFFF0000);
    EXPECT_FALSE(w.buffer.HasInvalid());
    EXPECT_TRUE(w.buffer.Invalidate({50, 30, 60, 40}));
}

// A few small clusters far apart, however many areas make them, are painted
// as a rectangle each: what lies between them is not painted, a paint
// draws at most about twice what was asked for, and where the rectangles
// overlap no pixel is painted twice.
TEST(BackBuffer, AFewClustersArePaintedWhereTheyLie)
{
    std::vector<Rect> dozenAtACorner;
    for (int i = 0; i < 12; ++i)
        dozenAtACorner.push_back({2 + i, 3 + 2 * i, 14 + i, 15 + 2 * i});
    std::vector<Rect> dozenAndOneFar = dozenAtACorner;
    dozenAndOneFar.push_back({104, 64, 116, 76});
    const struct {
        const char* what;
        std::vector<Rect> marked;
    } cases[] = {
        {"a dozen overlapping at a corner and one far away", dozenAndOneFar},
        {"one far away and a dozen overlapping at a corner",
         [&] {
             std::vector<Rect> marked{{104, 64, 116, 76}};
             marked.insert(marked.end(), dozenAtACorner.begin(), dozenAtACorner.end());
             return marked;
         }()},
        {"a thousand at one spot and one far away",
         [] {
             std::vector<Rect> marked(1000, Rect{4, 4, 10, 10});
             marked.push_back({104, 64, 116, 76});
             return marked;
         }()},
        {"a row and a column from one corner", {{0, 0, 120, 3}, {0, 0, 3, 80}}},
        {"a column and a row crossing it", {{50, 0, 54, 80}, {0, 40, 120, 43}, {100, 2, 110, 6}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Shown w;
        w.buffer.Resize(120, 80);
        std::vector<Rect> clips;
        NoteClips(w, clips);
        w.buffer.Image().fill(Qt::white);
        QRegion asked;
        for (const Rect& r : c.marked) {
            w.buffer.Invalidate(r);
            asked += QRect(r.left, r.top, r.Width(), r.Height());
        }
        w.buffer.Validate();
        // How often each pixel was painted.
        std::vector<int> times(120 * 80, 0);
        for (const Rect& clip : clips)
            for (int y = clip.top; y < clip.bottom; ++y)
                for (int x = clip.left; x < clip.right; ++x)
                    ++times[y * 120 + x];
        // Pixels painted, painted more than once, asked for and not painted,
        // and red where not painted or white where painted.
        int painted = 0, twice = 0, askedLeft = 0, mismatched = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 120; ++x) {
                const int n = times[y * 120 + x];
                painted += n != 0;
                twice += n > 1;
                askedLeft += asked.contains(QPoint(x, y)) && n == 0;
                mismatched += (w.buffer.Image().pixel(x, y) == 0xFFFF0000) != (n != 0);
            }
        EXPECT_EQ(askedLeft, 0);
        EXPECT_EQ(twice, 0);
        EXPECT_EQ(mismatched, 0);
        int askedPixels = 0;
        for (const QRect& r : asked)
            askedPixels += r.width() * r.height();
        EXPECT_LE(painted, 2 * askedPixels);
        EXPECT_EQ(w.buffer.Image().pixel(60, 20), 0xFFFFFFFF);
    }
}

TEST(BackBuffer, RepaintNowShowsAtOnce)
{
    Shown w;
    int calls = 0;
    w.buffer.SetPaintRoutine([&](Dc& dc, bool erase) { DrawContent(dc, erase, &calls); });
    w.show();
    QApplication::processEvents();
    const int paintsBefore = w.paints;
    w.buffer.Invalidate({0, 0, 50, 50});
    w.buffer.RepaintNow({0, 0, 50, 50});
    EXPECT_GT(w.paints, paintsBefore); // painted without returning to the event loop
    EXPECT_FALSE(w.buffer.HasInvalid());
    EXPECT_EQ(w.buffer.Image().pixel(30, 30), 0xFF0000FF);
}

TEST(BackBuffer, ClientDcReportsWhatItTouched)
{
    BackBuffer buffer;
    buffer.Resize(100, 100);
    ClientDc dc(buffer);
    dc.MoveTo(10, 20);
    dc.LineTo(30, 25);
    const Rect t = dc.Touched();
    EXPECT_LE(t.left, 10);
    EXPECT_LE(t.top, 20);
    EXPECT_GE(t.right, 30);
    EXPECT_GE(t.bottom, 25);
    EXPECT_LT(t.Width(), 30);
}

TEST(BackBuffer, TallyCountsOnPastShowUntilTaken)
{
    BackBuffer buffer;
    buffer.Resize(100, 100);
    ClientDc dc(buffer);
    dc.MoveTo(10, 20);
    dc.LineTo(30, 25);
    dc.Show();  // clears Touched, not the tally
    EXPECT_TRUE(dc.Touched().IsEmpty());
    const Rect first = dc.TakeTally();
    EXPECT_LE(first.left, 10);
    EXPECT_GE(first.right, 30);
    EXPECT_TRUE(dc.TakeTally().IsEmpty());
    dc.MoveTo(70, 70);
    dc.LineTo(80, 72);
    const Rect second = dc.TakeTally();
    EXPECT_GE(second.left, 60);
    EXPECT_LE(second.left, 70);
    EXPECT_GE(second.right, 80);
}

// The settle hook runs where the context leaves copying the pen for another
// raster mix, by SetRop2 or by RestoreDc, and as the context goes.
TEST(BackBuffer, ClientDcSettlesBeforeAnotherMixAndAsItGoes)
{
    struct Step {
        const char* what;
        std::function<void(ClientDc&)> act;
        std::vector<bool> calls;  // the released argument of each call
    };
    const Step steps[] = {
        {"copy to not-XOR", [](ClientDc& dc) { dc.SetRop2(Rop2::NotXorPen); }, {false}},
        {"copy to copy", [](ClientDc& dc) { dc.SetRop2(Rop2::CopyPen); }, {}},
        {"not-XOR to XOR",
         [](ClientDc& dc) {
             dc.SetRop2(Rop2::NotXorPen);
             dc.SetRop2(Rop2::XorPen);
         },
         {false}},
        {"back to copy and away again",
         [](ClientDc& dc) {
             dc.SetRop2(Rop2::NotXorPen);
             dc.SetRop2(Rop2::CopyPen);
             dc.SetRop2(Rop2::NotXorPen);
         },
         {false, false}},
        {"restored into not-XOR",
         [](ClientDc& dc) {
             dc.SetRop2(Rop2::NotXorPen);
             dc.SaveDc();
             dc.SetRop2(Rop2::CopyPen);
             dc.RestoreDc();
         },
         {false, false}},
        {"restored into copy",
         [](ClientDc& dc) {
             dc.SaveDc();
             dc.SetRop2(Rop2::CopyPen);
             dc.RestoreDc();
         },
         {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        BackBuffer buffer;
        buffer.Resize(50, 50);
        std::vector<bool> calls;
        {
            ClientDc dc(buffer);
            dc.SetSettleHook([&](ClientDc&, bool released) { calls.push_back(released); });
            s.act(dc);
            EXPECT_EQ(calls, s.calls);
        }
        std::vector<bool> all = s.calls;
        all.push_back(true);
        EXPECT_EQ(calls, all);
    }
}
