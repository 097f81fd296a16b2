/*
 * Tests CDrawingFile's writer: WriteDrawing into a byte vector, a stream or a piece callback,
 * SaveDrawing to a path, and the checks StringsToShorten and OverlongImagePath. Sample and
 * SampleFile build a small drawing through the Add helper. ExpectedSampleFile lays out by hand,
 * through the fixture's FileV5 builder, the bytes the writer must give for that drawing. Other
 * tests read the output back with ReadDrawing and compare entities, groups and strings. The rest
 * fix what the writer refuses and in which order it names a fault, and show that each refusal
 * comes before any byte is handed out.
 */
#include "model/DrawingFile.h"
#include "model/EntityList.h"
#include "model/SnapPointList.h"

#include "DrawingFileFixtures.h"
#include "common/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using fixture::Record;

// A byte string used as a font name in the sample and in the large drawing; the tests only pass it
// through and compare it.
const std::string kGothic = "\x82\x6c\x82\x72\x83\x53\x83\x56\x83\x62\x83\x4e";

// Appends one entity to list, or a child of owner when one is given, and returns it. The header's
// value count comes from values. The new entity is found as the successor of the old last entity,
// or as list.first when the list was empty, so this relies on both add calls appending at the end.
CEntity* Add(CEntityList& list, int16_t type, int16_t subtype, int16_t style, int16_t layer, uint32_t colour,
             std::vector<int16_t> codes, std::vector<double> values, std::string text = {}, std::string font = {},
             CEntity* owner = nullptr)
{
    EntityHeader h{type, subtype, style, layer, static_cast<int16_t>(values.size())};
    // Codes are padded with zeros so codes.data() holds at least as many entries as the count in
    // the header; kinds such as 26 and 90 can then be added with no codes at all.
    if (codes.size() < values.size()) codes.resize(values.size(), 0);
    CEntity* before = list.last;
    int rc = owner ? list.AddChildEntity(h, codes.data(), colour, values.data(), text, font, owner)
                   : list.AddEntity(h, codes.data(), colour, values.data(), text, font);
    // A failed add is reported with its type but does not stop the caller.
    EXPECT_EQ(rc, 0) << "type " << type;
    return before ? before->next : list.first;
}

// A drawing with one entity of every stored kind, groups whose in-memory
// numbers are not 1, 2, ..., and a dimension with a member.
struct Sample {
    CEntityList list;
    // The two group headers (type 60), given in-memory group numbers 7 and 3, neither of them 1 or
    // 2.
    CEntity* header1 = nullptr;
    CEntity* header2 = nullptr;
    // Children of the headers in order: the point and the arc under header1, then the line under
    // header2.
    std::vector<CEntity*> members;
    // A point with group 5 but no header, used to show that such a number is not stored.
    CEntity* freePoint = nullptr;

    Sample()
    {
        // The order of these adds fixes the record order in ExpectedSampleFile: this entity is
        // record 0, and so on to record 18, with the dimension's member taking no record.
        Add(list, 11, 1, 0, 0, 0, {10, 20, 30}, {0, 0, 20});
        Add(list, 20, 0, 305, 2, 0xFF, {10, 20, 11, 22}, {1, 2, 3, 4});
        Add(list, 40, 1, 1, 0, 0x10, {10, 20, 30, 40, 50}, {10, 20, 5, 4, 30}, "ABCD", kGothic);
        Add(list, 40, 3, 1, 0, 0x10, {10, 20, 30, 40, 50}, {1, 1, 5, 5, 0}, "", "");
        Add(list, 24, 0, 2, 1, 0x20, {10, 20, 10, 20, 10, 20}, {0, 0, 5, 5, 10, 0});
        Add(list, 24, 0, 2, 1, 0x20, {10, 20, 10, 20, 10}, {0, 0, 5, 5, 10});
        // The group is set after adding; the writer numbers headers by position, so the file gives
        // this one 1.
        header1 = Add(list, 60, 0, 0, 0, 0, {}, {});
        header1->group = 7;
        members.push_back(Add(list, 10, 0, 4, 0, 0x30, {10, 20}, {5, 6}, {}, {}, header1));
        members.push_back(Add(list, 31, -1, 4, 0, 0x30, {10, 20, 40, 50, 51}, {0, 0, 10, 0, 90}, {}, {}, header1));
        header2 = Add(list, 60, 0, 0, 0, 0, {}, {});
        header2->group = 3;
        members.push_back(Add(list, 20, 0, 0, 0, 0, {10, 20, 11, 22}, {0, 0, 1, 1}, {}, {}, header2));
        // A leader with text and font, and below it one with neither; the writer stores the two
        // differently.
        Add(list, 41, 12, 3, 0, 0x40, {10, 20, 30, 40, 50, 60, 61, 70, 71}, {1, 2, 3, 3, 0, 4, 5, 6, 7}, "Hi", "F");
        Add(list, 41, 21, 3, 0, 0x40, {10, 20, 30, 40, 50, 60, 61, 70, 71}, {1, 2, 3, 3, 0, 4, 5, 6, 7}, "", "");
        // The image's text is its path, which goes to the data area.
        Add(list, 80, 0, 0, 0, 0, {10, 20, 11, 22}, {0, 0, 100, 50}, "/img/a.png");
        Add(list, 26, 0, 0, 0, 0, {}, {1, 2, 3, 4});
        Add(list, 33, 1, 0, 0, 0, {10, 20, 60, 61, 62, 50, 51}, {0, 0, 10, 5, 0, 0, 90});
        Add(list, 90, 0, 0, 0, 0, {}, {0, 0, 10, 0, 10, 10});
        // A dimension of subtype 99 with codes 30 and 31. Its child below gets no record, so 20
        // entities give 19 records.
        CEntity* dimension = Add(list, 50, 99, 1, 0, 0, {30, 31}, {0, 0});
        Add(list, 20, 0, 0, 0, 0, {10, 20, 11, 22}, {0, 0, 1, 1}, {}, {}, dimension); // a member: not stored
        // Group 5 with no header; record 18 carries no group for it.
        freePoint = Add(list, 10, 0, 0, 0, 0, {10, 20}, {9, 9});
        freePoint->group = 5;
    }
};

