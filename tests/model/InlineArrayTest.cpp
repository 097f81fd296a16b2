/*
 * Checks an InlineArray of doubles with four inline slots against std::vector, so that every edit
 * is run from starting sizes on both sides of the inline limit. Copies, moves, self-assignment and
 * assignment from the array's own range are checked the same way. EntityString is checked to read,
 * convert and compare like a std::string and to give each copy its own text. The last test pins
 * the sizes of these types and bounds the entity record, so a layout change that grows them fails
 * the build or the test.
 */
#include "model/Entity.h"
#include "model/EntityString.h"
#include "model/InlineArray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Values = InlineArray<double, 4>;

// Builds n consecutive values counting up from `from`: Seq(3, 1) gives {1, 2, 3}, and an n of zero
// or less gives an empty vector.
std::vector<double> Seq(int n, double from = 0)
{
    std::vector<double> v;
    for (int i = 0; i < n; ++i)
        v.push_back(from + i);
    return v;
}

// Every edit behaves as on std::vector, whether the elements sit inside the
// array, on the heap, or move from one to the other during the edit.
TEST(InlineArrayTest, EditsMatchAVectorAcrossTheInlineLimit)
{
    // Sizes 0 to 7 cover the empty array, sizes inside the four inline slots, exactly four, and
    // sizes already past the limit. Each edit is therefore seen growing across the limit,
    // shrinking back under it, or staying on one side.
    for (int start = 0; start <= 7; ++start) {
        SCOPED_TRACE(start);
        const std::vector<double> init = Seq(start, 1);
        // Each edit is written twice, once per container, as captureless lambdas, which convert to
        // these plain function pointers.
        struct Edit {
            const char* name;
            void (*onArray)(Values&);
            void (*onVector)(std::vector<double>&);
        };
        const Edit edits[] = {
            {"push_back", [](Values& a) { a.push_back(9); }, [](std::vector<double>& v) { v.push_back(9); }},
            {"push_back own element",
             [](Values& a) {
                 // The pushed value is a reference to the array's own first element. At size four
                 // the push moves the elements out of the inline slots, so the result matches the
                 // vector only if that value is taken before the old slots are left.
                 if (!a.empty())
                     a.push_back(a[0]);
             },
             [](std::vector<double>& v) {
                 if (!v.empty())
                     v.push_back(v[0]);
             }},
            {"insert front 3", [](Values& a) { a.insert(a.begin(), 3, 7.5); },
             [](std::vector<double>& v) { v.insert(v.begin(), 3, 7.5); }},
            {"insert own range at end", [](Values& a) { a.insert(a.end(), a.begin(), a.end()); },
             [](std::vector<double>& v) {
                 // std::vector::insert may not take iterators into the vector itself, so the
                 // vector side copies first. The array side passes its own range straight in and
                 // must cope with that range moving while it grows.
                 const std::vector<double> c = v;
                 v.insert(v.end(), c.begin(), c.end());
             }},
            {"erase middle",
             [](Values& a) {
                 if (a.size() >= 3)
                     a.erase(a.begin() + 1, a.begin() + 3);
             },
             [](std::vector<double>& v) {
                 if (v.size() >= 3)
                     v.erase(v.begin() + 1, v.begin() + 3);
             }},
            {"resize 6 then 2",
             [](Values& a) {
                 // Growing to six needs the heap for every start size, and shrinking to two then
                 // falls back under the inline limit.
                 a.resize(6, -1);
                 a.resize(2);
             },
             [](std::vector<double>& v) {
                 v.resize(6, -1);
                 v.resize(2);
             }},
            {"assign 5", [](Values& a) { a.assign(5, 2.5); }, [](std::vector<double>& v) { v.assign(5, 2.5); }},
            {"clear then push", [](Values& a) {
                 a.clear();
                 a.push_back(4);
             },
             [](std::vector<double>& v) {
                 v.clear();
                 v.push_back(4);
             }},
        };
        for (const Edit& edit : edits) {
            SCOPED_TRACE(edit.name);
            // A fresh pair is built for each edit, so no edit sees the result of the one before.
            Values a(init.begin(), init.end());
            std::vector<double> v = init;
            edit.onArray(a);
            edit.onVector(v);
            // The array is compared once through ToVector and once through its own comparison with
            // a vector, so both paths are tested.
            EXPECT_EQ(a.ToVector(), v);
            EXPECT_TRUE(a == v);
        }
    }
}

