/*
 * Keeps the snap points of entities: each registered entity's key points (ends, midpoints,
 * quadrants, corners) sit as one contiguous run of SnapPoint nodes, and an entity that can cross
 * others also gets a crossing place whose points are worked out on demand. Registrations live in a
 * table indexed by the followed list's slot, or in an aside map for entities not in a slot; the
 * list's notifications move them between the two. Every node and crossing place takes a rising
 * order number, and the tree holds the nodes numbered up to treeUpTo while newer runs wait in
 * pending until SyncTree files them. Runs come from pooled blocks, free lists by length, or
 * separately owned long runs.
 */
#include "model/SnapPointList.h"

#include "model/EntityKinds.h"

#include "model/Entity.h"
#include "model/Geometry.h"
#include "base/LargeBlocks.h"

#include <algorithm>
#include <cmath>
#include <new>

// Each node and each registration takes one 8-byte word for its number, kind
// and state (64-bit targets).
static_assert(sizeof(void*) != 8 || sizeof(SnapPoint) == 32);

namespace {

// Stored angles are in degrees.
constexpr double DegToRad = 3.14159265358979323846 / 180.0;

bool HasValues(const CEntity& e, std::size_t n)
{
    return e.values.size() >= n;
}

// Whether the entity has the values any crossing test needs.
bool CanCross(const CEntity& e)
{
    // A record of fixed layout needs all its values, a run of points two
    // points.
    const EntityKind& kind = KindOf(e.type);
    return HasValues(e, kind.form == LayoutForm::Fixed && !kind.layout.empty() ? kind.layout.size() : 4);
}

} // namespace

CSnapPointList::~CSnapPointList()
{
    // Frees every node first, then unsubscribes so the list no longer calls this object.
    RemoveAll();
    if (followed)
        followed->Unsubscribe(this);
}

void CSnapPointList::Follow(CEntityList& list)
{
    // The box index is told even when the list is unchanged.
    boxes.Follow(&list);
    if (followed == &list)
        return;
    // Slot numbers of the old list mean nothing in the new one, so every registration held by slot
    // moves aside.
    if (followed) {
        followed->Unsubscribe(this);
        for (std::size_t slot = 0; slot < bySlot.size(); ++slot)
            SetAside(slot);
        bySlot.clear();
    }
    followed = &list;
    followed->Subscribe(this);
}

void CSnapPointList::Reserve(std::size_t slots)
{
    // Only the slot table is reserved; runs are allocated as points arrive.
    static_assert(sizeof(void*) != 8 || sizeof(Registration) == 24);
    bySlot.reserve(slots);
}

const CSnapPointList::Registration* CSnapPointList::FindAside(const CEntity* e) const
{
    auto it = aside.find(e);
    return it == aside.end() ? nullptr : &it->second;
}

// Returns the existing registration, else makes one: by slot when the followed list holds the
// entity (the table grows to at least its slot + 1 and the list's slot count, and another entity
// still in that slot is set aside), otherwise in the aside map.
CSnapPointList::Registration& CSnapPointList::Obtain(CEntity* e)
{
    if (Registration* r = Find(e))
        return *r;
    if (followed && followed->Holds(e)) {
        if (bySlot.size() <= e->slot)
            bySlot.resize(std::max<std::size_t>(e->slot + 1, followed->SlotCount()));
        if (bySlot[e->slot].entity)
            SetAside(e->slot);
        Registration& r = bySlot[e->slot];
        r.entity = e;
        return r;
    }
    Registration& r = aside[e];
    r.entity = e;
    return r;
}

void CSnapPointList::Forget(Registration* r)
{
    // A pointer inside the slot table's storage is cleared in place; any other is an aside entry
    // and is erased by its entity.
    if (!bySlot.empty() && r >= bySlot.data() && r < bySlot.data() + bySlot.size())
        *r = Registration{};
    else
        aside.erase(r->entity);
}