CDrawingFile SampleFile()
{
    // Header fields, extents, display colours and three layers that ExpectedSampleFile must
    // reproduce byte for byte.
    CDrawingFile f;
    f.header.scale = 50.0f;
    f.header.createdDate = 240517;
    f.header.modifiedDate = 240518;
    f.header.paperIndex = 4;
    DrawingHeader::SetFieldText(f.header.drawingName, "\x96\xb3\x81\x40\x91\xe8"); // 無　題
    f.extents.ExtentsMax = {594, 420, 0};
    // Eight colours for indices 0 to 7; the read-back test checks index 7.
    const uint32_t colours[8] = {0xFFFFFF, 0xD2D2D2, 0x0000FF, 0xFF0000, 0xFF00FF, 0x000000, 0xA0A0A0, 0x9A9A9A};
    for (int i = 0; i < 8; ++i) f.settings.SetDisplayColor(i, colours[i]);
    f.settings.bytes[0] = 0x55; // reserved bytes are not written
    f.layers.count = 3;
    f.layers.names[0] = "Layer01";
    // Layer 1's name is 20 double-byte characters, 40 bytes, longer than its field. The writer
    // keeps 18 whole characters (36 bytes), as the expected layer name and the read-back size of
    // 36 show.
    f.layers.names[1] = std::string(20 * 2, '\0');
    for (int i = 0; i < 20; ++i) {
        f.layers.names[1][2 * i] = '\x82';
        f.layers.names[1][2 * i + 1] = '\xa0';
    }
    f.layers.names[2] = "C";
    // Clearing the states first leaves every layer past the three at zero.
    f.layers.states = {};
    f.layers.states[0] = 2;
    f.layers.states[1] = 1;
    f.layers.states[2] = 0;
    return f;
}

// The file Sample() and SampleFile() must give, laid out by hand.
std::vector<uint8_t> ExpectedSampleFile()
{
    // The read-back test finds format version 5 in what the writer produces for this drawing.
    fixture::FileV5 file;
    file.header.name = "\x96\xb3\x81\x40\x91\xe8";
    file.header.paper = 4;
    std::string name1;
    for (int i = 0; i < 18; ++i) name1 += "\x82\xa0"; // 37 bytes allowed: 18 whole characters
    file.layers = {{"Layer01", 2}, {name1, 1}, {"C", 0}};
    // 19 records: the 20 entities of Sample less the dimension's member.
    const std::size_t recordCount = 19;
    // Records in list order; the data area is filled alongside.
    file.records.resize(recordCount);
    // Absolute offset of the data area: 340 fixed bytes, 40 per layer and 80 per record. Here that
    // is 340 + 120 + 1520 = 1980.
    const std::size_t dataStart = 340 + 40 * 3 + 80 * recordCount;
    fixture::Bytes& d = file.data;
    // Gives the file offset where the next appended data will start, so each record must take it
    // before appending.
    auto here = [&] { return static_cast<uint32_t>(dataStart + d.size()); };
    // Fills the five header fields of record i and returns it for the kind-specific slots; slots,
    // offset, count and group not set here stay as the fixture leaves them.
    auto rec = [&](std::size_t i, int16_t type, int16_t subtype, int16_t style, int16_t layer, uint32_t colour) -> Record& {
        Record& r = file.records[i];
        r.type = type;
        r.subtype = subtype;
        r.style = style;
        r.layer = layer;
        r.colour = colour;
        return r;
    };
    {
        // Values map to slots by their code: 10, 20 and 30 go to slots 0, 1 and 2, so only the
        // nonzero 20 needs setting.
        Record& r = rec(0, 11, 1, 0, 0, 0);
        r.slot[2] = 20;
    }
    {
        // For a line, codes 10, 20, 11 and 22 land in slots 0, 1, 3 and 4, which leaves slot 2
        // empty.
        Record& r = rec(1, 20, 0, 305, 2, 0xFF);
        r.slot[0] = 1, r.slot[1] = 2, r.slot[3] = 3, r.slot[4] = 4;
    }
    {
        // A text that has strings is stored with subtype 116 although the entity's subtype is 1.
        // Its five values fill slots 0 to 4, and its text and font go to the data area.
        Record& r = rec(2, 40, 116, 1, 0, 0x10);
        r.slot[0] = 10, r.slot[1] = 20, r.slot[2] = 5, r.slot[3] = 4, r.slot[4] = 30;
        r.offset = here();
        // count holds what AppendStringField reports for the text alone; the font follows straight
        // after it without adding to count.
        r.count = static_cast<int32_t>(d.AppendStringField("ABCD"));
        d.AppendStringField(kGothic);
    }
    {
        // A text whose text and font are empty keeps subtype 3 and has no offset, count or data;
        // slot 4 stays zero because its value is 0.
        Record& r = rec(3, 40, 3, 1, 0, 0x10);
        r.slot[0] = 1, r.slot[1] = 1, r.slot[2] = 5, r.slot[3] = 5;
    }
    {
        // Type 24 keeps its codes and values in the data area, codes first, with count the number
        // of values (6).
        Record& r = rec(4, 24, 0, 2, 1, 0x20);
        r.offset = here();
        r.count = 6;
        d.AppendCodes({10, 20, 10, 20, 10, 20});
        d.AppendValues({0, 0, 5, 5, 10, 0});
    }
    {
        // The same kind with five values: the odd count is stored as it is.
        Record& r = rec(5, 24, 0, 2, 1, 0x20);
        r.offset = here();
        r.count = 5;
        d.AppendCodes({10, 20, 10, 20, 10});
        d.AppendValues({0, 0, 5, 5, 10});
    }
    // The header record carries no group. The reader numbers headers itself, as the read-back test
    // shows with 1 and 2.
    rec(6, 60, 0, 0, 0, 0);
    {
        Record& r = rec(7, 10, 0, 4, 0, 0x30);
        // The header with in-memory group 7 is written first, so its members carry 1.
        r.group = 1;
        r.slot[0] = 5, r.slot[1] = 6;
    }
    {
        // Arc codes 10, 20, 40, 50 and 51 fill slots 0 to 4; only the nonzero 10 and 90 need
        // setting.
        Record& r = rec(8, 31, -1, 4, 0, 0x30);
        r.group = 1;
        r.slot[2] = 10, r.slot[4] = 90;
    }
    rec(9, 60, 0, 0, 0, 0);
    {
        Record& r = rec(10, 20, 0, 0, 0, 0);
        // The member of the second header (group 3 in memory) carries 2.
        r.group = 2;
        r.slot[3] = 1, r.slot[4] = 1;
    }
    const std::vector<int16_t> leaderCodes{10, 20, 30, 40, 50, 60, 61, 70, 71};
    const std::vector<double> leaderValues{1, 2, 3, 3, 0, 4, 5, 6, 7};
    {
        // A leader with strings: subtype 12 is stored as 1204. Its nine codes and values go to the
        // data area, with slot 0 holding 9 and slot 1 repeating the offset. Slot 4 locates the
        // strings, slot 3 holds the text field's size, and count is 9 plus 4.
        Record& r = rec(11, 41, 1204, 3, 0, 0x40);
        r.offset = here();
        r.slot[0] = 9;
        r.slot[1] = r.offset;
        d.AppendCodes(leaderCodes);
        d.AppendValues(leaderValues);
        r.slot[4] = here();
        r.slot[3] = static_cast<double>(d.AppendStringField("Hi"));
        d.AppendStringField("F");
        r.count = 9 + 4;
    }
    {
        // A leader without strings keeps subtype 21 and has no string slots; count is just its 9
        // values.
        Record& r = rec(12, 41, 21, 3, 0, 0x40);
        r.offset = here();
        r.slot[0] = 9;
        r.slot[1] = r.offset;
        d.AppendCodes(leaderCodes);
        d.AppendValues(leaderValues);
        r.count = 9;
    }
    {
        // The image's values 100 and 50 land in slots 3 and 4, as a line's do; its path is the
        // only data.
        Record& r = rec(13, 80, 0, 0, 0, 0);
        r.slot[3] = 100, r.slot[4] = 50;
        r.offset = here();
        r.count = static_cast<int32_t>(d.AppendStringField("/img/a.png"));
    }
    {
        // Type 26 stores values only, no codes, which is why ExpectSameEntity does not compare
        // codes for it.
        Record& r = rec(14, 26, 0, 0, 0, 0);
        r.offset = here();
        r.count = 4;
        d.AppendValues({1, 2, 3, 4});
    }
    {
        // Type 33 likewise stores its seven values without codes.
        Record& r = rec(15, 33, 1, 0, 0, 0);
        r.offset = here();
        r.count = 7;
        d.AppendValues({0, 0, 10, 5, 0, 0, 90});
    }
    {
        Record& r = rec(16, 90, 0, 0, 0, 0);
        r.offset = here();
        r.count = 6;
        d.AppendValues({0, 0, 10, 0, 10, 10});
    }
    {
        // The dimension keeps its own codes and values; its member gets no record of its own.
        Record& r = rec(17, 50, 99, 1, 0, 0);
        r.offset = here();
        r.count = 2;
        d.AppendCodes({30, 31});
        d.AppendValues({0, 0});
    }
    {
        // The free point: its in-memory group 5 is not written, so the group field stays unset.
        Record& r = rec(18, 10, 0, 0, 0, 0);
        r.slot[0] = 9, r.slot[1] = 9;
    }
    return file.Build();
}

