#pragma once
// A loose quadtree of boxes that takes them in and out one by one. Every
// spatial index of the model keeps its elements in one: the crossing
// candidates of the snap points and the view's paint and pick index file
// entity boxes under the entity's slot (BoxTreeOf, which asks them for the
// boxes rather than keeping copies); the snap points are points, boxes of no
// size, filed by their address (SnapPointTree).
//
// A box lives in the deepest node that holds its centre and is at least
// twice its size, once that node has split; a node splits when it holds more
// than a handful whose centres differ. Every node knows the box of
// everything filed in and below it; that box only grows until Clear, which
// keeps removal cheap and every query exact. Boxes must be finite and within
// +-1e15 (Fits).
//
// Long thin boxes (a grid of lines across the drawing) stay in the nodes near
// the root, where every query would meet them all. A node keeps those that
// are thin across their length in two lists sorted by where they stand
// across it (wide ones by y0, tall ones by x0), so that a query reads only
// the ones in its band. Removal takes constant time from the plain list when
// the owner knows the place, and a binary search from the sorted ones; a
// sorted list is cut into short runs, so that filing or taking out one box
// moves only the rest of its run, however many the list holds.
//
// BasicBoxTree<Elem, Owner> holds the nodes; Owner derives from it and says
// what an element's box is (Box BoxOf(Elem) const) and hears where it is
// filed (void Placed(Elem, int32_t node, uint32_t place)).

#include "base/LargeBlocks.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

struct TreeBox {
    double x0, y0, x1, y1;
};