// Copies the slot's registration into the aside map under its entity, replacing any entry there,
// and empties the slot; an empty slot is left alone.
void CSnapPointList::SetAside(std::size_t slot)
{
    Registration& r = bySlot[slot];
    if (!r.entity)
        return;
    aside[r.entity] = r;
    r = Registration{};
}

void CSnapPointList::EntityLinked(CEntity* entity)
{
    // Back from the undo step (or registered before it was linked): its
    // registration moves into the table by slot. Anything else is new to
    // the list and registers now.
    auto it = aside.empty() ? aside.end() : aside.find(entity);
    if (it == aside.end()) {
        AddEntityPoints(entity);
        return;
    }
    // The table grows as in Obtain before the slot is used.
    if (bySlot.size() <= entity->slot)
        bySlot.resize(std::max<std::size_t>(entity->slot + 1, followed->SlotCount()));
    // Whoever holds the slot now moves aside before the returning registration takes it.
    SetAside(entity->slot);
    bySlot[entity->slot] = it->second;
    aside.erase(it);
}

void CSnapPointList::EntityUnlinked(CEntity* entity)
{
    // Told while the entity still holds its slot; the slot goes to another.
    if (entity->slot < bySlot.size() && bySlot[entity->slot].entity == entity)
        SetAside(entity->slot);
}

void CSnapPointList::EntityChanged(CEntity* entity)
{
    // Changed in place: registered afresh, at the end of the chain.
    AddEntityPoints(entity);
}

void CSnapPointList::EntityFreed(CEntity* entity)
{
    // Drops its nodes, its crossing place and its registration.
    RemoveEntityPoints(entity);
}

void CSnapPointList::ListReset()
{
    // The list may have let every slot go (the records were freed or are
    // being freed); what no longer sits in its slot is kept aside.
    for (std::size_t slot = 0; slot < bySlot.size(); ++slot)
        if (bySlot[slot].entity && followed->InSlot(static_cast<uint32_t>(slot)) != bySlot[slot].entity)
            SetAside(slot);
}

void CSnapPointList::ListGone()
{
    // With no followed list every later registration goes to the aside map.
    for (std::size_t slot = 0; slot < bySlot.size(); ++slot)
        SetAside(slot);
    bySlot.clear();
    followed = nullptr;
}

// Files the waiting nodes into the tree. With nothing pending, only the bound moves up to cover
// every number handed out.
void CSnapPointList::SyncTree() const
{
    if (pending.empty() && !pendingOverflow) {
        treeUpTo = nextOrder - 1;
        return;
    }
    LargeTable<SnapPoint*> added;
    // Walks one run to its end mark and keeps only nodes numbered past treeUpTo, skipping those
    // the tree holds.
    auto take = [this, &added](SnapPoint* run) {
        for (SnapPoint* p = run;; ++p) {
            if (p->order > treeUpTo)
                added.push_back(p);
            if (p->endOfRun)
                break;
        }
    };
    // After an overflow the pending list is gone, so every registration's run is scanned instead.
    if (pendingOverflow) {
        // Sized once for the drawing's points rather than grown through them.
        added.reserve(nodeCount);
        ForEachRegistration([&take](const Registration& r) {
            if (r.nodes)
                take(r.nodes);
        });
    } else {
        for (SnapPoint* run : pending)
            take(run);
    }
    tree.InsertMany(added);
    // Every number handed out so far now counts as filed, crossing places included.
    treeUpTo = nextOrder - 1;
    pending.clear();
    pendingOverflow = false;
}

void CSnapPointList::MarkPending(SnapPoint* run)
{
    // Once overflowed, nothing is recorded until SyncTree scans everything.
    if (pendingOverflow)
        return;
    // Past PendingLimit or on allocation failure the list switches to overflow and releases its
    // memory.
    if (pending.size() < PendingLimit) {
        try {
            pending.push_back(run);
            return;
        } catch (const std::bad_alloc&) {
        }
    }
    pendingOverflow = true;
    pending.clear();
    pending.shrink_to_fit();
}