// Compares the stored fields of two entities; index labels any failure with the entity's position.
void ExpectSameEntity(const CEntity& a, const CEntity& b, int index)
{
    SCOPED_TRACE(index);
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.subtype, b.subtype);
    EXPECT_EQ(a.style, b.style);
    EXPECT_EQ(a.layer, b.layer);
    EXPECT_EQ(a.colour, b.colour);
    EXPECT_EQ(a.values, b.values);
    // Types 26 and 90 are stored without codes, so the codes the reader gives them need not match
    // those Add padded in.
    if (a.type != 26 && a.type != 90) {
        EXPECT_EQ(a.codes, b.codes);
    }
    EXPECT_EQ(a.text, b.text);
    EXPECT_EQ(a.font, b.font);
}

} // namespace

TEST(DrawingFileWrite, SampleIsByteExact)
{
    Sample s;
    std::vector<uint8_t> bytes;
    ASSERT_EQ(SampleFile().WriteDrawing(bytes, s.list.first), DrawingFileOk);
    const std::vector<uint8_t> expected = ExpectedSampleFile();
    // The size check comes first so the byte loop stays in range of both vectors.
    ASSERT_EQ(bytes.size(), expected.size());
    // ASSERT stops at the first differing byte and reports its position.
    for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(bytes[i], expected[i]) << "byte " << i;
}

TEST(DrawingFileWrite, ThreeLayersPlaceDirectoryAndFirstRecord)
{
    Sample s;
    std::vector<uint8_t> bytes;
    ASSERT_EQ(SampleFile().WriteDrawing(bytes, s.list.first), DrawingFileOk);
    uint32_t mark, first, count;
    // With three layers the directory sits at 448: a mark, then the offset of the first record
    // (460 = 340 + 3 × 40), then the record count.
    std::memcpy(&mark, &bytes[448], 4);
    std::memcpy(&first, &bytes[452], 4);
    std::memcpy(&count, &bytes[456], 4);
    EXPECT_EQ(mark, 0x00010001u);
    EXPECT_EQ(first, 460u);
    EXPECT_EQ(count, 19u); // the dimension's member is not stored
}

TEST(DrawingFileWrite, SavingLeavesTheEntitiesAlone)
{
    Sample s;
    std::vector<uint8_t> bytes;
    ASSERT_EQ(SampleFile().WriteDrawing(bytes, s.list.first), DrawingFileOk);
    // Writing must leave the caller's numbers alone: the headers and their members keep 7 and 3,
    // and the free point keeps 5.
    EXPECT_EQ(s.header1->group, 7);
    EXPECT_EQ(s.header2->group, 3);
    EXPECT_EQ(s.members[0]->group, 7);
    EXPECT_EQ(s.members[1]->group, 7);
    EXPECT_EQ(s.members[2]->group, 3);
    EXPECT_EQ(s.freePoint->group, 5);
}

