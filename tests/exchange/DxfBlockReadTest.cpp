// A DXF file read from disk block by block gives what the same bytes give
// read from memory, wherever a block ends: inside a line, between CR and
// LF, inside a line longer than a block, at a last line without its end.

#include "DxfTestSupport.h"

#include "exchange/DxfFile.h"
#include "exchange/ImportReport.h"
#include "model/EntityList.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <ios>
#include <istream>
#include <streambuf>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace dxftest;
namespace fs = std::filesystem;

namespace {

// What a read gave, to compare two reads.
struct ReadResult {
    int rc = 0;
    int count = 0;
    double ltScale = 0, extMin[3] = {}, extMax[3] = {};
    std::string acadVer, codePage, report;
    std::vector<std::string> entities;  // type, subtype, style, values, text of each

    bool operator==(const ReadResult&) const = default;
};

ReadResult Result(int rc, const CDxfFile& dxf, const CEntityList& list)
{
    ReadResult r;
    r.rc = rc;
    r.count = dxf.EntityCount;
    r.ltScale = dxf.LtScale;
    for (int i = 0; i < 3; ++i) {
        r.extMin[i] = dxf.ExtMin[i];
        r.extMax[i] = dxf.ExtMax[i];
    }
    r.acadVer = dxf.AcadVer;
    r.codePage = dxf.CodePage;
    r.report = ImportReportMessage(dxf.Report);
    for (const CEntity* e = list.first; e; e = e->next) {
        char head[64];
        std::snprintf(head, sizeof head, "%d/%d/%d", e->type, e->subtype, e->style);
        std::string s = head;
        for (double v : e->values) {
            char value[64];
            std::snprintf(value, sizeof value, " %.17g", v);
            s += value;
        }
        s.append(" [").append(e->text).append("]");
        r.entities.push_back(std::move(s));
    }
    return r;
}

ReadResult FromMemory(const std::string& text)
{
    CEntityList list;
    CDxfFile dxf;
    const int rc = dxf.ReadText(text, list);
    return Result(rc, dxf, list);
}

ReadResult InBlocks(const std::string& text, std::size_t blockBytes)
{
    std::istringstream in(text);
    DxfLineReader lines(in, text.size(), nullptr, blockBytes);
    CEntityList list;
    CDxfFile dxf;
    const int rc = dxf.ReadLines(lines, list);
    return Result(rc, dxf, list);
}

// A drawing of every kind read, a polyline, a text and something passed
// over, with the header variables, in the given line end.
std::string Drawing(const std::string& eol, const std::string& text = "ABC")
{
    std::vector<Group> header = {{9, "$ACADVER"}, {1, "AC1009"},  {9, "$EXTMIN"}, {10, "-5.5"}, {20, "-7"},
                                 {9, "$LTSCALE"}, {40, "50"},     {9, "$EXTMAX"}, {10, "420"},  {20, "297"}};
    std::vector<Group> g = {{0, "POINT"},    {10, "1"},       {20, "2"},       {0, "LINE"},     {6, "DASHED"},
                            {10, "3.25"},    {20, "4"},       {11, "5"},       {21, "6e1"},     {0, "CIRCLE"},
                            {10, "7"},       {20, "8"},       {40, "9"},       {0, "ARC"},      {10, "1"},
                            {20, "2"},       {40, "3"},       {50, "10"},      {51, "200"},     {0, "TEXT"},
                            {10, "1"},       {20, "1"},       {40, "3"},       {41, "2"},       {1, text},
                            {0, "ELLIPSE"},  {10, "0"},       {20, "0"},       {11, "10"},      {21, "0"},
                            {40, "0.5"},     {41, "0"},       {42, "6.28318530718"},           {0, "POLYLINE"},
                            {70, "1"},       {0, "VERTEX"},   {10, "0"},       {20, "0"},       {0, "VERTEX"},
                            {10, "10"},      {20, "0"},       {0, "VERTEX"},   {10, "10"},      {20, "10"},
                            {0, "SEQEND"},   {0, "SOLID"},    {10, "0"},       {20, "0"}};
    return EntitiesFile(g, header, eol);
}

TEST(DxfBlockReadTest, EveryBlockSizeGivesWhatTheWholeTextGives)
{
    struct Case {
        const char* what;
        std::string text;
    };
    const std::string longText(5000, 'x');  // passed over by the text rule, longer than most blocks
    std::string noLastEnd = Drawing("\n");
    noLastEnd.pop_back();
    const Case cases[] = {
        {"LF", Drawing("\n")},
        {"CR LF", Drawing("\r\n")},
        {"a line longer than the blocks", Drawing("\r\n", longText)},
        {"no line end after the last line", noLastEnd},
        {"no ENTITIES", "  0\nSECTION\n  2\nHEADER\n  9\n$LTSCALE\n 40\n3\n"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        const ReadResult whole = FromMemory(c.text);
        if (c.what != std::string("empty") && c.what != std::string("no ENTITIES")) {
            ASSERT_EQ(whole.rc, DxfReadOk) << c.what;
            ASSERT_GE(whole.entities.size(), 8u) << c.what;
        }
        for (std::size_t block : {1u, 2u, 3u, 5u, 7u, 16u, 61u, 4096u})
            EXPECT_EQ(InBlocks(c.text, block), whole) << c.what << ", blocks of " << block;
    }
}

// The file path reads blocks of a megabyte: a file of several megabytes
// crosses block ends wherever its lines fall.
TEST(DxfBlockReadTest, ALargeFileReadFromDiskGivesWhatItsBytesGive)
{
    const fs::path folder = TempFolder("orvik-dxf-blocks");
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::string text = Groups({{0, "SECTION"}, {2, "ENTITIES"}}, "\r\n");
    for (int i = 0; i < 40000; ++i) {
        const std::string n = std::to_string(i);
        text += "  0\r\nLINE\r\n 10\r\n" + n + ".125\r\n 20\r\n1\r\n 11\r\n2\r\n 21\r\n" + n +
                "\r\n  0\r\nPOINT\r\n 10\r\n0\r\n 20\r\n" + n + "\r\n  6\r\n" + (i % 2 ? "DASHED" : "CENTER") +
                "\r\n";
    }
    text += Groups({{0, "ENDSEC"}, {0, "EOF"}}, "\r\n");
    ASSERT_GT(text.size(), 2 * DxfLineReader::BlockBytes);
    const fs::path file = folder / "large.dxf";
    std::ofstream(file, std::ios::binary) << text;

    CEntityList list;
    CDxfFile dxf;
    std::vector<std::pair<std::size_t, std::size_t>> progress;
    dxf.progress = [&](std::size_t done, std::size_t total) { progress.emplace_back(done, total); };
    const ReadResult fromDisk = Result(dxf.Read(file, list), dxf, list);
    const ReadResult whole = FromMemory(text);
    EXPECT_EQ(whole.entities.size(), 80000u);
    EXPECT_TRUE(fromDisk == whole);
    // From 0 to the whole file, rising, counted in the file's bytes.
    ASSERT_GE(progress.size(), 3u);
    EXPECT_EQ(progress.front(), std::make_pair(std::size_t{0}, text.size()));
    EXPECT_EQ(progress.back(), std::make_pair(text.size(), text.size()));
    for (std::size_t i = 1; i < progress.size(); ++i) {
        EXPECT_LE(progress[i - 1].first, progress[i].first);
        EXPECT_EQ(progress[i].second, text.size());
    }
    fs::remove_all(folder);
}

} // namespace

namespace {

// Gives the bytes of a text up to `good`, then fails as a disk would.
class BreakingBuffer : public std::streambuf {
public:
    BreakingBuffer(std::string text, std::size_t good) : text_(std::move(text)), good_(good) {}

protected:
    int_type underflow() override
    {
        if (pos_ >= good_) throw std::ios_base::failure("read error");
        const std::size_t n = std::min<std::size_t>(16, good_ - pos_);
        chunk_.assign(text_, pos_, n);
        pos_ += n;
        setg(chunk_.data(), chunk_.data(), chunk_.data() + chunk_.size());
        return traits_type::to_int_type(chunk_[0]);
    }

private:
    std::string text_;
    std::size_t good_;
    std::size_t pos_ = 0;
    std::string chunk_;
};

// A file that breaks off while it is read adds nothing, not even the
// entities read before the break, and leaves what the list held.
TEST(DxfBlockReadTest, AFileThatBreaksOffAddsNothing)
{
    const std::string text = Drawing("\n");
    const std::size_t entitiesAt = text.find("POINT");
    ASSERT_NE(entitiesAt, std::string::npos);
    for (std::size_t good : {std::size_t{0}, entitiesAt + 200, text.size() - 10}) {
        CEntityList list;
        const int16_t codes[] = {10, 20};
        const double held[] = {1, 1};
        ASSERT_EQ(list.AddEntity(EntityHeader{EntityType::Point, 0, 0, 0, 2}, codes, 0, held), 0);
        BreakingBuffer buffer(text, good);
        std::istream in(&buffer);
        DxfLineReader lines(in, text.size(), nullptr, 64);
        CDxfFile dxf;
        EXPECT_EQ(dxf.ReadLines(lines, list), DxfReadFailed) << good;
        EXPECT_TRUE(lines.Failed()) << good;
        ASSERT_EQ(list.Size(), 1u) << good;
        EXPECT_EQ(list.first->values, (std::vector<double>{1, 1})) << good;
    }
}

} // namespace