// Keeps the pending list pointing at live runs: a moved run's entry takes the new address, a freed
// run's entry is replaced by the last entry.
void CSnapPointList::RunMoved(const SnapPoint* from, SnapPoint* to)
{
    if (pendingOverflow)
        return;
    for (std::size_t i = pending.size(); i-- > 0;)
        if (pending[i] == from) {
            if (to) {
                pending[i] = to;
            } else {
                pending[i] = pending.back();
                pending.pop_back();
            }
            return;
        }
}

// Hands out count consecutive numbers, renumbering first when they would reach OrderLimit:
// nextOrder 5 and count 3 return 5 and leave 8.
uint64_t CSnapPointList::TakeOrders(std::size_t count)
{
    if (nextOrder + count >= OrderLimit)
        Renumber();
    const uint64_t first = nextOrder;
    nextOrder += count;
    return first;
}

// Renumbers every node and crossing place densely from 1 in their present order, so no gaps remain
// below OrderLimit.
void CSnapPointList::Renumber()
{
    struct Place {
        uint64_t order;
        SnapPoint* node;             // a node's number, or
        Registration* registration;  // the place of an entity's crossings
    };
    std::vector<Place> places;
    places.reserve(nodeCount + crossing);
    ForEachRegistration([&places](Registration& r) {
        for (SnapPoint* p = r.nodes; p; p = p->endOfRun ? nullptr : p + 1)
            places.push_back({p->order, p, nullptr});
        if (r.crossOrder != 0)
            places.push_back({r.crossOrder, nullptr, &r});
    });
    std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) { return a.order < b.order; });
    // The nodes in the tree keep the lowest numbers, as before.
    uint64_t number = 1, upTo = 0;
    for (const Place& place : places) {
        // The new bound is the new number of the last place that was at or below treeUpTo: old
        // orders 3, 7 and 12 with treeUpTo 7 become 1, 2 and 3, treeUpTo 2 and nextOrder 4.
        if (place.order <= treeUpTo)
            upTo = number;
        if (place.node)
            place.node->order = number;
        else
            place.registration->crossOrder = number;
        ++number;
    }
    treeUpTo = upTo;
    nextOrder = number;
}

int CSnapPointList::AddPoint(double x, double y, int kind, CEntity* entity)
{
    // A null entity fails with 1; otherwise the one point is appended to the entity's run.
    if (!entity)
        return 1;
    const KeyPoint point{x, y, kind};
    return Append(entity, &point, 1);
}

int CSnapPointList::Append(CEntity* entity, const KeyPoint* points, std::size_t count)
{
    // Numbers are taken first because a renumbering changes the orders read below.
    const uint64_t first = TakeOrders(count);
    Registration* existing = Find(entity);
    SnapPoint* run = existing ? existing->nodes : nullptr;
    // A long run knows its length (points added one by one must not walk it).
    const LongRun* longRun = nullptr;
    if (run && !longRuns.empty()) {
        auto it = longRuns.find(run);
        if (it != longRuns.end())
            longRun = &it->second;
    }
    const std::size_t had = longRun ? longRun->count : run ? RunLength(run) : 0;
    // A long run may have spare room; a pooled run is exactly as long as its points.
    const std::size_t room = longRun ? longRun->room : had;
    const std::size_t total = had + count;
    // Its nodes past treeUpTo wait in the pending list already.
    const bool wasPending = had != 0 && run[had - 1].order > treeUpTo;
    // A fresh run holds all points; the room asked for is at least twice the old length and only
    // matters for long runs.
    if (!run || room < total) {
        SnapPoint* moved = NewRun(total, std::max(total, 2 * had));
        if (!moved)
            return 1;
        for (std::size_t i = 0; i < had; ++i) {
            // Nodes in the tree are removed and filed again at their new address, since the tree
            // holds node pointers.
            const bool filed = run[i].order <= treeUpTo;
            if (filed)
                tree.Remove(&run[i]);
            moved[i] = run[i];
            if (filed)
                tree.Insert(&moved[i]);
        }
        if (run) {
            // A pending entry of the old run follows it before the old memory is released.
            RunMoved(run, moved);
            FreeRun(run, had);
        }
        run = moved;
    }
    // Only the last node of a run carries the end mark.
    if (had != 0)
        run[had - 1].endOfRun = false;
    for (std::size_t k = 0; k < count; ++k) {
        SnapPoint& p = run[had + k];
        p = SnapPoint{};
        p.entity = entity;
        p.kind = static_cast<int16_t>(points[k].kind);
        p.x = points[k].x;
        p.y = points[k].y;
        p.order = first + k;
    }
    run[total - 1].endOfRun = true;
    // Such a run is always in longRuns: either it was long already or NewRun just made it so.
    if (total > PooledRun)
        longRuns.find(run)->second.count = total;
    Obtain(entity).nodes = run;
    nodeCount += count;
    // A run already pending had its entry updated by RunMoved.
    if (!wasPending)
        MarkPending(run);
    return 0;
}