TEST(DrawingFileWrite, ReadBackGivesTheSameDrawingAndGroups)
{
    Sample s;
    std::vector<uint8_t> bytes;
    const CDrawingFile written = SampleFile();
    ASSERT_EQ(written.WriteDrawing(bytes, s.list.first), DrawingFileOk);

    // A fresh list, snap list and file object, so nothing from the writing side enters the
    // comparison.
    CEntityList list;
    CSnapPointList snaps;
    CDrawingFile f;
    ASSERT_EQ(f.ReadDrawing(bytes, list, snaps), DrawingFileOk);
    EXPECT_EQ(f.formatVersion, 5);
    EXPECT_EQ(f.header.scale, 50.0f);
    EXPECT_EQ(f.header.createdDate, 240517);
    // FieldText over the 61-byte name field gives the header's name back.
    EXPECT_EQ(DrawingHeader::FieldText({f.header.drawingName.data(), 61}), "\x96\xb3\x81\x40\x91\xe8");
    EXPECT_EQ(f.extents, written.extents);
    EXPECT_EQ(f.settings.DisplayColor(7), 0x9A9A9Au);
    EXPECT_EQ(f.layers.count, 3);
    EXPECT_EQ(f.layers.names[0], "Layer01");
    // Layer 1's 40-byte name comes back as 36 bytes, its first 18 characters.
    EXPECT_EQ(f.layers.names[1].size(), 36u);
    EXPECT_EQ(f.layers.states[0], 2);
    EXPECT_EQ(f.layers.states[2], 0);

    // Every stored entity comes back; the dimension's member is rebuilt (or
    // not) from the dimension, so compare the free-standing ones.
    std::vector<const CEntity*> before, after;
    // Members owned by the dimension (type 50) are skipped on both sides; everything else must
    // come back in the same order.
    for (const CEntity* e = s.list.first; e; e = e->next)
        if (!e->owner || e->owner->type != 50) before.push_back(e);
    for (const CEntity* e = list.first; e; e = e->next)
        if (!e->owner || e->owner->type != 50) after.push_back(e);
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i) ExpectSameEntity(*before[i], *after[i], static_cast<int>(i));

    // Headers are numbered 1, 2 by the list; members find them again.
    EXPECT_EQ(after[6]->group, 1);
    EXPECT_EQ(after[7]->group, 1);
    EXPECT_EQ(after[8]->group, 1);
    EXPECT_EQ(after[9]->group, 2);
    EXPECT_EQ(after[10]->group, 2);
    EXPECT_EQ(after.back()->group, 0);
    // LinkGroupMembers sets owners from the group numbers: each member points at its header, while
    // the ungrouped line at index 1 gets none.
    LinkGroupMembers(list);
    EXPECT_EQ(after[7]->owner, after[6]);
    EXPECT_EQ(after[8]->owner, after[6]);
    EXPECT_EQ(after[10]->owner, after[9]);
    EXPECT_EQ(after[1]->owner, nullptr);
}

// The writer stores only what its reader takes back: the largest record of
// every kind with a variable count comes back value for value, and a
// drawing holding a record the reader would drop is refused before
// anything is written.
TEST(DrawingFileWrite, LargestRecordsComeBackAndUnreadableOnesAreRefused)
{
    const int most = CDrawingFile::MaxStoredValues;
    // Gives n codes alternating 10 and 20 and values 0.25·i − 1000. Quarters are exact in a
    // double, so equality holds after a round trip; for example i = 3 gives code 20 and value
    // −999.25.
    auto pairs = [](int n) {
        std::vector<int16_t> codes(static_cast<std::size_t>(n));
        std::vector<double> values(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            codes[static_cast<std::size_t>(i)] = i % 2 ? 20 : 10;
            values[static_cast<std::size_t>(i)] = 0.25 * i - 1000.0;
        }
        return std::make_pair(codes, values);
    };
    struct Case {
        int16_t type;
        int count;
    } largest[] = {{24, most}, {26, most - 1}, {50, 160}, {70, most}, {71, most}, {90, most - 1}, {41, most},
                   {33, CDrawingFile::EllipticArcValues}};
    CEntityList list;
    Add(list, 11, 1, 0, 0, 0, {10, 20, 30}, {0, 0, 20});
    for (const Case& c : largest) {
        auto [codes, values] = pairs(c.count);
        // Zeroed codes make the dimension build no members, so each case gives a single entity
        // back.
        if (c.type == 50) codes.assign(codes.size(), 0);  // a record whose members build nothing
        Add(list, c.type, 0, 0, 0, 0, codes, values, c.type == 41 ? "T" : "");
    }
    std::vector<uint8_t> bytes;
    ASSERT_EQ(CDrawingFile().WriteDrawing(bytes, list.first), DrawingFileOk);
    CEntityList back;
    CSnapPointList snaps;
    CDrawingFile reader;
    ASSERT_EQ(reader.ReadDrawing(bytes, back, snaps), DrawingFileOk);
    // Starts after the leading type 11 entity that every drawing here begins with.
    const CEntity* e = back.first ? back.first->next : nullptr;
    for (const Case& c : largest) {
        ASSERT_NE(e, nullptr) << "type " << c.type;
        EXPECT_EQ(e->type, c.type);
        ASSERT_EQ(e->values.size(), static_cast<std::size_t>(c.count)) << "type " << c.type;
        auto [codes, values] = pairs(c.count);
        EXPECT_EQ(e->values, values) << "type " << c.type;
        // Codes are compared only for these kinds; for the others the reader gives its own codes.
        if (c.type == 24 || c.type == 70 || c.type == 71 || c.type == 41) {
            EXPECT_EQ(e->codes, codes) << "type " << c.type;
        }
        while (e && e->next && e->next->owner) e = e->next;  // past any members
        e = e ? e->next : nullptr;
    }
    // Nothing extra came back after the last case.
    EXPECT_EQ(e, nullptr);

    // Records the reader would drop: nothing is written at all.
    struct Refused {
        int16_t type;
        int count;
    } refused[] = {{33, 6}, {33, 8}, {41, CDrawingFile::MinLeaderValues - 1}};
    for (const Refused& r : refused) {
        CEntityList one;
        Add(one, 11, 1, 0, 0, 0, {10, 20, 30}, {0, 0, 20});
        auto [codes, values] = pairs(r.count);
        Add(one, r.type, 0, 0, 0, 0, codes, values);
        std::vector<uint8_t> out;
        EXPECT_EQ(CDrawingFile().WriteDrawing(out, one.first), DrawingFileRefused) << "type " << r.type;
        // A refused write leaves the vector empty.
        EXPECT_TRUE(out.empty());
    }
}

TEST(DrawingFileWrite, GroupsSurviveTwoSaves)
{
    Sample s;
    std::vector<uint8_t> first, second;
    ASSERT_EQ(SampleFile().WriteDrawing(first, s.list.first), DrawingFileOk);
    CEntityList list;
    CSnapPointList snaps;
    CDrawingFile f;
    ASSERT_EQ(f.ReadDrawing(first, list, snaps), DrawingFileOk);
    LinkGroupMembers(list);
    ASSERT_EQ(f.WriteDrawing(second, list.first), DrawingFileOk);
    // Reading, linking groups and writing again gives identical bytes, so the header numbering 1,
    // 2 holds steady across saves.
    EXPECT_EQ(first, second);
}

TEST(DrawingFileWrite, EmptyListWritesNothing)
{
    std::vector<uint8_t> bytes{1, 2, 3};
    // A null list is refused, and the vector's earlier bytes stay, so the writer decides before it
    // touches its target.
    EXPECT_EQ(CDrawingFile().WriteDrawing(bytes, nullptr), DrawingFileRefused);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3}));
}

