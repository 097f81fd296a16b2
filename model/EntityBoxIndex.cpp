/*
 * Keeps a box tree of the followed list's entities that take part in crossing tests, so a crossing
 * test can narrow its search to entities whose boxes meet. Entities without a usable box go into a
 * separate unbounded set that every query returns. The index subscribes to the list and files,
 * unfiles or refiles entities as they are linked, unlinked or changed, but only once it has been
 * built. Building happens lazily on the first Candidates or Meeting call after a Follow, a reset
 * or a Clear.
 */
#include "model/EntityBoxIndex.h"

#include "model/EntityKinds.h"

#include "model/Entity.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Every crossing test accepts points up to 0.5 beyond an entity; boxes are
// widened by more than that so that touching ones are never missed.
constexpr double Margin = 1.0;

} // namespace

EntityBoxIndex::~EntityBoxIndex()
{
    if (list)
        list->Unsubscribe(this);
}

bool EntityBoxIndex::TakesPart(const CEntity& e)
{
    return KindOf(e.type).Allows(KindAllows::Cross);
}

// The box is widened by Margin on every side: a record with the points (0, 0) and (10, 5) gives
// (-1, -1, 11, 6). It is false when the record is too short for its type, when a point run holds a
// value that is not finite, or when BoxTree::Fits rejects the widened box.
bool EntityBoxIndex::BoundingBox(const CEntity& e, Box& box)
{
    const auto& v = e.values;
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    auto widen = [&](double x, double y) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    };
    switch (e.type) {
    case 20:
        if (v.size() < 4)
            return false;
        widen(v[0], v[1]);
        widen(v[2], v[3]);
        break;
    case 24:
    case 26:
        if (v.size() < 2)
            return false;
        for (std::size_t i = 0; i + 1 < v.size(); i += 2) {
            if (!std::isfinite(v[i]) || !std::isfinite(v[i + 1]))
                return false;
            widen(v[i], v[i + 1]);
        }
        break;
    case 30:
    case 31: {
        if (v.size() < 3)
            return false;
        const double r = std::fabs(v[2]);
        widen(v[0] - r, v[1] - r);
        widen(v[0] + r, v[1] + r);
        break;
    }
    default:
        return false;  // infinite lines
    }
    box = {x0 - Margin, y0 - Margin, x1 + Margin, y1 + Margin};
    return BoxTree::Fits(box);
}

EntityBoxIndex::Box EntityBoxIndex::BoxOfSlot(uint32_t slot) const
{
    // Filed only while linked and bounded, and filed again when changed: the
    // box worked out now is the one it was filed with.
    const CEntity* e = list ? list->InSlot(slot) : nullptr;
    Box b{0, 0, 0, 0};
    if (!e || !BoundingBox(*e, b))
        return {INFINITY, INFINITY, -INFINITY, -INFINITY};  // meets nothing
    return b;
}

// The index is cleared even when it switches lists, so the next query rebuilds it from the new
// list.
void EntityBoxIndex::Follow(CEntityList* l)
{
    if (l == list)
        return;
    if (list)
        list->Unsubscribe(this);
    list = l;
    if (list)
        list->Subscribe(this);
    Clear();
}

void EntityBoxIndex::Clear()
{
    tree.Clear();
    unbounded.clear();
    unboundedAt.clear();
    built = false;
}

void EntityBoxIndex::Build()
{
    Clear();
    // built is set before the loop, because Clear has just reset it.
    built = true;
    BoxTree::Items batch;
    batch.reserve(list->Size());
    // The boxes are gathered into one batch and inserted with a single InsertMany instead of one
    // Insert per entity.
    for (CEntity* e = list->first; e; e = e->next)
        File(e, &batch);
    tree.InsertMany(batch);
}