// Adds the key points of each handled type to keys; other types add none.
void CSnapPointList::CollectKeyPoints(CEntity* entity)
{
    const CEntity& e = *entity;
    const auto& v = e.values;
    switch (e.type) {
    case 10:
        if (HasValues(e, 2))
            Key(v[0], v[1], SnapKind::Point);
        break;
    case 20:
        if (HasValues(e, 4)) {
            Key(v[0], v[1], SnapKind::LineStart);
            Key(v[2], v[3], SnapKind::LineEnd);
            if (!(v[0] == v[2] && v[1] == v[3])) {
                // Half the true length, measured along the line as LineFromPoints
                // takes it (nearly level lines count as level).
                const LineResult l = LineFromPoints(v[0], v[1], v[2], v[3]);
                const int dir = DirectionCode(v[0], v[1], v[2], v[3]);
                const DistanceResult len = PointDistance(v[0], v[1], v[2], v[3]);
                const PointResult m = PointOnLineAtDistance(dir, v[0], v[1], l.a, l.b, l.c, len.distance / 2.0);
                Key(m.x, m.y, SnapKind::LineMidpoint);
            }
        }
        break;
    case 24:
    case 90:
        // Every pair of types 24 and 90 snaps as a line start.
        for (std::size_t i = 0; i + 1 < v.size(); i += 2)
            Key(v[i], v[i + 1], SnapKind::LineStart);
        break;
    case 26:
        if (HasValues(e, 2)) {
            // Index of the last whole pair: 7 values give (3 - 1) * 2 = 4, the point (v[4], v[5]).
            const std::size_t lastX = (v.size() / 2 - 1) * 2;
            Key(v[0], v[1], SnapKind::CurveFirst);
            Key(v[lastX], v[lastX + 1], SnapKind::CurveLast);
        }
        break;
    case 30:
        if (HasValues(e, 3)) {
            // The four axis points: left, right, below and above the centre.
            const double cx = v[0], cy = v[1], r = v[2];
            Key(cx - r, cy, SnapKind::Axis7);
            Key(cx + r, cy, SnapKind::Axis8);
            Key(cx, cy - r, SnapKind::Axis9);
            Key(cx, cy + r, SnapKind::Axis10);
        }
        break;
    case 31:
        AddArcPoints(entity);
        break;
    case 32:
        AddEllipsePoints(entity);
        break;
    case 33:
        AddEllipticArcPoints(entity);
        break;
    case 80:
        if (HasValues(e, 4)) {
            // The four corners spanned by the two stored opposite corners.
            Key(v[0], v[1], SnapKind::ImageCorner17);
            Key(v[0], v[3], SnapKind::ImageCorner18);
            Key(v[2], v[3], SnapKind::ImageCorner19);
            Key(v[2], v[1], SnapKind::ImageCorner20);
        }
        break;
    default:
        break;
    }
}