// Whether two boxes (anything with x0, y0, x1, y1) meet, edges included.
template <class A, class B>
bool BoxesMeet(const A& a, const B& b)
{
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

template <class Elem, class Owner>
class BasicBoxTree {
public:
    using Box = TreeBox;

    static bool Fits(const Box& b)
    {
        for (double c : {b.x0, b.y0, b.x1, b.y1})
            if (!std::isfinite(c) || std::fabs(c) >= PlaceLimit)
                return false;
        return b.x0 <= b.x1 && b.y0 <= b.y1;
    }

    std::size_t Size() const { return count; }

    // Calls visit(elem) for every box that meets `b` (edges included), in no
    // particular order.
    template <class Visit>
    void Query(const Box& b, Visit&& visit) const
    {
        if (root >= 0)
            QueryNode(root, b, visit);
    }

    // For a nearest search: calls consider(elem) for the elements of every
    // node whose boxes may lie within bound() of (x, y), nearer nodes first,
    // so that consider can narrow the bound as it goes.
    template <class Consider, class Bound>
    void Near(double x, double y, Consider&& consider, Bound&& bound) const
    {
        if (root >= 0)
            NearNode(root, x, y, consider, bound);
    }

    void Clear()
    {
        nodes.clear();
        held.clear();
        slab.reset();
        bandStore.clear();
        root = -1;
        rootBounds = {0, 0, 0, 0};
        count = 0;
    }

protected:
    // Where a box sits in its node: at a place in `items`, or in a sorted list.
    static constexpr uint32_t InWide = UINT32_MAX - 1;
    static constexpr uint32_t InTall = UINT32_MAX;
    // What an owner that keeps no places passes to Drop.
    static constexpr uint32_t Unknown = UINT32_MAX - 2;

    // Tuning; an owner may hide them with its own.
    static constexpr std::size_t SplitAbove = 32;
    static constexpr double MinNodeSize = 1.0 / 64.0;
    // Whether every box has no size (a point).
    static constexpr bool PointsOnly = false;

    // Files the element, whose box must fit.
    void File(Elem e) { File(e, Self().BoxOf(e)); }
    // The same with its box, as the owner would answer it.
    void File(Elem e, const Box& b)
    {
        const double size = std::max(b.x1 - b.x0, b.y1 - b.y0);
        GrowToContain(Centre(b, &Box::x0, &Box::x1), Centre(b, &Box::y0, &Box::y1), size);
        Place(e, root, rootBounds, b);
        ++count;
    }

    // Files every record (an element, or an (element, box) pair) into an
    // empty tree at once, building the nodes top down; the records are
    // reordered, their boxes must fit and their elements differ.
    template <class Rec>
    void FileMany(Rec* begin, Rec* end)
    {
        if (begin == end)
            return;
        double cx0 = INFINITY, cy0 = INFINITY, cx1 = -INFINITY, cy1 = -INFINITY, size = 0;
        for (const Rec* it = begin; it != end; ++it) {
            const Box b = BoxOfRec(*it);
            const double cx = Centre(b, &Box::x0, &Box::x1);
            const double cy = Centre(b, &Box::y0, &Box::y1);
            cx0 = std::min(cx0, cx);
            cy0 = std::min(cy0, cy);
            cx1 = std::max(cx1, cx);
            cy1 = std::max(cy1, cy);
            size = std::max({size, b.x1 - b.x0, b.y1 - b.y0});
        }
        // A root from the lowest centre, doubled from the size one by one
        // would start with until it holds every centre and the largest box.
        const double x0 = std::floor(cx0 / FirstRootSize) * FirstRootSize;
        const double y0 = std::floor(cy0 / FirstRootSize) * FirstRootSize;
        double s = FirstRootSize;
        while (s < size || x0 + s <= cx1 || y0 + s <= cy1)
            s *= 2.0;
        rootBounds = {x0, y0, x0 + s, y0 + s};
        root = NewNode(rootBounds);
        count = static_cast<std::size_t>(end - begin);
        const int levels = count > Owner::SplitAbove && count <= UINT32_MAX ? ExactLevels(x0, y0, s) : 0;
        if (levels > 0)
            FillSorted(begin, end, levels);
        else
            Fill(root, rootBounds, begin, end);
    }

    // Takes the element out of the node it is filed in; `place` is its place
    // there as told to Placed, or Unknown to look for it among the node's
    // items (an owner that keeps no places files only points, which never
    // go to a band). False when it is not there.
    bool Drop(int32_t node, Elem e, uint32_t place)
    {
        Held& home = held[Index(node)];
        if (place == Unknown) {
            const auto it = std::find(home.items.begin(), home.items.end(), e);
            if (it == home.items.end())
                return false;
            place = static_cast<uint32_t>(it - home.items.begin());
        }
        if (place != InWide && place != InTall) {
            const Elem moved = home.items.back();
            home.items[place] = moved;
            Self().Placed(moved, node, place);
            home.items.pop_back();
            --count;
            return true;
        }
        Bands& bands = bandStore[Index(home.bands)];
        Band& band = place == InWide ? bands.wide : bands.tall;
        double Box::*key = place == InWide ? &Box::y0 : &Box::x0;
        // An owner that keeps no boxes may be told of a change after it
        // happened: the element then sits where its old box put it.
        if (!band.Erase({Self().BoxOf(e).*key, e}) && !band.EraseAnywhere(e))
            return false;
        --count;
        return true;
    }

    // The node a point is filed in, found by the descent that filed it; -1
    // when there is none. A point goes down every split node (one splits
    // only while its quadrants are no smaller than the least size).
    int32_t Home(double x, double y) const
    {
        static_assert(Owner::PointsOnly, "only points are found by their place");
        if (root < 0 || !Holds(rootBounds, x, y))
            return -1;
        int32_t n = root;
        while (n >= 0 && nodes[Index(n)].child[0] != Unsplit)
            n = nodes[Index(n)].child[Quadrant(nodes[Index(n)], x, y)];
        return n;
    }

private:
    static constexpr double PlaceLimit = 1e15;
    static constexpr double FirstRootSize = 1024.0;
    // A box that stays in a split node for its length is kept in a sorted band
    // when it is no thicker than this share of the node.
    static constexpr double ThinShare = 1.0 / 64.0;
    // The first child of a node that has not split.
    static constexpr int32_t Unsplit = -2;

    // Boxes sorted by one coordinate (y0 for wide ones, x0 for tall ones),
    // kept beside each element as it was filed, so that the order holds
    // whatever becomes of the box; `thick` bounds their other extent, so
    // that a query can start its search that far before its own band.
    struct Banded {
        double key;
        Elem elem;
    };
    // Boxes that share a key are ordered by their elements, so that a box
    // is found by its key and element alone among any number of others at
    // the same place (copies of one line).
    static bool Before(const Banded& a, const Banded& b)
    {
        return a.key < b.key || (a.key == b.key && std::less<Elem>{}(a.elem, b.elem));
    }
    // One sorted list in runs of at most RunMost, each the next stretch of
    // the order: filing or taking out a box moves the rest of its run only.
    // A run that outgrows that is cut in two, and one that shrinks below a
    // quarter of it joins a neighbour that has room (an empty one always
    // does), so that no run is empty and a long list is read run by run
    // with few short ones between.
    class Band {
    public:
        double thick = 0;

        bool empty() const { return count == 0; }
        std::size_t size() const { return count; }

        // Adds at the end, out of order; Sort orders what was appended.
        void Append(const Banded& b)
        {
            if (runs.empty())
                runs.emplace_back();
            runs.back().push_back(b);
            ++count;
        }
        void Sort()
        {
            if (runs.size() == 1 && runs[0].size() <= RunMost) {
                std::sort(runs[0].begin(), runs[0].end(), Before);
                return;
            }
            std::vector<Banded> all;
            all.reserve(count);
            for (const auto& run : runs)
                all.insert(all.end(), run.begin(), run.end());
            std::sort(all.begin(), all.end(), Before);
            runs.clear();
            for (std::size_t at = 0; at < all.size(); at += RunMost)
                runs.emplace_back(all.begin() + static_cast<std::ptrdiff_t>(at),
                                  all.begin() + static_cast<std::ptrdiff_t>(std::min(all.size(), at + RunMost)));
        }
        // Files the box in order.
        void Insert(const Banded& b)
        {
            if (runs.empty())
                runs.emplace_back();
            const std::size_t r = RunOf(b);
            std::vector<Banded>& run = runs[r];
            run.insert(std::lower_bound(run.begin(), run.end(), b, Before), b);
            ++count;
            if (run.size() > RunMost) {
                const auto half = run.begin() + static_cast<std::ptrdiff_t>(run.size() / 2);
                std::vector<Banded> upper(half, run.end());
                run.erase(half, run.end());
                runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(r + 1), std::move(upper));
            }
        }
        // Takes out the box filed under this key; false when it is not there.
        bool Erase(const Banded& b)
        {
            if (runs.empty())
                return false;
            const std::size_t r = RunOf(b);
            std::vector<Banded>& run = runs[r];
            const auto it = std::lower_bound(run.begin(), run.end(), b, Before);
            if (it == run.end() || it->key != b.key || it->elem != b.elem)
                return false;
            run.erase(it);
            Shrunk(r);
            return true;
        }
        // Takes out the element wherever it is; false when it is not there.
        bool EraseAnywhere(Elem e)
        {
            for (std::size_t r = 0; r < runs.size(); ++r) {
                std::vector<Banded>& run = runs[r];
                const auto it = std::find_if(run.begin(), run.end(), [e](const Banded& b) { return b.elem == e; });
                if (it != run.end()) {
                    run.erase(it);
                    Shrunk(r);
                    return true;
                }
            }
            return false;
        }
        // Calls visit(banded) for every box, in order.
        template <class Visit>
        void ForEach(Visit&& visit) const
        {
            for (const auto& run : runs)
                for (const Banded& b : run)
                    visit(b);
        }
        // Calls visit(banded) for the boxes whose keys lie from `from` to
        // `to`, in order.
        template <class Visit>
        void Between(double from, double to, Visit&& visit) const
        {
            auto r = std::partition_point(runs.begin(), runs.end(),
                                          [from](const std::vector<Banded>& run) { return run.back().key < from; });
            if (r == runs.end())
                return;
            auto it = std::lower_bound(r->begin(), r->end(), from, [](const Banded& b, double v) { return b.key < v; });
            for (;;) {
                for (; it != r->end(); ++it) {
                    if (it->key > to)
                        return;
                    visit(*it);
                }
                if (++r == runs.end())
                    return;
                it = r->begin();
            }
        }

    private:
        static constexpr std::size_t RunMost = 256;

        // The run a box belongs in: the first whose last box is not before
        // it, or the last run.
        std::size_t RunOf(const Banded& b) const
        {
            const auto r = std::partition_point(runs.begin(), runs.end() - 1,
                                                [&b](const std::vector<Banded>& run) { return Before(run.back(), b); });
            return static_cast<std::size_t>(r - runs.begin());
        }
        // After a box left run `r`.
        void Shrunk(std::size_t r)
        {
            if (--count == 0) {
                runs.clear();
                thick = 0;
                return;
            }
            // Into the smaller neighbour, when the two fit in one run; again
            // while what they make is that small.
            while (runs[r].size() < RunMost / 4) {
                std::size_t into = r;
                if (r > 0 && (r + 1 == runs.size() || runs[r - 1].size() <= runs[r + 1].size()))
                    into = r - 1;
                else if (r + 1 < runs.size())
                    into = r + 1;
                if (into == r || runs[into].size() + runs[r].size() > RunMost)
                    return;
                r = std::min(into, r);
                std::vector<Banded>& kept = runs[r];
                std::vector<Banded>& gone = runs[r + 1];
                kept.insert(kept.end(), gone.begin(), gone.end());
                runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(r + 1));
            }
        }

        std::vector<std::vector<Banded>> runs;
        std::size_t count = 0;
    };
    struct Bands {
        Band wide;  // by y0
        Band tall;  // by x0
    };

    // What a descent reads and widens: one cache line. A node's bounds are
    // not kept; a descent works them out from the root's as it goes, as the
    // node was made.
    struct alignas(64) Node {
        Box reach;
        double midX, midY;
        int32_t child[4] = {Unsplit, -1, -1, -1};  // quadrants: bit 0 right, bit 1 top
    };
    // The elements a node holds. A bulk build cuts the runs of its leaves
    // out of one table of the tree's (no allocation for each leaf, and a
    // large table is backed by large pages); a run that outgrows its room
    // there moves to the heap.
    class Run {
    public:
        Run() = default;
        Run(Run&& o) noexcept { Take(o); }
        Run& operator=(Run&& o) noexcept
        {
            if (this != &o) {
                Release();
                Take(o);
            }
            return *this;
        }
        ~Run() { Release(); }

        Elem* begin() { return at; }
        Elem* end() { return at + count; }
        const Elem* begin() const { return at; }
        const Elem* end() const { return at + count; }
        Elem* data() { return at; }
        std::size_t size() const { return count; }
        Elem& operator[](std::size_t i) { return at[i]; }
        Elem& back() { return at[count - 1]; }
        void pop_back() { --count; }
        void push_back(Elem e)
        {
            if (count == room)
                Grow(std::max<std::size_t>(4, 2 * std::size_t(room)));
            at[count++] = e;
        }
        void reserve(std::size_t n)
        {
            if (n > room)
                Grow(n);
        }
        // Takes the `n` elements at `places` (which outlive it) as its
        // own, with no more room.
        void Adopt(Elem* places, std::size_t n)
        {
            Release();
            at = places;
            count = room = static_cast<uint32_t>(n);
        }

    private:
        // Takes what `o` holds, leaving it empty (this one must be).
        void Take(Run& o) noexcept
        {
            at = o.at;
            count = o.count;
            room = o.room;
            own = o.own;
            o.at = nullptr;
            o.count = o.room = 0;
            o.own = false;
        }
        void Grow(std::size_t n)
        {
            n = std::min(n, MostRoom);
            if (n <= count)
                throw std::bad_alloc();
            Elem* to = new Elem[n];
            std::copy(at, at + count, to);
            const uint32_t kept = count;
            Release();
            at = to;
            count = kept;
            room = static_cast<uint32_t>(n);
            own = true;
        }
        void Release()
        {
            if (own)
                delete[] at;
            at = nullptr;
            count = room = 0;
            own = false;
        }
        static constexpr std::size_t MostRoom = (std::size_t(1) << 31) - 1;
        Elem* at = nullptr;
        uint32_t count = 0;
        uint32_t room : 31 = 0;
        bool own : 1 = false;  // `at` from the heap, freed with the run
    };
    // What a node holds, beside it.
    struct Held {
        Run items;
        int32_t bands = -1;  // its sorted lists in `bandStore`; -1 while it has none
    };
    // Tables of a bulk build (ScratchTables) of so many bytes.
    struct TableFree {
        std::size_t bytes = 0;
        void operator()(void* p) const noexcept { ScratchTables::Free(p, bytes); }
    };
    // The sorted entries of a bulk build, and the table its leaves' runs lie in.
    using Entries = std::unique_ptr<uint64_t[], TableFree>;
    using Slab = std::unique_ptr<Elem[], TableFree>;
    static Entries NewEntries(std::size_t n)
    {
        return Entries(static_cast<uint64_t*>(ScratchTables::Allocate(n * sizeof(uint64_t))),
                       TableFree{n * sizeof(uint64_t)});
    }

    // Elements in blocks of a fixed size that never move: a new one costs
    // the same at any size, and finding one reads a table small enough to
    // stay in the cache.
    template <class T>
    class Blocks {
    public:
        T& operator[](std::size_t i) { return blocks[i / BlockSize][i % BlockSize]; }
        const T& operator[](std::size_t i) const { return blocks[i / BlockSize][i % BlockSize]; }
        std::size_t size() const { return used; }
        std::size_t push_back(T value)
        {
            if (used % BlockSize == 0)
                blocks.emplace_back(new T[BlockSize]);
            (*this)[used] = std::move(value);
            return used++;
        }
        void clear()
        {
            blocks.clear();
            used = 0;
        }

    private:
        static constexpr std::size_t BlockSize = 256;
        std::vector<std::unique_ptr<T[]>> blocks;
        std::size_t used = 0;
    };

    Owner& Self() { return static_cast<Owner&>(*this); }
    const Owner& Self() const { return static_cast<const Owner&>(*this); }
    static std::size_t Index(int32_t i) { return static_cast<std::size_t>(i); }

    template <class Rec>
    static Elem ElemOfRec(const Rec& r)
    {
        if constexpr (std::is_same_v<Rec, Elem>)
            return r;
        else
            return r.first;
    }
    template <class Rec>
    Box BoxOfRec(const Rec& r) const
    {
        if constexpr (std::is_same_v<Rec, Elem>)
            return Self().BoxOf(r);
        else
            return r.second;
    }

    // A node's bounds take their low edges and leave out their high ones, as
    // the split of its parent does.
    static bool Holds(const Box& r, double cx, double cy)
    {
        return cx >= r.x0 && cx < r.x1 && cy >= r.y0 && cy < r.y1;
    }
    static int Quadrant(const Node& n, double cx, double cy)
    {
        return (cx < n.midX ? 0 : 1) | (cy < n.midY ? 0 : 2);
    }
    // A quadrant's bounds, as they were when it was made.
    // (Picked from small tables rather than by branches: a descent's
    // quadrants follow no pattern a branch predictor could learn.)
    static Box QuadrantBounds(const Node& n, const Box& r, int q)
    {
        const double xs[3] = {r.x0, n.midX, r.x1};
        const double ys[3] = {r.y0, n.midY, r.y1};
        const int right = q & 1, top = (q >> 1) & 1;
        return {xs[right], ys[top], xs[right + 1], ys[top + 1]};
    }
    // The middle of the box along one axis (given by its low and high edge).
    static double Centre(const Box& b, double Box::*lo, double Box::*hi)
    {
        if constexpr (Owner::PointsOnly)
            return b.*lo;
        else
            return b.*lo + (b.*hi - b.*lo) * 0.5;
    }
    // Distance from (x, y) to the box; 0 inside it, infinite for an empty one.
    // The smallest box holding both.
    static Box United(const Box& a, const Box& b)
    {
        return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
    }
    static double Gap(const Box& b, double x, double y)
    {
        const double dx = std::max({b.x0 - x, x - b.x1, 0.0});
        const double dy = std::max({b.y0 - y, y - b.y1, 0.0});
        return std::sqrt(dy * dy + dx * dx);
    }

    template <class Visit>
    void QueryNode(int32_t node, const Box& b, Visit& visit) const
    {
        const Node& n = nodes[Index(node)];
        if (!BoxesMeet(n.reach, b))
            return;
        // Everything filed here and below lies within the node's reach: when
        // that lies within the query, every box meets it, and none need be
        // asked for.
        if (b.x0 <= n.reach.x0 && n.reach.x1 <= b.x1 && b.y0 <= n.reach.y0 && n.reach.y1 <= b.y1) {
            VisitAll(node, visit);
            return;
        }
        const Held& h = held[Index(node)];
        for (Elem e : h.items)
            if (BoxesMeet(Self().BoxOf(e), b))
                visit(e);
        if (h.bands >= 0) {
            const Bands& bands = bandStore[Index(h.bands)];
            if (!bands.wide.empty())
                QueryBand(bands.wide, b.y0, b.y1, b, visit);
            if (!bands.tall.empty())
                QueryBand(bands.tall, b.x0, b.x1, b, visit);
        }
        for (int32_t c : n.child)
            if (c >= 0)
                QueryNode(c, b, visit);
    }

    // Calls visit(elem) for everything filed in the node and below it.
    template <class Visit>
    void VisitAll(int32_t node, Visit& visit) const
    {
        const Held& h = held[Index(node)];
        for (Elem e : h.items)
            visit(e);
        if (h.bands >= 0) {
            const Bands& bands = bandStore[Index(h.bands)];
            bands.wide.ForEach([&visit](const Banded& e) { visit(e.elem); });
            bands.tall.ForEach([&visit](const Banded& e) { visit(e.elem); });
        }
        for (int32_t c : nodes[Index(node)].child)
            if (c >= 0)
                VisitAll(c, visit);
    }

    template <class Visit>
    void QueryBand(const Band& band, double from, double to, const Box& b, Visit& visit) const
    {
        band.Between(from - band.thick, to, [this, &b, &visit](const Banded& e) {
            if (BoxesMeet(Self().BoxOf(e.elem), b))
                visit(e.elem);
        });
    }

    template <class Consider, class Bound>
    void NearNode(int32_t node, double x, double y, Consider& consider, Bound& bound) const
    {
        const Node& n = nodes[Index(node)];
        if (Gap(n.reach, x, y) > bound())
            return;
        const Held& h = held[Index(node)];
        for (Elem e : h.items)
            consider(e);
        if (h.bands >= 0) {
            const Bands& bands = bandStore[Index(h.bands)];
            bands.wide.ForEach([&consider](const Banded& e) { consider(e.elem); });
            bands.tall.ForEach([&consider](const Banded& e) { consider(e.elem); });
        }
        if (n.child[0] == Unsplit)
            return;
        // Nearer quadrants first, so the bound narrows early.
        int order[4] = {0, 1, 2, 3};
        double key[4];
        for (int q = 0; q < 4; ++q)
            key[q] = n.child[q] >= 0 ? Gap(nodes[Index(n.child[q])].reach, x, y) : INFINITY;
        std::sort(order, order + 4, [&key](int a, int b) { return key[a] < key[b]; });
        for (int q : order)
            if (n.child[q] >= 0)
                NearNode(n.child[q], x, y, consider, bound);
    }

    int32_t NewNode(const Box& bounds)
    {
        Node n;
        n.midX = bounds.x0 + (bounds.x1 - bounds.x0) * 0.5;
        n.midY = bounds.y0 + (bounds.y1 - bounds.y0) * 0.5;
        n.reach = {INFINITY, INFINITY, -INFINITY, -INFINITY};
        held.push_back({});
        return static_cast<int32_t>(nodes.push_back(n));
    }

    void GrowToContain(double cx, double cy, double size)
    {
        if (root < 0) {
            double s = FirstRootSize;
            while (s < size)
                s *= 2.0;
            const double x0 = std::floor(cx / s) * s;
            const double y0 = std::floor(cy / s) * s;
            rootBounds = {x0, y0, x0 + s, y0 + s};
            root = NewNode(rootBounds);
            return;
        }
        for (;;) {
            const Box& r = rootBounds;
            if (Holds(r, cx, cy) && size <= r.x1 - r.x0 && size <= r.y1 - r.y0)
                return;
            const double w = r.x1 - r.x0;
            const double h = r.y1 - r.y0;
            const bool left = cx < r.x0;
            const bool below = cy < r.y0;
            // The old root becomes one quadrant of a root twice its size,
            // which splits along the old root's edges.
            const Box grown{left ? r.x0 - w : r.x0, below ? r.y0 - h : r.y0, left ? r.x1 : r.x1 + w,
                            below ? r.y1 : r.y1 + h};
            Node n;
            n.midX = left ? r.x0 : r.x1;
            n.midY = below ? r.y0 : r.y1;
            n.reach = nodes[Index(root)].reach;
            n.child[0] = -1;
            n.child[(left ? 1 : 0) | (below ? 2 : 0)] = root;
            held.push_back({});
            root = static_cast<int32_t>(nodes.push_back(n));
            rootBounds = grown;
        }
    }

    // Files the element, whose box is `b`, from `from` (with those bounds) down.
    void Place(Elem e, int32_t from, Box r, const Box& b)
    {
        const double cx = Centre(b, &Box::x0, &Box::x1);
        const double cy = Centre(b, &Box::y0, &Box::y1);
        const double size = std::max(b.x1 - b.x0, b.y1 - b.y0);
        int32_t n = from;
        for (;;) {
            Node& node = nodes[Index(n)];
            // Written only when it grows: a box filed again where one was
            // (an undo) leaves the upper nodes' cache lines clean.
            if (b.x0 < node.reach.x0 || b.y0 < node.reach.y0 || b.x1 > node.reach.x1 || b.y1 > node.reach.y1)
                node.reach = United(node.reach, b);
            const double half = std::min(r.x1 - r.x0, r.y1 - r.y0) * 0.5;
            if (node.child[0] == Unsplit || size > half || half < Owner::MinNodeSize)
                break;
            const int quadrant = Quadrant(node, cx, cy);
            const Box c = QuadrantBounds(node, r, quadrant);
            int32_t next = node.child[quadrant];
            if (next < 0) {
                next = NewNode(c);
                nodes[Index(n)].child[quadrant] = next;
            }
            n = next;
            r = c;
        }
        Keep(n, r, e, b);
        // A leaf that would not split because its boxes share one centre is
        // looked at again only as it doubles, so that a pile of copies on
        // one spot does not cost a scan of the pile for every copy added.
        Run& items = held[Index(n)].items;
        const std::size_t kept = items.size();
        if (nodes[Index(n)].child[0] == Unsplit && kept > Owner::SplitAbove &&
            (kept == Owner::SplitAbove + 1 || std::has_single_bit(kept)) &&
            Splits(r, items.data(), items.data() + kept))
            Split(n, r);
    }

    // Whether a node of these bounds holding these records splits: when
    // there are more than a handful, it is not too small and their centres
    // differ (else they would all go to one quadrant again).
    // (`boxAt(i)` gives the box of the i-th of `n` records.)
    template <class BoxAt>
    bool Splits(const Box& r, std::size_t n, BoxAt boxAt) const
    {
        if (n <= Owner::SplitAbove || std::min(r.x1 - r.x0, r.y1 - r.y0) * 0.5 < Owner::MinNodeSize)
            return false;
        const Box f = boxAt(0);
        for (std::size_t i = 1; i < n; ++i) {
            const Box b = boxAt(i);
            if (b.x0 + b.x1 != f.x0 + f.x1 || b.y0 + b.y1 != f.y0 + f.y1)
                return true;
        }
        return false;
    }
    template <class Rec>
    bool Splits(const Box& r, const Rec* begin, const Rec* end) const
    {
        return Splits(r, std::size_t(end - begin), [this, begin](std::size_t i) { return BoxOfRec(begin[i]); });
    }

    // Files the element in the node, in its sorted list if it is a long thin
    // one; `inOrder` false appends it there, for a caller that sorts after.
    void Keep(int32_t node, const Box& r, Elem e, const Box& b, bool inOrder = true)
    {
        Held& home = held[Index(node)];
        const double w = b.x1 - b.x0;
        const double h = b.y1 - b.y0;
        const double thin = std::min(r.x1 - r.x0, r.y1 - r.y0) * ThinShare;
        // Only a split node keeps bands: a leaf is read whole anyway.
        const bool split = nodes[Index(node)].child[0] != Unsplit;
        const bool wide = split && h <= w && h <= thin;
        const bool tall = split && w < h && w <= thin;
        if (!wide && !tall) {
            Self().Placed(e, node, static_cast<uint32_t>(home.items.size()));
            home.items.push_back(e);
            return;
        }
        Self().Placed(e, node, wide ? InWide : InTall);
        if (home.bands < 0)
            home.bands = static_cast<int32_t>(bandStore.push_back({}));
        Bands& bands = bandStore[Index(home.bands)];
        Band& band = wide ? bands.wide : bands.tall;
        double Box::*key = wide ? &Box::y0 : &Box::x0;
        band.thick = std::max(band.thick, wide ? h : w);
        if (inOrder)
            band.Insert({b.*key, e});
        else
            band.Append({b.*key, e});
    }

    void Split(int32_t node, const Box& bounds)
    {
        Run moving = std::move(held[Index(node)].items);
        nodes[Index(node)].child[0] = -1;
        for (Elem e : moving)
            Place(e, node, bounds, Self().BoxOf(e));
    }

    // Files the records [begin, end) into the node (new, empty; with those
    // bounds) and below it, splitting as filing them one by one would.
    template <class Rec>
    void Fill(int32_t node, const Box& r, Rec* begin, Rec* end)
    {
        // Blocks never move: `n` stays good while nodes are added.
        Node& n = nodes[Index(node)];
        // What it reaches is made up from below, as the records are filed.
        Box reach = n.reach;
        auto widen = [&reach](const Box& b) { reach = United(reach, b); };
        if (!Splits(r, begin, end)) {
            FillLeaf(node, std::size_t(end - begin), [begin](std::size_t i) -> const Rec& { return begin[i]; });
            return;
        }
        n.child[0] = -1;
        // Boxes larger than a quadrant stay here; the others go to the
        // quadrant of their centre. Points all go down.
        Rec* down = begin;
        if constexpr (!Owner::PointsOnly) {
            const double half = std::min(r.x1 - r.x0, r.y1 - r.y0) * 0.5;
            down = std::partition(begin, end, [this, half](const Rec& rec) {
                const Box b = BoxOfRec(rec);
                return std::max(b.x1 - b.x0, b.y1 - b.y0) > half;
            });
        }
        // Straight into their lists; the bands are sorted once below.
        for (const Rec* it = begin; it != down; ++it) {
            const Box b = BoxOfRec(*it);
            widen(b);
            Keep(node, r, ElemOfRec(*it), b, false);
        }
        SortBands(node);
        const double midX = n.midX, midY = n.midY;
        auto below = [this, midY](const Rec& rec) { return Centre(BoxOfRec(rec), &Box::y0, &Box::y1) < midY; };
        Rec* right = std::partition(
            down, end, [this, midX](const Rec& rec) { return Centre(BoxOfRec(rec), &Box::x0, &Box::x1) < midX; });
        Rec* leftTop = std::partition(down, right, below);
        Rec* rightTop = std::partition(right, end, below);
        Rec* const parts[5] = {down, leftTop, right, rightTop, end};
        const int quadrants[4] = {0, 2, 1, 3};
        for (int i = 0; i < 4; ++i) {
            if (parts[i] == parts[i + 1])
                continue;
            const int q = quadrants[i];
            const Box c = QuadrantBounds(n, r, q);
            const int32_t child = NewNode(c);
            n.child[q] = child;
            Fill(child, c, parts[i], parts[i + 1]);
            widen(nodes[Index(child)].reach);
        }
        n.reach = reach;
    }

    // Fills a leaf with `n` records (`recAt(i)` gives the i-th). A leaf keeps
    // no bands: every box goes to its items, at `places` when given, else on
    // the heap.
    template <class RecAt>
    void FillLeaf(int32_t node, std::size_t n, RecAt recAt, Elem* places = nullptr)
    {
        Box reach = nodes[Index(node)].reach;
        Run& items = held[Index(node)].items;
        if (!places)
            items.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            const auto& rec = recAt(i);
            const Box b = BoxOfRec(rec);
            reach = United(reach, b);
            Self().Placed(ElemOfRec(rec), node, static_cast<uint32_t>(i));
            if (places)
                ::new (static_cast<void*>(places + i)) Elem(ElemOfRec(rec));
            else
                items.push_back(ElemOfRec(rec));
        }
        if (places)
            items.Adopt(places, n);
        nodes[Index(node)].reach = reach;
    }

    // Sorts the bands of a node whose long thin boxes were appended.
    void SortBands(int32_t node)
    {
        const Held& home = held[Index(node)];
        if (home.bands < 0)
            return;
        Bands& bands = bandStore[Index(home.bands)];
        bands.wide.Sort();
        bands.tall.Sort();
    }

    // ---- a bulk build by one sort (defined in BoxTreeBulk.h) ----
    // Fill partitions the records again at every level. A large build sorts
    // them once instead, by a key that spells the quadrant their centre
    // takes at each level (two bits a level, x above y: the order Fill
    // leaves them in) and, for boxes, the level at which they are too large
    // to go further, with the quadrants below that level left zero. Every
    // node's records are then one run of the sorted keys, those it keeps
    // first, and each quadrant's records a run within it. Keys reach
    // KeyLevels levels down; a node that still splits there (a dense spot)
    // is filled by Fill.
    //
    // A key says what the comparisons of a descent say only while every
    // node edge down to its levels is exact in doubles: the root's corner
    // lies on a multiple of FirstRootSize and its side is a power of two
    // times it, so the edges are multiples of the finest cell (or of
    // FirstRootSize, when that is smaller) and exact below 2^52 of those.
    // (Functions: the owner is not complete where the class is.)
    static constexpr int KeyLevels() { return Owner::PointsOnly ? 16 : 13; }
    // Bits for the level a box stops at, 0 to KeyLevels() + 1.
    static constexpr int DepthBits() { return Owner::PointsOnly ? 0 : 5; }

    // A sorted entry: the key above, the record's place below.
    static uint32_t KeyOf(uint64_t entry) { return static_cast<uint32_t>(entry >> 32); }
    static std::size_t PlaceOf(uint64_t entry) { return static_cast<std::size_t>(entry & UINT32_MAX); }

    static int ExactLevels(double x0, double y0, double s);
    static uint32_t Cell(double c, double lo, double cell, double perCell, uint32_t last);
    static uint32_t Spread(uint32_t v);
    static void SortByKey(Entries& entries, std::size_t n);
    template <class Rec>
    void FillSorted(Rec* begin, Rec* end, int levels);
    template <class Rec>
    struct SortedBuild;
    template <class Rec>
    void FillKeyed(SortedBuild<Rec>& build, int32_t node, const Box& r, int level, const uint64_t* kb,
                   const uint64_t* ke);

    Slab slab;  // before `held`, whose runs may lie in it
    Blocks<Node> nodes;
    Blocks<Held> held;  // by node
    Blocks<Bands> bandStore;
    int32_t root = -1;
    Box rootBounds{0, 0, 0, 0};
    std::size_t count = 0;
};

