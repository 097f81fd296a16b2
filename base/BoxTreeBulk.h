#pragma once
// The bulk build of a box tree (BasicBoxTree::FileMany on many records):
// the records are sorted once by the quadrants of their descent and every
// node takes its run of the sorted keys. Included by BoxTree.h, after the
// class it builds.

// The levels of keys (at most KeyLevels) exact for a root at (x0, y0) of
// side s; 0 when not even the root's quadrants are.
template <class Elem, class Owner>
int BasicBoxTree<Elem, Owner>::ExactLevels(double x0, double y0, double s)
{
    const double far = std::max({std::fabs(x0), std::fabs(y0), std::fabs(x0 + s), std::fabs(y0 + s)});
    static_assert(2 * KeyLevels() + DepthBits() <= 32);
    int levels = KeyLevels();
    while (levels > 0 && !(far < std::ldexp(std::min(std::ldexp(s, -levels), FirstRootSize), 52)))
        --levels;
    return levels;
}

// The cell (of size `cell`, 2^levels of them from `lo`) that holds c:
// the quadrants a descent takes, bit by bit.
// (`perCell` is 1 / cell, which is a power of two: both exact.)
template <class Elem, class Owner>
uint32_t BasicBoxTree<Elem, Owner>::Cell(double c, double lo, double cell, double perCell, uint32_t last)
{
    const double f = std::floor((c - lo) * perCell);
    uint32_t i = f <= 0 ? 0 : f >= last ? last : static_cast<uint32_t>(f);
    // c - lo rounds up onto the edge of a cell it lies just below.
    if (i > 0 && c < lo + i * cell)
        --i;
    return i;
}

// The low 16 bits of v, spread to the even bits.
template <class Elem, class Owner>
uint32_t BasicBoxTree<Elem, Owner>::Spread(uint32_t v)
{
    v &= 0xFFFF;
    v = (v | (v << 8)) & 0x00FF00FF;
    v = (v | (v << 4)) & 0x0F0F0F0F;
    v = (v | (v << 2)) & 0x33333333;
    v = (v | (v << 1)) & 0x55555555;
    return v;
}

// Sorts the entries by their keys, keeping the order of equal ones.
// (Three digits of 11 bits: three passes over the entries, each
// spreading them to a number of places the caches still follow.)
template <class Elem, class Owner>
void BasicBoxTree<Elem, Owner>::SortByKey(Entries& entries, std::size_t n)
{
    constexpr int Digits = 3, Bits = 11;
    constexpr std::size_t Values = std::size_t(1) << Bits;
    auto digit = [](uint64_t e, int d) { return static_cast<std::size_t>(e >> (32 + Bits * d)) & (Values - 1); };
    std::vector<std::size_t> counts(Digits * Values);
    for (std::size_t i = 0; i < n; ++i)
        for (int d = 0; d < Digits; ++d)
            ++counts[std::size_t(d) * Values + digit(entries[i], d)];
    Entries scratch;
    for (int d = 0; d < Digits; ++d) {
        std::size_t* count = counts.data() + std::size_t(d) * Values;
        if (std::find(count, count + Values, n) != count + Values)
            continue;  // one digit for all: nothing moves
        if (!scratch)
            scratch = NewEntries(n);
        std::size_t at = 0;
        for (std::size_t b = 0; b < Values; ++b)
            at += std::exchange(count[b], at);
        for (std::size_t i = 0; i < n; ++i)
            scratch[count[digit(entries[i], d)]++] = entries[i];
        entries.swap(scratch);
    }
}