int CSnapPointList::AddEntityPoints(CEntity* entity)
{
    if (!entity)
        return 0;
    // Counted on every call, including a null-free re-registration.
    ++registrations;
    // Registered already: what was registered goes first.
    if (Find(entity))
        RemoveEntityPoints(entity);
    const CEntity& e = *entity;
    int result = 0;
    keys.clear();
    try {
        CollectKeyPoints(entity);
    } catch (const std::bad_alloc&) {
        keys.clear();
        result = 1;
    }
    if (!keys.empty())
        result = Append(entity, keys.data(), keys.size());
    // Only entities that take part in the box index and hold the values the crossing tests need
    // get a crossing place.
    if (EntityBoxIndex::TakesPart(e) && CanCross(e)) {
        // Its crossings take the next place in the chain; they are worked
        // out when a search comes near them.
        Registration& r = Obtain(entity);
        // A new crossing place is counted once; a foreign one leaves the foreign list here and
        // rejoins it below if still foreign.
        if (r.crossOrder == 0)
            ++crossing;
        else if (r.foreign)
            foreign.erase(std::find(foreign.begin(), foreign.end(), entity));
        r.crossOrder = TakeOrders(1);
        // A fresh place starts in state 0.
        r.state = 0;
        r.foreign = !boxes.Follows(entity);
        if (r.foreign)
            foreign.push_back(entity);
    }
    return result;
}

void CSnapPointList::AddArcPoints(CEntity* arc)
{
    const auto& v = arc->values;
    if (v.size() < 5)
        return;
    // Values are centre, radius and start and end angles in degrees.
    const double cx = v[0], cy = v[1], r = v[2], start = v[3], end = v[4];
    const double is = std::trunc(start), ie = std::trunc(end);
    // Equal whole degrees, or 0 and 360, count as a full circle with its four axis points: start
    // 10.2 and end 10.8 both truncate to 10.
    if (is == ie || (is == 0 && ie == 360) || (is == 360 && ie == 0)) {
        Key(cx - r, cy, SnapKind::Axis7);
        Key(cx + r, cy, SnapKind::Axis8);
        Key(cx, cy - r, SnapKind::Axis9);
        Key(cx, cy + r, SnapKind::Axis10);
        return;
    }
    // Otherwise the two end points and each axis point that lies on the arc.
    const PointSet<2> ends = ArcEndPoints(cx, cy, r, start, end);
    Key(ends.x[0], ends.y[0], SnapKind::ArcStart);
    Key(ends.x[1], ends.y[1], SnapKind::ArcEnd);
    const double qx[4] = {cx - r, cx + r, cx, cx};
    const double qy[4] = {cy, cy, cy - r, cy + r};
    for (int i = 0; i < 4; ++i) {
        // The arc is passed from its end to its start, its subtype giving the
        // direction of that run.
        if (IsPointOnArc(ends.x[1], ends.y[1], cx, cy, r, arc->subtype, qx[i], qy[i], ends.x[0], ends.y[0]) == 0)
            Key(qx[i], qy[i], SnapKind::ArcQuadrant);
    }
}

void CSnapPointList::AddEllipsePoints(CEntity* ellipse)
{
    const auto& v = ellipse->values;
    if (v.size() < 5)
        return;
    // Values are centre, the two radii and the rotation in degrees.
    const double cx = v[0], cy = v[1], r1 = v[2], r2 = v[3], phi = v[4] * DegToRad;
    const double c = std::cos(phi), s = std::sin(phi);
    // The ends along the rotated r1 axis are Axis8 and Axis7.
    Key(cx + r1 * c, cy + r1 * s, SnapKind::Axis8);
    Key(cx - r1 * c, cy - r1 * s, SnapKind::Axis7);
    // Below radius 0.5 the Axis9 and Axis10 points repeat the Axis7 point; otherwise they are the
    // ends of the r2 axis.
    if (r1 < 0.5) {
        Key(cx - r1 * c, cy - r1 * s, SnapKind::Axis9);
        Key(cx - r1 * c, cy - r1 * s, SnapKind::Axis10);
    } else {
        Key(cx - r2 * s, cy + r2 * c, SnapKind::Axis9);
        Key(cx + r2 * s, cy - r2 * c, SnapKind::Axis10);
    }
}