TEST(InlineArrayTest, CopiesAndMovesKeepTheirOwnElements)
{
    // Sizes 2 and 4 fit inline and 9 does not, so copy and move run in both storage forms.
    for (int n : {2, 4, 9}) {
        SCOPED_TRACE(n);
        Values a(Seq(n));
        Values copy = a;
        copy[0] = 100;
        EXPECT_EQ(a[0], 0);  // a copy never shares the heap block

        Values moved = std::move(copy);
        EXPECT_EQ(moved.size(), static_cast<size_t>(n));
        EXPECT_EQ(moved[0], 100);
        EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move): a moved-from array is empty and usable
        copy.push_back(1);
        EXPECT_EQ(copy.size(), 1u);

        moved = a;  // heap or inline into heap or inline
        EXPECT_TRUE(moved == a);
        // Move-assigning back leaves `a` as it began whichever storage form each side was in.
        a = std::move(moved);
        EXPECT_EQ(a.ToVector(), Seq(n));
        // Going through a const reference makes the assignment take the array itself as its
        // source.
        const Values& self = a;
        a = self;  // self-assignment keeps the elements
        EXPECT_EQ(a.ToVector(), Seq(n));
    }
}

TEST(InlineArrayTest, AssignFromItselfAndFromLists)
{
    // Six elements are past the limit. The assign then reads its source range out of the very
    // storage it is replacing, and leaves four elements.
    Values a{1, 2, 3, 4, 5, 6};
    a.assign(a.begin() + 2, a.end());
    EXPECT_EQ(a.ToVector(), (std::vector<double>{3, 4, 5, 6}));
    a = {7, 8};
    EXPECT_EQ(a.ToVector(), (std::vector<double>{7, 8}));
    a = std::vector<double>{1, 2, 3, 4, 5};
    EXPECT_EQ(a.size(), 5u);
    // The array holds five elements, so index 5 is one past the end, and at() throws
    // std::out_of_range.
    EXPECT_THROW(a.at(5), std::out_of_range);
}

TEST(EntityStringTest, ReadsAndComparesLikeAString)
{
    EntityString s;
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(s.str(), "");
    s = std::string("abc");
    // EntityString binds directly to a const std::string reference, so it converts to a string
    // reference and not only to a copy.
    const std::string& r = s;
    EXPECT_EQ(r, "abc");
    EXPECT_TRUE(s == "abc");
    EntityString copy = s;
    // Appending to the copy leaves the source at "abc", so two copies never share their text.
    copy += "d";
    EXPECT_EQ(copy.str(), "abcd");
    EXPECT_EQ(s.str(), "abc");
    s = "";
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(std::string_view(copy).substr(1), "bcd");
}

// A line's codes and values need no heap block, and the record is a third
// smaller than with vectors and strings: what a million-line drawing holds.
TEST(InlineArrayTest, TheEntityRecordStaysSmall)
{
    // Four 16-bit codes take 8 bytes and four doubles 32, so each array carries 8 bytes beyond its
    // slots. EntityString is held to a single pointer's width.
    static_assert(sizeof(InlineArray<int16_t, 4>) == 16);
    static_assert(sizeof(InlineArray<double, 4>) == 40);
    static_assert(sizeof(EntityString) == sizeof(void*));
    EXPECT_LE(sizeof(CEntity), 136u);
}

} // namespace