TEST(DrawingFileWrite, SelectedOnlyWithNothingMarkedWritesAnEmptyDirectory)
{
    Sample s;
    CDrawingFile f = SampleFile();
    f.selectedOnly = 1;
    std::vector<uint8_t> bytes;
    ASSERT_EQ(f.WriteDrawing(bytes, s.list.first), DrawingFileOk);
    // With nothing marked the file ends at 460 bytes, where the data area starts for three layers
    // and zero records (340 + 120), and the directory counts 0.
    ASSERT_EQ(bytes.size(), 460u);
    uint32_t count;
    std::memcpy(&count, &bytes[456], 4);
    EXPECT_EQ(count, 0u);
}

TEST(DrawingFileWrite, SelectedOnlyStoresMarkedEntitiesAndDropsUnstoredGroups)
{
    Sample s;
    // Marked are header1, its point and the line of header2; the arc under header1 is not marked
    // and is left out.
    s.members[2]->state = 4; // its header is not marked: stored as a free entity
    s.members[0]->state = 4;
    s.header1->state = 4;
    CDrawingFile f = SampleFile();
    f.selectedOnly = 1;
    std::vector<uint8_t> bytes;
    ASSERT_EQ(f.WriteDrawing(bytes, s.list.first), DrawingFileOk);
    CEntityList list;
    CSnapPointList snaps;
    ASSERT_EQ(CDrawingFile().ReadDrawing(bytes, list, snaps), DrawingFileOk);
    std::vector<const CEntity*> read;
    for (const CEntity* e = list.first; e; e = e->next) read.push_back(e);
    // Three records come back: header1, its point under the header's new number, and the line with
    // group 0.
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0]->type, 60);
    EXPECT_EQ(read[1]->group, read[0]->group);
    EXPECT_EQ(read[2]->group, 0);
}

// An entity put out (state -1) is no longer part of the drawing: a save,
// of the drawing or of its marked entities, passes over it, and a member
// of a header so put out is stored free.
TEST(DrawingFileWrite, EntitiesPutOutAreNotStored)
{
    // Runs once as a whole save and once as a save of marked entities only.
    for (const int16_t selected : {0, 1}) {
        SCOPED_TRACE(selected);
        Sample s;
        s.header2->state = -1;
        s.freePoint->state = -1;
        // In the selected run only the line under header2 is marked, so no header is stored there.
        if (selected) s.members[2]->state = 4;
        CDrawingFile f = SampleFile();
        f.selectedOnly = selected;
        std::vector<uint8_t> bytes;
        ASSERT_EQ(f.WriteDrawing(bytes, s.list.first), DrawingFileOk);
        CEntityList list;
        CSnapPointList snaps;
        ASSERT_EQ(CDrawingFile().ReadDrawing(bytes, list, snaps), DrawingFileOk);
        int headers = 0, points = 0;
        const CEntity* member = nullptr;
        // headers counts type 60 records, points counts the free point by its x of 9, and member
        // finds the line with corner (1, 1) stored with no owner.
        for (const CEntity* e = list.first; e; e = e->next) {
            headers += e->type == 60;
            points += e->type == 10 && e->values[0] == 9.0;
            if (e->type == 20 && !e->owner && e->values[2] == 1.0 && e->values[3] == 1.0) member = e;
        }
        // Without selection header1 remains; with it, only the line is marked.
        EXPECT_EQ(headers, selected ? 0 : 1);
        EXPECT_EQ(points, 0);
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(member->group, 0);
    }
}

TEST(DrawingFileWrite, LongStringsAreCutOnCharacterBoundaries)
{
    CEntityList list;
    std::string longText;
    // 65 double-byte characters; the text comes back as 126 bytes (63 whole characters) and the
    // 100-byte font as 95.
    for (int i = 0; i < 65; ++i) longText += "\x82\xa0"; // 130 bytes
    std::string longFont(100, 'f');
    // A path exactly MaxPathBytes long is stored whole, not cut.
    std::string longPath(CDrawingFile::MaxPathBytes, 'p');  // the longest a path field takes
    Add(list, 40, 2, 0, 0, 0, {10, 20, 30, 40, 50}, {0, 0, 5, 5, 0}, longText, longFont);
    Add(list, 41, 0, 0, 0, 0, {10, 20, 30, 40, 50, 60, 61, 70, 71}, {0, 0, 5, 5, 0, 1, 1, 2, 2}, longText, longFont);
    Add(list, 80, 0, 0, 0, 0, {10, 20, 11, 22}, {0, 0, 1, 1}, longPath);
    CDrawingFile f;
    f.layers.count = 1;
    std::vector<uint8_t> bytes;
    ASSERT_EQ(f.WriteDrawing(bytes, list.first), DrawingFileOk);

    CEntityList back;
    CSnapPointList snaps;
    ASSERT_EQ(CDrawingFile().ReadDrawing(bytes, back, snaps), DrawingFileOk);
    const CEntity* text = back.first;
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, longText.substr(0, 126));
    EXPECT_EQ(text->font, longFont.substr(0, 95));
    // Subtype 2 comes back unchanged.
    EXPECT_EQ(text->subtype, 2);
    const CEntity* leader = text->next;
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(leader->text, longText.substr(0, 126));
    EXPECT_EQ(leader->font, longFont.substr(0, 95));
    const CEntity* image = leader->next;
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->text, longPath);
}