void CSnapPointList::AddEllipticArcPoints(CEntity* arc)
{
    const auto& v = arc->values;
    if (v.size() < 7)
        return;
    // Start and end angles v[5] and v[6] are in degrees, taken relative to the rotation below.
    const double cx = v[0], cy = v[1], r1 = v[2], r2 = v[3], phi = v[4] * DegToRad;
    const double c = std::cos(phi), s = std::sin(phi);
    const double angles[2] = {v[5], v[6]};
    const int16_t kinds[2] = {SnapKind::ArcStart, SnapKind::ArcEnd};
    for (int i = 0; i < 2; ++i) {
        const double local = angles[i] * DegToRad - phi;
        // Parameter of the direction: scaling both arguments by r1 keeps the
        // angle and needs no division by a radius that may be 0.
        const double t = std::atan2(r1 * std::sin(local), r2 * std::cos(local));
        const double u = r1 * std::cos(t), w = r2 * std::sin(t);
        Key(cx + u * c - w * s, cy + u * s + w * c, kinds[i]);
    }
}

// Estimates three nodes per entity, less the room left in the last block and in small blocks not
// yet made, and rounds up to large blocks: 2500 nodes at 1000 per block need 3.
std::size_t CSnapPointList::LargeBlocksFor(std::size_t entities) const
{
    std::size_t nodes = 3 * entities;
    const std::size_t room = pool.empty() ? 0 : pool.back().size - poolUsed;
    const std::size_t small = pool.size() < SmallPoolBlocks ? (SmallPoolBlocks - pool.size()) * PoolBlock : 0;
    nodes -= std::min(nodes, room + small);
    const std::size_t perBlock = LargeBlocks::BlockBytes / sizeof(SnapPoint);
    return (nodes + perBlock - 1) / perBlock;
}