void EntityBoxIndex::File(CEntity* e, BoxTree::Items* batch)
{
    if (!TakesPart(*e))
        return;
    Box b;
    if (BoundingBox(*e, b)) {
        if (batch)
            batch->emplace_back(e->slot, b);
        else
            tree.Insert(e->slot, b);
        return;
    }
    // unboundedAt maps a slot to its position in unbounded, and UINT32_MAX marks a slot that is
    // not there. It grows to cover the slot.
    if (unboundedAt.size() <= e->slot)
        unboundedAt.resize(e->slot + 1, UINT32_MAX);
    unboundedAt[e->slot] = static_cast<uint32_t>(unbounded.size());
    unbounded.push_back(e->slot);
}

void EntityBoxIndex::Unfile(CEntity* e)
{
    // A slot is either in the tree or in the unbounded set, never both, so the tree is tried
    // first.
    if (tree.Contains(e->slot)) {
        tree.Remove(e->slot);
        return;
    }
    // The order of `unbounded` does not count.
    RemoveSlot(unbounded, unboundedAt, e->slot);
}

void EntityBoxIndex::EntityLinked(CEntity* entity)
{
    if (built)
        File(entity);
}

void EntityBoxIndex::EntityUnlinked(CEntity* entity)
{
    if (built)
        Unfile(entity);
}

void EntityBoxIndex::EntityChanged(CEntity* entity)
{
    if (!built)
        return;
    // The entity is unfiled before it is filed again, so its new box replaces the old one and it
    // is never filed twice.
    Unfile(entity);
    File(entity);
}

void EntityBoxIndex::Refile(CEntity* entity)
{
    if (list && entity && list->Holds(entity))
        EntityChanged(entity);
}

void EntityBoxIndex::ListReset()
{
    Clear();
}

void EntityBoxIndex::ListGone()
{
    list = nullptr;
    Clear();
}

void EntityBoxIndex::WalkBack(const CEntity* entity, std::vector<CEntity*>& out) const
{
    Box b;
    const bool bounded = BoundingBox(*entity, b);
    // An entity outside the list has no filed box, so its previous links are walked instead. An
    // earlier entity counts when either side has no box or the two boxes meet. The result lists
    // the nearest entity first.
    for (CEntity* p = entity->previous; p; p = p->previous) {
        if (!TakesPart(*p))
            continue;
        Box pb;
        if (!bounded || !BoundingBox(*p, pb) || BoxesMeet(b, pb))
            out.push_back(p);
    }
}

void EntityBoxIndex::Candidates(const CEntity* entity, std::vector<CEntity*>& out)
{
    out.clear();
    if (!entity)
        return;
    if (!list || !list->Holds(entity)) {
        WalkBack(entity, out);
        return;
    }
    if (!built)
        Build();
    // Only entities ranked before this one count. (Every filed slot holds
    // its entity: an unlink takes it out first.)
    scratch.clear();
    const uint64_t rank = entity->rank;
    auto take = [this, rank](uint32_t slot) {
        const uint64_t r = list->InSlot(slot)->rank;
        if (r < rank)
            scratch.push_back({r, slot});
    };
    Box b;
    if (!BoundingBox(*entity, b))
        b = {-INFINITY, -INFINITY, INFINITY, INFINITY};  // nothing bounds it: every earlier one is a candidate
    tree.Query(b, take);
    for (uint32_t slot : unbounded)
        take(slot);
    // The pairs sort by rank in descending order, so the entity ranked just before this one comes
    // first, as in WalkBack.
    std::sort(scratch.begin(), scratch.end(), std::greater<>());
    for (const auto& [r, slot] : scratch)
        out.push_back(list->InSlot(slot));
}

void EntityBoxIndex::Meeting(const Box& b, std::vector<CEntity*>& out)
{
    out.clear();
    if (!list)
        return;
    if (!built)
        Build();
    // Tree hits come first, then every unbounded slot. Neither part is sorted, and neither is
    // filtered by rank.
    tree.Query(b, [this, &out](uint32_t slot) { out.push_back(list->InSlot(slot)); });
    for (uint32_t slot : unbounded)
        out.push_back(list->InSlot(slot));
}