template <class Elem, class Owner>
template <class Rec>
void BasicBoxTree<Elem, Owner>::FillSorted(Rec* begin, Rec* end, int levels)
{
    const double s = rootBounds.x1 - rootBounds.x0;
    const double cell = std::ldexp(s, -levels);
    const double perCell = std::ldexp(1.0, levels) / s;
    const uint32_t last = (uint32_t(1) << levels) - 1;
    const std::size_t n = std::size_t(end - begin);
    Entries entries = NewEntries(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Box b = BoxOfRec(begin[i]);
        const uint32_t ix = Cell(Centre(b, &Box::x0, &Box::x1), rootBounds.x0, cell, perCell, last);
        const uint32_t iy = Cell(Centre(b, &Box::y0, &Box::y1), rootBounds.y0, cell, perCell, last);
        uint32_t key = Spread(ix) << 1 | Spread(iy);
        if constexpr (!Owner::PointsOnly) {
            // The level at which it stays (larger than half its node),
            // or levels + 1 when it goes past the last.
            const double size = std::max(b.x1 - b.x0, b.y1 - b.y0);
            int stop = 0;
            for (double half = s * 0.5; stop <= levels && !(size > half); half *= 0.5)
                ++stop;
            if (stop <= levels)
                key &= ~((uint32_t(1) << (2 * (levels - stop))) - 1);
            key = key << DepthBits() | static_cast<uint32_t>(stop);
        }
        entries[i] = uint64_t(key) << 32 | i;
    }
    SortByKey(entries, n);
    // Room for every leaf's elements (those a node above keeps, or that
    // Fill files below the keys, leave theirs unused). Elements of the
    // size of an entry take the places of the entries, which a leaf has
    // read by the time it writes there.
    const uint64_t* sorted = entries.get();
    if constexpr (sizeof(Elem) == sizeof(uint64_t))
        slab = Slab(reinterpret_cast<Elem*>(entries.release()), TableFree{n * sizeof(uint64_t)});
    else
        slab = Slab(static_cast<Elem*>(ScratchTables::Allocate(n * sizeof(Elem))), TableFree{n * sizeof(Elem)});
    SortedBuild<Rec> build{begin, sorted + n, levels, slab.get()};
    FillKeyed(build, root, rootBounds, 0, sorted, sorted + n);
}

template <class Elem, class Owner>
template <class Rec>
struct BasicBoxTree<Elem, Owner>::SortedBuild {
    Rec* recs;
    const uint64_t* past;  // the end of the sorted entries
    int levels;
    Elem* places;  // the room of the next leaf
};

// Files the records of the sorted entries [kb, ke) into the node (new,
// empty; with those bounds, at `level`) and below it, as Fill would.
template <class Elem, class Owner>
template <class Rec>
void BasicBoxTree<Elem, Owner>::FillKeyed(SortedBuild<Rec>& build, int32_t node, const Box& r, int level,
                                          const uint64_t* kb, const uint64_t* ke)
{
    const std::size_t n = std::size_t(ke - kb);
    Rec* recs = build.recs;
    auto recAt = [recs, kb](std::size_t i) -> const Rec& { return recs[PlaceOf(kb[i])]; };
    if (!Splits(r, n, [this, &recAt](std::size_t i) { return BoxOfRec(recAt(i)); })) {
        // The leaves come in the order of the entries, and their records
        // lie anywhere: read ahead, into the next leaves.
        constexpr std::ptrdiff_t Ahead = 16;
        FillLeaf(node, n, [&build, kb](std::size_t i) -> const Rec& {
            const uint64_t* at = kb + i;
            if (build.past - at > 2 * Ahead)
                __builtin_prefetch(&build.recs[PlaceOf(at[2 * Ahead])]);
            if constexpr (std::is_pointer_v<Rec>)
                if (build.past - at > Ahead)
                    __builtin_prefetch(build.recs[PlaceOf(at[Ahead])]);
            return build.recs[PlaceOf(*at)];
        }, build.places);
        build.places += n;
        return;
    }
    if (level == build.levels) {
        // Past what the keys tell: Fill sorts the rest out.
        std::vector<Rec> rest;
        rest.reserve(n);
        for (std::size_t i = 0; i < n; ++i)
            rest.push_back(recAt(i));
        Fill(node, r, rest.data(), rest.data() + n);
        return;
    }
    Node& nd = nodes[Index(node)];
    nd.child[0] = -1;
    Box reach = nd.reach;
    auto widen = [&reach](const Box& b) { reach = United(reach, b); };
    const uint64_t* down = kb;
    if constexpr (!Owner::PointsOnly) {
        // Those that stay here come first.
        for (; down != ke && (KeyOf(*down) & ((uint32_t(1) << DepthBits()) - 1)) == uint32_t(level); ++down) {
            const Rec& rec = recs[PlaceOf(*down)];
            const Box b = BoxOfRec(rec);
            widen(b);
            Keep(node, r, ElemOfRec(rec), b, false);
        }
        SortBands(node);
    }
    const int shift = 2 * (build.levels - 1 - level) + DepthBits();
    for (uint32_t q = 0; q < 4 && down != ke; ++q) {
        const uint64_t* past =
            std::partition_point(down, ke, [shift, q](uint64_t e) { return ((KeyOf(e) >> shift) & 3) <= q; });
        if (past == down)
            continue;
        const int quadrant = int(q >> 1) | int(q & 1) << 1;
        const Box c = QuadrantBounds(nd, r, quadrant);
        const int32_t child = NewNode(c);
        nd.child[quadrant] = child;
        FillKeyed(build, child, c, level + 1, down, past);
        widen(nodes[Index(child)].reach);
        down = past;
    }
    nd.reach = reach;
}