// Pooled runs have exactly count nodes, taken from the free list for that length or carved from
// the last block; longer runs own their array in longRuns, keyed by address. Any allocation
// failure returns nullptr.
SnapPoint* CSnapPointList::NewRun(std::size_t count, std::size_t room)
{
    try {
        if (count > PooledRun) {
            room = std::max(room, count);
            std::unique_ptr<SnapPoint[]> nodes(new SnapPoint[room]);
            SnapPoint* run = nodes.get();
            longRuns.emplace(run, LongRun{std::move(nodes), room, 0});
            return run;
        }
        std::vector<SnapPoint*>& spare = freeRuns[count];
        if (!spare.empty()) {
            SnapPoint* run = spare.back();
            spare.pop_back();
            return run;
        }
        if (pool.empty() || pool.back().size - poolUsed < count) {
            // What is left of the last block stays unused.
            pool.reserve(pool.size() + 1);
            PoolBlockMemory block{nullptr, PoolBlock, false};
            // The first SmallPoolBlocks blocks hold PoolBlock nodes from new, later ones a whole
            // large block each.
            if (pool.size() >= SmallPoolBlocks) {
                block.nodes = static_cast<SnapPoint*>(LargeBlocks::Allocate());
                block.size = LargeBlocks::BlockBytes / sizeof(SnapPoint);
                block.large = true;
                if (!block.nodes)
                    return nullptr;
            } else {
                block.nodes = new SnapPoint[PoolBlock];
            }
            pool.push_back(block);
            poolUsed = 0;
        }
        SnapPoint* run = pool.back().nodes + poolUsed;
        poolUsed += count;
        return run;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void CSnapPointList::FreeRun(SnapPoint* run, std::size_t count)
{
    // A long run's memory goes with its longRuns entry; a pooled run waits in the free list for
    // its length.
    if (count > PooledRun) {
        longRuns.erase(run);
        return;
    }
    try {
        freeRuns[count].push_back(run);
    } catch (const std::bad_alloc&) {
        // Not used again before RemoveAll frees its block.
    }
}

void CSnapPointList::RemoveEntityPoints(CEntity* entity)
{
    // Callers that moved the entity's geometry in place re-register it
    // through here: the crossing index takes its new box.
    boxes.Refile(entity);
    // An entity with no registration stops here, after its box has been refiled.
    Registration* r = Find(entity);
    if (!r)
        return;
    SnapPoint* run = r->nodes;
    // Only entities with a crossing place were counted and may be on the foreign list.
    if (r->crossOrder != 0) {
        --crossing;
        if (r->foreign)
            foreign.erase(std::find(foreign.begin(), foreign.end(), entity));
    }
    // The registration is cleared before its nodes, which are still reached through run.
    Forget(r);
    if (!run)
        return;
    const std::size_t n = RunLength(run);
    for (std::size_t i = 0; i < n; ++i)
        if (run[i].order <= treeUpTo)
            tree.Remove(&run[i]);
    // Nodes are numbered in order along a run, so the run is pending only if its last node is past
    // treeUpTo.
    if (run[n - 1].order > treeUpTo)
        RunMoved(run, nullptr);
    nodeCount -= n;
    FreeRun(run, n);
}

// Sets the state of the registration, which crossings take it from, and of each of its nodes.
void CSnapPointList::SetEntityPointState(CEntity* entity, int state)
{
    Registration* r = Find(entity);
    if (!r)
        return;
    r->state = static_cast<int16_t>(state);
    for (SnapPoint* p = r->nodes; p; p = p->endOfRun ? nullptr : p + 1)
        p->state = static_cast<int16_t>(state);
}

void CSnapPointList::CopyStatesFromEntities()
{
    // Every registration and node takes its entity's present state.
    ForEachRegistration([](Registration& r) {
        r.state = r.entity->state;
        for (SnapPoint* p = r.nodes; p; p = p->endOfRun ? nullptr : p + 1)
            p->state = r.entity->state;
    });
}

void CSnapPointList::FreePool()
{
    // Each block is freed by the allocator it came from.
    for (const PoolBlockMemory& block : pool) {
        if (block.large)
            LargeBlocks::Free(block.nodes);
        else
            delete[] block.nodes;
    }
    pool.clear();
}

// Empties every store and restarts numbering at 1; the followed list and the registrations count
// are kept.
void CSnapPointList::RemoveAll()
{
    FreePool();
    poolUsed = 0;
    for (std::vector<SnapPoint*>& spare : freeRuns) {
        spare.clear();
        spare.shrink_to_fit();
    }
    longRuns.clear();
    nodeCount = 0;
    nextOrder = 1;
    bySlot.clear();
    aside.clear();
    foreign.clear();
    crossing = 0;
    tree.Clear();
    treeUpTo = 0;
    pending.clear();
    pendingOverflow = false;
    boxes.Clear();
}

// True for any registration, including one with only a crossing place; the slot table is searched
// linearly.
bool CSnapPointList::HasEntityPoints(const CEntity* entity) const
{
    if (!entity)
        return false;
    if (aside.count(entity))
        return true;
    return std::any_of(bySlot.begin(), bySlot.end(), [entity](const Registration& r) { return r.entity == entity; });
}

// All nodes in chain order, crossing places not included.
std::vector<const SnapPoint*> CSnapPointList::KeyPoints() const
{
    std::vector<const SnapPoint*> out;
    out.reserve(nodeCount);
    ForEachPoint([&out](const SnapPoint& p) { out.push_back(&p); });
    std::sort(out.begin(), out.end(), [](const SnapPoint* a, const SnapPoint* b) { return a->order < b->order; });
    return out;
}

const SnapPoint* CSnapPointList::FindNearest(double x, double y, double maxDist, double* dist) const
{
    // Only points in state 0 can be found this way.
    return FindNearest(x, y, maxDist, [](const SnapPoint& p) { return p.state == 0; }, dist);
}