// What a BoxTreeOf is given when it keeps the boxes it files itself.
struct KeptBoxes {};

// Entity boxes (or any boxes) filed under a small number the owner chooses,
// such as the slot of an entity in its list.
//
// BoxTree keeps a copy of every box filed. BoxTreeOf<Source> keeps none: it
// asks source->BoxOfSlot(id), which must answer the box the id was filed
// with until the id is taken out or filed again (an owner that changes a
// box in place files it again right after). That saves the copy where the
// owner can work the box out of what it holds anyway, as an index of the
// entities of a list can from the entity in the slot.
template <class Source = KeptBoxes>
class BoxTreeOf : public BasicBoxTree<uint32_t, BoxTreeOf<Source>> {
    using Base = BasicBoxTree<uint32_t, BoxTreeOf<Source>>;
    static constexpr bool Keeps = std::is_same_v<Source, KeptBoxes>;

public:
    using Box = typename Base::Box;
    using Item = std::pair<uint32_t, Box>;
    using Items = LargeTable<Item>;

    BoxTreeOf() = default;
    explicit BoxTreeOf(const Source* source) : source(source) {}
    // The source after the tree was moved or swapped between owners.
    void SetSource(const Source* s) { source = s; }

    // Files the box under id (taking out what was filed under it).
    void Insert(uint32_t id, const Box& box)
    {
        if (Contains(id))
            Remove(id);
        if (id >= filed.size())
            filed.resize(std::size_t(id) + 1);
        if constexpr (Keeps)
            filed[id].box = box;
        this->File(id, box);
    }
    // Files many boxes at once (id and box; the vector is reordered and
    // loses repeated ids, the last box of an id counting). Into an empty
    // tree it builds the nodes top down in one pass, which costs a fraction
    // of filing them one by one; else they are filed one by one.
    template <class ItemVector>
    void InsertMany(ItemVector& items)
    {
        if (this->Size() != 0 || items.empty() ||
            !std::all_of(items.begin(), items.end(), [](const Item& item) { return Base::Fits(item.second); })) {
            for (const auto& [id, box] : items)
                Insert(id, box);
            return;
        }
        uint32_t top = 0;
        for (const Item& item : items)
            top = std::max(top, item.first);
        // Leave room for the entities a user adds next: sized exactly, the
        // first Insert after a bulk build would copy the whole table.
        const std::size_t count = std::size_t(top) + 1;
        if (count > filed.size()) {
            filed.reserve(count + count / 4);
            filed.resize(count);
        }
        // The last box given for an id counts, as with Insert: mark where
        // each id was seen last and keep only that one.
        for (std::size_t i = 0; i < items.size(); ++i)
            filed[items[i].first].place = static_cast<uint32_t>(i);
        std::size_t kept = 0;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (filed[items[i].first].place == i)
                items[kept++] = items[i];
        items.resize(kept);
        if constexpr (Keeps)
            for (const auto& [id, b] : items)
                filed[id].box = b;
        Base::Clear();
        this->FileMany(items.data(), items.data() + items.size());
    }
    // Takes out the box filed under id (nothing when there is none).
    void Remove(uint32_t id)
    {
        if (!Contains(id))
            return;
        this->Drop(filed[id].node, id, filed[id].place);
        filed[id].node = -1;
    }
    void Clear()
    {
        Base::Clear();
        filed.clear();
    }
    bool Contains(uint32_t id) const { return id < filed.size() && filed[id].node >= 0; }
    // The box filed under id, which must be filed.
    Box BoxOf(uint32_t id) const
    {
        if constexpr (Keeps)
            return filed[id].box;
        else
            return source->BoxOfSlot(id);
    }

private:
    friend Base;
    void Placed(uint32_t id, int32_t node, uint32_t place)
    {
        filed[id].node = node;
        filed[id].place = place;
    }

    // Where a box is filed (by id): its node (-1 when none) and its place in
    // the node's items (or InWide/InTall), with the box when the tree keeps
    // it, read together.
    struct Placing {
        int32_t node = -1;
        uint32_t place = 0;
    };
    struct PlacingAndBox {
        Box box;
        int32_t node = -1;
        uint32_t place = 0;
    };
    LargeTable<std::conditional_t<Keeps, PlacingAndBox, Placing>> filed;  // by id
    const Source* source = nullptr;
};

using BoxTree = BoxTreeOf<>;

// Takes `slot` out of a list of slots kept beside the tree (entities too
// large for it), where `at` gives each slot's place in the list or
// UINT32_MAX; the last one takes its place. False when it is not there.
inline bool RemoveSlot(std::vector<uint32_t>& list, std::vector<uint32_t>& at, uint32_t slot)
{
    if (slot >= at.size() || at[slot] == UINT32_MAX)
        return false;
    const uint32_t place = at[slot];
    const uint32_t moved = list.back();
    list[place] = moved;
    at[moved] = place;
    list.pop_back();
    at[slot] = UINT32_MAX;
    return true;
}

#include "base/BoxTreeBulk.h"
