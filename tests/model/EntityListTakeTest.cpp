// Moving every record of one list to the end of another: the records
// themselves move, both lists' observers hear of it, and the source is left
// empty and usable.

#include "ListTestUtil.h"

#include "model/EntityList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace listtest;

namespace {

class Events : public EntityListObserver {
public:
    std::vector<std::string> seen;
    void EntityLinked(CEntity* e) override { seen.push_back("+" + std::to_string(e->serial)); }
    void EntityUnlinked(CEntity* e) override { seen.push_back("-" + std::to_string(e->serial)); }
    void EntityChanged(CEntity*) override {}
    void ListReset() override { seen.push_back("reset"); }
    void ListGone() override {}
};

TEST(EntityListTake, TheRecordsMoveToTheEndAndTheSourceIsLeftEmpty)
{
    CEntityList target, source;
    Events targetEvents, sourceEvents;
    CEntity* held = AddLine(target, 0, 0, 1, 1);
    CEntity* a = AddPoint(source, 5, 5);
    CEntity* b = AddLine(source, 1, 2, 3, 4);
    CEntity* c = AddPoint(source, 6, 6);
    target.Subscribe(&targetEvents);
    source.Subscribe(&sourceEvents);

    EXPECT_EQ(target.TakeAllFrom(source), a);
    EXPECT_EQ(Entities(target), (std::vector<CEntity*>{held, a, b, c}));
    EXPECT_EQ(target.last, c);
    EXPECT_EQ(target.Size(), 4u);
    for (CEntity* e : {held, a, b, c}) EXPECT_TRUE(target.Holds(e));
    EXPECT_EQ(b->values, (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(targetEvents.seen, (std::vector<std::string>{"+" + std::to_string(a->serial),
                                                           "+" + std::to_string(b->serial),
                                                           "+" + std::to_string(c->serial)}));
    EXPECT_EQ(sourceEvents.seen, (std::vector<std::string>{"reset"}));

    EXPECT_EQ(source.first, nullptr);
    EXPECT_EQ(source.last, nullptr);
    EXPECT_EQ(source.Size(), 0u);
    for (CEntity* e : {a, b, c}) EXPECT_FALSE(source.Holds(e));
    // Nothing more to take, and the source takes new records as before.
    EXPECT_EQ(target.TakeAllFrom(source), nullptr);
    EXPECT_EQ(target.TakeAllFrom(target), nullptr);
    CEntity* d = AddPoint(source, 7, 7);
    EXPECT_EQ(Entities(source), (std::vector<CEntity*>{d}));
    EXPECT_EQ(target.Size(), 4u);
    target.Unsubscribe(&targetEvents);
    source.Unsubscribe(&sourceEvents);
}

} // namespace