// What a write would cut is found before anything is written: each kind of
// string the writer fits to its field, counted against that field, with the
// first of each kept whole; nothing that the writer does not store.
TEST(DrawingFileWrite, StringsToShortenAreThoseTheWriterWouldCut)
{
    const std::vector<int16_t> textCodes{10, 20, 30, 40, 50};
    const std::vector<double> textValues{0, 0, 5, 5, 0};
    const std::vector<int16_t> leaderCodes{10, 20, 30, 40, 50, 60, 61, 70, 71};
    const std::vector<double> leaderValues{0, 0, 5, 5, 0, 1, 1, 2, 2};
    std::string doubleByte;
    for (int i = 0; i < 64; ++i) doubleByte += "\x82\xa0";  // 128 bytes
    const std::string fitting(CDrawingFile::MaxTextBytes, 't');
    const std::string over = fitting + "u";
    const std::string longFont(CDrawingFile::MaxFontBytes + 1, 'f');
    const std::string longLayer(CDrawingFile::MaxLayerNameBytes + 1, 'L');
    struct Case {
        const char* what;
        int16_t type;
        std::string text, font, layerName;
        bool selectedOnly, marked;
        std::size_t textLimit;
        int texts, fonts, layerNames;
    };
    // Each case gives the text, font and layer-1 name, whether only marked entities are saved,
    // whether the two test entities are marked, the limit for texts, and how many texts, fonts and
    // layer names each entity should report. A long font on an empty text is not counted, and the
    // 80- and 81-byte part texts lie on either side of the part limit.
    const Case cases[] = {
        {"a text that fits", 40, fitting, "F", "A", false, false, CDrawingFile::MaxTextBytes, 0, 0, 0},
        {"a text one byte over", 40, over, "F", "A", false, false, CDrawingFile::MaxTextBytes, 1, 0, 0},
        {"double-byte characters", 40, doubleByte, "F", "A", false, false, CDrawingFile::MaxTextBytes, 1, 0, 0},
        {"a leader's text", 41, over, "F", "A", false, false, CDrawingFile::MaxTextBytes, 1, 0, 0},
        {"a long font", 40, "T", longFont, "A", false, false, CDrawingFile::MaxTextBytes, 0, 1, 0},
        {"a long font of a leader", 41, "T", longFont, "A", false, false, CDrawingFile::MaxTextBytes, 0, 1, 0},
        {"a long font of an empty text", 40, "", longFont, "A", false, false, CDrawingFile::MaxTextBytes, 0, 0, 0},
        {"a long layer name", 40, "T", "F", longLayer, false, false, CDrawingFile::MaxTextBytes, 0, 0, 1},
        {"everything", 40, over, longFont, longLayer, false, false, CDrawingFile::MaxTextBytes, 1, 1, 1},
        {"not marked, marked only", 40, over, longFont, "A", true, false, CDrawingFile::MaxTextBytes, 0, 0, 0},
        {"marked, marked only", 40, over, longFont, "A", true, true, CDrawingFile::MaxTextBytes, 1, 1, 0},
        {"a part's text that fits", 40, std::string(80, 'p'), "F", "A", true, true,
         CDrawingFile::MaxPartTextBytes, 0, 0, 0},
        {"a part's text over", 40, std::string(81, 'p'), "F", "A", true, true,
         CDrawingFile::MaxPartTextBytes, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CEntityList list;
        // A line, two entities of the kind under test, and a short text that fits every limit.
        Add(list, 20, 0, 0, 0, 0, {10, 20, 11, 22}, {0, 0, 1, 1});
        CEntity* e = c.type == 40 ? Add(list, 40, 0, 0, 0, 0, textCodes, textValues, c.text, c.font)
                                  : Add(list, 41, 0, 0, 0, 0, leaderCodes, leaderValues, c.text, c.font);
        // Another one of the same, counted too; then one that fits.
        CEntity* again = c.type == 40 ? Add(list, 40, 0, 0, 0, 0, textCodes, textValues, c.text, c.font)
                                      : Add(list, 41, 0, 0, 0, 0, leaderCodes, leaderValues, c.text, c.font);
        Add(list, 40, 0, 0, 0, 0, textCodes, textValues, "short", "F");
        // Only the two test entities are marked; in selected-only cases the line and the short
        // text fall outside the save.
        if (c.marked) e->state = again->state = EntityState::Marked;
        CDrawingFile f;
        f.selectedOnly = c.selectedOnly ? 1 : 0;
        f.layers.count = 2;
        f.layers.names[0] = "0";
        f.layers.names[1] = c.layerName;
        // Texts are counted against the limit passed in, fonts and layer names against their fixed
        // maxima.
        const ShortenedStrings found = f.StringsToShorten(list.first, c.textLimit);
        // Two entities carry each string, so texts and fonts count twice; the layer name counts
        // once.
        EXPECT_EQ(found.texts.count, 2 * c.texts);
        EXPECT_EQ(found.fonts.count, 2 * c.fonts);
        EXPECT_EQ(found.layerNames.count, c.layerNames);
        // first holds the first offending string whole, or is empty when there is none.
        EXPECT_EQ(found.texts.first, c.texts ? c.text : "");
        EXPECT_EQ(found.fonts.first, c.fonts ? c.font : "");
        EXPECT_EQ(found.layerNames.first, c.layerNames ? c.layerName : "");
        EXPECT_EQ(found.texts.limit, c.textLimit);
        EXPECT_EQ(found.fonts.limit, CDrawingFile::MaxFontBytes);
        EXPECT_EQ(found.layerNames.limit, CDrawingFile::MaxLayerNameBytes);
        EXPECT_EQ(found.Any(), c.texts + c.fonts + c.layerNames > 0);
    }
}

TEST(DrawingFileWrite, AnImagePathLongerThanItsFieldIsRefusedNotCut)
{
    struct Case {
        const char* what;
        std::string path;
        bool marked;       // the image is among the entities stored (selected only)
        int expected;
    } cases[] = {
        {"one byte over", std::string(CDrawingFile::MaxPathBytes + 1, 'p'), true, DrawingFileOverlongPath},
        {"double-byte characters over",
         [] {
             std::string s;
             // 130 double-byte characters, 260 bytes, over the path field.
             for (int i = 0; i < 130; ++i) s += "\x89\xe6";  // 260 bytes
             return s;
         }(),
         true, DrawingFileOverlongPath},
        {"over but not stored", std::string(300, 'p'), false, DrawingFileOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CEntityList list;
        // The line is marked so that a selected-only save always has something to store.
        Add(list, 20, 0, 0, 0, 0, {10, 20, 11, 22}, {0, 0, 5, 5});
        list.last->state = EntityState::Marked;
        Add(list, 80, 0, 0, 0, 0, {10, 20, 11, 22}, {0, 0, 1, 1}, c.path);
        if (c.marked)
            list.last->state = EntityState::Marked;
        CDrawingFile f;
        f.layers.count = 1;
        f.selectedOnly = 1;
        // OverlongImagePath returns an entity exactly when the write refuses the path.
        EXPECT_EQ(f.OverlongImagePath(list.first) != nullptr, c.expected != DrawingFileOk);
        std::vector<uint8_t> bytes;
        EXPECT_EQ(f.WriteDrawing(bytes, list.first), c.expected);
        // A refused write leaves bytes empty; a write that succeeds fills it.
        EXPECT_EQ(bytes.empty(), c.expected != DrawingFileOk);
    }
}

TEST(DrawingFileWrite, StreamAndFile)
{
    Sample s;
    const CDrawingFile f = SampleFile();
    std::ostringstream stream;
    // The stream overload writes the same bytes as ExpectedSampleFile.
    ASSERT_EQ(f.WriteDrawing(stream, s.list.first), DrawingFileOk);
    const std::string streamed = stream.str();
    EXPECT_EQ(std::vector<uint8_t>(streamed.begin(), streamed.end()), ExpectedSampleFile());

    const ScratchFolder folder("orvik-save");
    const fs::path path = folder / "a.orv";
    { std::ofstream old(path); old << "old contents"; }
    ASSERT_EQ(f.SaveDrawing(path, s.list.first), DrawingFileOk);
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> saved{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(saved, ExpectedSampleFile());
    // No temporary file is left beside the saved one once the save succeeds.
    EXPECT_FALSE(fs::exists(folder / "a.orv.tmp"));

    // Nothing to write, or no folder to write into: the old file stays.
    EXPECT_EQ(f.SaveDrawing(path, nullptr), DrawingFileRefused);
    EXPECT_EQ(f.SaveDrawing(folder / "missing" / "b.orv", s.list.first), DrawingFileWriteError);
    EXPECT_EQ(fs::file_size(path), saved.size());
}

// A value that is infinite or not a number could not be read back as the
// drawing it was: the writer refuses the whole drawing, whatever the kind
// and wherever the value sits.
TEST(DrawingFileWrite, NonFiniteValueIsRefusedForEveryKind)
{
    struct Case {
        int16_t type;
        std::vector<int16_t> codes;
        std::vector<double> values;
        const char* text;
    };
    // One entity of each kind with its usual codes, values and text.
    const std::vector<Case> kinds = {
        {10, {10, 20}, {1, 2}, ""},
        {20, {10, 20, 11, 22}, {0, 0, 5, 5}, ""},
        {21, {10, 20, 11, 22}, {0, 0, 5, 0}, ""},
        {23, {10, 20, 11, 22}, {0, 0, 5, 5}, ""},
        {24, {10, 20, 10, 20, 10, 20}, {0, 0, 5, 5, 10, 0}, ""},
        {26, {10, 20, 10, 20}, {0, 0, 5, 5}, ""},
        {30, {10, 20, 40}, {0, 0, 5}, ""},
        {31, {10, 20, 40, 50, 51}, {0, 0, 5, 0, 90}, ""},
        {32, {10, 20, 60, 61, 62}, {0, 0, 5, 3, 0}, ""},
        {33, {10, 20, 60, 61, 62, 50, 51}, {0, 0, 5, 3, 0, 0, 90}, ""},
        {40, {10, 20, 30, 40, 50}, {1, 2, 3, 3, 0}, "T"},
        {41, {10, 20, 30, 40, 50, 60, 61, 70, 71}, {1, 2, 3, 3, 0, 4, 5, 6, 7}, "T"},
        {70, {10, 20, 10, 20, 10, 20}, {0, 0, 5, 0, 5, 5}, ""},
        {71, {10, 20, 10, 20, 10, 20}, {0, 0, 5, 0, 5, 5}, ""},
        {80, {10, 20, 11, 22}, {0, 0, 5, 5}, ""},
        {90, {10, 20, 10, 20, 10, 20}, {0, 0, 5, 0, 5, 5}, ""},
    };
    const double bad[] = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()};
    for (const Case& c : kinds) {
        {
            CEntityList list;
            Add(list, 11, 1, 0, 0, 0, {10, 20, 30}, {0, 0, 20});
            Add(list, c.type, 0, 0, 0, 0, c.codes, c.values, c.text);
            std::vector<uint8_t> out;
            ASSERT_EQ(CDrawingFile().WriteDrawing(out, list.first), DrawingFileOk) << "type " << c.type;
        }
        for (std::size_t at = 0; at < c.values.size(); ++at) {
            CEntityList list;
            Add(list, 11, 1, 0, 0, 0, {10, 20, 30}, {0, 0, 20});
            CEntity* e = Add(list, c.type, 0, 0, 0, 0, c.codes, c.values, c.text);
            // Positions cycle through +inf, −inf and NaN; for example position 4 takes index 1,
            // −inf.
            e->values[at] = bad[at % std::size(bad)];
            std::vector<uint8_t> out;
            EXPECT_EQ(CDrawingFile().WriteDrawing(out, list.first), DrawingFileNotFinite)
                << "type " << c.type << " value " << at;
            EXPECT_TRUE(out.empty());
        }
    }
    // The drawing's extents and scale are stored values too.
    CEntityList list;
    Add(list, 11, 1, 0, 0, 0, {10, 20, 30}, {0, 0, 20});
    CDrawingFile extents;
    // A non-finite extents coordinate or scale refuses the drawing too, even with valid entities.
    extents.extents.ExtentsMax[0] = std::numeric_limits<double>::infinity();
    std::vector<uint8_t> out;
    EXPECT_EQ(extents.WriteDrawing(out, list.first), DrawingFileNotFinite);
    CDrawingFile scale;
    scale.header.scale = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(scale.WriteDrawing(out, list.first), DrawingFileNotFinite);
}

namespace {

// A drawing larger than the writer's pieces: records and data area alike
// span several of them.
void FillPiecesDrawing(CEntityList& list)
{
    Add(list, 11, 1, 0, 0, 0, {10, 20, 30}, {0, 0, 20});
    // 24000 entities in four kinds chosen by i % 4, with x = i % 300 and y = i / 300; for example
    // i = 601 gives x 1, y 2 and the text "T601".
    for (int i = 0; i < 24000; ++i) {
        const double x = i % 300, y = i / 300;
        switch (i % 4) {
        case 0: Add(list, 20, 0, 1, 1, 0, {10, 20, 11, 22}, {x, y, x + 1, y + 2}); break;
        case 1: Add(list, 40, 0, 1, 0, 0, {10, 20, 30, 40, 50}, {x, y, 3, 3, 0}, "T" + std::to_string(i), kGothic); break;
        case 2: Add(list, 26, 0, 1, 0, 0, {}, {x, y, x + 1, y, x + 1, y + 1, x, y + 1, x + 2, y + 3}); break;
        default: Add(list, 24, 0, 2, 1, 0, {10, 20, 10, 20, 10, 20}, {x, y, x + 5, y + 5, x + 10, y}); break;
        }
    }
}

} // namespace

// The file goes out in pieces of about a megabyte; put together they are
// the file a single buffer would hold, and the drawing reads back whole.
TEST(DrawingFileWrite, PiecesMakeTheWholeFile)
{
    CEntityList list;
    FillPiecesDrawing(list);
    const CDrawingFile f = SampleFile();
    std::vector<uint8_t> whole;
    ASSERT_EQ(f.WriteDrawing(whole, list.first), DrawingFileOk);

    std::vector<uint8_t> joined;
    std::size_t pieces = 0, announced = 0;
    ASSERT_EQ(f.WriteDrawing(
                  [&](std::span<const uint8_t> piece) {
                      // No piece may exceed a mebibyte by more than 4096 bytes.
                      EXPECT_LE(piece.size(), (std::size_t(1) << 20) + 4096);
                      joined.insert(joined.end(), piece.begin(), piece.end());
                      ++pieces;
                      return true;
                  },
                  list.first, [&](std::size_t size) { announced = size; }),
              DrawingFileOk);
    // More than two pieces shows that the drawing does span several.
    EXPECT_GT(pieces, 2u);
    EXPECT_EQ(announced, whole.size());
    EXPECT_EQ(joined, whole);

    const ScratchFolder folder("orvik-pieces");
    const fs::path path = folder / "big.orv";
    ASSERT_EQ(f.SaveDrawing(path, list.first), DrawingFileOk);
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> saved{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(saved, whole);

    CEntityList back;
    CSnapPointList snaps;
    CDrawingFile reader;
    ASSERT_EQ(reader.ReadDrawing(saved, back, snaps), DrawingFileOk);
    std::size_t n = 0;
    const CEntity* a = list.first;
    // Walks both lists together, comparing type, values and text; n stops at the shorter list, and
    // it must reach the whole list.
    for (const CEntity* b = back.first; a && b; a = a->next, b = b->next, ++n) {
        ASSERT_EQ(a->type, b->type) << n;
        ASSERT_EQ(std::vector<double>(a->values.begin(), a->values.end()),
                  std::vector<double>(b->values.begin(), b->values.end()))
            << n;
        ASSERT_EQ(a->text.str(), b->text.str()) << n;
    }
    EXPECT_EQ(n, list.Size());
    EXPECT_EQ(back.Size(), list.Size());
}

// What the writer refuses it refuses before the first piece, so a save
// leaves the old file and no temporary; a piece that cannot be written
// stops the write there.
TEST(DrawingFileWrite, RefusalsComeBeforeTheFirstPieceAndAFailedPieceStops)
{
    const ScratchFolder folder("orvik-refuse");
    const fs::path path = folder / "kept.orv";
    { std::ofstream old(path); old << "old contents"; }
    const CDrawingFile f = SampleFile();

    CEntityList bad;
    FillPiecesDrawing(bad);
    // The NaN sits in the very last entity, well past the first piece's worth of data, yet no
    // piece is handed out.
    bad.last->values[0] = std::numeric_limits<double>::quiet_NaN();
    std::size_t handed = 0;
    EXPECT_EQ(f.WriteDrawing([&](std::span<const uint8_t>) { return ++handed, true; }, bad.first),
              DrawingFileNotFinite);
    EXPECT_EQ(handed, 0u);
    EXPECT_EQ(f.SaveDrawing(path, bad.first), DrawingFileNotFinite);
    std::ifstream in(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "old contents");
    std::size_t files = 0;
    // Only the old file remains in the folder, so no temporary was left behind.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.path())) ++files;
    EXPECT_EQ(files, 1u);

    CEntityList good;
    FillPiecesDrawing(good);
    handed = 0;
    // The callback reports failure on its second call; the write stops there with a write error
    // and hands out no third piece.
    EXPECT_EQ(f.WriteDrawing([&](std::span<const uint8_t>) { return ++handed < 2; }, good.first),
              DrawingFileWriteError);
    EXPECT_EQ(handed, 2u);
}

// Of several faults a drawing may hold, the writer names one in a fixed
// order, whatever their order in the list: an image's path that does not
// fit first, then a drawing value that is not finite, then the first entity
// the reader would drop or whose values are not finite. Only the first
// reports the image.
TEST(DrawingFileWrite, TheFaultNamedDoesNotDependOnWhereItStands)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    enum Fault { Overlong, NotFinite, Unstorable };
    auto addFault = [&](CEntityList& list, Fault f) {
        switch (f) {
        case Overlong:
            // Type 80 with a 300-byte path, over its field.
            return Add(list, 80, 0, 0, 0, 0, {10, 20, 11, 22}, {0, 0, 1, 1}, std::string(300, 'p'));
        case NotFinite: {
            CEntity* e = Add(list, 20, 0, 0, 0, 0, {10, 20, 11, 22}, {0, 0, 5, 5});
            e->values[1] = nan;  // as a damaged edit could leave it
            return e;
        }
        // Type 33 with six values, a record the reader would drop.
        default: return Add(list, 33, 0, 0, 0, 0, {10, 20, 60, 61, 62, 50}, {0, 0, 5, 3, 0, 0});
        }
    };
    struct Case {
        const char* what;
        std::vector<Fault> faults;
        bool badExtents;
        int expected;
    } cases[] = {
        {"a value, then an image", {NotFinite, Overlong}, false, DrawingFileOverlongPath},
        {"an unstorable record, then an image", {Unstorable, Overlong}, false, DrawingFileOverlongPath},
        {"an image and the extents", {Overlong}, true, DrawingFileOverlongPath},
        {"an unstorable record and the extents", {Unstorable}, true, DrawingFileNotFinite},
        {"an unstorable record, then a value", {Unstorable, NotFinite}, false, DrawingFileRefused},
        {"a value, then an unstorable record", {NotFinite, Unstorable}, false, DrawingFileNotFinite},
    };
    // In the table, Unstorable before NotFinite gives Refused and the reverse gives NotFinite, so
    // among entities the first fault in list order wins, while an overlong path or bad extents
    // outrank them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CEntityList list;
        Add(list, 11, 1, 0, 0, 0, {10, 20, 30}, {0, 0, 20});
        const CEntity* image = nullptr;
        for (Fault f : c.faults) {
            // A valid line before each fault keeps the faults apart in the list.
            Add(list, 20, 0, 0, 0, 0, {10, 20, 11, 22}, {0, 0, 5, 5});
            const CEntity* e = addFault(list, f);
            if (f == Overlong) image = e;
        }
        CDrawingFile f;
        if (c.badExtents) f.extents.ExtentsMin[1] = nan;
        // The test expects named to end up null unless the overlong path is the fault reported.
        const CEntity* named = list.first;  // anything but null or the image
        std::size_t handed = 0;
        // The empty third argument passes no size callback; named receives the image when its path
        // is the fault named.
        EXPECT_EQ(f.WriteDrawing([&](std::span<const uint8_t>) { return ++handed, true; }, list.first, {}, &named),
                  c.expected);
        EXPECT_EQ(handed, 0u);
        EXPECT_EQ(named, c.expected == DrawingFileOverlongPath ? image : nullptr);
        // OverlongImagePath finds the image whatever other faults the list holds.
        EXPECT_EQ(f.OverlongImagePath(list.first), image);
    }
}
